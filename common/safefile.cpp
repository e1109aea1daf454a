/*
 * SafeFile collects writes in a buffer of up to 64 KiB and sends them to a hidden temporary file
 * beside the target; commit() then flushes, syncs, closes and renames that file over the target,
 * and finally syncs the folder. The calls go open(), any number of writes, then commit() or
 * discard(); the destructor removes a temporary file that was never committed. fail() keeps only
 * the first error, and each later step checks m_errno and does nothing, so one failure anywhere
 * makes commit() return false with that reason. Before each checked step the test hook from
 * SetFileWriteFault may give an errno in place of the real call. AppendOnlyFile notes the file's
 * size before each append and cuts the file back to it when the write or the sync fails.
 */
#include "common/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes gathered before they go to the system in one write: a document is
// written in many small pieces.
constexpr qsizetype kBufferSize = 64 * 1024;

// A function-local static, so the hook exists on first use; SetFileWriteFault replaces it and
// injectedFault reads it.
FileWriteFault &faultHook() {
    static FileWriteFault hook;
    return hook;
}

// With no hook installed this gives 0 and the real system call runs; otherwise the hook's value
// counts as that step's errno.
int injectedFault(FileWriteStage stage, const QString &target) {
    const FileWriteFault &hook = faultHook();
    return hook ? hook(stage, target) : 0;
}

// The mode a newly created file gets from open(2): 0666 less the umask.
mode_t newFileMode() {
    // The umask can only be read by setting it, so it is set to 0 and put back at once; the result
    // is worked out on the first call and kept. Example: a umask of 022 gives 0644.
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

QString nativePath(const QString &path) {
    return QDir::toNativeSeparators(path);
}

// Writes all of `size` bytes, carrying on after interruptions and short
// writes. 0 or the errno of the failure.
int writeAll(int fd, const char *data, size_t size) {
    // Short writes advance the pointer: a 100-byte call that takes 40 leaves 60 bytes for the next
    // round.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write that accepts nothing would make the loop spin without end, so it is reported as
        // a full device.
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= size_t(written);
    }
    return 0;
}

// Makes a rename in `folder` durable. Not every file system can sync a
// folder; the rename has happened either way, so failures are not errors.
void syncFolder(const QString &folder) {
    // O_DIRECTORY makes the open fail on anything but a folder; the result of fsync is ignored on
    // purpose.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void SetFileWriteFault(FileWriteFault fault) {
    faultHook() = std::move(fault);
}

QString SystemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

SafeFile::SafeFile(const QString &targetPath, QObject *parent)
    : QIODevice(parent), m_target(targetPath) {
    // A link is followed: the file it names is the one replaced, and the
    // link stays a link.
    const QFileInfo info(targetPath);
    // When the link's target cannot be named, the link's own path stays the target.
    if (info.isSymLink() && !info.symLinkTarget().isEmpty())
        m_target = info.symLinkTarget();
}

SafeFile::~SafeFile() {
    removeTemporary();
}

