/*
 * Implements DocumentRows directly on SQLite prepared statements, each bound, stepped and reset in
 * place. referenceId and surveyId insert with ON CONFLICT DO NOTHING; when no id comes back, they
 * look up the existing row. Reference ids are cached by text for the object's lifetime. The
 * full-text tables for trigrams and words are filled in bulk by flush, for references with ids
 * above the largest one seen at construction or at the previous flush. Every SQLite failure is
 * logged and thrown as ArchiveError.
 */
#include "kalvo/archive/archive.h"
#include "kalvo/archive/archivelog.h"
#include "kalvo/archive/archivetext.h"
#include "kalvo/archive/documentrows.h"

#include <QHash>
#include <sqlite3.h>

namespace {

// One prepared statement, finalized with its owner.
class Statement {
public:
    Statement(sqlite3 *database, const QString &archiveName, const char *sql)
        : m_database(database), m_archiveName(archiveName) {
        // PERSISTENT tells SQLite the statement is reused many times; a length of -1 reads the SQL
        // up to its terminating NUL.
        if (sqlite3_prepare_v3(database, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement,
                               nullptr) != SQLITE_OK)
            fail("cannot prepare a statement");
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int index, qint64 value) {
        check(sqlite3_bind_int64(m_statement, index, value));
        return *this;
    }
    Statement &bind(int index, double value) {
        check(sqlite3_bind_double(m_statement, index, value));
        return *this;
    }
    Statement &bind(int index, const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, because `utf8` is destroyed when bind
        // returns.
        check(sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // The bytes stay with the caller until the statement is reset.
    Statement &bindBlob(int index, const QByteArray &bytes) {
        // SQLITE_STATIC means no copy, so the bytes must stay alive until reset; the row passed to
        // surveyId outlives both of its steps.
        check(sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()),
                                SQLITE_STATIC));
        return *this;
    }

    // Runs the statement to its first row: true with a row to read, false
    // when it has none.
    bool step(const char *what) {
        const int status = sqlite3_step(m_statement);
        // SQLITE_ROW means a row is ready, such as an id from RETURNING. SQLITE_DONE means no row,
        // which for an insert means a conflict. Any other status is an error.
        if (status == SQLITE_ROW)
            return true;
        if (status != SQLITE_DONE)
            fail(what);
        return false;
    }
    qint64 column(int index) const { return sqlite3_column_int64(m_statement, index); }
    void reset() {
        sqlite3_reset(m_statement);
        // reset alone would keep the bindings; clearing them sets every parameter to NULL, so no
        // pointer to a caller's blob remains.
        sqlite3_clear_bindings(m_statement);
    }

private:
    void check(int status) {
        if (status != SQLITE_OK)
            fail("cannot bind a value");
    }
    [[noreturn]] void fail(const char *what) {
        const QString message = QStringLiteral("archive %1: %2: %3")
                                    .arg(m_archiveName, QLatin1String(what),
                                         QString::fromUtf8(sqlite3_errmsg(m_database)));
        qCWarning(lcKalvoArchive).noquote() << message;
        // Resetting before throwing leaves the statement ready for its next use.
        sqlite3_reset(m_statement);
        throw ArchiveError(message);
    }

    sqlite3 *m_database;
    // Points into SqliteDocumentRows::m_archiveName, so it lives exactly as long as its owner.
    const QString &m_archiveName;
    sqlite3_stmt *m_statement = nullptr;
};

class SqliteDocumentRows : public DocumentRows {
public:
    SqliteDocumentRows(sqlite3 *database, const QString &archiveName)
        : m_archiveName(archiveName),
          m_insertReference(database, m_archiveName, documentrowsql::kInsertReference),
          m_findReference(database, m_archiveName, documentrowsql::kFindReference),
          m_lastReference(database, m_archiveName, "SELECT COALESCE(MAX(id), 0) FROM reference"),
          m_indexTrigrams(database, m_archiveName,
                          "INSERT INTO reference_trigram (rowid, folded) SELECT id, folded "
                          "FROM reference WHERE id > ?1"),
          m_indexWords(database, m_archiveName,
                       "INSERT INTO reference_words (rowid, folded) SELECT id, folded "
                       "FROM reference WHERE id > ?1"),
          m_insertSurvey(database, m_archiveName, documentrowsql::kInsertSurvey),
          m_findSurvey(database, m_archiveName, documentrowsql::kFindSurvey),
          m_insertLink(database, m_archiveName,
                       "INSERT INTO survey_document (document_id, position, survey_id) "
                       "VALUES (?1, ?2, ?3)") {
        // References added later in this transaction are exactly those with ids above this
        // maximum, which is 0 on an empty table.
        m_lastReference.step("cannot read the references");
        m_referencesBefore = m_lastReference.column(0);
        m_lastReference.reset();
    }

