#include "kalvo/store/numbertext.h"

#include <cmath>
#include <cstdint>

namespace {

// The blanks in front of an aligned value.
qsizetype alignmentBlanks(double value) {
    return 1 + (value > -10 && value < 10 ? 1 : 0) + (value >= 0 ? 1 : 0);
}

constexpr int kMaxFractionDigits = 6;
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
constexpr int64_t kIntegerPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
// Decimals of up to 15 digits: their 15-digit general form is their own text.
constexpr int64_t kMaxShortDigits = 1'000'000'000'000'000;

} // namespace

NumberFormat::NumberFormat() {
    m_locale.setNumberOptions(m_locale.numberOptions() | QLocale::OmitGroupSeparator);
    const QString zero = m_locale.zeroDigit();
    const QString decimalPoint = m_locale.decimalPoint();
    const QString minusSign = m_locale.negativeSign();
    m_shortForm = zero == QLatin1String("0") && decimalPoint.size() == 1 && minusSign.size() == 1 &&
                  !(m_locale.numberOptions() & QLocale::IncludeTrailingZeroesAfterDot);
    if (m_shortForm) {
        m_decimalPoint = decimalPoint.front().unicode();
        m_minusSign = minusSign.front().unicode();
    }
}

QString NumberFormat::localeText(double value) const {
    return m_locale.toString(value, 'g', 15);
}

// A value that is n / 10^k for an integer n of at most 15 digits, as the
// document reader makes them, has that decimal as its 15-digit general form.
// The form is fixed-point unless the value is below 1e-4 (the exponent form
// of "%g"); those and every other value are left to QLocale.
char16_t *NumberFormat::writeShort(char16_t *out, double value) const {
    if (!m_shortForm || !std::isfinite(value))
        return nullptr;
    int64_t scaled = 0;
    int fractionDigits = 0;
    for (;; ++fractionDigits) {
        if (fractionDigits > kMaxFractionDigits)
            return nullptr;
        const double power = kPowersOfTen[fractionDigits];
        const double product = value * power;
        if (!(std::fabs(product) < double(kMaxShortDigits)))
            return nullptr;
        scaled = std::llround(product);
        if (double(scaled) / power == value)
            break;
    }
    if (scaled >= kMaxShortDigits || scaled <= -kMaxShortDigits)
        return nullptr;
    if (scaled == 0) { // 0 and -0 both read "0"
        *out++ = u'0';
        return out;
    }
    if (scaled < 0)
        *out++ = m_minusSign;
    const uint64_t magnitude = scaled < 0 ? uint64_t(-scaled) : uint64_t(scaled);
    const uint64_t integral = magnitude / uint64_t(kIntegerPowersOfTen[fractionDigits]);
    uint64_t fraction = magnitude % uint64_t(kIntegerPowersOfTen[fractionDigits]);
    if (integral == 0 && fraction * 10000 < uint64_t(kIntegerPowersOfTen[fractionDigits]))
        return nullptr; // below 1e-4: exponent form
    char16_t digits[20];
    int count = 0;
    uint64_t rest = integral;
    do {
        digits[count++] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    while (count > 0)
        *out++ = digits[--count];
    // Trailing zeros of the fraction are dropped; none left, no separator.
    while (fractionDigits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --fractionDigits;
    }
    if (fractionDigits > 0) {
        *out++ = m_decimalPoint;
        for (int i = fractionDigits - 1; i >= 0; --i) {
            out[i] = char16_t(u'0' + fraction % 10);
            fraction /= 10;
        }
        out += fractionDigits;
    }
    return out;
}

void NumberFormat::append(QString &text, double value) const {
    char16_t buffer[kMaxShortChars];
    if (const char16_t *end = writeShort(buffer, value))
        text.append(QStringView(buffer, end));
    else
        text += localeText(value);
}

void NumberFormat::appendAligned(QString &text, double value) const {
    char16_t buffer[kMaxShortChars];
    const qsizetype blanks = alignmentBlanks(value);
    for (qsizetype i = 0; i < blanks; ++i)
        buffer[i] = u' ';
    if (const char16_t *end = writeShort(buffer + blanks, value)) {
        text.append(QStringView(buffer, end));
    } else {
        text.append(QStringView(buffer, blanks));
        text += localeText(value);
    }
}

QString numberText(double value) {
    QString text;
    NumberFormat().append(text, value);
    return text;
}

QString alignedValueText(double value) {
    QString text;
    NumberFormat().appendAligned(text, value);
    return text;
}
