/*
 * Makes a throwaway Ed25519 key pair in memory with OpenSSL, exports its public half as PEM and
 * signs bytes with the private half; a failed export or signature comes back as an empty array.
 */
#include "tests/support/TestSigner.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

struct TestSigner::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

TestSigner::TestSigner() : m_key(std::make_unique<Key>())
{
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1)
        EVP_PKEY_keygen(ctx, &m_key->pkey);
    EVP_PKEY_CTX_free(ctx);
}

TestSigner::~TestSigner() = default;

QByteArray TestSigner::publicPem() const
{
    BIO* bio = BIO_new(BIO_s_mem());
    QByteArray out;
    if (bio && PEM_write_bio_PUBKEY(bio, m_key->pkey) == 1) {
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        // The bytes belong to the BIO, so they are copied out before it is freed.
        out = QByteArray(data, int(n));
    }
    BIO_free(bio);
    return out;
}

QByteArray TestSigner::sign(const QByteArray& data) const
{
    QByteArray sig(64, '\0');
    size_t len = size_t(sig.size());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so no digest is named and the whole message goes in one call.
    if (!ctx || EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key->pkey) != 1 ||
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) != 1)
        sig.clear();
    EVP_MD_CTX_free(ctx);
    return sig;
}
