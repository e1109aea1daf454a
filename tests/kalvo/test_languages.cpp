// Languages: the menu, the stored language in preference.ini, the switch of
// every window at once (also windows created afterwards), the English
// fallback, and the translation tables' contents.
#include "kalvofixture.h"

#include "common/inifile.h"
#include "common/win1252.h"
#include "kalvo/graphs/graphsgui.h"
#include "kalvo/mainwindow/menu.h"
#include "kalvo/reports/ownergui.h"
#include "kalvo/services/application.h"
#include "kalvo/services/languages.h"
#include "kalvo/services/translationtable.h"
#include "kalvo/services/windowtranslator.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

QString storedLanguage(const QString &path) {
    return IniFile::readValue(path, QStringLiteral("Language"), QStringLiteral("Language"),
                              QStringLiteral("<none>"));
}

// Creates the parent folders first, so a preferences file can be put in place before the program
// has made its Preferences folder. QVERIFY in this void helper returns only from the helper on
// failure; QTest still records the failure against the running test.
void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gathers the object names of the checked items of the Language menu L1 in menu order; comparing
// the result against a single name also proves that no second item is checked.
QStringList checkedItems() {
    QStringList checked;
    for (QAction *item : Form1->L1->actions())
        if (item->isChecked())
            checked.append(item->objectName());
    return checked;
}

} // namespace

// QTest calls init before and cleanup after each test function, so every test starts from its own
// KalvoFixture and no window, language or preference file carries over to the next.
class TestLanguages : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menuItemsInOrderAsOneRadioGroup();
    void firstStartCreatesPreferences();
    void storedLanguageApplied_data();
    void storedLanguageApplied();
    void switchReachesEveryWindowAndBack();
    void windowCreatedLaterStartsInActiveLanguage();
    void fontsFollowTheLanguage();
    void promptsFollowTheLanguageButSurveyTextStays();
    void preferencesStayBelowProgramFolderAfterOpenFile();
    void unwritablePreferences();
    void englishFallback();
    void tablesAreCompleteAndExact_data();
    void tablesAreCompleteAndExact();
    void exactBytesOfSpecialTexts();

private:
    // Owned fixture; null between tests, after cleanup has reset it.
    std::unique_ptr<KalvoFixture> m_kalvo;
};

void TestLanguages::init() {
    m_kalvo = std::make_unique<KalvoFixture>();
}

void TestLanguages::cleanup() {
    m_kalvo.reset();
}

// The main window must be shown first, because Form1 and its menu exist only then. The names list
// pins the menu order, and comparing each item's group with English1's proves that all seven items
// share one group.
void TestLanguages::menuItemsInOrderAsOneRadioGroup() {
    m_kalvo->showMainWindow();
    QStringList names, captions;
    for (QAction *item : Form1->L1->actions()) {
        names.append(item->objectName());
        captions.append(item->text());
        QVERIFY(item->isCheckable());
        QCOMPARE(item->actionGroup(), Form1->English1->actionGroup());
    }
    QCOMPARE(names, (QStringList{"English1", "French1", "German1", "Italian1", "Spanish1", "Dutch1",
                                 "Danish1"}));
    // The captions are checked at an English start; each is written in its own language, and the
    // non-ASCII ones use u""_qs so the accents arrive as Unicode.
    QCOMPARE(captions, (QStringList{"English", u"Français"_qs, "Deutsch", "Italiano", u"Español"_qs,
                                    "Nederlands", "Dansk"}));
    QVERIFY(Form1->English1->actionGroup()->isExclusive());
    QCOMPARE(Form1->L1->title(), QStringLiteral("Language"));
}

