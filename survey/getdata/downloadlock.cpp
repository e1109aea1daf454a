/*
 * Holds a folder's lock file under a non-blocking exclusive flock. The descriptor stays open for
 * as long as the lock is held. acquire() first drops any lock already held, so one object can move
 * from one folder to another. release() and the destructor unlock and close the file.
 */
#include "survey/getdata/downloadlock.h"

#include "common/safefile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DownloadLock::~DownloadLock() {
    release();
}

DownloadLock::Result DownloadLock::acquire(const QString &folder) {
    release();
    // A Busy result leaves the reason empty; only a Failed result fills it.
    m_reason.clear();
    m_path = QDir(folder).absoluteFilePath(QLatin1String(kFileName));
    const int fd =
        ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_reason = SystemErrorText(errno);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // EWOULDBLOCK means another descriptor already holds the lock. Any other error is a real
        // failure and comes with its reason.
        if (error == EWOULDBLOCK)
            return Result::Busy;
        m_reason = SystemErrorText(error);
        return Result::Failed;
    }
    m_fd = fd;
    return Result::Locked;
}

void DownloadLock::release() {
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}
