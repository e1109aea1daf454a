/*
 * Writes JSON text into a 64 KiB buffer that is handed to the ByteSink whenever it fills and once
 * more in finish(). The m_needComma flag carries the comma rule: every completed value or closing
 * bracket sets it, and key() and open() clear it, so the next value is prefixed with a comma only
 * when it follows a sibling. Strings are turned from UTF-16 into escaped UTF-8 one unit at a time.
 * Keys and raw() bytes are copied without escaping. finish() must come last, because its result is
 * the sink's and only it pushes out the bytes still in the buffer.
 */
#include "kalvo/tools/jsonwriter.h"

#include "kalvo/tools/bytesink.h"

#include <array>
#include <charconv>
#include <cstring>

namespace {

constexpr size_t kBufferSize = 64 * 1024;
// The longest form of one UTF-16 unit: "\u001f".
constexpr size_t kMaxUnitBytes = 6;

// For each ASCII character: 0 when it stands as it is, the letter after the
// backslash for the short escapes, 'u' for the \u00XX form.
constexpr std::array<char, 128> kEscapes = [] {
    // Each control character below 0x20 starts as 'u'; the three that have short forms are
    // overwritten with their letters just below.
    std::array<char, 128> escapes{};
    for (int c = 0; c < 0x20; ++c)
        escapes[size_t(c)] = 'u';
    escapes['"'] = '"';
    escapes['\\'] = '\\';
    escapes['\n'] = 'n';
    escapes['\r'] = 'r';
    escapes['\t'] = 't';
    return escapes;
}();

constexpr char kHexDigits[] = "0123456789abcdef";

} // namespace

JsonWriter::JsonWriter(ByteSink &sink)
    : m_sink(sink), m_buffer(std::make_unique_for_overwrite<char[]>(kBufferSize)),
      m_pos(m_buffer.get()), m_end(m_buffer.get() + kBufferSize) {}

JsonWriter::~JsonWriter() = default;

// Flushes only when the free space is short. The returned pointer may then be written `size` bytes
// past it, and the caller moves m_pos itself.
char *JsonWriter::reserve(size_t size) {
    if (size_t(m_end - m_pos) < size)
        flush();
    return m_pos;
}

void JsonWriter::flush() {
    // The whole buffer is passed on without checking the sink. A failure shows only in the result
    // of finish().
    m_sink.write(m_buffer.get(), size_t(m_pos - m_buffer.get()));
    m_pos = m_buffer.get();
}

void JsonWriter::putChar(char c) {
    if (m_pos == m_end)
        flush();
    *m_pos++ = c;
}

void JsonWriter::put(std::string_view bytes) {
    while (!bytes.empty()) {
        if (m_pos == m_end)
            flush();
        const size_t chunk = std::min(bytes.size(), size_t(m_end - m_pos));
        std::memcpy(m_pos, bytes.data(), chunk);
        m_pos += chunk;
        bytes.remove_prefix(chunk);
    }
}

// Writes the comma owed by the previous sibling value. The flag is then cleared so that a key
// followed by its value gets no comma between them.
void JsonWriter::separate() {
    if (m_needComma)
        putChar(',');
    m_needComma = false;
}

// The name goes in as it is, so it must be text that JSON needs no escape for.
void JsonWriter::key(std::string_view name) {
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

void JsonWriter::string(QStringView text) {
    separate();
    putChar('"');
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    while (unit != end) {
        // As many units as surely fit; the buffer is emptied first when not
        // even one does.
        char *out = reserve(kMaxUnitBytes);
        const size_t fit = size_t(m_end - out) / kMaxUnitBytes;
        const char16_t *const stop = unit + std::min(fit, size_t(end - unit));
        for (; unit != stop; ++unit) {
            const char16_t c = *unit;
            if (c < 0x80) {
                const char escape = kEscapes[c];
                if (escape == 0) {
                    *out++ = char(c);
                } else if (escape != 'u') {
                    *out++ = '\\';
                    *out++ = escape;
                } else {
                    std::memcpy(out, "\\u00", 4);
                    out[4] = kHexDigits[c >> 4];
                    out[5] = kHexDigits[c & 0xf];
                    out += 6;
                }
            } else if (c < 0x800) {
                *out++ = char(0xc0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3f));
            } else if (c >= 0xd800 && c <= 0xdfff) {
                // Each unit is encoded on its own, so a surrogate is written
                // as the '?' of a lone half, as the store's JSON always had it.
                *out++ = '?';
            } else {
                *out++ = char(0xe0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3f));
                *out++ = char(0x80 | (c & 0x3f));
            }
        }
        m_pos = out;
    }
    putChar('"');
    m_needComma = true;
}

void JsonWriter::integer(int64_t value) {
    separate();
    // 24 bytes hold the longest int64 text, a sign and 19 digits.
    char *out = reserve(24);
    m_pos = std::to_chars(out, m_end, value).ptr;
    m_needComma = true;
}

void JsonWriter::number(double value) {
    separate();
    // The shortest round-trip form that to_chars gives for a finite double takes at most 24
    // characters, so 32 bytes are enough.
    char *out = reserve(32);
    m_pos = std::to_chars(out, m_end, value).ptr;
    m_needComma = true;
}

void JsonWriter::boolean(bool value) {
    separate();
    put(value ? "true" : "false");
    m_needComma = true;
}

void JsonWriter::null() {
    separate();
    put("null");
    m_needComma = true;
}

void JsonWriter::open(char bracket) {
    separate();
    putChar(bracket);
    m_needComma = false;
}

void JsonWriter::close(char bracket) {
    putChar(bracket);
    m_needComma = true;
}

// No comma is written and m_needComma is left as it was, so the caller must supply any separator
// that the bytes need.
void JsonWriter::raw(std::string_view bytes) {
    put(bytes);
}

bool JsonWriter::finish() {
    flush();
    return m_sink.finish();
}
