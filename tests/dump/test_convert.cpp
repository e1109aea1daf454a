// The conversion after a download: SONVAR.bin read, SONVAR.bak grown, the
// CRC checked, the document written completely or not at all, and the
// progress and messages the dialog and the companions show.

#include "goldenfile.h"

#include "common/safefile.h"
#include "survey/dump/convertdump.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A relative name, resolved against the per-test folder that init() makes current.
const QString kDocument = QStringLiteral("out.VEK");

// Records everything ConvertDump reports so that each test can compare sequences and counts.
struct Reported {
    QList<int> progress;
    QList<int> pauses;
    QList<DumpMessage> messages;
    // Filled from the fourth callback, with one entry per document written.
    QList<int> written; // surveys in the document, once it is written

    // The lambdas capture `this`, so this Reported must outlive every call made through the
    // returned report. The field order follows DumpReport's member order: progress, message,
    // pause, written.
    DumpReport report() {
        return DumpReport{[this](int position) { progress << position; },
                          [this](const DumpMessage &message) { messages << message; },
                          [this](int milliseconds) { pauses << milliseconds; },
                          [this](int surveys, const QString &) { written << surveys; }};
    }
};

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A missing file yields "<missing>" rather than an empty array, so that an absent file does not
// compare equal to an empty one.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestDumpConvert : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;

    // Lays out the program folder as after a download: SONVAR.bin holding
    // `image`, the document created empty by the dialog.
    void download(const QByteArray &image) {
        // Relative names land in the per-test folder because init() made it the current directory.
        QVERIFY(writeFile(QStringLiteral("SONVAR.bin"), image));
        QVERIFY(writeFile(kDocument, QByteArray()));
    }

