#pragma once
// The settings' logging category, off by default: one line per section of
// the preferences file written, and one per failure with its reason.
// QT_LOGGING_RULES="vek.kalvo.settings=true" switches it on.

#include <QLoggingCategory>

class IniFile;

Q_DECLARE_LOGGING_CATEGORY(lcKalvoSettings)

// Saves `file` (at `path`) after section `section` changed, logging the
// outcome; raises KalvoError "Unable to write to <path>" when it fails.
void saveSettings(IniFile &file, const QString &path, const QString &section);
