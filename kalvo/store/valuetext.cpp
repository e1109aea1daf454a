#include "kalvo/store/valuetext.h"

#include <algorithm>

namespace {
constexpr size_t kMaxNumberChars = 16;
}

void appendValueText(QString &text, const NumberFormat &format, double value, char sensor,
                     std::string_view number) {
    const QStringView name = sensor == 'B' ? QStringView(u"\tdB\u00B5V Black sensor\n")
                                           : QStringView(u"\tdB\u00B5V Red sensor\n");
    // The whole line in one append when the value takes the short way.
    char16_t line[kMaxNumberChars + NumberFormat::kMaxShortChars + 20];
    Q_ASSERT(number.size() <= kMaxNumberChars);
    char16_t *const valueStart = std::copy(number.begin(), number.end(), line);
    if (char16_t *end = format.writeAligned(valueStart, value)) {
        end = std::copy(name.utf16(), name.utf16() + name.size(), end);
        text.append(QStringView(line, end));
    } else {
        text.append(QStringView(line, valueStart));
        format.appendAligned(text, value);
        text.append(name);
    }
}

void appendValueLine(QString &text, const NumberFormat &format, double value) {
    format.appendAligned(text, value);
    text.append(u'\n');
}
