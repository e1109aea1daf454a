#pragma once
// Serial ports mocked with umockdev: USB adapters (usb-serial and CDC-ACM),
// built-in 8250 ports with and without a UART, and a virtual terminal, in a
// test bed whose /sys and /dev the program under test sees as the system's.
// Plugging sends udev's "add" event; pulling sends "remove" and takes the
// device and its /dev links away, as udev does (umockdev does neither on its
// own). The test program runs under umockdev-wrapper, so that events reach
// the udev monitors of this process and of the programs it starts.

#ifdef HAVE_UMOCKDEV

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <umockdev.h>
#pragma pop_macro("signals")

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// A USB serial adapter as udev describes it.
struct MockAdapter {
    QString model;  // ID_MODEL, blanks as underscores
    QString vendor; // ID_VENDOR
    QString serial; // ID_SERIAL_SHORT, empty for a CH340
    QString vid;
    QString pid;
    bool acm = false; // a CDC-ACM device (ttyACM) rather than a usb-serial one (ttyUSB)

    static MockAdapter ftdi() {
        return {QStringLiteral("FT232R_USB_UART"), QStringLiteral("FTDI"),
                QStringLiteral("A50285BI"), QStringLiteral("0403"), QStringLiteral("6001")};
    }
    static MockAdapter ch340() {
        return {QStringLiteral("USB_Serial"), QStringLiteral("1a86"), QString(),
                QStringLiteral("1a86"), QStringLiteral("7523")};
    }
    static MockAdapter arduino() {
        return {QStringLiteral("Arduino_Uno"),
                QStringLiteral("Arduino_(www.arduino.cc)"),
                QStringLiteral("85736323838351F0E1A1"),
                QStringLiteral("2341"),
                QStringLiteral("0043"),
                true};
    }
};

class MockSerialPorts {
public:
    MockSerialPorts() : m_bed(umockdev_testbed_new()) {}
    ~MockSerialPorts() { g_object_unref(m_bed); }
    MockSerialPorts(const MockSerialPorts &) = delete;
    MockSerialPorts &operator=(const MockSerialPorts &) = delete;

    UMockdevTestbed *bed() const { return m_bed; }

    // udev's links of an adapter in the USB socket `socket` ("2": port 2 of
    // bus 1, whose ID_PATH is pci-0000:00:14.0-usb-0:2:1.0).
    static QString byId(const MockAdapter &a) {
        const QString serial = a.serial.isEmpty() ? QString() : u'_' + a.serial;
        return QStringLiteral("/dev/serial/by-id/usb-%1_%2%3-if00%4")
            .arg(a.vendor, a.model, serial, a.acm ? QString() : QStringLiteral("-port0"));
    }
    static QString idPath(const QString &socket) {
        return QStringLiteral("pci-0000:00:14.0-usb-0:%1:1.0").arg(socket);
    }
    static QString byPath(const MockAdapter &a, const QString &socket) {
        return QStringLiteral("/dev/serial/by-path/%1%2")
            .arg(idPath(socket), a.acm ? QString() : QStringLiteral("-port0"));
    }

