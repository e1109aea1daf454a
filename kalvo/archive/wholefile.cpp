#include "kalvo/archive/wholefile.h"

#include <QFile>

#include <cstdint>
#include <sys/mman.h>

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

// Asks for huge pages over the whole huge pages that lie within the bytes
// from `begin` on; before they are first touched, so that each is one fault.
void adviseHugePages(char *begin, qint64 size) {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + std::uintptr_t(size)) & ~(kHugePage - 1);
    // Only advice: a kernel without huge pages gives small ones, as before.
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

} // namespace

QByteArray readWholeFile(QFile &file) {
    const qint64 expected = file.size() - file.pos();
    if (expected < qint64(2 * kHugePage))
        return file.readAll();
    QByteArray bytes(expected, Qt::Uninitialized);
    adviseHugePages(bytes.data(), expected);
    const qint64 got = file.read(bytes.data(), expected);
    if (got < 0)
        return {};
    bytes.truncate(got);
    if (got == expected)
        bytes += file.readAll(); // what a writer added meanwhile
    return bytes;
}
