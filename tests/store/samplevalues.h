#pragma once
// Doubles and locales for comparing a fast number text with the general
// conversion it stands in for: the tenths the instrument writes, short
// decimals of every length around the limits of the fast way, the switches
// to the exponent form, zeros, infinities, NaN and arbitrary doubles.

#include <QLocale>
#include <QTest>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

inline std::vector<double> sampleValues() {
    std::vector<double> values;
    // What the instrument writes: tenths of a dB.
    for (int tenths = -20000; tenths <= 20000; ++tenths)
        values.push_back(tenths / 10.0);
    // Short decimals of every length the short way takes, and just beyond.
    for (int digits = 0; digits <= 8; ++digits) {
        const double power = std::pow(10.0, digits);
        for (int64_t n : {int64_t(1), int64_t(7), int64_t(10), int64_t(99), int64_t(1005),
                          int64_t(123456789), int64_t(999999999999999), int64_t(100000000000000),
                          int64_t(1000000000000000), int64_t(-314159265358979)}) {
            values.push_back(double(n) / power);
            values.push_back(-double(n) / power);
        }
    }
    // Around the switch to the exponent form, small and large.
    for (double v : {1e-3,
                     1e-4,
                     1.5e-4,
                     9.9999e-5,
                     1e-5,
                     1e-7,
                     1e14,
                     1e15,
                     1e16,
                     123456.5e10,
                     999999999999999.4,
                     999999999999999.6,
                     0.1 + 0.2,
                     1.0 / 3,
                     2.0 / 3,
                     0.0,
                     -0.0,
                     5e-324,
                     std::numeric_limits<double>::min(),
                     std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        values.push_back(v);
    // Arbitrary finite doubles from their bit patterns.
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 2000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        double v;
        const uint64_t bits =
            ((state >> 1) & ~(uint64_t(0x7ff) << 52)) | (uint64_t(1023 + i % 40 - 20) << 52);
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    return values;
}

// A "locale" column with locales whose number texts differ in every way the
// fast texts care about: decimal comma, a minus sign of its own, digits other
// than 0-9, trailing zeros asked for.
inline void addSampleLocaleRows() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("German, comma") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("Swedish, minus sign") << QLocale(QLocale::Swedish, QLocale::Sweden);
    QTest::newRow("Arabic digits") << QLocale(QLocale::Arabic, QLocale::Egypt);
    QTest::newRow("Persian digits") << QLocale(QLocale::Persian, QLocale::Iran);
    QTest::newRow("Bengali digits") << QLocale(QLocale::Bengali, QLocale::Bangladesh);
    QTest::newRow("Marathi digits") << QLocale(QLocale::Marathi, QLocale::India);
    QLocale trailingZeros(QLocale::English, QLocale::UnitedStates);
    trailingZeros.setNumberOptions(QLocale::IncludeTrailingZeroesAfterDot);
    QTest::newRow("trailing zeros asked for") << trailingZeros;
}
