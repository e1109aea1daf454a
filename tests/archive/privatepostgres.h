#pragma once
// A PostgreSQL server of the test's own: initdb into a temporary folder, its
// socket there and no TCP port, run as an unprivileged user when the test
// runs as root; stopped and removed with the object.

#include <QString>
#include <QTemporaryDir>
#include <memory>

class PrivatePostgres {
public:
    PrivatePostgres();
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres &) = delete;
    PrivatePostgres &operator=(const PrivatePostgres &) = delete;

    // Empty when the server runs; otherwise why it does not (PostgreSQL not
    // installed, initdb or the start failed).
    const QString &problem() const { return m_problem; }
    // A new empty database on the server; empty, or why it failed.
    QString createDatabase(const QString &name);
    // postgresql:///NAME?host=SOCKET_FOLDER: the test's own login is the
    // server's superuser.
    QString url(const QString &database) const;
    QString socketFolder() const { return m_dataFolder; }
    // Stops the server (a later connection fails as with a server gone).
    void stop();

private:
    bool run(const QStringList &command, QString *output = nullptr);

    QTemporaryDir m_root;
    QString m_binaries;
    QString m_dataFolder;
    QString m_superuser;
    bool m_asRoot = false;
    bool m_running = false;
    QString m_problem;
};
