#pragma once
// File names as on Windows: a name matches a file of its
// folder in any letter case ("sample.vek" opens SAMPLE.VEK).

#include <QString>

// `path` when that file exists; else the file of the same folder whose name
// equals path's name but for letter case (the first in name order when there
// are several); else an empty text.
QString existingFileIgnoringCase(const QString &path);
