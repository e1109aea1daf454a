#pragma once
#include "kalvo/store/numbertext.h"
#include "kalvo/store/shortdecimal.h"
#include "kalvo/store/valuetext.h"
#include "kalvo/storejson/jsonescape.h"
#include "kalvo/storejson/jsonwriter.h"

#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The aligned texts of one survey's values (NumberFormat::appendAligned), kept
// as escaped UTF-8: each value's text is made once, when the value itself is
// written, and is then copied into the survey text and the sensor's list.
// A text is held in a slot of 16 bytes, copied whole, unless it is longer
// than the instrument's values ever are.
class EscapedValueTexts {
public:
    struct Slot {
        static constexpr uint8_t kInlineBytes = 15;
        // Past kInlineBytes, `bytes` holds the offset and size of the text in
        // the long texts.
        char bytes[kInlineBytes];
        uint8_t size;
    };
    static_assert(sizeof(Slot) == 16);

    // Forgets the texts, keeping the room they took, for the next survey.
    void clear() {
        m_slots.clear();
        m_long.clear();
    }
    // Adds the text of the next value of the list; `decimal` is
    // shortDecimal(value).
    void add(const NumberFormat &format, double value, const std::optional<ShortDecimal> &decimal);
    size_t size() const { return m_slots.size(); }
    const Slot &slot(size_t index) const { return m_slots[index]; }
    // The text of a slot of more than kInlineBytes.
    std::string_view longText(const Slot &slot) const;

private:
    std::vector<Slot> m_slots;
    std::string m_long;
};

// The output of writeSurveyText and writeValuesText (surveytext.h) that writes
// the text into a JSON string: between JsonWriter::beginString() and
// endString(). The values' texts are those of `values`, made with the same
// NumberFormat for the survey's whole list.
class JsonTextOut {
public:
    JsonTextOut(JsonWriter &json, const EscapedValueTexts &values)
        : m_json(json), m_values(values) {}

    void append(QStringView text) { m_json.stringPart(text); }
    // Plain ASCII stands for itself in JSON.
    void appendPlain(std::string_view text) { m_json.escapedPart(text); }
    void appendAligned(const NumberFormat &, size_t index, double) {
        Q_ASSERT(index < m_values.size());
        const EscapedValueTexts::Slot &slot = m_values.slot(index);
        if (slot.size <= EscapedValueTexts::Slot::kInlineBytes)
            m_json.escapedBlock<sizeof slot>(reinterpret_cast<const char *>(&slot), slot.size);
        else
            m_json.escapedPart(m_values.longText(slot));
    }
    void appendLineEnd(char sensor) {
        const auto &end = sensor == 'B' ? kBlackLineEnd : kRedLineEnd;
        m_json.escapedBlock<kLineEndBlock>(end.bytes.data(), end.size);
    }

private:
    static constexpr size_t kLineEndBytes = 24 * jsonescape::kMaxUnitBytes;
    // Copied whole: room for either escaped line end.
    static constexpr size_t kLineEndBlock = 32;
    static constexpr auto kBlackLineEnd = jsonescape::escaped<kLineEndBytes>(valueLineEnd('B'));
    static constexpr auto kRedLineEnd = jsonescape::escaped<kLineEndBytes>(valueLineEnd('R'));

    static_assert(kBlackLineEnd.size <= kLineEndBlock && kRedLineEnd.size <= kLineEndBlock &&
                  kLineEndBlock <= kLineEndBytes);

    JsonWriter &m_json;
    const EscapedValueTexts &m_values;
};
