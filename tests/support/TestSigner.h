#pragma once
#include <QByteArray>

#include <memory>

// An Ed25519 key pair made for one test, standing in for head office's signing key.
class TestSigner {
public:
    TestSigner();
    ~TestSigner();
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;

    QByteArray publicPem() const;           // as "openssl pkey -pubout" writes it
    QByteArray sign(const QByteArray& data) const;  // 64 bytes, as "openssl pkeyutl -sign -rawin"

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};
