#pragma once
#include "kalvo/store/shortdecimal.h"

#include <QLocale>
#include <QString>
#include <optional>

// Number texts as the user reads them: general format, at most 15 significant
// digits, no trailing zeros, the decimal separator of the user's locale and no
// group separators (23.4, or 23,4 in a comma locale; 23.0 is "23").
QString numberText(double value);

// The value of a value line, preceded by one to three blanks so that values of
// one and two integer digits line up in a fixed-width font.
QString alignedValueText(double value);

// The same texts for many values: the locale is read once, when the format is
// made, and a value that is a short decimal (the measured values are) is
// written without going through QLocale.
class NumberFormat {
public:
    // The longest text writeAligned gives: three blanks, a sign, 15 digits
    // and a decimal separator.
    static constexpr qsizetype kMaxShortChars = 20;

    // The default locale as it is now.
    NumberFormat();

    void append(QString &text, double value) const;
    void appendAligned(QString &text, double value) const;
    // The text of appendAligned written from `out`, for a value that is a
    // short decimal; returns its end, or nullptr for a value that needs
    // appendAligned.
    char16_t *writeAligned(char16_t *out, double value) const {
        return writeAligned(out, value, shortDecimal(value));
    }
    // The same, `decimal` being shortDecimal(value), found once by a caller
    // that writes the value in other ways too.
    char16_t *writeAligned(char16_t *out, double value,
                           const std::optional<ShortDecimal> &decimal) const;

private:
    char16_t *writeShort(char16_t *out, const std::optional<ShortDecimal> &decimal) const;
    QString localeText(double value) const;

    QLocale m_locale;
    // Digits 0 to 9 and one-character signs: only then is writeShort used.
    bool m_shortForm = false;
    char16_t m_decimalPoint = u'.';
    char16_t m_minusSign = u'-';
};
