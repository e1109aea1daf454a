// The serial driver on pseudo-terminals: opening, line parameters, the timed
// helpers, the device map and the idle hook.

#include "ptypair.h"
#include "survey/link/linkclock.h"
#include "survey/link/serialport.h"
#include "survey/link/serialwait.h"
#include "survey/settings/comportmap.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

namespace {

// Opens at 9600 baud, no parity, 8 data bits and 1 stop bit. A port object comes back even when
// the open fails, with the reason in status.
std::unique_ptr<SerialPort> openPty(const PtyPair &pty) {
    return OpenPortDevice(pty.path(), 9600, 'N', 8, 1);
}

} // namespace

class TestSerial : public QObject {
    Q_OBJECT

private slots:
    // The settings are read back on the slave side, the terminal the port opened.
    void opensRawLineAt9600() {
        PtyPair pty;
        QVERIFY(pty.ok());
        auto port = openPty(pty);
        QCOMPARE(port->status, 0);
        termios settings{};
        QCOMPARE(::tcgetattr(pty.slave(), &settings), 0);
        QCOMPARE(::cfgetospeed(&settings), speed_t(B9600));
        QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
        // Expects no parity, one stop bit and no hardware flow control; the next checks require no
        // software flow control or input translation, and no canonical input, echo or signals.
        QCOMPARE(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
        QCOMPARE(settings.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), tcflag_t(0));
        QCOMPARE(settings.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
        QCOMPARE(ClosePort(std::move(port)), 0);
    }

    // While a port is open, a second open of the same path gets kSerialAccessDenied. The refused
    // object must still be closed, and a third open succeeds only after both are closed.
    void secondOpenIsRefusedUntilClosed() {
        PtyPair pty;
        auto first = openPty(pty);
        QCOMPARE(first->status, 0);
        auto second = openPty(pty);
        QCOMPARE(second->status, int(kSerialAccessDenied));
        ClosePort(std::move(second));
        ClosePort(std::move(first));
        auto third = openPty(pty);
        QCOMPARE(third->status, 0);
    }

    void missingDeviceLeavesUnsupportedOperations() {
        // A failed open still counts as an open port until ClosePort, so even a refused port has
        // to be closed.
        const int before = OpenPortCount();
        auto port = OpenPortDevice(QStringLiteral("/dev/no-such-sonvar-port"), 9600, 'N', 8, 1);
        QCOMPARE(port->status, int(kSerialNotFound));
        QCOMPARE(OpenPortCount(), before + 1);
        uint8_t buffer[4];
        // Each operation on a port that never opened returns kSerialNotSupported.
        QCOMPARE(ReadChar(*port), int(kSerialNotSupported));
        QCOMPARE(WriteChar(*port, 'x'), int(kSerialNotSupported));
        QCOMPARE(ReadBuffer(*port, buffer, 4), int(kSerialNotSupported));
        QCOMPARE(ReceivedCount(*port), int(kSerialNotSupported));
        QCOMPARE(ClearTransmitQueue(*port), int(kSerialNotSupported));
        QCOMPARE(SetPortParameters(*port, 9600, 'N', 8, 1), int(kSerialNotSupported));
        QCOMPARE(ReadCharTimed(*port, 100), int(kSerialNotSupported));
        QCOMPARE(ClosePort(std::move(port)), 0);
        QCOMPARE(OpenPortCount(), before);
    }

    void notATerminalIsOtherError() {
        // /dev/null exists but is no terminal, and this case is told apart from a path that does
        // not exist (kSerialNotFound).
        auto port = OpenPortDevice(QStringLiteral("/dev/null"), 9600, 'N', 8, 1);
        QCOMPARE(port->status, int(kSerialOtherError));
    }

    // (A pseudo-terminal keeps no parity setting, so only the results, the
    // speed and the stop bits can be seen here.)
    void portParameters_data() {
        // speed and stopFlag are what the slave reports afterwards; unchanged is the 9600 that
        // openPty set.
        QTest::addColumn<long>("baud");
        QTest::addColumn<char>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("result");
        QTest::addColumn<speed_t>("speed");
        QTest::addColumn<tcflag_t>("stopFlag");
        const speed_t unchanged = B9600;
        QTest::newRow("9600 N 1") << 9600L << 'N' << 1 << 0 << unchanged << tcflag_t(0);
        // Parity letters are accepted in either case.
        QTest::newRow("lower-case n") << 9600L << 'n' << 1 << 0 << unchanged << tcflag_t(0);
        QTest::newRow("even, 2 stop bits")
            << 19200L << 'e' << 2 << 0 << speed_t(B19200) << tcflag_t(CSTOPB);
        QTest::newRow("odd") << 9600L << 'O' << 1 << 0 << unchanged << tcflag_t(0);
        // 115200 is the highest speed accepted. Each refused row, such as 230400, leaves the speed
        // and the stop bit as openPty set them.
        QTest::newRow("115200 is the top")
            << 115200L << 'N' << 1 << 0 << speed_t(B115200) << tcflag_t(0);
        QTest::newRow("230400 refused")
            << 230400L << 'N' << 1 << int(kSerialBadBaudRate) << unchanged << tcflag_t(0);
        QTest::newRow("parity X refused")
            << 9600L << 'X' << 1 << int(kSerialBadParity) << unchanged << tcflag_t(0);
        QTest::newRow("3 stop bits refused")
            << 9600L << 'N' << 3 << int(kSerialBadStopBits) << unchanged << tcflag_t(0);
    }
    void portParameters() {
        QFETCH(long, baud);
        QFETCH(char, parity);
        QFETCH(int, stopBits);
        QFETCH(int, result);
        PtyPair pty;
        auto port = openPty(pty);
        QCOMPARE(SetPortParameters(*port, baud, parity, 8, stopBits), result);
        termios settings{};
        ::tcgetattr(pty.slave(), &settings);
        QTEST(::cfgetospeed(&settings), "speed");
        QTEST(settings.c_cflag & CSTOPB, "stopFlag");
    }

    // terminator is the byte that ends a line, or -1 or -2 for the CR LF handling the rows show.
    // size counts the closing NUL, so 19 holds at most 18 bytes of text. left is what stays queued
    // afterwards.
    void readLine_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("terminator");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("left");
        // With LF as the terminator, a CR before it is data and stays in the line.
        QTest::newRow("OK CR LF keeps the CR")
            << QByteArray("OK\r\n") << 19 << 10 << 0 << QByteArray("OK\r") << 0;
        // A CR after the LF is not part of the line and waits in the queue (left 1).
        QTest::newRow("OK LF CR leaves the CR")
            << QByteArray("OK\n\r") << 19 << 10 << 0 << QByteArray("OK") << 1;
        // With -2, CR LF ends the line and is not stored; the X after it stays queued.
        QTest::newRow("CR LF ends a line for -2")
            << QByteArray("OK\r\nX") << 19 << -2 << 0 << QByteArray("OK") << 1;
        QTest::newRow("lone CR is kept for -1")
            << QByteArray("A\rB\r\n") << 19 << -1 << 0 << QByteArray("A\rB") << 0;
        // A CR held back in case an LF follows is stored when the time runs out.
        QTest::newRow("time-out stores a held CR")
            << QByteArray("AB\r") << 19 << 10 << int(kSerialTimeout) << QByteArray("AB\r") << 0;
        QTest::newRow("nothing at all")
            << QByteArray() << 19 << 10 << int(kSerialTimeout) << QByteArray() << 0;
        // The nineteenth byte is taken from the queue (left 0) but not stored, since the buffer
        // holds only 18 bytes and the NUL.
        QTest::newRow("19 bytes do not fit in 19")
            << QByteArray("ABCDEFGHIJKLMNOPQRS") << 19 << 10 << int(kSerialLineTooLong)
            << QByteArray("ABCDEFGHIJKLMNOPQR") << 0;
        QTest::newRow("18 bytes fit in 19") << QByteArray("ABCDEFGHIJKLMNOPQR\n") << 19 << 10 << 0
                                            << QByteArray("ABCDEFGHIJKLMNOPQR") << 0;
        // A bad size or terminator is refused before anything is read, so all three bytes stay
        // queued.
        QTest::newRow("size 1") << QByteArray("OK\n") << 1 << 10 << int(kSerialBadArgument)
                                << QByteArray() << 3;
        QTest::newRow("terminator 256")
            << QByteArray("OK\n") << 19 << 256 << int(kSerialBadArgument) << QByteArray() << 3;
        QTest::newRow("terminator -3")
            << QByteArray("OK\n") << 19 << -3 << int(kSerialBadArgument) << QByteArray() << 3;
    }
    void readLine() {
        QFETCH(QByteArray, input);
        QFETCH(int, size);
        QFETCH(QByteArray, line);
        QFETCH(int, terminator);
        QFETCH(int, result);
        // While use is in scope the link's waits run on this clock, and the time-out below is
        // checked against its readings.
        FastForwardClock clock(30);
        ScopedLinkClock use(clock);
        PtyPair pty;
        auto port = openPty(pty);
        pty.send(input);
        // Only the first byte is '?', so a read that stores nothing must still write the NUL for
        // the empty line to match.
        char buffer[32] = {'?'};
        const int64_t start = clock.now();
        QCOMPARE(ReadLine(*port, buffer, size, terminator, 500), result);
        // After a refused call the buffer and lastCount are not checked.
        if (result != kSerialBadArgument) {
            QCOMPARE(QByteArray(buffer), line);
            QCOMPARE(port->lastCount, int(line.size()));
        }
        if (result == kSerialTimeout)
            QVERIFY(clock.now() - start >= 500);
        QTEST(ReceivedCount(*port), "left");
        // Only failures mark the port: status turns negative for every result other than 0 and a
        // time-out.
        QCOMPARE(port->status < 0, result != 0 && result != kSerialTimeout);
    }

