/*
 * Decides where the programs find and keep their files. ProgramFacts::gather collects the
 * executable folder and whether it is writable, an install's data folder, a VEK_PROGRAM_MODE
 * override and the standard per-user folders; decide picks portable or installed from them, and
 * resolve turns them into a ProgramPaths. A portable layout keeps everything below one root; an
 * installed one reads defaults from read-only data and keeps settings, data, pictures and reports
 * in per-user folders, which preparePerUserFiles creates. programPaths returns what
 * setProgramPaths stored, or on first use without it a portable layout at the application folder.
 */
#include "common/programpaths.h"

#include "common/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>
#include <unistd.h>

#ifndef VEK_INSTALLED_DATA_FROM_BIN
// Relative to the executable folder: bin/../share/kalvo below an install prefix.
#define VEK_INSTALLED_DATA_FROM_BIN "../share/kalvo"
#endif

namespace {

QString clean(const QString &path) {
    return QDir::cleanPath(path);
}

// The folder that holds KALVO in a portable tree: Survey's side lives in
// Data/ below it.
QString portableRoot(const ProgramFacts &facts) {
    // Survey's executable lives in Data/, so its root is the parent: /opt/v/Data gives /opt/v.
    return clean(facts.surveySide ? facts.executableFolder + QStringLiteral("/..")
                                  : facts.executableFolder);
}

// Empty until setProgramPaths or the first programPaths call fills it.
std::optional<ProgramPaths> &pathsInUse() {
    static std::optional<ProgramPaths> paths;
    return paths;
}

} // namespace

ProgramFacts ProgramFacts::gather(const QString &executableFolder, bool surveySide) {
    ProgramFacts facts;
    facts.executableFolder = clean(QDir(executableFolder).absolutePath());
    facts.surveySide = surveySide;
    // access with W_OK tests this process's permission to write in the folder itself.
    facts.folderWritable =
        ::access(QFile::encodeName(facts.executableFolder).constData(), W_OK) == 0;
    const QString installed =
        clean(facts.executableFolder + u'/' + QLatin1String(VEK_INSTALLED_DATA_FROM_BIN));
    // The report project marks an install's data folder; a bare share/kalvo
    // left behind by something else does not count.
    if (QFileInfo::exists(installed + QStringLiteral("/Report.rav")))
        facts.installedData = installed;
    // Trimmed and lower-cased, so " Portable " counts; any value other than portable or installed
    // is ignored by decide.
    facts.modeOverride = qEnvironmentVariable("VEK_PROGRAM_MODE").trimmed().toLower();
    facts.home = QDir::homePath();
    facts.configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    facts.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    facts.cacheHome = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // xdg-user-dirs: a documents folder that does not exist means the home
    // folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    facts.documents = QFileInfo(documents).isDir() ? documents : facts.home;
    return facts;
}

// The override is checked first, then an install's data folder, then writability: a writable
// folder without install data is portable, a read-only one installed.
ProgramMode ProgramPaths::decide(const ProgramFacts &facts) {
    if (facts.modeOverride == QLatin1String("portable"))
        return ProgramMode::Portable;
    if (facts.modeOverride == QLatin1String("installed"))
        return ProgramMode::Installed;
    // An install's commands are installed even where this user may write
    // (root, or a prefix in the user's home): bin/ is no program folder.
    if (!facts.installedData.isEmpty())
        return ProgramMode::Installed;
    return facts.folderWritable ? ProgramMode::Portable : ProgramMode::Installed;
}

// Every path sits below the one root, and the working folders and the report folder are the root
// itself.
ProgramPaths ProgramPaths::portable(const QString &programFolder) {
    ProgramPaths paths;
    const QString root = clean(programFolder);
    paths.mode = ProgramMode::Portable;
    paths.programFolder = root;
    paths.workingFolder = root;
    paths.preferencesFile = root + QStringLiteral("/Preferences/preference.ini");
    paths.reportProject = root + QStringLiteral("/Preferences/Report.rav");
    paths.picturesFolder = root + QStringLiteral("/Pictures");
    paths.dataFolder = root + QStringLiteral("/Data");
    paths.reportFolder = root;
    paths.surveyProgram = root + QStringLiteral("/Data/Survey");
    paths.surveyWorkingFolder = root;
    return paths;
}

