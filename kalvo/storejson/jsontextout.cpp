/*
 * Turns each value into its aligned text once, escaped for JSON, and keeps it in a 16-byte slot. A
 * text longer than 15 bytes goes into one shared string, and its slot holds the text's offset and
 * size there instead. The fast path formats into stack arrays. When writeAligned gives no end,
 * appendAligned into a QString is used instead.
 */
#include "kalvo/storejson/jsontextout.h"

#include <QString>
#include <cstring>

void EscapedValueTexts::add(const NumberFormat &format, double value,
                            const std::optional<ShortDecimal> &decimal) {
    char16_t units[NumberFormat::kMaxShortChars];
    char escaped[NumberFormat::kMaxShortChars * jsonescape::kMaxUnitBytes];
    std::string general;
    std::string_view text;
    if (const char16_t *end = format.writeAligned(units, value, decimal)) {
        text = std::string_view(
            escaped,
            jsonescape::writeText(std::u16string_view(units, size_t(end - units)), escaped));
    } else {
        QString generalUnits;
        format.appendAligned(generalUnits, value);
        // Sized for the worst case of kMaxUnitBytes per unit, then shrunk to what writeText
        // actually wrote.
        general.resize(size_t(generalUnits.size()) * jsonescape::kMaxUnitBytes);
        general.resize(
            size_t(jsonescape::writeText(std::u16string_view(QStringView(generalUnits).utf16(),
                                                             size_t(generalUnits.size())),
                                         general.data()) -
                   general.data()));
        text = general;
    }
    Slot &slot = m_slots.emplace_back();
    // A size of up to 15 means inline bytes. A size of 16 marks a long text.
    if (text.size() <= Slot::kInlineBytes) {
        std::memcpy(slot.bytes, text.data(), text.size());
        slot.size = uint8_t(text.size());
    } else {
        // The offset is taken before m_long grows. For example, an 18-byte text appended after 40
        // bytes is stored as {40, 18}.
        const uint32_t place[2] = {uint32_t(m_long.size()), uint32_t(text.size())};
        static_assert(sizeof place <= sizeof slot.bytes);
        std::memcpy(slot.bytes, place, sizeof place);
        slot.size = Slot::kInlineBytes + 1;
        m_long += text;
    }
}

std::string_view EscapedValueTexts::longText(const Slot &slot) const {
    uint32_t place[2];
    // memcpy reads the two integers out of the char array whatever its alignment.
    std::memcpy(place, slot.bytes, sizeof place);
    return std::string_view(m_long.data() + place[0], place[1]);
}
