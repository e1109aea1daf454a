/*
 * Finds the shared preferences file and reads its Language value. Installed, that is the user's
 * file; otherwise it sits beside the program folder's parent.
 */
#include "survey/settings/surveypreferences.h"

#include "common/inifile.h"
#include "common/programpaths.h"

#include <QDir>

QString preferredLanguageCode(const QString &programFolder) {
    // Installed, KALVO keeps the file in the user's configuration folder.
    const ProgramPaths &paths = programPaths();
    // Example: programFolder /opt/app/Survey gives /opt/app/Preferences/preference.ini once
    // cleanPath folds the "..".
    const QString path =
        paths.mode == ProgramMode::Installed
            ? paths.preferencesFile
            : QDir::cleanPath(
                  QDir(programFolder).filePath(QStringLiteral("../Preferences/preference.ini")));
    return IniFile::readValue(path, QStringLiteral("Language"), QStringLiteral("Language"));
}
