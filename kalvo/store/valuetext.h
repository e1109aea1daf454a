#pragma once
#include "kalvo/store/numbertext.h"

#include <QString>

// The value lines of Data, appended to a text under construction so that a
// survey's lists are built without a string per value.

// "  23.4\tdBµV Red sensor\n": the line of the survey text. Any sensor code
// other than 'B' is the red sensor.
void appendValueText(QString &text, const NumberFormat &format, double value, char sensor);

// "  23.4\n": the line of the reports' measurement lists.
void appendValueLine(QString &text, const NumberFormat &format, double value);
