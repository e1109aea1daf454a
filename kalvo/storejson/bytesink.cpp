/*
 * Makes a sink's first failure stick, so later writes and finish() do nothing and return false.
 * FileSink records the errno of the stdio call that failed.
 */
#include "kalvo/storejson/bytesink.h"

#include <cerrno>

bool ByteSink::write(const char *bytes, size_t size) {
    // An empty write never reaches writeBytes.
    if (!m_failed && size > 0 && !writeBytes(bytes, size))
        m_failed = true;
    return !m_failed;
}

bool ByteSink::finish() {
    if (!m_failed && !finishBytes())
        m_failed = true;
    return !m_failed;
}

bool FileSink::writeBytes(const char *bytes, size_t size) {
    errno = 0;
    if (std::fwrite(bytes, 1, size, m_file) == size)
        return true;
    // Stays 0 when fwrite fails without setting errno.
    m_error = errno;
    return false;
}

bool FileSink::finishBytes() {
    errno = 0;
    if (std::fflush(m_file) == 0 && !std::ferror(m_file))
        return true;
    m_error = errno;
    return false;
}
