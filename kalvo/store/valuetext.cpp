#include "kalvo/store/valuetext.h"

void appendValueText(QString &text, const NumberFormat &format, double value, char sensor) {
    format.appendAligned(text, value);
    text.append(sensor == 'B' ? QStringView(u"\tdB\u00B5V Black sensor\n")
                              : QStringView(u"\tdB\u00B5V Red sensor\n"));
}

void appendValueLine(QString &text, const NumberFormat &format, double value) {
    format.appendAligned(text, value);
    text.append(u'\n');
}
