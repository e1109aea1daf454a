// The instrument session against sonvar-sim on a pseudo-terminal, with a
// clock that skips over silences: each row of the failure table, the answer
// quirks, the commands sent byte for byte, the progress steps, and the erase
// held back until the image is proven good.

#include "simprocess.h"
#include "survey/link/instrumentsession.h"
#include "survey/link/linkclock.h"
#include "survey/link/serialport.h"
#include "survey/link/sessionmessages.h"

#include <QtTest>
#include <random>
#include <unistd.h>

namespace {

// Runs RunInstrumentSession against a SimProcess device path while a FastForwardClock, installed
// by ScopedLinkClock, skips the waits. run() builds one session, collects its progress and
// messages through callbacks, and reads back the image file it left. The table-driven session test
// checks the result, the single message, the progress steps, the exact bytes SimProcess recorded
// and imageVerified. Other tests check TransferProgress on its own, how long silence and refusal
// take, a second run on the same SimProcess, and ports that cannot be opened. imageOf seeds its
// generator with 11, so the memory handed to SimProcess can be compared byte for byte with the
// downloaded image.
QByteArray imageOf(int size) {
    std::mt19937 random(11);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(random() & 0xFF);
    return bytes;
}

// Commands recorded for a fully successful session; the erase line appears only when the image is
// verified, so failing rows expect "UNLOCK\nDOWNLOAD\n\nLOCK\n" or less.
const QByteArray kFullExchange = "UNLOCK\nDOWNLOAD\n\nerase 40917236\nLOCK\n";

// Collects everything one session produced; the session is kept so tests can read fields it filled
// in, such as imageVerified, announcedLength and openStatus.
struct Run {
    int result = 0;
    QStringList messages;
    QList<int> progress;
    QByteArray image;
    // Link-clock milliseconds, so silences the clock skipped still count at their full length.
    int64_t elapsed = 0;
    InstrumentSession session;
};

} // namespace

class TestSession : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The clock is installed only for this call, so each run starts from a fresh fast-forward
    // clock.
    Run run(const QString &device, DumpLanguage language = DumpLanguage::English) {
        FastForwardClock clock(60);
        ScopedLinkClock use(clock);
        Run out;
        out.session.device = device;
        out.session.language = language;
        out.session.imageFile = m_dir.filePath(QStringLiteral("SONVAR.bin"));
        // Removed first so an image left by an earlier run, such as the first of two runs on one
        // SimProcess, cannot be read back as this run's.
        QFile::remove(out.session.imageFile);
        out.session.progress = [&out](int position) { out.progress << position; };
        out.session.message = [&out](const QString &text) { out.messages << text; };
        const int64_t start = clock.now();
        out.result = RunInstrumentSession(out.session);
        out.elapsed = clock.now() - start;
        // When no image file was written, out.image stays empty.
        QFile image(out.session.imageFile);
        if (image.open(QIODevice::ReadOnly))
            out.image = image.readAll();
        return out;
    }

