#include "kalvo/archive/linescompressor.h"

#include <QtEndian>
#include <new>
#include <zlib.h>

struct LinesCompressor::Stream {
    z_stream zlib{};
    Stream() {
        // The fastest level: a document's surveys are compressed while the
        // ones before are stored, and must keep up with them.
        if (deflateInit(&zlib, 1) != Z_OK)
            throw std::bad_alloc();
    }
    ~Stream() { deflateEnd(&zlib); }
};

LinesCompressor::LinesCompressor() : m_stream(std::make_unique<Stream>()) {}

LinesCompressor::~LinesCompressor() = default;

QByteArray LinesCompressor::compress(QByteArrayView lines) {
    z_stream &zlib = m_stream->zlib;
    const uLong bound = deflateBound(&zlib, uLong(lines.size()));
    QByteArray out(qsizetype(4 + bound), Qt::Uninitialized);
    qToBigEndian(quint32(lines.size()), out.data());
    zlib.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(lines.data()));
    zlib.avail_in = uInt(lines.size());
    zlib.next_out = reinterpret_cast<Bytef *>(out.data() + 4);
    zlib.avail_out = uInt(bound);
    const int status = deflate(&zlib, Z_FINISH);
    const uLong written = zlib.total_out;
    deflateReset(&zlib);
    // Cannot fail with an output of deflateBound(); Qt's own way stays the
    // fallback all the same.
    if (status != Z_STREAM_END)
        return qCompress(reinterpret_cast<const uchar *>(lines.data()), qsizetype(lines.size()), 1);
    out.truncate(qsizetype(4 + written));
    return out;
}
