// A cable pulled at each stage of a download: an instrument played on the
// master side of a pseudo-terminal by a thread hangs up at the chosen moment,
// and the session must end at once (in real time) with the step's message and
// a second line saying the device went away.

#include "ptypair.h"
#include "survey/link/instrumentsession.h"
#include "survey/link/xmodemreceive.h"
#include "survey/shared/crc16.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <poll.h>
#include <thread>

namespace {

using namespace xmodem;

enum class Stage { UnlockAnswer, DownloadAnswer, MidBlock, BetweenBlocks, BeforeEot };

// The instrument's side: answers as a SONVAR would, up to `stage`, then
// closes the master.
class HangingInstrument {
public:
    HangingInstrument(PtyPair &pty, Stage stage) : m_pty(pty), m_stage(stage) {}

    void run() {
        if (!awaitText("UNLOCK\n") || hangUpAt(Stage::UnlockAnswer))
            return hangUp();
        send("OK\n");
        if (!awaitText("DOWNLOAD\n") || hangUpAt(Stage::DownloadAnswer))
            return hangUp();
        // Two 128-byte blocks are announced.
        send("    1  100 " + QByteArray::number(crcOfImage(), 16).rightJustified(4, '0'));
        if (!awaitByte('C'))
            return hangUp();
        if (m_stage == Stage::MidBlock) {
            send(block(1).left(60));
            return hangUp();
        }
        send(block(1));
        if (!awaitByte(ACK) || hangUpAt(Stage::BetweenBlocks))
            return hangUp();
        send(block(2));
        awaitByte(ACK);
        hangUp(); // before the EOT
    }

    static QByteArray image() { return QByteArray(256, 'v'); }

private:
    static uint16_t crcOfImage() {
        const QByteArray bytes = image();
        return Crc16(reinterpret_cast<const uint8_t *>(bytes.constData()), 256, 0);
    }
    static QByteArray block(int number) {
        const QByteArray data = image().mid((number - 1) * 128, 128);
        const uint16_t crc = Crc16(reinterpret_cast<const uint8_t *>(data.constData()), 128, 0);
        return QByteArray(1, char(SOH)) + char(number) + char(255 - number) + data +
               char(crc >> 8) + char(crc & 0xFF);
    }
    bool hangUpAt(Stage stage) const { return m_stage == stage; }
    void hangUp() { m_pty.closeMaster(); }
    void send(const QByteArray &bytes) {
        if (::write(m_pty.master(), bytes.constData(), size_t(bytes.size())) < 0)
            return;
    }
    // Reads what Survey sends until `text` has come (at most 5 s).
    bool awaitText(const QByteArray &text) {
        for (int turn = 0; turn < 500 && !m_heard.contains(text); ++turn)
            readSome();
        if (!m_heard.contains(text))
            return false;
        m_heard.remove(0, m_heard.indexOf(text) + text.size());
        return true;
    }
    bool awaitByte(uint8_t byte) { return awaitText(QByteArray(1, char(byte))); }
    void readSome() {
        pollfd entry{m_pty.master(), POLLIN, 0};
        if (::poll(&entry, 1, 10) <= 0)
            return;
        char buffer[256];
        const ssize_t got = ::read(m_pty.master(), buffer, sizeof buffer);
        if (got > 0)
            m_heard.append(buffer, int(got));
    }

    PtyPair &m_pty;
    Stage m_stage;
    QByteArray m_heard;
};

} // namespace

class TestHangup : public QObject {
    Q_OBJECT

private slots:
    void hangUpEndsTheSessionAtOnce_data() {
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("bytesKept");
        const int en = int(DumpLanguage::English);
        const QString gone = QStringLiteral("\nThe serial device %1 went away (unplugged?).");
        const QString noResponse = QStringLiteral("No response of SONVAR") + gone;
        const QString transfer = QStringLiteral("Error in file transfer -612") + gone;
        QTest::newRow("before UNLOCK's answer")
            << int(Stage::UnlockAnswer) << en << noResponse << -1;
        QTest::newRow("before DOWNLOAD's answer")
            << int(Stage::DownloadAnswer) << en << noResponse << -1;
        QTest::newRow("in the middle of a block") << int(Stage::MidBlock) << en << transfer << 0;
        QTest::newRow("between blocks") << int(Stage::BetweenBlocks) << en << transfer << 128;
        QTest::newRow("waiting for EOT") << int(Stage::BeforeEot) << en << transfer << 256;
        QTest::newRow("waiting for EOT, French")
            << int(Stage::BeforeEot) << int(DumpLanguage::French)
            << QStringLiteral("Erreur lors du transfert de fichier -612\nLe périphérique série "
                              "%1 a disparu (débranché ?).")
            << 256;
    }
    void hangUpEndsTheSessionAtOnce() {
        QFETCH(int, stage);
        QFETCH(int, language);
        QFETCH(QString, message);
        QFETCH(int, bytesKept);
        QTemporaryDir folder;
        PtyPair pty;
        QVERIFY(pty.ok());
        InstrumentSession session;
        session.device = pty.path();
        session.language = DumpLanguage(language);
        session.imageFile = folder.filePath(QStringLiteral("SONVAR.bin"));
        QStringList messages;
        session.message = [&messages](const QString &text) { messages << text; };

        HangingInstrument instrument(pty, Stage(stage));
        QElapsedTimer clock;
        clock.start();
        std::thread player([&instrument] { instrument.run(); });
        const int result = RunInstrumentSession(session);
        const qint64 elapsed = clock.elapsed();
        player.join();

        QCOMPARE(result, 0);
        QCOMPARE(messages, QStringList{message.arg(pty.path())});
        // The instrument hangs up at once; the session notices within the
        // 2 seconds a user would wait for, not after the protocol's time
        // limits (50 ms pauses and the 500 ms answer wait at most).
        QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
        QFile image(session.imageFile);
        QCOMPARE(image.exists() ? int(image.size()) : -1, bytesKept);
    }
};

QTEST_GUILESS_MAIN(TestHangup)
#include "test_hangup.moc"
