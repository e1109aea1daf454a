#include "kalvo/archive/archive.h"

#include "kalvo/archive/archivelog.h"
#include "kalvo/archive/archiveschema.h"
#include "kalvo/archive/archivetext.h"
#include "kalvo/archive/documentrows.h"
#include "kalvo/archive/linescompressor.h"
#include "kalvo/archive/sha256.h"
#include "kalvo/archive/wholefile.h"
#include "kalvo/store/hardware.h"
#include "kalvo/store/importfailure.h"
#include "kalvo/store/survey.h"
#include "kalvo/store/surveyimport.h"
#include "kalvo/store/tmd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <sys/vfs.h>
#include <thread>

namespace {

// Waits this long for another program's write to end before giving up.
constexpr int kBusyMilliseconds = 60000;

// Network file systems by their statfs(2) magic: SQLite's locks are not to
// be trusted there.
struct NetworkFileSystem {
    unsigned long magic;
    const char *name;
};
constexpr NetworkFileSystem kNetworkFileSystems[] = {
    {0x6969, "NFS"},      {0x517B, "SMB"},       {0xFF534D42, "SMB/CIFS"}, {0xFE534D42, "SMB2"},
    {0x564C, "NCP"},      {0x73757245, "Coda"},  {0x5346414F, "AFS"},      {0x6B414653, "AFS"},
    {0x47504653, "GPFS"}, {0x013111A8, "IBRIX"}, {0x0BD00BD0, "Lustre"},
};
// FUSE (sshfs among others) is left out: it cannot be told from a local
// file system.

} // namespace

QString networkFileSystemName(long fileSystemType) {
    // The kernel's types are 32-bit; f_type may carry them sign-extended.
    const unsigned long type = static_cast<unsigned int>(fileSystemType);
    for (const NetworkFileSystem &known : kNetworkFileSystems)
        if (type == known.magic)
            return QLatin1String(known.name);
    return {};
}

namespace {

QString networkFileSystemOf(const QString &folder) {
    struct statfs info {};
    if (statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return {};
    return networkFileSystemName(long(info.f_type));
}

// The nearest existing folder of `path` (the archive's folder may not exist yet).
QString existingFolderOf(const QString &path) {
    QFileInfo info(QFileInfo(path).absolutePath());
    while (!info.exists() && !info.isRoot())
        info = QFileInfo(info.absolutePath());
    return info.absoluteFilePath();
}

QString sqlReason(const QSqlError &error) {
    QString reason = error.databaseText().trimmed();
    if (reason.isEmpty())
        reason = error.driverText().trimmed();
    if (reason.isEmpty())
        reason = error.text().trimmed();
    return reason;
}

QByteArray sha256Hex(const QByteArray &bytes) {
    return Sha256::hash(bytes).toHex();
}

// A survey's identity: its lines byte for byte, and whether they are read
// without base lines (the same bytes mean another survey then).
QByteArray surveyDigest(QByteArrayView lines, bool noBase, Sha256 &hash) {
    hash.addData(QByteArrayView(noBase ? "T" : "V", 1));
    hash.addData(lines);
    return hash.result();
}
QByteArray surveyDigest(QByteArrayView lines, bool noBase) {
    Sha256 hash;
    return surveyDigest(lines, noBase, hash);
}

// A survey's stored lines, uncompressed, when they are what was stored: their
// length and digest as recorded. Nothing when they are damaged.
std::optional<QByteArray> intactLines(const QByteArray &compressed, bool noBase, qint64 lineBytes,
                                      const QByteArray &digest) {
    QByteArray lines = qUncompress(compressed);
    if (lines.size() != lineBytes || surveyDigest(lines, noBase) != digest)
        return std::nullopt;
    return lines;
}

// "?,?,?" for `count` values.
QString placeholders(qsizetype count) {
    return QStringList(count, QStringLiteral("?")).join(QLatin1Char(','));
}

// The smallest text above every text that starts with `prefix`: the upper end
// of a prefix range.
QString prefixEnd(const QString &prefix) {
    QString end = prefix;
    end.append(QChar(0xFFFF));
    return end;
}

} // namespace

// A transaction the server ended because it collided with another writer's;
// it succeeds when it is run again.
class WritersCollided : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

class ArchiveConnection {
public:
    QString name;
    QSqlDatabase db;
    SqlDialect dialect = SqlDialect::Sqlite;
    QString archiveName; // how messages name the archive

    ~ArchiveConnection() {
        if (db.isValid()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
        }
    }

    [[noreturn]] void fail(const QString &what, const QSqlError &error) const {
        const QString message =
            QStringLiteral("archive %1: %2: %3").arg(archiveName, what, sqlReason(error));
        qCWarning(lcKalvoArchive).noquote() << message;
        // Two writers waiting for each other: the server ends one of them,
        // which tries again.
        const QString state = error.nativeErrorCode();
        if (dialect == SqlDialect::Postgresql &&
            (state == QLatin1String("40P01") || state == QLatin1String("40001")))
            throw WritersCollided(message);
        throw ArchiveError(message);
    }

    QSqlQuery prepare(const QString &statement) const {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.prepare(statement))
            fail(QStringLiteral("cannot prepare \"%1\"").arg(statement), query.lastError());
        return query;
    }

    void run(QSqlQuery &query, const char *what) const {
        if (!query.exec())
            fail(QLatin1String(what), query.lastError());
    }

    void exec(const QString &statement) const {
        QSqlQuery query(db);
        if (!query.exec(statement))
            fail(QStringLiteral("\"%1\" failed").arg(statement), query.lastError());
    }

    // A write transaction that waits for other writers from its start (SQLite
    // would otherwise fail at its first write when another one began first).
    void begin() const {
        exec(dialect == SqlDialect::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                           : QStringLiteral("BEGIN"));
    }
    void commit() const { exec(QStringLiteral("COMMIT")); }
    void rollback() const {
        QSqlQuery query(db);
        query.exec(QStringLiteral("ROLLBACK"));
    }
};

