/*
 * Lists the serial ports udev knows, labels them for the device list, and maps a stored port name
 * back to a present port. presentSerialAdapters scans every tty device, keeps those
 * adapterFromUdev turns into a SerialAdapter, and sorts them with adapterListedBefore, the same
 * order SerialPortWatch keeps. resolveSerialName looks for a name in such a list, first by stable
 * name and then by node or link. When nothing matches, it decides between an absent adapter and a
 * path to open as typed. Its one-argument form scans udev again on each call.
 */
#include "survey/settings/serialdevices.h"

#include "survey/settings/udevport.h"

#include <QFileInfo>
#include <algorithm>

Q_LOGGING_CATEGORY(lcSurveyPorts, "vek.survey.ports", QtCriticalMsg)

std::vector<SerialAdapter> presentSerialAdapters() {
    std::vector<SerialAdapter> adapters;
    // Without a udev context the list is empty, so callers see no ports rather than an error; only
    // the warning tells the two apart.
    const UdevHandle context(udev_new());
    if (!context) {
        qCWarning(lcSurveyPorts) << "udev cannot be reached: no serial ports listed";
        return adapters;
    }
    const UdevEnumerate scan(udev_enumerate_new(context.get()));
    if (!scan)
        return adapters;
    udev_enumerate_add_match_subsystem(scan.get(), "tty");
    udev_enumerate_scan_devices(scan.get());
    // Each entry carries only a syspath, so every device is opened again from it; one that
    // vanished since the scan is skipped.
    for (udev_list_entry *entry = udev_enumerate_get_list_entry(scan.get()); entry;
         entry = udev_list_entry_get_next(entry)) {
        const UdevDevice device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!device)
            continue;
        if (std::optional<SerialAdapter> adapter = adapterFromUdev(device.get()))
            adapters.push_back(std::move(*adapter));
    }
    // Example: ttyS0, ttyUSB10, ttyACM0, ttyUSB2 sort to ttyUSB2, ttyUSB10, ttyACM0, ttyS0.
    std::sort(adapters.begin(), adapters.end(), adapterListedBefore);
    qCDebug(lcSurveyPorts) << "serial ports present:" << adapters.size();
    return adapters;
}

// Each separator is added only after earlier text, so a port with a serial number and no model
// reads "serial A1 (stable)" with no leading dash or comma.
QString adapterLabel(const SerialAdapter &adapter, DumpLanguage language) {
    QString text = adapter.description;
    if (!adapter.manufacturer.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" — ")) + adapter.manufacturer;
    if (!adapter.serial.isEmpty()) {
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) +
                (language == DumpLanguage::French ? QStringLiteral("n° de série %1")
                                                  : QStringLiteral("serial %1"))
                    .arg(adapter.serial);
    }
    // With no description, manufacturer or serial, the stable name stands alone, without
    // parentheses.
    return text.isEmpty() ? adapter.stable : QStringLiteral("%1 (%2)").arg(text, adapter.stable);
}

bool isAdapterName(const QString &name) {
    return name.startsWith(QLatin1String("/dev/serial/by-id/")) ||
           name.startsWith(QLatin1String("usb:"));
}

ResolvedPort resolveSerialName(const QString &name, const std::vector<SerialAdapter> &present) {
    ResolvedPort port;
    // Trimmed so a name typed with blanks still matches; an empty name returns with an empty node
    // and unplugged false, so openPath() is empty.
    port.stored = name.trimmed();
    if (port.stored.isEmpty())
        return port;
    // The stable name first: two twins share a by-id link, but each has its
    // own stable name.
    auto found = std::find_if(present.begin(), present.end(),
                              [&port](const SerialAdapter &a) { return a.stable == port.stored; });
    if (found == present.end()) {
        found = std::find_if(present.begin(), present.end(), [&port](const SerialAdapter &a) {
            return a.node == port.stored || a.links.contains(port.stored);
        });
    }
    // A "usb:" name that matched nothing is always unplugged, since no file carries it. A by-id
    // path is unplugged only when no file exists there. Anything else, such as /dev/ttyS4, becomes
    // the node to open as typed.
    if (found != present.end()) {
        port.node = found->node;
        port.adapter = *found;
    } else if (port.stored.startsWith(QLatin1String("usb:")) ||
               (isAdapterName(port.stored) && !QFileInfo::exists(port.stored))) {
        // A by-id link that is still there without udev knowing of it (a
        // system without udev's database) is opened as it is.
        port.unplugged = true;
    } else {
        port.node = port.stored;
    }
    qCDebug(lcSurveyPorts) << "port" << port.stored << "reaches"
                           << (port.unplugged ? QStringLiteral("nothing (not plugged in)")
                                              : port.node);
    return port;
}

// Each call scans udev afresh; callers holding a list pass it to the other overload instead.
ResolvedPort resolveSerialName(const QString &name) {
    return resolveSerialName(name, presentSerialAdapters());
}
