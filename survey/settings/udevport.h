#pragma once
// libudev behind the serial device list and its watch: owning handles, and
// one tty device of udev read into a SerialAdapter.

#include "survey/settings/serialdevices.h"

#include <libudev.h>
#include <memory>
#include <optional>

struct UdevFree {
    void operator()(udev *handle) const { udev_unref(handle); }
    void operator()(udev_device *handle) const { udev_device_unref(handle); }
    void operator()(udev_enumerate *handle) const { udev_enumerate_unref(handle); }
    void operator()(udev_monitor *handle) const { udev_monitor_unref(handle); }
};
using UdevHandle = std::unique_ptr<udev, UdevFree>;
using UdevDevice = std::unique_ptr<udev_device, UdevFree>;
using UdevEnumerate = std::unique_ptr<udev_enumerate, UdevFree>;
using UdevMonitor = std::unique_ptr<udev_monitor, UdevFree>;

// The port behind a tty device, or nothing for a device that is no serial
// port a user could pick: a virtual terminal, a port without a UART, a
// device without a node.
std::optional<SerialAdapter> adapterFromUdev(udev_device *device);

// Whether `a` comes before `b` in the device list.
bool adapterListedBefore(const SerialAdapter &a, const SerialAdapter &b);
