/*
 * Draws the report components onto a painter whose unit is one dot at kReportDotsPerInch. Every
 * box and pen width is kept in millimetres and converted to dots only while painting, through
 * boxInDots and penOf. Pictures are flattened onto white as soon as their image is set or loaded,
 * so drawing never meets transparency. Texts lose their control characters when set, and only line
 * breaks remain for memos to split on.
 */
#include "kalvo/reportengine/reportcomponents.h"

#include "kalvo/reportengine/reporterror.h"

#include <QImageReader>
#include <QPainter>

// The final return only serves a value outside the enumeration, and yields an empty name.
QString reportKindName(ReportKind kind) {
    switch (kind) {
    case ReportKind::Text:
        return QStringLiteral("text");
    case ReportKind::Memo:
        return QStringLiteral("memo");
    case ReportKind::Rectangle:
        return QStringLiteral("rectangle");
    case ReportKind::Picture:
        return QStringLiteral("picture");
    case ReportKind::Line:
        return QStringLiteral("line");
    }
    return QString();
}

namespace {

QRectF boxInDots(const QRectF &mm) {
    // At 1200 dots per inch, 25.4 mm becomes 1200 dots, so a 10 × 5 mm box is about 472.4 × 236.2
    // dots.
    return QRectF(mmToDots(mm.x()), mmToDots(mm.y()), mmToDots(mm.width()), mmToDots(mm.height()));
}

QPen penOf(const QColor &color, double widthMm) {
    // A width of 0 (or less) draws no frame or line at all, rather than a hairline.
    if (widthMm <= 0)
        return QPen(Qt::NoPen);
    QPen pen(color, mmToDots(widthMm));
    // Flat caps end a line exactly at its box's corners; miter joins keep rectangle corners
    // square.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// An archived PDF (PDF/A-1b) holds no transparency: a picture with an alpha
// channel (a signature scanned onto a transparent background) is laid on
// white paper, as it would print.
QImage opaqueOnWhite(const QImage &image) {
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    // The result keeps the source's device pixel ratio. Images without alpha are returned
    // unchanged.
    flat.setDevicePixelRatio(image.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

} // namespace

void ReportTextual::setText(const QString &text) {
    m_text = text;
    // Tab and carriage return also become blanks: "a\r\nb" becomes "a \nb", keeping the break that
    // a memo splits on.
    for (QChar &c : m_text)
        if (c != QLatin1Char('\n') && c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
}

std::unique_ptr<ReportComponent> ReportRectangle::clone() const {
    return std::make_unique<ReportRectangle>(*this);
}

void ReportRectangle::draw(QPainter &painter) const {
    painter.setPen(penOf(m_penColor, m_penWidth));
    // The fill colour is used only for ReportFill::Solid; otherwise only the frame is painted.
    painter.setBrush(m_fillStyle == ReportFill::Solid ? QBrush(m_fillColor) : QBrush(Qt::NoBrush));
    const QRectF area = boxInDots(box());
    if (m_radius > 0)
        painter.drawRoundedRect(area, mmToDots(m_radius), mmToDots(m_radius));
    else
        painter.drawRect(area);
}

void ReportPicture::setImage(const QImage &image) {
    m_image = opaqueOnWhite(image);
}

std::unique_ptr<ReportComponent> ReportPicture::clone() const {
    return std::make_unique<ReportPicture>(*this);
}

void ReportPicture::loadFromFile(const QString &fileName) {
    QImageReader reader(fileName);
    QImage image = reader.read();
    // On failure the previous image and file name stay as they were, because both are assigned
    // only after a successful read.
    if (image.isNull())
        throw ReportError(QStringLiteral("Cannot read the picture file \"%1\": %2.")
                              .arg(fileName, reader.errorString()),
                          ReportProblem::PictureUnreadable, {fileName, reader.errorString()});
    m_image = opaqueOnWhite(image);
    m_fileName = fileName;
}

void ReportPicture::draw(QPainter &painter) const {
    if (box().isEmpty())
        return;
    const QRectF area = boxInDots(box());
    // A drawing takes precedence over the image. save/restore keeps any pen, brush or transform it
    // sets from reaching later components. unitsPerMm is about 47.24 dots.
    if (m_drawing) {
        painter.save();
        m_drawing->draw(painter, area, mmToDots(1));
        painter.restore();
        return;
    }
    if (m_image.isNull())
        return;
    // Example: a 400 × 200 px image in a 1000 × 1000 dot box scales to 1000 × 500. It is centred
    // vertically (top offset 250), and the horizontal position follows m_align.
    QSizeF size = QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    double left = area.left();
    if (m_align == ReportAlign::Center)
        left += (area.width() - size.width()) / 2;
    else if (m_align == ReportAlign::Right)
        left += area.width() - size.width();
    const double top = area.top() + (area.height() - size.height()) / 2;
    painter.drawImage(QRectF(QPointF(left, top), size), m_image);
}

std::unique_ptr<ReportComponent> ReportLine::clone() const {
    return std::make_unique<ReportLine>(*this);
}

void ReportLine::draw(QPainter &painter) const {
    painter.setPen(penOf(m_penColor, m_penWidth));
    const QRectF area = boxInDots(box());
    // The box is built from two points without normalising, so the line goes from (x, y) to (x2,
    // y2) even when x2 < x.
    painter.drawLine(area.topLeft(), area.bottomRight());
}
