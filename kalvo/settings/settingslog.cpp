/*
 * Defines the settings logging category and the save helper that each settings writer here ends
 * with.
 */
#include "kalvo/settings/settingslog.h"

#include "common/inifile.h"
#include "kalvo/settings/kalvoerror.h"

#include <QDir>

// With QtCriticalMsg as the threshold, the warning and info lines stay off until logging rules
// enable them.
Q_LOGGING_CATEGORY(lcKalvoSettings, "vek.kalvo.settings", QtCriticalMsg)

void saveSettings(IniFile &file, const QString &path, const QString &section) {
    if (!file.save()) {
        qCWarning(lcKalvoSettings).noquote()
            << "cannot write section" << section << "to" << QDir::toNativeSeparators(path) << ":"
            << file.reason();
        // The failure is logged before the throw, whatever later catches the error.
        throw unableToWrite(path, file.reason());
    }
    qCInfo(lcKalvoSettings).noquote()
        << "section" << section << "written to" << QDir::toNativeSeparators(path);
}
