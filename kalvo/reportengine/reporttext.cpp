// Texts and memos: measuring, fitting into their boxes and printing.

#include "kalvo/reportengine/reportcomponents.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// Rounding of the font engine: a text this much wider than its box still fits.
constexpr double kToleranceMm = 0.01;
// Shrinking goes down in steps this small, so a text keeps as much of its
// size as its box allows.
constexpr double kShrinkStep = 0.05;
// U+2026, the single-character ellipsis; cutAfter checks for it to tell whether Qt's elision
// actually cut anything.
const QChar kEllipsis(0x2026);

// Maps the report's own alignment to Qt's horizontal flag, which drawFitted then combines with its
// vertical and single-line flags.
Qt::Alignment horizontal(ReportAlign align) {
    switch (align) {
    case ReportAlign::Center:
        return Qt::AlignHCenter;
    case ReportAlign::Right:
        return Qt::AlignRight;
    case ReportAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

ReportFont atSize(ReportFont font, double pointSize) {
    font.pointSize = pointSize;
    return font;
}

double widthMm(const QFontMetricsF &metrics, const QString &text) {
    return dotsToMm(metrics.horizontalAdvance(text));
}

// Strips spaces left at a wrap point, so the measured width and any centred or right alignment
// ignore them.
QString withoutTrailingSpaces(QString text) {
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// The lines of one paragraph wrapped at `widthMm`, at word boundaries where
// there are any, else anywhere.
QStringList wrapped(const QString &paragraph, const ReportFont &font, double width) {
    // An empty paragraph still yields one empty line, so a blank line in a memo keeps its line
    // height.
    if (paragraph.isEmpty())
        return {QString()};
    const QPaintDevice *device = reportMeasuringDevice();
    QTextLayout layout(paragraph, QFont(font.toQFont(), device), device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Every line gets the box width, converted to device dots, because QTextLayout works in
        // the measuring device's units.
        line.setLineWidth(mmToDots(width));
        lines << withoutTrailingSpaces(paragraph.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

// The paragraphs of a memo text; a final line break ends the last line
// rather than starting an empty one.
QStringList paragraphsOf(QString text) {
    // "\r\n" is folded first so that Windows line ends do not leave a stray "\r" at the end of
    // each paragraph. Example: "a\nb\n" splits into "a", "b", "" and the trailing empty entry is
    // dropped; "\n" alone gives one empty paragraph.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList paragraphs = text.split(QLatin1Char('\n'));
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
        paragraphs.removeLast();
    return paragraphs;
}

QStringList wrappedParagraphs(const QStringList &paragraphs, const ReportFont &font, double width) {
    // Most paragraphs (every line of a measurement list) fit on one line:
    // measuring them is much cheaper than laying them out.
    const QFontMetricsF metrics = reportFontMetrics(font);
    QStringList lines;
    for (const QString &paragraph : paragraphs) {
        // No tolerance here: a paragraph that is wider than the box by even rounding goes through
        // the layout.
        if (widthMm(metrics, paragraph) <= width)
            lines << withoutTrailingSpaces(paragraph);
        else
            lines << wrapped(paragraph, font, width);
    }
    return lines;
}

// Keeps the first `count` lines, the last of them ending in an ellipsis
// that stands for the rest.
QStringList cutAfter(const QStringList &lines, qsizetype count, const QFontMetricsF &metrics,
                     double width) {
    // At least one line is always kept, even when the room is zero or negative, so an overfull box
    // still shows a start of its text.
    count = std::max<qsizetype>(1, std::min(count, lines.size()));
    QStringList kept = lines.first(count);
    if (count < lines.size()) {
        // The rest of the text is joined onto the last kept line and elided as a whole, so the
        // last line shows as much text as fits before the ellipsis.
        const QString rest =
            kept.back() + QLatin1Char(' ') + lines.mid(count).join(QLatin1Char(' '));
        QString last = metrics.elidedText(rest, Qt::ElideRight, mmToDots(width));
        // Both branches leave the last line ending in an ellipsis: either elision cut the text, or
        // the two appended ellipses are kept or elided down to one.
        if (!last.endsWith(kEllipsis)) // the rest happened to fit after all
            last = metrics.elidedText(kept.back() + kEllipsis + kEllipsis, Qt::ElideRight,
                                      mmToDots(width));
        kept.back() = last;
    }
    return kept;
}

// Height from the first line's top to the last line's bottom.
double linesHeightMm(qsizetype lines, double lineHeight, const QFontMetricsF &metrics) {
    if (lines == 0)
        return 0;
    // Every line but the last counts a full line spacing; the last counts only ascent plus
    // descent, its ink without the leading below it.
    return (lines - 1) * lineHeight + dotsToMm(metrics.ascent() + metrics.descent());
}

} // namespace

double ReportTextual::smallestPointSize() const {
    const double size = font().pointSize;
    // A minimum size counts only when it is positive, and it is capped at the font's size, so
    // shrinking never grows the text.
    return m_minPointSize > 0 ? std::min(m_minPointSize, size) : size;
}

QList<QRectF> ReportTextual::lineRectsMm() const {
    const ReportFittedText fit = fitted();
    const QFontMetricsF metrics = reportFontMetrics(atSize(font(), fit.pointSize));
    const double height = dotsToMm(metrics.ascent() + metrics.descent());
    QList<QRectF> rects;
    double top = box().top() + fit.topOffsetMm;
    for (const QString &line : fit.lines) {
        // Empty lines are given no rectangle but still move the next line down.
        if (!line.isEmpty()) {
            const double width = widthMm(metrics, line);
            double left = box().left();
            if (align() == ReportAlign::Center)
                left += (box().width() - width) / 2;
            else if (align() == ReportAlign::Right)
                left += box().width() - width;
            rects << QRectF(left, top, width, height);
        }
        top += fit.lineHeightMm;
    }
    return rects;
}

QRectF ReportTextual::inkRectMm() const {
    QRectF ink;
    for (const QRectF &line : lineRectsMm())
        ink = ink.united(line);
    return ink;
}

void ReportTextual::drawFitted(QPainter &painter, const ReportFittedText &fit) const {
    if (fit.lines.isEmpty())
        return;
    // The font is bound to the painter's device so that sizes resolve at the device's resolution.
    painter.setFont(QFont(atSize(font(), fit.pointSize).toQFont(), painter.device()));
    painter.setPen(textColor());
    const double left = mmToDots(box().left());
    const double width = mmToDots(box().width());
    const double lineHeight = mmToDots(fit.lineHeightMm);
    double top = mmToDots(box().top() + fit.topOffsetMm);
    // TextDontClip lets a line that is slightly too wide (within kToleranceMm) show in full
    // instead of being clipped at the box edge.
    const int flags =
        int(horizontal(align()) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip);
    for (const QString &line : fit.lines) {
        if (!line.isEmpty())
            painter.drawText(QRectF(left, top, width, lineHeight), flags, line);
        // Lines are placed one lineHeight apart from the fitted top rather than by Qt's own
        // spacing, so the drawn positions match lineRectsMm.
        top += lineHeight;
    }
}

std::unique_ptr<ReportComponent> ReportText::clone() const {
    return std::make_unique<ReportText>(*this);
}

double ReportText::textWidthMm() const {
    return ::textWidthMm(font(), text());
}

ReportFittedText ReportText::fitted() const {
    ReportFittedText fit = fittedAtTop();
    if (verticalAlign() == ReportVAlign::Center && !fit.lines.isEmpty()) {
        const QFontMetricsF metrics = reportFontMetrics(atSize(font(), fit.pointSize));
        const double height = linesHeightMm(fit.lines.size(), fit.lineHeightMm, metrics);
        // Centres the ink block. Clamping to 0 makes text taller than its box start at the top
        // instead of rising above it.
        fit.topOffsetMm = std::max(0.0, (box().height() - height) / 2);
    }
    return fit;
}

ReportFittedText ReportText::fittedAtTop() const {
    QString line = text();
    // A Text is always treated as a single paragraph, so line breaks become spaces.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const double full = font().pointSize;
    const QFontMetricsF fullMetrics = reportFontMetrics(font());
    ReportFittedText fit;
    fit.pointSize = full;
    fit.lineHeightMm = dotsToMm(fullMetrics.lineSpacing());
    if (line.isEmpty())
        return fit;
    const double width = box().width();
    const double natural = widthMm(fullMetrics, line);
    // Example: a 40 mm box and 40.008 mm of text still fit at full size.
    if (natural <= width + kToleranceMm) {
        fit.lines = QStringList{line};
        return fit;
    }

    // One line at a smaller size, on the same baseline as at full size. The
    // width grows with the size, so start where it would just fit.
    const double smallest = smallestPointSize();
    const auto onOneLine = [&](double size, const QString &printed) {
        const QFontMetricsF metrics = reportFontMetrics(atSize(font(), size));
        fit.pointSize = size;
        fit.shrunk = size < full;
        fit.lines = QStringList{printed};
        // A smaller ascent moves the top down by the difference, so the baseline stays where the
        // full-size text would put it.
        fit.topOffsetMm = dotsToMm(fullMetrics.ascent() - metrics.ascent());
        fit.lineHeightMm = dotsToMm(metrics.lineSpacing());
    };
    // The width scales about linearly with the size, so the search starts at the estimate, rounded
    // down to a step. Example: 10 pt text 50 mm wide in a 40 mm box starts at
    // floor(10·40/50/0.05)·0.05 = 8.0 pt. It then steps down by 0.05 pt until the text fits or the
    // size falls below the smallest allowed; 1e-9 absorbs floating drift.
    for (double size = std::floor(full * width / natural / kShrinkStep) * kShrinkStep;
         size >= smallest - 1e-9; size -= kShrinkStep) {
        if (widthMm(reportFontMetrics(atSize(font(), size)), line) <= width + kToleranceMm) {
            onOneLine(size, line);
            return fit;
        }
    }

    // Elide keeps a single line at the smallest size and cuts its end with an ellipsis instead of
    // wrapping.
    if (overflow() == ReportOverflow::Elide) {
        const QFontMetricsF metrics = reportFontMetrics(atSize(font(), smallest));
        onOneLine(smallest, metrics.elidedText(line, Qt::ElideRight, mmToDots(width)));
        fit.cut = true;
        return fit;
    }

    // Several lines, at the largest size whose lines the box's height holds.
    for (double size = full;; size = std::max(smallest, size - 4 * kShrinkStep)) {
        const ReportFont sized = atSize(font(), size);
        const QFontMetricsF metrics = reportFontMetrics(sized);
        const QStringList lines = wrapped(line, sized, width);
        const double lineHeight = dotsToMm(metrics.lineSpacing());
        // Accepts the smallest size even if the lines still overflow; cutAfter then truncates
        // them.
        if (linesHeightMm(lines.size(), lineHeight, metrics) <= box().height() + kToleranceMm ||
            size <= smallest) {
            fit.pointSize = size;
            fit.shrunk = size < full;
            fit.lineHeightMm = lineHeight;
            const double inkHeight = dotsToMm(metrics.ascent() + metrics.descent());
            const qsizetype room =
                1 + qsizetype(std::floor((box().height() - inkHeight + kToleranceMm) / lineHeight));
            fit.lines = cutAfter(lines, room, metrics, width);
            fit.cut = fit.lines.size() < lines.size();
            return fit;
        }
    }
}

void ReportText::draw(QPainter &painter) const {
    if (text().isEmpty())
        return;
    drawFitted(painter, fitted());
}

std::unique_ptr<ReportComponent> ReportMemo::clone() const {
    return std::make_unique<ReportMemo>(*this);
}

double ReportMemo::effectiveLineHeight(double pointSize) const {
    // A designed line distance shrinks with the font.
    if (m_lineHeight > 0)
        return m_lineHeight * pointSize / font().pointSize;
    return lineSpacingMm(atSize(font(), pointSize));
}

double ReportMemo::textHeightMm() const {
    if (text().isEmpty())
        return 0;
    // Counts whole line spacings at full size with no shrinking, unlike fitted, which may use a
    // smaller size.
    return wrappedParagraphs(paragraphsOf(text()), font(), box().width()).size() *
           effectiveLineHeight(font().pointSize);
}

ReportFittedText ReportMemo::fitted() const {
    ReportFittedText fit;
    const double full = font().pointSize;
    fit.pointSize = full;
    fit.lineHeightMm = effectiveLineHeight(full);
    if (text().isEmpty())
        return fit;
    const QStringList paragraphs = paragraphsOf(text());
    const double smallest = smallestPointSize();
    const double width = box().width();
    for (double size = full;; size = std::max(smallest, size - 4 * kShrinkStep)) {
        const ReportFont sized = atSize(font(), size);
        const QStringList lines = wrappedParagraphs(paragraphs, sized, width);
        const double lineHeight = effectiveLineHeight(size);
        // Memos count a full line height for every line, including the last, unlike ReportText's
        // ink-based check.
        if (lines.size() * lineHeight <= box().height() + kToleranceMm || size <= smallest) {
            fit.pointSize = size;
            fit.shrunk = size < full;
            fit.lineHeightMm = lineHeight;
            const qsizetype room =
                qsizetype(std::floor((box().height() + kToleranceMm) / lineHeight));
            fit.lines = cutAfter(lines, room, reportFontMetrics(sized), width);
            fit.cut = fit.lines.size() < lines.size();
            return fit;
        }
    }
}

void ReportMemo::draw(QPainter &painter) const {
    if (text().isEmpty())
        return;
    drawFitted(painter, fitted());
}
