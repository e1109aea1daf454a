#pragma once
// Where the archive lives: an SQLite file (one desk) or a PostgreSQL database
// (an office). Named by a URL:
//   sqlite:PATH
//   postgresql://[user[:password]@]host[:port]/dbname
//   postgresql:///dbname?host=/socket/folder
// The first one given wins: a command line's --database, the environment
// variable KALVO_ARCHIVE, `database=` in section [archive] of the preferences
// file; without any, archive.sqlite in the data folder.

#include <QString>
#include <optional>

struct ArchiveLocation {
    enum class Kind { Sqlite, Postgresql };
    Kind kind = Kind::Sqlite;
    QString sqliteFile;   // Sqlite: the file
    QString host;         // Postgresql: a host name, or empty with a socket folder
    QString socketFolder; // Postgresql: the folder of the server's socket
    int port = -1;        // Postgresql: -1 for the default port
    QString user;         // Postgresql: empty for the login's own name
    QString password;     // Postgresql: never shown
    QString databaseName; // Postgresql

    // The URL, or a reason in `error` when `url` is none of the forms above.
    static std::optional<ArchiveLocation> parse(const QString &url, QString *error = nullptr);
    // The archive for a user: `commandLine` (may be empty), else the
    // environment, else the preferences file at `preferencesFile`, else
    // archive.sqlite in `dataFolder`. A malformed URL leaves `error` set and
    // gives nothing: a wrong setting is reported, never silently replaced.
    static std::optional<ArchiveLocation> choose(const QString &commandLine,
                                                 const QString &preferencesFile,
                                                 const QString &dataFolder, QString *error);

    // How messages name the archive: the SQLite file, or "PostgreSQL database
    // NAME on HOST:PORT" / "... in the socket folder FOLDER"; never the
    // password.
    QString describe() const;
};
