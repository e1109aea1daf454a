/*
 * Draws one sensor's chart of a survey onto a QPainter, with every size given in millimetres or
 * points and scaled by the caller's unitsPerMm. sensorChartData picks the survey's values for the
 * red or black sensor, plus a flat base line when the survey has one. drawSensorChart fits the
 * index axis to those points through indexAxisScale, while the value axis spans the fixed
 * kChartValueMin to kChartValueMax. The layout reserves room for the title and labels before the
 * plot rectangle is fixed, and painter state is saved and restored, so the caller's pen, font and
 * clip come back unchanged.
 */
#include "kalvo/chartdrawing/sensorchartdrawing.h"

#include "kalvo/store/survey.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Sizes in millimetres and points: the chart's printed look.
constexpr double kPaddingMm = 2.0;
constexpr double kTitleGapMm = 1.5;
constexpr double kMajorTickMm = 1.4;
constexpr double kMinorTickMm = 0.7;
constexpr double kLabelGapMm = 0.8;
constexpr double kAxisPenMm = 0.25;
constexpr double kGridPenMm = 0.15;
constexpr double kValuePenMm = 0.25;
constexpr double kBasePenMm = 0.35;
// Font sizes in points; chartFont binds them to the painter's device, so the metrics match its
// resolution.
constexpr double kTitlePoints = 12;
constexpr double kLabelPoints = 7.5;

const QColor kAxisColor(64, 64, 64);
const QColor kGridColor(128, 128, 128);
const QColor kMinorGridColor(192, 192, 192);
const QColor kBaseColor(Qt::blue);

// Kerning and hinting are turned off so that text advances follow the point size alone rather than
// the device's pixel grid.
QFont chartFont(double points, const QPaintDevice *device) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFont(font, device);
}

// The 1-2-5 rounding of the screen chart's axis: `ceiling` rounds up (for a
// range), otherwise to the nearest nice number (for a step).
double niceNumber(double x, bool ceiling) {
    // Needs x > 0, because log10 of zero or less has no magnitude. For x = 37: magnitude 10 and q
    // 3.7, giving 50 either way; for x = 12.5 the ceiling gives 20 and the nearest gives 10.
    const double magnitude = std::pow(10.0, std::floor(std::log10(x)));
    const double q = x / magnitude;
    double nice;
    if (ceiling)
        nice = q <= 1 ? 1 : q <= 2 ? 2 : q <= 5 ? 5 : 10;
    else
        nice = q < 1.5 ? 1 : q < 3 ? 2 : q < 7 ? 5 : 10;
    return nice * magnitude;
}

