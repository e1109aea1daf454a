// Survey installed: it works in the user's data folder, Browse starts there,
// and the language comes from the user's own preferences file.
#include "surveyfixture.h"

#include "common/programpaths.h"
#include "survey/ui/csurveyapp.h"
#include "survey/ui/csurveydlg.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Each data row resolves a set of program facts built inside the row's fixture, makes those paths
// global, and then checks four things: the folder Survey starts in, the folder its dialog makes
// current, the Get data caption, and the folder offered by Browse.
class TestSurveyInstalled : public QObject {
    Q_OBJECT
private slots:
    // setProgramPaths changes state shared by every test. Each row points it into its own fixture,
    // which goes out of scope when start() returns. Resetting to portable paths at the
    // executable's folder keeps later rows and tests from seeing those paths.
    void cleanup() {
        setProgramPaths(ProgramPaths::portable(QCoreApplication::applicationDirPath()));
    }

    // The installed flag picks the installed or the portable set of facts. userPreferences holds
    // the bytes of the user's preference file, and an empty value means no file is written.
    // getData is the caption the Get data button must show.
    void start_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QByteArray>("userPreferences");
        QTest::addColumn<QString>("getData");
        QTest::newRow("installed, French")
            << true << QByteArray("[Language]\nLanguage=FR\n") << QStringLiteral("Transfert");
        QTest::newRow("installed, no file yet")
            << true << QByteArray() << QStringLiteral("Get data");
        // Portable, the file one level up from Survey's folder counts, not
        // the user's.
        QTest::newRow("portable") << false << QByteArray("[Language]\nLanguage=FR\n")
                                  << QStringLiteral("Get data");
    }

    void start() {
        QFETCH(bool, installed);
        QFETCH(QByteArray, userPreferences);
        QFETCH(QString, getData);
        SurveyFixture fixture;
        ProgramFacts facts;
        // An installed program runs from a bin folder under the fixture root. A portable program
        // runs from the fixture's program folder.
        facts.executableFolder = installed ? fixture.root() + "/usr/bin" : fixture.programFolder();
        facts.surveySide = true;
        // An installed program's folder is treated as not writable and has a shared data folder. A
        // portable program gets a writable folder and an empty installedData.
        facts.folderWritable = !installed;
        facts.installedData = installed ? fixture.root() + "/usr/share/kalvo" : QString();
        facts.home = fixture.root() + "/home";
        facts.configHome = fixture.configFolder();
        facts.dataHome = fixture.root() + "/home/.local/share";
        facts.cacheHome = fixture.root() + "/home/.cache";
        facts.documents = facts.home;
        const ProgramPaths paths = ProgramPaths::resolve(facts);
        // The per-user files must be prepared successfully before these paths become the global
        // ones.
        QVERIFY(paths.preparePerUserFiles());
        setProgramPaths(paths);
        // The file is written after the paths exist and before the dialog is built, because the
        // caption is checked as soon as the dialog is constructed. The portable row writes the
        // same French file but still expects "Get data", so in that mode this file has no effect
        // on the language.
        if (!userPreferences.isEmpty()) {
            QFile file(fixture.configFolder() + "/VEK/preference.ini");
            QVERIFY(QDir().mkpath(fixture.configFolder() + "/VEK"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(userPreferences);
        }

        const SurveyStart start = surveyStart(paths, facts.executableFolder, fixture.startPath());
        // An installed program works in the resolved per-user data folder, and a portable program
        // works in its own folder.
        const QString expectedFolder = installed ? paths.dataFolder : fixture.programFolder();
        QCOMPARE(start.folder, expectedFolder);
        // Building the dialog is what changes the current directory. Canonical paths are compared
        // so that symbolic links or different spellings of the same folder do not count as a
        // difference.
        CSurveyDlg dialog(start.folder, start.startPath);
        QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(),
                 QFileInfo(expectedFolder).canonicalFilePath());
        QCOMPARE(dialog.getDataButton()->text(), getData);
        dialog.OnBrowse(); // cancelled
        // The scripted platform records each save-file request. The cancelled Browse must have
        // asked exactly once, and it must have started in the expected folder.
        const auto requests = fixture.platform().requestsOf(ScriptedPlatform::Kind::SaveFile);
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests[0].file.folder, expectedFolder);
    }
};

QTEST_MAIN(TestSurveyInstalled)
#include "test_surveyinstalled.moc"
