#include "survey/settings/udevport.h"

#include <QFileInfo>
#include <utility>

namespace {

QString property(udev_device *device, const char *name) {
    return QString::fromUtf8(udev_device_get_property_value(device, name));
}

QString attribute(udev_device *device, const char *name) {
    return device ? QString::fromUtf8(udev_device_get_sysattr_value(device, name)).trimmed()
                  : QString();
}

// udev writes blanks of the adapter's own strings as underscores.
QString words(const QString &value) {
    return QString(value).replace(u'_', u' ').trimmed();
}

QString hexId(const QString &value) {
    bool ok = false;
    const uint id = value.toUInt(&ok, 16);
    return ok && id <= 0xffff ? QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')) : QString();
}

QString stableName(const SerialAdapter &adapter) {
    if (!adapter.serial.isEmpty()) {
        for (const QString &link : adapter.links)
            if (link.startsWith(QLatin1String("/dev/serial/by-id/")))
                return link;
    }
    if (!adapter.vid.isEmpty() && !adapter.pid.isEmpty() && !adapter.portPath.isEmpty())
        return QStringLiteral("usb:%1:%2@%3").arg(adapter.vid, adapter.pid, adapter.portPath);
    return adapter.node;
}

// Lists group the USB adapters first: they are what a technician plugs in.
int group(const QString &node) {
    const QString name = QFileInfo(node).fileName();
    if (name.startsWith(QLatin1String("ttyUSB")))
        return 0;
    if (name.startsWith(QLatin1String("ttyACM")))
        return 1;
    return 2;
}

// Natural order of device names: the digits at the end compare as a number,
// so ttyUSB2 comes before ttyUSB10 whatever the locale's collation offers.
std::pair<QString, qulonglong> naturalKey(const QString &name) {
    qsizetype digits = name.size();
    while (digits > 0 && name.at(digits - 1).isDigit())
        --digits;
    return {name.left(digits), name.mid(digits).toULongLong()};
}

} // namespace

std::optional<SerialAdapter> adapterFromUdev(udev_device *device) {
    SerialAdapter adapter;
    adapter.syspath = QString::fromUtf8(udev_device_get_syspath(device));
    adapter.node = QString::fromUtf8(udev_device_get_devnode(device));
    // Virtual terminals, consoles and pseudo-terminals have no hardware
    // parent; nothing of them can be an instrument's port.
    if (adapter.node.isEmpty() || adapter.syspath.contains(QLatin1String("/devices/virtual/")) ||
        !udev_device_get_parent(device))
        return std::nullopt;
    // serial_core says "0" (unknown UART) for a port the 8250 driver set up
    // with no UART behind it; a built-in port with a UART says its type.
    if (attribute(device, "type") == QLatin1String("0"))
        return std::nullopt;

    adapter.description = words(property(device, "ID_MODEL"));
    adapter.manufacturer = words(property(device, "ID_VENDOR"));
    adapter.serial = property(device, "ID_SERIAL_SHORT");
    adapter.portPath = property(device, "ID_PATH");
    udev_device *usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    adapter.vid = hexId(property(device, "ID_VENDOR_ID"));
    if (adapter.vid.isEmpty())
        adapter.vid = hexId(attribute(usb, "idVendor"));
    adapter.pid = hexId(property(device, "ID_MODEL_ID"));
    if (adapter.pid.isEmpty())
        adapter.pid = hexId(attribute(usb, "idProduct"));
    if (adapter.portPath.isEmpty() && usb)
        adapter.portPath = QString::fromUtf8(udev_device_get_sysname(usb));
    for (udev_list_entry *link = udev_device_get_devlinks_list_entry(device); link;
         link = udev_list_entry_get_next(link))
        adapter.links << QString::fromUtf8(udev_list_entry_get_name(link));
    // A device read from its event alone (and a test bed's) may carry its
    // links only as the property.
    if (adapter.links.isEmpty())
        adapter.links = property(device, "DEVLINKS").split(u' ', Qt::SkipEmptyParts);
    adapter.links.sort();
    adapter.stable = stableName(adapter);
    return adapter;
}

bool adapterListedBefore(const SerialAdapter &a, const SerialAdapter &b) {
    const int groupA = group(a.node);
    const int groupB = group(b.node);
    if (groupA != groupB)
        return groupA < groupB;
    return naturalKey(QFileInfo(a.node).fileName()) < naturalKey(QFileInfo(b.node).fileName());
}