QString axisNumber(double value, double step) {
    // Rounding to the step's decimals keeps 0.1 * 3 from printing as
    // 0.30000000000000004.
    QString text = QString::number(value, 'f', chartAxisLabelDecimals(step));
    // A value just below zero, such as -1e-17 with no decimals, prints as "-0".
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

QPen pen(const QColor &color, double widthMm, double unitsPerMm, Qt::PenStyle style) {
    QPen result(color, widthMm * unitsPerMm, style);
    // A square cap extends solid lines half a pen width past their ends, so axes meet at their
    // corners; a flat cap ends dotted grid lines exactly at their endpoints.
    result.setCapStyle(style == Qt::SolidLine ? Qt::SquareCap : Qt::FlatCap);
    result.setJoinStyle(Qt::RoundJoin);
    return result;
}

void drawSeries(QPainter &painter, const QList<QPointF> &points, const QColor &color,
                double widthMm, double unitsPerMm, const std::function<QPointF(QPointF)> &map) {
    if (points.isEmpty())
        return;
    painter.setPen(pen(color, widthMm, unitsPerMm, Qt::SolidLine));
    // A path holding only its start point draws nothing, so a lone value is drawn as a point.
    if (points.size() == 1) {
        painter.drawPoint(map(points.front()));
        return;
    }
    QPainterPath path(map(points.front()));
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(map(points[i]));
    // With no brush, the open path is only stroked and never filled as a shape.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace

// Only the first listedCount entries are used, and each value's x is its data id. The base line
// gets one point per value at the sensor's base level, so it spans exactly the same ids as the
// values.
SensorChartData sensorChartData(const Survey &survey, char sensor) {
    SensorChartData chart;
    const bool red = sensor == 'R';
    chart.title = red ? QStringLiteral("Red sensor") : QStringLiteral("Black sensor");
    chart.valueColor = red ? QColor(Qt::red) : QColor(Qt::black);
    const bool hasBase =
        !survey.noBaseValues() && !(red ? survey.noRedBase() : survey.noBlackBase());
    const double base = red ? survey.redValue() : survey.blackValue();
    const auto &dataList = survey.dataList();
    const size_t count = survey.listedCount();
    for (size_t i = 0; i < count; ++i) {
        const Data &data = dataList[i];
        // Any letter other than 'R' is the black sensor, as on screen.
        if ((data.sensor() == 'R') != red)
            continue;
        chart.values.append({double(data.id()), data.dataValue()});
        if (hasBase)
            chart.baseLine.append({double(data.id()), base});
    }
    return chart;
}

ChartAxisScale indexAxisScale(const QList<QPointF> &values, const QList<QPointF> &baseLine) {
    double low = 0, high = 0;
    bool any = false;
    for (const QList<QPointF> *series : {&values, &baseLine})
        for (const QPointF &point : *series) {
            // The first point starts both bounds; later ones widen them.
            low = any ? std::min(low, point.x()) : point.x();
            high = any ? std::max(high, point.x()) : point.x();
            any = true;
        }
    // With no points the axis shows 0 to 10, and with a single id it is widened by one each side,
    // so niceNumber never gets a zero span.
    if (!any) {
        low = 0;
        high = 10;
    } else if (low == high) {
        low -= 1;
        high += 1;
    }
    // Five labels wanted, as the screen chart's axis starts with.
    const double range = niceNumber(high - low, true);
    const double step = niceNumber(range / 4, false);
    return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

// A span that is not positive, or fewer than two labels, gives 1. For 0 to 60 with 7 labels,
// niceNumber(10) gives a step of 10.
double chartAxisLabelStep(double low, double high, int labels) {
    const double span = high - low;
    if (!(span > 0) || labels < 2)
        return 1;
    return niceNumber(span / (labels - 1), false);
}

int chartAxisLabelDecimals(double step) {
    // For step 0.2, -log10 is 0.699, giving 1 decimal; for 0.05 it gives 2. The tiny offset keeps
    // 0.1, whose log10 may come out a hair below -1, at 1 decimal rather than 2.
    return step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
}

void drawSensorChart(QPainter &painter, const QRectF &area, const SensorChartData &chart,
                     double unitsPerMm) {
    painter.save();
    // The area is intersected with any clip the caller has set, so the chart stays inside both.
    painter.setClipRect(area, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.fillRect(area, Qt::white);
    const QFont titleFont = chartFont(kTitlePoints, painter.device());
    const QFont labelFont = chartFont(kLabelPoints, painter.device());
    const QFontMetricsF titleMetrics(titleFont, painter.device());
    const QFontMetricsF labelMetrics(labelFont, painter.device());
    const double mm = unitsPerMm;

    const ChartAxisScale index = indexAxisScale(chart.values, chart.baseLine);
    // lround absorbs floating error in the division, which should give a whole number of steps.
    const int valueLabels = int(std::lround((kChartValueMax - kChartValueMin) / kChartValueStep));
    double labelWidth = 0;
    // The widest value label sets the left margin, so every label fits left of the ticks.
    for (int i = 0; i <= valueLabels; ++i)
        labelWidth = std::max(labelWidth, labelMetrics.horizontalAdvance(
                                              axisNumber(kChartValueMin + i * kChartValueStep, 1)));
    // Index labels are centred on their ticks, so half of the last one must fit to the right of
    // the plot, with at least 1 mm kept.
    const QString lastIndexLabel = axisNumber(index.high, index.step);

    // Half a label height is added because the top value label is centred on the top edge of the
    // plot.
    const double top = area.top() + kPaddingMm * mm + titleMetrics.height() + kTitleGapMm * mm +
                       labelMetrics.height() / 2;
    const double left =
        area.left() + kPaddingMm * mm + labelWidth + (kLabelGapMm + kMajorTickMm) * mm;
    const double right = area.right() - kPaddingMm * mm -
                         std::max(labelMetrics.horizontalAdvance(lastIndexLabel) / 2, 1.0 * mm);
    const double bottom =
        area.bottom() - kPaddingMm * mm - labelMetrics.height() - (kLabelGapMm + kMajorTickMm) * mm;
    // In an area too small for the margins, only the white fill is drawn.
    if (right <= left || bottom <= top) {
        painter.restore();
        return;
    }
    const QRectF plot(QPointF(left, top), QPointF(right, bottom));
    // indexAxisScale always returns high above low, so this never divides by zero; yOf subtracts
    // from bottom because painter y grows downward.
    const auto xOf = [&](double x) {
        return left + (x - index.low) / (index.high - index.low) * plot.width();
    };
    const auto yOf = [&](double y) {
        return bottom - (y - kChartValueMin) / (kChartValueMax - kChartValueMin) * plot.height();
    };

    // Title, centred over the chart.
    painter.setFont(titleFont);
    painter.setPen(Qt::blue);
    painter.drawText(
        QRectF(area.left(), area.top() + kPaddingMm * mm, area.width(), titleMetrics.height()),
        Qt::AlignHCenter | Qt::AlignTop, chart.title);

    // Grids: minor lines of the value axis under the major ones of both axes.
    const int perLabel = kChartMinorTicks + 1;
    const int valueTicks = valueLabels * perLabel;
    const auto tickValue = [&](int tick) {
        return kChartValueMin + tick * kChartValueStep / perLabel;
    };
    painter.setPen(pen(kMinorGridColor, kGridPenMm, mm, Qt::DotLine));
    // Multiples of perLabel are skipped because the major grid lines cover them, and the first and
    // last ticks are left to the bottom axis and the top line.
    for (int tick = 1; tick < valueTicks; ++tick)
        if (tick % perLabel != 0)
            painter.drawLine(QPointF(left, yOf(tickValue(tick))),
                             QPointF(right, yOf(tickValue(tick))));
    painter.setPen(pen(kGridColor, kGridPenMm, mm, Qt::DotLine));
    // Only inner major lines are drawn here; the bottom edge is the axis and the top edge is drawn
    // below.
    for (int i = 1; i < valueLabels; ++i) {
        const double y = yOf(kChartValueMin + i * kChartValueStep);
        painter.drawLine(QPointF(left, y), QPointF(right, y));
    }
    const int indexLabels = int(std::lround((index.high - index.low) / index.step));
    // Starting at 1 leaves x = left to the value axis, while the last line closes the plot's right
    // edge.
    for (int i = 1; i <= indexLabels; ++i) {
        const double x = xOf(index.low + i * index.step);
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    painter.drawLine(QPointF(left, top), QPointF(right, top));

    // The series, kept inside the plot: values beyond -20..40 dB leave it.
    painter.save();
    // Clipping to the plot cuts values beyond the value range at its edge; the base line is drawn
    // first so the values lie over it.
    painter.setClipRect(plot, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto map = [&](QPointF p) { return QPointF(xOf(p.x()), yOf(p.y())); };
    drawSeries(painter, chart.baseLine, kBaseColor, kBasePenMm, mm, map);
    drawSeries(painter, chart.values, chart.valueColor, kValuePenMm, mm, map);
    painter.restore();

    // Axes with their ticks and numbers.
    painter.setPen(pen(kAxisColor, kAxisPenMm, mm, Qt::SolidLine));
    painter.drawLine(QPointF(left, top), QPointF(left, bottom));
    painter.drawLine(QPointF(left, bottom), QPointF(right, bottom));
    // Major ticks fall on every perLabel-th tick, where the value labels sit; the rest are minor
    // ticks.
    for (int tick = 0; tick <= valueTicks; ++tick) {
        const double length = (tick % perLabel == 0 ? kMajorTickMm : kMinorTickMm) * mm;
        const double y = yOf(tickValue(tick));
        painter.drawLine(QPointF(left - length, y), QPointF(left, y));
    }
    for (int i = 0; i <= indexLabels; ++i) {
        const double x = xOf(index.low + i * index.step);
        painter.drawLine(QPointF(x, bottom), QPointF(x, bottom + kMajorTickMm * mm));
    }
    painter.setFont(labelFont);
    painter.setPen(kAxisColor);
    const double labelHeight = labelMetrics.height();
    for (int i = 0; i <= valueLabels; ++i) {
        const double v = kChartValueMin + i * kChartValueStep;
        // The box ends the tick length plus the gap left of the axis, so the right-aligned number
        // stops just short of its tick.
        const QRectF box(area.left(), yOf(v) - labelHeight / 2,
                         left - area.left() - (kMajorTickMm + kLabelGapMm) * mm, labelHeight);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, axisNumber(v, 1));
    }
    const double labelTop = bottom + (kMajorTickMm + kLabelGapMm) * mm;
    for (int i = 0; i <= indexLabels; ++i) {
        const double x = xOf(index.low + i * index.step);
        const QString label = axisNumber(index.low + i * index.step, index.step);
        const double width = labelMetrics.horizontalAdvance(label);
        // A box twice the label's width, starting one width left of the tick, keeps a centred
        // label centred on its tick.
        painter.drawText(QRectF(x - width, labelTop, 2 * width, labelHeight),
                         Qt::AlignHCenter | Qt::AlignTop, label);
    }
    // This restore matches the save at the start, as does the one on the early return, so the
    // caller's painter state comes back in either case.
    painter.restore();
}
