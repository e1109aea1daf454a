// The graphs window: the four series for a survey (points, colours, base
// lines, absent bases), the fixed value axis, zoom and its undo, closing, and
// the halving of the chart area.
#include "kalvo/graphs/graphsgui.h"
#include "kalvo/graphs/sensorchartview.h"
#include "kalvo/services/languages.h"
#include "kalvo/store/survey.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QValueAxis>

namespace {

// A measured value as the tests write it: the sensor letter and its level in dB. surveyOf counts
// 'R' as red and any other letter as black.
struct Value {
    char sensor;
    double dB;
};

// Builds a survey whose measurement count equals the number of values, with red base 12.5, black
// base -3.0 and the three base-absence flags as given. Each sensor numbers its own values from 1,
// so {R, B, R} gives red numbers 1 and 2 and black number 1. These numbers are the x values the
// series checks expect.
Survey surveyOf(const std::vector<Value> &values, bool noBase = false, bool noRed = false,
                bool noBlack = false) {
    Survey survey;
    survey.setNbMeasurements(int(values.size()));
    survey.setRedValue(12.5);
    survey.setBlackValue(-3.0);
    survey.setNoBaseValues(noBase);
    survey.setNoRedBase(noRed);
    survey.setNoBlackBase(noBlack);
    int red = 0, black = 0;
    for (const Value &value : values)
        survey.appendData(Data(1, value.sensor == 'R' ? ++red : ++black, value.dB, value.sensor));
    return survey;
}

// Returns the series' points as a list, so QCOMPARE can set them against a literal list.
QList<QPointF> pointsOf(const QLineSeries *series) {
    return series->points();
}

// Every text the chart shows: title and axis labels as drawn, elided or not.
QStringList shownTexts(const SensorChartView *view) {
    QStringList texts;
    // dynamic_cast skips items that are not text, such as lines and grid. The visibility check
    // drops labels the chart has hidden.
    for (QGraphicsItem *item : view->scene()->items())
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
            texts.append(text->toPlainText());
    return texts;
}

// Red-only survey whose values are i % 30, so 40 values run 0..29 and then 0..9. All of them lie
// inside the fixed -20..40 value axis.
Survey redSeries(int count) {
    std::vector<Value> values;
    for (int i = 0; i < count; ++i)
        values.push_back({'R', double(i % 30)});
    return surveyOf(values);
}

} // namespace

// Each slot builds its own TForm3, so no zoom or filled series carries over from one test to the
// next.
class TestGraphs : public QObject {
    Q_OBJECT
private slots:
    void seriesOfASurvey_data();
    void seriesOfASurvey();
    void measuredPointsInTheirSensorsColour();
    void onlyTheListedValuesAreDrawn();
    void valueAxisStaysFixed();
    void chartsLook();
    void closeUndoesZoomAndClears();
    void closeBoxKeepsZoom();
    void closeBoxKeepsZoomThroughTheNextFilling();
    void escapeNeverCloses();
    void rightClickUndoesZoom();
    void zoomedNumberAxisLabelsRoundNumbers();
    void smallWindowKeepsValueLabelsWhole();
    void chartAreaHalved();
    void reportButtonsAnnounceTheirFlows();
};

// Each row gives the base flags and the base points expected for the survey seriesOfASurvey uses,
// which has two red values and one black one. A base line has one point per value of its sensor,
// and none when its own flag or noBase is set.
void TestGraphs::seriesOfASurvey_data() {
    QTest::addColumn<bool>("noBase");
    QTest::addColumn<bool>("noRed");
    QTest::addColumn<bool>("noBlack");
    QTest::addColumn<int>("redBasePoints");
    QTest::addColumn<int>("blackBasePoints");
    QTest::newRow("both bases") << false << false << false << 2 << 1;
    QTest::newRow("no base values (.txt)") << true << false << false << 0 << 0;
    QTest::newRow("red base absent") << false << true << false << 0 << 1;
    QTest::newRow("black base absent") << false << false << true << 2 << 0;
}

