#pragma once
// A genuinely small file system for tests of the writers: a tmpfs of a few
// hundred kilobytes mounted in a mount namespace of the test process alone,
// so nothing outside the test ever sees it. It needs the right to create a
// mount namespace (root, as on the build machines); tests QSKIP otherwise.
//
// Call SmallFileSystem::enter() before the process starts threads (at the
// start of initTestCase of a QTEST_GUILESS_MAIN test).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

class SmallFileSystem {
public:
    // Mounts a tmpfs of `kilobytes` at a new temporary folder. Empty
    // whyNot() on success.
    explicit SmallFileSystem(int kilobytes = 256) {
        if (!m_folder.isValid()) {
            m_whyNot = QStringLiteral("no temporary folder");
            return;
        }
        if (::unshare(CLONE_NEWNS) != 0) {
            m_whyNot = QStringLiteral("cannot create a mount namespace: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        // Mounts made here must not travel back to the parent namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            m_whyNot = QStringLiteral("cannot make the mounts private: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
        if (::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs", 0,
                    options.constData()) != 0) {
            m_whyNot = QStringLiteral("cannot mount a tmpfs: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~SmallFileSystem() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
    }

    const QString &whyNot() const { return m_whyNot; }
    QString path(const QString &name = QString()) const {
        return name.isEmpty() ? m_folder.path() : m_folder.filePath(name);
    }

    // Fills the file system with a filler file until at most `leaveBytes`
    // are free. The filler can be removed with release().
    bool fill(qint64 leaveBytes) {
        QFile filler(path(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (freeBytes() > leaveBytes + block.size()) {
            if (filler.write(block) != block.size())
                break;
        }
        // Page by page does not hit a byte count exactly; the rest in small bites.
        const QByteArray bite(64, 'x');
        while (freeBytes() > leaveBytes) {
            if (filler.write(bite) != bite.size())
                break;
        }
        return true;
    }
    void release() { QFile::remove(path(QStringLiteral("filler"))); }

    qint64 freeBytes() const {
        struct statvfs info {};
        if (::statvfs(QFile::encodeName(m_folder.path()).constData(), &info) != 0)
            return -1;
        return qint64(info.f_bavail) * qint64(info.f_frsize);
    }

private:
    QTemporaryDir m_folder;
    QString m_whyNot;
    bool m_mounted = false;
};
