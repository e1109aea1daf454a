/*
 * Parses the per-window .lang resources into rows of texts indexed by language number, keeps each
 * window's table for the rest of the run, and answers lookups with English as the fallback. parse
 * fills m_rows and m_order one line at a time. forWindow loads a resource on first request and
 * caches it in a static map. text, allTexts and items only read the parsed rows.
 */
#include "kalvo/services/translationtable.h"

#include "common/win1252.h"

#include <QFile>
#include <map>

namespace {

// The codes known here are SYS plus every code that languageCode gives from English on. SYS is
// tested on its own because languageCode gives an empty text for System. 0 stands for an unknown
// code, since no column uses it.
int languageOfTableCode(const QString &code) {
    if (code == QLatin1String("SYS"))
        return LanguageSystem;
    for (int language = LanguageEnglish; language <= kLastLanguage; ++language)
        if (code == languageCode(language))
            return language;
    return 0;
}

// The text between the double quotes of `quoted`, escapes resolved; false
// when it is not one well-formed quoted text.
bool unquote(const QString &quoted, QString *text) {
    // The shortest accepted text is "", which gives an empty text.
    if (quoted.size() < 2 || !quoted.startsWith(QLatin1Char('"')) ||
        !quoted.endsWith(QLatin1Char('"')))
        return false;
    QString out;
    const qsizetype end = quoted.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        const QChar c = quoted.at(i);
        // An unescaped quote inside means more than one quoted text, as in "a"b".
        if (c == QLatin1Char('"'))
            return false;
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash right before the closing quote has nothing left to escape.
        if (++i >= end)
            return false;
        const QChar escaped = quoted.at(i);
        if (escaped == QLatin1Char('"') || escaped == QLatin1Char('\\')) {
            out += escaped;
        } else if (escaped == QLatin1Char('x') && i + 2 < end) {
            bool ok = false;
            const uint byte = quoted.mid(i + 1, 2).toUInt(&ok, 16);
            if (!ok)
                return false;
            const char raw = char(byte);
            out += win1252::decode(std::string_view(&raw, 1));
            i += 2;
        } else {
            return false;
        }
    }
    *text = out;
    return true;
}

} // namespace

bool TranslationTable::parse(const QByteArray &utf8, QString *error) {
    // The split is on LF only, so the CR of a CRLF file is removed line by line below.
    const QStringList lines = QString::fromUtf8(utf8).split(QLatin1Char('\n'));
    QString row;
    for (qsizetype number = 0; number < lines.size(); ++number) {
        QString line = lines[number];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // Blank lines and # comments are skipped before the fail lambda is built, so they never
        // count as errors. number + 1 makes the reported line numbers start at 1.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        auto fail = [&](const char *what) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(number + 1).arg(QLatin1String(what));
            return false;
        };
        if (trimmed.startsWith(QLatin1Char('['))) {
            // The size test rejects "[]", which has no row name.
            if (!trimmed.endsWith(QLatin1Char(']')) || trimmed.size() < 3)
                return fail("row name expected in square brackets");
            row = trimmed.mid(1, trimmed.size() - 2);
            // A repeated [name] reuses the existing row and keeps its first place in m_order.
            // Later lines then add to that row or overwrite its texts.
            if (!m_rows.contains(row)) {
                m_rows.insert(row, Texts{});
                m_order.append(row);
            }
            continue;
        }
        if (row.isEmpty())
            return fail("text before the first row");
        const QString start = line.trimmed();
        // The code ends at the first space, so EN "Open file" gives the code "EN" and the text
        // "Open file". A tab instead of a space fails.
        const qsizetype blank = start.indexOf(QLatin1Char(' '));
        if (blank < 0)
            return fail("language code and quoted text expected");
        const int language = languageOfTableCode(start.left(blank));
        if (language == 0)
            return fail("unknown language code");
        QString text;
        if (!unquote(start.mid(blank + 1).trimmed(), &text))
            return fail("text in double quotes expected");
        // A code that appears twice in one row keeps its last text.
        m_rows[row][size_t(language)] = text;
    }
    return true;
}

const TranslationTable &TranslationTable::forWindow(const QString &windowClass) {
    // Node-based: the references handed out stay valid as tables are added.
    static std::map<QString, TranslationTable> loaded;
    auto found = loaded.find(windowClass);
    if (found == loaded.end()) {
        TranslationTable table;
        // A missing resource still caches an empty table, so the file is not looked for again.
        QFile file(QStringLiteral(":/lang/%1.lang").arg(windowClass));
        if (file.open(QIODevice::ReadOnly)) {
            QString error;
            const bool ok = table.parse(file.readAll(), &error);
            // In debug builds a malformed table stops here. Otherwise the rows parsed before the
            // bad line stay in use.
            Q_ASSERT_X(ok, "TranslationTable::forWindow", qPrintable(error));
            Q_UNUSED(ok);
        }
        found = loaded.emplace(windowClass, std::move(table)).first;
    }
    return found->second;
}

QString TranslationTable::text(const QString &row, int language) const {
    const auto found = m_rows.constFind(row);
    if (found == m_rows.constEnd())
        return {};
    // A language outside 1..8, or a column with no text, falls back to English. For example,
    // text(row, 9) gives the English text. With no English text either, the result is a null text.
    if (language >= kFirstLanguage && language <= kLastLanguage && found->at(size_t(language)))
        return *found->at(size_t(language));
    return found->at(LanguageEnglish).value_or(QString());
}

QStringList TranslationTable::allTexts(const QString &row) const {
    QStringList texts;
    const auto found = m_rows.constFind(row);
    // The texts come in column order, System first, and equal texts are all kept.
    if (found != m_rows.constEnd())
        for (const std::optional<QString> &text : *found)
            if (text)
                texts.append(*text);
    return texts;
}

QStringList TranslationTable::items(const QString &component, int language) const {
    auto listIn = [&](int column) {
        QStringList list;
        // The list stops at the first missing index, or at the first index that lacks this column.
        // French texts for Items[0], Items[1] and Items[3] give two items.
        for (int index = 0;; ++index) {
            const auto found =
                m_rows.constFind(QStringLiteral("%1.Items[%2]").arg(component).arg(index));
            if (found == m_rows.constEnd() || !found->at(size_t(column)))
                return list;
            list.append(*found->at(size_t(column)));
        }
    };
    QStringList list;
    if (language >= kFirstLanguage && language <= kLastLanguage)
        list = listIn(language);
    // Only a language with no items at all falls back to English. A shorter list is kept as it is.
    return list.isEmpty() ? listIn(LanguageEnglish) : list;
}
