/*
 * Keeps the list of present ports current from udev events. The constructor opens a netlink
 * monitor filtered to tty devices, hands its descriptor to a QSocketNotifier, and only then scans
 * the ports present. receive drains the waiting events into add and remove. These keep m_present
 * sorted by adapterListedBefore and emit added or removed, each followed by changed. The Udev
 * struct keeps libudev types out of the header.
 */
#include "survey/settings/serialwatch.h"

#include "survey/settings/udevport.h"

#include <algorithm>

// The context is declared before the monitor, so it is destroyed after the monitor that was made
// from it.
struct SerialPortWatch::Udev {
    UdevHandle context{udev_new()};
    UdevMonitor monitor;
};

SerialPortWatch::SerialPortWatch(QObject *parent) : QObject(parent), m_udev(new Udev) {
    // Without a context the monitor stays null, the else branch warns, and m_notifier stays null,
    // so watching() is false.
    if (m_udev->context)
        m_udev->monitor.reset(udev_monitor_new_from_netlink(m_udev->context.get(), "udev"));
    udev_monitor *monitor = m_udev->monitor.get();
    // Both the filter and receiving must succeed before the descriptor is watched.
    if (monitor && udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr) >= 0 &&
        udev_monitor_enable_receiving(monitor) >= 0) {
        m_notifier = new QSocketNotifier(udev_monitor_get_fd(monitor), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SerialPortWatch::receive);
    } else {
        qCWarning(lcSurveyPorts) << "udev cannot be listened to: the port list stays as it is";
    }
    // A port plugged in between enabling and this scan arrives both here and as an "add" event;
    // add ignores it because its values are equal.
    m_present = presentSerialAdapters();
}

SerialPortWatch::~SerialPortWatch() = default;

void SerialPortWatch::receive() {
    // The socket is non-blocking: take every event waiting, then go back to
    // sleep on it.
    while (const UdevDevice device{udev_monitor_receive_device(m_udev->monitor.get())}) {
        const QByteArray action = udev_device_get_action(device.get());
        const QString syspath = QString::fromUtf8(udev_device_get_syspath(device.get()));
        qCDebug(lcSurveyPorts) << "udev:" << action << syspath;
        // Any other action is ignored.
        if (action == "remove") {
            remove(syspath);
        } else if (action == "add" || action == "change") {
            // A change may bring the properties udev had not yet found, or
            // take the port's UART away.
            std::optional<SerialAdapter> adapter = adapterFromUdev(device.get());
            if (adapter)
                add(std::move(*adapter));
            else
                remove(syspath);
        }
    }
}

// An add for a known syspath with identical values emits nothing. A changed one is removed and
// inserted again, so listeners get removed, changed, added, changed.
void SerialPortWatch::add(SerialAdapter adapter) {
    const auto same = std::find_if(m_present.begin(), m_present.end(), [&adapter](const auto &a) {
        return a.syspath == adapter.syspath;
    });
    if (same != m_present.end()) {
        if (*same == adapter)
            return;
        remove(adapter.syspath);
    }
    // upper_bound keeps m_present sorted and puts an adapter after any that compare equal.
    m_present.insert(
        std::upper_bound(m_present.begin(), m_present.end(), adapter, adapterListedBefore),
        adapter);
    emit added(adapter);
    emit changed();
}

void SerialPortWatch::remove(const QString &syspath) {
    const auto gone = std::find_if(m_present.begin(), m_present.end(),
                                   [&syspath](const auto &a) { return a.syspath == syspath; });
    if (gone == m_present.end())
        return;
    // Copied before erase, which invalidates gone, so removed carries the values the port was
    // added with.
    const SerialAdapter adapter = *gone;
    m_present.erase(gone);
    emit removed(adapter);
    emit changed();
}