namespace {

// Rolls back unless committed: an exception leaves the archive as it was.
class Transaction {
public:
    explicit Transaction(const ArchiveConnection &connection) : m_connection(connection) {
        m_connection.begin();
    }
    ~Transaction() {
        if (!m_done)
            m_connection.rollback();
    }
    void commit() {
        m_connection.commit();
        m_done = true;
    }

private:
    const ArchiveConnection &m_connection;
    bool m_done = false;
};

std::atomic<int> g_connectionCounter{0};

// The archive's schema version: 0 for a database without the archive's
// tables (a new one). A file that is no database fails here.
int schemaVersionOf(const ArchiveConnection &c) {
    if (!c.db.tables().contains(QStringLiteral("archive_info")))
        return 0;
    QSqlQuery version =
        c.prepare(QStringLiteral("SELECT value FROM archive_info WHERE name = 'schema_version'"));
    c.run(version, "cannot read the schema version");
    return version.next() ? version.value(0).toInt() : 0;
}

} // namespace

Archive::Archive(const ArchiveLocation &location, std::unique_ptr<ArchiveConnection> connection)
    : m_location(location), m_connection(std::move(connection)) {}

Archive::~Archive() = default;

int Archive::schemaVersion() {
    return currentSchemaVersion();
}

namespace {

// SQLite counts every allocation it makes under one lock for the whole
// process unless told otherwise before its first use; the archive reads no
// such count, and adding a large document makes a few hundred thousand
// allocations. Once SQLite is in use, it refuses the call, harmlessly.
void leaveSqliteAllocationsUncounted() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

} // namespace

std::unique_ptr<Archive> Archive::open(const ArchiveLocation &location) {
    auto connection = std::make_unique<ArchiveConnection>();
    connection->archiveName = location.describe();
    connection->name = QStringLiteral("vek-archive-%1").arg(++g_connectionCounter);
    const bool sqlite = location.kind == ArchiveLocation::Kind::Sqlite;
    connection->dialect = sqlite ? SqlDialect::Sqlite : SqlDialect::Postgresql;
    const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        const QString message = QStringLiteral("archive %1: Qt's %2 database driver is not "
                                               "installed")
                                    .arg(connection->archiveName, driver);
        throw ArchiveError(message);
    }
    if (sqlite) {
        const QString folder = existingFolderOf(location.sqliteFile);
        const QString network = networkFileSystemOf(folder);
        if (!network.isEmpty())
            throw ArchiveError(
                QStringLiteral("archive %1: the folder is on a network file system (%2), where "
                               "an SQLite archive can be damaged by two computers writing at "
                               "once; to share an archive, use a PostgreSQL archive "
                               "(postgresql://host/dbname)")
                    .arg(connection->archiveName, network));
        QDir().mkpath(QFileInfo(location.sqliteFile).absolutePath());
        leaveSqliteAllocationsUncounted();
    }
    connection->db = QSqlDatabase::addDatabase(driver, connection->name);
    QSqlDatabase &db = connection->db;
    if (sqlite) {
        db.setDatabaseName(location.sqliteFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyMilliseconds));
    } else {
        db.setDatabaseName(location.databaseName);
        db.setHostName(location.socketFolder.isEmpty() ? location.host : location.socketFolder);
        if (location.port >= 0)
            db.setPort(location.port);
        if (!location.user.isEmpty())
            db.setUserName(location.user);
        if (!location.password.isEmpty())
            db.setPassword(location.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (!db.open())
        connection->fail(QStringLiteral("cannot connect"), db.lastError());
    if (sqlite) {
        connection->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        connection->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // A document's surveys are written in one go at its commit, not
        // spilled page by page on the way.
        connection->exec(QStringLiteral("PRAGMA cache_size=-65536"));
        connection->exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
        connection->exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    } else {
        connection->exec(QStringLiteral("SET client_min_messages = WARNING"));
        // The archive's statements are short: compiling one costs more than
        // it saves, and the estimates of the searches' plans run high enough
        // for the server to try.
        connection->exec(QStringLiteral("SET jit = off"));
    }

    // The schema: read as it is; created on first use or brought up to date
    // by one writer at a time, who reads the version again once it may write.
    int have = schemaVersionOf(*connection);
    if (have < currentSchemaVersion()) {
        Transaction transaction(*connection);
        if (!sqlite)
            connection->exec(QStringLiteral("SELECT pg_advisory_xact_lock(7734200107)"));
        connection->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS archive_info "
                                        "(name TEXT PRIMARY KEY, value TEXT NOT NULL)"));
        have = schemaVersionOf(*connection);
        for (const SchemaMigration &migration : schemaMigrations(connection->dialect)) {
            if (migration.version <= have)
                continue;
            for (const QString &statement : migration.statements)
                connection->exec(statement);
            QSqlQuery record = connection->prepare(QStringLiteral(
                "INSERT INTO archive_info (name, value) VALUES ('schema_version', ?) "
                "ON CONFLICT (name) DO UPDATE SET value = excluded.value"));
            record.addBindValue(QString::number(migration.version));
            connection->run(record, "cannot record the schema version");
            qCInfo(lcKalvoArchive).noquote() << "archive" << connection->archiveName
                                             << "brought to schema version" << migration.version;
            have = migration.version;
        }
        transaction.commit();
    }
    if (have > currentSchemaVersion())
        throw ArchiveError(QStringLiteral("archive %1: made by a newer program (schema "
                                          "version %2; this program knows %3)")
                               .arg(connection->archiveName)
                               .arg(have)
                               .arg(currentSchemaVersion()));
    return std::unique_ptr<Archive>(new Archive(location, std::move(connection)));
}

namespace {

// Many rows of one INSERT in one statement: far fewer round trips than a
// statement a row. `statement` holds %1 where the rows' placeholders go.
class MultiRowInsert {
public:
    MultiRowInsert(const ArchiveConnection &connection, QString statement, int columns)
        : m_connection(connection), m_statement(std::move(statement)), m_columns(columns) {}
    ~MultiRowInsert() = default;

    void add(std::initializer_list<QVariant> row) {
        for (const QVariant &value : row)
            m_values.append(value);
        if (m_values.size() >= kRows * m_columns)
            flush();
    }

    void flush() {
        if (m_values.isEmpty())
            return;
        const int rows = int(m_values.size()) / m_columns;
        QSqlQuery &query = queryFor(rows);
        for (const QVariant &value : std::as_const(m_values))
            query.addBindValue(value);
        m_connection.run(query, "cannot add rows");
        query.finish();
        m_values.clear();
    }

private:
    static constexpr int kRows = 200;

    QSqlQuery &queryFor(int rows) {
        auto found = m_queries.find(rows);
        if (found == m_queries.end()) {
            const QString row = QLatin1Char('(') + placeholders(m_columns) + QLatin1Char(')');
            found = m_queries
                        .emplace(rows, m_connection.prepare(m_statement.arg(
                                           QStringList(rows, row).join(QLatin1Char(',')))))
                        .first;
        }
        return found->second;
    }

