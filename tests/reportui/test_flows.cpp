// Both report flows from the graphs window, driven through their modal
// windows: the detailed report with and without pipes, the simple report,
// Previous, Cancel and closing, the overwrite question, a file that cannot be
// written, the logo and signature paths, the chart pictures.
#include "modalsteps.h"
#include "reportuifixture.h"

#include "../report/pdftools.h"
#include "common/inifile.h"
#include "kalvo/graphs/graphsgui.h"
#include "kalvo/graphs/sensorchartview.h"
#include "kalvo/mainwindow/menu.h"
#include "kalvo/reports/fileselectiongui.h"
#include "kalvo/reports/vatroresultsgui.h"
#include "kalvo/services/application.h"
#include "kalvo/services/forms.h"
#include "kalvo/services/languages.h"
#include "kalvo/services/translationtable.h"
#include "kalvo/store/survey.h"

#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace reportui;
using Kind = ScriptedPlatform::Kind;

namespace {

// Getters for ModalSteps, which calls them when a window appears. Form4 is a new object in each
// flow.
QWidget *tankForm() {
    return Form4.data();
}
QWidget *outputSettings() {
    return Form6;
}

// An unreadable or absent file gives an empty array.
QByteArray contentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A survey document of one survey with `red` red values.
QByteArray longSurvey(int red) {
    // One survey, whose red list has `red` entries. The reference LONG is printed on the report.
    QByteArray text =
        "Survey started on Mon Mar 12 10:20:30 2007\n\n measurements = " + QByteArray::number(red) +
        "\nSerial switchbox 1001\nSerial number SONVAR 52017\n"
        "Serial number PCB SONVAR 72305\nPressure = 300 mBar\n"
        "Base measurement for black sensor =  12.3\tdB\xb5V\n"
        "Base measurement for red sensor =  15.6\tdB\xb5V\nReference: LONG\n";
    // Every red value is 11.6, so a list row is found by its index followed by that value.
    for (int i = 0; i < red; ++i)
        text += " 11.6\tdB\xb5V \tRed sensor \n";
    return text + "\n";
}

} // namespace

class TestFlows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void detailedReport_data();
    void detailedReport();
    void simpleReport();
    void previousKeepsTheFormsEntries();
    void endingWithoutReport_data();
    void endingWithoutReport();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void fileThatCannotBeWritten();
    void logoKeptSignatureForTheRun();
    void eachFlowHasItsOwnForm();
    void missingPicturesFolderStopsTheFlow();
    void listsBeyondTheProjectsListPages();
    void flowsInsideTheModalGraphsWindow();
    void frenchReportsUseFrenchDateAndTime();
    void messagesInTheInterfaceLanguage_data();
    void messagesInTheInterfaceLanguage();
    void outputSettingsTexts_data();
    void outputSettingsTexts();

private:
    // The path the output settings offer when nothing else was chosen.
    QString defaultPdf() const { return m_kalvo->outputPath(QStringLiteral("Report.pdf")); }
    // Fills the shown form, Ok; then Ok in the output settings.
    void scriptDetailedReport(ModalSteps &steps, int tankIndex);
    // Each request to open a document made through the scripted platform, such as showing the
    // written PDF.
    std::vector<ScriptedPlatform::Request> opened() const {
        return m_kalvo->platform().requestsOf(Kind::OpenDocument);
    }

    std::unique_ptr<ReportFixture> m_kalvo;
};

void TestFlows::init() {
    // A new fixture per test, so windows, files and preferences start the same each time.
    m_kalvo = std::make_unique<ReportFixture>();
    m_kalvo->showGraphs();
    m_kalvo->platform().clear();
}

void TestFlows::cleanup() {
    m_kalvo.reset();
}

void TestFlows::scriptDetailedReport(ModalSteps &steps, int tankIndex) {
    // tankIndex is copied into the step, because the step runs later, inside the modal loop of the
    // button click.
    steps.when(tankForm, [tankIndex] {
        fillValidForm(*Form4, tankIndex);
        Form4->ButtonOk->click();
    });
    steps.when(outputSettings, [] { Form6->BtnOk->click(); });
}

