#include "privatepostgres.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <pwd.h>
#include <unistd.h>

namespace {

// The newest installed server's programs (Debian: /usr/lib/postgresql/N/bin).
QString serverBinaries() {
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(),
              [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : found) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable())
            return bin;
    }
    return {};
}

// The user the server runs as when the test runs as root: PostgreSQL refuses
// to run as root.
constexpr char kServerUser[] = "nobody";

} // namespace

PrivatePostgres::PrivatePostgres() {
    m_binaries = serverBinaries();
    if (m_binaries.isEmpty()) {
        m_problem = QStringLiteral("PostgreSQL's server programs are not installed "
                                   "(/usr/lib/postgresql/*/bin/initdb)");
        return;
    }
    m_asRoot = geteuid() == 0;
    const passwd *self = getpwuid(geteuid());
    // The superuser is named after the test's own login, so that a client
    // without a user name connects as it.
    m_superuser = self ? QString::fromLocal8Bit(self->pw_name) : QStringLiteral("postgres");
    m_dataFolder = m_root.filePath(QStringLiteral("data"));
    QDir().mkpath(m_dataFolder);
    if (m_asRoot) {
        const passwd *server = getpwnam(kServerUser);
        if (!server || chown(QFile::encodeName(m_dataFolder).constData(), server->pw_uid,
                             server->pw_gid) != 0) {
            m_problem = QStringLiteral("cannot hand the data folder to the user %1")
                            .arg(QLatin1String(kServerUser));
            return;
        }
        QFile::setPermissions(m_root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                 QFileDevice::ExeOther);
    }
    QString output;
    if (!run({m_binaries + QStringLiteral("/initdb"), QStringLiteral("-D"), m_dataFolder,
              QStringLiteral("-U"), m_superuser, QStringLiteral("-A"), QStringLiteral("trust"),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-sync")},
             &output)) {
        m_problem = QStringLiteral("initdb failed: %1").arg(output.trimmed());
        return;
    }
    const QString options =
        QStringLiteral("-k %1 -c listen_addresses='' -c fsync=off -c max_connections=40")
            .arg(m_dataFolder);
    if (!run({m_binaries + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), m_dataFolder,
              QStringLiteral("-o"), options, QStringLiteral("-l"),
              m_dataFolder + QStringLiteral("/server.log"), QStringLiteral("-w"),
              QStringLiteral("start")},
             &output)) {
        m_problem = QStringLiteral("the server did not start: %1").arg(output.trimmed());
        return;
    }
    m_running = true;
}

PrivatePostgres::~PrivatePostgres() {
    stop();
}

void PrivatePostgres::stop() {
    if (!m_running)
        return;
    run({m_binaries + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), m_dataFolder,
         QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"),
         QStringLiteral("stop")});
    m_running = false;
}

bool PrivatePostgres::run(const QStringList &command, QString *output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = command;
    QString program = arguments.takeFirst();
    if (m_asRoot) {
        arguments.prepend(program);
        arguments.prepend(QStringLiteral("--"));
        arguments.prepend(QLatin1String(kServerUser));
        arguments.prepend(QStringLiteral("-u"));
        program = QStringLiteral("runuser");
    }
    process.setWorkingDirectory(QDir::tempPath());
    process.start(program, arguments);
    const bool ran = process.waitForFinished(120000);
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return ran && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString PrivatePostgres::createDatabase(const QString &name) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_binaries + QStringLiteral("/createdb"),
                  {QStringLiteral("-h"), m_dataFolder, QStringLiteral("-U"), m_superuser, name});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("createdb %1 failed: %2")
            .arg(name, QString::fromLocal8Bit(process.readAll()).trimmed());
    return {};
}

QString PrivatePostgres::url(const QString &database) const {
    return QStringLiteral("postgresql:///%1?host=%2").arg(database, m_dataFolder);
}
