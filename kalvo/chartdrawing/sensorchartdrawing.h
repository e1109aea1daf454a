#pragma once
// One sensor's chart as the graphs window shows it when it is saved for a
// report (white background, title, value axis fixed from -20 to 40 dB with
// minor ticks and dotted grid, index axis over the values' numbers, the base
// line under the measured values), drawn as lines and text on any QPainter.
// The reports print it at their own size, so it stays sharp at any zoom.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;
class Survey;

struct SensorChartData {
    QString title;
    QColor valueColor;
    QList<QPointF> values;   // (number of the value within its sensor, dB)
    QList<QPointF> baseLine; // one point under each value; empty without a base
};

// The chart of the sensor 'R' (red) or 'B' (black) of `survey`, with the
// points the graphs window shows: the first nbMeasurements values, and a base
// line only when the instrument measured that base.
SensorChartData sensorChartData(const Survey &survey, char sensor);

// An axis range widened to round numbers, with the step between labels.
struct ChartAxisScale {
    double low = 0;
    double high = 0;
    double step = 1;
};
// The index axis of points spanning [low, high]: the range the screen chart
// shows for them (0 to 10 without points, one either side of a single one),
// rounded out to a 1-2-5 step as its axis does.
ChartAxisScale indexAxisScale(const QList<QPointF> &values, const QList<QPointF> &baseLine);

// The step between labels of an axis showing [low, high] with about
// `labels` labels: 1, 2 or 5 times a power of ten.
double chartAxisLabelStep(double low, double high, int labels);
// The decimals a label at that step needs: none for whole steps.
int chartAxisLabelDecimals(double step);

// The value axis: -20 to 40 in steps of 10, 4 minor ticks between labels.
constexpr double kChartValueMin = -20;
constexpr double kChartValueMax = 40;
constexpr double kChartValueStep = 10;
constexpr int kChartMinorTicks = 4;

// Draws `chart` filling `area` (painter units). `unitsPerMm` converts the
// chart's fixed sizes (line widths, gaps, tick lengths) into painter units;
// fonts are in points, resolved against the painter's device.
void drawSensorChart(QPainter &painter, const QRectF &area, const SensorChartData &chart,
                     double unitsPerMm);