void TestGraphs::seriesOfASurvey() {
    QFETCH(bool, noBase);
    QFETCH(bool, noRed);
    QFETCH(bool, noBlack);
    QFETCH(int, redBasePoints);
    QFETCH(int, blackBasePoints);
    TForm3 form;
    const Survey survey = surveyOf({{'R', 10.5}, {'B', 7}, {'R', 55}}, noBase, noRed, noBlack);
    form.fillCharts(survey);
    // Series3 holds the red measured values and Series5 the black ones, each at its per-sensor
    // number.
    QCOMPARE(pointsOf(form.Series3), (QList<QPointF>{{1, 10.5}, {2, 55}}));
    QCOMPARE(pointsOf(form.Series5), (QList<QPointF>{{1, 7}}));
    // Series4 and Series6 are the red and black base lines; their counts follow the row's flags.
    QCOMPARE(form.Series4->count(), redBasePoints);
    QCOMPARE(form.Series6->count(), blackBasePoints);
    // The base line lies at the base value under each measured value.
    if (redBasePoints)
        QCOMPARE(pointsOf(form.Series4), (QList<QPointF>{{1, 12.5}, {2, 12.5}}));
    if (blackBasePoints)
        QCOMPARE(pointsOf(form.Series6), (QList<QPointF>{{1, -3}}));
    // The base lines are blue whether they are drawn or left empty.
    QCOMPARE(form.Series4->color(), QColor(Qt::blue));
    QCOMPARE(form.Series6->color(), QColor(Qt::blue));

    // A second survey replaces the first one's points.
    form.fillCharts(surveyOf({{'B', 1}}));
    // The new survey has no red value, so both red series end empty. The black base keeps -3 from
    // surveyOf.
    QCOMPARE(form.Series3->count(), 0);
    QCOMPARE(form.Series4->count(), 0);
    QCOMPARE(pointsOf(form.Series5), (QList<QPointF>{{1, 1}}));
    QCOMPARE(pointsOf(form.Series6), (QList<QPointF>{{1, -3}}));
}

void TestGraphs::measuredPointsInTheirSensorsColour() {
    TForm3 form;
    form.fillCharts(surveyOf({{'R', 1}, {'B', 2}, {'R', 3}, {'B', 4}}));
    // Drawn in the series' colour: no point has a configuration of its own,
    // which would cost memory per value on a long survey.
    QVERIFY(form.Series3->pointsConfiguration().isEmpty());
    QVERIFY(form.Series5->pointsConfiguration().isEmpty());
    QCOMPARE(form.Series3->color(), QColor(Qt::red));
    QCOMPARE(form.Series5->color(), QColor(Qt::black));
    // Drawn over the base lines.
    const QList<QAbstractSeries *> red = form.ChartRed->chart()->series();
    QVERIFY(red.indexOf(form.Series4) < red.indexOf(form.Series3));
    const QList<QAbstractSeries *> black = form.ChartBlack->chart()->series();
    QVERIFY(black.indexOf(form.Series6) < black.indexOf(form.Series5));
}

// Three values are stored but the count is cut to 2, so fillCharts draws only red 1 and black 2,
// one point per series.
void TestGraphs::onlyTheListedValuesAreDrawn() {
    TForm3 form;
    Survey survey = surveyOf({{'R', 1}, {'B', 2}, {'R', 3}});
    survey.setNbMeasurements(2);
    form.fillCharts(survey);
    QCOMPARE(form.Series3->count(), 1);
    QCOMPARE(form.Series5->count(), 1);
}

