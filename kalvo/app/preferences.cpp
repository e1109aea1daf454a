/*
 * Keeps the folder the program treats as its own: a folder given to setProgramFolder overrides the
 * executable's folder, and the preferences path and the current folder follow whichever applies.
 * Writing a preference saves the ini file and throws when saving fails.
 */
#include "kalvo/app/preferences.h"

#include "common/inifile.h"
#include "kalvo/app/kalvoerror.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString &folderOverride() {
    // Empty until a folder is set; setting an empty text brings back the executable's folder.
    static QString folder;
    return folder;
}

} // namespace

QString programFolder() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder) {
    folderOverride() = folder;
}

void enterProgramFolder() {
    QDir::setCurrent(programFolder());
}

QString preferencesPath() {
    return programFolder() + QStringLiteral("/Preferences/preference.ini");
}

void writePreference(const QString &path, const QString &section, const QString &key,
                     const QString &value) {
    IniFile file(path);
    file.writeString(section, key, value);
    if (!file.save())
        throw unableToWrite(path, file.reason());
}
