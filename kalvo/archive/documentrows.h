#pragma once
// The rows a document adds to the archive, written through Qt SQL on any
// database, or straight through SQLite's own interface on an SQLite archive,
// where Qt's binding of each value costs more than SQLite's whole insert.

#include "kalvo/archive/archivetext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;

// One survey's row, as the survey table holds it.
struct SurveyRow {
    QByteArray digest;
    bool noBase = false;
    QByteArray compressed;
    qint64 lineBytes = 0;
    QString surveyTime; // ISO, or empty
    QString dateText;
    qint64 referenceId = 0;
    int pressure = 0;
    double blackBase = 0;
    double redBase = 0;
    bool noBlackBase = false;
    bool noRedBase = false;
    qint64 serialSwitchBox = 0;
    qint64 serialSonvar = 0;
    qint64 serialPcb = 0;
    int values = 0;
};

// A survey's reference with what the archive indexes of it, made on the
// thread that reads the document rather than on the one that stores it.
struct ReferenceText {
    QString text;
    QString folded;    // never null
    QStringList words; // only where the archive keeps them as rows

    static ReferenceText of(const QString &text, bool withWords) {
        return {text, notNull(foldedText(text)), withWords ? foldedWords(text) : QStringList()};
    }
};

// The statements both ways of writing share; their values in this order.
namespace documentrowsql {
inline constexpr char kInsertReference[] = "INSERT INTO reference (text, folded) VALUES (?, ?) "
                                           "ON CONFLICT (text) DO NOTHING RETURNING id";
inline constexpr char kFindReference[] = "SELECT id FROM reference WHERE text = ?";
inline constexpr char kInsertSurvey[] =
    "INSERT INTO survey (digest, no_base, lines, line_bytes, survey_time, date_text, "
    "reference_id, pressure, black_base, red_base, no_black_base, no_red_base, "
    "serial_switchbox, serial_sonvar, serial_pcb, nb_values) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (digest) DO NOTHING RETURNING id";
inline constexpr char kFindSurvey[] = "SELECT id FROM survey WHERE digest = ?";
} // namespace documentrowsql

class DocumentRows {
public:
    virtual ~DocumentRows() = default;
    // The id of `reference` (its text never null), added with its words and
    // its trigrams when the archive lacks it.
    virtual qint64 referenceId(const ReferenceText &reference) = 0;
    // The id of the survey of `row`'s digest; `added` says whether this call
    // stored it.
    virtual qint64 surveyId(const SurveyRow &row, bool *added) = 0;
    // Survey `survey` is the document's `position`th.
    virtual void link(qint64 document, qint64 position, qint64 survey) = 0;
    // Writes what is still gathered.
    virtual void flush() = 0;
};

// Rows written through SQLite's interface on `database`, the connection of an
// open write transaction; a failure throws ArchiveError naming `archiveName`.
std::unique_ptr<DocumentRows> sqliteDocumentRows(sqlite3 *database, const QString &archiveName);
