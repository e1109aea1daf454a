#pragma once
#include <cstdint>
#include <optional>

// A double that is the nearest to a decimal of at most 15 significant digits
// with at most 6 after the point, as the document reader makes them from
// "23.4" or "-0.125": digits / 10^fractionDigits. Such a decimal is the
// double's shortest round-trip text and its 15-digit rounding, so it can be
// written from these integers without a general conversion.
struct ShortDecimal {
    bool negative = false;
    // Below 10^15, without trailing zeros.
    uint64_t digits = 0;
    // 0 to 6, the last of them not 0; 0 when digits is 0.
    int fractionDigits = 0;
};

// The decimal of `value`, or nothing for a value that is no such decimal
// (1/3, 1e300, NaN...). -0 gives a negative 0.
std::optional<ShortDecimal> shortDecimal(double value);

// Writes the digits of `decimal` from `out`, without a sign, with `point`
// before the fraction (none without a fraction); returns the end. At most 16
// characters.
template <typename Char>
Char *writeShortDecimal(Char *out, const ShortDecimal &decimal, Char point) {
    static constexpr uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const uint64_t power = kPowers[decimal.fractionDigits];
    uint64_t integral = decimal.digits / power;
    Char reversed[16];
    int count = 0;
    do {
        reversed[count++] = Char('0' + integral % 10);
        integral /= 10;
    } while (integral != 0);
    while (count > 0)
        *out++ = reversed[--count];
    if (decimal.fractionDigits > 0) {
        *out++ = point;
        uint64_t fraction = decimal.digits % power;
        for (int i = decimal.fractionDigits - 1; i >= 0; --i) {
            out[i] = Char('0' + fraction % 10);
            fraction /= 10;
        }
        out += decimal.fractionDigits;
    }
    return out;
}
