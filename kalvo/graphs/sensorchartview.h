#pragma once
// One sensor's chart: a line chart of measured values over their number, with
// a value axis fixed from -20 to 40 dB, dotted grids and a silver background
// under a gradient. The user zooms by dragging a rectangle with the left
// button; a right click or Esc undoes the zoom. Both axes label round numbers
// whatever the zoom, and the value axis only as many as the chart's height
// has room for.

#include "kalvo/chartdrawing/sensorchartdrawing.h"

#include <QChartView>
#include <QColor>

class QLineSeries;
class QValueAxis;

class SensorChartView : public QChartView {
    Q_OBJECT
public:
    // `gradientEnd`: the colour the background gradient runs to from white.
    SensorChartView(const QString &title, const QColor &gradientEnd, QWidget *parent = nullptr);

    // The chart's two series, the base line drawn first, under the values.
    QLineSeries *baseSeries() const { return m_base; }
    QLineSeries *valueSeries() const { return m_values; }
    QValueAxis *valueAxis() const { return m_valueAxis; }
    QValueAxis *numberAxis() const { return m_numberAxis; }

    // Fits the number axis to the points of both series (automatic axis). A
    // zoomed chart keeps showing the ranges it was zoomed to; undoing the
    // zoom then shows the fitted axis.
    void fitNumberAxis();
    bool isZoomed() const;
    void undoZoom();
    // White background without gradient for a saved picture, or back to the
    // screen look (silver under the gradient).
    void setPrintLook(bool print);

    // The value axis: the same fixed range as the reports' charts.
    static constexpr double kValueMin = kChartValueMin;
    static constexpr double kValueMax = kChartValueMax;

    // The value axis's labels for a plot area `plotHeight` high whose labels
    // are `labelHeight` high: every ten when there is room, else every 20, 30
    // or just the two ends, so that no label is cut to "...".
    static int valueTickCount(double plotHeight, double labelHeight);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitToPoints();
    void updateAxisLabels();
    void updateValueTicks(const QRectF &plotArea);

    QLineSeries *m_base;
    QLineSeries *m_values;
    QValueAxis *m_valueAxis;
    QValueAxis *m_numberAxis;
    QColor m_gradientEnd;
};
