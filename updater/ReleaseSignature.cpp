/*
 * Checks release signatures with OpenSSL's Ed25519. builtInKey wraps the key body the build was
 * given into PEM text. ed25519Key parses PEM text and accepts only an Ed25519 key; both checkKey
 * and verify use it. verify tests in order the key, the signature's size, the digest's length, and
 * then the signature itself, with the 64-byte digest as the signed message. Every failure fills
 * the optional reason, and OpenSSL's error queue is cleared after parsing and after verifying.
 */
#include "updater/ReleaseSignature.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {
// The key given to the build (UPDATE_SIGNING_KEY): the body of its PEM text, on one line.
#ifdef UPDATE_PUBLISHER_KEY
constexpr const char kBuiltInKeyBody[] = UPDATE_PUBLISHER_KEY;
#else
constexpr const char kBuiltInKeyBody[] = "";
#endif

struct KeyFree
{
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct CtxFree
{
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// Always returns false, so callers can write `return fail(...)`; `why` may be null.
bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

KeyPtr readKey(const QByteArray &pem)
{
    if (pem.isEmpty())
        return nullptr;
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (!bio)
        return nullptr;
    // The BIO is freed whether or not a key came out; the parsed key is owned by KeyPtr from here
    // on.
    KeyPtr key(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    ERR_clear_error(); // a text that is no key leaves its reasons in the thread's queue
    return key;
}

// The key when it is an Ed25519 public key; otherwise null with the reason.
KeyPtr ed25519Key(const QByteArray &pem, QString *why)
{
    // A text that is only whitespace is reported as "no key set", not as an unreadable key.
    if (pem.trimmed().isEmpty()) {
        fail(why, QStringLiteral("本程序未设定发布者公钥，无法验证升级文件"));
        return nullptr;
    }
    KeyPtr key = readKey(pem);
    if (!key) {
        fail(why, QStringLiteral("本程序的发布者公钥无法读取"));
        return nullptr;
    }
    if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) {
        fail(why, QStringLiteral("本程序的发布者公钥不是 Ed25519 公钥"));
        return nullptr;
    }
    return key;
}
} // namespace

namespace ReleaseSignature {

QByteArray builtInKey()
{
    const QByteArray body(kBuiltInKeyBody);
    if (body.isEmpty())
        return {};
    // The PEM reader needs the header and footer lines around the body, each ending in a newline.
    return "-----BEGIN PUBLIC KEY-----\n" + body + "\n-----END PUBLIC KEY-----\n";
}

bool checkKey(const QByteArray &pem, QString *why) { return ed25519Key(pem, why) != nullptr; }

bool checkForm(const QByteArray &signature, QString *why)
{
    if (signature.size() == kSignatureBytes)
        return true;
    return fail(why, QStringLiteral("签名文件 %1 应为 %2 字节，实为 %3 字节")
                         .arg(kSignatureFile)
                         .arg(kSignatureBytes)
                         .arg(signature.size()));
}

bool verify(const QByteArray &sha512, const QByteArray &signature, const QByteArray &publicKeyPem,
            const QString &fileName, QString *why)
{
    const KeyPtr key = ed25519Key(publicKeyPem, why);
    if (!key)
        return false;
    if (!checkForm(signature, why))
        return false;
    // Ed25519 would sign a message of any length; this keeps the message to a SHA-512 digest.
    if (sha512.size() != 64)
        return fail(why, QStringLiteral("%1 的摘要无效").arg(fileName));
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    // Ed25519 hashes the message itself: no digest is named.
    const bool ok =
        ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1
        && EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char *>(sha512.constData()),
                            size_t(sha512.size()))
               == 1;
    // Cleared whether the check passed or failed, so no stale reasons stay in the thread's queue.
    ERR_clear_error();
    if (!ok)
        return fail(
            why,
            QStringLiteral("%1 与签名文件 %2 不符：文件不是发布者签发的，或已被改动").arg(fileName, kSignatureFile));
    return true;
}

} // namespace ReleaseSignature
