#pragma once
// The archive: every survey once, as its own lines of its document byte for
// byte (so that it re-imports through the one document import), with its
// search fields, every document it came from and every report written from
// it. On SQLite (one desk) or PostgreSQL (an office), one schema on both.
//
// One Archive is one connection, used by one thread. Every change is one
// transaction: a document is added whole or not at all.

#include "kalvo/archive/archivelocation.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// The archive cannot be reached, read or written: message() names the
// archive and says why.
class ArchiveError : public std::runtime_error {
public:
    explicit ArchiveError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A document that cannot be read or imported: message() names the file and
// says why. None of its surveys is added.
class DocumentError : public std::runtime_error {
public:
    explicit DocumentError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// What adding one document did.
struct AddOutcome {
    int newSurveys = 0;      // stored by this addition
    int knownSurveys = 0;    // archived already (from this or another document)
    std::vector<qint64> ids; // the archive ids of the document's surveys, in order
};

// One report written from an archived survey, with the tank test form's
// fields (empty for the simple report's missing ones).
struct ReportRecord {
    qint64 surveyId = 0;
    QDateTime written;
    bool detailed = false;
    QString path;
    QByteArray sha256; // hexadecimal
    QString customer, address, city, tank, result, operatorName, comments;
};

struct SearchQuery {
    QString text;      // a fragment of the reference, or words (the window's one search field)
    QString reference; // a fragment of the reference, letter case ignored
    QString words;     // each word begins a word of the reference or of a report's form
    std::optional<QDate> from, to;
    std::optional<qint64> instrument; // the SONVAR serial number
    int limit = -1;                   // every match when negative
};

struct SearchHit {
    qint64 survey = 0;
    QString date; // "2007-03-12T10:20:30", or the survey's own text when it is no date
    QString reference;
    qint64 instrument = 0;
    int values = 0;
    QStringList documents; // absolute paths, each once
    int reports = 0;
};

// An archived survey as its document holds it.
struct StoredSurvey {
    qint64 id = 0;
    QByteArray lines;    // the survey's lines, byte for byte
    bool noBase = false; // read from a .txt document: no base-measurement lines
};

struct CheckOutcome {
    qint64 surveys = 0, documents = 0, reports = 0;
    QStringList problems; // empty when all is well
};

// The name of a network file system of statfs(2) type `fileSystemType`
// (NFS, SMB/CIFS, ...), or an empty text for a local one.
QString networkFileSystemName(long fileSystemType);

class ArchiveConnection;
class DocumentReading;
class QElapsedTimer;
class QFileInfo;

class Archive {
public:
    // Opens (and on first use creates, or brings up to date) the archive.
    // Throws ArchiveError naming the archive: unreachable server, refused
    // login, damaged file, an SQLite file on a network file system.
    static std::unique_ptr<Archive> open(const ArchiveLocation &location);
    ~Archive();
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    const ArchiveLocation &location() const { return m_location; }
    static int schemaVersion();

    // Adds the survey document at `path` (a .txt one without base lines).
    // Throws DocumentError for a document that cannot be read or imported,
    // ArchiveError when the archive fails; either way nothing is added.
    AddOutcome addDocument(const QString &path);
    qint64 addReport(const ReportRecord &report);

    std::vector<SearchHit> search(const SearchQuery &query);
    std::optional<StoredSurvey> survey(qint64 id);
    // Every survey re-imported, counts compared, the database's own check.
    CheckOutcome check();

private:
    Archive(const ArchiveLocation &location, std::unique_ptr<ArchiveConnection> connection);
    // One attempt at adding an imported document, in one transaction.
    AddOutcome storeDocument(const QString &absolute, const QFileInfo &info,
                             const QByteArray &documentSha, DocumentReading &reading,
                             const QElapsedTimer &clock);

    ArchiveLocation m_location;
    std::unique_ptr<ArchiveConnection> m_connection;
};
