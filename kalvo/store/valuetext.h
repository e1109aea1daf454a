#pragma once
#include "kalvo/store/numbertext.h"

#include <QString>
#include <string_view>

// The value lines of Data, appended to a text under construction so that a
// survey's lists are built without a string per value.

// "  23.4\tdBµV Red sensor\n": the line of the survey text. Any sensor code
// other than 'B' is the red sensor. `number`, ASCII of at most 16 characters
// such as "  1)", goes in front.
void appendValueText(QString &text, const NumberFormat &format, double value, char sensor,
                     std::string_view number = {});

// "  23.4\n": the line of the reports' measurement lists.
void appendValueLine(QString &text, const NumberFormat &format, double value);