    qint64 referenceId(const ReferenceText &reference) override {
        const QString &text = reference.text;
        // A cached text costs no SQL at all.
        const auto cached = m_references.constFind(text);
        if (cached != m_references.cend())
            return *cached;
        m_insertReference.bind(1, text).bind(2, reference.folded);
        qint64 id = 0;
        // When the text already exists, DO NOTHING makes RETURNING yield no row, so the existing
        // id is fetched with a SELECT.
        if (m_insertReference.step("cannot add a reference")) {
            id = m_insertReference.column(0);
            m_insertReference.reset();
        } else {
            m_insertReference.reset();
            m_findReference.bind(1, text);
            // The insert just conflicted on this text, so a missing row cannot be recovered here
            // and is thrown.
            if (!m_findReference.step("cannot look up a reference"))
                throw ArchiveError(
                    QStringLiteral("archive %1: a reference vanished").arg(m_archiveName));
            id = m_findReference.column(0);
            m_findReference.reset();
        }
        // Ids from both the insert path and the lookup path are cached, so each text reaches SQL
        // at most once per object.
        m_references.insert(text, id);
        return id;
    }

    qint64 surveyId(const SurveyRow &row, bool *added) override {
        Statement &s = m_insertSurvey;
        // Parameters follow kInsertSurvey's column order, from digest (1) to nb_values (16);
        // booleans and narrow integers are bound as 64-bit integers, so a bool becomes 0 or 1.
        s.bindBlob(1, row.digest)
            .bind(2, qint64(row.noBase))
            .bindBlob(3, row.compressed)
            .bind(4, row.lineBytes)
            .bind(5, row.surveyTime)
            .bind(6, row.dateText)
            .bind(7, row.referenceId)
            .bind(8, qint64(row.pressure))
            .bind(9, row.blackBase)
            .bind(10, row.redBase)
            .bind(11, qint64(row.noBlackBase))
            .bind(12, qint64(row.noRedBase))
            .bind(13, row.serialSwitchBox)
            .bind(14, row.serialSonvar)
            .bind(15, row.serialPcb)
            .bind(16, qint64(row.values));
        *added = s.step("cannot add a survey");
        if (*added) {
            const qint64 id = s.column(0);
            s.reset();
            return id;
        }
        s.reset();
        // The same digest blob is bound without copying again and is released by the reset below.
        m_findSurvey.bindBlob(1, row.digest);
        if (!m_findSurvey.step("cannot look up a survey"))
            throw ArchiveError(QStringLiteral("archive %1: a survey vanished").arg(m_archiveName));
        const qint64 id = m_findSurvey.column(0);
        m_findSurvey.reset();
        return id;
    }

    void link(qint64 document, qint64 position, qint64 survey) override {
        m_insertLink.bind(1, document).bind(2, position).bind(3, survey);
        // A failing step throws before the reset, and fail resets the statement itself.
        m_insertLink.step("cannot link a survey to its document");
        m_insertLink.reset();
    }

    // The new references' trigrams and words, each index in one statement:
    // an index of terms writes out what it holds at every statement, so that
    // one row at a time would write thousands of tiny segments. New
    // references have the ids above the largest before this write
    // transaction.
    void flush() override {
        // Both indexes read the same threshold. For example, with 120 references before and ids
        // 121–125 added, each index gets one INSERT … SELECT of those five rows.
        for (Statement *index : {&m_indexTrigrams, &m_indexWords}) {
            index->bind(1, m_referencesBefore);
            index->step("cannot index the references");
            index->reset();
        }
        // The threshold is raised to the new maximum, so the next flush takes only references
        // added after this one.
        m_lastReference.step("cannot read the references");
        m_referencesBefore = m_lastReference.column(0);
        m_lastReference.reset();
    }

private:
    // Must stay declared before the Statement members: they keep a reference to it and use it in
    // their constructors.
    QString m_archiveName;
    Statement m_insertReference;
    Statement m_findReference;
    Statement m_lastReference;
    Statement m_indexTrigrams;
    Statement m_indexWords;
    // Largest reference id already indexed, the lower bound that flush uses.
    qint64 m_referencesBefore = 0;
    Statement m_insertSurvey;
    Statement m_findSurvey;
    Statement m_insertLink;
    // Grows with every distinct reference text seen through this object and is never trimmed.
    QHash<QString, qint64> m_references;
};

} // namespace

// Every statement is prepared here, so the call throws ArchiveError if SQLite cannot prepare any
// of them.
std::unique_ptr<DocumentRows> sqliteDocumentRows(sqlite3 *database, const QString &archiveName) {
    return std::make_unique<SqliteDocumentRows>(database, archiveName);
}
