#pragma once
// The texts of the conversion's messages, in English and French.

#include "survey/dump/convertdump.h"

namespace dumpmessages {

// "Can't open file SONVAR.bin" for the image, "... SONVAR.bak" for the
// archive: `fileName` is the file's name without its folder.
// The system's reason follows on a second line.
DumpMessage cantOpen(DumpProblem problem, const QString &fileName, const QString &reason,
                     DumpLanguage language);
// "Can't open file", then the document's path and why: the file may not be
// written, or (`folderRefused`) its folder takes no new file.
DumpMessage cantCreateDocument(const QString &path, const QString &reason, bool folderRefused,
                               DumpLanguage language);
DumpMessage cantWrite(DumpProblem problem, const QString &path, const QString &reason,
                      DumpLanguage language);
DumpMessage outOfMemory(DumpLanguage language);
DumpMessage lengthBeyondImage(int64_t announced, int64_t available, const QString &imageName,
                              bool archived, DumpLanguage language);
DumpMessage crcMismatch(int64_t announced, uint16_t computed);
DumpMessage incompleteLastRecord(DumpLanguage language);

} // namespace dumpmessages
