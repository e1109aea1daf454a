#pragma once
#include "kalvo/store/numbertext.h"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <string_view>

// The value lines of Data, appended to a text under construction so that a
// survey's lists are built without a string per value.

// What follows the value on its line: "\tdBµV Black sensor\n" for 'B', the red
// sensor's for any other code.
constexpr std::u16string_view valueLineEnd(char sensor) {
    return sensor == 'B' ? std::u16string_view(u"\tdB\u00B5V Black sensor\n")
                         : std::u16string_view(u"\tdB\u00B5V Red sensor\n");
}

// "  23.4\tdBµV Red sensor\n": the line of the survey text, written to an
// output as surveytext.h describes it. `number`, printable ASCII of at most
// 16 characters such as "  1)", goes in front; `index` is the value's place
// in its survey's list.
template <typename Out>
void writeValueText(Out &out, const NumberFormat &format, size_t index, double value, char sensor,
                    std::string_view number = {}) {
    if (!number.empty())
        out.appendPlain(number);
    out.appendAligned(format, index, value);
    out.appendLineEnd(sensor);
}

// The output of writeValueText and the survey's texts that appends to a
// QString. The pieces of a value line are gathered first and appended as one.
class QStringTextOut {
public:
    explicit QStringTextOut(QString &text) : m_text(text) {}
    QStringTextOut(const QStringTextOut &) = delete;
    QStringTextOut &operator=(const QStringTextOut &) = delete;
    ~QStringTextOut() { flush(); }

    void append(QStringView text) {
        flush();
        m_text.append(text);
    }
    void appendPlain(std::string_view text) {
        Q_ASSERT(text.size() <= kMaxPlainChars);
        m_end = std::copy(text.begin(), text.end(), m_end);
    }
    void appendAligned(const NumberFormat &format, size_t, double value) {
        if (char16_t *end = format.writeAligned(m_end, value)) {
            m_end = end;
        } else {
            flush();
            format.appendAligned(m_text, value);
        }
    }
    void appendLineEnd(char sensor) {
        const std::u16string_view end = valueLineEnd(sensor);
        m_end = std::copy(end.begin(), end.end(), m_end);
        flush();
    }

private:
    static constexpr size_t kMaxPlainChars = 16;
    static constexpr size_t kMaxLineEndChars = 24;
    static_assert(valueLineEnd('B').size() <= kMaxLineEndChars &&
                  valueLineEnd('R').size() <= kMaxLineEndChars);

    void flush() {
        if (m_end != m_line)
            m_text.append(QStringView(m_line, m_end));
        m_end = m_line;
    }

    QString &m_text;
    // One value line: number, value and line end.
    char16_t m_line[kMaxPlainChars + NumberFormat::kMaxShortChars + kMaxLineEndChars];
    char16_t *m_end = m_line;
};

// writeValueText to a QString.
void appendValueText(QString &text, const NumberFormat &format, double value, char sensor,
                     std::string_view number = {});

// "  23.4\n": the line of the reports' measurement lists.
void appendValueLine(QString &text, const NumberFormat &format, double value);
