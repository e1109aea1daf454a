#pragma once
#include "kalvo/store/numbertext.h"
#include "kalvo/store/shortdecimal.h"
#include "kalvo/store/valuetext.h"
#include "kalvo/tools/jsonescape.h"
#include "kalvo/tools/jsonwriter.h"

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
class EscapedValueTexts {
public:
    // Forgets the texts, keeping the room they took, for the next survey.
    void clear() {
        m_bytes.clear();
        m_ends.clear();
    }
    // Adds the text of the next value of the list; `decimal` is
    // shortDecimal(value).
    void add(const NumberFormat &format, double value, const std::optional<ShortDecimal> &decimal);
    size_t size() const { return m_ends.size(); }
    std::string_view operator[](size_t index) const {
        const uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
        return std::string_view(m_bytes.data() + begin, m_ends[index] - begin);
    }

private:
    std::string m_bytes;
    std::vector<uint32_t> m_ends;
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
        m_json.escapedPart(m_values[index]);
    }
    void appendLineEnd(char sensor) {
        m_json.escapedPart(sensor == 'B' ? kBlackLineEnd.view() : kRedLineEnd.view());
    }

private:
    static constexpr size_t kLineEndBytes = 24 * jsonescape::kMaxUnitBytes;
    static constexpr auto kBlackLineEnd = jsonescape::escaped<kLineEndBytes>(valueLineEnd('B'));
    static constexpr auto kRedLineEnd = jsonescape::escaped<kLineEndBytes>(valueLineEnd('R'));

    JsonWriter &m_json;
    const EscapedValueTexts &m_values;
};
