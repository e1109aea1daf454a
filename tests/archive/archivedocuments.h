#pragma once
// Survey documents made for the archive's tests, in the layout Survey writes.

#include "common/win1252.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace archivetest {

struct BlockSpec {
    QString started = QStringLiteral("Mon Mar 12 10:20:30 2007"); // C time text
    QString reference = QStringLiteral("TANK 1");
    int instrument = 2002;
    int values = 4;
    double first = 20.5; // values count up from here, alternating sensors
};

inline QByteArray surveyBlock(const BlockSpec &spec) {
    QByteArray block = "Survey started on " + spec.started.toLatin1() +
                       "\n\n measurements = " + QByteArray::number(spec.values) +
                       "\nSerial switchbox 1001\nSerial number SONVAR " +
                       QByteArray::number(spec.instrument) +
                       "\nSerial number PCB SONVAR 3003\nPressure = 300 mBar\n"
                       "Base measurement for black sensor =  23.4\tdB\xB5V\n"
                       "Base measurement for red sensor =  -4.5\tdB\xB5V\n"
                       "Reference: " +
                       win1252::encode(spec.reference) + "\n";
    for (int i = 0; i < spec.values; ++i)
        block += QByteArray::number(spec.first + i, 'f', 1) + "\tdB\xB5V \t" +
                 (i % 2 ? "Black" : "Red") + " sensor \n";
    return block + "\n\n\n\n";
}

inline bool writeDocument(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace archivetest