private slots:
    // Each row gives the SimProcess options, memory size, language, expected result, the one
    // message or none, progress steps, exact command bytes and whether the image was verified.
    void session_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<int>>("progress");
        QTest::addColumn<QByteArray>("commands");
        QTest::addColumn<bool>("verified");
        // Two 1024-byte blocks: 20 after the first, 29 (never 30 before the
        // end) after the second.
        const QList<int> full{10, 20, 29, 30, 40, 50};
        const int en = int(DumpLanguage::English);
        const int fr = int(DumpLanguage::French);
        QTest::newRow("1K blocks")
            << QStringList() << 0x800 << en << 1 << QString() << full << kFullExchange << true;
        QTest::newRow("128-byte blocks, checksum")
            << QStringList{"--block", "128", "--checksum-only"} << 1000 << en << 1 << QString()
            << QList<int>{10, 12, 15, 17, 20, 22, 25, 27, 29, 30, 40, 50} << kFullExchange << true;
        QTest::newRow("OK LF CR passes") << QStringList{"--ok", "lfcr"} << 0x800 << en << 1
                                         << QString() << full << kFullExchange << true;
        // With CR LF the answer to UNLOCK is not accepted, so nothing follows the first command.
        QTest::newRow("OK CR LF does not") << QStringList{"--ok", "crlf"} << 0x800 << en << 0
                                           << QStringLiteral("No response of SONVAR")
                                           << QList<int>() << QByteArray("UNLOCK\n") << false;
        QTest::newRow("no answer") << QStringList{"--silent"} << 0x800 << en << 0
                                   << QStringLiteral("No response of SONVAR") << QList<int>()
                                   << QByteArray("UNLOCK\n") << false;
        QTest::newRow("no answer, French") << QStringList{"--silent"} << 0x800 << fr << 0
                                           << QStringLiteral("Pas de réponde du SONVAR")
                                           << QList<int>() << QByteArray("UNLOCK\n") << false;
        // Zero length: progress goes to 10 and back to 0, LOCK follows DOWNLOAD at once, and
        // nothing is erased.
        QTest::newRow("length 0") << QStringList() << 0 << en << 0
                                  << QStringLiteral("No measurements in SONVAR")
                                  << QList<int>{10, 0} << QByteArray("UNLOCK\nDOWNLOAD\nLOCK\n")
                                  << false;
        QTest::newRow("length 0, French")
            << QStringList() << 0 << fr << 0
            << QStringLiteral("Le SONVAR ne contient pas de mesures") << QList<int>{10, 0}
            << QByteArray("UNLOCK\nDOWNLOAD\nLOCK\n") << false;
        QTest::newRow("BAD") << QStringList{"--bad"} << 0x800 << en << 0
                             << QStringLiteral("No download allowed !!!\n") << QList<int>{10, 0}
                             << QByteArray("UNLOCK\nDOWNLOAD\nLOCK\n") << false;
        QTest::newRow("BAD, French")
            << QStringList{"--bad"} << 0x800 << fr << 0
            << QStringLiteral("Le téléchargement de données n'est pas autorisé !!!")
            << QList<int>{10, 0} << QByteArray("UNLOCK\nDOWNLOAD\nLOCK\n") << false;
        // An answer too short to hold the numbers, or one whose numbers do not parse, ends like an
        // empty memory.
        QTest::newRow("short answer")
            << QStringList{"--answer", " 1  800"} << 0x800 << en << 0
            << QStringLiteral("No measurements in SONVAR") << QList<int>{10, 0}
            << QByteArray("UNLOCK\nDOWNLOAD\nLOCK\n") << false;
        QTest::newRow("numbers that do not parse")
            << QStringList{"--answer", "length: unknown"} << 0x800 << en << 0
            << QStringLiteral("No measurements in SONVAR") << QList<int>{10, 0}
            << QByteArray("UNLOCK\nDOWNLOAD\nLOCK\n") << false;
        // A cancelled transfer ends without LOCK, and progress stays at 10.
        QTest::newRow("transfer cancelled")
            << QStringList{"--cancel"} << 0x800 << en << 0
            << QStringLiteral("Error in file transfer -606") << QList<int>{10}
            << QByteArray("UNLOCK\nDOWNLOAD\n") << false;
        QTest::newRow("transfer cancelled, French")
            << QStringList{"--cancel"} << 0x800 << fr << 0
            << QStringLiteral("Erreur lors du transfert de fichier -606") << QList<int>{10}
            << QByteArray("UNLOCK\nDOWNLOAD\n") << false;
        // The download still returns 1 and leaves the image, but imageVerified is false and the
        // erase line is missing.
        QTest::newRow("wrong CRC: locked, not erased")
            << QStringList{"--crc", "1234"} << 0x800 << en << 1 << QString() << full
            << QByteArray("UNLOCK\nDOWNLOAD\n\nLOCK\n") << false;
        // The progress is measured against 0x900 = 2304 bytes: after 1024, 10 + 20*1024/2304 =
        // 18.9 gives 18; after 2048, 27.8 gives 27.
        QTest::newRow("length beyond the image: locked, not erased")
            << QStringList{"--length", "900"} << 0x800 << en << 1 << QString()
            << QList<int>{10, 18, 27, 30, 40, 50} << QByteArray("UNLOCK\nDOWNLOAD\n\nLOCK\n")
            << false;
    }
    // progress, commands and verified are compared by column name through QTEST, so they need no
    // QFETCH.
    void session() {
        QFETCH(QStringList, options);
        QFETCH(int, size);
        QFETCH(int, language);
        QFETCH(int, result);
        QFETCH(QString, message);
        const QByteArray memory = imageOf(size);
        SimProcess sim(memory, options);
        QVERIFY(!sim.path().isEmpty());
        const Run out = run(sim.path(), DumpLanguage(language));
        QCOMPARE(out.result, result);
        QCOMPARE(out.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QTEST(out.progress, "progress");
        QTEST(sim.commands(), "commands");
        QTEST(out.session.imageVerified, "verified");
        if (result == 1) {
            // Only the first size bytes must match the memory; the file may run past them.
            QCOMPARE(out.image.left(size), memory);
            // The announced length equals size except in the --length row, where 0x900 is fixed
            // here.
            QCOMPARE(out.session.announcedLength, options.contains("--length") ? 0x900 : size);
        }
    }

    // The bar's position during the transfer: bytes received against the
    // announced length, from 10 towards 30 but never 30 before the end.
    void transferProgress_data() {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<int>("position");
        // Nothing received gives the starting position 10.
        QTest::newRow("nothing yet") << qint64(0) << qint64(0x800) << 10;
        QTest::newRow("first 128 of 64 KB") << qint64(128) << qint64(0x10000) << 10;
        QTest::newRow("a quarter") << qint64(0x400) << qint64(0x1000) << 15;
        QTest::newRow("half") << qint64(0x800) << qint64(0x1000) << 20;
        QTest::newRow("all but the filler") << qint64(0xFFF) << qint64(0x1000) << 29;
        // Receiving the whole length still gives 29; 30 is left for after the transfer has ended.
        QTest::newRow("all of it") << qint64(0x1000) << qint64(0x1000) << 29;
        QTest::newRow("filler beyond") << qint64(0x1400) << qint64(0x1000) << 29;
        // Nothing announced gives 10 rather than a division by zero.
        QTest::newRow("nothing announced") << qint64(1024) << qint64(0) << 10;
    }
    void transferProgress() {
        QFETCH(qint64, received);
        QFETCH(qint64, announced);
        QTEST(TransferProgress(received, announced), "position");
    }

    // A silent instrument must be reported after 1000 to 1500 ms of link time, measured on the
    // clock that skips the silence.
    void noInstrumentIsReportedAfterAboutASecond() {
        SimProcess sim(imageOf(100), {"--silent"});
        const Run out = run(sim.path());
        QCOMPARE(out.messages, QStringList{QStringLiteral("No response of SONVAR")});
        QVERIFY2(out.elapsed >= 1000 && out.elapsed < 1500,
                 qPrintable(QString::number(out.elapsed)));
    }

    void refusalIsRecognisedAtOnce() {
        SimProcess sim(imageOf(100), {"--bad"});
        const Run out = run(sim.path());
        QCOMPARE(out.result, 0);
        // Not the ten seconds of the 15-byte read: 50 + 50 ms of pauses, the
        // answer waits of "UNLOCK" and "LOCK".
        QVERIFY2(out.elapsed < 3000, qPrintable(QString::number(out.elapsed)));
    }

    // The erase at the end of the first run empties the SimProcess memory, so the second run finds
    // length 0; commands from both runs add up in sim.commands().
    void erasedMemoryAnnouncesNothing() {
        SimProcess sim(imageOf(0x800), {});
        QCOMPARE(run(sim.path()).result, 1);
        const Run second = run(sim.path());
        QCOMPARE(second.result, 0);
        QCOMPARE(second.messages, QStringList{QStringLiteral("No measurements in SONVAR")});
        QCOMPARE(sim.commands(), kFullExchange + "UNLOCK\nDOWNLOAD\nLOCK\n");
    }

    // No erase goes out after a CRC mismatch, so the second run still finds 0x800 bytes and
    // downloads them again.
    void unverifiedMemoryCanBeDownloadedAgain() {
        SimProcess sim(imageOf(0x800), {"--crc", "1"});
        QCOMPARE(run(sim.path()).result, 1);
        const Run second = run(sim.path());
        QCOMPARE(second.result, 1);
        QCOMPARE(second.session.announcedLength, 0x800);
    }

    void portThatCannotBeOpened_data() {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("second");
        // %1 in the second line is filled with the device path.
        QTest::newRow("missing") << true << int(DumpLanguage::English)
                                 << QStringLiteral("Device not found: %1");
        QTest::newRow("missing, French")
            << true << int(DumpLanguage::French) << QStringLiteral("Périphérique introuvable : %1");
        QTest::newRow("in use") << false << int(DumpLanguage::English)
                                << QStringLiteral("%1 is in use by another program.");
        QTest::newRow("in use, French") << false << int(DumpLanguage::French)
                                        << QStringLiteral("%1 est utilisé par un autre programme.");
    }
    void portThatCannotBeOpened() {
        QFETCH(bool, missing);
        QFETCH(int, language);
        QFETCH(QString, second);
        SimProcess sim(imageOf(0x800), {});
        // The missing case uses a path that does not exist; the in-use case opens the SimProcess
        // path first, here.
        const QString device = missing ? QStringLiteral("/dev/no-such-sonvar") : sim.path();
        // holder stays open until the test returns, so the session's own open of the same device
        // is refused.
        auto holder = missing ? nullptr : OpenPortDevice(device, 9600, 'N', 8, 1);
        const Run out = run(device, DumpLanguage(language));
        QCOMPARE(out.result, 0);
        const QString first = DumpLanguage(language) == DumpLanguage::French
                                  ? QStringLiteral("Pas de réponde du SONVAR")
                                  : QStringLiteral("No response of SONVAR");
        // All lines go into one message joined by newlines: the no-response text, then the device
        // text.
        QString expected = first + u'\n' + second.arg(device);
        if (!missing) {
            // The port left open above holds the device: this very program.
            PortHolder self{::getpid(), QString()};
            // The process name is read from /proc/self/comm to build the holder line expected from
            // heldBy.
            QFile comm(QStringLiteral("/proc/self/comm"));
            QVERIFY(comm.open(QIODevice::ReadOnly));
            // trimmed drops the newline that ends the comm contents.
            self.program = QString::fromLocal8Bit(comm.readAll()).trimmed();
            expected += u'\n' + sessionmessages::heldBy(self, DumpLanguage(language));
        }
        QCOMPARE(out.messages, QStringList{expected});
        // openStatus tells the two cases apart: not found, or access denied.
        QCOMPARE(out.session.openStatus, missing ? int(kSerialNotFound) : int(kSerialAccessDenied));
        // Nothing may reach SimProcess when the port cannot be opened.
        QCOMPARE(sim.commands(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
