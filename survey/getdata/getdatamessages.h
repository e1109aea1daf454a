#pragma once
// The texts of Get data's own messages, in English and French.

#include "survey/dump/convertdump.h"

#include <QString>

namespace getdatamessages {

// The document cannot be created or written.
QString cannotCreate(const QString &path, const QString &reason, DumpLanguage language);
// Another download holds the folder.
QString folderBusy(const QString &folder, DumpLanguage language);
// The folder's lock file cannot be made.
QString folderUnusable(const QString &folder, const QString &reason, DumpLanguage language);
// After success, the document could not join the archive: `reason` names the
// archive and says why.
QString notArchived(const QString &reason, DumpLanguage language);
// After success: how many surveys went into which document.
QString written(int surveys, const QString &path, DumpLanguage language);

} // namespace getdatamessages