// The first start must create preference.ini with EN, check English1, make English the
// dispatcher's active language and also write the supplier's section.
void TestLanguages::firstStartCreatesPreferences() {
    // Only a program folder without a Preferences entry makes this a real first start; if one were
    // left over, the checks below would test reading, not creating.
    QVERIFY(!QFileInfo::exists(m_kalvo->programFolder() + QStringLiteral("/Preferences")));
    m_kalvo->showMainWindow();
    QCOMPARE(storedLanguage(m_kalvo->preferencesPath()), QStringLiteral("EN"));
    QCOMPARE(checkedItems(), QStringList{"English1"});
    QCOMPARE(languageDispatcher().activeLanguage(), int(LanguageEnglish));
    // The supplier's section is created by the same start.
    const IniFile file(m_kalvo->preferencesPath());
    QVERIFY(file.hasSection(QStringLiteral("owner")));
}

// Each row gives the raw bytes of preference.ini, the menu item expected to be checked, the stored
// value read back after start and Button1's caption.
void TestLanguages::storedLanguageApplied_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<QString>("openCaption");
    // For example, "DAN" checks Danish1, keeps "DAN" and shows the Danish caption, whose trailing
    // space is part of the exact text.
    QTest::newRow("DAN") << QByteArray("[Language]\nLanguage=DAN\n") << "Danish1"
                         << "DAN" << u"Åbn "_qs;
    // CRLF line ends must be read the same as LF.
    QTest::newRow("FR") << QByteArray("[Language]\r\nLanguage=FR\r\n") << "French1"
                        << "FR"
                        << "Ouvrir un fichier";
    // A lower-case section name and an upper-case key name are still found, so lookup of section
    // and key ignores case.
    QTest::newRow("GER") << QByteArray("[language]\nLANGUAGE=GER\n") << "German1"
                         << "GER" << u"Datei öffnen"_qs;
    QTest::newRow("SP") << QByteArray("[Language]\nLanguage=SP\n") << "Spanish1"
                        << "SP"
                        << "Abrir Archivo";
    QTest::newRow("IT") << QByteArray("[Language]\nLanguage=IT\n") << "Italian1"
                        << "IT"
                        << "Apri file";
    QTest::newRow("NL") << QByteArray("[Language]\nLanguage=NL\n") << "Dutch1"
                        << "NL"
                        << "Open bestand";
    // The quotes are not part of the value as read: the code is recognised as FR and
    // storedLanguage reads back FR.
    QTest::newRow("code in quotes") << QByteArray("[Language]\nLanguage=\"FR\"\n") << "French1"
                                    << "FR"
                                    << "Ouvrir un fichier";
    // A lower-case code and an unknown code both show English but are not rewritten, while an
    // empty value or a missing key is replaced by EN. The last row also shows that the key is
    // added to a file holding only other sections.
    QTest::newRow("lower-case code is English, left as it is")
        << QByteArray("[Language]\nLanguage=fr\n") << "English1"
        << "fr"
        << "Open file";
    QTest::newRow("unknown code") << QByteArray("[Language]\nLanguage=XX\n") << "English1"
                                  << "XX"
                                  << "Open file";
    QTest::newRow("empty value written EN") << QByteArray("[Language]\nLanguage=\n") << "English1"
                                            << "EN"
                                            << "Open file";
    QTest::newRow("file without the key") << QByteArray("[owner]\ncity=Lyon\n") << "English1"
                                          << "EN"
                                          << "Open file";
}

// The file is written before showMainWindow, because the stored language is applied when the main
// window starts.
void TestLanguages::storedLanguageApplied() {
    QFETCH(QByteArray, file);
    QFETCH(QString, checked);
    QFETCH(QString, storedAfter);
    QFETCH(QString, openCaption);
    writeFile(m_kalvo->preferencesPath(), file);
    m_kalvo->showMainWindow();
    QCOMPARE(checkedItems(), QStringList{checked});
    QCOMPARE(storedLanguage(m_kalvo->preferencesPath()), storedAfter);
    QCOMPARE(Form1->Button1->text(), openCaption);
}

