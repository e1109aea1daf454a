// The serial ports as udev shows them, on a mocked machine: an FTDI adapter
// with a serial number, two identical CH340s without one, an Arduino
// (CDC-ACM), a built-in port with a UART, two 8250 ports without one and a
// virtual terminal.

#include "mockserialports.h"
#include "survey/settings/comportmap.h"
#include "survey/settings/serialwatch.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <memory>

namespace {

// The by-id link that MockSerialPorts::byId builds for the FTDI adapter: vendor, model, its serial
// and "-port0", since it is a usb-serial device rather than CDC-ACM. Because the adapter has a
// serial number, the tests expect this link as its stable name.
const QString kFtdiById =
    QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
// The stable names the tests expect for the two CH340 twins: "usb:", vid:pid, "@" and the ID_PATH
// of their socket (idPath("3") gives pci-0000:00:14.0-usb-0:3:1.0). The twins have no serial and
// share one by-id link, so only the socket tells them apart.
const QString kCh340InSocket3 = QStringLiteral("usb:1a86:7523@pci-0000:00:14.0-usb-0:3:1.0");
const QString kCh340InSocket4 = QStringLiteral("usb:1a86:7523@pci-0000:00:14.0-usb-0:4:1.0");

// DIST_DIR is fixed at build time. The listing tests start this program as a child process, which
// sees the same test bed because the test runs under umockdev-wrapper.
QString downloader() {
    return QStringLiteral(DIST_DIR "/Data/sonvar-download");
}

// Returns the first entry whose node matches, or nullptr if none does. The pointer points into
// `ports` and is valid only while that vector lives.
const SerialAdapter *findNode(const std::vector<SerialAdapter> &ports, const QString &node) {
    for (const SerialAdapter &port : ports)
        if (port.node == node)
            return &port;
    return nullptr;
}

} // namespace

class TestSerialPorts : public QObject {
    Q_OBJECT

private slots:
#ifndef HAVE_UMOCKDEV
    // Built only without umockdev, so the run reports a skip instead of passing with no tests.
    void serialPortsNeedUmockdev() {
        QSKIP("umockdev is not installed (Debian: umockdev, libumockdev-dev)");
    }
#else
    // QtTest calls init before every test function and every data row, so each one starts from a
    // fresh test bed. It holds four USB adapters in sockets 2 to 5, three 8250 ports and a virtual
    // terminal.
    void init() {
        m_ports = std::make_unique<MockSerialPorts>();
        m_ftdi = m_ports->plug(MockAdapter::ftdi(), QStringLiteral("2"), QStringLiteral("ttyUSB0"));
        m_ch340 =
            m_ports->plug(MockAdapter::ch340(), QStringLiteral("3"), QStringLiteral("ttyUSB1"));
        // Plugged after its twin, so the shared by-id link already exists and plug leaves it on
        // ttyUSB1. This twin gets only its by-path link.
        m_twin =
            m_ports->plug(MockAdapter::ch340(), QStringLiteral("4"), QStringLiteral("ttyUSB2"));
        m_ports->plug(MockAdapter::arduino(), QStringLiteral("5"), QStringLiteral("ttyACM0"));
        m_ports->builtIn(QStringLiteral("ttyS0"), 4); // a 16550A
        // UART type 0: this port and ttyS2 are expected to be hidden from the list.
        m_ports->builtIn(QStringLiteral("ttyS1"), 0);
        m_ports->builtIn(QStringLiteral("ttyS2"), 0);
        m_ports->virtualTerminal(QStringLiteral("tty0"));
    }

    // Destroying MockSerialPorts unrefs the test bed. The COM map file is removed so entries
    // stored by SetComPortDevice do not carry over into the next test.
    void cleanup() {
        m_ports.reset();
        QFile::remove(ComPortMapFile());
    }

