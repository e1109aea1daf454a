// sonvar-download as a user runs it, against sonvar-sim: the document, the
// archive, the progress on standard output and the messages on standard
// error. These runs take the session's real pauses (about nine seconds for a
// whole download).

#include "simprocess.h"
#include "survey/dump/dumpimage.h"
#include "survey/settings/comportmap.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

namespace {

// Builds an instrument image of two survey records with one other record between them, so the
// reader must step past that record to reach the second survey. The second survey reuses every
// field except the start time, which is 3600 s later, and the reference.
QByteArray twoSurveys() {
    std::vector<uint8_t> image;
    SurveyRecord record;
    record.startTime = 1700000000;
    record.switchBoxSerial = 12;
    record.instrumentSerial = 345;
    record.boardSerial = 678;
    record.pressure = 1500;
    record.baseBlack = 215;
    record.reference = "TANK 7";
    record.levels = {{Sensor::Red, 230}, {Sensor::Black, 245}};
    AppendSurveyRecord(image, record);
    AppendOtherRecord(image, 0x10);
    record.startTime += 3600;
    record.reference = "PIPE 2";
    AppendSurveyRecord(image, record);
    image.push_back(0xFF);
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

// Gives an empty array both for an empty file and for one that cannot be opened, so the checks
// below treat a missing document or archive as empty.
QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDownload : public QObject {
    Q_OBJECT

private slots:
    // Each row runs the real program once. exitCode, progress and messages are what it must return
    // and print, surveys is how many surveys the document must hold, and archived says whether
    // SONVAR.bak must hold the image.
    void download_data() {
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("progress");
        QTest::addColumn<QByteArray>("messages");
        QTest::addColumn<int>("surveys");
        QTest::addColumn<bool>("archived");
        // Standard output must match byte for byte; %1 stands for the document's path and is
        // filled in by download().
        QTest::newRow("whole download through COM5")
            << QStringList() << QString() << 0
            << QByteArray("10%\n29%\n30%\n40%\n50%\n60%\n70%\n100%\n1%\n2 surveys written to %1\n")
            << QByteArray() << 2 << true;
        // A wrong checksum still leaves the image archived, but the program writes no survey and
        // exits with 1.
        QTest::newRow("wrong CRC")
            << QStringList{"--crc", "beef"} << QStringLiteral("FR") << 1
            << QByteArray("10%\n29%\n30%\n40%\n50%\n60%\n") << QByteArray("CRC error") << 0 << true;
        QTest::newRow("no answer, French")
            << QStringList{"--silent"} << QStringLiteral("FR") << 1 << QByteArray()
            << QByteArray("Pas de réponde du SONVAR\n") << 0 << false;
    }
    void download() {
        QFETCH(QStringList, simOptions);
        QFETCH(QString, lang);
        QFETCH(QByteArray, messages);
        QFETCH(int, surveys);
        QFETCH(bool, archived);
        const QByteArray image = twoSurveys();
        SimProcess sim(image, simOptions);
        QVERIFY(!sim.path().isEmpty());
        // Index 4 is what the program reaches as COM5, since a name COMn resolves to index n - 1
        // (see comPortsReachMappedDevices in the serial test).
        QVERIFY(SetComPortDevice(4, sim.path()));

        QTemporaryDir folder;
        const QString document = folder.filePath(QStringLiteral("out.VEK"));
        {
            // An existing document lets a failed run show that it left the file untouched.
            QFile old(document);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older document\n");
        }
        QProcess download;
        download.setWorkingDirectory(folder.path());
        QStringList arguments{QStringLiteral("--port"), QStringLiteral("COM5"), document};
        if (!lang.isEmpty())
            arguments << QStringLiteral("--lang") << lang;
        download.start(QStringLiteral(DIST_DIR "/Data/sonvar-download"), arguments);
        // The 60 s limit stays well above the session's real pauses.
        QVERIFY(download.waitForFinished(60000));
        QTEST(download.exitCode(), "exitCode");
        QFETCH(QByteArray, progress);
        // QByteArray::replace changes progress in place, which is why progress is fetched here
        // rather than checked with QTEST.
        QCOMPARE(download.readAllStandardOutput(), progress.replace("%1", document.toUtf8()));
        const QByteArray errors = download.readAllStandardError();
        // Only the start of standard error is compared, so a row need give only the first words of
        // the message. An empty expectation demands a silent standard error, and on failure the
        // actual errors are printed.
        QVERIFY2(messages.isEmpty() ? errors.isEmpty() : errors.startsWith(messages),
                 errors.constData());

        const QByteArray written = readAll(document);
        // Counting this heading tells how many surveys reached the document: 2 for the whole
        // download, 0 when it fails.
        QCOMPARE(written.count("Survey started on "), surveys);
        // A failed download leaves the earlier document as it was.
        if (surveys == 0)
            QCOMPARE(written, QByteArray("an older document\n"));
        // PIPE 2 is the second record's reference, so finding it shows the reader got past the
        // other record.
        if (surveys > 0)
            QVERIFY(written.contains("Reference: PIPE 2\n"));
        // When nothing is archived, readAll's empty result accepts both an absent and an empty
        // backup.
        QCOMPARE(readAll(folder.filePath(QStringLiteral("SONVAR.bak"))),
                 archived ? image : QByteArray());
        // No trace or other file unless asked for (the folder's lock file
        // stays, empty).
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
            QVERIFY2(
                QStringList({"out.VEK", "SONVAR.bin", "SONVAR.bak", "SONVAR.lock"}).contains(name),
                qPrintable(name));
        // Clears the mapping so that the next row or test does not reach this row's simulator
        // terminal, which is gone once sim is destroyed.
        SetComPortDevice(4, QString());
    }

    // The instrument goes away in the middle of the transfer: the program
    // ends within two seconds with the transfer's code and the reason, and
    // the blocks acknowledged so far stay in SONVAR.bin.
    void pulledCableEndsTheDownloadAtOnce() {
        // 8192 bytes in 128-byte blocks make 64 blocks, far more than arrive before the stop.
        SimProcess sim(QByteArray(8192, 'x'), {QStringLiteral("--pace"), QStringLiteral("--block"),
                                               QStringLiteral("128")});
        QVERIFY(!sim.path().isEmpty());
        QTemporaryDir folder;
        QProcess download;
        download.setWorkingDirectory(folder.path());
        download.start(
            QStringLiteral(DIST_DIR "/Data/sonvar-download"),
            {QStringLiteral("--port"), sim.path(), folder.filePath(QStringLiteral("out.VEK"))});
        const QString image = folder.filePath(QStringLiteral("SONVAR.bin"));
        // Waiting until two whole blocks (256 bytes) are in SONVAR.bin places the stop in the
        // middle of the transfer.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(image).size() >= 256, 10000);
        // The clock also counts stop()'s own wait for the simulator to end, so the two-second
        // bound covers the hang-up and the program's exit together.
        QElapsedTimer clock;
        clock.start();
        sim.stop();
        QVERIFY(download.waitForFinished(10000));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(download.exitCode(), 1);
        QCOMPARE(download.readAllStandardError(),
                 QByteArray("Error in file transfer -612\nThe serial device ") +
                     sim.path().toLocal8Bit() + " went away (unplugged?).\n");
        const QByteArray kept = readAll(image);
        // Only whole blocks are kept: the size is a multiple of 128 and at least the two blocks
        // awaited above.
        QVERIFY(kept.size() >= 256 && kept.size() % 128 == 0);
        QCOMPARE(kept, QByteArray(kept.size(), 'x'));
    }

    // --trace FILE: every byte each way, with its time, as a hex dump.
    void traceOfTheLink() {
        // With --silent the simulator answers nothing, so the only traffic is the first command
        // sent, and the program exits with 1.
        SimProcess sim(twoSurveys(), {QStringLiteral("--silent")});
        QVERIFY(!sim.path().isEmpty());
        QTemporaryDir folder;
        const QString trace = folder.filePath(QStringLiteral("link.trace"));
        QProcess download;
        download.setWorkingDirectory(folder.path());
        download.start(QStringLiteral(DIST_DIR "/Data/sonvar-download"),
                       {QStringLiteral("--port"), sim.path(), QStringLiteral("--trace"), trace,
                        folder.filePath(QStringLiteral("out.VEK"))});
        QVERIFY(download.waitForFinished(30000));
        QCOMPARE(download.exitCode(), 1);
        const QList<QByteArray> lines = readAll(trace).split('\n');
        QCOMPARE(lines.size(), 2); // one line, and nothing after its newline
        // The line begins with a time that varies, so only its end is checked. The seven bytes
        // take 20 characters of a 47-character hex column; 27 blanks pad the column, and the
        // two-space gap brings the run of blanks to 29. The text column follows, showing the
        // newline as a dot.
        QVERIFY2(lines[0].endsWith(" -> 55 4e 4c 4f 43 4b 0a" + QByteArray(29, ' ') + "UNLOCK."),
                 lines[0].constData());
    }
};

QTEST_GUILESS_MAIN(TestDownload)
#include "test_download.moc"
