#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

// SHA-256 through OpenSSL, which uses the processor's SHA instructions where
// it has them: several times faster than QCryptographicHash on a document of
// years of surveys.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    // Starts a new digest; the object can be used again after result().
    void reset();
    void addData(QByteArrayView bytes);
    // The 32 bytes of the digest of what was added since the last reset.
    QByteArray result();

    static QByteArray hash(QByteArrayView bytes);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};
