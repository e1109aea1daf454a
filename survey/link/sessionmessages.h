#pragma once
// The texts the instrument session shows, in English and French.

#include "survey/link/portholder.h"
#include "survey/link/serialport.h"
#include "survey/shared/messagelanguage.h"

#include <QString>
#include <sys/types.h>

namespace sessionmessages {

// "No response of SONVAR"; when the port itself could not be opened
// (`unopened`), a second line says why, and for a busy device a third names
// the program that holds it.
QString noResponse(DumpLanguage language, const SerialPort *unopened = nullptr);
QString noMeasurements(DumpLanguage language);
QString noDownloadAllowed(DumpLanguage language);
QString transferError(int code, DumpLanguage language);
// The second line of a message when the serial device hung up or went away.
QString deviceGone(DumpLanguage language, const QString &device);

// The line naming the program that holds a busy device.
QString heldBy(const PortHolder &holder, DumpLanguage language);
// "No response of SONVAR", then that the USB adapter with the stable name
// `adapter` is not plugged in.
QString adapterNotPluggedIn(DumpLanguage language, const QString &adapter);

// What is known of a device the user may not open.
struct DeviceAccess {
    QString device;
    mode_t mode = 0; // st_mode
    QString owner;   // user name (or number) of st_uid
    QString group;   // group name (or number) of st_gid
};
// Advice for a device that refused the user: the group to join when that
// group may read and write it; otherwise the owner and mode, and the usual
// remedies (a device of the group "dialout" with mode 660, by a udev rule).
QString permissionAdvice(const DeviceAccess &access, DumpLanguage language);

} // namespace sessionmessages
