#pragma once
// Where both programs keep their files. Two ways to live, decided once at
// start:
// - portable: the program folder is writable by its user (as build/dist is,
//   and as on Windows): every file below the program folder, Survey and its
//   files in Data/;
// - installed: a package under /usr or /opt, read-only to its users: read-only
//   data (the report project, default preferences) from the install's data
//   folder, everything a user writes in the per-user XDG places.
// KALVO and Survey decide alike from their own executable's folder, so that
// Survey started by KALVO uses the same places.

#include <QString>

enum class ProgramMode { Portable, Installed };

// What the decision and the path table are made from. gather() reads them
// from the system; tests make them up.
struct ProgramFacts {
    // Folder of the running executable.
    QString executableFolder;
    // True for Survey and its companions, which live in Data/ below KALVO's
    // folder in a portable tree.
    bool surveySide = false;
    // access(2) on the executable's folder: may this user write there?
    bool folderWritable = false;
    // The install's data folder (share/kalvo beside bin/) when it is there.
    QString installedData;
    // VEK_PROGRAM_MODE: "portable" or "installed" forces the choice.
    QString modeOverride;
    // Per-user places (QStandardPaths: $XDG_CONFIG_HOME or ~/.config, ...).
    QString home, configHome, dataHome, cacheHome, documents;

    static ProgramFacts gather(const QString &executableFolder, bool surveySide);
};

struct ProgramPaths {
    ProgramMode mode = ProgramMode::Portable;
    // KALVO's program folder (portable) or the folder of the commands.
    QString programFolder;
    // The folder KALVO makes current before it touches its own files: the
    // program folder, or (installed) the report folder.
    QString workingFolder;
    // preference.ini, shared by KALVO (reads, writes) and Survey (reads).
    QString preferencesFile;
    // Installed: the file a user's preferences start from; empty otherwise.
    QString preferencesDefaults;
    // Report.rav, read-only.
    QString reportProject;
    // The chart bitmaps of a report flow.
    QString picturesFolder;
    // Survey's folder: SONVAR.bin, SONVAR.bak, first folder of Browse and of
    // KALVO's Open file.
    QString dataFolder;
    // The folder of the default PDF file.
    QString reportFolder;
    // The Survey program KALVO starts, and the folder it starts in.
    QString surveyProgram;
    QString surveyWorkingFolder;

    static ProgramMode decide(const ProgramFacts &facts);
    static ProgramPaths resolve(const ProgramFacts &facts);
    // The portable table rooted at `programFolder` (KALVO's folder).
    static ProgramPaths portable(const QString &programFolder);

    QString picture(const QString &name) const { return picturesFolder + u'/' + name; }

    // Installed: creates the per-user folders and the user's preferences file
    // from the installed defaults when it does not exist yet. Returns false
    // with a reason in `error` when a folder or the file cannot be made (the
    // program goes on: the step that needs it reports its own failure).
    bool preparePerUserFiles(QString *error = nullptr) const;
};

// The per-user settings folder of both programs: "VEK" in the XDG config
// folder `configHome` ($XDG_CONFIG_HOME, or ~/.config when it is unset).
QString perUserSettingsFolder(const QString &configHome);
// The same in this user's XDG config folder.
QString perUserSettingsFolder();

// The table in use: set once at start by each program; until then the
// portable table of the executable's folder.
const ProgramPaths &programPaths();
void setProgramPaths(const ProgramPaths &paths);

// Command names of the installed programs.
inline constexpr char kSurveyCommand[] = "vek-survey";
