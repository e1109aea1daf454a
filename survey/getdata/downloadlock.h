#pragma once
// One download per folder. SONVAR.bin is written anew and SONVAR.bak grows
// with every download; two downloads into the same folder would overwrite
// each other's image, so a download holds the folder's lock from before it
// talks to the instrument until its document is written.
//
// The lock is an advisory lock (flock) on the file SONVAR.lock in the
// folder: the system drops it when the process ends in any way, so a run
// that crashed never leaves the folder locked; the file itself stays.

#include <QString>

class DownloadLock {
public:
    // The name of the lock file in the folder.
    static constexpr const char *kFileName = "SONVAR.lock";

    DownloadLock() = default;
    ~DownloadLock();
    DownloadLock(const DownloadLock &) = delete;
    DownloadLock &operator=(const DownloadLock &) = delete;

    enum class Result { Locked, Busy, Failed };
    // Takes the lock of `folder` without waiting. Busy: another download
    // holds it. Failed: the lock file cannot be made; reason() says why.
    Result acquire(const QString &folder);
    void release();
    bool held() const { return m_fd >= 0; }
    const QString &reason() const { return m_reason; }
    // The lock file's path (after acquire).
    const QString &path() const { return m_path; }

private:
    int m_fd = -1;
    QString m_path;
    QString m_reason;
};
