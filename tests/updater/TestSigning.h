#pragma once
// Signing for the update tests, with the key pairs kept as test data in tests/updater/keys: test keys made
// for these tests only, whose private halves are public and must never sign anything real.
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace TestSigning {

inline QString keyPath(const QString &name) { return QStringLiteral(UPDATE_TEST_KEY_DIR "/") + name; }

inline QByteArray readKeyFile(const QString &name)
{
    QFile f(keyPath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The public key the tests' update runs trust, and another one.
inline QByteArray publicKey() { return readKeyFile(QStringLiteral("test-release-key.pub")); }
inline QByteArray otherPublicKey() { return readKeyFile(QStringLiteral("test-other-key.pub")); }

// The release signature of `program` (Ed25519 over its SHA-512 digest) by the private key in `keyFile`.
inline QByteArray sign(const QByteArray &program, const QString &keyFile = QStringLiteral("test-release-key.pem"))
{
    const QByteArray pem = readKeyFile(keyFile);
    const QByteArray digest = QCryptographicHash::hash(program, QCryptographicHash::Sha512);
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY *key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    const bool ok =
        key && ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) == 1
        && EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(signature.data()), &length,
                          reinterpret_cast<const unsigned char *>(digest.constData()), size_t(digest.size()))
               == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    ERR_clear_error();
    return ok ? signature.left(qsizetype(length)) : QByteArray();
}

} // namespace TestSigning
