#include "survey/link/portholder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QStringList &lockFolders() {
    static QStringList folders{QStringLiteral("/run/lock"), QStringLiteral("/var/lock")};
    return folders;
}

QString programOf(pid_t pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

bool alive(pid_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// A lock file holds the pid as text ("      1234\n"), or, from old programs,
// as four binary bytes.
pid_t pidInLockFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.read(64);
    bool ok = false;
    const long text = bytes.trimmed().toLong(&ok);
    if (ok)
        return pid_t(text);
    if (bytes.size() == int(sizeof(int32_t))) {
        int32_t binary = 0;
        std::memcpy(&binary, bytes.constData(), sizeof binary);
        return pid_t(binary);
    }
    return 0;
}

struct DirClose {
    void operator()(DIR *dir) const { ::closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirClose>;

bool isNumber(const char *name) {
    if (!*name)
        return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

// The first process with a descriptor on the character device `rdev`. This
// program is one of them too when it holds the device elsewhere (a port it
// never closed), and then it is the one to name.
std::optional<PortHolder> openedBy(dev_t rdev) {
    const Dir proc(::opendir("/proc"));
    if (!proc)
        return std::nullopt;
    while (const dirent *process = ::readdir(proc.get())) {
        if (!isNumber(process->d_name))
            continue;
        const pid_t pid = pid_t(std::strtol(process->d_name, nullptr, 10));
        const std::string fdFolder = std::string("/proc/") + process->d_name + "/fd";
        const Dir fds(::opendir(fdFolder.c_str()));
        if (!fds)
            continue; // another user's process, or gone meanwhile
        while (const dirent *fd = ::readdir(fds.get())) {
            if (!isNumber(fd->d_name))
                continue;
            struct stat info {};
            const std::string path = fdFolder + '/' + fd->d_name;
            if (::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == rdev)
                return PortHolder{pid, programOf(pid)};
        }
    }
    return std::nullopt;
}

// The process holding an flock on the file `info` describes, as
// /proc/locks lists it: "1: FLOCK  ADVISORY  WRITE 1234 00:19:7 0 EOF" (device
// numbers in hex, then the inode). Of all the processes that have a device
// open, the one with the lock is the one that keeps others out.
std::optional<PortHolder> flockedBy(const struct stat &info) {
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray file = QByteArray::number(major(info.st_dev), 16).rightJustified(2, '0') +
                            ':' +
                            QByteArray::number(minor(info.st_dev), 16).rightJustified(2, '0') +
                            ':' + QByteArray::number(qulonglong(info.st_ino));
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A waiter's line has "->" after the number.
        if (fields.size() < 6 || fields.at(1) != "FLOCK" || fields.at(5) != file)
            continue;
        const pid_t pid = pid_t(fields.at(4).toLong());
        if (pid > 0)
            return PortHolder{pid, programOf(pid)};
    }
    return std::nullopt;
}

// Follows the links from `device` to the node itself (by-id to ttyUSB0) with
// readlink alone; realpath is what some test beds' preloaded libraries get
// wrong.
QString nodeBehind(const QString &device) {
    QString path = QFileInfo(device).absoluteFilePath();
    for (int hop = 0; hop < 16; ++hop) {
        char target[4096];
        const ssize_t length =
            ::readlink(QFile::encodeName(path).constData(), target, sizeof target - 1);
        if (length <= 0)
            break;
        const QString next = QFile::decodeName(QByteArray(target, length));
        path = QDir::cleanPath(
            QFileInfo(next).isAbsolute() ? next : QFileInfo(path).absolutePath() + u'/' + next);
    }
    return path;
}

} // namespace

QStringList SerialLockFolders() {
    return lockFolders();
}

void SetSerialLockFolders(const QStringList &folders) {
    lockFolders() = folders;
}

QString SerialLockName(const QString &device) {
    QString path = nodeBehind(device);
    if (path.startsWith(QLatin1String("/dev/")))
        path = path.mid(5);
    else
        path = QFileInfo(path).fileName();
    return QStringLiteral("LCK..") + path.replace(u'/', u'_');
}

std::optional<PortHolder> LockFileHolder(const QString &device) {
    const QString name = SerialLockName(device);
    for (const QString &folder : lockFolders()) {
        const pid_t pid = pidInLockFile(QDir(folder).filePath(name));
        // A lock left by a program that died holds nothing.
        if (pid != ::getpid() && alive(pid))
            return PortHolder{pid, programOf(pid)};
    }
    return std::nullopt;
}

std::optional<PortHolder> FindPortHolder(const QString &device) {
    if (std::optional<PortHolder> holder = LockFileHolder(device))
        return holder;
    struct stat info {};
    if (::stat(QFile::encodeName(device).constData(), &info) != 0 || !S_ISCHR(info.st_mode))
        return std::nullopt;
    if (std::optional<PortHolder> holder = flockedBy(info))
        return holder;
    return openedBy(info.st_rdev);
}