    void eachPortWithItsNameAndStableName_data() {
        QTest::addColumn<QString>("node");
        // Rows with an empty label expect the node to be absent from presentSerialAdapters, so no
        // stable name is checked for them.
        QTest::addColumn<QString>("label"); // empty: the port is hidden
        QTest::addColumn<QString>("stable");
        QTest::newRow("FTDI with a serial number")
            << "/dev/ttyUSB0"
            << "FT232R USB UART — FTDI, serial A50285BI (" + kFtdiById + ")" << kFtdiById;
        QTest::newRow("CH340 in socket 3")
            << "/dev/ttyUSB1"
            << "USB Serial — 1a86 (" + kCh340InSocket3 + ")" << kCh340InSocket3;
        QTest::newRow("its twin in socket 4")
            << "/dev/ttyUSB2"
            << "USB Serial — 1a86 (" + kCh340InSocket4 + ")" << kCh340InSocket4;
        const QString arduino = QStringLiteral(
            "/dev/serial/by-id/usb-Arduino_(www.arduino.cc)_Arduino_Uno_85736323838351F0E1A1-if00");
        QTest::newRow("CDC-ACM")
            << "/dev/ttyACM0"
            << "Arduino Uno — Arduino (www.arduino.cc), serial 85736323838351F0E1A1 (" + arduino +
                   ")"
            << arduino;
        QTest::newRow("built-in port with a UART") << "/dev/ttyS0"
                                                   << "/dev/ttyS0"
                                                   << "/dev/ttyS0";
        QTest::newRow("8250 port without a UART") << "/dev/ttyS1" << QString() << QString();
        QTest::newRow("another one") << "/dev/ttyS2" << QString() << QString();
        QTest::newRow("virtual terminal") << "/dev/tty0" << QString() << QString();
    }

    void eachPortWithItsNameAndStableName() {
        QFETCH(QString, node);
        QFETCH(QString, label);
        QFETCH(QString, stable);
        const std::vector<SerialAdapter> present = presentSerialAdapters();
        const SerialAdapter *port = findNode(present, node);
        if (label.isEmpty()) {
            QVERIFY2(!port, qPrintable(node + " is listed"));
            return;
        }
        QVERIFY2(port, qPrintable(node + " is missing"));
        QCOMPARE(adapterLabel(*port), label);
        QCOMPARE(port->stable, stable);
    }

    // The expected order is the usb-serial nodes, then ACM, then the one built-in port with a
    // UART. These five entries are also the count checked in the watch and listing tests.
    void onePortOneEntryInListOrder() {
        // Every adapter has a by-id and a by-path link; neither is an entry.
        QStringList nodes;
        for (const SerialAdapter &port : presentSerialAdapters())
            nodes << port.node;
        QCOMPARE(nodes, QStringList({"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyACM0",
                                     "/dev/ttyS0"}));
    }

