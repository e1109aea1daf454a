// kalvo-inspect writes a survey's three long texts straight into its JSON
// strings, without the QStrings the windows show. Those bytes must be the
// QStrings escaped, in every locale, for every kind of value and survey.

#include "kalvo/store/tmd.h"
#include "kalvo/storejson/bytesink.h"
#include "kalvo/storejson/jsonwriter.h"
#include "kalvo/storejson/storejson.h"
#include "samplevalues.h"

#include <QLocale>
#include <QTest>
#include <memory>

namespace {

QByteArray escaped(const QString &text) {
    ByteArraySink sink;
    JsonWriter json(sink);
    json.string(text);
    if (!json.finish())
        qFatal("an in-memory sink failed");
    return sink.bytes();
}

// The three texts as the store's JSON must hold them, keys included.
QByteArray expectedTexts(const Survey &survey) {
    return "\"surveyText\":" + escaped(survey.surveyText()) +
           ",\"redValuesText\":" + escaped(survey.redValuesText()) +
           ",\"blackValuesText\":" + escaped(survey.blackValuesText()) + ",\"frenchDateText\":";
}

void verifyEveryText(const TMD &store) {
    const QByteArray json = storeToJson(store);
    qsizetype from = 0;
    for (const auto &survey : store.surveyList()) {
        const QByteArray expected = expectedTexts(*survey);
        const qsizetype at = json.indexOf(expected, from);
        if (at < 0)
            QFAIL(qPrintable(QStringLiteral("survey %1 (%2 values): its texts are not in the "
                                            "JSON as the escaped QStrings")
                                 .arg(survey->id())
                                 .arg(survey->dataList().size())));
        from = at + expected.size();
    }
}

std::unique_ptr<Survey> surveyOf(int id, const std::vector<double> &values, int listed) {
    auto survey = std::make_unique<Survey>();
    survey->setId(id);
    survey->setSurveyDate(QStringLiteral("Mon 12 Mar 2007 10:20:30"));
    // Red, black and a code that reads as red; runs of one sensor too.
    static const char kSensors[] = {'R', 'B', 'x', 'B', 'B', 'R'};
    for (size_t i = 0; i < values.size(); ++i)
        survey->appendData(Data(id, int(i), values[i], kSensors[i % sizeof kSensors]));
    survey->setNbMeasurements(listed);
    return survey;
}

} // namespace

class TestTextJson : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void asTheEscapedTexts_data() { addSampleLocaleRows(); }

    void asTheEscapedTexts() {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);

        // The test documents, as kalvo-inspect reads them.
        for (const auto &[name, noBase] :
             {std::pair{"three_surveys.VEK", false}, std::pair{"no_base_crlf.txt", true},
              std::pair{"odd_date.VEK", false}}) {
            TMD store;
            store.importSurveyDocument(QStringLiteral(TEST_DATA_DIR "/") + QLatin1String(name),
                                       noBase);
            QVERIFY(!store.surveyList().empty());
            verifyEveryText(store);
        }

        // Every sort of value; surveys that list part, none or all of their
        // values, after one another so that no survey reuses the texts of
        // the one before.
        const std::vector<double> values = sampleValues();
        TMD store;
        auto many = surveyOf(1, values, int(values.size()) - 5);
        many->setBlackValue(-0.125);
        many->setRedValue(1.0 / 3);
        many->setReference(QStringLiteral("TANK \"7\" \\ \u00E9\u20AC") + QChar(0xD83D));
        store.appendSurvey(std::move(many));
        store.appendSurvey(surveyOf(2, {23.4, -4.5, 0.0}, 10));
        store.appendSurvey(surveyOf(3, {1e-9, 99.9}, 0));
        auto noBases =
            surveyOf(4, {std::vector<double>(values.rbegin(), values.rbegin() + 300)}, 300);
        noBases->setNoBlackBase(true);
        noBases->setNoRedBase(true);
        store.appendSurvey(std::move(noBases));
        auto noBaseValues = surveyOf(5, {5.2, 10.0}, 2);
        noBaseValues->setNoBaseValues(true);
        store.appendSurvey(std::move(noBaseValues));
        verifyEveryText(store);
    }
};

QTEST_GUILESS_MAIN(TestTextJson)
#include "test_textjson.moc"
