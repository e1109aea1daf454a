// Texts of the link for users and support: the advice for a device the user
// may not open, and the protocol trace's hex dump.

#include "ptypair.h"
#include "survey/link/linkclock.h"
#include "survey/link/linktrace.h"
#include "survey/link/serialwait.h"
#include "survey/link/sessionmessages.h"

#include <QtTest>
#include <sys/stat.h>

using sessionmessages::DeviceAccess;

class TestLinkTexts : public QObject {
    Q_OBJECT

private slots:
    // A group is named only when it may read and write the device.
    void permissionAdvice_data() {
        // The owner is always root; mode is the permission bits, and advice is the exact text
        // expected.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("advice");
        const int en = int(DumpLanguage::English);
        const int fr = int(DumpLanguage::French);
        // join is expected when the group may both read and write the device. usual is expected
        // otherwise and quotes the owner, the group and the three octal permission digits.
        const QString join =
            QStringLiteral("Permission denied on /dev/ttyUSB0: add the user to the group "
                           "\"%1\" and log in again.");
        const QString usual = QStringLiteral(
            "Permission denied on /dev/ttyUSB0 (owner root, group %1, mode %2): a serial device "
            "usually belongs to the group \"dialout\" with mode 660; a udev rule "
            "(GROUP=\"dialout\", MODE=\"0660\") sets that, then add the user to the group "
            "\"dialout\" and log in again.");
        QTest::newRow("660 dialout") << 0660 << "dialout" << en << join.arg("dialout");
        QTest::newRow("660 uucp") << 0660 << "uucp" << en << join.arg("uucp");
        QTest::newRow("600 root") << 0600 << "root" << en << usual.arg("root", "600");
        QTest::newRow("600 dialout") << 0600 << "dialout" << en << usual.arg("dialout", "600");
        // The group may read but not write (640), so it is not offered as the group to join.
        QTest::newRow("640 dialout: read only")
            << 0640 << "dialout" << en << usual.arg("dialout", "640");
        // Writing without reading (620) does not qualify the group either.
        QTest::newRow("620 tty: write only") << 0620 << "tty" << en << usual.arg("tty", "620");
        // Even with read and write for the group, root's group is never suggested.
        QTest::newRow("660 root: never root's group")
            << 0660 << "root" << en << usual.arg("root", "660");
        QTest::newRow("660 dialout, French")
            << 0660 << "dialout" << fr
            << QStringLiteral("Accès refusé à /dev/ttyUSB0 : ajoutez l'utilisateur au groupe "
                              "« dialout » puis ouvrez une nouvelle session.");
        QTest::newRow("600 root, French")
            << 0600 << "root" << fr
            << QStringLiteral("Accès refusé à /dev/ttyUSB0 (propriétaire root, groupe root, mode "
                              "600) : d'habitude un port série appartient au groupe « dialout » "
                              "avec le mode 660 ; une règle udev (GROUP=\"dialout\", "
                              "MODE=\"0660\") le règle, puis ajoutez l'utilisateur au groupe "
                              "« dialout » et ouvrez une nouvelle session.");
    }
    void permissionAdvice() {
        QFETCH(int, mode);
        QFETCH(QString, group);
        QFETCH(int, language);
        // S_IFCHR gives the mode a character device's type bits, as stat() would report them; the
        // advice still prints only the permission bits, so 0600 shows as "600".
        const DeviceAccess access{QStringLiteral("/dev/ttyUSB0"), mode_t(S_IFCHR | mode),
                                  QStringLiteral("root"), group};
        QTEST(sessionmessages::permissionAdvice(access, DumpLanguage(language)), "advice");
    }

    // The time is printed in seconds, right-aligned in ten characters with three decimals: 52 ms
    // gives "     0.052" and 61234 ms gives "    61.234". An arrow follows, "->" for sent bytes
    // and "<-" for received ones, then the hex column and the bytes as text, with a dot for each
    // unprintable byte.
    void traceLines_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArrayList>("lines");
        // The hex column is 47 characters wide (16 pairs of digits and 15 blanks) and is followed
        // by a two-space gap. Seven bytes use 20 characters, so 27 blanks plus the gap make 29.
        // One byte uses 2, which leaves 47.
        const QByteArray pad(29, ' ');
        QTest::newRow("command sent")
            << qint64(52) << true << QByteArray("UNLOCK\n")
            << QByteArrayList{"     0.052 -> 55 4e 4c 4f 43 4b 0a" + pad + "UNLOCK."};
        QTest::newRow("control byte received")
            << qint64(61234) << false << QByteArray(1, '\x06')
            << QByteArrayList{"    61.234 <- 06" + QByteArray(47, ' ') + "."};
        // The block is 3 + 18 = 21 bytes. The first line carries 16 of them and the second line
        // the remaining 5, both stamped with the same time. The three leading control bytes show
        // as dots.
        const QByteArray block = "\x01\x01\xFE" + QByteArray("0123456789abcdefXY");
        QTest::newRow("two lines, same time")
            << qint64(1500) << false << block
            << QByteArrayList{"     1.500 <- 01 01 fe 30 31 32 33 34 35 36 37 38 39 61 62 63  "
                              "...0123456789abc",
                              "     1.500 <- 64 65 66 58 59" + QByteArray(35, ' ') + "defXY"};
    }
    void traceLines() {
        QFETCH(qint64, ms);
        QFETCH(bool, sent);
        QFETCH(QByteArray, bytes);
        QTEST(QByteArrayList(FormatTraceLines(
                  ms, sent ? TraceDirection::Sent : TraceDirection::Received,
                  reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size()))),
              "lines");
    }

    // The device traces what crosses it, each way, only while asked.
    void deviceTracesBothWays() {
        PtyPair pty;
        auto port = OpenPortDevice(pty.path(), 9600, 'N', 8, 1);
        QCOMPARE(port->status, 0);
        QByteArrayList lines;
        // While the sink is set, each formatted trace line is handed to it; setting an empty
        // function stops tracing.
        SetLinkTraceSink([&lines](const QByteArray &line) { lines << line; });
        SendString(*port, "LOCK", '\n');
        pty.send("OK\n");
        char answer[8] = {};
        // ReadLine returning 0 shows the answer was read while the sink was still set, so the
        // received bytes are traced.
        QCOMPARE(ReadLine(*port, answer, int(sizeof answer), '\n', 500), 0);
        SetLinkTraceSink({});
        SendString(*port, "UNTRACED", '\n');
        // Exactly two lines are expected: LOCK sent and OK received. UNTRACED, sent after the sink
        // was cleared, adds none.
        QVERIFY2(lines.size() == 2, lines.join('\n').constData());
        QVERIFY2(lines[0].contains(" -> 4c 4f 43 4b 0a "), lines[0].constData());
        QVERIFY2(lines[1].contains(" <- 4f 4b 0a "), lines[1].constData());
    }
};

QTEST_GUILESS_MAIN(TestLinkTexts)
#include "test_linktexts.moc"
