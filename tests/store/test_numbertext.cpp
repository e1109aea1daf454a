// Number texts must read exactly as QLocale writes them in the general format
// with 15 digits, in every locale, whether or not a value takes the short way.

#include "kalvo/store/data.h"
#include "kalvo/store/numbertext.h"
#include "samplevalues.h"

#include <QLocale>
#include <QTest>

namespace {

// Builds the expected text in the default locale, which each row sets with QLocale::setDefault. It
// uses the general format with 15 significant digits and drops group separators, so 1234567 reads
// 1234567 rather than 1,234,567.
QString referenceText(double value) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

QString referenceAligned(double value) {
    QString text(QLatin1Char(' '));
    if (value > -10 && value < 10)
        text += QLatin1Char(' ');
    if (value >= 0)
        text += QLatin1Char(' ');
    return text + referenceText(value);
}

} // namespace

class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    // Puts back the system locale so the last row's locale does not leak into other test programs'
    // expectations.
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void asQLocaleWritesThem_data() { addSampleLocaleRows(); }
    void asQLocaleWritesThem() {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        const NumberFormat format;
        int checked = 0;
        for (double value : sampleValues()) {
            QString text;
            format.append(text, value);
            // The leading "x" shows that appendAligned appends to the text it is given and does
            // not replace it.
            QString aligned = QStringLiteral("x");
            format.appendAligned(aligned, value);
            const QString expected = referenceText(value);
            // All three paths, append, appendAligned and numberText, must give the same text as
            // the reference for each value.
            if (text != expected || aligned != u'x' + referenceAligned(value) ||
                numberText(value) != expected)
                QFAIL(qPrintable(QStringLiteral("%1: \"%2\", aligned \"%3\", expected \"%4\"")
                                     .arg(value, 0, 'g', 17)
                                     .arg(text, aligned, expected)));
            ++checked;
        }
        // Fails if sampleValues ever shrinks, so the loop cannot pass by checking only a few
        // values.
        QVERIFY(checked > 40000);
    }

    // The value lines build on the same texts.
    void valueLinesAsBefore() {
        // German uses a comma as the decimal separator, so the value texts must follow the locale
        // too.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        for (double value : {23.4, -4.5, 0.0, 1.0 / 3, 1e-9, 123.0}) {
            // Sensor 'B' gives the aligned number, a tab, the unit and the sensor name; sensor 'R'
            // through valueLine gives only the aligned number and a newline.
            QCOMPARE(Data(1, 1, value, 'B').valueText(),
                     referenceAligned(value) + QStringLiteral("\tdB\u00B5V Black sensor\n"));
            QCOMPARE(Data(1, 1, value, 'R').valueLine(), referenceAligned(value) + u'\n');
        }
    }
};

QTEST_GUILESS_MAIN(TestNumberText)
#include "test_numbertext.moc"
