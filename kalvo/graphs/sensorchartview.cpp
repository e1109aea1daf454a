#include "kalvo/graphs/sensorchartview.h"

#include <QKeyEvent>
#include <QLineSeries>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QValueAxis>

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

const QColor kSilver(192, 192, 192);
// About this many labels on a zoomed number axis, as on the fitted one.
constexpr int kZoomedNumberLabels = 5;

// Labels `axis` at multiples of a 1-2-5 step, about `labels` of them.
void labelRoundNumbers(QValueAxis *axis, int labels) {
    const double step = chartAxisLabelStep(axis->min(), axis->max(), labels);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(chartAxisLabelDecimals(step)) +
                         QStringLiteral("f"));
}

void makeGridDotted(QValueAxis *axis) {
    QPen pen = axis->gridLinePen();
    pen.setStyle(Qt::DotLine);
    pen.setColor(Qt::gray);
    axis->setGridLinePen(pen);
    QPen minor = axis->minorGridLinePen();
    minor.setStyle(Qt::DotLine);
    minor.setColor(Qt::lightGray);
    axis->setMinorGridLinePen(minor);
}

QLineSeries *newSeries(QChart *chart, const QColor &color) {
    auto *series = new QLineSeries(chart);
    series->setColor(color);
    series->setPointsVisible(false);
    series->setPointLabelsVisible(false);
    chart->addSeries(series);
    return series;
}

} // namespace

SensorChartView::SensorChartView(const QString &title, const QColor &gradientEnd, QWidget *parent)
    : QChartView(parent), m_gradientEnd(gradientEnd) {
    auto *chart = new QChart;
    setChart(chart); // the view owns the chart
    chart->setTitle(title);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(21);
    chart->setTitleFont(titleFont);
    chart->setTitleBrush(Qt::blue);
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::NoAnimation);

    m_base = newSeries(chart, Qt::blue);
    m_values = newSeries(chart, Qt::red);

    m_valueAxis = new QValueAxis(chart);
    m_valueAxis->setRange(kValueMin, kValueMax);
    m_valueAxis->setTickCount(int(std::lround((kValueMax - kValueMin) / kChartValueStep)) + 1);
    m_valueAxis->setMinorTickCount(kChartMinorTicks);
    m_valueAxis->setLabelFormat(QStringLiteral("%d"));
    makeGridDotted(m_valueAxis);
    m_numberAxis = new QValueAxis(chart);
    m_numberAxis->setMinorTickCount(0);
    m_numberAxis->setLabelFormat(QStringLiteral("%g"));
    makeGridDotted(m_numberAxis);
    chart->addAxis(m_valueAxis, Qt::AlignLeft);
    chart->addAxis(m_numberAxis, Qt::AlignBottom);
    for (QLineSeries *series : {m_base, m_values}) {
        series->attachAxis(m_valueAxis);
        series->attachAxis(m_numberAxis);
    }
    for (QValueAxis *axis : {m_numberAxis, m_valueAxis})
        connect(axis, &QValueAxis::rangeChanged, this, [this] { updateAxisLabels(); });
    connect(chart, &QChart::plotAreaChanged, this,
            [this](const QRectF &plotArea) { updateValueTicks(plotArea); });
    fitNumberAxis();
    setPrintLook(false);

    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
}

void SensorChartView::fitNumberAxis() {
    if (!isZoomed()) {
        fitToPoints();
        return;
    }
    // Refitted under the zoom: the zoom's way back leads to the new fit.
    const double left = m_numberAxis->min(), right = m_numberAxis->max();
    const double bottom = m_valueAxis->min(), top = m_valueAxis->max();
    undoZoom();
    fitToPoints();
    chart()->zoomIn();
    m_numberAxis->setRange(left, right);
    m_valueAxis->setRange(bottom, top);
}

void SensorChartView::fitToPoints() {
    // The same fitted index axis as the reports' charts draw.
    const ChartAxisScale scale = indexAxisScale(m_values->points(), m_base->points());
    m_numberAxis->setRange(scale.low, scale.high);
    m_numberAxis->setTickCount(int(std::lround((scale.high - scale.low) / scale.step)) + 1);
    // The value axis never follows the values.
    m_valueAxis->setRange(kValueMin, kValueMax);
}

bool SensorChartView::isZoomed() const {
    return chart()->isZoomed();
}

void SensorChartView::undoZoom() {
    chart()->zoomReset();
    // The range changed while the chart still counted as zoomed.
    updateAxisLabels();
}

void SensorChartView::updateAxisLabels() {
    if (!isZoomed()) {
        // The fitted axes: round ends, from the number axis itself and fixed
        // for the value axis.
        m_numberAxis->setTickType(QValueAxis::TicksFixed);
        m_numberAxis->setLabelFormat(QStringLiteral("%g"));
        m_valueAxis->setTickType(QValueAxis::TicksFixed);
        m_valueAxis->setLabelFormat(QStringLiteral("%d"));
        return;
    }
    // A zoomed range has arbitrary ends: label round numbers inside it.
    labelRoundNumbers(m_numberAxis, kZoomedNumberLabels);
    labelRoundNumbers(m_valueAxis, m_valueAxis->tickCount());
}

int SensorChartView::valueTickCount(double plotHeight, double labelHeight) {
    // Each label gets an equal share of the height, less a padding above
    // and below; a share smaller than the label elides it.
    constexpr double kPadding = 2 * 4;
    for (const int count : {7, 4, 3})
        if (plotHeight / count - kPadding >= labelHeight)
            return count;
    return 2;
}

void SensorChartView::updateValueTicks(const QRectF &plotArea) {
    const double labelHeight = QFontMetricsF(m_valueAxis->labelsFont()).height();
    const int count = valueTickCount(plotArea.height(), labelHeight);
    if (count == m_valueAxis->tickCount())
        return;
    m_valueAxis->setTickCount(count);
    if (isZoomed())
        labelRoundNumbers(m_valueAxis, count);
}

void SensorChartView::setPrintLook(bool print) {
    if (print) {
        chart()->setBackgroundBrush(Qt::white);
        setBackgroundBrush(Qt::white);
        return;
    }
    setBackgroundBrush(kSilver);
    // Silver is the chart's colour; the gradient drawn over it is what shows.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, m_gradientEnd);
    chart()->setBackgroundBrush(gradient);
    chart()->setPlotAreaBackgroundVisible(false);
}

void SensorChartView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton) {
        undoZoom();
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void SensorChartView::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        // Undoes a zoom and nothing more: the window does not close on Esc.
        undoZoom();
        event->accept();
        return;
    }
    QChartView::keyPressEvent(event);
}