bool SafeFile::open(OpenMode mode) {
    // Any mode with ReadOnly, or one without WriteOnly, is refused before anything is touched.
    if ((mode & QIODevice::ReadOnly) || !(mode & QIODevice::WriteOnly)) {
        setErrorString(
            QStringLiteral("Cannot write %1: only writing is supported").arg(nativePath(m_target)));
        return false;
    }
    // Every field is reset, so one SafeFile can be opened again after a failure or a commit; a
    // temporary file left from before is removed first.
    removeTemporary();
    m_errno = 0;
    m_folderRefused = false;
    m_reason.clear();
    m_buffer.clear();

    const QFileInfo info(m_target);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    int error = injectedFault(FileWriteStage::Create, m_target);
    // A file the user made read-only stays as it is, as it would if it were
    // written in place.
    if (!error && info.exists() && ::access(target.constData(), W_OK) != 0)
        error = errno;
    if (error) {
        fail(FileWriteStage::Create, error);
        setErrorString(QStringLiteral("Cannot write %1: %2").arg(nativePath(m_target), m_reason));
        return false;
    }

    const QString folder = info.absolutePath();
    // Example: /x/preference.ini gets /x/.preference.ini.XXXXXX. mkostemp replaces the six X's in
    // place, so m_temporaryPath has to be a writable array and afterwards holds the real name that
    // rename and unlink use. Keeping it in the target's folder keeps the rename on one file
    // system.
    m_temporaryPath = QFile::encodeName(folder + QLatin1String("/.") + info.fileName() +
                                        QLatin1String(".XXXXXX"));
    m_fd = ::mkostemp(m_temporaryPath.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_temporaryPath.clear();
        fail(FileWriteStage::Create, errno);
        // Set after fail() so callers can tell a folder that takes no new file from a target that
        // may not be written.
        m_folderRefused = true;
        setErrorString(QStringLiteral("Cannot create a temporary file in the folder %1: %2")
                           .arg(nativePath(folder), m_reason));
        return false;
    }
    // mkostemp makes the file private; give it the mode the target has, or
    // the one a new file would get.
    struct stat existing {};
    // Only the permission and special bits of the existing target are copied; its owner is not.
    const mode_t fileMode =
        ::stat(target.constData(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode();
    ::fchmod(m_fd, fileMode);
    m_buffer.reserve(kBufferSize);
    // Unbuffered makes QIODevice pass every write straight to writeData, since the buffering is
    // done here in m_buffer.
    return QIODevice::open(mode | QIODevice::Unbuffered);
}

qint64 SafeFile::readData(char *, qint64) {
    // The device is write-only.
    return -1;
}

qint64 SafeFile::writeData(const char *data, qint64 size) {
    // After the first failure every write returns -1, which QIODevice::write reports to the
    // caller.
    if (m_fd < 0 || m_errno != 0)
        return -1;
    // Example: 60 KiB buffered and a 10 KiB write: 70 KiB does not fit, so the 60 KiB goes out and
    // the 10 KiB starts a new buffer. A piece of 64 KiB or more skips the buffer altogether.
    if (m_buffer.size() + size <= kBufferSize) {
        m_buffer.append(data, size);
        return size;
    }
    if (!flushBuffer(FileWriteStage::Write))
        return -1;
    if (size >= kBufferSize)
        return writeOut(data, size_t(size), FileWriteStage::Write) ? size : -1;
    m_buffer.append(data, size);
    return size;
}

bool SafeFile::writeOut(const char *data, size_t size, FileWriteStage stage) {
    int error = injectedFault(stage, m_target);
    if (!error)
        error = writeAll(m_fd, data, size);
    return error ? fail(stage, error) : true;
}

// The buffer is emptied even when the write fails, because the failure stays recorded and no later
// write will run.
bool SafeFile::flushBuffer(FileWriteStage stage) {
    if (m_buffer.isEmpty())
        return true;
    const bool written = writeOut(m_buffer.constData(), size_t(m_buffer.size()), stage);
    m_buffer.clear();
    return written;
}

bool SafeFile::commit() {
    if (m_fd < 0) {
        // The message open() left is kept when it recorded a failure; otherwise the text says the
        // file was never opened.
        if (errorString().isEmpty() || m_errno == 0)
            setErrorString(QStringLiteral("Cannot write %1: the file was not opened")
                               .arg(nativePath(m_target)));
        QIODevice::close();
        return false;
    }
    // An earlier failure skips the flush and the sync through the short-circuit.
    bool good = m_errno == 0 && flushBuffer(FileWriteStage::Flush);
    if (good) {
        const int error = injectedFault(FileWriteStage::Sync, m_target);
        if (error || ::fsync(m_fd) != 0)
            good = fail(FileWriteStage::Sync, error ? error : errno);
    }
    // The Close fault is read before the real close, and the close still runs, so a test fault
    // never leaks the descriptor.
    const int closeFault = injectedFault(FileWriteStage::Close, m_target);
    // close(2) is done whatever happened: the descriptor must not leak.
    const int closed = ::close(m_fd);
    // errno is saved at once, because the calls that follow may change it.
    const int closeErrno = errno;
    m_fd = -1;
    if (good && (closeFault || closed != 0))
        good = fail(FileWriteStage::Close, closeFault ? closeFault : closeErrno);
    if (good) {
        // The rename replaces the target in one step, so a reader sees either the old file or the
        // whole new one.
        const QByteArray target = QFile::encodeName(QFileInfo(m_target).absoluteFilePath());
        const int error = injectedFault(FileWriteStage::Rename, m_target);
        if (error || ::rename(m_temporaryPath.constData(), target.constData()) != 0)
            good = fail(FileWriteStage::Rename, error ? error : errno);
    }
    QIODevice::close();
    if (!good) {
        removeTemporary();
        setErrorString(QStringLiteral("Cannot write %1: %2").arg(nativePath(m_target), m_reason));
        return false;
    }
    // Clearing the path keeps the destructor from unlinking the name, which now is the target
    // itself.
    m_temporaryPath.clear();
    syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

void SafeFile::discard() {
    removeTemporary();
    QIODevice::close();
}

// The first error wins: its errno, stage and reason are kept and later ones are dropped. It always
// returns false so callers can write good = fail(...).
bool SafeFile::fail(FileWriteStage stage, int error) {
    if (m_errno == 0) {
        m_errno = error;
        m_failedStage = stage;
        m_reason = SystemErrorText(error);
        setErrorString(QStringLiteral("Cannot write %1: %2").arg(nativePath(m_target), m_reason));
    }
    return false;
}

// Used by open(), discard(), a failed commit() and the destructor; with nothing open or left
// behind it does nothing.
void SafeFile::removeTemporary() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporaryPath.isEmpty()) {
        ::unlink(m_temporaryPath.constData());
        m_temporaryPath.clear();
    }
    m_buffer.clear();
}

bool WriteFileSafely(const QString &path, const QByteArray &bytes, QString *error) {
    SafeFile file(path);
    // A write that takes fewer bytes than given counts as a failure, as does a failed open or
    // commit.
    const bool written = file.open() && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        // After a write failure the device is still open and its temporary file is still there;
        // commit() closes the device itself.
        if (file.isOpen())
            file.discard();
        if (error)
            *error = file.errorString();
    }
    return written;
}

