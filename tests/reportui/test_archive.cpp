// Both reports as the windows write them, in every interface language, are
// fit for a file cabinet: PDF/A-1b by PDFBox's preflight validator (one
// validator run for all files), every font embedded, and the document
// information and XMP metadata naming the same title, author, subject,
// keywords, creator, producer and dates, with the document's language.

#include "modalsteps.h"
#include "reportuifixture.h"

#include "../report/pdftools.h"
#include "../report/reportfixture.h"
#include "kalvo/graphs/graphsgui.h"
#include "kalvo/mainwindow/menu.h"
#include "kalvo/reportfill/reportpages.h"
#include "kalvo/reports/fileselectiongui.h"
#include "kalvo/reports/vatroresultsgui.h"
#include "kalvo/services/forms.h"
#include "kalvo/services/languages.h"
#include "kalvo/store/hardware.h"
#include "kalvo/store/survey.h"
#include "kalvo/store/tmd.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

using namespace reportui;

namespace {

// Getters rather than pointers, because ModalSteps looks for the window when it appears, and a
// flow may create a new tank form each time.
QWidget *tankForm() {
    return Form4.data();
}
QWidget *outputSettings() {
    return Form6;
}

// What a written report must say of itself.
struct Expected {
    // Absolute path of the PDF. archived later matches the validator's verdict by its bare file
    // name.
    QString file;
    QString language; // /Lang and dc:language
    QString author;
    QString subject;
    QString keywords;
};

// The validator's verdict on one file: valid, or its first errors.
struct Verdict {
    // False until the validator's isValid element says "true", so a file missing from the result
    // counts as invalid.
    bool valid = false;
    QString errors;
};

// Looked up under /usr/share/java. Every jar must exist, or no validation runs.
const QStringList kValidatorJars = {
    "preflight.jar",       "pdfbox2.jar",          "fontbox2.jar", "xmpbox.jar",
    "commons-logging.jar", "javax.activation.jar", "jaxb-api.jar",
};

// PDFBox's preflight on every file of `files` in one run of the JVM ("group"
// mode: one XML result for all); empty when java or a jar is missing.
QHash<QString, Verdict> validate(const QStringList &files, const QString &folder,
                                 QString &missing) {
    // A missing java and each missing jar are collected in `missing`, and then the whole run is
    // given up. archived reports that list when it skips.
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    QStringList classPath;
    for (const QString &jar : kValidatorJars) {
        const QString path = QStringLiteral("/usr/share/java/") + jar;
        if (!QFileInfo::exists(path))
            missing += jar + QLatin1Char(' ');
        classPath << path;
    }
    if (java.isEmpty())
        missing += QStringLiteral("java");
    // Returns an empty hash without starting the JVM, so callers must check `missing` before
    // trusting the absence of a verdict.
    if (!missing.isEmpty())
        return {};
    const QString list = QDir(folder).filePath(QStringLiteral("reports.txt"));
    QFile listFile(list);
    // One path per line, with a final newline. In group mode the validator reads this list and
    // writes a single result file next to it.
    listFile.open(QIODevice::WriteOnly);
    listFile.write(files.join(QLatin1Char('\n')).toUtf8() + '\n');
    listFile.close();
    QProcess validator;
    validator.setWorkingDirectory(folder);
    validator.start(java, {QStringLiteral("-cp"), classPath.join(QLatin1Char(':')),
                           QStringLiteral("org.apache.pdfbox.preflight.Validator_A1b"),
                           QStringLiteral("xml"), QStringLiteral("group"), list});
    // Waits at most two minutes. If the run times out or fails, the result file may be absent and
    // the hash comes back empty.
    validator.waitForFinished(120000);
    // Group mode's result: the list file's name with ".preflight.xml" appended.
    QFile result(list + QStringLiteral(".preflight.xml"));
    QHash<QString, Verdict> verdicts;
    if (!result.open(QIODevice::ReadOnly))
        return verdicts;
    QXmlStreamReader xml(&result);
    QString name;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        // Each preflight element opens the report for one file. The isValid and details elements
        // that follow are filed under its name until the next one.
        if (xml.name() == QLatin1String("preflight"))
            name = xml.attributes().value(QLatin1String("name")).toString();
        else if (xml.name() == QLatin1String("isValid"))
            verdicts[name].valid = xml.readElementText() == QLatin1String("true");
        else if (xml.name() == QLatin1String("details") && verdicts[name].errors.size() < 400)
            verdicts[name].errors += xml.readElementText() + QLatin1Char('\n');
    }
    return verdicts;
}

