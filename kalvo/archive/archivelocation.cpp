/*
 * Turns an archive URL into an ArchiveLocation and decides which URL applies. parse handles the
 * sqlite: prefix by hand and passes everything else to QUrl in strict mode, accepting only the
 * postgresql and postgres schemes. choose tries the command line, then KALVO_ARCHIVE, then the
 * preferences file, and hands the first non-blank one to parse; with none it falls back to
 * archive.sqlite in the data folder. describe builds message text from host, socket folder, port
 * and database name only, so user and password never appear. Every failure returns through refuse.
 */
#include "kalvo/archive/archivelocation.h"

#include "common/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Writes `why` into `error` only when the caller passed one, and returns an empty optional so each
// failure in parse is a single return.
std::optional<ArchiveLocation> refuse(QString *error, const QString &why) {
    if (error)
        *error = why;
    return std::nullopt;
}

} // namespace

std::optional<ArchiveLocation> ArchiveLocation::parse(const QString &url, QString *error) {
    const QString text = url.trimmed();
    // The prefix is checked before QUrl, so the path after it is taken exactly as written, with no
    // URL parsing or percent decoding.
    if (text.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        ArchiveLocation location;
        location.kind = Kind::Sqlite;
        // "sqlite:" is seven characters: "sqlite:/data/a.sqlite" gives "/data/a.sqlite".
        QString path = text.mid(7);
        // sqlite:///abs/path reads as the plain path too.
        if (path.startsWith(QLatin1String("//")))
            path = path.mid(2);
        if (path.isEmpty())
            return refuse(error, QStringLiteral("the archive URL \"%1\" names no file").arg(text));
        // A relative path resolves against the current directory: "sqlite:x/../b.sqlite" becomes
        // "b.sqlite", then the absolute path of that in the working directory.
        location.sqliteFile = QFileInfo(QDir::cleanPath(path)).absoluteFilePath();
        return location;
    }
    const QUrl parsed(text, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() ||
        (scheme != QLatin1String("postgresql") && scheme != QLatin1String("postgres")))
        return refuse(error, QStringLiteral("the archive URL \"%1\" is neither sqlite:PATH nor "
                                            "postgresql://[user[:password]@]host[:port]/dbname")
                                 .arg(text));
    ArchiveLocation location;
    location.kind = Kind::Postgresql;
    location.host = parsed.host();
    // With no port in the URL, -1 is returned, matching the field's "default port" meaning.
    location.port = parsed.port(-1);
    location.user = parsed.userName();
    location.password = parsed.password();
    location.databaseName = parsed.path().mid(1);
    const QUrlQuery query(parsed);
    // "?host=/run/postgresql" gives the socket folder "/run/postgresql".
    const QString socket = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    if (!socket.isEmpty()) {
        if (!location.host.isEmpty())
            return refuse(error, QStringLiteral("the archive URL \"%1\" names both a host and a "
                                                "socket folder")
                                     .arg(text));
        location.socketFolder = socket;
    }
    if (location.databaseName.isEmpty() || location.databaseName.contains(QLatin1Char('/')))
        return refuse(error, QStringLiteral("the archive URL \"%1\" names no database").arg(text));
    if (location.host.isEmpty() && location.socketFolder.isEmpty())
        return refuse(error, QStringLiteral("the archive URL \"%1\" names neither a host nor a "
                                            "socket folder (?host=/socket/folder)")
                                 .arg(text));
    return location;
}

std::optional<ArchiveLocation> ArchiveLocation::choose(const QString &commandLine,
                                                       const QString &preferencesFile,
                                                       const QString &dataFolder, QString *error) {
    // Unlike the environment and the setting, this is not trimmed before the test, so a command
    // line of only blanks is refused by parse rather than skipped.
    if (!commandLine.isEmpty())
        return parse(commandLine, error);
    const QString environment = qEnvironmentVariable("KALVO_ARCHIVE");
    if (!environment.trimmed().isEmpty())
        return parse(environment, error);
    if (!preferencesFile.isEmpty() && QFileInfo::exists(preferencesFile)) {
        const QString setting =
            IniFile(preferencesFile)
                .readString(QStringLiteral("archive"), QStringLiteral("database"));
        // A malformed setting returns parse's failure instead of falling through to the default
        // file.
        if (!setting.trimmed().isEmpty())
            return parse(setting, error);
    }
    // kind keeps its default, Sqlite.
    ArchiveLocation location;
    location.sqliteFile = QDir(dataFolder).absoluteFilePath(QStringLiteral("archive.sqlite"));
    return location;
}

QString ArchiveLocation::describe() const {
    if (kind == Kind::Sqlite)
        return QDir::toNativeSeparators(sqliteFile);
    // Host form: "PostgreSQL database kalvo on db1:5433"; socket form: "... in the socket folder
    // /run/postgresql, port 5433".
    QString where = socketFolder.isEmpty()
                        ? QStringLiteral("on %1").arg(host)
                        : QStringLiteral("in the socket folder %1").arg(socketFolder);
    if (port >= 0)
        where += socketFolder.isEmpty() ? QStringLiteral(":%1").arg(port)
                                        : QStringLiteral(", port %1").arg(port);
    return QStringLiteral("PostgreSQL database %1 %2").arg(databaseName, where);
}
