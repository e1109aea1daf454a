/*
 * Builds, in memory, a text document of consecutive surveys numbered from `first`. Each block
 * holds a start date, serials and a pressure derived from the survey number, two fixed base lines,
 * a reference line and value lines alternating Red then Black, and ends with four newlines, so the
 * same number always gives the same block.
 */
#include "archivebenchdocument.h"

#include <QDateTime>
#include <QLocale>
#include <array>
#include <cstdio>

namespace {

constexpr std::array<const char *, 16> kKinds = {
    "Garage", "Station", "Depot",   "Ferme",    "Usine",   "Hopital", "Ecole",    "Caserne",
    "Mairie", "Hotel",   "Camping", "Laiterie", "Scierie", "Marina",  "Clinique", "Atelier"};
constexpr std::array<const char *, 16> kPlaces = {
    "Nord", "Sud",    "Est",  "Ouest", "Centre", "Industrivej", "Haven",  "Gare",
    "Port", "Moulin", "Pont", "Lac",   "Bois",   "Colline",     "Vallee", "Plaine"};
constexpr int kSites = 5000;

} // namespace

QByteArray archiveBenchDocument(int surveys, int values, int first) {
    QByteArray out;
    out.reserve(qsizetype(surveys) * (330 + values * 24));
    const QDateTime origin(QDate(2005, 1, 3), QTime(8, 0));
    char line[512];
    for (int n = first; n < first + surveys; ++n) {
        // About one survey an hour of a working day, over the years.
        const QDateTime when = origin.addSecs(qint64(n) * 3607);
        const QByteArray started =
            QLocale::c().toString(when, QStringLiteral("ddd MMM dd hh:mm:ss yyyy")).toLatin1();
        const int site = int((quint64(n) * 2654435761u) % kSites);
        std::snprintf(line, sizeof line,
                      "Survey started on %s\n\n measurements = %d\nSerial switchbox %d\n"
                      "Serial number SONVAR %d\nSerial number PCB SONVAR 3003\n"
                      "Pressure = %d mBar\n",
                      started.constData(), values, 1000 + n % 3, 52000 + n % 7, 150 + n % 200);
        out += line;
        out += "Base measurement for black sensor =  23.4\tdB\xB5V\n"
               "Base measurement for red sensor =  -4.5\tdB\xB5V\n";
        // The site index (0 to 4999) picks the kind by site % 16, the place by (site / 16) % 16
        // and the number as site / 256 (0 to 19): site 300 gives "Scierie Est 1".
        std::snprintf(line, sizeof line, "Reference: %s %s %d cuve %d\n", kKinds[size_t(site % 16)],
                      kPlaces[size_t((site / 16) % 16)], site / 256, 1 + n % 3);
        out += line;
        for (int v = 0; v < values; ++v) {
            std::snprintf(line, sizeof line, "%5.1f\tdB\xB5V \t%s sensor \n",
                          double((n * 7 + v * 13) % 600) / 10.0 - 20.0, v % 2 ? "Black" : "Red");
            out += line;
        }
        out += "\n\n\n\n";
    }
    return out;
}