// One trigger must reach every window: after Danish, Form1, Form2 and Form3 all show Danish texts,
// the checked item is Danish1 alone and DAN is stored.
void TestLanguages::switchReachesEveryWindowAndBack() {
    m_kalvo->showMainWindow();
    // German is triggered first, so the Danish texts below prove that the last switch fully
    // replaces the previous one.
    Form1->German1->trigger();
    Form1->Danish1->trigger();
    QCOMPARE(checkedItems(), QStringList{"Danish1"});
    QCOMPARE(storedLanguage(m_kalvo->preferencesPath()), QStringLiteral("DAN"));
    QCOMPARE(Form1->Button1->text(), u"Åbn "_qs);
    QCOMPARE(Form1->Button4->text(), QStringLiteral("Luk"));
    QCOMPARE(Form1->windowTitle(), u"Diagram og Målinger for VEK KALVO"_qs);
    QCOMPARE(Form1->ComboBox->toolTip(), u"Vælg dato/tid"_qs);
    QCOMPARE(Form2->windowTitle(), u"Serviceleverandørs data"_qs);
    // LabelTel is looked up by object name because the test reaches it through findChild and not
    // through a named member of TForm2.
    QCOMPARE(Form2->findChild<QLabel *>(QStringLiteral("LabelTel"))->text(), QStringLiteral("Tlf"));
    QCOMPARE(Form2->ButtonCancel->text(), QStringLiteral("Annuller"));
    QCOMPARE(Form3->windowTitle(), QStringLiteral("Diagrammer"));
    QCOMPARE(Form3->ButtonPdf->text(), QStringLiteral("Lav detaljeret rapport"));
    QCOMPARE(Form3->Button1->text(), QStringLiteral("Luk"));

    // Switching back must restore English everywhere, including ButtonSimpleReport, which is not
    // looked at in Danish, and must store EN again.
    Form1->English1->trigger();
    QCOMPARE(Form1->Button1->text(), QStringLiteral("Open file"));
    QCOMPARE(Form1->Button4->text(), QStringLiteral("Close"));
    QCOMPARE(Form3->ButtonSimpleReport->text(), QStringLiteral("Create simple report"));
    QCOMPARE(storedLanguage(m_kalvo->preferencesPath()), QStringLiteral("EN"));
}

// TForm3 is created only after the switch to Dutch, so it must start in Dutch. The later switch to
// Italian then shows that such a window also follows further switches.
void TestLanguages::windowCreatedLaterStartsInActiveLanguage() {
    m_kalvo->showMainWindow();
    Form1->Dutch1->trigger();
    // Stack window with Form1 as parent; it is destroyed when the test returns.
    TForm3 later(Form1);
    QCOMPARE(later.windowTitle(), QStringLiteral("Grafieken"));
    QCOMPARE(later.ButtonPdf->text(), QStringLiteral("Gedetailleerd rapport aanmaken"));
    Form1->Italian1->trigger();
    QCOMPARE(later.windowTitle(), QStringLiteral("Grafico"));
}