    void storedNamesReachTheirPorts_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("node"); // empty: the adapter is not plugged in
        QTest::newRow("by-id name") << kFtdiById << "/dev/ttyUSB0";
        QTest::newRow("CH340 by its socket") << kCh340InSocket3 << "/dev/ttyUSB1";
        QTest::newRow("its twin by its socket") << kCh340InSocket4 << "/dev/ttyUSB2";
        QTest::newRow("an old entry: a node") << "/dev/ttyUSB2"
                                              << "/dev/ttyUSB2";
        QTest::newRow("a by-path link") << "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0"
                                        << "/dev/ttyUSB0";
        QTest::newRow("a typed path") << "/tmp/sonvar"
                                      << "/tmp/sonvar";
        QTest::newRow("absent adapter by id")
            << "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_AAAAAAAA-if00-port0" << QString();
        QTest::newRow("absent CH340 socket")
            << "usb:1a86:7523@pci-0000:00:14.0-usb-0:9:1.0" << QString();
    }

    void storedNamesReachTheirPorts() {
        QFETCH(QString, stored);
        QFETCH(QString, node);
        // Through the COM map, as Get data and --port COM3 take it.
        QVERIFY(SetComPortDevice(2, stored));
        const ResolvedPort port = resolveSerialName(ResolvePortName(QStringLiteral("COM3")));
        QCOMPARE(port.stored, stored);
        QCOMPARE(port.node, node);
        // A port counts as unplugged exactly when no node is expected. A typed path such as
        // /tmp/sonvar is expected to be passed through as its own node.
        QCOMPARE(port.unplugged, node.isEmpty());
    }

    // Pulling removes ttyUSB0 and both of its links, so the stored by-id name finds nothing.
    // Plugging the same adapter into socket 7 recreates the same by-id link, because vendor, model
    // and serial are unchanged, now pointing at ttyUSB3.
    void adapterBackUnderAnotherNumberIsStillReached() {
        QVERIFY(SetComPortDevice(0, kFtdiById));
        m_ports->pull(m_ftdi);
        QVERIFY(resolveSerialName(ComPortDevice(0)).unplugged);
        // Into another socket; the kernel gives it the next free number.
        m_ports->plug(MockAdapter::ftdi(), QStringLiteral("7"), QStringLiteral("ttyUSB3"));
        QCOMPARE(resolveSerialName(ComPortDevice(0)).node, QStringLiteral("/dev/ttyUSB3"));

        // And Get data's OpenPort opens that node.
        std::unique_ptr<SerialPort> port = OpenPort(0, 9600, 'N', 8, 1);
        // Status 0 and the device field show that OpenPort resolved map entry 0 to the new node
        // rather than to the one stored.
        QCOMPARE(port->status, 0);
        QCOMPARE(port->device, QStringLiteral("/dev/ttyUSB3"));
        ClosePort(std::move(port));
    }

    // Both twins are pulled before one of them returns, so the by-id link is free again when it is
    // plugged into socket 3.
    void eachTwinStaysWithItsSocket() {
        // The twin of socket 4 is pulled and plugged into socket 3 after the
        // other one left: COM1 (socket 3) reaches whichever twin is there.
        QVERIFY(SetComPortDevice(0, kCh340InSocket3));
        QVERIFY(SetComPortDevice(1, kCh340InSocket4));
        m_ports->pull(m_ch340);
        m_ports->pull(m_twin);
        QVERIFY(resolveSerialName(ComPortDevice(0)).unplugged);
        m_ports->plug(MockAdapter::ch340(), QStringLiteral("3"), QStringLiteral("ttyUSB5"));
        QCOMPARE(resolveSerialName(ComPortDevice(0)).node, QStringLiteral("/dev/ttyUSB5"));
        // Entry 1 names socket 4, which stays empty. It is expected to be unplugged even though an
        // identical adapter is back.
        QVERIFY(resolveSerialName(ComPortDevice(1)).unplugged);
    }

    // The handlers are connected after construction, so the five ports already present raise no
    // signals. QTRY_COMPARE keeps the event loop running until the udev event arrives or the
    // timeout ends.
    void watchFollowsThePlug() {
        SerialPortWatch watch;
        QVERIFY(watch.watching());
        QCOMPARE(watch.present().size(), size_t(5));
        std::vector<SerialAdapter> added;
        std::vector<SerialAdapter> removed;
        connect(&watch, &SerialPortWatch::added, this,
                [&added](const SerialAdapter &a) { added.push_back(a); });
        connect(&watch, &SerialPortWatch::removed, this,
                [&removed](const SerialAdapter &a) { removed.push_back(a); });

        m_ports->pull(m_ch340);
        QTRY_COMPARE(removed.size(), size_t(1));
        QCOMPARE(removed.front().stable, kCh340InSocket3);
        QCOMPARE(watch.present().size(), size_t(4));

        // plug returns the tty's syspath, which pull needs to find the adapter again.
        const QString again =
            m_ports->plug(MockAdapter::ch340(), QStringLiteral("3"), QStringLiteral("ttyUSB6"));
        QTRY_COMPARE(added.size(), size_t(1));
        QCOMPARE(added.front().node, QStringLiteral("/dev/ttyUSB6"));
        QCOMPARE(added.front().stable, kCh340InSocket3);
        m_ports->pull(again);
        QTRY_COMPARE(removed.size(), size_t(2));
        // The removed signal is expected to carry the same values the adapter was added with, even
        // though its device and links are gone by then.
        QCOMPARE(removed.back(), added.front()); // the values it was added with
    }

    void listPortsPrintsOneLinePerPort_data() {
        QTest::addColumn<bool>("json");
        QTest::newRow("text") << false;
        QTest::newRow("json") << true;
    }

    void listPortsPrintsOneLinePerPort() {
        QFETCH(bool, json);
        QProcess program;
        QStringList arguments{QStringLiteral("--list-ports")};
        if (json)
            arguments << QStringLiteral("--json");
        program.start(downloader(), arguments);
        QVERIFY(program.waitForFinished());
        QCOMPARE(program.exitCode(), 0);
        // trimmed drops the final newline, so split yields one element per printed line and no
        // empty last one.
        const QList<QByteArray> lines = program.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), 5);
        if (!json) {
            QCOMPARE(QString::fromUtf8(lines.at(0)),
                     "FT232R USB UART — FTDI, serial A50285BI (" + kFtdiById + ")");
            QCOMPARE(QString::fromUtf8(lines.at(4)), QStringLiteral("/dev/ttyS0"));
            return;
        }
        QCOMPARE(lines.at(0), "{\"path\": \"/dev/ttyUSB0\", \"stable\": \"" + kFtdiById.toUtf8() +
                                  "\", \"description\": \"FT232R USB UART\", \"manufacturer\": "
                                  "\"FTDI\", \"serial\": \"A50285BI\", \"vid\": \"0403\", "
                                  "\"pid\": \"6001\"}");
        const QJsonObject twin = QJsonDocument::fromJson(lines.at(2)).object();
        QCOMPARE(twin.value("stable").toString(), kCh340InSocket4);
        QCOMPARE(twin.value("serial").toString(), QString());
        const QJsonObject builtIn = QJsonDocument::fromJson(lines.at(4)).object();
        QCOMPARE(builtIn.value("vid").toString(), QString());
        QCOMPARE(builtIn.value("stable").toString(), QStringLiteral("/dev/ttyS0"));
    }

    void listPortsWatchPrintsEachChange() {
        QProcess program;
        program.start(downloader(), {"--list-ports", "--json", "--watch"});
        QByteArray output;
        // Output arrives in pieces, so each call appends what is new and counts all newlines seen
        // so far. That makes the count cumulative across calls.
        const auto lines = [&program, &output] {
            output += program.readAllStandardOutput();
            return output.count('\n');
        };
        QTRY_COMPARE(lines(), 5); // the ports present
        MockAdapter another = MockAdapter::ftdi();
        // A different serial gives a by-id link distinct from the FTDI already plugged, so plug
        // writes it and the new port gets its own stable name.
        another.serial = QStringLiteral("A9Q7X3KD");
        const QString plugged =
            m_ports->plug(another, QStringLiteral("6"), QStringLiteral("ttyUSB4"));
        QTRY_COMPARE(lines(), 6);
        m_ports->pull(plugged);
        QTRY_COMPARE(lines(), 7);
        // Watch mode keeps running until it is stopped, so the test kills the program once it has
        // the seven lines.
        program.kill();
        program.waitForFinished();

        const QList<QByteArray> all = output.trimmed().split('\n');
        QJsonObject added = QJsonDocument::fromJson(all.at(5)).object();
        QJsonObject removed = QJsonDocument::fromJson(all.at(6)).object();
        // take removes the event key, so the remaining fields of the two lines can be compared
        // whole.
        QCOMPARE(added.take("event").toString(), QStringLiteral("added"));
        QCOMPARE(removed.take("event").toString(), QStringLiteral("removed"));
        QCOMPARE(added.value("path").toString(), QStringLiteral("/dev/ttyUSB4"));
        QCOMPARE(added.value("stable").toString(), MockSerialPorts::byId(another));
        QCOMPARE(removed, added);
    }
#endif

private:
#ifdef HAVE_UMOCKDEV
    // Held by unique_ptr so cleanup can destroy the test bed and init can build a new one. The
    // QString members hold syspaths returned by plug, for use with pull.
    std::unique_ptr<MockSerialPorts> m_ports;
    QString m_ftdi;
    QString m_ch340;
    QString m_twin;
#endif
};

// Creates a QCoreApplication without a GUI. Its event loop is what QTRY_COMPARE spins while
// waiting for udev events.
QTEST_GUILESS_MAIN(TestSerialPorts)
#include "test_serialports.moc"
