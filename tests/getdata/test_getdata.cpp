// Get data's guards around the instrument: the output file checked without
// touching it, one download per folder, and an earlier document that
// survives every failure.
#include "kalvo/archive/archive.h"
#include "kalvo/store/tmd.h"
#include "link/simprocess.h"
#include "survey/getdata/downloadlock.h"
#include "survey/getdata/getdata.h"
#include "survey/link/linkclock.h"
#include "survey/settings/comportmap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Returns the marker "<missing>" when the file cannot be opened, so a comparison fails with a
// visible reason instead of matching an empty file.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed QVERIFY or QCOMPARE here records the failure but only returns from this helper, so the
// calling test goes on with whatever was written.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Collects what one RunGetData call reports through its callbacks: each message in order, each
// progress position, and the outcome, which only means something once getData has assigned it.
struct Run {
    QStringList messages;
    QList<int> progress;
    GetDataOutcome outcome = GetDataOutcome::Written;
};

// Get data into `document` with the instrument on `device`.
Run getData(const QString &folder, const QString &document, const QString &device,
            DumpLanguage language = DumpLanguage::English) {
    // The callbacks write into the local `run`; they live in `request`, which goes out of scope
    // when this function returns, after RunGetData has finished.
    Run run;
    GetDataRequest request;
    request.folder = folder;
    request.documentPath = [document] { return document; };
    request.device = device;
    request.language = language;
    // With archiving off, the outcome and messages reflect only the lock, the document check and
    // the session.
    request.archiveDocument = false;
    request.message = [&run](const QString &text, bool) { run.messages << text; };
    request.progress = [&run](int position) { run.progress << position; };
    run.outcome = RunGetData(request);
    return run;
}

} // namespace

// Each slot checks one guard of RunGetData or of DownloadLock; each `_data` slot supplies the rows
// that QFETCH reads in the slot of the same name without the suffix.
class TestGetData : public QObject {
    Q_OBJECT
private slots:
    void documentCheckLeavesEverythingAsItWas();
    void lockIsExclusiveAndNeverStale();
    void lockIsHeldAgainstAnotherProcess();
    void secondDownloadIsRefusedBeforeTheInstrument_data();
    void secondDownloadIsRefusedBeforeTheInstrument();
    void failedSessionKeepsTheEarlierDocument();
    void unwritableDocumentIsRefusedWithItsReason();
    void reachesTheInstrumentThroughItsComPort();
    void downloadJoinsTheArchive_data();
    void downloadJoinsTheArchive();
    void absentAdapterIsNamed_data();
    void absentAdapterIsNamed();
};

// DocumentCanBeWritten must answer for an existing file without changing its bytes and for a new
// path without creating it.
void TestGetData::documentCheckLeavesEverythingAsItWas() {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.VEK"));
    writeFile(existing, "earlier surveys\n");
    QString reason;
    QVERIFY(DocumentCanBeWritten(existing, &reason));
    QCOMPARE(readAll(existing), QByteArray("earlier surveys\n"));
    const QString fresh = dir.filePath(QStringLiteral("new.VEK"));
    QVERIFY(DocumentCanBeWritten(fresh, &reason));
    QVERIFY(!QFile::exists(fresh)); // no empty document is left behind
    // The listing includes hidden files, so no temporary or probe file may be left behind either;
    // only old.VEK may be there.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("old.VEK")});
}

// The leftover SONVAR.lock shows that a lock file merely existing does not make acquire return
// Busy. A second DownloadLock in the same process gets Busy, and it gets Locked once the first is
// released.
void TestGetData::lockIsExclusiveAndNeverStale() {
    QTemporaryDir dir;
    // A lock file left by a run that crashed does not lock anything.
    writeFile(dir.filePath(QStringLiteral("SONVAR.lock")), "");
    DownloadLock first;
    QCOMPARE(first.acquire(dir.path()), DownloadLock::Result::Locked);
    DownloadLock second;
    QCOMPARE(second.acquire(dir.path()), DownloadLock::Result::Busy);
    first.release();
    QCOMPARE(second.acquire(dir.path()), DownloadLock::Result::Locked);

    DownloadLock nowhere;
    // A folder that does not exist gives Failed, and reason() carries the system's error text.
    QCOMPARE(nowhere.acquire(dir.filePath(QStringLiteral("gone"))), DownloadLock::Result::Failed);
    QCOMPARE(nowhere.reason(), QStringLiteral("No such file or directory"));
}

