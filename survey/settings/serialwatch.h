#pragma once
// Follows the serial ports as adapters are plugged in and pulled out: a udev
// monitor whose socket sits on the event loop. Nothing ticks while nothing
// changes; an event wakes the loop at once.

#include "survey/settings/serialdevices.h"

#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <vector>

class SerialPortWatch : public QObject {
    Q_OBJECT
public:
    // Starts listening first and lists the ports present after, so that no
    // port plugged in meanwhile is missed.
    explicit SerialPortWatch(QObject *parent = nullptr);
    ~SerialPortWatch() override;

    // The ports present now, in the order of the device list.
    const std::vector<SerialAdapter> &present() const { return m_present; }
    // False when udev could not be listened to: the list then stays as it
    // was at the start.
    bool watching() const { return m_notifier != nullptr; }

signals:
    void added(const SerialAdapter &adapter);
    // Carries the values the port was added with.
    void removed(const SerialAdapter &adapter);
    // After every added or removed.
    void changed();

private:
    void receive();
    void add(SerialAdapter adapter);
    void remove(const QString &syspath);

    struct Udev;
    std::unique_ptr<Udev> m_udev;
    QSocketNotifier *m_notifier = nullptr;
    std::vector<SerialAdapter> m_present;
};