// Starts from the portable layout and overrides only what an install changes, so a read-only
// portable copy keeps programFolder and surveyProgram below its root.
ProgramPaths ProgramPaths::resolve(const ProgramFacts &facts) {
    const QString root = portableRoot(facts);
    ProgramPaths paths = portable(root);
    if (decide(facts) == ProgramMode::Portable)
        return paths;

    // Installed. A read-only copy of a portable tree still has its read-only
    // data and its Survey below the program folder.
    paths.mode = ProgramMode::Installed;
    const bool packaged = !facts.installedData.isEmpty();
    // Packaged: defaults come from share/kalvo; otherwise from the tree's own Preferences folder.
    const QString readOnlyData =
        packaged ? facts.installedData : root + QStringLiteral("/Preferences");
    if (packaged) {
        paths.programFolder = facts.executableFolder;
        paths.surveyProgram = facts.executableFolder + u'/' + QLatin1String(kSurveyCommand);
    }
    const QString vek = QStringLiteral("/VEK");
    // Settings go to the per-user folder while their defaults stay read-only: configHome
    // /home/u/.config gives /home/u/.config/VEK/preference.ini.
    paths.preferencesFile =
        perUserSettingsFolder(facts.configHome) + QStringLiteral("/preference.ini");
    paths.preferencesDefaults = readOnlyData + QStringLiteral("/preference.ini");
    paths.reportProject = readOnlyData + QStringLiteral("/Report.rav");
    // Pictures go below the cache home and data below the data home, each in a VEK folder.
    paths.picturesFolder = clean(facts.cacheHome + vek + QStringLiteral("/Pictures"));
    paths.dataFolder = clean(facts.dataHome + vek);
    paths.reportFolder = clean(facts.documents);
    paths.workingFolder = paths.reportFolder;
    paths.surveyWorkingFolder = paths.dataFolder;
    return paths;
}

// Portable mode needs nothing. Installed mode creates the three folders, then copies the defaults
// into the settings file; the first folder that cannot be made stops it with the error filled in.
bool ProgramPaths::preparePerUserFiles(QString *error) const {
    if (mode != ProgramMode::Installed)
        return true;
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString preferencesFolder = QFileInfo(preferencesFile).absolutePath();
    for (const QString &folder : {preferencesFolder, dataFolder, picturesFolder}) {
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("Cannot create the folder %1").arg(folder));
    }
    // An existing settings file is never replaced; a missing defaults file returns true with
    // nothing written.
    if (QFileInfo::exists(preferencesFile) || !QFileInfo::exists(preferencesDefaults))
        return true;
    QFile defaults(preferencesDefaults);
    if (!defaults.open(QIODevice::ReadOnly))
        return fail(
            QStringLiteral("Cannot read %1: %2").arg(preferencesDefaults, defaults.errorString()));
    // Whole or not at all: a half-copied file would be the user's settings.
    QString writeError;
    if (!WriteFileSafely(preferencesFile, defaults.readAll(), &writeError))
        return fail(writeError);
    return true;
}

QString perUserSettingsFolder(const QString &configHome) {
    return clean(configHome + QStringLiteral("/VEK"));
}

QString perUserSettingsFolder() {
    return perUserSettingsFolder(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

// Without setProgramPaths, the first call fixes a portable layout at the application folder for
// the rest of the run; applicationDirPath needs a QCoreApplication to exist.
const ProgramPaths &programPaths() {
    if (!pathsInUse())
        pathsInUse() = ProgramPaths::portable(QCoreApplication::applicationDirPath());
    return *pathsInUse();
}

// References returned by programPaths before this call refer to the same object and see the new
// values.
void setProgramPaths(const ProgramPaths &paths) {
    pathsInUse() = paths;
}