    void readExactlyStopsAtTheTimeLimit() {
        FastForwardClock clock(30);
        ScopedLinkClock use(clock);
        PtyPair pty;
        auto port = openPty(pty);
        // Only 4 of the 15 bytes asked for ever arrive.
        pty.send("1 80");
        uint8_t buffer[16] = {};
        const int64_t start = clock.now();
        // After 10000 ms on the test clock the call gives up with kSerialTimeout. It keeps the 4
        // bytes (lastCount 4) and leaves status at 0, because a time-out is not a failure.
        QCOMPARE(ReadExactly(*port, buffer, 15, 10000), int(kSerialTimeout));
        QVERIFY(clock.now() - start >= 10000);
        QCOMPARE(port->lastCount, 4);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 4), QByteArray("1 80"));
        QCOMPARE(port->status, 0);
    }

    void readExactlyTakesWhatArrivesInPieces() {
        PtyPair pty;
        auto port = openPty(pty);
        // Six bytes arrive first, and the hook sends 14 more on its third call, 20 in all. The
        // read takes 15 ("   1   800 1a2b"), and 5 ("\nmore") stay queued.
        pty.send("   1  ");
        int turns = 0;
        // Returning 0 lets the wait go on; in idleHookEndsAWait a negative return ends it.
        SetIdleHook([&](SerialPort &) {
            if (++turns == 3)
                pty.send(" 800 1a2b\nmore");
            return 0;
        });
        uint8_t buffer[16] = {};
        QCOMPARE(ReadExactly(*port, buffer, 15, 5000), 0);
        // The hook refers to pty, so it is cleared before pty is destroyed.
        SetIdleHook({});
        QCOMPARE(port->lastCount, 15);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 15), QByteArray("   1   800 1a2b"));
        QCOMPARE(ReceivedCount(*port), 5);
    }

    void sendString_data() {
        QTest::addColumn<int>("terminator");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("line");
        // The terminator is appended after the text: 10 adds LF, -1 adds nothing, -2 adds CR LF
        // and 0 adds a NUL byte. 256 and -3 are refused with nothing written.
        QTest::newRow("LF") << 10 << 0 << QByteArray("LOCK\n");
        QTest::newRow("text alone") << -1 << 0 << QByteArray("LOCK");
        QTest::newRow("CR LF") << -2 << 0 << QByteArray("LOCK\r\n");
        QTest::newRow("NUL") << 0 << 0 << QByteArray("LOCK\0", 5);
        QTest::newRow("256") << 256 << int(kSerialBadArgument) << QByteArray();
        QTest::newRow("-3") << -3 << int(kSerialBadArgument) << QByteArray();
    }
    void sendString() {
        QFETCH(int, terminator);
        QFETCH(int, result);
        PtyPair pty;
        auto port = openPty(pty);
        QCOMPARE(SendString(*port, "LOCK", terminator), result);
        // When nothing should arrive, 50 ms is enough to show that the master received nothing.
        QTEST(pty.received(result == 0 ? 500 : 50), "line");
    }

    void drainInputEmptiesTheQueue() {
        PtyPair pty;
        auto port = openPty(pty);
        // send returns once the slave side can read, so the count is taken after the bytes have
        // arrived.
        pty.send(QByteArray(300, 'x'));
        QCOMPARE(ReceivedCount(*port), 300);
        DrainInput(*port);
        QCOMPARE(ReceivedCount(*port), 0);
        // After the drain, ReadChar on the empty queue returns kSerialTimeout.
        QCOMPARE(ReadChar(*port), int(kSerialTimeout));
    }

    // The default hook keeps the application alive while a wait goes on.
    void waitsRunPendingEvents() {
        PtyPair pty;
        auto port = openPty(pty);
        bool fired = false;
        // A zero-delay timer fires only while events are processed, and here that can happen only
        // inside the 50 ms wait.
        QTimer::singleShot(0, this, [&] { fired = true; });
        QCOMPARE(ReadCharTimed(*port, 50), int(kSerialTimeout));
        QVERIFY(fired);
    }

    // In an application the wait is the event loop: a timer's event runs
    // during it, and the bytes that event sends end it at once; a block of
    // bytes wakes it once, not byte by byte.
    void eventLoopWaitEndsWhenBytesArrive() {
        PtyPair pty;
        auto port = openPty(pty);
        // The bytes are sent by a timer 30 ms later, so they can arrive only during the read's
        // wait.
        QTimer::singleShot(30, this, [&pty] { pty.send("0123456789"); });
        QElapsedTimer clock;
        clock.start();
        uint8_t bytes[10] = {};
        QCOMPARE(ReadBytesTimed(*port, bytes, 10, 5000), 0);
        // Finishing in under one second against a 5000 ms limit shows that the wait ended when the
        // bytes came.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(QByteArray(reinterpret_cast<char *>(bytes), 10), QByteArray("0123456789"));
        // A silence within a block is a time-out, and what came is kept.
        // (Written directly: the terminal now wakes its readers only for a
        // whole block, which PtyPair::send would wait for.)
        QCOMPARE(::write(pty.master(), "ab", 2), 2);
        // Two of four bytes arrive and then 100 ms of silence follow, giving kSerialTimeout with
        // lastCount 2.
        QCOMPARE(ReadBytesTimed(*port, bytes, 4, 100), int(kSerialTimeout));
        QCOMPARE(port->lastCount, 2);
    }

    void idleHookEndsAWait() {
        PtyPair pty;
        auto port = openPty(pty);
        // A hook returning -77 ends the wait at once instead of after 5000 ms, and the value
        // becomes both the result and the port's status.
        SetIdleHook([](SerialPort &) { return -77; });
        const int result = ReadCharTimed(*port, 5000);
        SetIdleHook({});
        QCOMPARE(result, -77);
        QCOMPARE(port->status, -77);
    }

    void otherEndGoneEndsAWait() {
        auto pty = std::make_unique<PtyPair>();
        auto port = openPty(*pty);
        const QString path = pty->path();
        ::close(pty->master()); // the instrument's side hangs up
        // With the master closed, the wait (limit -1) ends with an error that is not a time-out
        // and marks the port as failed.
        const int result = ReadCharTimed(*port, -1);
        QVERIFY(result < 0 && result != kSerialTimeout);
        QVERIFY(port->status < 0);
    }

    void comPortsReachMappedDevices() {
        // An unmapped index names /dev/ttyUSB followed by the index: 0 gives ttyUSB0 and 9 gives
        // ttyUSB9.
        QCOMPARE(ComPortDevice(0), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(ComPortDevice(9), QStringLiteral("/dev/ttyUSB9"));
        PtyPair pty;
        // Mapping an index writes the map file.
        QVERIFY(SetComPortDevice(2, pty.path()));
        QVERIFY(QFile::exists(ComPortMapFile()));
        QCOMPARE(ComPortDevice(2), pty.path());
        // COM names are one-based and tolerant: "com 3", in lower case and with a blank, is index
        // 2 and now reaches the pty. COM10 is index 9, which is unmapped, so it gives
        // /dev/ttyUSB9. A path is used as given.
        QCOMPARE(ResolvePortName(QStringLiteral("com 3")), pty.path());
        QCOMPARE(ResolvePortName(QStringLiteral("COM10")), QStringLiteral("/dev/ttyUSB9"));
        QCOMPARE(ResolvePortName(QStringLiteral("/dev/ttyS0")), QStringLiteral("/dev/ttyS0"));
        // OpenPort opens by index through the map and records both the index and the device path
        // it reached.
        auto port = OpenPort(2, 9600, 'N', 8, 1);
        QCOMPARE(port->status, 0);
        QCOMPARE(port->portIndex, 2);
        QCOMPARE(port->device, pty.path());
        // Setting an empty path removes the entry, and the default device returns.
        QVERIFY(SetComPortDevice(2, QString()));
        QCOMPARE(ComPortDevice(2), QStringLiteral("/dev/ttyUSB2"));
    }

    // Maps written by earlier versions (UTF-8 lines without a section header,
    // kept in key order) still reach their devices, and a new entry is added
    // as such a line without disturbing the others.
    void comPortMapReadsEarlierFiles_data() {
        // file is the map's content before the test, portIndex and device are a lookup it must
        // answer, and afterCom5 is the whole file once COM5 is mapped to /dev/ttyS1.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("portIndex");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QByteArray>("afterCom5");
        QTest::newRow("two ports") << QByteArray("COM1=/dev/ttyS0\nCOM3=/dev/serial/by-id/usb-A1\n")
                                   << 2 << QStringLiteral("/dev/serial/by-id/usb-A1")
                                   << QByteArray("COM1=/dev/ttyS0\nCOM3=/dev/serial/by-id/usb-A1\n"
                                                 "COM5=/dev/ttyS1\n");
        QTest::newRow("empty") << QByteArray() << 0 << QStringLiteral("/dev/ttyUSB0")
                               << QByteArray("COM5=/dev/ttyS1\n");
        QTest::newRow("UTF-8 device")
            << QByteArray("COM2=/dev/capteur-\xc3\xa9\n") << 1
            << QStringLiteral("/dev/capteur-\u00e9")
            << QByteArray("COM2=/dev/capteur-\xc3\xa9\nCOM5=/dev/ttyS1\n");
        // Blanks around the key and value and a lower-case key are accepted, and the added line
        // follows the file's CR LF endings.
        QTest::newRow("blanks, letter case, CR LF")
            << QByteArray("com3 = /dev/ttyACM0 \r\n") << 2 << QStringLiteral("/dev/ttyACM0")
            << QByteArray("com3 = /dev/ttyACM0 \r\nCOM5=/dev/ttyS1\r\n");
        // The commented line is ignored and "COM3=" gives no device, so index 2 keeps its default;
        // both lines survive the rewrite unchanged.
        QTest::newRow("comment, entry without device")
            << QByteArray("# COM3=/dev/ttyS9\nCOM3=\n") << 2 << QStringLiteral("/dev/ttyUSB2")
            << QByteArray("# COM3=/dev/ttyS9\nCOM3=\nCOM5=/dev/ttyS1\n");
    }
    void comPortMapReadsEarlierFiles() {
        QFETCH(QByteArray, file);
        QFETCH(int, portIndex);
        QFETCH(QString, device);
        QFETCH(QByteArray, afterCom5);
        // The map's folder may not exist yet on a fresh run.
        QVERIFY(QDir().mkpath(QFileInfo(ComPortMapFile()).absolutePath()));
        {
            QFile map(ComPortMapFile());
            QVERIFY(map.open(QIODevice::WriteOnly | QIODevice::Truncate));
            map.write(file);
        }
        QCOMPARE(ComPortDevice(portIndex), device);
        // Index 4 is COM5. Looking the entry up again afterwards shows that adding it did not
        // disturb the earlier entry.
        QVERIFY(SetComPortDevice(4, QStringLiteral("/dev/ttyS1")));
        QCOMPARE(ComPortDevice(portIndex), device);
        QFile map(ComPortMapFile());
        QVERIFY(map.open(QIODevice::ReadOnly));
        QCOMPARE(map.readAll(), afterCom5);
        // Removing the map keeps later rows and tests from seeing it.
        QVERIFY(QFile::remove(ComPortMapFile()));
    }
};

QTEST_GUILESS_MAIN(TestSerial)
#include "test_serial.moc"