    const ArchiveConnection &m_connection;
    QString m_statement;
    int m_columns;
    QVariantList m_values;
    std::map<int, QSqlQuery> m_queries;
};

} // namespace

// One survey as read from its document: its row, all but the id of its
// reference, and its reference.
struct ReadSurvey {
    SurveyRow row;
    ReferenceText reference;
};

// Reads a document on a thread of its own: the one document import, and as
// soon as each survey is read, its digest, its compressed lines and its row,
// while the surveys before it are being stored. It reads no more than
// kReadAhead surveys ahead of the storing, so that the memory of the surveys
// stored serves those read next; once that far ahead, it waits until half of
// them are taken rather than waking for each.
class DocumentReading {
public:
    // `withWords`: each reference's words are wanted as well (an archive
    // that keeps them as rows of their own).
    DocumentReading(const QByteArray &bytes, bool noBase, bool withWords, const QString &name)
        : m_name(name), m_withWords(withWords),
          m_thread([this, &bytes, noBase] { read(bytes, noBase); }) {}
    ~DocumentReading() {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        m_room.notify_one();
        m_thread.join();
    }
    DocumentReading(const DocumentReading &) = delete;
    DocumentReading &operator=(const DocumentReading &) = delete;

    // The next survey of the document once it is read, valid until the next
    // call; nothing past the last. A damaged document throws DocumentError
    // when its reading stops.
    ReadSurvey *next() {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return ahead() > 0 || m_done; });
        if (ahead() > 0) {
            ReadSurvey *read = &m_surveys[m_taken++];
            if (ahead() == kReadAhead / 2)
                m_room.notify_one();
            return read;
        }
        if (m_failure)
            throw DocumentError(QStringLiteral("%1: %2").arg(m_name, *m_failure));
        return nullptr;
    }

private:
    static constexpr size_t kReadAhead = 256;

    struct Stopped {};

    // Surveys read and not yet taken.
    size_t ahead() const { return m_surveys.size() - m_taken; }

    void read(const QByteArray &bytes, bool noBase) {
        std::optional<QString> failure;
        try {
            Sha256 hash;
            LinesCompressor compressor;
            std::vector<ReadSurvey> spent;
            readEachSurvey(
                bytes, noBase,
                [&](const Survey &survey, const Hardware &hardware, const SurveyBlockSpan &span) {
                    const QByteArrayView lines(bytes.constData() + span.begin,
                                               span.end - span.begin);
                    ReadSurvey read;
                    SurveyRow &row = read.row;
                    row.digest = surveyDigest(lines, noBase, hash);
                    row.noBase = noBase;
                    row.compressed = compressor.compress(lines);
                    row.lineBytes = lines.size();
                    row.surveyTime = isoSurveyTime(survey.surveyDate());
                    row.dateText = notNull(survey.surveyDate());
                    row.pressure = survey.pressure();
                    row.blackBase = survey.blackValue();
                    row.redBase = survey.redValue();
                    row.noBlackBase = survey.noBlackBase();
                    row.noRedBase = survey.noRedBase();
                    row.serialSwitchBox = qint64(hardware.serialSwitchBox());
                    row.serialSonvar = qint64(hardware.serialNbVEK());
                    row.serialPcb = qint64(hardware.serialNbPCB());
                    row.values = int(survey.dataList().size());
                    read.reference = ReferenceText::of(notNull(survey.reference()), m_withWords);
                    std::unique_lock lock(m_lock);
                    if (ahead() >= kReadAhead)
                        m_room.wait(lock, [this] { return ahead() <= kReadAhead / 2 || m_stop; });
                    if (m_stop)
                        throw Stopped();
                    takeBackSpent(spent);
                    m_surveys.push_back(std::move(read));
                    m_changed.notify_one();
                    lock.unlock();
                    spent.clear();
                });
        } catch (const Stopped &) {
        } catch (const ImportFailure &importFailure) {
            failure = importFailure.reason();
        } catch (const std::exception &error) {
            failure = QString::fromLocal8Bit(error.what());
        }
        std::lock_guard lock(m_lock);
        m_failure = failure;
        m_done = true;
        m_changed.notify_one();
    }

    // Moves the surveys that the storing is done with (all taken but the
    // last) out of the queue, so that this thread frees their memory where
    // it took it: glibc's allocator is slow to free the memory of another
    // thread's arena.
    void takeBackSpent(std::vector<ReadSurvey> &spent) {
        if (m_taken < 2)
            return;
        const auto end = m_surveys.begin() + std::ptrdiff_t(m_taken - 1);
        std::move(m_surveys.begin(), end, std::back_inserter(spent));
        m_surveys.erase(m_surveys.begin(), end);
        m_taken = 1;
    }

    QString m_name;
    bool m_withWords;
    std::deque<ReadSurvey> m_surveys; // from the last taken on
    size_t m_taken = 0;               // how many of m_surveys next() gave
    std::optional<QString> m_failure;
    bool m_done = false;
    bool m_stop = false;
    std::mutex m_lock;
    std::condition_variable m_changed; // a survey read, or the reading done
    std::condition_variable m_room;    // a survey taken, or the reading stopped
    std::thread m_thread;              // last: it starts once the rest is there
};

// The archive ids of the surveys of the document archived from `path` with
// content `sha256`, in the document's order (none for an empty document);
// nothing when no such document is archived.
std::optional<std::vector<qint64>>
documentSurveyIds(const ArchiveConnection &c, const QString &path, const QByteArray &sha256) {
    QSqlQuery known = c.prepare(QStringLiteral(
        "SELECT sd.survey_id FROM document d LEFT JOIN survey_document sd ON sd.document_id = "
        "d.id WHERE d.path = ? AND d.sha256 = ? ORDER BY sd.position"));
    known.addBindValue(path);
    known.addBindValue(QString::fromLatin1(sha256));
    c.run(known, "cannot look up the document");
    std::optional<std::vector<qint64>> ids;
    while (known.next()) {
        if (!ids)
            ids.emplace();
        if (!known.isNull(0))
            ids->push_back(known.value(0).toLongLong());
    }
    return ids;
}

