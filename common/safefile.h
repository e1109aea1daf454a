#pragma once
// Writing a file whole or not at all.
//
// Every file the programs write (settings, the COM map, survey documents,
// report PDFs, chart pictures) goes through SafeFile: the bytes go to a
// temporary file beside the target, every write, the final flush and the
// sync to disk are checked, and only then does the temporary file replace the
// target by a rename. On any failure the temporary file is removed, the
// target stays byte for byte as it was, and errorString() says which file and
// why, in words taken from the system ("No space left on device").
//
// The append-only archive (SONVAR.bak) cannot be replaced by a rename;
// AppendOnlyFile appends to it and cuts it back to its previous size when an
// append fails, so the archive never holds half an image.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>

// The steps of a write where the system can refuse.
enum class FileWriteStage { Create, Write, Flush, Sync, Close, Rename };

// A seam for tests: called before each step with the step and the target's
// path; a non-zero result is taken as the errno of that step failing. Empty
// (the default) lets every step run.
using FileWriteFault = std::function<int(FileWriteStage stage, const QString &target)>;
void SetFileWriteFault(FileWriteFault fault);

// The system's words for an errno value ("Permission denied").
QString SystemErrorText(int error);

class SafeFile : public QIODevice {
public:
    explicit SafeFile(const QString &targetPath, QObject *parent = nullptr);
    ~SafeFile() override; // an uncommitted temporary file is removed

    // Creates the temporary file beside the target (WriteOnly only). Fails
    // when the target exists but may not be written, or when the folder does
    // not take a new file; errorString() then names the file or the folder.
    bool open(OpenMode mode = QIODevice::WriteOnly) override;
    // Writes what is buffered, syncs, closes and renames over the target.
    // False after any failure, earlier ones included; the target is then
    // unchanged and the temporary file gone.
    bool commit();
    // Gives up: removes the temporary file, leaves the target alone.
    void discard();

    bool isSequential() const override { return true; }
    const QString &targetPath() const { return m_target; }
    // The system's words for the first failure, without the file's name.
    const QString &reason() const { return m_reason; }
    // Nothing went wrong so far.
    bool ok() const { return m_errno == 0; }
    // The step that failed first (meaningful when !ok()): Create means the
    // target may not be written or its folder takes no new file.
    FileWriteStage failedStage() const { return m_failedStage; }
    // True when the temporary file could not be made in the target's folder.
    bool folderRefused() const { return m_folderRefused; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool writeOut(const char *data, size_t size, FileWriteStage stage);
    bool flushBuffer(FileWriteStage stage);
    bool fail(FileWriteStage stage, int error);
    void removeTemporary();

    QString m_target;
    QByteArray m_temporaryPath;
    int m_fd = -1;
    int m_errno = 0;
    FileWriteStage m_failedStage = FileWriteStage::Create;
    bool m_folderRefused = false;
    QString m_reason;
    QByteArray m_buffer;
};

// Writes `bytes` to `path` through a SafeFile. On failure returns false and,
// when `error` is given, the message naming the file and the reason.
bool WriteFileSafely(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// An append-only file: each append() is all of its bytes or none of them.
class AppendOnlyFile {
public:
    explicit AppendOnlyFile(const QString &path);
    ~AppendOnlyFile();
    AppendOnlyFile(const AppendOnlyFile &) = delete;
    AppendOnlyFile &operator=(const AppendOnlyFile &) = delete;

    // Opens the file for appending, creating it when it is missing.
    bool open();
    // Appends and syncs `size` bytes. When a write or the sync fails, the
    // file is cut back to its size before the call and false is returned.
    bool append(const void *data, int64_t size);
    void close();

    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }
    // "Cannot write <path>: <reason>"
    QString errorString() const;

private:
    bool fail(int error);

    QString m_path;
    int m_fd = -1;
    QString m_reason;
};
