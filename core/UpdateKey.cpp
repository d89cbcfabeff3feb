#include "core/UpdateKey.h"

#include "platform/StationSettings.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

constexpr int kSignatureSize = 64;

// The points of small order (1, 2, 4 and 8) as 32-byte encodings, without the sign bit (the
// top bit of the last byte): y = 1, p - 1, 0, the two of order 8, and the non-canonical
// y = p and p + 1 that lenient decoders reduce to 0 and 1. Under such a key one fixed signature
// verifies many messages (under the neutral point every message), so none of them is taken,
// whichever sign bit it carries.
constexpr unsigned char kSmallOrder[][32] = {
    {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xec, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
     0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x26, 0xe8, 0x95, 0x8f, 0xc2, 0xb2, 0x27, 0xb0, 0x45, 0xc3, 0xf4, 0x89, 0xf2, 0xef, 0x98, 0xf0,
     0xd5, 0xdf, 0xac, 0x05, 0xd3, 0xc6, 0x33, 0x39, 0xb1, 0x38, 0x02, 0x88, 0x6d, 0x53, 0xfc, 0x05},
    {0xc7, 0x17, 0x6a, 0x70, 0x3d, 0x4d, 0xd8, 0x4f, 0xba, 0x3c, 0x0b, 0x76, 0x0d, 0x10, 0x67, 0x0f,
     0x2a, 0x20, 0x53, 0xfa, 0x2c, 0x39, 0xcc, 0xc6, 0x4e, 0xc7, 0xfd, 0x77, 0x92, 0xac, 0x03, 0x7a},
    {0xed, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
     0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
    {0xee, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
     0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
};

// True when k is an Ed25519 key whose point has small order.
bool pointOfSmallOrder(EVP_PKEY* k)
{
    unsigned char raw[32];
    size_t n = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(k, raw, &n) != 1 || n != sizeof raw)
        return true;  // a key whose point cannot be read is not taken either
    raw[31] &= 0x7f;
    for (const auto& bad : kSmallOrder)
        if (std::memcmp(raw, bad, sizeof raw) == 0)
            return true;
    return false;
}

const QString kNotAKey = QStringLiteral("不是 Ed25519 公鑰");
const QString kUnusable = QStringLiteral("小階點的 Ed25519 公鑰, 任何人的簽章都可能通過, 不可使用");

// An Ed25519 key that can be relied on: of that type and not a point of small order.
bool usable(EVP_PKEY* k) { return k && EVP_PKEY_id(k) == EVP_PKEY_ED25519 && !pointOfSmallOrder(k); }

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
            *why = kNotAKey;
        return {};
    }
    if (pointOfSmallOrder(k.get())) {
        if (why)
            *why = kUnusable;
        return {};
    }
    unsigned char* der = nullptr;
    const int n = i2d_PUBKEY(k.get(), &der);
    if (n <= 0) {
        if (why)
            *why = kNotAKey;
        return {};
    }
    const QByteArray out(reinterpret_cast<const char*>(der), n);
    OPENSSL_free(der);
    return QString::fromLatin1(out.toBase64());
}

bool smallOrder(const QByteArray& text)
{
    const Key k = parse(text);
    return k && EVP_PKEY_id(k.get()) == EVP_PKEY_ED25519 && pointOfSmallOrder(k.get());
}

bool store(const QByteArray& text, QString* why)
{
    const QString key = fromText(text, why);
    if (key.isEmpty())
        return false;
    QString refused;
    if (!StationSettings::setValue(settingKey(), key, &refused)) {
        *why = StationSettings::filePath() + QStringLiteral(" 無法寫入\n") + refused;
        return false;
    }
    return true;
}

bool verify(const QString& key, QByteArrayView data, const QByteArray& signature)
{
    if (signature.size() != kSignatureSize)
        return false;
    const auto der = QByteArray::fromBase64Encoding(key.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!der)
        return false;
    const Key k = fromDer(der.decoded);
    if (!usable(k.get()))
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 signs the message itself: no digest is named, the data goes in one piece.
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                            size_t(data.size())) == 1;
}

}  // namespace UpdateKey
