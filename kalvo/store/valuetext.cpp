/*
 * Appends one value line to a QString, either through writeValueText with a QStringTextOut or as
 * the aligned value and a newline.
 */
#include "kalvo/store/valuetext.h"

void appendValueText(QString &text, const NumberFormat &format, double value, char sensor,
                     std::string_view number) {
    QStringTextOut out(text);
    // QStringTextOut ignores the index, so 0 serves.
    writeValueText(out, format, 0, value, sensor, number);
}

void appendValueLine(QString &text, const NumberFormat &format, double value) {
    format.appendAligned(text, value);
    text.append(u'\n');
}
