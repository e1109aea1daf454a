// KALVO installed: the program folder is not the user's, so every file the
// steps name lives in the per-user places; documents opened from the command
// line or dropped on the window go the way of Open file.
#include "kalvofixture.h"

#include "common/programpaths.h"
#include "kalvo/mainwindow/menu.h"
#include "kalvo/reports/fileselectiongui.h"
#include "kalvo/store/tmd.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

namespace {

// Resolves links and relative parts, so a current folder reached through a linked temp path still
// equals the data folder. It is empty for a path that does not exist.
QString canonical(const QString &path) {
    return QFileInfo(path).canonicalFilePath();
}

// The main window's message pane, read as plain text.
QString pane() {
    return Form1->RichEdit1->toPlainText();
}

// Creates the parent folders first, then writes. A failed open records a failure and returns from
// this helper, not from the caller.
void writeAll(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestInstalled : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startUsesTheUsersPreferences();
    void openFileStartsInTheUsersDataFolder();
    void getDataStartsTheInstalledSurveyInTheDataFolder();
    void defaultReportGoesToTheDocumentsFolder();
    void openDocument_data();
    void openDocument();
    void droppedDocumentIsOpened();

private:
    // Created in init and reset in cleanup before m_root, so the application is gone before its
    // temporary tree is removed.
    std::unique_ptr<KalvoFixture> m_kalvo;
    std::unique_ptr<QTemporaryDir> m_root;
    // Paths resolved from the fake tree under m_root.
    ProgramPaths m_paths;
};

// Builds a fake installed layout inside a temporary folder: the program in usr/bin, shared data in
// usr/share/kalvo, and the per-user places under home.
void TestInstalled::init() {
    m_kalvo = std::make_unique<KalvoFixture>();
    m_root = std::make_unique<QTemporaryDir>();
    const QString r = m_root->path();
    ProgramFacts facts;
    facts.executableFolder = r + "/usr/bin";
    facts.installedData = r + "/usr/share/kalvo";
    facts.home = r + "/home";
    facts.configHome = r + "/home/.config";
    facts.dataHome = r + "/home/.local/share";
    facts.cacheHome = r + "/home/.cache";
    facts.documents = r + "/home/Documents";
    QVERIFY(QDir().mkpath(facts.documents));
    // Installed default preferences, with English as the language.
    writeAll(facts.installedData + "/preference.ini", "[Language]\r\nLanguage=EN\r\n");
    m_paths = ProgramPaths::resolve(facts);
    QVERIFY(m_paths.preparePerUserFiles());
    // Set only after the per-user files are prepared, so every test below runs in this layout.
    setProgramPaths(m_paths);
}

void TestInstalled::cleanup() {
    m_kalvo.reset(); // back to the portable folder of the executable
    m_root.reset();
}

void TestInstalled::startUsesTheUsersPreferences() {
    // A first start with Danish as the installed default.
    QVERIFY(QFile::remove(m_paths.preferencesFile));
    writeAll(m_paths.preferencesDefaults, "[Language]\r\nLanguage=DAN\r\n");
    QVERIFY(m_paths.preparePerUserFiles());
    m_kalvo->showMainWindow();
    QVERIFY(Form1->languageItem(8)->isChecked()); // Danish, from the installed defaults
    Form1->languageItem(3)->trigger();            // Français
    QFile file(m_paths.preferencesFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The language change is saved in the per-user file. No Preferences folder appears beside the
    // fixture's program folder or the fake usr/bin.
    QVERIFY(file.readAll().contains("Language=FR"));
    QVERIFY(!QFileInfo::exists(m_kalvo->programFolder() + "/Preferences"));
    QVERIFY(!QFileInfo::exists(m_root->filePath("usr/bin/Preferences")));
}

void TestInstalled::openFileStartsInTheUsersDataFolder() {
    m_kalvo->showMainWindow();
    m_kalvo->openDocument(QString()); // cancelled
    const auto asked = m_kalvo->platform().requestsOf(ScriptedPlatform::Kind::OpenFile);
    // Exactly one open dialog was asked for, and it starts in the per-user data folder.
    QCOMPARE(asked.size(), size_t(1));
    QCOMPARE(asked[0].file.folder, m_paths.dataFolder);
}

void TestInstalled::getDataStartsTheInstalledSurveyInTheDataFolder() {
    m_kalvo->showMainWindow();
    // Button5 starts the survey program that lies beside the executable, with the data folder as
    // its working folder.
    QTest::mouseClick(Form1->Button5, Qt::LeftButton);
    const auto starts = m_kalvo->platform().requestsOf(ScriptedPlatform::Kind::StartProgram);
    QCOMPARE(starts.size(), size_t(1));
    QCOMPARE(starts[0].text, m_root->filePath("usr/bin/vek-survey"));
    QCOMPARE(starts[0].workingFolder, m_paths.dataFolder);
}

void TestInstalled::defaultReportGoesToTheDocumentsFolder() {
    m_kalvo->showMainWindow();
    // The default PDF path is Report.pdf in Documents, with native separators for the folder but a
    // slash before the file name.
    Form6->FormShow();
    QCOMPARE(Form6->EditPDF->text(),
             QDir::toNativeSeparators(m_root->filePath("home/Documents")) + "/Report.pdf");
}

void TestInstalled::openDocument_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("surveys");
    QTest::addColumn<QString>("message");

    // No bytes: the sample document's.
    const QByteArray document;
    QTest::newRow("survey document") << "A.VEK" << document << 6 << QString();
    // .TXT: read without base-measurement lines, so the base lines of a
    // .VEK make it fail as in Open file.
    QTest::newRow("text document of a .VEK") << "A.TXT" << document << 0 << "Cannot open this file";
    // Bytes that hold no survey give the same message and no surveys.
    QTest::newRow("not a document")
        << "B.VEK" << QByteArray("nothing here\n") << 0 << "Cannot open this file";
}

void TestInstalled::openDocument() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, surveys);
    QFETCH(QString, message);
    m_kalvo->showMainWindow();
    const QString path = m_root->filePath(name);
    // Empty bytes mean a copy of the sample, which holds six surveys.
    if (bytes.isEmpty())
        QVERIFY(QFile::copy(m_kalvo->samplePath(), path));
    else
        writeAll(path, bytes);
    // The current folder is set elsewhere first, so the check below shows that opening moves it to
    // the data folder.
    QDir::setCurrent(QDir::tempPath());
    Form1->openDocument(path);
    QCOMPARE(MD->surveyCount(), surveys);
    QCOMPARE(Form1->ComboBox->count(), surveys);
    QCOMPARE(m_kalvo->platform().messages(),
             message.isEmpty() ? QStringList() : QStringList{message});
    // After success the pane asks for a survey; after failure it asks for a file.
    QCOMPARE(pane(), QString(message.isEmpty() ? "Select a survey from the list" : "Open a file"));
    // As after Open file: the data folder is current.
    QCOMPARE(canonical(QDir::currentPath()), canonical(m_paths.dataFolder));
    // The path is opened directly, without asking for an open dialog.
    QVERIFY(m_kalvo->platform().requestsOf(ScriptedPlatform::Kind::OpenFile).empty());
}