// The XMP properties of a document: "dc:title" and so on, each with its
// text (the first list item of an array).
QMap<QString, QString> xmpProperties(const QByteArray &packet) {
    QMap<QString, QString> properties;
    QXmlStreamReader xml(packet);
    // Depth of the current element. A property is a direct child of rdf:Description, so it lies at
    // descriptionDepth + 1.
    int depth = 0;
    // At -1 no element matches depth 0, so nothing is recorded before an rdf:Description opens.
    int descriptionDepth = -1;
    QString property;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            // Each new rdf:Description resets the depth, so properties in several description
            // blocks are all collected.
            if (xml.qualifiedName() == QLatin1String("rdf:Description"))
                descriptionDepth = depth;
            else if (depth == descriptionDepth + 1)
                property = xml.qualifiedName().toString();
        } else if (xml.isEndElement()) {
            // Compared before the depth is lowered: only the end of the property element itself
            // clears it, not the end of a nested rdf:Seq or rdf:li.
            if (depth == descriptionDepth + 1)
                property.clear();
            --depth;
        } else if (xml.isCharacters() && !xml.isWhitespace() && !property.isEmpty() &&
                   !properties.contains(property)) {
            properties.insert(property, xml.text().toString());
        }
    }
    return properties;
}

QString infoText(QPDFObjectHandle info, const char *key) {
    QPDFObjectHandle value = info.getKey(key);
    // A missing key or one that is not a string gives an empty string, so the isEmpty checks catch
    // absent Title and Producer entries.
    return value.isString() ? QString::fromStdString(value.getUTF8Value()) : QString();
}

// "D:20261213002736Z" as XMP writes it: "2026-12-13T00:27:36Z".
QString xmpDateOf(const QString &pdfDate) {
    // Skips the "D:" prefix and takes the 14 digits of year, month, day, hour, minute and second.
    // From position 16 on, the zone, such as "Z", is copied unchanged.
    const QString digits = pdfDate.mid(2, 14);
    return QStringLiteral("%1-%2-%3T%4:%5:%6")
               .arg(digits.mid(0, 4), digits.mid(4, 2), digits.mid(6, 2), digits.mid(8, 2),
                    digits.mid(10, 2), digits.mid(12, 2)) +
           pdfDate.mid(16);
}

// A picture with transparency, as a scanned signature often is: dark ink on
// a transparent background, with a half transparent stroke.
QString writeTransparentPicture(const QString &path, QSize size) {
    // ARGB32 keeps an alpha channel, and PNG stores it, so the report has to handle transparency
    // in both pictures.
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(0, 0, 128), 4));
    painter.drawLine(10, size.height() - 10, size.width() - 10, 10);
    painter.setPen(QPen(QColor(0, 0, 128, 100), 8));
    painter.drawLine(10, 10, size.width() - 10, size.height() - 10);
    painter.end();
    // Returns the path so a member can hold it as it is written.
    picture.save(path, "PNG");
    return path;
}

} // namespace

class TestArchive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_kalvo.reset(); }
    void archived_data();
    void archived();

private:
    void writeReport(int language, bool simple, bool pictures);
    void writeReportWithAwkwardTexts();

    // Kept for the whole class, because all reports are written once in initTestCase and only
    // checked in each row.
    std::unique_ptr<ReportFixture> m_kalvo;
    fixture::ProgramFolder m_folder;
    std::unique_ptr<Survey> m_awkwardSurvey;
    // One entry per written report, in writing order. archived_data numbers its rows by this
    // order.
    std::vector<Expected> m_written;
    QHash<QString, Verdict> m_verdicts;
    // Non-empty when java or a validator jar is absent. archived then stops after the metadata
    // checks.
    QString m_validatorMissing;
    QString m_logo;
    QString m_signature;
};

