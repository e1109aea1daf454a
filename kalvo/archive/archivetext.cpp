/*
 * Turns archive text into the forms that are stored and searched: a case-folded copy, the distinct
 * words of a text in first-seen order, an ISO timestamp from a survey date, and an empty string
 * instead of a null one.
 */
#include "kalvo/archive/archivetext.h"

#include <QSet>
#include <array>

QString foldedText(const QString &text) {
    return text.toCaseFolded();
}

QStringList foldedWords(const QString &text) {
    QStringList words;
    // The set drops repeats while the list keeps first-seen order: "a b a" gives ["a", "b"].
    QSet<QString> seen;
    const QString folded = foldedText(text);
    qsizetype start = -1;
    // The loop runs one past the end, so a word that reaches the end is still closed: "Tank É-3"
    // gives ["tank", "é", "3"].
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool inWord = i < folded.size() && folded.at(i).isLetterOrNumber();
        if (inWord && start < 0)
            start = i;
        if (!inWord && start >= 0) {
            const QString word = folded.mid(start, i - start);
            if (!seen.contains(word)) {
                seen.insert(word);
                words.append(word);
            }
            start = -1;
        }
    }
    return words;
}

QString isoSurveyTime(const QString &surveyDate) {
    static const std::array<const char *, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The date must be exactly five single-space-separated fields, and the weekday field is not
    // checked. A double space makes an empty field, so the count no longer matches.
    const QStringList fields = surveyDate.split(QLatin1Char(' '));
    if (fields.size() != 5)
        return QLatin1String("");
    bool ok = false;
    const int day = fields[1].toInt(&ok);
    if (!ok || day < 1 || day > 31)
        return QLatin1String("");
    int month = 0;
    for (int i = 0; i < 12 && !month; ++i)
        if (fields[2] == QLatin1String(months[size_t(i)]))
            month = i + 1;
    const int year = fields[3].toInt(&ok);
    const QStringList clock = fields[4].split(QLatin1Char(':'));
    if (!month || !ok || year < 1 || year > 9999 || clock.size() != 3)
        return QLatin1String("");
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        parts[i] = clock[i].toInt(&ok);
        // Each clock part must be exactly two digits: "9:05:00" is refused.
        if (!ok || clock[i].size() != 2 || parts[i] < 0 || parts[i] > (i == 0 ? 23 : 59))
            return QLatin1String("");
    }
    // The year is zero-padded to four digits: year 7 gives "0007".
    return QStringLiteral("%1-%2-%3T%4:%5:%6")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(parts[0], 2, 10, QLatin1Char('0'))
        .arg(parts[1], 2, 10, QLatin1Char('0'))
        .arg(parts[2], 2, 10, QLatin1Char('0'));
}

QString notNull(const QString &text) {
    return text.isNull() ? QLatin1String("") : text;
}