    // Plugs `adapter` into `socket` as /dev/`node` (ttyUSB3, ttyACM0); returns
    // the tty's syspath. A node name serves once per test bed.
    QString plug(const MockAdapter &a, const QString &socket, const QString &node) {
        const QString usb =
            QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb1/1-%1").arg(socket);
        const QString interface = usb + QStringLiteral("/1-%1:1.0").arg(socket);
        const QString serialDevice = interface + u'/' + node;
        const QString tty = a.acm ? interface + QStringLiteral("/tty/") + node
                                  : serialDevice + QStringLiteral("/tty/") + node;
        QStringList links{byId(a), byPath(a, socket)};
        QString record = QStringLiteral("P: %1\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n"
                                        "A: idVendor=%2\nA: idProduct=%3\n\n"
                                        "P: %4\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\n\n")
                             .arg(usb, a.vid, a.pid, interface);
        if (!a.acm)
            record += QStringLiteral("P: %1\nE: SUBSYSTEM=usb-serial\n\n").arg(serialDevice);
        record += QStringLiteral("P: %1\nN: %2\n").arg(tty, node);
        // Twins share one by-id link; udev points it at one of them.
        for (const QString &link : links) {
            if (!QFileInfo::exists(devFolder() + link.mid(4)))
                record += QStringLiteral("S: %1\n").arg(link.mid(5));
        }
        record += QStringLiteral("E: DEVNAME=/dev/%1\nE: SUBSYSTEM=tty\nE: ID_MODEL=%2\n"
                                 "E: ID_VENDOR=%3\nE: ID_VENDOR_ID=%4\nE: ID_MODEL_ID=%5\n"
                                 "E: ID_PATH=%6\nE: DEVLINKS=%7\n")
                      .arg(node, a.model, a.vendor, a.vid, a.pid, idPath(socket), links.join(u' '));
        if (!a.serial.isEmpty())
            record += QStringLiteral("E: ID_SERIAL_SHORT=%1\n").arg(a.serial);
        add(record, tty);
        m_plugged.append({QStringLiteral("/sys") + tty, usb, links});
        return QStringLiteral("/sys") + tty;
    }

    // A built-in port of the 8250 driver; `uartType` 0 is "no UART behind it".
    QString builtIn(const QString &node, int uartType) {
        const QString tty = QStringLiteral("/devices/platform/serial8250/tty/") + node;
        const QString driver = m_has8250 ? QString()
                                         : QStringLiteral("P: /devices/platform/serial8250\n"
                                                          "E: SUBSYSTEM=platform\n\n");
        m_has8250 = true;
        add(driver + QStringLiteral("P: %1\nN: %2\nE: DEVNAME=/dev/%2\nE: SUBSYSTEM=tty\n"
                                    "A: type=%3\n")
                         .arg(tty, node)
                         .arg(uartType),
            tty);
        return QStringLiteral("/sys") + tty;
    }

    // A virtual terminal (tty0), which is no serial port.
    void virtualTerminal(const QString &node) {
        const QString tty = QStringLiteral("/devices/virtual/tty/") + node;
        add(QStringLiteral("P: %1\nN: %2\nE: DEVNAME=/dev/%2\nE: SUBSYSTEM=tty\n").arg(tty, node),
            tty);
    }

    // Pulls out the adapter whose tty is `syspath`: the "remove" event, then
    // its devices (children first) and its links go.
    void pull(const QString &syspath) {
        for (qsizetype i = 0; i < m_plugged.size(); ++i) {
            const Plugged plugged = m_plugged.at(i);
            if (plugged.tty != syspath)
                continue;
            umockdev_testbed_uevent(m_bed, syspath.toUtf8().constData(), "remove");
            QStringList devices;
            for (QString path = syspath; path.startsWith(QStringLiteral("/sys") + plugged.usb);
                 path = path.section(u'/', 0, -2)) {
                if (!path.endsWith(QLatin1String("/tty"))) // a class folder, no device
                    devices << path;
            }
            for (const QString &device : devices)
                umockdev_testbed_remove_device(m_bed, device.toUtf8().constData());
            for (const QString &link : plugged.links)
                QFile::remove(devFolder() + link.mid(4));
            m_plugged.removeAt(i);
            return;
        }
    }

private:
    struct Plugged {
        QString tty;
        QString usb;
        QStringList links;
    };

    void add(const QString &record, const QString &tty) {
        GError *error = nullptr;
        if (!umockdev_testbed_add_from_string(m_bed, record.toUtf8().constData(), &error)) {
            qWarning("umockdev refused a device: %s", error ? error->message : "?");
            g_clear_error(&error);
            return;
        }
        umockdev_testbed_uevent(m_bed, (QStringLiteral("/sys") + tty).toUtf8().constData(), "add");
    }

    QString devFolder() const {
        gchar *root = umockdev_testbed_get_root_dir(m_bed);
        const QString folder = QString::fromUtf8(root) + QStringLiteral("/dev");
        g_free(root);
        return folder;
    }

    UMockdevTestbed *m_bed;
    QList<Plugged> m_plugged;
    bool m_has8250 = false;
};

#endif
