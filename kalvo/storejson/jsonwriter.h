#pragma once
#include "kalvo/store/shortdecimal.h"

#include <QStringView>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

class ByteSink;

// Writes JSON as it goes, keys in the order they are given (QJsonObject would
// sort them), through a buffer of its own that is handed to the sink whenever
// it fills up. Nothing is allocated per value.
class JsonWriter {
public:
    explicit JsonWriter(ByteSink &sink);
    JsonWriter(const JsonWriter &) = delete;
    JsonWriter &operator=(const JsonWriter &) = delete;
    ~JsonWriter();

    // `name` is written as it stands: plain ASCII without quotes or escapes,
    // a few dozen characters at most.
    void key(std::string_view name) {
        separate();
        char *out = reserve(name.size() + 3);
        *out++ = '"';
        std::memcpy(out, name.data(), name.size());
        out += name.size();
        *out++ = '"';
        *out++ = ':';
        m_pos = out;
        m_needComma = false;
    }
    // UTF-16 text as escaped UTF-8.
    void string(QStringView text) {
        beginString();
        stringPart(text);
        endString();
    }
    // A string written in pieces, between beginString() and endString(),
    // with nothing else in between.
    void beginString() {
        separate();
        putChar('"');
    }
    void stringPart(QStringView text);
    // Bytes that are already escaped UTF-8.
    void escapedPart(std::string_view bytes) { put(bytes); }
    // The first `size` of Block bytes (a few dozen), already escaped; all
    // Block of them are read and copied, which is quicker for short texts
    // than a copy of just `size`.
    template <size_t Block> void escapedBlock(const char *bytes, size_t size) {
        static_assert(Block <= kMaxReserve);
        Q_ASSERT(size <= Block);
        char *out = reserve(Block);
        std::memcpy(out, bytes, Block);
        m_pos = out + size;
    }
    void endString() {
        putChar('"');
        m_needComma = true;
    }
    void integer(int64_t value) {
        separate();
        m_pos = std::to_chars(reserve(24), m_end, value).ptr;
        m_needComma = true;
    }
    // The shortest form that reads back as `value` (std::to_chars).
    void number(double value) { number(value, shortDecimal(value)); }
    // The same, `decimal` being shortDecimal(value), found once by a caller
    // that writes the value in other ways too.
    void number(double value, const std::optional<ShortDecimal> &decimal);
    void boolean(bool value);
    void null();
    void open(char bracket) {
        separate();
        putChar(bracket);
        m_needComma = false;
    }
    void close(char bracket) {
        putChar(bracket);
        m_needComma = true;
    }
    // Bytes outside the JSON value, such as a final line end.
    void raw(std::string_view bytes);

    // Hands the rest of the buffer to the sink; false when any write failed.
    bool finish();

private:
    // The most reserve() is asked for; far less than the buffer holds.
    static constexpr size_t kMaxReserve = 256;

    // Room for at least `size` (a few dozen at most) more bytes in the buffer.
    char *reserve(size_t size) {
        if (size_t(m_end - m_pos) < size)
            flush();
        return m_pos;
    }
    void putChar(char c) {
        if (m_pos == m_end)
            flush();
        *m_pos++ = c;
    }
    void separate() {
        if (m_needComma)
            putChar(',');
        m_needComma = false;
    }
    void put(std::string_view bytes) {
        if (bytes.size() <= size_t(m_end - m_pos)) {
            std::memcpy(m_pos, bytes.data(), bytes.size());
            m_pos += bytes.size();
        } else {
            putLong(bytes);
        }
    }
    // Bytes that do not fit in what is left of the buffer.
    void putLong(std::string_view bytes);
    void flush();

    ByteSink &m_sink;
    std::unique_ptr<char[]> m_buffer;
    char *m_pos;
    char *m_end;
    bool m_needComma = false;
};
