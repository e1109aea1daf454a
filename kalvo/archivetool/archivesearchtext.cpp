/*
 * Formats search hits in two ways: one JSON object per hit, and a plain-text table with a heading
 * row. JSON strings are escaped by hand. The table first measures each column over every row,
 * including the heading, then pads each cell to that width.
 */
#include "kalvo/archivetool/archivesearchtext.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

QString jsonString(const QString &text) {
    QString out;
    // Reserves room for the text and its two quotes; escapes can still make it grow.
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace

QString searchHitJson(const SearchHit &hit) {
    QStringList documents;
    for (const QString &document : hit.documents)
        documents << jsonString(document);
    // Each .arg fills the lowest marker still present, and the two-string call fills %2 and %3
    // together, so the calls must keep the order of %1 to %7.
    return QStringLiteral("{\"survey\": %1, \"date\": %2, \"reference\": %3, \"instrument\": %4, "
                          "\"values\": %5, \"documents\": [%6], \"reports\": %7}")
        .arg(hit.survey)
        .arg(jsonString(hit.date), jsonString(hit.reference))
        .arg(hit.instrument)
        .arg(hit.values)
        .arg(documents.join(QStringLiteral(", ")))
        .arg(hit.reports);
}

QString searchTable(const std::vector<SearchHit> &hits) {
    const QStringList heading = {QStringLiteral("SURVEY"),    QStringLiteral("DATE"),
                                 QStringLiteral("REFERENCE"), QStringLiteral("INSTRUMENT"),
                                 QStringLiteral("VALUES"),    QStringLiteral("REPORTS"),
                                 QStringLiteral("DOCUMENTS")};
    // The heading is row 0, so a column is at least as wide as its title: survey 7 is padded to
    // the six characters of "SURVEY".
    std::vector<QStringList> rows = {heading};
    for (const SearchHit &hit : hits) {
        QStringList documents;
        for (const QString &document : hit.documents)
            documents << QDir::toNativeSeparators(document);
        rows.push_back({QString::number(hit.survey), hit.date, hit.reference,
                        QString::number(hit.instrument), QString::number(hit.values),
                        QString::number(hit.reports), documents.join(QStringLiteral(", "))});
    }
    std::vector<qsizetype> widths(heading.size(), 0);
    for (const QStringList &row : rows)
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[size_t(i)] = std::max(widths[size_t(i)], row[i].size());
    QString table;
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype i = 0; i < row.size(); ++i) {
            const bool last = i + 1 == row.size();
            // SURVEY, INSTRUMENT, VALUES and REPORTS are right-aligned as numbers; the others are
            // left-aligned.
            const bool number = i == 0 || i == 3 || i == 4 || i == 5;
            // The last column, DOCUMENTS, is never padded, since nothing follows it.
            line += last ? row[i]
                         : (number ? row[i].rightJustified(widths[size_t(i)])
                                   : row[i].leftJustified(widths[size_t(i)]));
            if (!last)
                line += QStringLiteral("  ");
        }
        // Trailing blanks are cut: a hit with no documents would otherwise end in padding and the
        // two-space separator.
        table += line.trimmed().isEmpty()
                     ? line
                     : line.remove(QRegularExpression(QStringLiteral("\\s+$")));
        table += QLatin1Char('\n');
    }
    return table;
}