void TestInstalled::droppedDocumentIsOpened() {
    m_kalvo->showMainWindow();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_kalvo->samplePath())});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Form1, &enter);
    // The window accepts both the enter and the drop of a single local file. QTRY_COMPARE then
    // polls until the six surveys are loaded.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Form1, &drop);
    QVERIFY(drop.isAccepted());
    QTRY_COMPARE(MD->surveyCount(), 6);
    QCOMPARE(pane(), QStringLiteral("Select a survey from the list"));

    // Two files, or something that is no local file, are not taken.
    QMimeData two;
    two.setUrls(
        {QUrl::fromLocalFile(m_kalvo->samplePath()), QUrl::fromLocalFile(m_kalvo->samplePath())});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
    // Acceptance is cleared before sending, so only the window's handler could set it.
    refused.setAccepted(false);
    QCoreApplication::sendEvent(Form1, &refused);
    QVERIFY(!refused.isAccepted());
    QMimeData remote;
    // A web address is not a local file, so it is refused even as a single URL.
    remote.setUrls({QUrl(QStringLiteral("https://example.org/A.VEK"))});
    QDragEnterEvent remoteEnter(QPoint(10, 10), Qt::CopyAction, &remote, Qt::LeftButton,
                                Qt::NoModifier);
    remoteEnter.setAccepted(false);
    QCoreApplication::sendEvent(Form1, &remoteEnter);
    QVERIFY(!remoteEnter.isAccepted());
}

QTEST_MAIN(TestInstalled)
#include "test_installed.moc"
