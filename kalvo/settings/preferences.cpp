/*
 * Thin accessors over the program paths decided at start, plus a one-key write to a preferences
 * file.
 */
#include "kalvo/settings/preferences.h"

#include "common/inifile.h"
#include "common/programpaths.h"
#include "kalvo/settings/settingslog.h"

#include <QCoreApplication>
#include <QDir>

QString programFolder() {
    return programPaths().programFolder;
}

void setProgramFolder(const QString &folder) {
    // An empty folder stands for the executable's folder. The portable layout built from it
    // replaces the paths that every accessor here reads.
    setProgramPaths(
        ProgramPaths::portable(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder));
}

void enterProgramFolder() {
    QDir::setCurrent(programPaths().workingFolder);
}

QString preferencesPath() {
    return programPaths().preferencesFile;
}

void writePreference(const QString &path, const QString &section, const QString &key,
                     const QString &value) {
    IniFile file(path);
    file.writeString(section, key, value);
    // The file is saved after just this one key changed. saveSettings throws KalvoError when the
    // save fails.
    saveSettings(file, path, section);
}
