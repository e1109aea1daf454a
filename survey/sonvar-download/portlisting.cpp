#include "survey/sonvar-download/portlisting.h"

#include "survey/settings/serialwatch.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

namespace {

QString jsonString(const QString &text) {
    // A one-element array writes the string with JSON's escapes.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The fields in the order a reader expects them, which QJsonObject would sort.
QString jsonLine(const SerialAdapter &adapter, const char *event) {
    QStringList fields;
    if (event)
        fields << QStringLiteral("\"event\": ") + jsonString(QString::fromLatin1(event));
    const std::pair<const char *, const QString &> values[] = {
        {"path", adapter.node},
        {"stable", adapter.stable},
        {"description", adapter.description},
        {"manufacturer", adapter.manufacturer},
        {"serial", adapter.serial},
        {"vid", adapter.vid},
        {"pid", adapter.pid},
    };
    for (const auto &[name, value] : values)
        fields << QStringLiteral("\"%1\": %2").arg(QLatin1String(name), jsonString(value));
    return u'{' + fields.join(QStringLiteral(", ")) + u'}';
}

QString textLine(const SerialAdapter &adapter, const char *event) {
    return event ? QStringLiteral("%1: %2").arg(QLatin1String(event), adapterLabel(adapter))
                 : adapterLabel(adapter);
}

void print(const PortListing &listing, const SerialAdapter &adapter, const char *event) {
    const QString line = listing.json ? jsonLine(adapter, event) : textLine(adapter, event);
    std::printf("%s\n", line.toUtf8().constData());
    // A reader at the other end of a pipe sees each change as it happens.
    std::fflush(stdout);
}

} // namespace

int ListPorts(const PortListing &listing) {
    // Watching starts before the list is read, so that nothing plugged in
    // meanwhile is missed.
    SerialPortWatch watch;
    for (const SerialAdapter &adapter : watch.present())
        print(listing, adapter, nullptr);
    if (!listing.watch)
        return 0;
    if (!watch.watching()) {
        std::fputs("udev cannot be listened to: no changes can be followed\n", stderr);
        return 1;
    }
    QObject::connect(&watch, &SerialPortWatch::added, [&listing](const SerialAdapter &adapter) {
        print(listing, adapter, "added");
    });
    QObject::connect(&watch, &SerialPortWatch::removed, [&listing](const SerialAdapter &adapter) {
        print(listing, adapter, "removed");
    });
    return QCoreApplication::exec();
}
