#pragma once
#include <array>
#include <cstddef>
#include <string_view>

// UTF-16 as escaped UTF-8 inside a JSON string, one unit at a time: the
// writer's strings at run time and the constant pieces of the renderings at
// compile time go through the same function, so they cannot differ.

namespace jsonescape {

// For each ASCII character: 0 when it stands as it is, the letter after the
// backslash for the short escapes, 'u' for the \u00XX form.
inline constexpr std::array<char, 128> kEscapes = [] {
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

// The longest form of one UTF-16 unit: "\u001f".
inline constexpr size_t kMaxUnitBytes = 6;

// Writes one UTF-16 unit from `out` and returns the end: at most
// kMaxUnitBytes.
constexpr char *writeUnit(char16_t c, char *out) {
    constexpr char kHexDigits[] = "0123456789abcdef";
    if (c < 0x80) {
        const char escape = kEscapes[c];
        if (escape == 0) {
            *out++ = char(c);
        } else if (escape != 'u') {
            *out++ = '\\';
            *out++ = escape;
        } else {
            for (char fixed : {'\\', 'u', '0', '0'})
                *out++ = fixed;
            *out++ = kHexDigits[c >> 4];
            *out++ = kHexDigits[c & 0xf];
        }
    } else if (c < 0x800) {
        *out++ = char(0xc0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3f));
    } else if (c >= 0xd800 && c <= 0xdfff) {
        // Each unit is encoded on its own, so a surrogate is written as the
        // '?' of a lone half, as the store's JSON always had it.
        *out++ = '?';
    } else {
        *out++ = char(0xe0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3f));
        *out++ = char(0x80 | (c & 0x3f));
    }
    return out;
}

// Writes `text` from `out`, without quotes; returns the end: at most
// kMaxUnitBytes a unit.
constexpr char *writeText(std::u16string_view text, char *out) {
    for (char16_t c : text)
        out = writeUnit(c, out);
    return out;
}

// A constant text escaped once, when the program is compiled.
template <size_t Capacity> struct Escaped {
    std::array<char, Capacity> bytes{};
    size_t size = 0;

    constexpr std::string_view view() const { return {bytes.data(), size}; }
};

// `text` escaped; Capacity is at least kMaxUnitBytes * text.size().
template <size_t Capacity> consteval Escaped<Capacity> escaped(std::u16string_view text) {
    Escaped<Capacity> result;
    result.size = size_t(writeText(text, result.bytes.data()) - result.bytes.data());
    return result;
}

} // namespace jsonescape