void TestArchive::writeReport(int language, bool simple, bool pictures) {
    // The language tag each interface language must give /Lang and dc:language.
    static const QHash<int, QString> tags = {
        {LanguageEnglish, "en"}, {LanguageFrench, "fr"}, {LanguageSpanish, "es"},
        {LanguageItalian, "it"}, {LanguageGerman, "de"}, {LanguageDutch, "nl"},
        {LanguageDanish, "da"},
    };
    // Switches the interface language as the menu does, so the windows and the report use it.
    Form1->languageItem(language)->trigger();
    Expected expected;
    // For example, a detailed report without pictures is named "detailed-" plus the language code
    // plus ".pdf", and one with pictures adds "-pictures".
    expected.file =
        m_kalvo->outputPath(QStringLiteral("%1-%2%3.pdf")
                                .arg(simple ? "simple" : "detailed", languageCode(language),
                                     pictures ? "-pictures" : ""));
    expected.language = tags.value(language);
    QString result;
    ModalSteps steps;
    // Only the detailed flow shows the tank form. Its signatory becomes the author, and its result
    // becomes a keyword.
    if (!simple)
        steps.when(tankForm, [&] {
            fillValidForm(*Form4);
            // Read before Ok, while the form still shows the entry.
            result = Form4->ComboBoxResult->currentText();
            expected.author = Form4->EditSignataire->text();
            Form4->ButtonOk->click();
        });
    steps.when(outputSettings, [&] {
        // Without a tank form, the chosen operator is the author. The form exists but is hidden
        // during the simple flow.
        if (simple)
            expected.author = Form4->ComboBoxOperator->currentText();
        const Survey &survey = *Form4->survey();
        // French reports write date and time in French, so the expected subject must use the same
        // formatting.
        const bool french = language == LanguageFrench;
        expected.subject = survey.reference() + QStringLiteral(", ") +
                           surveyDateText(survey, french) + QLatin1Char(' ') +
                           surveyTimeText(survey, french);
        // Reference and hardware serial number, plus the test result for the detailed report,
        // joined by "; ".
        QStringList keywords{survey.reference(),
                             QString::number(MD->hardwareById(survey.hardwareId()).serialNbVEK())};
        if (!simple)
            keywords << result;
        expected.keywords = keywords.join(QStringLiteral("; "));
        Form6->EditPDF->setText(expected.file);
        // An empty path leaves the report without a logo or signature.
        Form6->EditLogo->setText(pictures ? m_logo : QString());
        Form6->EditSignature->setText(pictures ? m_signature : QString());
        Form6->BtnOk->click();
    });
    (simple ? Form3->ButtonSimpleReport : Form3->ButtonPdf)->click();
    QVERIFY(steps.allDone());
    // Any message means the flow did not end cleanly. Clearing afterwards keeps the next report's
    // check independent of this one.
    QCOMPARE(m_kalvo->platform().messages(), QStringList());
    m_kalvo->platform().clear();
    m_written.push_back(expected);
}

// A reference and a signatory with XML's special characters, Windows-1252
// letters and control characters: the metadata carries them XML-escaped, the
// control characters as blanks, the same in both places.
void TestArchive::writeReportWithAwkwardTexts() {
    m_awkwardSurvey = fixture::survey(120, 80);
    m_awkwardSurvey->setReference(
        QStringLiteral("Cuve <3> & \"Nord\" 'A' \u20AC\u2030\u0178\u00E4\x01\x7F\u0081"));
    const Hardware hardware = fixture::hardware();
    // Written through createDetailedReport directly rather than the windows, so the reference and
    // signatory can hold texts no form entry would produce.
    ReportRequest request = m_folder.request(*m_awkwardSurvey, hardware);
    request.pdfFile = m_folder.path(QStringLiteral("detailed-awkward.pdf"));
    request.language = QStringLiteral("de");
    TankTestFormValues form = fixture::form(0);
    form.signataire = QStringLiteral("J\u00FCrgen & S\u00F8n <Gmbh>");
    form.result = QStringLiteral("Tight </dc:title>");
    createDetailedReport(request, form, ReportTexts::english());
    // The three last characters of the reference are each expected as a blank.
    const QString reference = QStringLiteral("Cuve <3> & \"Nord\" 'A' \u20AC\u2030\u0178\u00E4   ");
    m_written.push_back({request.pdfFile, QStringLiteral("de"), form.signataire,
                         reference + QStringLiteral(", Monday 12th of March 2007 10:20:30 am"),
                         reference + QStringLiteral("; 1234; Tight </dc:title>")});
}

