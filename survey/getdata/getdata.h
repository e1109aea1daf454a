#pragma once
// Get data, as the downloader dialog and sonvar-download both run it: the
// output file checked, the folder of SONVAR.bin and SONVAR.bak locked, the
// session with the instrument, then the conversion into the document.
//
// An existing document is never emptied beforehand: it is replaced only by
// a complete new one, so a download that fails leaves the technician's
// earlier document as it was.

#include "survey/dump/convertdump.h"

#include <QString>
#include <cstdint>
#include <functional>

struct GetDataRequest {
    // The document's path, asked again before the conversion: a path chosen
    // during the transfer is the one written.
    std::function<QString()> documentPath;
    // The port: a COM index (0 is COM1), reached through the per-user device
    // map, or a device path when not empty.
    int portIndex = 0;
    QString device;
    DumpLanguage language = DumpLanguage::English;
    // The folder of SONVAR.bin and SONVAR.bak: the current folder.
    QString folder = QStringLiteral(".");

    // Every member below may be left empty.
    std::function<void(int position)> progress;
    // A message for the user; `error` false for warnings and notes.
    std::function<void(const QString &text, bool error)> message;
    std::function<void(int milliseconds)> pause;
    // After success: the number of surveys written and the document's path.
    std::function<void(int surveys, const QString &documentPath)> written;

    // After success the document joins the archive: the one named by
    // `archiveUrl` (a command line's --database), else the environment's,
    // the preferences file's or the data folder's. A failure there is a
    // warning; the download stays a success.
    bool archiveDocument = true;
    QString archiveUrl;

    // Set once the instrument answered "DOWNLOAD": the length and CRC it
    // announced, which the conversion checks.
    int64_t announcedLength = 0;
    int64_t announcedCrc = 0;
};

enum class GetDataOutcome {
    Written,          // the document holds the instrument's surveys
    Refused,          // nothing was asked of the instrument
    SessionFailed,    // the session reported its failure
    ConversionFailed, // the conversion reported its failure
    ProgramMustEnd,   // SONVAR.bin or SONVAR.bak cannot be opened
};

GetDataOutcome RunGetData(GetDataRequest &request);

// Whether the document at `path` could be written, leaving any existing
// content as it is. False with the reason in words otherwise.
bool DocumentCanBeWritten(const QString &path, QString *reason);