// Values 120 and -60 lie outside -20..40, yet both charts keep that value range instead of fitting
// it to the data.
void TestGraphs::valueAxisStaysFixed() {
    TForm3 form;
    form.fillCharts(surveyOf({{'R', 120}, {'R', -60}}));
    for (SensorChartView *chart : {form.ChartRed, form.ChartBlack}) {
        QCOMPARE(chart->valueAxis()->min(), -20.0);
        QCOMPARE(chart->valueAxis()->max(), 40.0);
        QCOMPARE(chart->valueAxis()->minorTickCount(), 4);
        QCOMPARE(chart->valueAxis()->gridLinePen().style(), Qt::DotLine);
        QCOMPARE(chart->numberAxis()->minorTickCount(), 0);
        QCOMPARE(chart->numberAxis()->gridLinePen().style(), Qt::DotLine);
    }
    // Red values only: the black chart stays empty on its fixed axis.
    QCOMPARE(form.Series5->count(), 0);
    // The number axis, unlike the value axis, is fitted and spans at least the red numbers 1 and
    // 2.
    QVERIFY(form.ChartRed->numberAxis()->min() <= 1);
    QVERIFY(form.ChartRed->numberAxis()->max() >= 2);
}

// Checks the look of a fresh form, before any fillCharts.
void TestGraphs::chartsLook() {
    TForm3 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Graphs"));
    QCOMPARE(form.ChartRed->chart()->title(), QStringLiteral("Red sensor"));
    QCOMPARE(form.ChartBlack->chart()->title(), QStringLiteral("Black sensor"));
    QCOMPARE(form.ChartRed->chart()->titleBrush().color(), QColor(Qt::blue));
    QCOMPARE(form.ChartRed->chart()->titleFont().pixelSize(), 21);
    QVERIFY(!form.ChartRed->chart()->legend()->isVisible());
    // The plot background is a gradient from white to a sensor tint, and the view behind the chart
    // is grey.
    const QGradient *gradient = form.ChartRed->chart()->backgroundBrush().gradient();
    QVERIFY(gradient);
    QCOMPARE(gradient->stops().first().second, QColor(Qt::white));
    QCOMPARE(gradient->stops().last().second, QColor(255, 128, 128));
    QCOMPARE(form.ChartBlack->chart()->backgroundBrush().gradient()->stops().last().second,
             QColor(172, 172, 172));
    QCOMPARE(form.ChartRed->backgroundBrush().color(), QColor(192, 192, 192));
    // Print look swaps the gradient for plain white.
    form.ChartRed->setPrintLook(true);
    QCOMPARE(form.ChartRed->chart()->backgroundBrush().gradient(), nullptr);
    QCOMPARE(form.ChartRed->chart()->backgroundBrush().color(), QColor(Qt::white));
    // Only the red values pane is read-only; the black one is left editable.
    QVERIFY(form.RichEditRedValues->isReadOnly());
    QVERIFY(!form.RichEditBlackValues->isReadOnly());
}

void TestGraphs::closeUndoesZoomAndClears() {
    TForm3 form;
    form.fillCharts(surveyOf({{'R', 1}, {'B', 2}, {'R', 3}}));
    form.show();
    form.ChartRed->chart()->zoomIn();
    form.ChartBlack->chart()->zoomIn();
    QVERIFY(form.ChartRed->isZoomed());
    // Closing through Button1 undoes both zooms and empties all four series.
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QVERIFY(!form.ChartRed->isZoomed());
    QVERIFY(!form.ChartBlack->isZoomed());
    for (QLineSeries *series : {form.Series3, form.Series4, form.Series5, form.Series6})
        QCOMPARE(series->count(), 0);
}

// Closing with close() empties the series but, unlike Button1, keeps the zoom.
void TestGraphs::closeBoxKeepsZoom() {
    TForm3 form;
    form.fillCharts(surveyOf({{'R', 1}, {'R', 3}}));
    form.show();
    form.ChartRed->chart()->zoomIn();
    form.close();
    QVERIFY(form.ChartRed->isZoomed());
    QCOMPARE(form.Series3->count(), 0);
}

