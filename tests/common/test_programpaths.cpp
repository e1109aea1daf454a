// Where the programs keep their files: the choice between the portable and
// the installed way to live, and the paths of each.
#include "common/programpaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A KALVO (or Survey) that made up its facts: a package below /usr, a
// portable tree at /home/ann/kalvo, a user whose per-user places are the
// XDG defaults.
ProgramFacts facts(const QString &executableFolder, bool surveySide, bool writable,
                   const QString &installedData, const QString &modeOverride = {}) {
    // Every layout shares the same home and per-user places, so pathTable_data can spell expected
    // paths as literals. No file or environment variable is read.
    ProgramFacts made;
    made.executableFolder = executableFolder;
    made.surveySide = surveySide;
    made.folderWritable = writable;
    made.installedData = installedData;
    made.modeOverride = modeOverride;
    made.home = QStringLiteral("/home/ann");
    made.configHome = QStringLiteral("/home/ann/.config");
    made.dataHome = QStringLiteral("/home/ann/.local/share");
    made.cacheHome = QStringLiteral("/home/ann/.cache");
    made.documents = QStringLiteral("/home/ann/Documents");
    return made;
}

// Lets pathTable look up one of the ten members by the name in its data row. An unknown name
// returns a marker that equals no expected path, so the row fails instead of matching an empty
// string.
QString field(const ProgramPaths &paths, const QString &name) {
    const std::pair<const char *, QString> fields[] = {
        {"programFolder", paths.programFolder},
        {"workingFolder", paths.workingFolder},
        {"preferencesFile", paths.preferencesFile},
        {"preferencesDefaults", paths.preferencesDefaults},
        {"reportProject", paths.reportProject},
        {"picturesFolder", paths.picturesFolder},
        {"dataFolder", paths.dataFolder},
        {"reportFolder", paths.reportFolder},
        {"surveyProgram", paths.surveyProgram},
        {"surveyWorkingFolder", paths.surveyWorkingFolder},
    };
    for (const auto &[key, value] : fields)
        if (name == QLatin1String(key))
            return value;
    return QStringLiteral("<no such field>");
}