// The parent holds the lock and a forked child tries the same folder; the child reports Busy as
// exit status 0 and anything else as 1.
void TestGetData::lockIsHeldAgainstAnotherProcess() {
    QTemporaryDir dir;
    DownloadLock mine;
    QCOMPARE(mine.acquire(dir.path()), DownloadLock::Result::Locked);
    // The folder is encoded to bytes before the fork, and the child uses _exit so that no atexit
    // handlers or Qt test teardown run in the child.
    const QByteArray folder = QFile::encodeName(dir.path());
    const pid_t child = ::fork();
    if (child == 0) {
        DownloadLock theirs;
        ::_exit(theirs.acquire(QFile::decodeName(folder)) == DownloadLock::Result::Busy ? 0 : 1);
    }
    int status = -1;
    // waitpid returns the child's pid once the child is reaped; WIFEXITED rules out a child that
    // ended by a signal.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

// Each row gives the language as an int and the expected refusal text, with %1 for the folder.
void TestGetData::secondDownloadIsRefusedBeforeTheInstrument_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << int(DumpLanguage::English)
                             << QStringLiteral("Another download is running in the folder %1.\n"
                                               "Wait until it has finished, then try again.");
    QTest::newRow("French") << int(DumpLanguage::French)
                            << QStringLiteral(
                                   "Un autre transfert est en cours dans le dossier %1.\n"
                                   "Attendez qu'il soit terminé, puis réessayez.");
}

// The folder is locked by `running` before the run starts.
void TestGetData::secondDownloadIsRefusedBeforeTheInstrument() {
    QFETCH(int, language);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("out.VEK"));
    writeFile(document, "earlier\n");
    DownloadLock running;
    QCOMPARE(running.acquire(dir.path()), DownloadLock::Result::Locked);
    // The device does not exist: had the run gone on, it would report that
    // the instrument does not answer.
    const Run run = getData(dir.path(), document, dir.filePath(QStringLiteral("no-device")),
                            DumpLanguage(language));
    // The run must stop at the lock: Refused, exactly one message in the chosen language, no
    // progress at all, the earlier document unchanged, and no SONVAR.bin in the folder.
    QCOMPARE(run.outcome, GetDataOutcome::Refused);
    QCOMPARE(run.messages, QStringList{text.arg(dir.path())});
    QVERIFY(run.progress.isEmpty());
    QCOMPARE(readAll(document), QByteArray("earlier\n"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("SONVAR.bin"))));
}

// With no lock held, the run gets as far as the device that does not exist and fails as
// SessionFailed with a single message.
void TestGetData::failedSessionKeepsTheEarlierDocument() {
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("out.VEK"));
    writeFile(document, "earlier\n");
    const Run run = getData(dir.path(), document, dir.filePath(QStringLiteral("no-device")));
    QCOMPARE(run.outcome, GetDataOutcome::SessionFailed);
    QCOMPARE(run.messages.size(), 1);
    QVERIFY2(run.messages[0].startsWith(QStringLiteral("No response of SONVAR")),
             qPrintable(run.messages[0]));
    // The earlier document keeps its exact bytes after the failed session.
    QCOMPARE(readAll(document), QByteArray("earlier\n"));
    // The folder is free again for the next try.
    DownloadLock next;
    QCOMPARE(next.acquire(dir.path()), DownloadLock::Result::Locked);
}

// The document lies in a folder that does not exist, so the run is refused before any session.
void TestGetData::unwritableDocumentIsRefusedWithItsReason() {
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("missing folder/out.VEK"));
    const Run run = getData(dir.path(), document, dir.filePath(QStringLiteral("no-device")),
                            DumpLanguage::French);
    QCOMPARE(run.outcome, GetDataOutcome::Refused);
    QCOMPARE(run.messages,
             QStringList{QStringLiteral("Impossible de créer %1 :\n%2: No such file or directory")
                             .arg(document, dir.filePath(QStringLiteral("missing folder")))});
    // No lock file is left in the folder after this refusal.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("SONVAR.lock"))));
}

// The simulated instrument holds 0x800 bytes of 'x' and is reached only through port index 4
// mapped to its path; the request sets portIndex and no device.
void TestGetData::reachesTheInstrumentThroughItsComPort() {
    SimProcess sim(QByteArray(0x800, 'x'), {});
    QVERIFY(SetComPortDevice(4, sim.path()));
    QTemporaryDir dir;
    GetDataRequest request;
    request.folder = dir.path();
    request.documentPath = [&dir] { return dir.filePath(QStringLiteral("out.VEK")); };
    request.portIndex = 4;
    request.archiveDocument = false;
    {
        // The fast-forward clock is installed only for the session and is gone again before the
        // checks run.
        FastForwardClock clock(60);
        ScopedLinkClock use(clock);
        RunGetData(request);
    }
    // The mapping is cleared before the checks, so a failing check below does not leave index 4
    // pointing at the simulator for later tests.
    SetComPortDevice(4, QString());
    // The whole session ran on COM5's device: the memory was announced,
    // received and erased.
    QCOMPARE(request.announcedLength, 0x800);
    // The simulator records every command it received, and the exact sequence and its order are
    // compared.
    QCOMPARE(sim.commands(), QByteArray("UNLOCK\nDOWNLOAD\n\nerase 40917236\nLOCK\n"));
}

