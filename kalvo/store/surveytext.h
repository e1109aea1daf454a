#pragma once
#include "kalvo/store/numbertext.h"
#include "kalvo/store/survey.h"
#include "kalvo/store/valuetext.h"

#include <QString>
#include <charconv>
#include <cstddef>
#include <string_view>

// The long texts of a survey, written to an output of the caller's choice:
// the windows' QStrings (QStringTextOut) and kalvo-inspect's JSON strings are
// made by these same functions, so they read alike. An output `out` takes
//   out.append(QStringView)       any text;
//   out.appendPlain(string_view)  printable ASCII other than '"' and '\\', 16
//                                 characters at most;
//   out.appendAligned(format, index, value)
//                                 format.appendAligned's text of `value`, the
//                                 value at `index` of the survey's list;
//   out.appendLineEnd(sensor)     valueLineEnd(sensor).

// The survey text up to its value lines: date, count, pressure, bases and
// reference.
QString surveyTextHead(const Survey &survey, const NumberFormat &format);

// Survey::surveyText().
template <typename Out>
void writeSurveyText(Out &out, const Survey &survey, const NumberFormat &format) {
    out.append(surveyTextHead(survey, format));
    const std::vector<Data> &list = survey.dataList();
    const size_t listed = survey.listedCount();
    for (size_t i = 0; i < listed; ++i)
        writeValueText(out, format, i, list[i].dataValue(), list[i].sensor());
    out.append(u"\n");
}

// Survey::redValuesText() for 'R', blackValuesText() for 'B'.
template <typename Out>
void writeValuesText(Out &out, const Survey &survey, char sensor, const NumberFormat &format) {
    const std::vector<Data> &list = survey.dataList();
    const size_t listed = survey.listedCount();
    int n = 0;
    for (size_t i = 0; i < listed; ++i) {
        const Data &data = list[i];
        if (data.sensor() != sensor)
            continue;
        ++n;
        // "  1)" to " 99)", then "100)" and wider.
        char number[16];
        char *end = number;
        if (n < 10)
            *end++ = ' ';
        if (n < 100)
            *end++ = ' ';
        end = std::to_chars(end, number + sizeof number - 1, n).ptr;
        *end++ = ')';
        writeValueText(out, format, i, data.dataValue(), data.sensor(),
                       std::string_view(number, size_t(end - number)));
    }
    out.append(u"\n");
}