void TestGraphs::closeBoxKeepsZoomThroughTheNextFilling() {
    TForm3 form;
    form.resize(800, 600);
    form.fillCharts(redSeries(40));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    SensorChartView *chart = form.ChartRed;
    chart->chart()->zoomIn();
    // The zoomed ranges are read now, so they can be compared after the same survey is filled
    // again.
    const double left = chart->numberAxis()->min(), right = chart->numberAxis()->max();
    const double bottom = chart->valueAxis()->min(), top = chart->valueAxis()->max();
    form.close();
    // Graphs again, for the same survey: the zoom is as it was.
    form.fillCharts(redSeries(40));
    form.show();
    QVERIFY(chart->isZoomed());
    QCOMPARE(chart->numberAxis()->min(), left);
    QCOMPARE(chart->numberAxis()->max(), right);
    QCOMPARE(chart->valueAxis()->min(), bottom);
    QCOMPARE(chart->valueAxis()->max(), top);
    // Refilling brings back all 40 points while the axes keep the zoomed ranges.
    QCOMPARE(form.Series3->count(), 40);
    // Undoing it shows the whole of the survey last filled.
    form.close();
    // The chart is refilled with 80 values while zoomed and then undone. The number axis must then
    // span 1..80, so the undo fits the latest survey rather than the zoomed one. The value axis
    // returns to its fixed kValueMin..kValueMax.
    form.fillCharts(redSeries(80));
    chart->undoZoom();
    QVERIFY(!chart->isZoomed());
    QVERIFY(chart->numberAxis()->min() <= 1);
    QVERIFY(chart->numberAxis()->max() >= 80);
    QCOMPARE(chart->valueAxis()->min(), SensorChartView::kValueMin);
    QCOMPARE(chart->valueAxis()->max(), SensorChartView::kValueMax);
}

