#pragma once
// Who holds a serial device that refuses to open: the program named by its
// UUCP lock file (LCK..ttyUSB0 in /run/lock or /var/lock, as minicom or cu
// leave it), or else the process holding its flock (/proc/locks), or else a
// process that has the device open (/proc/PID/fd). The user then knows which program to close.

#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

struct PortHolder {
    pid_t pid = 0;
    QString program; // as in /proc/PID/comm
};

// The folders searched for lock files: /run/lock and /var/lock, unless a test
// set its own.
QStringList SerialLockFolders();
void SetSerialLockFolders(const QStringList &folders);

// The lock file's name for `device`: "LCK.." and the device's path below
// /dev, a slash written as "_" (LCK..ttyUSB0, LCK..pts_3). Links are followed
// first, so a by-id name finds the lock of its node.
QString SerialLockName(const QString &device);

// The living process, other than this one, whose lock file names `device`.
std::optional<PortHolder> LockFileHolder(const QString &device);

// The lock file's process, else the process holding an flock on `device`,
// else the first process that has it open (this one included: a port it
// never closed is held too). Nothing when none
// is found (or /proc hides them from this user).
std::optional<PortHolder> FindPortHolder(const QString &device);
