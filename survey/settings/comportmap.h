#pragma once
// Which device each COM port reaches. The downloader names its ports
// "COM 1" ... "COM 16" (port index 0 is COM1); on this system COM n is a
// device path, kept per user in $XDG_CONFIG_HOME/VEK/comports.ini (default:
// ~/.config/VEK/comports.ini), one line "COMn=/dev/..." per mapped port, in
// UTF-8 and without any section header. Without an entry COM n is
// /dev/ttyUSB<n-1>, the usual name of the first USB serial adapters. An entry
// is a device path, or the stable name of a USB adapter (serialdevices.h),
// which reaches whatever node the adapter has now.

#include "survey/link/serialport.h"

#include <QString>
#include <memory>

// The file holding the map.
QString ComPortMapFile();
// The device of COM(portIndex + 1) as stored: a path or an adapter's stable
// name (resolveSerialName finds the node behind it).
QString ComPortDevice(int portIndex);
// Maps COM(portIndex + 1) to `device`; an empty device restores the default.
// The file is rewritten completely or not at all. False when it could not be
// written.
bool SetComPortDevice(int portIndex, const QString &device);
// The stored device of "COMn" (any case, blanks allowed: "COM 3", "com3") or
// else `name` itself, taken as a device path or an adapter's stable name.
QString ResolvePortName(const QString &name);

// Opens COM(portIndex + 1), reached through the map, with the given line
// settings: OpenPortDevice on its device, the port's portIndex set. Always
// returns a port; a negative `status` means it is unusable and only ClosePort
// may follow.
std::unique_ptr<SerialPort> OpenPort(int portIndex, long baudRate, char parity, int dataBits,
                                     int stopBits);