// Makes the parent folders first, so nested paths such as share/kalvo/Report.rav can be written
// directly.
void writeAll(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Empty on any open failure, including a missing file.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets or clears an environment variable for one scope.
class EnvironmentScope {
public:
    // A null value unsets the variable; an empty non-null one sets it empty. m_had is kept because
    // qgetenv alone cannot tell an unset variable from an empty one.
    EnvironmentScope(const char *name, const QString &value) : m_name(name) {
        m_had = qEnvironmentVariableIsSet(name);
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    // Restores the old value, or removes the variable if it was not set before the scope.
    ~EnvironmentScope() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // Not copyable, so each variable is restored by one object only.
    EnvironmentScope(const EnvironmentScope &) = delete;
    EnvironmentScope &operator=(const EnvironmentScope &) = delete;

private:
    // Only the pointer is kept. Every caller here passes a string literal, which outlives the
    // scope.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// The data folder of a packaged install, used by the rows that describe one.
const QString kShare = QStringLiteral("/usr/share/kalvo");

} // namespace

class TestProgramPaths : public QObject {
    Q_OBJECT
private slots:
    void decision_data();
    void decision();
    void pathTable_data();
    void pathTable();
    void gatheredFacts_data();
    void gatheredFacts();
    void installDataMarksAnInstallEvenWhereWritable();
    void perUserFilesStartFromTheInstalledDefaults();
    void perUserFilesKeepWhatTheUserHas();
    void portableWritesNothingAtStart();
};

void TestProgramPaths::decision_data() {
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("installedData");
    QTest::addColumn<QString>("modeOverride");
    QTest::addColumn<bool>("installed");

    // A writable executable folder without install data means portable; a read-only one means
    // installed.
    QTest::newRow("writable folder") << true << QString() << QString() << false;
    QTest::newRow("read-only folder") << false << QString() << QString() << true;
    // root, or a prefix in the user's home: bin/ is no program folder.
    QTest::newRow("install data beside a writable folder") << true << kShare << QString() << true;
    QTest::newRow("install data beside a read-only folder") << false << kShare << QString() << true;
    // An override wins over the facts in either direction.
    QTest::newRow("forced portable") << false << kShare << "portable" << false;
    QTest::newRow("forced installed") << true << QString() << "installed" << true;
    // An unrecognised override is ignored, and the facts decide: writable, so portable.
    QTest::newRow("unknown override is no choice") << true << QString() << "packaged" << false;
}

void TestProgramPaths::decision() {
    QFETCH(bool, writable);
    QFETCH(QString, installedData);
    QFETCH(QString, modeOverride);
    QFETCH(bool, installed);
    const ProgramFacts made =
        facts(QStringLiteral("/x/bin"), false, writable, installedData, modeOverride);
    // Compared against Installed so each row can state a plain bool.
    QCOMPARE(ProgramPaths::decide(made) == ProgramMode::Installed, installed);
    // resolve must record the same mode that decide returns.
    QCOMPARE(ProgramPaths::resolve(made).mode, ProgramPaths::decide(made));
}

void TestProgramPaths::pathTable_data() {
    QTest::addColumn<QString>("executableFolder");
    QTest::addColumn<bool>("surveySide");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("installedData");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // One way the programs can be laid out. Its ten expected paths each become one data row.
    struct Layout {
        const char *tag;
        QString executableFolder;
        bool surveySide;
        bool writable;
        QString installedData;
        QStringList expected; // in the order of `names`
    };
    const QStringList names = {"programFolder",       "workingFolder", "preferencesFile",
                               "preferencesDefaults", "reportProject", "picturesFolder",
                               "dataFolder",          "reportFolder",  "surveyProgram",
                               "surveyWorkingFolder"};
    const QString p = QStringLiteral("/home/ann/kalvo");
    // The portable tree holds everything, including the Survey program under Data/Survey. It has
    // no separate defaults file, so that entry is a null string.
    const QStringList portable = {p,
                                  p,
                                  p + "/Preferences/preference.ini",
                                  QString(),
                                  p + "/Preferences/Report.rav",
                                  p + "/Pictures",
                                  p + "/Data",
                                  p,
                                  p + "/Data/Survey",
                                  p};
    // Indexed by position below: 0 is preferences, 1 pictures, 2 data, 3 documents.
    const QStringList perUser = {"/home/ann/.config/VEK/preference.ini",
                                 "/home/ann/.cache/VEK/Pictures", "/home/ann/.local/share/VEK",
                                 "/home/ann/Documents"};
    // Installed: the program folder is the executable's own, the defaults come from kShare, the
    // Survey program sits beside it in /usr/bin, and the user's files go to the per-user places.
    const QStringList packaged = {
        "/usr/bin", perUser[3], perUser[0], kShare + "/preference.ini", kShare + "/Report.rav",
        perUser[1], perUser[2], perUser[3], "/usr/bin/vek-survey",      perUser[2]};
    // A portable tree copied where its users may not write: its own
    // read-only data and Survey, the users' files in their own places.
    const QString o = QStringLiteral("/opt/kalvo");
    // The tree's own Preferences files serve only as defaults here.
    const QStringList readOnlyTree = {o,
                                      perUser[3],
                                      perUser[0],
                                      o + "/Preferences/preference.ini",
                                      o + "/Preferences/Report.rav",
                                      perUser[1],
                                      perUser[2],
                                      perUser[3],
                                      o + "/Data/Survey",
                                      perUser[2]};
    // The Survey rows start one folder below the tree root (p/Data, o/Data) yet expect the same
    // ten paths as KALVO. resolve must therefore use surveySide to reach the tree root.
    const Layout layouts[] = {
        {"portable KALVO", p, false, true, {}, portable},
        {"portable Survey", p + "/Data", true, true, {}, portable},
        {"installed KALVO", "/usr/bin", false, false, kShare, packaged},
        {"installed Survey", "/usr/bin", true, false, kShare, packaged},
        {"read-only tree KALVO", o, false, false, {}, readOnlyTree},
        {"read-only tree Survey", o + "/Data", true, false, {}, readOnlyTree},
    };
    // 6 layouts times 10 names gives 60 rows, each tagged "layout: name".
    for (const Layout &layout : layouts) {
        for (qsizetype i = 0; i < names.size(); ++i) {
            QTest::addRow("%s: %s", layout.tag, qPrintable(names[i]))
                << layout.executableFolder << layout.surveySide << layout.writable
                << layout.installedData << names[i] << layout.expected[i];
        }
    }
}

void TestProgramPaths::pathTable() {
    QFETCH(QString, executableFolder);
    QFETCH(bool, surveySide);
    QFETCH(bool, writable);
    QFETCH(QString, installedData);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const ProgramPaths paths =
        ProgramPaths::resolve(facts(executableFolder, surveySide, writable, installedData));
    QCOMPARE(field(paths, name), expected);
}

void TestProgramPaths::gatheredFacts_data() {
    QTest::addColumn<bool>("xdgSet");
    QTest::addColumn<bool>("documentsFolderExists");
    QTest::newRow("XDG variables missing, no Documents") << false << false;
    QTest::newRow("XDG variables missing, Documents") << false << true;
    QTest::newRow("XDG variables set") << true << true;
}

void TestProgramPaths::gatheredFacts() {
    QFETCH(bool, xdgSet);
    QFETCH(bool, documentsFolderExists);
    // A temporary HOME, so gather reads only folders made here.
    QTemporaryDir home;
    const QString h = home.path();
    if (documentsFolderExists)
        QVERIFY(QDir(h).mkpath(QStringLiteral("Documents")));
    const EnvironmentScope homeScope("HOME", h);
    // A null QString unsets the XDG variable, so gather must fall back to the HOME-based defaults:
    // .config, .local/share and .cache.
    const EnvironmentScope config("XDG_CONFIG_HOME", xdgSet ? h + "/cfg" : QString());
    const EnvironmentScope data("XDG_DATA_HOME", xdgSet ? h + "/dat" : QString());
    const EnvironmentScope cache("XDG_CACHE_HOME", xdgSet ? h + "/cch" : QString());
    // Cleared so a mode set in the test's environment cannot force a result.
    const EnvironmentScope mode("VEK_PROGRAM_MODE", QString());

    // The executable folder given is the writable temporary home, with no share/kalvo beside it.
    // That yields empty install data and portable mode.
    const ProgramFacts gathered = ProgramFacts::gather(h, false);
    QCOMPARE(gathered.configHome, xdgSet ? h + "/cfg" : h + "/.config");
    QCOMPARE(gathered.dataHome, xdgSet ? h + "/dat" : h + "/.local/share");
    QCOMPARE(gathered.cacheHome, xdgSet ? h + "/cch" : h + "/.cache");
    // No documents folder: the reports go to the home folder.
    QCOMPARE(gathered.documents, documentsFolderExists ? h + "/Documents" : h);
    QVERIFY(gathered.folderWritable);
    QVERIFY(gathered.installedData.isEmpty());
    QCOMPARE(ProgramPaths::resolve(gathered).mode, ProgramMode::Portable);
}

void TestProgramPaths::installDataMarksAnInstallEvenWhereWritable() {
    // Tests may run as root, for whom every folder is writable: the install's
    // data folder beside bin/ decides, as it does for root running /usr/bin.
    QTemporaryDir prefix;
    // Only bin/ is made here. The share/kalvo folder beside it appears because writeAll creates
    // parents.
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    writeAll(prefix.filePath(QStringLiteral("share/kalvo/Report.rav")), "{}");
    const EnvironmentScope mode("VEK_PROGRAM_MODE", QString());
    const ProgramFacts gathered =
        ProgramFacts::gather(prefix.filePath(QStringLiteral("bin")), true);
    QCOMPARE(gathered.installedData, prefix.filePath(QStringLiteral("share/kalvo")));
    const ProgramPaths paths = ProgramPaths::resolve(gathered);
    QCOMPARE(paths.mode, ProgramMode::Installed);
    QCOMPARE(paths.surveyProgram, prefix.filePath(QStringLiteral("bin/vek-survey")));

    // An empty share/kalvo left behind is no install.
    QVERIFY(QFile::remove(prefix.filePath(QStringLiteral("share/kalvo/Report.rav"))));
    // An existing but empty share/kalvo must yield no install data.
    QVERIFY(
        ProgramFacts::gather(prefix.filePath(QStringLiteral("bin")), true).installedData.isEmpty());
    // Blanks and a capital letter in the override are expected to be accepted. It forces installed
    // even with no install data and a writable folder.
    const EnvironmentScope forced("VEK_PROGRAM_MODE", QStringLiteral(" Installed "));
    QCOMPARE(
        ProgramPaths::resolve(ProgramFacts::gather(prefix.filePath(QStringLiteral("bin")), true))
            .mode,
        ProgramMode::Installed);
}

void TestProgramPaths::perUserFilesStartFromTheInstalledDefaults() {
    QTemporaryDir root;
    ProgramFacts made = facts(root.filePath(QStringLiteral("usr/bin")), false, false,
                              root.filePath(QStringLiteral("usr/share/kalvo")));
    // The per-user places are redirected inside the temporary root, so the real user's folders
    // stay untouched.
    made.configHome = root.filePath(QStringLiteral("home/.config"));
    made.dataHome = root.filePath(QStringLiteral("home/.local/share"));
    made.cacheHome = root.filePath(QStringLiteral("home/.cache"));
    writeAll(root.filePath(QStringLiteral("usr/share/kalvo/preference.ini")),
             "[Language]\r\nLanguage=FR\r\n");
    // The defaults are made read-only. The copy must still be writable for its owner, so copying
    // the permissions as they are would fail the check below.
    QFile::setPermissions(root.filePath(QStringLiteral("usr/share/kalvo/preference.ini")),
                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const ProgramPaths paths = ProgramPaths::resolve(made);

    QString error;
    QVERIFY2(paths.preparePerUserFiles(&error), qPrintable(error));
    // Copied byte for byte, CR LF included. preparePerUserFiles must also make the data and
    // pictures folders.
    QCOMPARE(readAll(paths.preferencesFile), QByteArray("[Language]\r\nLanguage=FR\r\n"));
    QVERIFY(QFileInfo(paths.preferencesFile).permissions() & QFile::WriteOwner);
    QVERIFY(QFileInfo(paths.dataFolder).isDir());
    QVERIFY(QFileInfo(paths.picturesFolder).isDir());
}

void TestProgramPaths::perUserFilesKeepWhatTheUserHas() {
    QTemporaryDir root;
    ProgramFacts made = facts(root.filePath(QStringLiteral("bin")), false, false,
                              root.filePath(QStringLiteral("share")));
    made.configHome = root.filePath(QStringLiteral("config"));
    made.dataHome = root.filePath(QStringLiteral("data"));
    made.cacheHome = root.filePath(QStringLiteral("cache"));
    const ProgramPaths paths = ProgramPaths::resolve(made);
    // Both files exist. The user's DAN must be kept, not replaced by the defaults.
    writeAll(paths.preferencesDefaults, "[Language]\nLanguage=FR\n");
    writeAll(paths.preferencesFile, "[Language]\nLanguage=DAN\n");
    QVERIFY(paths.preparePerUserFiles());
    QCOMPARE(readAll(paths.preferencesFile), QByteArray("[Language]\nLanguage=DAN\n"));

    // No defaults installed: the file is left to the program's first write.
    QVERIFY(QFile::remove(paths.preferencesFile));
    QVERIFY(QFile::remove(paths.preferencesDefaults));
    // With neither file present, preparing still succeeds and creates no preferences file.
    QVERIFY(paths.preparePerUserFiles());
    QVERIFY(!QFile::exists(paths.preferencesFile));

    // A folder that cannot be made is reported, naming it.
    QVERIFY(QDir(root.filePath(QStringLiteral("data"))).removeRecursively());
    // A file takes the place of dataHome, so dataFolder below it cannot be made. The error must
    // name that folder.
    writeAll(root.filePath(QStringLiteral("data")), "a file in the way");
    QString error;
    QVERIFY(!paths.preparePerUserFiles(&error));
    QVERIFY2(error.contains(paths.dataFolder), qPrintable(error));
}

void TestProgramPaths::portableWritesNothingAtStart() {
    QTemporaryDir root;
    // Built from the portable root directly, without gathering facts.
    const ProgramPaths paths = ProgramPaths::portable(root.path());
    QVERIFY(paths.preparePerUserFiles());
    // After preparing, the root must still be empty: the portable layout copies and creates
    // nothing.
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestProgramPaths)
#include "test_programpaths.moc"
