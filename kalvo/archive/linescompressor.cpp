#include "kalvo/archive/linescompressor.h"

#include <QtEndian>
#include <libdeflate.h>
#include <new>

struct LinesCompressor::Stream {
    // The fastest level: a document's surveys are compressed while the ones
    // before are stored, and must keep up with them. libdeflate compresses a
    // survey of a few hundred values about twice as fast as zlib.
    libdeflate_compressor *compressor = libdeflate_alloc_compressor(1);
    ~Stream() { libdeflate_free_compressor(compressor); }
};

LinesCompressor::LinesCompressor() : m_stream(std::make_unique<Stream>()) {
    if (!m_stream->compressor)
        throw std::bad_alloc();
}

LinesCompressor::~LinesCompressor() = default;

QByteArray LinesCompressor::compress(QByteArrayView lines) {
    const size_t bound = libdeflate_zlib_compress_bound(m_stream->compressor, size_t(lines.size()));
    QByteArray out(qsizetype(4 + bound), Qt::Uninitialized);
    qToBigEndian(quint32(lines.size()), out.data());
    const size_t written = libdeflate_zlib_compress(m_stream->compressor, lines.data(),
                                                    size_t(lines.size()), out.data() + 4, bound);
    // Cannot fail with an output of the bound's size; Qt's own way stays the
    // fallback all the same.
    if (written == 0)
        return qCompress(reinterpret_cast<const uchar *>(lines.data()), qsizetype(lines.size()), 1);
    out.truncate(qsizetype(4 + written));
    return out;
}
