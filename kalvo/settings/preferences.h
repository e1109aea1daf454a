#pragma once
// Where KALVO keeps its own files: everything is addressed from the program
// paths decided at start (common/programpaths.h), whatever folder is current
// (Open file leaves the data folder current).

#include <QString>

// The folder of the KALVO executable, or the one a test set. Setting it
// chooses the portable layout below that folder (an empty text: the
// executable's folder).
QString programFolder();
void setProgramFolder(const QString &folder);
// Makes KALVO's working folder current: the program folder, or (installed)
// the folder the reports go to.
void enterProgramFolder();

// <program folder>/Preferences/preference.ini, or (installed)
// $XDG_CONFIG_HOME/VEK/preference.ini
QString preferencesPath();

// Writes one value of the preferences file at `path` (creating its folder);
// raises KalvoError "Unable to write to <path>" when it cannot.
void writePreference(const QString &path, const QString &section, const QString &key,
                     const QString &value);
