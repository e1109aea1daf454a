/*
 * Wraps an OpenSSL EVP context for SHA-256. The constructor allocates the context and starts a
 * digest, addData feeds it, and result finishes the digest and restarts at once, so the object can
 * be reused. hash does all three for one buffer.
 */
#include "kalvo/archive/sha256.h"

#include <openssl/evp.h>
#include <stdexcept>

struct Sha256::Context {
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : m_context(std::make_unique<Context>()) {
    if (!m_context->context)
        throw std::bad_alloc();
    reset();
}

Sha256::~Sha256() = default;

void Sha256::reset() {
    if (EVP_DigestInit_ex(m_context->context, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available from OpenSSL");
}

void Sha256::addData(QByteArrayView bytes) {
    EVP_DigestUpdate(m_context->context, bytes.data(), size_t(bytes.size()));
}

QByteArray Sha256::result() {
    // The buffer is sized to OpenSSL's largest digest, then cut to the length it reports, which is
    // 32 for SHA-256.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context->context, reinterpret_cast<unsigned char *>(digest.data()),
                       &length);
    digest.truncate(int(length));
    reset();
    return digest;
}

QByteArray Sha256::hash(QByteArrayView bytes) {
    Sha256 sha;
    sha.addData(bytes);
    return sha.result();
}
