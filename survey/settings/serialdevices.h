#pragma once
// The serial ports present, as udev knows them: one entry per port (never one
// per link to it), with the adapter's own words for itself and the name that
// keeps reaching it when it is plugged in again, into the same socket or
// another one.
//
// The stable name is what the COM map stores:
// - an adapter with a serial number: its /dev/serial/by-id/... link, which
//   follows it into any socket;
// - a USB adapter without one (every adapter of its model shares one by-id
//   link, and two may be plugged in at once): "usb:VID:PID@PORTPATH", its
//   vendor and product ids with the USB port path of its socket (udev's
//   ID_PATH), so that it reaches the adapter in that socket and not its twin;
// - any other port (a built-in one): its device node.

#include "survey/shared/messagelanguage.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcSurveyPorts)

struct SerialAdapter {
    QString syspath;      // the tty device in /sys, which tells one port from another
    QString node;         // the device node now: /dev/ttyUSB0
    QString stable;       // what the COM map stores (see above)
    QString description;  // ID_MODEL, underscores as blanks
    QString manufacturer; // ID_VENDOR, underscores as blanks
    QString serial;       // ID_SERIAL_SHORT
    QString vid;          // four lower-case hex digits, or empty
    QString pid;
    QString portPath;  // the USB port path (ID_PATH), or empty
    QStringList links; // every /dev link udev made to it (DEVLINKS)

    bool operator==(const SerialAdapter &) const = default;
};

// The ports present, USB adapters first (ttyUSB, then ttyACM, each in
// natural order: ttyUSB2 before ttyUSB10), then the others. Ports of a serial
// driver without a UART behind them (udev's "type" attribute 0, unknown
// UART, as the 8250 driver leaves most of its ttyS0...ttyS31) are hidden, and
// so are the virtual terminals.
std::vector<SerialAdapter> presentSerialAdapters();

// How the device list shows a port: "FT232R USB UART — FTDI, serial A50285BI
// (/dev/serial/by-id/...)"; a port udev knows nothing about shows its stable
// name alone. French says "n° de série" for "serial".
QString adapterLabel(const SerialAdapter &adapter, DumpLanguage language = DumpLanguage::English);

// Whether `name` is the stable name of a USB adapter (a by-id link or the
// "usb:" form) rather than a device path of its own.
bool isAdapterName(const QString &name);

// A stored name (a stable name, a device path, a typed path) and what it
// reaches now.
struct ResolvedPort {
    QString stored;
    QString node;           // what to open; empty when `unplugged`
    bool unplugged = false; // an adapter's stable name whose adapter is absent
    // The port present with that name, when there is one.
    std::optional<SerialAdapter> adapter;

    // The path an open tries: the node, or for an absent adapter its stored
    // name, which is not found.
    QString openPath() const { return unplugged ? stored : node; }
};
// Finds the port behind `name` among `present` (by stable name, node or any
// of its links). A name that reaches no present port stays a path to open as
// it is, unless it is an adapter's stable name: then the adapter is not
// plugged in.
ResolvedPort resolveSerialName(const QString &name, const std::vector<SerialAdapter> &present);
ResolvedPort resolveSerialName(const QString &name);