AddOutcome Archive::addDocument(const QString &path) {
    QElapsedTimer clock;
    clock.start();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QFile file(absolute);
    if (!file.open(QIODevice::ReadOnly))
        throw DocumentError(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(absolute), file.errorString()));
    const QByteArray bytes = readWholeFile(file);
    if (file.error() != QFileDevice::NoError)
        throw DocumentError(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(absolute), file.errorString()));
    const QFileInfo info(absolute);
    const QByteArray documentSha = sha256Hex(bytes);
    const bool noBase = isTextDocumentName(absolute);

    const ArchiveConnection &c = *m_connection;
    AddOutcome outcome;

    // The same file met again: its surveys are all there.
    if (std::optional<std::vector<qint64>> known = documentSurveyIds(c, absolute, documentSha)) {
        outcome.ids = std::move(*known);
        outcome.knownSurveys = int(outcome.ids.size());
        qCInfo(lcKalvoArchive).noquote()
            << "archive" << c.archiveName << "already holds" << QDir::toNativeSeparators(absolute);
        return outcome;
    }

    for (int attempt = 1;; ++attempt) {
        try {
            // SQLite's word index takes a reference's words from its folded
            // text; PostgreSQL keeps them as rows.
            DocumentReading reading(bytes, noBase, c.dialect == SqlDialect::Postgresql,
                                    QDir::toNativeSeparators(absolute));
            return storeDocument(absolute, info, documentSha, reading, clock);
        } catch (const WritersCollided &) {
            if (attempt == 5)
                throw;
            qCInfo(lcKalvoArchive).noquote() << "archive" << c.archiveName << "collided with "
                                             << "another writer; adding again";
        }
    }
}

namespace {

// A document's rows through Qt SQL: any database.
class QtDocumentRows : public DocumentRows {
public:
    explicit QtDocumentRows(const ArchiveConnection &c)
        : m_c(c), m_insertReference(c.prepare(QLatin1String(documentrowsql::kInsertReference))),
          m_findReference(c.prepare(QLatin1String(documentrowsql::kFindReference))),
          m_insertSurvey(c.prepare(QLatin1String(documentrowsql::kInsertSurvey))),
          m_findSurvey(c.prepare(QLatin1String(documentrowsql::kFindSurvey))),
          m_links(c,
                  QStringLiteral(
                      "INSERT INTO survey_document (document_id, position, survey_id) VALUES %1"),
                  3) {
        // A PostgreSQL index follows its table by itself; SQLite's indexes
        // of trigrams and of words are tables of their own.
        if (c.dialect == SqlDialect::Sqlite) {
            m_indexes.emplace_back(
                c, QStringLiteral("INSERT INTO reference_trigram (rowid, folded) VALUES %1"), 2);
            m_indexes.emplace_back(
                c, QStringLiteral("INSERT INTO reference_words (rowid, folded) VALUES %1"), 2);
        } else {
            m_words.emplace(c,
                            QStringLiteral("INSERT INTO reference_word (word, reference_id) "
                                           "VALUES %1 ON CONFLICT DO NOTHING"),
                            2);
        }
    }

    qint64 referenceId(const ReferenceText &reference) override {
        const QString &text = reference.text;
        const auto cached = m_references.constFind(text);
        if (cached != m_references.cend())
            return *cached;
        const QString &folded = reference.folded;
        m_insertReference.addBindValue(text);
        m_insertReference.addBindValue(folded);
        m_c.run(m_insertReference, "cannot add a reference");
        qint64 id = 0;
        if (m_insertReference.next()) {
            id = m_insertReference.value(0).toLongLong();
            m_insertReference.finish();
            if (m_words)
                for (const QString &word : reference.words)
                    m_words->add({word, id});
            for (MultiRowInsert &index : m_indexes)
                index.add({id, folded});
        } else {
            m_insertReference.finish();
            m_findReference.addBindValue(text);
            m_c.run(m_findReference, "cannot look up a reference");
            if (!m_findReference.next())
                m_c.fail(QStringLiteral("a reference vanished"), m_findReference.lastError());
            id = m_findReference.value(0).toLongLong();
            m_findReference.finish();
        }
        m_references.insert(text, id);
        return id;
    }

    qint64 surveyId(const SurveyRow &row, bool *added) override {
        QSqlQuery &insert = m_insertSurvey;
        insert.addBindValue(row.digest);
        insert.addBindValue(row.noBase ? 1 : 0);
        insert.addBindValue(row.compressed);
        insert.addBindValue(row.lineBytes);
        insert.addBindValue(row.surveyTime);
        insert.addBindValue(row.dateText);
        insert.addBindValue(row.referenceId);
        insert.addBindValue(row.pressure);
        insert.addBindValue(row.blackBase);
        insert.addBindValue(row.redBase);
        insert.addBindValue(row.noBlackBase ? 1 : 0);
        insert.addBindValue(row.noRedBase ? 1 : 0);
        insert.addBindValue(row.serialSwitchBox);
        insert.addBindValue(row.serialSonvar);
        insert.addBindValue(row.serialPcb);
        insert.addBindValue(row.values);
        m_c.run(insert, "cannot add a survey");
        *added = insert.next();
        qint64 id = 0;
        if (*added) {
            id = insert.value(0).toLongLong();
        } else {
            m_findSurvey.addBindValue(row.digest);
            m_c.run(m_findSurvey, "cannot look up a survey");
            if (!m_findSurvey.next())
                m_c.fail(QStringLiteral("a survey vanished"), m_findSurvey.lastError());
            id = m_findSurvey.value(0).toLongLong();
            m_findSurvey.finish();
        }
        insert.finish();
        return id;
    }

    void link(qint64 document, qint64 position, qint64 survey) override {
        m_links.add({document, position, survey});
    }

    void flush() override {
        m_links.flush();
        if (m_words)
            m_words->flush();
        for (MultiRowInsert &index : m_indexes)
            index.flush();
    }

private:
    const ArchiveConnection &m_c;
    QSqlQuery m_insertReference;
    QSqlQuery m_findReference;
    QSqlQuery m_insertSurvey;
    QSqlQuery m_findSurvey;
    MultiRowInsert m_links;
    std::optional<MultiRowInsert> m_words;
    std::vector<MultiRowInsert> m_indexes;
    QHash<QString, qint64> m_references;
};

// SQLite's own interface where the connection is SQLite's (Debian's Qt
// driver uses the system's libsqlite3, the library linked here); Qt SQL
// otherwise.
std::unique_ptr<DocumentRows> documentRows(const ArchiveConnection &c) {
    if (c.dialect == SqlDialect::Sqlite) {
        const QVariant handle = c.db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            if (sqlite3 *database = *static_cast<sqlite3 *const *>(handle.constData()))
                return sqliteDocumentRows(database, c.archiveName);
    }
    return std::make_unique<QtDocumentRows>(c);
}

} // namespace

