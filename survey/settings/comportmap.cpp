#include "survey/settings/comportmap.h"

#include "common/inifile.h"
#include "common/programpaths.h"
#include "survey/settings/serialdevices.h"

#include <QRegularExpression>

namespace {

// The map's entries stand before any section header.
const QString kNoHeader;

QString defaultDevice(int portIndex) {
    return QStringLiteral("/dev/ttyUSB%1").arg(portIndex);
}

QString key(int portIndex) {
    return QStringLiteral("COM%1").arg(portIndex + 1);
}

IniFile readMap() {
    return IniFile(ComPortMapFile(), IniFile::Encoding::Utf8);
}

} // namespace

QString ComPortMapFile() {
    return perUserSettingsFolder() + QStringLiteral("/comports.ini");
}

QString ComPortDevice(int portIndex) {
    // An entry without a device leaves the port at its default.
    const QString device = readMap().readString(kNoHeader, key(portIndex));
    return device.isEmpty() ? defaultDevice(portIndex) : device;
}

bool SetComPortDevice(int portIndex, const QString &device) {
    IniFile map = readMap();
    if (device.trimmed().isEmpty() || device.trimmed() == defaultDevice(portIndex))
        map.removeKey(kNoHeader, key(portIndex));
    else
        map.writeString(kNoHeader, key(portIndex), device.trimmed());
    return map.save();
}

QString ResolvePortName(const QString &name) {
    static const QRegularExpression com(QStringLiteral("^\\s*COM\\s*(\\d+)\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = com.match(name);
    if (match.hasMatch()) {
        const int number = match.captured(1).toInt();
        if (number >= 1)
            return ComPortDevice(number - 1);
    }
    return name;
}

std::unique_ptr<SerialPort> OpenPort(int portIndex, long baudRate, char parity, int dataBits,
                                     int stopBits) {
    // A stored adapter name reaches the node the adapter has now; an absent
    // adapter's name is tried as it is and is not found.
    const ResolvedPort target = resolveSerialName(ComPortDevice(portIndex));
    auto port = OpenPortDevice(target.openPath(), baudRate, parity, dataBits, stopBits);
    port->portIndex = portIndex;
    return port;
}