void TestArchive::initTestCase() {
    m_kalvo = std::make_unique<ReportFixture>();
    m_kalvo->showGraphs();
    m_kalvo->platform().clear();
    m_logo = writeTransparentPicture(m_kalvo->outputPath(QStringLiteral("logo.png")), {400, 160});
    m_signature =
        writeTransparentPicture(m_kalvo->outputPath(QStringLiteral("signature.png")), {300, 100});
    // Each language value from English to Danish, each with a detailed and a simple report,
    // without pictures.
    for (int language = LanguageEnglish; language <= LanguageDanish; ++language)
        for (bool simple : {false, true})
            writeReport(language, simple, false);
    // Logo and signature with transparency: in two languages, both reports.
    for (int language : {int(LanguageEnglish), int(LanguageDanish)})
        for (bool simple : {false, true})
            writeReport(language, simple, true);
    // All reports must exist before validation, since the validator runs once over the whole list.
    writeReportWithAwkwardTexts();
    QStringList files;
    for (const Expected &report : m_written)
        files << report.file;
    // An empty name gives the program folder, where the list file and the validator's result go.
    m_verdicts = validate(files, m_kalvo->outputPath(QString()), m_validatorMissing);
}

void TestArchive::archived_data() {
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < m_written.size(); ++i)
        QTest::newRow(qPrintable(QFileInfo(m_written[i].file).completeBaseName())) << int(i);
}

void TestArchive::archived() {
    QFETCH(int, index);
    const Expected &expected = m_written.at(size_t(index));

    // Counting from the end keeps a font name with spaces from shifting the column checked.
    for (const QString &font : pdftools::fonts(expected.file)) {
        const QStringList columns = font.simplified().split(QLatin1Char(' '));
        QVERIFY2(columns.at(columns.size() - 5) == QLatin1String("yes"), qPrintable(font));
    }

    QPDF pdf;
    pdf.processFile(expected.file.toLocal8Bit().constData());
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    QPDFObjectHandle root = pdf.getRoot();
    // The trailer must carry a file identifier /ID.
    QVERIFY(pdf.getTrailer().getKey("/ID").isArray());
    QCOMPARE(QString::fromStdString(root.getKey("/Lang").getUTF8Value()), expected.language);
    QCOMPARE(infoText(info, "/Author"), expected.author);
    QCOMPARE(infoText(info, "/Subject"), expected.subject);
    QCOMPARE(infoText(info, "/Keywords"), expected.keywords);
    QCOMPARE(infoText(info, "/Creator"), QStringLiteral("KALVO 3.11"));
    QVERIFY(!infoText(info, "/Title").isEmpty());
    QVERIFY(!infoText(info, "/Producer").isEmpty());

    const std::shared_ptr<Buffer> packet =
        root.getKey("/Metadata").getStreamData(qpdf_dl_generalized);
    const QMap<QString, QString> xmp = xmpProperties(QByteArray(
        reinterpret_cast<const char *>(packet->getBuffer()), qsizetype(packet->getSize())));
    // The title is compared with the Info entry rather than with a fixed text, so both places must
    // agree whatever the title is.
    QCOMPARE(xmp.value("dc:title"), infoText(info, "/Title"));
    QCOMPARE(xmp.value("dc:creator"), expected.author);
    QCOMPARE(xmp.value("dc:description"), expected.subject);
    QCOMPARE(xmp.value("dc:language"), expected.language);
    QCOMPARE(xmp.value("pdf:Keywords"), expected.keywords);
    QCOMPARE(xmp.value("pdf:Producer"), infoText(info, "/Producer"));
    QCOMPARE(xmp.value("xmp:CreatorTool"), infoText(info, "/Creator"));
    // Dates are compared after converting the PDF date form to the XMP form, so both must name the
    // same instant with the same zone.
    QCOMPARE(xmp.value("xmp:CreateDate"), xmpDateOf(infoText(info, "/CreationDate")));
    QCOMPARE(xmp.value("xmp:ModifyDate"), xmpDateOf(infoText(info, "/ModDate")));
    QCOMPARE(xmp.value("pdfaid:part"), QStringLiteral("1"));
    QCOMPARE(xmp.value("pdfaid:conformance"), QStringLiteral("B"));

    // Metadata checks above still run without the validator. Only the verdict is skipped.
    if (!m_validatorMissing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("PDFBox's preflight validator is not installed (missing: "
                                        "%1); scripts/deps.sh installs it")
                             .arg(m_validatorMissing)));
    const QString name = QFileInfo(expected.file).fileName();
    // An empty verdict hash, from a failed run or a missing result file, fails here rather than
    // passing quietly.
    QVERIFY2(m_verdicts.contains(name), "the validator gave no verdict");
    QVERIFY2(m_verdicts[name].valid, qPrintable(m_verdicts[name].errors));
}

QTEST_MAIN(TestArchive)
#include "test_archive.moc"
