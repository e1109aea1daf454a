/*
 * Writes numbers as text in the default locale's form, with a fast path for short decimals. A
 * NumberFormat reads the locale once in its constructor. append and appendAligned first try
 * writeShort, which spells a ShortDecimal with the locale's one-character point and minus sign.
 * When writeShort returns nullptr, they fall back to QLocale's 15-digit general format. The free
 * functions make a fresh NumberFormat on each call.
 */
#include "kalvo/store/numbertext.h"

#include "kalvo/store/shortdecimal.h"

#include <cstdint>

namespace {

// The blanks in front of an aligned value.
qsizetype alignmentBlanks(double value) {
    // For example, 7.5 gets three blanks, -7.5 two plus its sign, 23.4 two and -23.4 one, so the
    // units digit stays in one column.
    return 1 + (value > -10 && value < 10 ? 1 : 0) + (value >= 0 ? 1 : 0);
}

} // namespace

NumberFormat::NumberFormat() {
    m_locale.setNumberOptions(m_locale.numberOptions() | QLocale::OmitGroupSeparator);
    const QString zero = m_locale.zeroDigit();
    const QString decimalPoint = m_locale.decimalPoint();
    const QString minusSign = m_locale.negativeSign();
    // The fast path writes ASCII digits, one-character signs and no trailing zeros, so a locale
    // that differs in any of these goes through QLocale.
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

// The general format is fixed-point for a short decimal unless it is below
// 1e-4 (the exponent form of "%g"); those and every other value are left to
// QLocale.
char16_t *NumberFormat::writeShort(char16_t *out,
                                   const std::optional<ShortDecimal> &decimal) const {
    if (!m_shortForm || !decimal)
        return nullptr;
    if (decimal->digits == 0) { // 0 and -0 both read "0"
        *out++ = u'0';
        return out;
    }
    // Indexed by fractionDigits: with 5 digits after the point the value is below 1e-4 when digits
    // < 10, and with 6 when digits < 100. So 0.000099 (99, 6) is refused and 0.00012 (12, 5) is
    // written.
    static constexpr uint64_t kBelowOneTenThousandth[] = {0, 0, 0, 0, 0, 10, 100};
    if (decimal->digits < kBelowOneTenThousandth[decimal->fractionDigits])
        return nullptr;
    if (decimal->negative)
        *out++ = m_minusSign;
    return writeShortDecimal(out, *decimal, m_decimalPoint);
}

char16_t *NumberFormat::writeAligned(char16_t *out, double value,
                                     const std::optional<ShortDecimal> &decimal) const {
    const qsizetype blanks = alignmentBlanks(value);
    for (qsizetype i = 0; i < blanks; ++i)
        out[i] = u' ';
    return writeShort(out + blanks, decimal);
}

void NumberFormat::append(QString &text, double value) const {
    char16_t buffer[kMaxShortChars];
    if (const char16_t *end = writeShort(buffer, shortDecimal(value)))
        text.append(QStringView(buffer, end));
    else
        text += localeText(value);
}

void NumberFormat::appendAligned(QString &text, double value) const {
    char16_t buffer[kMaxShortChars];
    if (const char16_t *end = writeAligned(buffer, value)) {
        text.append(QStringView(buffer, end));
    } else {
        // writeAligned has already put the blanks in buffer before writeShort refused, so they are
        // reused here in front of the locale text.
        text.append(QStringView(buffer, alignmentBlanks(value)));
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
