#pragma once
// The service supplier: the firm that carries out the tank tests, whose name
// and coordinates appear on the reports. Kept in section "owner" of the
// preferences file; every holder reads it from there. A plain value: the
// windows show it and the reports print it.

#include <QString>

struct DataOwner {
    QString owner;
    QString address;
    QString zipCode;
    QString city;
    QString country;
    QString tel;
    QString fax;
    QString email;
    QString webSite;

    // Fills the record from section "owner" of the file at `path`; missing
    // keys read as empty texts. When the file or the section is missing,
    // writes the record's current values first (creating both).
    // Raises KalvoError "Unable to write to <path>" when that write fails.
    void readFromIni(const QString &path);
    // Writes the nine fields to section "owner", leaving the rest of the file
    // as it was; raises KalvoError when the file cannot be written.
    void writeToIni(const QString &path) const;

    bool operator==(const DataOwner &) const = default;
};