// Fonts are part of the translation. The English start gives Courier New, German gives Tahoma in
// Form1 and in both of Form3's rich edits, and Spanish returns to Courier New at point size 8.
void TestLanguages::fontsFollowTheLanguage() {
    m_kalvo->showMainWindow();
    QCOMPARE(Form1->RichEdit1->font().family(), QStringLiteral("Courier New"));
    Form1->German1->trigger();
    QCOMPARE(Form1->RichEdit1->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(Form3->RichEditRedValues->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(Form3->RichEditBlackValues->font().family(), QStringLiteral("Tahoma"));
    Form1->Spanish1->trigger();
    QCOMPARE(Form1->RichEdit1->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(Form3->RichEditRedValues->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(Form1->RichEdit1->font().pointSize(), 8);
}

// RichEdit1's prompt depends on the state: one text before a file is open and another once the
// sample is open, and the current prompt is translated on each switch.
void TestLanguages::promptsFollowTheLanguageButSurveyTextStays() {
    m_kalvo->showMainWindow();
    Form1->French1->trigger();
    QCOMPARE(Form1->RichEdit1->toPlainText(), u"Sélectionner un fichier"_qs);
    m_kalvo->openDocument(m_kalvo->samplePath());
    QCOMPARE(Form1->RichEdit1->toPlainText(), u"Sélectionnez un contrôle à partir de la liste"_qs);
    Form1->Dutch1->trigger();
    QCOMPARE(Form1->RichEdit1->toPlainText(),
             QStringLiteral("Selecteer een inspectie uit de lijst"));
    // activated is emitted directly to act as the user picking the first survey; setCurrentIndex
    // alone would not emit activated. After this, RichEdit1 holds survey text, which a switch to
    // English must leave as it is.
    emit Form1->ComboBox->activated(0);
    const QString surveyText = Form1->RichEdit1->toPlainText();
    Form1->English1->trigger();
    QCOMPARE(Form1->RichEdit1->toPlainText(), surveyText);
}

// Opening a file moves the current folder to the Data folder. Storing a language must still write
// to preferencesPath, and no Preferences folder may appear below Data.
void TestLanguages::preferencesStayBelowProgramFolderAfterOpenFile() {
    m_kalvo->showMainWindow();
    m_kalvo->openDocument(m_kalvo->samplePath());
    QVERIFY(QDir::currentPath().endsWith(QStringLiteral("/Data")));
    Form1->French1->trigger();
    QCOMPARE(storedLanguage(m_kalvo->preferencesPath()), QStringLiteral("FR"));
    QVERIFY(!QFileInfo::exists(m_kalvo->programFolder() + QStringLiteral("/Data/Preferences")));
    // A relative "Preferences" resolves against the current folder, now Data, so this catches a
    // write that goes through a relative path.
    QVERIFY(!QFileInfo::exists(QStringLiteral("Preferences")));
}

// Only one message box may appear at start, with the application title as caption and Critical as
// icon. Its text gives the unwritable path on the first line and the reason on the second.
void TestLanguages::unwritablePreferences() {
    // A file where the Preferences folder should be: nothing can be written.
    writeFile(m_kalvo->programFolder() + QStringLiteral("/Preferences"), "in the way");
    m_kalvo->showMainWindow();
    auto boxes = m_kalvo->platform().requestsOf(ScriptedPlatform::Kind::Message);
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].caption, applicationTitle());
    const QString unable = QStringLiteral("Unable to write to %1").arg(m_kalvo->preferencesPath());
    // The reason follows on a second line.
    QCOMPARE(boxes[0].text,
             unable + QStringLiteral("\nCannot create the folder %1")
                          .arg(m_kalvo->programFolder() + QStringLiteral("/Preferences")));
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);

    // Recorded requests are cleared so that the next count covers only the write attempted by the
    // switch.
    m_kalvo->platform().clear();
    Form1->Danish1->trigger();
    // Active and checked for this run even though it could not be stored.
    QCOMPARE(checkedItems(), QStringList{"Danish1"});
    QCOMPARE(Form1->Button4->text(), QStringLiteral("Luk"));
    // Only the first line is compared here; the reason after the line break is not checked again.
    QCOMPARE(m_kalvo->platform().messages().size(), 1);
    QVERIFY(m_kalvo->platform().messages().constFirst().startsWith(unable + QLatin1Char('\n')));
}

// The table text uses '#' for a comment line, [row] headers and lines of a language code followed
// by a quoted text. Danish and German lack rows that English has, and fall back to the English
// text.
void TestLanguages::englishFallback() {
    TranslationTable table;
    QString error;
    // On failure, QVERIFY2 prints the parser's error message.
    QVERIFY2(table.parse("# test\n[Button1.Caption]\nEN \"Open\"\nFR \"Ouvrir\"\n"
                         "[IDS_0]\nEN \"Only English\"\n"
                         "[List.Items[0]]\nEN \"a\"\nSP \"x\"\n[List.Items[1]]\nEN \"b\"\n",
                         &error),
             qPrintable(error));
    QCOMPARE(table.text(QStringLiteral("Button1.Caption"), LanguageFrench),
             QStringLiteral("Ouvrir"));
    QCOMPARE(table.text(QStringLiteral("Button1.Caption"), LanguageDanish), QStringLiteral("Open"));
    QCOMPARE(table.text(QStringLiteral("IDS_0"), LanguageGerman), QStringLiteral("Only English"));
    // A row that is absent in every language gives a null QString, not an English fallback; isNull
    // tells it apart from an empty text.
    QVERIFY(table.text(QStringLiteral("IDS_9"), LanguageEnglish).isNull());
    // A language's list stops where its items stop; a language without any
    // item takes the English list.
    QCOMPARE(table.items(QStringLiteral("List"), LanguageSpanish), QStringList{"x"});
    QCOMPARE(table.items(QStringLiteral("List"), LanguageDutch), (QStringList{"a", "b"}));

    // A window shows English where its table lacks the active language.
    m_kalvo->showMainWindow();
    Form1->Danish1->trigger();
    // In Danish, Form1 finds a Danish text for string 12, while L1's caption keeps its English
    // text.
    QCOMPARE(Form1->texts().ids(12), QStringLiteral("Om"));
    QCOMPARE(Form1->texts().text(QStringLiteral("L1.Caption")), QStringLiteral("Language"));
}

void TestLanguages::tablesAreCompleteAndExact_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("rows");
    QTest::newRow("TForm1") << "TForm1" << 29;
    QTest::newRow("TForm2") << "TForm2" << 12;
    QTest::newRow("TForm3") << "TForm3" << 6;
    QTest::newRow("TFormArchive") << "TFormArchive" << 16;
}

