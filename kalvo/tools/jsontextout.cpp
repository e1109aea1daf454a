/*
 * Formats each value's aligned text once and stores it as escaped UTF-8 in one shared string,
 * recording where each text ends so that operator[] can cut text i out of the bytes between end
 * i-1 and end i.
 */
#include "kalvo/tools/jsontextout.h"

#include <QString>

namespace {

// Appends `text` escaped.
void appendEscaped(std::string &bytes, std::u16string_view text) {
    // The string is first grown to the worst case, every unit escaped at full length, so writeText
    // can write without checks; it is then cut back to where writeText stopped.
    const size_t start = bytes.size();
    bytes.resize(start + text.size() * jsonescape::kMaxUnitBytes);
    char *const end = jsonescape::writeText(text, bytes.data() + start);
    bytes.resize(size_t(end - bytes.data()));
}

} // namespace

void EscapedValueTexts::add(const NumberFormat &format, double value,
                            const std::optional<ShortDecimal> &decimal) {
    char16_t text[NumberFormat::kMaxShortChars];
    // A null end means the short form could not be written into the fixed buffer, so the general
    // QString form is used instead.
    if (const char16_t *end = format.writeAligned(text, value, decimal)) {
        appendEscaped(m_bytes, std::u16string_view(text, size_t(end - text)));
    } else {
        QString general;
        format.appendAligned(general, value);
        appendEscaped(m_bytes,
                      std::u16string_view(QStringView(general).utf16(), size_t(general.size())));
    }
    m_ends.push_back(uint32_t(m_bytes.size()));
}
