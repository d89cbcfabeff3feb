#include "core/UpdateKey.h"

#include "platform/StationSettings.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

constexpr int kSignatureSize = 64;

Key fromDer(const QByteArray& der)
{
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    Key k(d2i_PUBKEY(nullptr, &p, long(der.size())));
    // The whole text is the key: nothing may follow it.
    if (k && p != reinterpret_cast<const unsigned char*>(der.constData()) + der.size())
        k.reset();
    return k;
}

Key parse(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    if (t.startsWith("-----BEGIN")) {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(t.constData(), int(t.size())), BIO_free);
        return Key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    }
    const auto der = QByteArray::fromBase64Encoding(t, QByteArray::AbortOnBase64DecodingErrors);
    return der && !der.decoded.isEmpty() ? fromDer(der.decoded) : Key();
}

}  // namespace

namespace UpdateKey {

QString settingKey() { return QStringLiteral("Update/PublicKey"); }

QString fromText(const QByteArray& text, QString* why)
{
    const Key k = parse(text);
    if (!k || EVP_PKEY_id(k.get()) != EVP_PKEY_ED25519) {
        if (why)
            *why = QStringLiteral("不是 Ed25519 公鑰");
        return {};
    }
    unsigned char* der = nullptr;
    const int n = i2d_PUBKEY(k.get(), &der);
    if (n <= 0) {
        if (why)
            *why = QStringLiteral("不是 Ed25519 公鑰");
        return {};
    }
    const QByteArray out(reinterpret_cast<const char*>(der), n);
    OPENSSL_free(der);
    return QString::fromLatin1(out.toBase64());
}

bool store(const QByteArray& text, QString* why)
{
    const QString key = fromText(text, why);
    if (key.isEmpty())
        return false;
    if (!StationSettings::setValue(settingKey(), key)) {
        *why = StationSettings::filePath() + QStringLiteral(" 無法寫入");
        return false;
    }
    return true;
}

bool verify(const QString& key, const QByteArray& data, const QByteArray& signature)
{
    if (signature.size() != kSignatureSize)
        return false;
    const auto der = QByteArray::fromBase64Encoding(key.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!der)
        return false;
    const Key k = fromDer(der.decoded);
    if (!k || EVP_PKEY_id(k.get()) != EVP_PKEY_ED25519)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 signs the message itself: no digest is named, the data goes in one piece.
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                            size_t(data.size())) == 1;
}

}  // namespace UpdateKey
