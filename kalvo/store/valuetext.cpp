#include "kalvo/store/valuetext.h"

#include <algorithm>

void appendValueText(QString &text, const NumberFormat &format, double value, char sensor) {
    const QStringView name = sensor == 'B' ? QStringView(u"\tdB\u00B5V Black sensor\n")
                                           : QStringView(u"\tdB\u00B5V Red sensor\n");
    // The whole line in one append when the value takes the short way.
    char16_t line[NumberFormat::kMaxShortChars + 20];
    if (char16_t *end = format.writeAligned(line, value)) {
        end = std::copy(name.utf16(), name.utf16() + name.size(), end);
        text.append(QStringView(line, end));
    } else {
        format.appendAligned(text, value);
        text.append(name);
    }
}

void appendValueLine(QString &text, const NumberFormat &format, double value) {
    format.appendAligned(text, value);
    text.append(u'\n');
}