AddOutcome Archive::storeDocument(const QString &absolute, const QFileInfo &info,
                                  const QByteArray &documentSha, DocumentReading &reading,
                                  const QElapsedTimer &clock) {
    const ArchiveConnection &c = *m_connection;
    AddOutcome outcome;
    Transaction transaction(c);
    // Another writer may have added the same file meanwhile: then all is done.
    QSqlQuery insertDocument = c.prepare(
        QStringLiteral("INSERT INTO document (path, size, modified, sha256) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (path, sha256) DO NOTHING RETURNING id"));
    insertDocument.addBindValue(absolute);
    insertDocument.addBindValue(info.size());
    insertDocument.addBindValue(info.lastModified().toUTC().toString(Qt::ISODate));
    insertDocument.addBindValue(QString::fromLatin1(documentSha));
    c.run(insertDocument, "cannot add the document");
    if (!insertDocument.next()) {
        insertDocument.finish();
        outcome.ids = documentSurveyIds(c, absolute, documentSha).value_or(std::vector<qint64>());
        outcome.knownSurveys = int(outcome.ids.size());
        return outcome;
    }
    const qint64 documentId = insertDocument.value(0).toLongLong();
    insertDocument.finish();

    const std::unique_ptr<DocumentRows> rows = documentRows(c);
    for (size_t i = 0;; ++i) {
        ReadSurvey *read = reading.next();
        if (!read)
            break;
        SurveyRow &row = read->row;
        row.referenceId = rows->referenceId(read->reference);
        bool added = false;
        const qint64 surveyId = rows->surveyId(row, &added);
        ++(added ? outcome.newSurveys : outcome.knownSurveys);
        rows->link(documentId, qint64(i), surveyId);
        outcome.ids.push_back(surveyId);
    }
    rows->flush();
    transaction.commit();
    qCInfo(lcKalvoArchive).noquote()
        << "archive" << c.archiveName << "added" << QDir::toNativeSeparators(absolute) << ":"
        << outcome.newSurveys << "new surveys," << outcome.knownSurveys << "already archived, in"
        << clock.elapsed() << "ms";
    return outcome;
}