// Each archive URL has %1 for the temporary folder; an empty warning means no message may appear.
void TestGetData::downloadJoinsTheArchive_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("warning");
    QTest::newRow("archived") << QStringLiteral("sqlite:%1/archive.sqlite") << QString();
    // A server that is not there: the download is still a success, with one
    // warning naming the archive.
    QTest::newRow("server gone") << QStringLiteral("postgresql:///kalvo?host=%1/no-server")
                                 << QStringLiteral("The document could not be added to the "
                                                   "archive:\narchive PostgreSQL database kalvo "
                                                   "in the socket folder %1/no-server: ");
}

// The demo image is the instrument's memory, and the download must return Written in both rows,
// whatever the archive does.
void TestGetData::downloadJoinsTheArchive() {
    QFETCH(QString, archive);
    QFETCH(QString, warning);
    QFile demo(QStringLiteral(DEMO_IMAGE));
    QVERIFY(demo.open(QIODevice::ReadOnly));
    SimProcess sim(demo.readAll(), {});
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("demo.VEK"));
    Run run;
    GetDataRequest request;
    request.folder = dir.path();
    request.documentPath = [document] { return document; };
    request.device = sim.path();
    request.archiveUrl = archive.arg(dir.path());
    request.message = [&run](const QString &text, bool) { run.messages << text; };
    {
        FastForwardClock clock(60);
        ScopedLinkClock use(clock);
        QCOMPARE(RunGetData(request), GetDataOutcome::Written);
    }
    if (warning.isEmpty()) {
        QCOMPARE(run.messages, QStringList());
        // The archive is opened again from the same URL to see what the run recorded in it.
        const auto archived = Archive::open(*ArchiveLocation::parse(request.archiveUrl));
        const std::vector<SearchHit> hits = archived->search({});
        TMD store;
        // The written document is imported into a fresh store, and the number of surveys found
        // there is the number of hits the archive must hold.
        store.importSurveyDocument(document, false);
        QVERIFY(store.surveyCount() > 0);
        QCOMPARE(int(hits.size()), store.surveyCount());
        // front() has an element here because the two checks above show that the hit count equals
        // a survey count greater than zero.
        QCOMPARE(hits.front().documents, QStringList{document});
    } else {
        QCOMPARE(run.messages.size(), 1);
        // Only the start of the message is compared, so the error text after the final ": " is not
        // fixed.
        QVERIFY2(run.messages[0].startsWith(warning.arg(dir.path())), qPrintable(run.messages[0]));
    }
}

// Each stable name is one of two forms, a /dev/serial/by-id path or a USB socket name, and each is
// paired with a language and the expected message naming it.
void TestGetData::absentAdapterIsNamed_data() {
    QTest::addColumn<QString>("stable");
    QTest::addColumn<DumpLanguage>("language");
    QTest::addColumn<QString>("expected");
    const QString byId =
        QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_NOTHERE1-if00-port0");
    const QString bySocket = QStringLiteral("usb:1a86:7523@pci-0000:00:14.0-usb-0:9:1.0");
    QTest::newRow("by-id, English")
        << byId << DumpLanguage::English
        << "No response of SONVAR\nThe adapter " + byId + " is not plugged in.";
    QTest::newRow("by socket, French")
        << bySocket << DumpLanguage::French
        << "Pas de réponde du SONVAR\nL'adaptateur " + bySocket + " n'est pas branché.";
}

// Port index 5 is mapped to an adapter name, not to a device path.
void TestGetData::absentAdapterIsNamed() {
    // COM6 keeps an adapter that no machine running the tests has plugged in.
    QFETCH(QString, stable);
    QFETCH(DumpLanguage, language);
    QFETCH(QString, expected);
    QVERIFY(SetComPortDevice(5, stable));
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("out.VEK"));
    Run run;
    GetDataRequest request;
    request.folder = dir.path();
    request.documentPath = [&document] { return document; };
    request.portIndex = 5;
    request.language = language;
    request.message = [&run](const QString &text, bool) { run.messages << text; };
    run.outcome = RunGetData(request);
    // The mapping is cleared before the checks, so a failing check does not leave it in place.
    SetComPortDevice(5, QString());
    QCOMPARE(run.outcome, GetDataOutcome::SessionFailed);
    QCOMPARE(run.messages, QStringList{expected});
    // The failed session does not create the document.
    QVERIFY(!QFile::exists(document));
}

QTEST_GUILESS_MAIN(TestGetData)
#include "test_getdata.moc"
