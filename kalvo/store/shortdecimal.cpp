#include "kalvo/store/shortdecimal.h"

#include <cmath>

namespace {

constexpr int kMaxFractionDigits = 6;
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
constexpr double kDigitsLimit = 1e15;

// Whether value * 10^k rounds to an integer n of at most 15 digits with
// n / 10^k == value, the division being the reader's own.
bool scaledExactly(double value, int k, int64_t &n) {
    const double product = value * kPowersOfTen[k];
    if (!(std::fabs(product) < kDigitsLimit))
        return false;
    // Below 10^15 the product is a multiple of 1/8 at worst: adding a half
    // is exact, so this rounds half away from zero.
    n = int64_t(product + (product < 0 ? -0.5 : 0.5));
    return n > -int64_t(kDigitsLimit) && n < int64_t(kDigitsLimit) &&
           double(n) / kPowersOfTen[k] == value;
}

} // namespace

std::optional<ShortDecimal> shortDecimal(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // One fraction digit first: the measured values are tenths, and whole
    // numbers below 10^14 pass that way too.
    int64_t n = 0;
    int k = 1;
    while (!scaledExactly(value, k, n)) {
        if (k == 0)
            return std::nullopt;
        k = k == kMaxFractionDigits ? 0 : k + 1;
    }
    ShortDecimal decimal;
    decimal.negative = std::signbit(value);
    decimal.digits = uint64_t(n < 0 ? -n : n);
    decimal.fractionDigits = k;
    while (decimal.fractionDigits > 0 && decimal.digits % 10 == 0) {
        decimal.digits /= 10;
        --decimal.fractionDigits;
    }
    return decimal;
}