qint64 Archive::addReport(const ReportRecord &report) {
    const ArchiveConnection &c = *m_connection;
    Transaction transaction(c);
    QSqlQuery insert = c.prepare(QStringLiteral(
        "INSERT INTO report (survey_id, written, kind, path, sha256, customer, address, city, "
        "tank, result, operator, comments) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "RETURNING id"));
    insert.addBindValue(report.surveyId);
    insert.addBindValue(report.written.toString(Qt::ISODate));
    insert.addBindValue(report.detailed ? QStringLiteral("detailed") : QStringLiteral("simple"));
    insert.addBindValue(QFileInfo(report.path).absoluteFilePath());
    insert.addBindValue(notNull(QString::fromLatin1(report.sha256)));
    for (const QString *field : {&report.customer, &report.address, &report.city, &report.tank,
                                 &report.result, &report.operatorName, &report.comments})
        insert.addBindValue(notNull(*field));
    c.run(insert, "cannot add the report");
    if (!insert.next())
        c.fail(QStringLiteral("cannot add the report"), insert.lastError());
    const qint64 id = insert.value(0).toLongLong();
    insert.finish();
    QSqlQuery counted =
        c.prepare(QStringLiteral("UPDATE survey SET reports = reports + 1 WHERE id = ?"));
    counted.addBindValue(report.surveyId);
    c.run(counted, "cannot count the report");
    QSqlQuery word = c.prepare(QStringLiteral(
        "INSERT INTO report_word (word, survey_id) VALUES (?, ?) ON CONFLICT DO NOTHING"));
    const QString fields =
        QStringList{report.customer, report.address,      report.city,    report.tank,
                    report.result,   report.operatorName, report.comments}
            .join(QLatin1Char(' '));
    for (const QString &each : foldedWords(fields)) {
        word.addBindValue(each);
        word.addBindValue(report.surveyId);
        c.run(word, "cannot add the report's words");
    }
    transaction.commit();
    qCInfo(lcKalvoArchive).noquote()
        << "archive" << c.archiveName << "recorded the" << (report.detailed ? "detailed" : "simple")
        << "report" << QDir::toNativeSeparators(report.path) << "of survey" << report.surveyId;
    return id;
}

namespace {

// What one word of a search matches: the references with a word it begins
// (listed when they are few) and how many surveys' report forms hold one.
struct WordMatch {
    QString word;
    QString end;                            // of the word's prefix range
    std::optional<QSet<qint64>> references; // nothing when there are many
    bool noReference = false;
    qint64 reportSurveys = 0; // counted no further than kCounted
};

constexpr int kFewReferences = 500;
constexpr int kCounted = 4000;

WordMatch matchWord(const ArchiveConnection &c, const QString &word) {
    WordMatch match{word, prefixEnd(word), std::nullopt, false, 0};
    QSqlQuery references =
        c.prepare(QStringLiteral("SELECT reference_id FROM reference_word WHERE word >= ? AND "
                                 "word < ? LIMIT %1")
                      .arg(kFewReferences + 1));
    references.addBindValue(match.word);
    references.addBindValue(match.end);
    c.run(references, "cannot search the words");
    QSet<qint64> ids;
    while (references.next())
        ids.insert(references.value(0).toLongLong());
    references.finish();
    match.noReference = ids.isEmpty();
    if (ids.size() <= kFewReferences)
        match.references = std::move(ids);
    QSqlQuery reports = c.prepare(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM report_word "
                                                 "WHERE word >= ? AND word < ? LIMIT %1) few")
                                      .arg(kCounted + 1));
    reports.addBindValue(match.word);
    reports.addBindValue(match.end);
    c.run(reports, "cannot search the words");
    match.reportSurveys = reports.next() ? reports.value(0).toLongLong() : kCounted + 1;
    return match;
}

std::vector<WordMatch> matchWords(const ArchiveConnection &c, const QString &text) {
    std::vector<WordMatch> matches;
    for (const QString &word : foldedWords(text))
        matches.push_back(matchWord(c, word));
    return matches;
}

// The surveys whose reference holds every word: the references named one by
// one when few (read through the reference index), else left to the
// database's plan.
QString referenceWordsCondition(const ArchiveConnection &c, const std::vector<WordMatch> &words,
                                QVariantList &bound) {
    std::optional<QSet<qint64>> few;
    QStringList many;
    QVariantList manyBound;
    for (const WordMatch &word : words) {
        if (word.noReference)
            return QStringLiteral("1 = 0");
        if (word.references) {
            if (few)
                few->intersect(*word.references);
            else
                few = word.references;
        } else {
            many << QStringLiteral("SELECT reference_id FROM reference_word WHERE word >= ? AND "
                                   "word < ?");
            manyBound << word.word << word.end;
        }
    }
    if (!few) {
        bound += manyBound;
        return QStringLiteral("s.reference_id IN (%1)")
            .arg(many.join(QStringLiteral(" INTERSECT ")));
    }
    QList<qint64> ids(few->cbegin(), few->cend());
    // The words of many references keep those of the few that hold them.
    for (qsizetype i = 0; i < many.size() && !ids.isEmpty(); ++i) {
        QSqlQuery holding = c.prepare(
            many[i] + QStringLiteral(" AND reference_id IN (%1)").arg(placeholders(ids.size())));
        holding.addBindValue(manyBound[2 * i]);
        holding.addBindValue(manyBound[2 * i + 1]);
        for (const qint64 id : std::as_const(ids))
            holding.addBindValue(id);
        c.run(holding, "cannot search the words");
        QList<qint64> kept;
        while (holding.next())
            kept << holding.value(0).toLongLong();
        ids = kept;
    }
    if (ids.isEmpty())
        return QStringLiteral("1 = 0");
    std::sort(ids.begin(), ids.end());
    for (const qint64 id : std::as_const(ids))
        bound << id;
    return QStringLiteral("s.reference_id IN (%1)").arg(placeholders(ids.size()));
}

// The surveys where every word begins a word of the reference or of one of
// the survey's report forms.
QString everyWordCondition(const ArchiveConnection &c, const std::vector<WordMatch> &words,
                           QVariantList &bound) {
    for (const WordMatch &word : words)
        if (word.noReference && word.reportSurveys == 0)
            return QStringLiteral("1 = 0");
    QStringList each;
    for (const WordMatch &word : words) {
        QStringList either;
        if (!word.noReference) {
            // SQLite reads a word's references once; PostgreSQL looks them up
            // survey by survey.
            either << (c.dialect == SqlDialect::Sqlite
                           ? QStringLiteral("s.reference_id IN (SELECT reference_id FROM "
                                            "reference_word WHERE word >= ? AND word < ?)")
                           : QStringLiteral("EXISTS (SELECT 1 FROM reference_word fw WHERE "
                                            "fw.reference_id = s.reference_id AND fw.word >= ? "
                                            "AND fw.word < ?)"));
            bound << word.word << word.end;
        }
        if (word.reportSurveys > 0) {
            either << QStringLiteral("EXISTS (SELECT 1 FROM report_word rw WHERE rw.survey_id = "
                                     "s.id AND rw.word >= ? AND rw.word < ?)");
            bound << word.word << word.end;
        }
        each << QLatin1Char('(') + either.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return each.join(QStringLiteral(" AND "));
}

} // namespace

std::vector<SearchHit> Archive::search(const SearchQuery &query) {
    const ArchiveConnection &c = *m_connection;
    const bool sqlite = c.dialect == SqlDialect::Sqlite;

    // The surveys whose reference holds `text`, letter case ignored.
    auto fragmentCondition = [&](const QString &text, QVariantList &bound) {
        const QString fragment = foldedText(text);
        QString references;
        QVariant value;
        if (fragment.size() >= 3 && sqlite) {
            // A phrase of the fragment's trigrams: the fragment as a substring.
            QString phrase = fragment;
            phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
            value = QLatin1Char('"') + phrase + QLatin1Char('"');
            references = QStringLiteral("SELECT rowid FROM reference_trigram WHERE "
                                        "reference_trigram MATCH ?");
        } else if (fragment.size() >= 3) {
            QString pattern = fragment;
            pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                .replace(QLatin1Char('%'), QLatin1String("\\%"))
                .replace(QLatin1Char('_'), QLatin1String("\\_"));
            value = QLatin1Char('%') + pattern + QLatin1Char('%');
            references = QStringLiteral("SELECT id FROM reference WHERE folded LIKE ? ESCAPE '\\'");
        } else {
            // One or two letters have no trigram: every distinct reference is read.
            value = fragment;
            references =
                sqlite ? QStringLiteral("SELECT id FROM reference WHERE instr(folded, ?) > 0")
                       : QStringLiteral("SELECT id FROM reference WHERE strpos(folded, ?) > 0");
        }
        // A few references are named one by one, so that their surveys are
        // read through the reference index (and none at all when no reference
        // matches); many are left to the database's plan.
        constexpr int kNamed = 500;
        QSqlQuery matching = c.prepare(references + QStringLiteral(" LIMIT %1").arg(kNamed + 1));
        matching.addBindValue(value);
        c.run(matching, "cannot search the references");
        QVariantList ids;
        while (matching.next())
            ids << matching.value(0);
        if (ids.size() > kNamed) {
            bound << value;
            return QStringLiteral("s.reference_id IN (%1)").arg(references);
        }
        if (ids.isEmpty())
            return QStringLiteral("1 = 0");
        bound += ids;
        return QStringLiteral("s.reference_id IN (%1)").arg(placeholders(ids.size()));
    };
    // A condition with its values, for one branch or both.
    struct Condition {
        QString text;
        QVariantList values;
    };
    // Conditions on the survey's own fields and on its reference: the same
    // in both branches below.
    std::vector<Condition> common;
    if (!query.reference.trimmed().isEmpty()) {
        Condition fragment;
        fragment.text = fragmentCondition(query.reference.trimmed(), fragment.values);
        common.push_back(std::move(fragment));
    }
    if (query.from)
        common.push_back(
            {QStringLiteral("s.survey_time >= ?"), {query.from->toString(Qt::ISODate)}});
    if (query.to)
        common.push_back(
            {QStringLiteral("s.survey_time < ?"), {query.to->addDays(1).toString(Qt::ISODate)}});
    if (query.from || query.to)
        common.push_back({QStringLiteral("s.survey_time <> ''"), {}});
    if (query.instrument)
        common.push_back({QStringLiteral("s.serial_sonvar = ?"), {*query.instrument}});

    const std::vector<WordMatch> words = matchWords(c, query.words);
    const QString text = query.text.trimmed();
    const std::vector<WordMatch> textWords =
        text.isEmpty() ? std::vector<WordMatch>() : matchWords(c, text);
    Condition textFragment;
    if (!text.isEmpty())
        textFragment.text = fragmentCondition(text, textFragment.values);

    // Words are searched in two branches whose union is the answer: every
    // survey whose reference holds all the words (through the references,
    // few of them when the words are rare together), and the surveys with
    // reports whose words are found in their references or their reports'
    // forms (through the surveys with reports, newest first). The second is
    // needed only when some word is in a report's form at all.
    // `window`: on PostgreSQL, how many of the newest surveys with reports
    // the second branch reads (all when negative); `windowed` says whether
    // it read them so.
    auto branch = [&](bool throughReports, QVariantList &bound, int window, bool *windowed) {
        QStringList conditions;
        for (const Condition &condition : common) {
            conditions << condition.text;
            bound += condition.values;
        }
        if (throughReports)
            conditions << QStringLiteral("s.reports > 0");
        auto wordsCondition = [&](const std::vector<WordMatch> &matches) {
            return throughReports ? everyWordCondition(c, matches, bound)
                                  : referenceWordsCondition(c, matches, bound);
        };
        if (!words.empty())
            conditions << wordsCondition(words);
        if (!text.isEmpty()) {
            QString either = QLatin1Char('(') + textFragment.text;
            bound += textFragment.values;
            if (!textWords.empty())
                either += QStringLiteral(" OR (") + wordsCondition(textWords) + QLatin1Char(')');
            conditions << either + QLatin1Char(')');
        }
        QString from = QStringLiteral("survey s");
        if (throughReports) {
            // Few surveys' reports hold any of the words: those are where to
            // look (a survey whose reference holds every word is found by the
            // other branch). A word in no reference must be in a report of
            // each survey found: when few reports hold it, its surveys are
            // enough. Otherwise the surveys with reports, newest first.
            qint64 seedSurveys = 0;
            QStringList seeds;
            QVariantList seedValues;
            auto seed = [&](const WordMatch &word) {
                seedSurveys += word.reportSurveys;
                seeds << QStringLiteral("SELECT survey_id AS id FROM report_word WHERE word >= ? "
                                        "AND word < ?");
                seedValues << word.word << word.end;
            };
            const WordMatch *required = nullptr;
            for (const WordMatch &word : words)
                if (word.noReference && (!required || word.reportSurveys < required->reportSurveys))
                    required = &word;
            if (required && required->reportSurveys <= kCounted) {
                seed(*required);
            } else {
                for (const std::vector<WordMatch> *matches : {&words, &textWords})
                    for (const WordMatch &word : *matches)
                        seed(word);
            }
            if (seedSurveys <= kCounted) {
                // SQLite keeps a CROSS JOIN's order; PostgreSQL plans it itself.
                from = QStringLiteral("(%1) seed %2 survey s ON s.id = seed.id")
                           .arg(seeds.join(QStringLiteral(" UNION ")),
                                c.dialect == SqlDialect::Sqlite ? QLatin1String("CROSS JOIN")
                                                                : QLatin1String("JOIN"));
                bound = seedValues + bound;
            } else if (c.dialect == SqlDialect::Sqlite) {
                from = QStringLiteral("survey s INDEXED BY survey_with_reports");
            } else {
                // A limit of its own keeps PostgreSQL reading the newest
                // surveys with reports through their index instead of
                // sorting them all; the caller widens it when it was short.
                from = QStringLiteral(
                           "(SELECT id, survey_time, date_text, reference_id, serial_sonvar, "
                           "nb_values, reports FROM survey WHERE reports > 0 ORDER BY "
                           "survey_time DESC, id DESC %1) s")
                           .arg(window < 0 ? QStringLiteral("OFFSET 0")
                                           : QStringLiteral("LIMIT %1").arg(window));
                *windowed = window >= 0;
            }
        }
        QString statement =
            QStringLiteral(
                "SELECT s.id, s.survey_time, s.date_text, r.text, s.serial_sonvar, s.nb_values, "
                "s.reports, %2 AS branch FROM %1 JOIN reference r ON r.id = s.reference_id")
                .arg(from, throughReports ? QLatin1String("1") : QLatin1String("0"));
        if (!conditions.isEmpty())
            statement += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        statement += QStringLiteral(" ORDER BY s.survey_time DESC, s.id DESC");
        if (query.limit >= 0)
            statement += QStringLiteral(" LIMIT %1").arg(query.limit);
        return statement;
    };
    bool inReports = false;
    for (const std::vector<WordMatch> *matches : {&words, &textWords})
        for (const WordMatch &word : *matches)
            inReports = inReports || word.reportSurveys > 0;
    std::vector<SearchHit> hits;
    QHash<qint64, size_t> positions;
    std::optional<qint64> withReports; // how many surveys have reports, once counted
    for (int window = query.limit < 0 ? -1 : 2000;; window *= 8) {
        // Each branch's values in the order of its placeholders.
        QVariantList values;
        bool windowed = false;
        QString statement = branch(false, values, -1, &windowed);
        if (inReports) {
            QVariantList reportValues;
            const QString throughReports = branch(true, reportValues, window, &windowed);
            values += reportValues;
            statement = QStringLiteral("SELECT * FROM (%1) refs UNION ALL SELECT * FROM (%2) reps "
                                       "ORDER BY 2 DESC, 1 DESC")
                            .arg(statement, throughReports);
        }
        QSqlQuery select = c.prepare(statement);
        for (const QVariant &value : std::as_const(values))
            select.addBindValue(value);
        c.run(select, "cannot search");
        hits.clear();
        positions.clear();
        int fromReports = 0;
        while (select.next()) {
            fromReports += select.value(7).toInt();
            const qint64 id = select.value(0).toLongLong();
            if (positions.contains(id)) // found by both branches
                continue;
            if (query.limit >= 0 && hits.size() >= size_t(query.limit))
                continue;
            SearchHit hit;
            hit.survey = id;
            hit.date = select.value(1).toString();
            if (hit.date.isEmpty())
                hit.date = select.value(2).toString();
            hit.reference = select.value(3).toString();
            hit.instrument = select.value(4).toLongLong();
            hit.values = select.value(5).toInt();
            hit.reports = select.value(6).toInt();
            positions.insert(hit.survey, hits.size());
            hits.push_back(std::move(hit));
        }
        select.finish();
        // The window of surveys with reports held all the second branch's
        // first results, or all of its surveys: the answer is complete.
        if (!windowed || fromReports >= query.limit)
            break;
        if (!withReports) {
            QSqlQuery counted =
                c.prepare(QStringLiteral("SELECT COUNT(*) FROM survey WHERE reports > 0"));
            c.run(counted, "cannot count the surveys with reports");
            withReports = counted.next() ? counted.value(0).toLongLong() : 0;
        }
        if (window >= *withReports)
            break;
    }
    if (hits.empty())
        return hits;

    // The documents of the hits, a few hundred at a time (their reports are
    // counted on the survey's row).
    constexpr size_t kBatch = 500;
    for (size_t first = 0; first < hits.size(); first += kBatch) {
        const size_t count = std::min(kBatch, hits.size() - first);
        QSqlQuery documents = c.prepare(
            QStringLiteral("SELECT sd.survey_id, d.path FROM survey_document sd JOIN document d "
                           "ON d.id = sd.document_id WHERE sd.survey_id IN (%1) ORDER BY d.id")
                .arg(placeholders(qsizetype(count))));
        for (size_t i = 0; i < count; ++i)
            documents.addBindValue(hits[first + i].survey);
        c.run(documents, "cannot list the documents");
        while (documents.next()) {
            SearchHit &hit = hits[positions.value(documents.value(0).toLongLong())];
            const QString path = documents.value(1).toString();
            if (!hit.documents.contains(path))
                hit.documents.append(path);
        }
    }
    return hits;
}

std::optional<StoredSurvey> Archive::survey(qint64 id) {
    const ArchiveConnection &c = *m_connection;
    QSqlQuery select = c.prepare(
        QStringLiteral("SELECT lines, no_base, line_bytes, digest FROM survey WHERE id = ?"));
    select.addBindValue(id);
    c.run(select, "cannot read a survey");
    if (!select.next())
        return std::nullopt;
    StoredSurvey stored;
    stored.id = id;
    stored.noBase = select.value(1).toInt() != 0;
    std::optional<QByteArray> lines =
        intactLines(select.value(0).toByteArray(), stored.noBase, select.value(2).toLongLong(),
                    select.value(3).toByteArray());
    if (lines)
        stored.lines = std::move(*lines);
    else
        throw ArchiveError(QStringLiteral("archive %1: survey %2 is damaged (its lines do not "
                                          "match their digest)")
                               .arg(c.archiveName)
                               .arg(id));
    return stored;
}

CheckOutcome Archive::check() {
    const ArchiveConnection &c = *m_connection;
    CheckOutcome outcome;
    if (c.dialect == SqlDialect::Sqlite) {
        QSqlQuery integrity = c.prepare(QStringLiteral("PRAGMA integrity_check"));
        c.run(integrity, "cannot check the database");
        while (integrity.next()) {
            const QString line = integrity.value(0).toString();
            if (line != QLatin1String("ok"))
                outcome.problems << QStringLiteral("database: %1").arg(line);
        }
    }
    auto count = [&](const char *statement) {
        QSqlQuery query = c.prepare(QLatin1String(statement));
        c.run(query, "cannot count");
        return query.next() ? query.value(0).toLongLong() : 0;
    };
    outcome.surveys = count("SELECT COUNT(*) FROM survey");
    outcome.documents = count("SELECT COUNT(*) FROM document");
    outcome.reports = count("SELECT COUNT(*) FROM report");
    if (const qint64 unlinked =
            count("SELECT COUNT(*) FROM survey s WHERE NOT EXISTS "
                  "(SELECT 1 FROM survey_document sd WHERE sd.survey_id = s.id)"))
        outcome.problems << QStringLiteral("%1 surveys come from no document").arg(unlinked);
    if (const qint64 miscounted = count("SELECT COUNT(*) FROM survey s WHERE s.reports <> "
                                        "(SELECT COUNT(*) FROM report r WHERE r.survey_id = s.id)"))
        outcome.problems << QStringLiteral("%1 surveys miscount their reports").arg(miscounted);
    // A document may hold no survey at all (an instrument downloaded empty):
    // that is no fault. Its surveys' places must run 0, 1, 2 ... though.
    if (const qint64 gaps = count("SELECT COUNT(*) FROM (SELECT document_id FROM survey_document "
                                  "GROUP BY document_id HAVING MAX(position) + 1 <> COUNT(*)) g"))
        outcome.problems << QStringLiteral("%1 documents miss some of their surveys").arg(gaps);

    QSqlQuery all = c.prepare(QStringLiteral(
        "SELECT s.id, s.lines, s.no_base, s.line_bytes, s.digest, s.date_text, r.text, "
        "s.pressure, s.serial_sonvar, s.nb_values FROM survey s JOIN reference r ON "
        "r.id = s.reference_id ORDER BY s.id"));
    c.run(all, "cannot read the surveys");
    TMD store;
    while (all.next()) {
        const qint64 id = all.value(0).toLongLong();
        const bool noBase = all.value(2).toInt() != 0;
        const std::optional<QByteArray> lines =
            intactLines(all.value(1).toByteArray(), noBase, all.value(3).toLongLong(),
                        all.value(4).toByteArray());
        if (!lines) {
            outcome.problems
                << QStringLiteral("survey %1: its lines do not match their digest").arg(id);
            continue;
        }
        try {
            importSurveyBytesInto(store, *lines, noBase);
        } catch (const ImportFailure &failure) {
            outcome.problems
                << QStringLiteral("survey %1 does not re-import: %2").arg(id).arg(failure.reason());
            continue;
        }
        if (store.surveyCount() != 1) {
            outcome.problems << QStringLiteral("survey %1 re-imports as %2 surveys")
                                    .arg(id)
                                    .arg(store.surveyCount());
            continue;
        }
        const Survey &survey = store.surveyAt(0);
        const Hardware &hardware = store.hardwareById(survey.hardwareId());
        if (survey.surveyDate() != all.value(5).toString() ||
            survey.reference() != all.value(6).toString() ||
            survey.pressure() != all.value(7).toInt() ||
            qint64(hardware.serialNbVEK()) != all.value(8).toLongLong() ||
            int(survey.dataList().size()) != all.value(9).toInt())
            outcome.problems << QStringLiteral("survey %1: its search fields differ from its "
                                               "lines")
                                    .arg(id);
    }
    return outcome;
}