private slots:
    // Each test gets a fresh folder as its working directory, so the relative SONVAR.bin,
    // SONVAR.bak and document names never see another test's files.
    void init() {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        QVERIFY(QDir::setCurrent(m_folder->path()));
    }
    void cleanup() {
        // The working directory is moved out of the folder before the folder is deleted.
        QDir::setCurrent(QDir::tempPath());
        m_folder.reset();
    }

    // `length` and `crc` are the values announced for the image; `surveys` is the count reported
    // once the document is written.
    void imageBecomesDocument_data() {
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("crc");
        QTest::addColumn<QString>("golden");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<int>("surveys");
        QTest::newRow("two surveys among other records, padded blocks")
            << QStringLiteral("two_surveys.bin") << 0xBE << 0xBD07
            << QStringLiteral("two_surveys.VEK") << false << 2;
        QTest::newRow("second survey cut short by the length")
            << QStringLiteral("truncated.bin") << 0x78 << 0x685D << QStringLiteral("truncated.VEK")
            << true << 1;
    }
    void imageBecomesDocument() {
        QFETCH(QString, image);
        QFETCH(int, length);
        QFETCH(int, crc);
        QFETCH(QString, golden);
        QFETCH(bool, warned);
        QFETCH(int, surveys);
        const QByteArray bytes = readTestData(image);
        download(bytes);
        Reported reported;
        QVERIFY(ConvertDump(kDocument, length, crc, DumpLanguage::English, reported.report()));
        QVERIFY(matchesGoldenFile(golden, readFile(kDocument)));
        // The archive holds only the first `length` bytes of SONVAR.bin, even when the image is
        // longer.
        QCOMPARE(readFile(QStringLiteral("SONVAR.bak")), bytes.left(length));
        // Progress, pauses and the written count are compared in full, so any extra or reordered
        // report fails.
        QCOMPARE(reported.progress, (QList<int>{60, 70, 100, 1}));
        QCOMPARE(reported.pauses, QList<int>{50});
        QCOMPARE(reported.written, QList<int>{surveys});
        QCOMPARE(reported.messages.size(), warned ? 1 : 0);
        if (warned) {
            // The truncated row must report one warning of the IncompleteLastRecord kind, not an
            // error.
            QVERIFY(reported.messages[0].problem == DumpProblem::IncompleteLastRecord);
            QVERIFY(reported.messages[0].warning);
        }
        // Nothing but the document, the image and the archive is left behind.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    void endByteFirstGivesEmptyDocument() {
        // The first byte 0xC0 ends the walk at once, so the document stays empty and no message is
        // shown.
        download(QByteArray("\xC0\x01\x02", 3));
        Reported reported;
        QVERIFY(ConvertDump(kDocument, 3, 0x3584, DumpLanguage::English, reported.report()));
        QCOMPARE(readFile(kDocument), QByteArray());
        QVERIFY(reported.messages.isEmpty());
    }

    // Each conversion appends only its own announced length to whatever SONVAR.bak already holds.
    void archiveGrowsByEachLength() {
        const QByteArray first = readTestData(QStringLiteral("two_surveys.bin"));
        const QByteArray second = readTestData(QStringLiteral("truncated.bin"));
        QVERIFY(writeFile(QStringLiteral("SONVAR.bak"), "earlier"));
        Reported reported;
        download(first);
        QVERIFY(ConvertDump(kDocument, 0xBE, 0xBD07, DumpLanguage::English, reported.report()));
        download(second);
        QVERIFY(ConvertDump(kDocument, 0x78, 0x685D, DumpLanguage::English, reported.report()));
        // "earlier" comes first, then 0xBE bytes of the first image, then 0x78 bytes of the
        // second.
        QCOMPARE(readFile(QStringLiteral("SONVAR.bak")),
                 "earlier" + first.left(0xBE) + second.left(0x78));
    }

    // `archived` is the expected size of SONVAR.bak taken from the start of the image; -1 means
    // SONVAR.bak must not exist as a file.
    void failure_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("crc");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("archived");
        const auto english = int(DumpLanguage::English);
        const auto french = int(DumpLanguage::French);
        QTest::newRow("CRC mismatch")
            << "" << qint64(0xBE) << qint64(0x1234) << english << int(DumpProblem::CrcMismatch)
            << "CRC error: dBaseCRC = 0x1234  crc = 0xbd07 " << 0xBE;
        // French is requested here, but the row expects the same English CRC text.
        QTest::newRow("CRC mismatch, same text in French")
            << "" << qint64(0xBE) << qint64(0x5) << french << int(DumpProblem::CrcMismatch)
            << "CRC error: dBaseCRC = 0x 5  crc = 0xbd07 " << 0xBE;
        // The announced value is compared in full: 0x1BD07 fails even though its low 16 bits equal
        // the computed CRC.
        QTest::newRow("announced CRC above 0xFFFF never matches")
            << "" << qint64(0xBE) << qint64(0x1BD07) << english << int(DumpProblem::CrcMismatch)
            << "CRC error: dBaseCRC = 0x1bd07  crc = 0xbd07 " << 0xBE;
        // two_surveys.bin holds 256 bytes, so announcing 257 fails, yet all 256 received bytes are
        // still archived.
        QTest::newRow("length beyond SONVAR.bin")
            << "" << qint64(257) << qint64(0) << english << int(DumpProblem::LengthBeyondImage)
            << "The SONVAR announced 257 bytes of measurements, but SONVAR.bin holds only 256 "
               "bytes.\nThe bytes received were archived in SONVAR.bak."
            << 256;
        QTest::newRow("length beyond SONVAR.bin, French")
            << "" << qint64(0x1000) << qint64(0) << french << int(DumpProblem::LengthBeyondImage)
            << QString::fromUtf8("Le SONVAR a annoncé 4096 octets de mesures, mais SONVAR.bin "
                                 "n'en contient que 256.\nLes octets reçus ont été archivés dans "
                                 "SONVAR.bak.")
            << 256;
        QTest::newRow("no SONVAR.bin")
            << "no image" << qint64(0xBE) << qint64(0xBD07) << english
            << int(DumpProblem::CantOpenImage)
            << "Can't open file SONVAR.bin\nNo such file or directory" << -1;
        QTest::newRow("no SONVAR.bin, French")
            << "no image" << qint64(0xBE) << qint64(0xBD07) << french
            << int(DumpProblem::CantOpenImage)
            << "Impossible d'ouvrir le fichier SONVAR.bin\nNo such file or directory" << -1;
        QTest::newRow("SONVAR.bak cannot be opened")
            << "archive is a folder" << qint64(0xBE) << qint64(0xBD07) << french
            << int(DumpProblem::CantOpenArchive)
            << "Impossible d'ouvrir le fichier SONVAR.bak\nIs a directory" << -1;
        QTest::newRow("document cannot be created")
            << "document folder missing" << qint64(0xBE) << qint64(0xBD07) << english
            << int(DumpProblem::CantCreateDocument)
            << "Can't open file\ngone/out.VEK\nNo new file can be created in the folder "
               "%1/gone:\nNo such file or directory"
            << 0xBE;
        QTest::newRow("document cannot be created, French")
            << "document folder missing" << qint64(0xBE) << qint64(0xBD07) << french
            << int(DumpProblem::CantCreateDocument)
            << QString::fromUtf8("Impossible d'ouvrir le fichier\ngone/out.VEK\nAucun fichier ne "
                                 "peut être créé dans le dossier %1/gone :\nNo such file or "
                                 "directory")
            << 0xBE;
        // A disk that fills up: the archive is cut back to what it held, the
        // document left as it was, and the message says why.
        QTest::newRow("archive full")
            << "archive full" << qint64(0xBE) << qint64(0xBD07) << english
            << int(DumpProblem::CantWriteArchive)
            << "Error while writing the file SONVAR.bak:\nNo space left on device" << 0;
        QTest::newRow("document full at the sync")
            << "document full" << qint64(0xBE) << qint64(0xBD07) << french
            << int(DumpProblem::CantWriteDocument)
            << QString::fromUtf8("Erreur lors de l'écriture du fichier out.VEK :\nNo space left "
                                 "on device")
            << 0xBE;
    }
    // Every failure reports one message, leaves the document as the dialog
    // left it (here: holding older text) and keeps the archived bytes.
    void failure() {
        QFETCH(QString, setUp);
        QFETCH(qint64, length);
        QFETCH(qint64, crc);
        QFETCH(int, language);
        QFETCH(int, problem);
        QFETCH(QString, text);
        QFETCH(int, archived);
        const QByteArray image = readTestData(QStringLiteral("two_surveys.bin"));
        const QByteArray older("older document\n");
        QVERIFY(writeFile(kDocument, older));
        // The "no image" row leaves SONVAR.bin out, so opening it fails.
        if (setUp != QLatin1String("no image"))
            QVERIFY(writeFile(QStringLiteral("SONVAR.bin"), image));
        // A folder named SONVAR.bak makes opening the archive fail.
        if (setUp == QLatin1String("archive is a folder"))
            QVERIFY(QDir().mkdir(QStringLiteral("SONVAR.bak")));
        const QString document = setUp == QLatin1String("document folder missing")
                                     ? QStringLiteral("gone/out.VEK")
                                     : kDocument;
        // The archive fails at a write and the document at its sync. Rows with other setups leave
        // `fullFile` empty, so the hook never fires for them.
        const FileWriteStage fullAt =
            setUp == QLatin1String("archive full") ? FileWriteStage::Write : FileWriteStage::Sync;
        const QString fullFile = setUp == QLatin1String("archive full")
                                     ? QStringLiteral("SONVAR.bak")
                                 : setUp == QLatin1String("document full") ? kDocument
                                                                           : QString();
        // The hook captures locals by reference, and the target is matched by its name's suffix so
        // that only the one chosen file fails.
        SetFileWriteFault([&](FileWriteStage stage, const QString &target) {
            return stage == fullAt && !fullFile.isEmpty() && target.endsWith(fullFile) ? ENOSPC : 0;
        });
        Reported reported;
        const bool converted =
            ConvertDump(document, length, crc, DumpLanguage(language), reported.report());
        // Cleared straight after the call, before any check could return early with the hook still
        // installed and its captured locals gone.
        SetFileWriteFault({});
        QVERIFY(!converted);
        if (text.contains(QLatin1String("%1")))
            text = text.arg(QDir::currentPath());
        QCOMPARE(reported.messages.size(), 1);
        QCOMPARE(int(reported.messages[0].problem), problem);
        QVERIFY(!reported.messages[0].warning);
        QCOMPARE(reported.messages[0].text, text);
        // kDocument is checked even when the conversion was aimed at gone/out.VEK: the older text
        // must survive every failure.
        QCOMPARE(readFile(kDocument), older);
        // No dot-named file may remain in the folder after any failure.
        QVERIFY(QDir().entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden).isEmpty());
        if (archived >= 0)
            QCOMPARE(readFile(QStringLiteral("SONVAR.bak")), image.left(archived));
        else
            QVERIFY(!QFileInfo(QStringLiteral("SONVAR.bak")).isFile());
    }

    // Only the image path, length and document path are set, with no archive or CRC involved.
    void conversionWithoutArchiveOrCrc() {
        const QString image = QStringLiteral(TEST_DATA_DIR "/two_surveys.bin");
        DumpConversion conversion;
        conversion.imagePath = image;
        conversion.length = 0xBE;
        conversion.documentPath = kDocument;
        Reported reported;
        QVERIFY(ConvertImage(conversion, reported.report()));
        QVERIFY(matchesGoldenFile(QStringLiteral("two_surveys.VEK"), readFile(kDocument)));
        // The image is read from the test data folder, so the document is the only file created
        // here.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{kDocument});
    }

    // A negative length from a garbled answer converts nothing rather than
    // reading anywhere.
    void negativeLengthConvertsNothing() {
        download(readTestData(QStringLiteral("two_surveys.bin")));
        Reported reported;
        // The conversion still reports success, but the document and SONVAR.bak both stay empty.
        QVERIFY(ConvertDump(kDocument, -5, 0, DumpLanguage::English, reported.report()));
        QCOMPARE(readFile(kDocument), QByteArray());
        QCOMPARE(readFile(QStringLiteral("SONVAR.bak")), QByteArray());
    }

    void languageCodes() {
        // Only the exact code "FR" selects French; lower case, three letters and the empty code
        // all give English.
        QVERIFY(dumpLanguageFromCode(QStringLiteral("FR")) == DumpLanguage::French);
        for (const char *code : {"", "EN", "fr", "FRA"})
            QVERIFY(dumpLanguageFromCode(QLatin1String(code)) == DumpLanguage::English);
    }
};

QTEST_GUILESS_MAIN(TestDumpConvert)
#include "test_convert.moc"
