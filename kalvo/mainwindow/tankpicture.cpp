/*
 * Paints a schematic underground tank on a fixed 300 x 220 canvas, scaled evenly and centred in
 * the widget. It shows the ground, a half-filled tank, the manhole and filling pipe, the red and
 * black sensors with their labels, and arcs for the sound they pick up.
 */
#include "kalvo/mainwindow/tankpicture.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The drawing is made on a 300 x 220 canvas.
constexpr double kWidth = 300;
constexpr double kHeight = 220;

// A 40-unit cable up from the point, a dot of radius 7 in the sensor's colour, and the label
// centred just above the cable's top.
void drawSensor(QPainter &painter, QPointF at, const QColor &colour, const QString &label) {
    painter.setPen(QPen(Qt::darkGray, 2));
    painter.drawLine(at, at + QPointF(0, -40));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(colour);
    painter.drawEllipse(at, 7, 7);
    painter.drawText(QRectF(at.x() - 30, at.y() - 60, 60, 16), Qt::AlignCenter, label);
}

} // namespace

TankPicture::TankPicture(QWidget *parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Tank with its red and black sensors"));
    setMinimumSize(120, 90);
}

void TankPicture::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio keeps the canvas's proportions. For example, a 600 x 220 widget gives a
    // scale of min(2, 1) = 1, with the canvas offset by (150, 0).
    const double scale = std::min(width() / kWidth, height() / kHeight);
    painter.translate((width() - kWidth * scale) / 2, (height() - kHeight * scale) / 2);
    painter.scale(scale, scale);

    // Ground and the pit.
    painter.fillRect(QRectF(0, 60, kWidth, kHeight - 60), QColor(196, 164, 120));
    painter.fillRect(QRectF(0, 56, kWidth, 6), QColor(110, 150, 80));
    // The tank, half full of fuel.
    QPainterPath tank;
    tank.addRoundedRect(QRectF(40, 110, 220, 80), 40, 40);
    painter.setPen(QPen(QColor(60, 60, 70), 3));
    painter.setBrush(QColor(200, 205, 215));
    painter.drawPath(tank);
    painter.save();
    // The fuel is the tank's lower half (y 150 to 190 of 110 to 190), clipped to the rounded
    // outline. The outline is then drawn again so the fuel does not cover it.
    painter.setClipPath(tank);
    painter.fillRect(QRectF(40, 150, 220, 40), QColor(230, 190, 60));
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tank);
    // Manhole and filling pipe.
    painter.setBrush(QColor(120, 120, 130));
    painter.drawRect(QRectF(130, 80, 40, 32));
    painter.drawRect(QRectF(215, 40, 12, 72));
    // The two sensors on the tank's shell, and the sound they listen to.
    drawSensor(painter, QPointF(85, 112), Qt::red, QStringLiteral("R"));
    drawSensor(painter, QPointF(190, 112), Qt::black, QStringLiteral("B"));
    painter.setPen(QPen(QColor(40, 90, 200), 2));
    painter.setBrush(Qt::NoBrush);
    // Three arcs with a shared centre at (150, 165), each 24 x 16 units larger than the last,
    // spanning 30 to 150 degrees; Qt takes arc angles in sixteenths of a degree.
    for (int ring = 1; ring <= 3; ++ring)
        painter.drawArc(QRectF(150 - 12.0 * ring, 165 - 8.0 * ring, 24.0 * ring, 16.0 * ring),
                        30 * 16, 120 * 16);
}
