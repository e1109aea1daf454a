#include "kalvo/storejson/jsonwriter.h"

#include "kalvo/store/shortdecimal.h"
#include "kalvo/storejson/bytesink.h"
#include "kalvo/storejson/jsonescape.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kBufferSize = 64 * 1024;
using jsonescape::kEscapes;
using jsonescape::kMaxUnitBytes;

// std::to_chars writes a number in the shorter of its fixed and exponent
// forms, the fixed one when they are as long. The exponent form of a short
// decimal is "d.ddde+XX": its exponent has two digits.
constexpr std::ptrdiff_t kShortestExponentForm = 5; // "1e+06"

std::ptrdiff_t exponentFormLength(const ShortDecimal &decimal) {
    uint64_t significant = decimal.digits;
    while (significant >= 10 && significant % 10 == 0)
        significant /= 10;
    std::ptrdiff_t count = 1;
    for (; significant >= 10; significant /= 10)
        ++count;
    return (decimal.negative ? 1 : 0) + count + (count > 1 ? 1 : 0) + 4;
}

// Copies the units from `unit` on that stand as they are (ASCII from the
// blank on, but for '"' and '\\') to `out` as bytes, up to the first other
// one or `stop`; returns how many. `out` has room for kMaxUnitBytes bytes a
// unit up to `stop`. The texts are runs of a few dozen plain characters
// between tabs and line ends: eight units are looked at a time.
size_t copyPlainUnits(const char16_t *unit, const char16_t *stop, char *out) {
    size_t copied = 0;
#ifdef __SSE2__
    const __m128i blank = _mm_set1_epi16(0x20);
    const __m128i lastAscii = _mm_set1_epi16(0x7f);
    const __m128i quote = _mm_set1_epi16('"');
    const __m128i backslash = _mm_set1_epi16('\\');
    while (stop - unit >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(unit));
        // Signed comparisons: units from 0x8000 on are negative, below the
        // blank.
        const __m128i other = _mm_or_si128(
            _mm_or_si128(_mm_cmplt_epi16(units, blank), _mm_cmpgt_epi16(units, lastAscii)),
            _mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, backslash)));
        // All eight are stored; the bytes past the first other unit are
        // written over afterwards.
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, units));
        const unsigned mask = unsigned(_mm_movemask_epi8(other));
        if (mask != 0)
            return copied + size_t(std::countr_zero(mask)) / 2;
        unit += 8;
        out += 8;
        copied += 8;
    }
#endif
    for (; unit != stop && *unit < 0x80 && kEscapes[*unit] == 0; ++unit, ++copied)
        *out++ = char(*unit);
    return copied;
}

} // namespace

JsonWriter::JsonWriter(ByteSink &sink)
    : m_sink(sink), m_buffer(std::make_unique_for_overwrite<char[]>(kBufferSize)),
      m_pos(m_buffer.get()), m_end(m_buffer.get() + kBufferSize) {}

JsonWriter::~JsonWriter() = default;

void JsonWriter::flush() {
    m_sink.write(m_buffer.get(), size_t(m_pos - m_buffer.get()));
    m_pos = m_buffer.get();
}

void JsonWriter::stringPart(QStringView text) {
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    while (unit != end) {
        // As many units as surely fit; the buffer is emptied first when not
        // even one does.
        char *out = reserve(kMaxUnitBytes);
        const size_t fit = size_t(m_end - out) / kMaxUnitBytes;
        const char16_t *const stop = unit + std::min(fit, size_t(end - unit));
        while (unit != stop) {
            const size_t plain = copyPlainUnits(unit, stop, out);
            unit += plain;
            out += plain;
            if (unit != stop)
                out = jsonescape::writeUnit(*unit++, out);
        }
        m_pos = out;
    }
}

void JsonWriter::number(double value, const std::optional<ShortDecimal> &decimal) {
    separate();
    char *out = reserve(32);
    // Most values are short decimals, written from their digits when that
    // is the form std::to_chars would choose.
    if (decimal) {
        char *end = out;
        if (decimal->negative)
            *end++ = '-';
        end = writeShortDecimal(end, *decimal, '.');
        if (end - out <= kShortestExponentForm || end - out <= exponentFormLength(*decimal)) {
            m_pos = end;
            m_needComma = true;
            return;
        }
    }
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

void JsonWriter::raw(std::string_view bytes) {
    put(bytes);
}

void JsonWriter::putLong(std::string_view bytes) {
    while (!bytes.empty()) {
        if (m_pos == m_end)
            flush();
        const size_t chunk = std::min(bytes.size(), size_t(m_end - m_pos));
        std::memcpy(m_pos, bytes.data(), chunk);
        m_pos += chunk;
        bytes.remove_prefix(chunk);
    }
}

bool JsonWriter::finish() {
    flush();
    return m_sink.finish();
}