void TestLanguages::tablesAreCompleteAndExact() {
    QFETCH(QString, window);
    QFETCH(int, rows);
    // The tables are read from Qt resources under :/lang/, named after the window class.
    QFile file(QStringLiteral(":/lang/%1.lang").arg(window));
    QVERIFY(file.open(QIODevice::ReadOnly));
    TranslationTable table;
    QString error;
    QVERIFY2(table.parse(file.readAll(), &error), qPrintable(error));
    QCOMPARE(table.rows().size(), rows);
    // Every row has all seven offered languages, each encodable as the
    // single-byte texts of the Windows tables.
    for (const QString &row : table.rows()) {
        // At least seven texts are required, so a table may carry languages beyond the seven
        // offered.
        QCOMPARE(table.allTexts(row).size() >= 7, true);
        // The loop relies on the language constants being consecutive integers from
        // LanguageEnglish to kLastLanguage.
        for (int language = LanguageEnglish; language <= kLastLanguage; ++language)
            QVERIFY2(win1252::canEncode(table.text(row, language)), qPrintable(row));
    }
}

void TestLanguages::exactBytesOfSpecialTexts() {
    // forWindow hands out the table for a window by class name as a const reference; no parse
    // happens in this test.
    const TranslationTable &form1 = TranslationTable::forWindow(QStringLiteral("TForm1"));
    // The texts are compared as encoded bytes, so punctuation, quotes and trailing spaces are
    // checked exactly as the Windows tables hold them.
    QCOMPARE(win1252::encode(form1.text(QStringLiteral("IDS_1"), LanguageDutch)),
             QByteArray("Aan het laden\x85"));
    QCOMPARE(win1252::encode(form1.text(QStringLiteral("IDS_3"), LanguageDutch)),
             QByteArray("\"Kies een bestand\""));
    QCOMPARE(win1252::encode(form1.text(QStringLiteral("IDS_3"), LanguageDanish)),
             QByteArray("V\xe6lg en fil "));
    QCOMPARE(win1252::encode(form1.text(QStringLiteral("Button1.Caption"), LanguageDanish)),
             QByteArray("\xc5"
                        "bn "));
    // A plain ASCII text is compared as a QString without encoding.
    QCOMPARE(form1.text(QStringLiteral("IDS_5"), LanguageItalian), QStringLiteral("errore 01"));
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLanguages)
#include "test_languages.moc"