// --- AppendOnlyFile ---------------------------------------------------------

AppendOnlyFile::AppendOnlyFile(const QString &path) : m_path(path) {}

AppendOnlyFile::~AppendOnlyFile() {
    close();
}

bool AppendOnlyFile::open() {
    // Opening again first closes any descriptor held from before.
    close();
    m_reason.clear();
    const int error = injectedFault(FileWriteStage::Create, m_path);
    if (error)
        return fail(error);
    // O_APPEND sends every write to the current end of the file; a new file gets 0666 less the
    // umask.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                  0666);
    return m_fd >= 0 ? true : fail(errno);
}

bool AppendOnlyFile::append(const void *data, int64_t size) {
    if (m_fd < 0)
        return fail(EBADF);
    // The size before the write is where the file is cut back to: a 1000-byte archive whose
    // 500-byte append fails after 200 bytes goes back to 1000 bytes.
    struct stat before {};
    if (::fstat(m_fd, &before) != 0)
        return fail(errno);
    int error = injectedFault(FileWriteStage::Write, m_path);
    // The size_t cast turns a negative size into a huge one.
    if (!error)
        error = writeAll(m_fd, static_cast<const char *>(data), size_t(size));
    if (!error) {
        error = injectedFault(FileWriteStage::Sync, m_path);
        if (!error && ::fsync(m_fd) != 0)
            error = errno;
    }
    if (!error)
        return true;
    // Whatever part of the bytes got in goes again: the archive holds whole
    // images only.
    if (::ftruncate(m_fd, before.st_size) == 0)
        ::fsync(m_fd);
    return fail(error);
}

void AppendOnlyFile::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

// Built when asked; the reason is empty while nothing has failed.
QString AppendOnlyFile::errorString() const {
    return QStringLiteral("Cannot write %1: %2").arg(nativePath(m_path), m_reason);
}

// Keeps the system's words for the latest failure and always returns false.
bool AppendOnlyFile::fail(int error) {
    m_reason = SystemErrorText(error);
    return false;
}
