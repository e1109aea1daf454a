/*
 * Writes kBenchSurveys survey blocks in binary mode, so line ends stay LF: each block has a header
 * with a switchbox serial cycling through seven numbers and its own tank reference, one line per
 * value alternating Red and Black, then four blank lines.
 */
#include "benchdocument.h"

#include <cstdio>
#include <fstream>

bool writeBenchDocument(const std::string &path) {
    std::ofstream out(path, std::ios::binary);
    char line[64];
    for (int s = 0; s < kBenchSurveys; ++s) {
        out << "Survey started on Mon Mar 12 10:20:30 2007\n\n measurements = "
            << kBenchValuesPerSurvey << "\nSerial switchbox " << 100 + s % 7
            << "\nSerial number SONVAR 2002\n"
            << "Serial number PCB SONVAR 3003\nPressure = 300 mBar\n"
            << "Base measurement for black sensor =  23.4\tdB\xB5V\n"
            << "Base measurement for red sensor =  -4.5\tdB\xB5V\n"
            << "Reference: TANK " << s << "\n";
        for (int v = 0; v < kBenchValuesPerSurvey; ++v) {
            // Tenths run from -500 to 999: v 10 and s 3 give 373 % 1500 - 500 = -127, written as
            // -12.7.
            const int tenths = (v * 37 + s) % 1500 - 500;
            std::snprintf(line, sizeof line, "%5.1f\tdB\xB5V \t%s sensor \n", tenths / 10.0,
                          v % 2 ? "Black" : "Red");
            out << line;
        }
        out << "\n\n\n\n";
    }
    out.close();
    return bool(out);
}
