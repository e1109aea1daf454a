/*
 * Builds a survey's display texts: its head, the full value listing, the per-sensor numbered
 * lists, and long date and time forms. Each listing makes one NumberFormat and reserves room from
 * listedCount. It then passes a QString output to the writeSurveyText or writeValuesText template.
 * Dates and times are cut from surveyDate by splitSurveyDate.
 */
#include "kalvo/store/survey.h"

#include "kalvo/store/numberparse.h"
#include "kalvo/store/surveydate.h"
#include "kalvo/store/surveytext.h"
#include "kalvo/store/valuetext.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Characters per value line, blanks and number included, with some to spare:
// a survey's text is allocated once.
constexpr qsizetype kValueLineChars = 36;

QString baseText(const NumberFormat &format, double value, bool absent) {
    // Matches the "--.-" the document shows for a sensor with no base measurement; the stored
    // value is then ignored.
    if (absent)
        return QStringLiteral("--.-");
    QString text;
    format.append(text, value);
    return text;
}

} // namespace

QString surveyTextHead(const Survey &survey, const NumberFormat &format) {
    QString text = QStringLiteral("Survey started on ") + survey.surveyDate() +
                   QStringLiteral("\n\n") + QStringLiteral("Measurements number = ") +
                   QString::number(survey.nbMeasurements()) + QLatin1Char('\n') +
                   QStringLiteral("Pressure = ") + QString::number(survey.pressure()) +
                   QStringLiteral(" mBar\n");
    // Documents read without base lines show no base lines in their text either.
    if (!survey.noBaseValues()) {
        text += QStringLiteral("Base measurement for black sensor = ") +
                baseText(format, survey.blackValue(), survey.noBlackBase()) +
                QStringLiteral(" db\u00B5V\n");
        text += QStringLiteral("Base measurement for red sensor = ") +
                baseText(format, survey.redValue(), survey.noRedBase()) +
                QStringLiteral(" db\u00B5V\n");
    }
    text += QStringLiteral("Reference= ") + survey.reference() + QLatin1Char('\n');
    return text;
}

size_t Survey::listedCount() const {
    // A zero or negative count lists nothing, and a count above the list's size is capped at that
    // size.
    return m_nbMeasurements <= 0 ? 0 : std::min(m_dataList.size(), size_t(m_nbMeasurements));
}

QString Survey::surveyText() const {
    const NumberFormat format;
    QString text;
    // About 36 characters per value line plus room for the head, so the text is allocated once.
    text.reserve(qsizetype(listedCount()) * kValueLineChars + 256);
    {
        QStringTextOut out(text);
        writeSurveyText(out, *this, format);
    }
    return text;
}

QString Survey::valuesText(char sensor) const {
    const NumberFormat format;
    const size_t listed = listedCount();
    size_t count = 0;
    for (size_t i = 0; i < listed; ++i)
        count += m_dataList[i].sensor() == sensor ? 1 : 0;
    QString text;
    // Eight more characters per line for the "  1)" numbering, and one for the closing newline.
    text.reserve(qsizetype(count) * (kValueLineChars + 8) + 1);
    {
        QStringTextOut out(text);
        writeValuesText(out, *this, sensor, format);
    }
    return text;
}

QString Survey::frenchDateText() const {
    const SurveyDateParts parts = splitSurveyDate(m_surveyDate);
    return frenchWeekdayWord(parts.weekday) + parts.day + QLatin1Char(' ') +
           frenchMonthWord(parts.month) + parts.year;
}

QString Survey::englishDateText() const {
    const SurveyDateParts parts = splitSurveyDate(m_surveyDate);
    QString suffix = QStringLiteral("th of ");
    // Only the day texts "01" to "03" take another suffix; every other day reads "th of".
    if (parts.day == QLatin1String("01"))
        suffix = QStringLiteral("st of ");
    else if (parts.day == QLatin1String("02"))
        suffix = QStringLiteral("nd of ");
    else if (parts.day == QLatin1String("03"))
        suffix = QStringLiteral("rd of ");
    return englishWeekdayWord(parts.weekday) + parts.day + suffix + englishMonthWord(parts.month) +
           parts.year;
}

QString Survey::time12Text() const {
    const QString time = splitSurveyDate(m_surveyDate).time;
    const QByteArray hourText = time.left(2).toLatin1();
    const std::optional<int32_t> parsedHour =
        parseInteger(std::string_view(hourText.constData(), size_t(hourText.size())));
    if (!parsedHour)
        throw std::invalid_argument("'" + hourText.toStdString() +
                                    "' is not a valid integer value");
    int32_t hour = *parsedHour;
    QString suffix = QStringLiteral("am");
    // For example, "15:20:30" gives hour 15, so pm and 3, and the text "3:20:30 pm"; 12 stays 12
    // pm, and hours below 12 keep am.
    if (hour > 11) {
        suffix = QStringLiteral("pm");
        if (hour > 12)
            hour -= 12;
    }
    // mid(2, 6) keeps the minutes and seconds with their colons.
    return QString::number(hour) + time.mid(2, 6) + QLatin1Char(' ') + suffix;
}

QString Survey::time24Text() const {
    return splitSurveyDate(m_surveyDate).time;
}
