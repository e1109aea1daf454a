/*
 * Runs one whole download into a folder. It checks first that the document can be written, then
 * takes the folder's lock, talks to the instrument to get SONVAR.bin, converts the image into the
 * document, and may then add the document to the archive. The lock is a local whose destructor
 * releases it on every return, so it covers the session, the conversion and the archiving.
 * Messages go to the caller through request.message with an error flag. A failed archiving step is
 * only a warning and leaves the outcome Written.
 */
#include "survey/getdata/getdata.h"

#include "common/programpaths.h"
#include "common/safefile.h"
#include "kalvo/archive/archive.h"
#include "survey/getdata/downloadlock.h"
#include "survey/getdata/getdatamessages.h"
#include "survey/link/instrumentsession.h"
#include "survey/settings/comportmap.h"
#include "survey/settings/serialdevices.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Adds the new document to the archive; the reason in words when it could
// not be, an empty text otherwise.
QString archiveDownload(const QString &document, const QString &archiveUrl) {
    // The choice of location reports its own problem text, and that text is returned as it is. An
    // exception other than the two types caught below passes on to the caller.
    const ProgramPaths &paths = programPaths();
    QString problem;
    const std::optional<ArchiveLocation> location =
        ArchiveLocation::choose(archiveUrl, paths.preferencesFile, paths.dataFolder, &problem);
    if (!location)
        return problem;
    try {
        Archive::open(*location)->addDocument(document);
    } catch (const ArchiveError &error) {
        return error.message();
    } catch (const DocumentError &error) {
        return error.message();
    }
    return {};
}

} // namespace

bool DocumentCanBeWritten(const QString &path, QString *reason) {
    // The document is written beside itself and renamed over: making (and
    // dropping) that temporary file proves both the folder and the file.
    SafeFile probe(path);
    // The probe file is dropped at once, so a successful check leaves nothing behind.
    if (probe.open()) {
        probe.discard();
        return true;
    }
    if (reason) {
        *reason =
            probe.folderRefused()
                ? QStringLiteral("%1: %2").arg(
                      QDir::toNativeSeparators(QFileInfo(path).absolutePath()), probe.reason())
                : probe.reason();
    }
    return false;
}

GetDataOutcome RunGetData(GetDataRequest &request) {
    const DumpLanguage language = request.language;
    auto say = [&request](const QString &text, bool error) {
        if (request.message)
            request.message(text, error);
    };
    // With no documentPath callback the chosen path is empty, and it goes to the check below as it
    // is.
    const QString chosen = request.documentPath ? request.documentPath() : QString();

    QString reason;
    if (!DocumentCanBeWritten(chosen, &reason)) {
        say(getdatamessages::cannotCreate(chosen, reason, language), true);
        return GetDataOutcome::Refused;
    }

    // The folder is made absolute so that the lock, the image file and the archive all name the
    // same place.
    const QString folder = QDir(request.folder).absolutePath();
    DownloadLock lock;
    switch (lock.acquire(folder)) {
    case DownloadLock::Result::Locked:
        break;
    case DownloadLock::Result::Busy:
        say(getdatamessages::folderBusy(folder, language), true);
        return GetDataOutcome::Refused;
    case DownloadLock::Result::Failed:
        say(getdatamessages::folderUnusable(
                folder,
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(lock.path()), lock.reason()),
                language),
            true);
        return GetDataOutcome::Refused;
    }

    InstrumentSession session;
    // A COM port is opened through its device in the per-user map; an
    // adapter's stable name reaches the node it has now.
    const ResolvedPort port = resolveSerialName(
        request.device.isEmpty() ? ComPortDevice(request.portIndex) : request.device);
    session.device = port.openPath();
    session.unpluggedAdapter = port.unplugged ? port.stored : QString();
    session.language = language;
    session.imageFile = QDir(folder).filePath(QStringLiteral("SONVAR.bin"));
    session.progress = request.progress;
    // The lambda refers to `say` by reference, which is fine because the session ends inside this
    // call.
    session.message = [&say](const QString &text) { say(text, true); };
    if (!RunInstrumentSession(session))
        return GetDataOutcome::SessionFailed;
    request.announcedLength = session.announcedLength;
    request.announcedCrc = session.announcedCrc;

    // The callback is asked again after the session. When it now returns an empty path, the path
    // that was checked before the session is used.
    QString target = request.documentPath ? request.documentPath() : QString();
    if (target.isEmpty())
        target = chosen;
    DumpConversion conversion;
    conversion.imagePath = session.imageFile;
    conversion.archivePath = QDir(folder).filePath(QStringLiteral("SONVAR.bak"));
    conversion.length = session.announcedLength;
    conversion.expectedCrc = session.announcedCrc;
    conversion.documentPath = target;
    conversion.language = language;

    bool mustEnd = false;
    DumpReport report;
    report.progress = request.progress;
    report.pause = request.pause;
    report.written = request.written;
    report.message = [&](const DumpMessage &message) {
        // A warning is shown without the error flag, and the conversion goes on after it.
        say(message.text, !message.warning);
        // Without SONVAR.bin or SONVAR.bak the program cannot go on.
        if (message.problem == DumpProblem::CantOpenImage ||
            message.problem == DumpProblem::CantOpenArchive)
            mustEnd = true;
    };
    if (ConvertImage(conversion, report)) {
        // The archive gets the committed document only after a successful conversion, and a
        // failure here changes the outcome to nothing worse than a warning.
        if (request.archiveDocument) {
            const QString warning = archiveDownload(target, request.archiveUrl);
            if (!warning.isEmpty())
                say(getdatamessages::notArchived(warning, language), false);
        }
        return GetDataOutcome::Written;
    }
    return mustEnd ? GetDataOutcome::ProgramMustEnd : GetDataOutcome::ConversionFailed;
}
