/*
 * Reads and writes the supplier record's nine fields in the preferences file's owner section, one
 * key per field.
 */
#include "kalvo/reports/owner.h"

#include "common/inifile.h"
#include "kalvo/services/kalvoerror.h"

#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("owner");

} // namespace

void DataOwner::readFromIni(const QString &path) {
    // When the file or the section is missing, the record's current values are written first, so
    // the section exists and the reads below return those same values; a failed write throws
    // before any read.
    if (!QFileInfo::exists(path) || !IniFile(path).hasSection(kSection))
        writeToIni(path);
    const IniFile file(path);
    // Keys missing from an existing section come back as whatever readString returns for them.
    auto read = [&](const char *key) { return file.readString(kSection, QLatin1String(key)); };
    m_owner = read("owner");
    m_address = read("address");
    m_zipCode = read("zipCode");
    m_city = read("city");
    m_country = read("country");
    m_tel = read("tel");
    m_fax = read("fax");
    m_email = read("email");
    m_webSite = read("webSite");
}

void DataOwner::writeToIni(const QString &path) const {
    IniFile file(path);
    auto write = [&](const char *key, const QString &value) {
        file.writeString(kSection, QLatin1String(key), value);
    };
    write("owner", m_owner);
    write("address", m_address);
    write("zipCode", m_zipCode);
    write("city", m_city);
    write("country", m_country);
    write("tel", m_tel);
    write("fax", m_fax);
    write("email", m_email);
    write("webSite", m_webSite);
    // A failed save throws, naming the path and the file's reason.
    if (!file.save())
        throw unableToWrite(path, file.reason());
}
