// A busy serial device names the program that holds it: one that locked the
// device itself (flock), or one named by a UUCP lock file. A lock file whose
// program is gone holds nothing. Played on plain pseudo-terminals, where
// /proc shows who has them open.

#include "ptypair.h"
#include "survey/link/portholder.h"
#include "survey/link/sessionmessages.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestPortHolder : public QObject {
    Q_OBJECT

private slots:
    // Before each test function, lock files are looked up only in m_locks, a temporary folder that
    // lives as long as the test object; cleanup empties the list again.
    void init() {
        QVERIFY(m_locks.isValid());
        SetSerialLockFolders({m_locks.path()});
    }
    void cleanup() { SetSerialLockFolders({}); }

    // A lock name is "LCK.." followed by the device path after /dev/, with each slash turned into
    // an underscore. In the row for a path outside /dev, only the last part of the path is used.
    void lockNamesFollowTheConvention_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("lock");
        QTest::newRow("adapter") << "/dev/ttyUSB0"
                                 << "LCK..ttyUSB0";
        QTest::newRow("pseudo-terminal") << "/dev/pts/3"
                                         << "LCK..pts_3";
        QTest::newRow("outside /dev") << "/tmp/sonvar-test-none"
                                      << "LCK..sonvar-test-none";
    }
    void lockNamesFollowTheConvention() {
        QFETCH(QString, device);
        QFETCH(QString, lock);
        QCOMPARE(SerialLockName(device), lock);
    }

    void busyDeviceNamesItsHolder_data() {
        QTest::addColumn<bool>("byLockFile"); // else the holder locks the device itself
        QTest::addColumn<bool>("french");
        QTest::newRow("flock, English") << false << false;
        QTest::newRow("lock file, English") << true << false;
        QTest::newRow("lock file, French") << true << true;
    }

    void busyDeviceNamesItsHolder() {
        QFETCH(bool, byLockFile);
        QFETCH(bool, french);
        PtyPair pty;
        QVERIFY(pty.ok());
        QProcess holder;
        // The lock file names a live sleep process as the holder. Its process number is written
        // right-aligned in ten characters and followed by a newline, the usual layout of UUCP lock
        // files.
        if (byLockFile) {
            holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
            QVERIFY(holder.waitForStarted());
            writeLock(pty.path(), QByteArray::number(holder.processId()).rightJustified(10) + '\n');
        } else {
            // flock(1) locks the device and becomes "sleep", keeping it open.
            holder.start(QStringLiteral("flock"),
                         {QStringLiteral("-F"), QStringLiteral("-n"), pty.path(),
                          QStringLiteral("sleep"), QStringLiteral("60")});
            QVERIFY(holder.waitForStarted());
            // With -F, flock runs sleep without forking, so sleep keeps the process number
            // QProcess reports. The wait lasts until the holder is seen as sleep, which means the
            // lock is taken and sleep is running; an earlier open could find the device free.
            QTRY_VERIFY(FindPortHolder(pty.path()).has_value() &&
                        FindPortHolder(pty.path())->program == QLatin1String("sleep"));
        }

        std::unique_ptr<SerialPort> port = OpenPortDevice(pty.path(), 9600, 'N', 8, 1);
        // Both ways of holding the device give the same refusal status.
        QCOMPARE(port->status, int(kSerialAccessDenied));
        const DumpLanguage language = french ? DumpLanguage::French : DumpLanguage::English;
        const QString expected =
            french ? QStringLiteral("Pas de réponde du SONVAR\n%1 est utilisé par un autre "
                                    "programme.\nIl est tenu par le programme « sleep » "
                                    "(processus %2) : fermez-le puis recommencez.")
                   : QStringLiteral("No response of SONVAR\n%1 is in use by another program.\n"
                                    "It is held by the program \"sleep\" (process %2): close it "
                                    "and try again.");
        // noResponse reads the holder from the refused port and adds it below the no-response
        // line, with the process number QProcess started.
        QCOMPARE(sessionmessages::noResponse(language, port.get()),
                 expected.arg(pty.path()).arg(holder.processId()));
        ClosePort(std::move(port));
        // Killing sleep releases the flock, or leaves the lock file naming a finished program.
        holder.kill();
        holder.waitForFinished();
    }

    void lockOfAProgramGoneHoldsNothing() {
        PtyPair pty;
        QVERIFY(pty.ok());
        QProcess gone;
        // true exits at once, so once waitForFinished returns, its process number names no running
        // program.
        gone.start(QStringLiteral("true"), QStringList());
        QVERIFY(gone.waitForFinished());
        writeLock(pty.path(), QByteArray::number(gone.processId()).rightJustified(10) + '\n');
        // A lock file whose process has ended yields no holder, and the open that follows
        // succeeds.
        QVERIFY(!LockFileHolder(pty.path()));
        std::unique_ptr<SerialPort> port = OpenPortDevice(pty.path(), 9600, 'N', 8, 1);
        QCOMPARE(port->status, int(kSerialOk));
        ClosePort(std::move(port));
    }

private:
    // The file name comes from SerialLockName and sits in m_locks, the same place and name the
    // lookup uses.
    void writeLock(const QString &device, const QByteArray &content) {
        QFile lock(m_locks.filePath(SerialLockName(device)));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content);
    }

    QTemporaryDir m_locks;
};

QTEST_GUILESS_MAIN(TestPortHolder)
#include "test_portholder.moc"
