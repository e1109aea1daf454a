#pragma once
#include "kalvo/reportengine/reportfont.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;

// The kinds of component a report page holds. Names are what the project
// file and the error messages call them.
enum class ReportKind { Text, Memo, Rectangle, Picture, Line };
QString reportKindName(ReportKind kind);

// One drawn element of a page, placed in millimetres from the page's top left
// corner. Components with a name can be looked up and filled; unnamed ones
// are the page's fixed drawing.
class ReportComponent {
public:
    ReportComponent(ReportKind kind, QString name, QRectF box)
        : m_kind(kind), m_name(std::move(name)), m_box(box) {}
    virtual ~ReportComponent() = default;
    ReportComponent(const ReportComponent &) = default;
    ReportComponent &operator=(const ReportComponent &) = default;

    ReportKind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    // Position and size in millimetres.
    const QRectF &box() const { return m_box; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    virtual std::unique_ptr<ReportComponent> clone() const = 0;
    // Draws on a painter whose unit is one dot at kReportDotsPerInch.
    virtual void draw(QPainter &painter) const = 0;

private:
    ReportKind m_kind;
    QString m_name;
    QRectF m_box;
    bool m_visible = true;
};

// What a text does that is too long for its box once its font has shrunk to
// the smallest size allowed: cut short with an ellipsis, or (a text whose box
// is tall enough) go on over further lines, cut short on the last one that fits.
enum class ReportOverflow { Elide, Wrap };
// Where the lines of a text sit in a box taller than they are.
enum class ReportVAlign { Top, Center };

// A text as it prints once fitted into its box: the font size, the lines, and
// where the first line's top lies below the box's top.
struct ReportFittedText {
    double pointSize = 0;
    QStringList lines;
    double topOffsetMm = 0;
    double lineHeightMm = 0;
    bool shrunk = false;
    bool cut = false; // elided: some of the text does not print
};

// Common ground of the text and the memo: text, font, colour, alignment, and
// how a text longer than its box is fitted into it. Nothing prints outside
// the box: a text first shrinks (down to minPointSize), then wraps or elides.
class ReportTextual : public ReportComponent {
public:
    using ReportComponent::ReportComponent;

    // The smallest size the font may shrink to; 0 (or more than the font's
    // size): it does not shrink.
    double minPointSize() const { return m_minPointSize; }
    void setMinPointSize(double points) { m_minPointSize = points; }
    ReportOverflow overflow() const { return m_overflow; }
    void setOverflow(ReportOverflow overflow) { m_overflow = overflow; }
    ReportVAlign verticalAlign() const { return m_valign; }
    void setVerticalAlign(ReportVAlign align) { m_valign = align; }

    // The current text fitted into the box (needs a QGuiApplication).
    virtual ReportFittedText fitted() const = 0;
    // Where each printed line of the fitted text lies on the page, in
    // millimetres: its advance width by the font's ascent and descent. Lines
    // without text have none.
    QList<QRectF> lineRectsMm() const;
    // All of them together; empty without text.
    QRectF inkRectMm() const;

    const QString &text() const { return m_text; }
    // Control characters other than the line break (a survey's reference
    // may hold any Windows-1252 byte) print as blanks: a font has no glyph
    // for them, and an archived PDF may not point at a missing one.
    void setText(const QString &text);
    const ReportFont &font() const { return m_font; }
    void setFont(const ReportFont &font) { m_font = font; }
    const QColor &textColor() const { return m_color; }
    void setTextColor(const QColor &color) { m_color = color; }
    ReportAlign align() const { return m_align; }
    void setAlign(ReportAlign align) { m_align = align; }

private:
    QString m_text;
    ReportFont m_font;
    QColor m_color = Qt::black;
    ReportAlign m_align = ReportAlign::Left;
    double m_minPointSize = 0;
    ReportOverflow m_overflow = ReportOverflow::Elide;
    ReportVAlign m_valign = ReportVAlign::Top;

protected:
    double smallestPointSize() const;
    void drawFitted(QPainter &painter, const ReportFittedText &text) const;
};

// One line of text, aligned in the width of its box. A text too wide for
// its box shrinks on its own baseline, then wraps or elides.
class ReportText : public ReportTextual {
public:
    ReportText(QString name, QRectF box) : ReportTextual(ReportKind::Text, std::move(name), box) {}
    std::unique_ptr<ReportComponent> clone() const override;
    void draw(QPainter &painter) const override;
    ReportFittedText fitted() const override;

private:
    ReportFittedText fittedAtTop() const;

public:
    // Width in millimetres of the current text at the designed font size, and
    // whether it stays within the box without any fitting (needs a
    // QGuiApplication).
    double textWidthMm() const;
    bool fitsBox() const { return textWidthMm() <= box().width() + 0.01; }
};

// Several lines: line breaks in the text start new lines, long lines wrap at
// the box width. Lines are a fixed distance apart (the font's line spacing
// unless the project gives one), so two memos in the same box line up.
class ReportMemo : public ReportTextual {
public:
    ReportMemo(QString name, QRectF box) : ReportTextual(ReportKind::Memo, std::move(name), box) {}
    std::unique_ptr<ReportComponent> clone() const override;
    void draw(QPainter &painter) const override;
    // Shrinks while the wrapped text is taller than the box; below the
    // smallest size the lines that do not fit are left out and the last one
    // printed ends in an ellipsis.
    ReportFittedText fitted() const override;

