/*
 * Formats the stored value with a default NumberFormat. Only valueText also passes the sensor.
 */
#include "kalvo/store/data.h"

#include "kalvo/store/valuetext.h"

QString Data::valueText() const {
    QString text;
    appendValueText(text, NumberFormat(), m_dataValue, m_sensor);
    return text;
}

QString Data::valueLine() const {
    QString text;
    appendValueLine(text, NumberFormat(), m_dataValue);
    return text;
}
