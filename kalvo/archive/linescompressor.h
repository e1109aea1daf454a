#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

// Compresses one survey's lines after another with one compressor made once:
// setting one up costs more than compressing a survey of a few hundred
// values. The result is what qCompress() gives (the length in four bytes,
// big-endian, then a zlib stream), so qUncompress() reads it.
class LinesCompressor {
public:
    LinesCompressor();
    ~LinesCompressor();
    LinesCompressor(const LinesCompressor &) = delete;
    LinesCompressor &operator=(const LinesCompressor &) = delete;

    QByteArray compress(QByteArrayView lines);

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};