void TestFlows::detailedReport_data() {
    QTest::addColumn<int>("tankIndex");
    QTest::addColumn<int>("pages");
    // First page, (pipes page,) graphs page, red list, black list.
    QTest::newRow("tank") << 0 << 4;
    QTest::newRow("tank and pipes") << 2 << 5;
    QTest::newRow("pipes") << 1 << 5;
}

void TestFlows::detailedReport() {
    QFETCH(int, tankIndex);
    QFETCH(int, pages);
    // Zoomed first, so the test checks that the pictures are taken unzoomed and that the zoom is
    // reset.
    Form3->ChartRed->chart()->zoomIn();
    ModalSteps steps;
    bool picturesWritten = false;
    QRgb corner = 0;
    QSize pictureSize;
    QString pdfShown;
    // The chart pictures are checked while the tank form is open: they exist during the flow and
    // are removed at its end.
    steps.when(tankForm, [&] {
        picturesWritten = QFile::exists(m_kalvo->picture("graphRedSensor.bmp")) &&
                          QFile::exists(m_kalvo->picture("graphBlackSensor.bmp"));
        // The bottom corner, where the screen's gradient is darkest.
        const QImage red(m_kalvo->picture("graphRedSensor.bmp"));
        // A pixel near the bottom-left corner. On screen the gradient is darkest there, so white
        // proves the print look.
        corner = red.pixel(1, red.height() - 2);
        pictureSize = red.size();
        QVERIFY(Form3->isVisible()); // behind the form
        fillValidForm(*Form4, tankIndex);
        Form4->ComboBoxOperator->setCurrentIndex(0);
        Form4->ButtonOk->click();
    });
    steps.when(outputSettings, [&] {
        pdfShown = Form6->EditPDF->text();
        QVERIFY(!Form4->isVisible());
        Form6->BtnOk->click();
    });
    Form3->ButtonPdf->click();
    QVERIFY(steps.allDone());
    QVERIFY(picturesWritten);
    QCOMPARE(corner, qRgb(255, 255, 255)); // white, without gradient
    // Pictures take the chart's size on screen.
    QCOMPARE(pictureSize, Form3->ChartRed->size());
    QVERIFY(!Form3->ChartRed->isZoomed());
    // Back to the screen look.
    QCOMPARE(Form3->ChartRed->chart()->backgroundBrush().style(), Qt::LinearGradientPattern);
    QCOMPARE(pdfShown, defaultPdf());
    QCOMPARE(m_kalvo->platform().messages(), QStringList());
    QCOMPARE(opened().size(), size_t(1));
    QCOMPARE(opened().front().text, defaultPdf());
    QCOMPARE(pdftools::pageCount(defaultPdf()), pages);
    QVERIFY(pdftools::pageText(defaultPdf(), 1).contains(QStringLiteral("Garage Central")));
    // The operator of the report is chosen next time.
    QCOMPARE(m_kalvo->readPreference(QStringLiteral("Operators"), QStringLiteral("lastOperator")),
             QStringLiteral("Anna Berg"));
    // Both pictures are deleted once the report is written.
    QVERIFY(!QFile::exists(m_kalvo->picture("graphRedSensor.bmp")));
    QVERIFY(!QFile::exists(m_kalvo->picture("graphBlackSensor.bmp")));
    QVERIFY(!Form4->isVisible() && !Form6->isVisible() && Form3->isVisible());
    // An empty value, not "<missing>": the flow stores the logo key even when no logo was chosen.
    QCOMPARE(m_kalvo->readPreference(QStringLiteral("VatroResults"), QStringLiteral("logo")),
             QString());
}