void TestGraphs::escapeNeverCloses() {
    TForm3 form;
    form.fillCharts(surveyOf({{'R', 1}, {'B', 2}, {'R', 3}, {'B', 4}}));
    form.resize(800, 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.ChartRed->chart()->zoomIn();
    form.ChartBlack->chart()->zoomIn();
    // Esc pressed on the PDF button undoes the zoom of both charts at once and leaves the window
    // open.
    form.ButtonPdf->setFocus();
    QTest::keyClick(form.ButtonPdf, Qt::Key_Escape);
    QVERIFY(!form.ChartRed->isZoomed());
    QVERIFY(!form.ChartBlack->isZoomed());
    QVERIFY(form.isVisible());
    // Nothing zoomed: Esc still does not close, wherever the focus is.
    for (QWidget *focus :
         {static_cast<QWidget *>(form.ButtonPdf), static_cast<QWidget *>(form.ChartRed),
          static_cast<QWidget *>(form.RichEditBlackValues)}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY2(form.isVisible(), qPrintable(focus->objectName()));
    }
    // The Esc presses do not clear the series either: both red values are still drawn.
    QCOMPARE(form.Series3->count(), 2);
}

void TestGraphs::rightClickUndoesZoom() {
    TForm3 form;
    form.fillCharts(surveyOf({{'R', 1}, {'R', 3}}));
    form.resize(800, 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.ChartRed->chart()->zoomIn();
    // A right click inside the plot undoes the zoom, as Esc does on the focused chart below.
    QTest::mouseClick(form.ChartRed->viewport(), Qt::RightButton, {}, QPoint(100, 100));
    QVERIFY(!form.ChartRed->isZoomed());
    form.ChartBlack->chart()->zoomIn();
    form.ChartBlack->setFocus();
    QTest::keyClick(form.ChartBlack, Qt::Key_Escape);
    QVERIFY(!form.ChartBlack->isZoomed());
    QVERIFY(form.isVisible()); // Esc undid the zoom and did not close
}

void TestGraphs::zoomedNumberAxisLabelsRoundNumbers() {
    TForm3 form;
    form.fillCharts(redSeries(49));
    form.resize(1000, 700);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    SensorChartView *chart = form.ChartRed;
    // An odd rectangle, as a mouse drag gives: the range ends are arbitrary.
    const QRectF plot = chart->chart()->plotArea();
    chart->chart()->zoomIn(QRectF(plot.left() + plot.width() * 0.0831, plot.top() + 7,
                                  plot.width() * 0.1173, plot.height() * 0.61));
    QVERIFY(chart->isZoomed());
    // Both axes must start off a whole number; otherwise round labels would prove nothing.
    QVERIFY(chart->numberAxis()->min() != std::floor(chart->numberAxis()->min()));
    QVERIFY(chart->valueAxis()->min() != std::floor(chart->valueAxis()->min()));
    // Lets the chart lay out its labels before they are read.
    QCoreApplication::processEvents();
    const QRegularExpression wholeNumber(QStringLiteral("^-?\\d+$"));
    QStringList numbers;
    // Every shown text except the title must be a whole number, and there must be at least six of
    // them.
    for (const QString &text : shownTexts(chart))
        if (!text.isEmpty() && text != QLatin1String("Red sensor"))
            numbers.append(text);
    QVERIFY(numbers.size() >= 6);
    for (const QString &number : numbers)
        QVERIFY2(wholeNumber.match(number).hasMatch(), qPrintable(numbers.join(u' ')));
    // Steps of 1, 2 or 5 times a power of ten.
    for (const QValueAxis *axis : {chart->numberAxis(), chart->valueAxis()}) {
        const double step = axis->tickInterval();
        // Scales the step into [1, 10). For step 20, log10 is 1.30, the floor is 1 and the
        // mantissa is 20/10 = 2, which is accepted. For step 0.25, the floor is -1 and the
        // mantissa is 2.5, which is refused.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
        QVERIFY2(qFuzzyCompare(mantissa, 1.0) || qFuzzyCompare(mantissa, 2.0) ||
                     qFuzzyCompare(mantissa, 5.0),
                 qPrintable(QString::number(step)));
    }
    // Undone: the fitted axis as before the zoom.
    chart->undoZoom();
    // Fixed ticks mark the fitted, unzoomed number axis.
    QCOMPARE(chart->numberAxis()->tickType(), QValueAxis::TicksFixed);
}

void TestGraphs::smallWindowKeepsValueLabelsWhole() {
    TForm3 form;
    form.fillCharts(redSeries(10));
    // At the form's minimum size, the end labels -20 and 40 must still show. No label may be cut
    // to an ellipsis, whether written as U+2026 or as three dots.
    form.resize(form.minimumSize());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    for (SensorChartView *chart : {form.ChartRed, form.ChartBlack}) {
        const QStringList texts = shownTexts(chart);
        QVERIFY2(texts.contains(QStringLiteral("-20")), qPrintable(texts.join(u' ')));
        QVERIFY2(texts.contains(QStringLiteral("40")), qPrintable(texts.join(u' ')));
        for (const QString &text : texts)
            QVERIFY2(!text.contains(QChar(0x2026)) && !text.contains(QLatin1String("...")),
                     qPrintable(texts.join(u' ')));
    }
    // A tall window labels every ten.
    form.resize(1000, 1000);
    QCoreApplication::processEvents();
    // Labels every ten from -20 to 40, that is -20, -10, 0, 10, 20, 30 and 40: seven ticks.
    QCOMPARE(form.ChartRed->valueAxis()->tickCount(), 7);
}

void TestGraphs::chartAreaHalved() {
    TForm3 form;
    // An odd height makes the halving round down. Panel6 takes the top half, and Panel5 has the
    // same height and ends on Panel7's last row.
    form.resize(900, 701);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const int half = form.Panel7->height() / 2;
    QCOMPARE(form.Panel6->geometry(), QRect(0, 0, form.Panel7->width(), half));
    QCOMPARE(form.Panel5->height(), half);
    QCOMPARE(form.Panel5->geometry().bottom(), form.Panel7->height() - 1);
    // The PDF button holds the focus once the form is shown.
    QCOMPARE(form.focusWidget(), form.ButtonPdf);
}

void TestGraphs::reportButtonsAnnounceTheirFlows() {
    TForm3 form;
    QSignalSpy detailed(&form, &TForm3::detailedReportRequested);
    QSignalSpy simple(&form, &TForm3::simpleReportRequested);
    // One click on each button must give exactly one emission of each signal.
    form.ButtonPdf->click();
    form.ButtonSimpleReport->click();
    QCOMPARE(detailed.count(), 1);
    QCOMPARE(simple.count(), 1);
}

QTEST_MAIN(TestGraphs)
#include "test_graphs.moc"
