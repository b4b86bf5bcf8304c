#pragma once
#include <QByteArray>
#include <QString>

// Whether a downloaded program comes from its maker. A release is signed with the maker's Ed25519 private
// key (scripts/sign-release); the server offers the signature beside the program, and the update program
// carries the public half. What is signed is the SHA-512 digest of the program file (its 64 bytes), so the
// download is hashed as it arrives and never has to be read whole into memory.
//
// The checksum and the signature come from the same plain-HTTP server as the program: only the signature
// proves anything, because only the maker can make one that fits.
namespace ReleaseSignature {

// The signature file beside the program on the server: the 64 bytes of the Ed25519 signature, nothing else.
inline const QString kSignatureFile = QStringLiteral("Sale.sig");
constexpr qsizetype kSignatureBytes = 64;

// The maker's public key this program was built with (the PEM text of an Ed25519 public key); empty when
// the build was given none, and then no download can be installed.
QByteArray builtInKey();

// Whether `signature` has the form of a signature (its size); otherwise false and `why` names the
// signature file and what is wrong.
bool checkForm(const QByteArray &signature, QString *why);

// Whether `pem` is an Ed25519 public key; otherwise false and `why` says what it is not.
bool checkKey(const QByteArray &pem, QString *why);

// True when `signature` is the signature of `sha512` (the file's digest, 64 bytes) by the private half of
// `publicKeyPem`. Otherwise false and `why` tells in a sentence naming `fileName` and the signature file
// what is wrong.
bool verify(const QByteArray &sha512, const QByteArray &signature, const QByteArray &publicKeyPem,
            const QString &fileName, QString *why);

} // namespace ReleaseSignature
