// The sensor charts the reports draw: the points and base line taken from the
// survey as the graphs window shows them, the index axis rounded as on screen,
// and a drawing that keeps to its area, with the base line only when there is
// a base.

#include "kalvo/chartdrawing/sensorchartdrawing.h"
#include "reportfixture.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

QList<QPointF> points(std::initializer_list<double> xs) {
    QList<QPointF> list;
    for (double x : xs)
        list.append({x, 0});
    return list;
}

// Draws `chart` into the middle of a green image, 8 pixels to the millimetre.
QImage drawn(const SensorChartData &chart, QRect *area) {
    QImage image(900, 500, QImage::Format_RGB32);
    image.fill(Qt::green);
    *area = QRect(50, 50, 800, 400);
    QPainter painter(&image);
    drawSensorChart(painter, *area, chart, 8);
    painter.end();
    return image;
}

int pixelsOf(const QImage &image, const QRect &within, const std::function<bool(QColor)> &is) {
    int count = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            count += is(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

bool blue(QColor c) {
    return c.blue() > 180 && c.red() < 100 && c.green() < 100;
}
bool red(QColor c) {
    return c.red() > 180 && c.green() < 100 && c.blue() < 100;
}
bool green(QColor c) {
    return c == QColor(Qt::green);
}

} // namespace

class TestChart : public QObject {
    Q_OBJECT
private slots:
    void indexAxisAsOnScreen_data() {
        QTest::addColumn<QList<QPointF>>("values");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("step");
        QTest::newRow("no values") << QList<QPointF>() << 0.0 << 10.0 << 2.0;
        QTest::newRow("one value") << points({5}) << 4.0 << 6.0 << 0.5;
        QTest::newRow("120 values") << points({1, 120}) << 0.0 << 150.0 << 50.0;
        QTest::newRow("80 values") << points({1, 80}) << 0.0 << 80.0 << 20.0;
        QTest::newRow("1800 values") << points({1, 1800}) << 0.0 << 2000.0 << 500.0;
    }
    void indexAxisAsOnScreen() {
        QFETCH(QList<QPointF>, values);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, step);
        const ChartAxisScale scale = indexAxisScale(values, {});
        QCOMPARE(scale.low, low);
        QCOMPARE(scale.high, high);
        QCOMPARE(scale.step, step);
    }

    void pointsAsTheGraphsWindowShowsThem_data() {
        QTest::addColumn<char>("sensor");
        QTest::addColumn<bool>("noBaseValues");
        QTest::addColumn<bool>("noRedBase");
        QTest::addColumn<int>("basePoints");
        QTest::newRow("red with base") << 'R' << false << false << 3;
        QTest::newRow("black with base") << 'B' << false << false << 2;
        QTest::newRow("survey without base values") << 'R' << true << false << 0;
        QTest::newRow("red base not measured") << 'R' << false << true << 0;
        QTest::newRow("black keeps its base") << 'B' << false << true << 2;
    }
    void pointsAsTheGraphsWindowShowsThem() {
        QFETCH(char, sensor);
        QFETCH(bool, noBaseValues);
        QFETCH(bool, noRedBase);
        QFETCH(int, basePoints);
        const auto survey = fixture::survey(3, 2);
        survey->setNoBaseValues(noBaseValues);
        survey->setNoRedBase(noRedBase);
        const SensorChartData chart = sensorChartData(*survey, sensor);
        QCOMPARE(chart.title, sensor == 'R' ? "Red sensor" : "Black sensor");
        QCOMPARE(chart.valueColor, sensor == 'R' ? QColor(Qt::red) : QColor(Qt::black));
        QCOMPARE(chart.values.size(), sensor == 'R' ? 3 : 2);
        QCOMPARE(chart.values.front(), sensor == 'R' ? QPointF(1, 20.1) : QPointF(1, 30.1));
        QCOMPARE(chart.baseLine.size(), basePoints);
        if (basePoints)
            QCOMPARE(chart.baseLine.back().y(), sensor == 'R' ? 23.5 : 40.0);
    }

    void drawingKeepsToItsArea_data() {
        QTest::addColumn<bool>("withBase");
        QTest::newRow("with base") << true;
        QTest::newRow("without base") << false;
    }
    void drawingKeepsToItsArea() {
        QFETCH(bool, withBase);
        // Values far beyond the fixed value axis as well as inside it.
        SensorChartData chart;
        chart.title = QStringLiteral("Red sensor");
        chart.valueColor = Qt::red;
        for (int i = 1; i <= 200; ++i) {
            chart.values.append({double(i), i % 2 ? 10.0 + i % 20 : (i % 4 ? 300.0 : -300.0)});
            if (withBase)
                chart.baseLine.append({double(i), 23.5});
        }
        QRect area;
        const QImage image = drawn(chart, &area);
        // Nothing outside the area; inside it, white ground and no green left.
        QCOMPARE(pixelsOf(image, QRect(0, 0, 900, 50), green), 900 * 50);
        QCOMPARE(pixelsOf(image, QRect(0, 450, 900, 50), green), 900 * 50);
        QCOMPARE(pixelsOf(image, QRect(0, 50, 50, 400), green), 50 * 400);
        QCOMPARE(pixelsOf(image, QRect(850, 50, 50, 400), green), 50 * 400);
        QCOMPARE(pixelsOf(image, area, green), 0);
        // Below the (blue) title: the values, and the base line when there is one.
        const QRect plot = area.adjusted(0, 60, 0, 0);
        QVERIFY(pixelsOf(image, plot, red) > 1000);
        QCOMPARE(pixelsOf(image, plot, blue) > 500, withBase);
    }
};

QTEST_MAIN(TestChart)
#include "test_chart.moc"