void TestFlows::simpleReport() {
    ModalSteps steps;
    bool graphsHidden = false;
    // Starts true, so the check fails if the step never runs.
    bool formShown = true;
    steps.when(outputSettings, [&] {
        graphsHidden = !Form3->isVisible();
        formShown = Form4->isVisible();
        Form6->BtnOk->click();
    });
    Form3->ButtonSimpleReport->click();
    QVERIFY(steps.allDone());
    QVERIFY(graphsHidden);
    QVERIFY(!formShown);
    QVERIFY(Form3->isVisible());
    QCOMPARE(m_kalvo->platform().messages(), QStringList());
    QCOMPARE(opened().size(), size_t(1));
    QCOMPARE(pdftools::pageCount(defaultPdf()), 4);
    QVERIFY(pdftools::pageText(defaultPdf(), 1).contains(QStringLiteral("Measurements data of")));
    // The hidden form's stored list and last operator, stored again.
    QCOMPARE(m_kalvo->readPreference(QStringLiteral("Operators"), QStringLiteral("lastOperator")),
             QStringLiteral("Jens Holm"));
    QVERIFY(!QFile::exists(m_kalvo->picture("graphRedSensor.bmp")));
}

void TestFlows::previousKeepsTheFormsEntries() {
    ModalSteps steps;
    QString ownerAgain, pdfAgain;
    int formShowings = 0;
    steps.when(tankForm, [&] {
        ++formShowings;
        fillValidForm(*Form4, 2);
        Form4->ButtonOk->click();
    });
    steps.when(outputSettings, [] {
        Form6->EditPDF->setText(QStringLiteral("/elsewhere/other.pdf"));
        // The path is changed before Previous, to show that the next showing of the output
        // settings offers the default again.
        Form6->BtnPrevious->click();
    });
    steps.when(tankForm, [&] {
        ++formShowings;
        ownerAgain = Form4->EditTankowner->text();
        Form4->ButtonOk->click();
    });
    steps.when(outputSettings, [&] {
        pdfAgain = Form6->EditPDF->text();
        Form6->BtnCancel->click();
    });
    Form3->ButtonPdf->click();
    QVERIFY(steps.allDone());
    QCOMPARE(formShowings, 2);
    QCOMPARE(ownerAgain, QStringLiteral("Garage Central"));
    // The edited path was not kept across Previous.
    QCOMPARE(pdfAgain, defaultPdf());
    QVERIFY(!QFile::exists(defaultPdf()));
    QVERIFY(opened().empty());
    QVERIFY(!Form4->isVisible());
    QVERIFY(!QFile::exists(m_kalvo->picture("graphRedSensor.bmp")));
}

void TestFlows::endingWithoutReport_data() {
    QTest::addColumn<bool>("simple");
    QTest::addColumn<QString>("how");
    QTest::newRow("detailed, Cancel") << false << "cancel";
    QTest::newRow("detailed, window closed") << false << "close";
    QTest::newRow("detailed, Escape") << false << "escape";
    QTest::newRow("simple, Cancel") << true << "cancel";
    QTest::newRow("simple, Previous") << true << "previous";
    QTest::newRow("simple, window closed") << true << "close";
}

void TestFlows::endingWithoutReport() {
    QFETCH(bool, simple);
    QFETCH(QString, how);
    // The file need not exist: only the chosen name is checked as not stored.
    const QString logo = m_kalvo->outputPath(QStringLiteral("logo.bmp"));
    ModalSteps steps;
    if (!simple)
        steps.when(tankForm, [] {
            fillValidForm(*Form4);
            Form4->ButtonOk->click();
        });
    steps.when(outputSettings, [&] {
        m_kalvo->platform().queueFileName(logo);
        // The queued name answers the file dialog that the Logo button opens.
        Form6->ButtonLogo->click(); // a new logo, not kept
        if (how == QLatin1String("cancel"))
            Form6->BtnCancel->click();
        else if (how == QLatin1String("previous"))
            Form6->BtnPrevious->click();
        else if (how == QLatin1String("escape"))
            QTest::keyClick(Form6, Qt::Key_Escape);
        else
            Form6->close();
    });
    (simple ? Form3->ButtonSimpleReport : Form3->ButtonPdf)->click();
    QVERIFY(steps.allDone());
    QVERIFY(!Form6->isVisible());
    QVERIFY(!Form4->isVisible());
    QVERIFY(Form3->isVisible());
    QVERIFY(!QFile::exists(defaultPdf()));
    QVERIFY(opened().empty());
    QVERIFY(!QFile::exists(m_kalvo->picture("graphRedSensor.bmp")));
    // "<missing>": ending without a report stores nothing, not even an empty logo.
    QCOMPARE(m_kalvo->readPreference(QStringLiteral("VatroResults"), QStringLiteral("logo")),
             QStringLiteral("<missing>"));
}

