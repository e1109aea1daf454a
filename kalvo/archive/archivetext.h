#pragma once
// The texts the archive searches: references and report fields folded to one
// letter case (Windows-1252 letters too, accents kept), the words they hold,
// and a survey's date as a sortable ISO text.

#include <QString>
#include <QStringList>

// `text`, or an empty text when it is null: for a NOT NULL column, as Qt
// binds a null QString as NULL.
QString notNull(const QString &text);
// "Tank É-3" -> "tank é-3": letter case folded, nothing else changed.
QString foldedText(const QString &text);
// The distinct folded words of `text`: runs of letters and digits.
QStringList foldedWords(const QString &text);
// "Mon 12 Mar 2007 10:20:30" (a survey's date as the import makes it) ->
// "2007-03-12T10:20:30"; an empty (not null) text for anything else.
QString isoSurveyTime(const QString &surveyDate);