    // 0: the font's own line spacing.
    double lineHeightMm() const { return m_lineHeight; }
    void setLineHeightMm(double height) { m_lineHeight = height; }
    // Height in millimetres that the current text takes once wrapped at the
    // designed font size (before any fitting).
    double textHeightMm() const;

private:
    double effectiveLineHeight(double pointSize) const;
    double m_lineHeight = 0;
};

enum class ReportFill { None, Solid };

// A framed rectangle, optionally filled; also the squares of yes/no answers.
class ReportRectangle : public ReportComponent {
public:
    ReportRectangle(QString name, QRectF box)
        : ReportComponent(ReportKind::Rectangle, std::move(name), box) {}
    std::unique_ptr<ReportComponent> clone() const override;
    void draw(QPainter &painter) const override;

    ReportFill fillStyle() const { return m_fillStyle; }
    void setFillStyle(ReportFill style) { m_fillStyle = style; }
    const QColor &fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color) { m_fillColor = color; }
    const QColor &penColor() const { return m_penColor; }
    void setPenColor(const QColor &color) { m_penColor = color; }
    // 0: no frame.
    double penWidthMm() const { return m_penWidth; }
    void setPenWidthMm(double width) { m_penWidth = width; }
    double cornerRadiusMm() const { return m_radius; }
    void setCornerRadiusMm(double radius) { m_radius = radius; }

private:
    ReportFill m_fillStyle = ReportFill::None;
    QColor m_fillColor = Qt::white;
    QColor m_penColor = Qt::black;
    double m_penWidth = 0.25;
    double m_radius = 0;
};

// Something the program draws into a picture's box itself, in place of an
// image: lines and text that stay sharp at any size.
class ReportDrawing {
public:
    virtual ~ReportDrawing() = default;
    // `area` is the box in painter units; `unitsPerMm` converts millimetres.
    virtual void draw(QPainter &painter, const QRectF &area, double unitsPerMm) const = 0;
};

// A picture scaled into its box, keeping its proportions, or a drawing that
// fills the box. Without either it prints nothing.
class ReportPicture : public ReportComponent {
public:
    ReportPicture(QString name, QRectF box)
        : ReportComponent(ReportKind::Picture, std::move(name), box) {}
    std::unique_ptr<ReportComponent> clone() const override;
    void draw(QPainter &painter) const override;

    const QImage &image() const { return m_image; }
    // A picture with transparency is laid on white: the printed PDF holds
    // none (PDF/A-1b).
    void setImage(const QImage &image);
    // Throws ReportError when the file cannot be read as a picture. The
    // picture is laid on white as by setImage.
    void loadFromFile(const QString &fileName);
    const QString &fileName() const { return m_fileName; }
    ReportAlign align() const { return m_align; }
    void setAlign(ReportAlign align) { m_align = align; }
    // A drawing prints instead of the image.
    const std::shared_ptr<const ReportDrawing> &drawing() const { return m_drawing; }
    void setDrawing(std::shared_ptr<const ReportDrawing> drawing) {
        m_drawing = std::move(drawing);
    }

private:
    QImage m_image;
    std::shared_ptr<const ReportDrawing> m_drawing;
    QString m_fileName;
    ReportAlign m_align = ReportAlign::Center;
};

// A straight line from the box's top left to its bottom right corner (a
// horizontal rule has height 0).
class ReportLine : public ReportComponent {
public:
    ReportLine(QString name, QRectF box)
        : ReportComponent(ReportKind::Line, std::move(name), box) {}
    std::unique_ptr<ReportComponent> clone() const override;
    void draw(QPainter &painter) const override;

    const QColor &penColor() const { return m_penColor; }
    void setPenColor(const QColor &color) { m_penColor = color; }
    double penWidthMm() const { return m_penWidth; }
    void setPenWidthMm(double width) { m_penWidth = width; }

private:
    QColor m_penColor = Qt::black;
    double m_penWidth = 0.25;
};