void TestFlows::overwriteQuestion_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("No") << QMessageBox::No;
    QTest::newRow("Yes") << QMessageBox::Yes;
}

void TestFlows::overwriteQuestion() {
    QFETCH(QMessageBox::StandardButton, answer);
    {
        QFile old(defaultPdf());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // The queued answer is given to the overwrite question when it is asked.
    m_kalvo->platform().queueButton(answer);
    ModalSteps steps;
    scriptDetailedReport(steps, 0);
    Form3->ButtonPdf->click();
    QVERIFY(steps.allDone());
    const auto questions = m_kalvo->platform().requestsOf(Kind::Message);
    QCOMPARE(questions.size(), size_t(1));
    QCOMPARE(questions.front().caption, QStringLiteral("PDF filename already exists"));
    QCOMPARE(questions.front().text, QStringLiteral("A PDF file with filename ") + defaultPdf() +
                                         QStringLiteral(" already exists.\nDo you want to "
                                                        "overwrite it?"));
    QCOMPARE(questions.front().icon, QMessageBox::Question);
    QCOMPARE(questions.front().buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(!Form4->isVisible() && !Form6->isVisible());
    // No stops the flow before anything is written or stored, and no document is opened.
    if (answer == QMessageBox::No) {
        QCOMPARE(contentOf(defaultPdf()), QByteArray("old"));
        QVERIFY(opened().empty());
        // Nothing stored either.
        QCOMPARE(
            m_kalvo->readPreference(QStringLiteral("Operators"), QStringLiteral("lastOperator")),
            QStringLiteral("jens holm"));
    } else {
        QCOMPARE(pdftools::pageCount(defaultPdf()), 4);
        QCOMPARE(opened().size(), size_t(1));
    }
}

void TestFlows::fileThatCannotBeWritten() {
    // A folder that does not exist, so creating the PDF fails.
    const QString pdf = m_kalvo->outputPath(QStringLiteral("no such folder/Report.pdf"));
    ModalSteps steps;
    steps.when(tankForm, [] {
        fillValidForm(*Form4);
        Form4->ButtonOk->click();
    });
    steps.when(outputSettings, [&] {
        // Answers the save dialog opened by ButtonPath, which puts this path in the PDF box.
        m_kalvo->platform().queueFileName(pdf);
        Form6->ButtonPath->click();
        Form6->BtnOk->click();
    });
    Form3->ButtonPdf->click();
    QVERIFY(steps.allDone());
    const auto saveDialogs = m_kalvo->platform().requestsOf(Kind::SaveFile);
    QCOMPARE(saveDialogs.size(), size_t(1));
    QCOMPARE(saveDialogs.front().file.caption, QStringLiteral("Choose a file name and directory"));
    // The dialog proposes the base name without folder or suffix.
    QCOMPARE(saveDialogs.front().file.fileName, QStringLiteral("Report"));
    QCOMPARE(saveDialogs.front().file.defaultSuffix, QStringLiteral("pdf"));
    QCOMPARE(saveDialogs.front().file.filter, QStringLiteral("PDF files (*.pdf *.PDF)"));
    QVERIFY(saveDialogs.front().file.confirmOverwrite);
    const auto messages = m_kalvo->platform().requestsOf(Kind::Message);
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(messages.front().caption, QStringLiteral("Cannot create PDF"));
    // The form's text, then the file and the reason.
    QCOMPARE(messages.front().text,
             QStringLiteral("Unable to create this PDF file.\nCheck first if this file is not "
                            "already used.\n\n%1\nNo such file or directory")
                 .arg(pdf));
    QVERIFY(opened().empty());
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(!Form4->isVisible() && !Form6->isVisible() && Form3->isVisible());
}

void TestFlows::logoKeptSignatureForTheRun() {
    // Native separators, because the boxes and the stored value show paths that way.
    const QString logo = QDir::toNativeSeparators(m_kalvo->outputPath(QStringLiteral("logo.bmp")));
    const QString signature =
        QDir::toNativeSeparators(m_kalvo->outputPath(QStringLiteral("sign.bmp")));
    ModalSteps steps;
    QStringList firstShowing, secondShowing;
    steps.when(outputSettings, [&] {
        firstShowing = {Form6->EditLogo->text(), Form6->EditSignature->text()};
        m_kalvo->platform().queueFileName(logo);
        Form6->ButtonLogo->click();
        m_kalvo->platform().queueFileName(signature);
        Form6->ButtonSignature->click();
        // No file name is queued, so this dialog is cancelled.
        Form6->ButtonLogo->click(); // cancelled: the box keeps its path
        Form6->BtnOk->click();
    });
    Form3->ButtonSimpleReport->click();
    QVERIFY(steps.allDone());
    QCOMPARE(firstShowing, (QStringList{QString(), QString()}));
    // The logo is stored in the preferences, and the signature is not.
    QCOMPARE(m_kalvo->readPreference(QStringLiteral("VatroResults"), QStringLiteral("logo")), logo);
    const auto dialogs = m_kalvo->platform().requestsOf(Kind::OpenFile);
    QCOMPARE(dialogs.size(), size_t(3));
    QCOMPARE(dialogs[0].file.caption, QStringLiteral("Select a file name and directory"));
    // The first dialog starts in the program folder.
    QCOMPARE(dialogs[0].file.folder, m_kalvo->programFolder());
    QCOMPARE(dialogs[0].file.filter, QStringLiteral("BMP files (*.bmp *.BMP)"));
    QCOMPARE(dialogs[1].file.filter, QStringLiteral("Picture files (*.bmp *.BMP)"));
    // After a choice, a dialog proposes the last picture chosen.
    QCOMPARE(dialogs[2].file.fileName, QStringLiteral("sign.bmp")); // the last choice

    // The logo comes from the file, the signature from this run.
    const QString otherLogo = QStringLiteral("/somewhere/else.bmp");
    // Replaces the stored logo behind the program's back, to show that the next flow reads it from
    // the file.
    QVERIFY(IniFile::writeValue(m_kalvo->preferencesPath(), QStringLiteral("VatroResults"),
                                QStringLiteral("logo"), otherLogo));
    steps.when(tankForm, [] {
        fillValidForm(*Form4);
        Form4->ButtonOk->click();
    });
    steps.when(outputSettings, [&] {
        secondShowing = {Form6->EditLogo->text(), Form6->EditSignature->text()};
        Form6->BtnCancel->click();
    });
    Form3->ButtonPdf->click();
    QVERIFY(steps.allDone());
    // The signature chosen earlier in this run is still offered, while the logo follows the file.
    QCOMPARE(secondShowing, (QStringList{otherLogo, signature}));
}

void TestFlows::eachFlowHasItsOwnForm() {
    ModalSteps steps;
    // If the second step never runs, this text fails the comparison.
    QString ownerInSecond = QStringLiteral("not shown");
    steps.when(tankForm, [] {
        fillValidForm(*Form4);
        Form4->ButtonCancel->click();
    });
    Form3->ButtonPdf->click();
    // Kept as QPointer, so the comparison still works after the first form is deleted.
    const QPointer<TForm4> first = Form4;
    steps.when(tankForm, [&] {
        ownerInSecond = Form4->EditTankowner->text();
        Form4->ButtonCancel->click();
    });
    Form3->ButtonPdf->click();
    QVERIFY(steps.allDone());
    // Each flow creates its own form, so entries left in a cancelled one do not come back.
    QVERIFY(Form4 != first);
    QCOMPARE(ownerInSecond, QString());
    QCOMPARE(Form4->parent(), Form3);
}

void TestFlows::missingPicturesFolderStopsTheFlow() {
    // Without the folder, the chart pictures cannot be saved.
    QVERIFY(QDir(m_kalvo->programFolder() + QStringLiteral("/Pictures")).removeRecursively());
    const QPointer<TForm4> before = Form4;
    Form3->ButtonPdf->click();
    Form3->ButtonSimpleReport->click();
    const auto messages = m_kalvo->platform().requestsOf(Kind::Message);
    // One message from each button, so each flow stops at the picture step.
    QCOMPARE(messages.size(), size_t(2));
    QCOMPARE(messages.front().caption, applicationTitle());
    QVERIFY(messages.front().text.contains(QStringLiteral("graphRedSensor.bmp")));
    // Pictures are saved before any form is created.
    QCOMPARE(Form4, before); // no form was created
    QVERIFY(Form3->isVisible());
    QVERIFY(!Form6->isVisible());
    // The failed save leaves neither chart in its white print look.
    for (SensorChartView *chart : {Form3->ChartRed, Form3->ChartBlack})
        QVERIFY(chart->chart()->backgroundBrush().gradient() != nullptr);
}

// One value more than the project's 13 list pages hold: the report is
// written with a 14th list page, and "i/N" counts it.
void TestFlows::listsBeyondTheProjectsListPages() {
    // Closing the graphs window first lets showGraphs show it again for the newly selected survey.
    Form3->close();
    // 3901 red values: 13 list pages of 300 values hold 3900, so one value goes onto a 14th page.
    m_kalvo->openDocument(m_kalvo->writeDataFile(QStringLiteral("LONG.VEK"), longSurvey(3901)));
    Form1->ComboBox->setCurrentIndex(0);
    Form1->ComboBoxSelect(0);
    m_kalvo->showGraphs();
    m_kalvo->platform().clear();
    ModalSteps steps;
    scriptDetailedReport(steps, 0);
    Form3->ButtonPdf->click();
    QVERIFY(steps.allDone());
    QCOMPARE(m_kalvo->platform().messages(), QStringList());
    QCOMPARE(opened().size(), size_t(1));
    // First page, graphs page, 14 list pages.
    QCOMPARE(pdftools::pageCount(defaultPdf()), 16);
    const QString last = pdftools::pageText(defaultPdf(), 16);
    // The last row: number 3901, then its value.
    QVERIFY(last.contains(QRegularExpression(QStringLiteral("3901\\)\\s+11\\.6"))));
    QVERIFY(last.contains(QStringLiteral("16/16")));
}

// As in the program: the graphs window runs modally over the main window,
// the simple flow hides it and shows it again, and it is still the modal
// window the main window waits on.
void TestFlows::flowsInsideTheModalGraphsWindow() {
    // Hidden so the graphs getter's first match is the modal showing opened by Button3.
    Form3->hide();
    // Getter for ModalSteps, which is matched each time the graphs window appears.
    const auto graphs = [] { return static_cast<QWidget *>(Form3); };
    ModalSteps steps;
    bool graphsBackAsModal = false;
    steps.when(graphs, [] { Form3->ButtonSimpleReport->click(); });
    steps.when(outputSettings, [] { Form6->BtnOk->click(); });
    steps.when(graphs, [&] {
        graphsBackAsModal = true;
        // The simple report just wrote the default PDF, so the detailed one must answer the
        // overwrite question.
        m_kalvo->platform().queueButton(QMessageBox::Yes); // replace the simple report
        Form3->ButtonPdf->click();
    });
    scriptDetailedReport(steps, 2);
    // Ends the modal graphs window, which returns control to Button3's click.
    steps.when(graphs, [] { Form3->Button1->click(); });
    // Opens the graphs window modally. Every step runs inside this call.
    Form1->Button3->click();
    QVERIFY(steps.allDone());
    QVERIFY(graphsBackAsModal);
    QVERIFY(!Form3->isVisible());
    // The simple and the detailed report. The default file holds the detailed one, with tank and
    // pipes on 5 pages.
    QCOMPARE(opened().size(), size_t(2));
    QCOMPARE(pdftools::pageCount(defaultPdf()), 5);
}

void TestFlows::frenchReportsUseFrenchDateAndTime() {
    // Changed before the flow, so the tank form is created in French.
    Form1->languageItem(LanguageFrench)->trigger();
    const Survey &survey = *Form1->surveyOfEntry(Form1->ComboBox->currentIndex());
    ModalSteps steps;
    QString formCaption;
    steps.when(tankForm, [&] {
        formCaption = Form4->windowTitle(); // created after the change of language
        fillValidForm(*Form4);
        Form4->ButtonOk->click();
    });
    steps.when(outputSettings, [] { Form6->BtnOk->click(); });
    Form3->ButtonPdf->click();
    QVERIFY(steps.allDone());
    // Not the English caption, so the new form is shown in French.
    QVERIFY(formCaption != QStringLiteral("Vatro report"));
    QCOMPARE(m_kalvo->platform().messages(), QStringList());
    const QString firstPage = pdftools::pageText(defaultPdf(), 1);
    // French date and 24-hour time, and no English date.
    QVERIFY2(firstPage.contains(survey.frenchDateText().trimmed()), qPrintable(firstPage));
    QVERIFY(firstPage.contains(survey.time24Text()));
    QVERIFY(!firstPage.contains(survey.englishDateText().trimmed()));
}

void TestFlows::messagesInTheInterfaceLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("projectMissing");
    for (int language : {int(LanguageEnglish), int(LanguageItalian), int(LanguageDutch)}) {
        const QString code = languageCode(language);
        QTest::newRow(qPrintable(code + QStringLiteral(", no viewer"))) << language << false;
        QTest::newRow(qPrintable(code + QStringLiteral(", project missing"))) << language << true;
    }
}

void TestFlows::messagesInTheInterfaceLanguage() {
    QFETCH(int, language);
    QFETCH(bool, projectMissing);
    Form1->languageItem(language)->trigger();
    // The tank form's texts, in which the flow's messages are looked up per language.
    const TranslationTable &table = TranslationTable::forWindow(QStringLiteral("TForm4"));
    const QString project = QDir(m_kalvo->programFolder()).filePath("Preferences/Report.rav");
    // A chart picture that cannot be written stops the flow, said in the
    // language too.
    const QString pictures = QDir(m_kalvo->programFolder()).filePath("Pictures");
    QVERIFY(QDir(pictures).removeRecursively());
    Form3->ButtonSimpleReport->click();
    auto messages = m_kalvo->platform().requestsOf(Kind::Message);
    QCOMPARE(messages.size(), size_t(1));
    // The message text up to its first double quote, before the file name is inserted.
    const QString firstWords = table.text("IDS_423", language).section('"', 0, 0);
    QVERIFY2(messages.front().text.startsWith(firstWords), qPrintable(messages.front().text));
    QVERIFY(messages.front().text.contains("graphRedSensor.bmp"));
    // Recreated for the second part, which must reach the viewer.
    QVERIFY(QDir().mkpath(pictures));
    m_kalvo->platform().clear();

    // Without the project, the flow stops with IDS_412 and writes no file.
    if (projectMissing)
        QVERIFY(QFile::remove(project));
    const QString viewerFailure = QStringLiteral("xdg-open: no program to open this kind of file");
    // Makes the attempt to show the PDF fail with this reason.
    m_kalvo->platform().queueLaunchError(viewerFailure);
    ModalSteps steps;
    scriptDetailedReport(steps, 0);
    Form3->ButtonPdf->click();
    QVERIFY(steps.allDone());
    messages = m_kalvo->platform().requestsOf(Kind::Message);
    QCOMPARE(messages.size(), size_t(1));
    if (projectMissing) {
        // The project's path is the only argument of the message.
        QCOMPARE(messages.front().text, table.text("IDS_412", language).arg(project));
        QVERIFY(!QFile::exists(defaultPdf()));
        return;
    }
    // Written, and the user is told where although it could not be shown.
    QVERIFY(QFile::exists(defaultPdf()));
    QCOMPARE(opened().size(), size_t(1));
    QCOMPARE(messages.front().caption, table.text("IDS_422", language));
    QCOMPARE(
        messages.front().text,
        table.text("IDS_421", language).arg(QDir::toNativeSeparators(defaultPdf()), viewerFailure));
    QVERIFY(messages.front().text.contains(defaultPdf()));
    QVERIFY(!Form4->isVisible() && !Form6->isVisible());
}

void TestFlows::outputSettingsTexts_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts");
    // Caption, the three labels, Previous, Cancel, the titles of both dialogs.
    QTest::newRow("EN") << int(LanguageEnglish)
                        << QStringList{"Generate report",
                                       "PDF filename",
                                       "Logo",
                                       "Signature",
                                       "Previous",
                                       "Cancel",
                                       "Choose a file name and directory",
                                       "Select a file name and directory"};
    QTest::newRow("FR") << int(LanguageFrench)
                        << QStringList{"Générer le rapport",
                                       "Nom du fichier PDF",
                                       "Logo",
                                       "Signature",
                                       "Précédent",
                                       "Annuler",
                                       "Choisissez un nom de fichier et une destination",
                                       "Sélectionnez un nom de fichier"};
    QTest::newRow("SP") << int(LanguageSpanish)
                        << QStringList{"Generar Informe",
                                       "Nombre de archivo PDF",
                                       "Logo",
                                       "Firma",
                                       "Anterior",
                                       "Cancelar",
                                       "Elegir un nombre de archivo y directorio",
                                       "Seleccione un nombre de archivo y el directorio de"};
    QTest::newRow("IT") << int(LanguageItalian)
                        << QStringList{"Create il rapporto",
                                       "Nome del file PDF",
                                       "Logo",
                                       "Firma",
                                       "Precedente",
                                       "Annulla",
                                       "Scegli un nome di file e cartelle",
                                       "Selezionare un nome di file e cartelle"};
    QTest::newRow("GER") << int(LanguageGerman)
                         << QStringList{"Report erstellen",
                                        "PDF Dateiname",
                                        "Logo",
                                        "Unterschrift",
                                        "Zurück",
                                        "Abbrechen",
                                        "Suche einen Dateinamen und Ordner",
                                        "Wähle einen Dateinamen und Ordner"};
    QTest::newRow("NL") << int(LanguageDutch)
                        << QStringList{"Rapport aanmaken",
                                       "PDF bestandsnaam",
                                       "Logo",
                                       "Handtekening",
                                       "Vorige",
                                       "Annuleren",
                                       "Kies een bestandsnaam en map",
                                       "Selecteer een bestandsnaam en map"};
    QTest::newRow("DAN") << int(LanguageDanish)
                         << QStringList{"Generer rapport",
                                        "PDF filnavn",
                                        "Logo",
                                        "Underskrift",
                                        "Forrige",
                                        "Annuller",
                                        "søg et filnavn og folder",
                                        "Vælg et filnavn og folder"};
}

