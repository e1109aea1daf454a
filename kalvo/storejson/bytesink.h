#pragma once
#include <QByteArray>
#include <cstddef>
#include <cstdio>

// Where a writer's bytes end up, handed over in large blocks. Once a write
// has failed the sink stays failed: what comes after it is dropped.
class ByteSink {
public:
    virtual ~ByteSink() = default;

    // False when the bytes could not all be written.
    bool write(const char *bytes, size_t size);
    // Pushes out what the sink itself still holds; false after any failure.
    bool finish();
    bool failed() const { return m_failed; }

protected:
    virtual bool writeBytes(const char *bytes, size_t size) = 0;
    virtual bool finishBytes() { return true; }

private:
    bool m_failed = false;
};

// An open C stream, standard output for instance. The stream stays open.
class FileSink : public ByteSink {
public:
    explicit FileSink(std::FILE *file) : m_file(file) {}

    // The errno of the first failure, 0 before any.
    int error() const { return m_error; }

protected:
    bool writeBytes(const char *bytes, size_t size) override;
    bool finishBytes() override;

private:
    std::FILE *m_file;
    int m_error = 0;
};

// Everything in memory, for the tests.
class ByteArraySink : public ByteSink {
public:
    const QByteArray &bytes() const { return m_bytes; }

protected:
    bool writeBytes(const char *bytes, size_t size) override {
        m_bytes.append(bytes, qsizetype(size));
        return true;
    }

private:
    QByteArray m_bytes;
};
