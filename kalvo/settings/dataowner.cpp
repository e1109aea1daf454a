/*
 * Keeps the nine DataOwner fields as keys of the same names in section "owner" of an ini file.
 * readFromIni creates the file or section from the current values when either is missing, then
 * reads every key back.
 */
#include "kalvo/settings/dataowner.h"

#include "common/inifile.h"
#include "kalvo/settings/settingslog.h"

#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("owner");

} // namespace

void DataOwner::readFromIni(const QString &path) {
    // Writing first means the reads below find every key. If that write fails it throws before any
    // field has changed.
    if (!QFileInfo::exists(path) || !IniFile(path).hasSection(kSection))
        writeToIni(path);
    const IniFile file(path);
    auto read = [&](const char *key) { return file.readString(kSection, QLatin1String(key)); };
    owner = read("owner");
    address = read("address");
    zipCode = read("zipCode");
    city = read("city");
    country = read("country");
    tel = read("tel");
    fax = read("fax");
    email = read("email");
    webSite = read("webSite");
}

void DataOwner::writeToIni(const QString &path) const {
    IniFile file(path);
    auto write = [&](const char *key, const QString &value) {
        file.writeString(kSection, QLatin1String(key), value);
    };
    write("owner", owner);
    write("address", address);
    write("zipCode", zipCode);
    write("city", city);
    write("country", country);
    write("tel", tel);
    write("fax", fax);
    write("email", email);
    write("webSite", webSite);
    // The nine keys are set in memory first, then written in one save, which throws when the file
    // cannot be written.
    saveSettings(file, path, kSection);
}