void TestFlows::outputSettingsTexts() {
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    // Switched directly rather than through the menu, since no flow runs and Form6 only needs its
    // texts.
    languageDispatcher().setActiveLanguage(language);
    // No file name is queued, so each dialog is cancelled, but its request, with its caption, is
    // recorded.
    Form6->ButtonPath->click(); // both dialogs cancelled
    Form6->ButtonLogo->click();
    // Labels have no members on the window, so they are found by object name.
    const auto label = [](const char *name) {
        return Form6->findChild<QLabel *>(QLatin1String(name))->text();
    };
    const auto save = m_kalvo->platform().requestsOf(Kind::SaveFile);
    const auto open = m_kalvo->platform().requestsOf(Kind::OpenFile);
    QCOMPARE((QStringList{Form6->windowTitle(), label("Label8"), label("Label9"), label("Label1"),
                          Form6->BtnPrevious->text(), Form6->BtnCancel->text(),
                          save.front().file.caption, open.front().file.caption}),
             texts);
    // Ok and the picture buttons' text stay the same in every language.
    QCOMPARE(Form6->BtnOk->text(), QStringLiteral("Ok"));
    QCOMPARE(Form6->ButtonSignature->text(), QStringLiteral(". . ."));
}

QTEST_MAIN(TestFlows)
#include "test_flows.moc"
