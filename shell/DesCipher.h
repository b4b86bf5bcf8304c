#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <stdexcept>

// DES (FIPS 46) in ECB mode with zero-byte padding, on byte strings. Used to keep the remembered login
// password in AppParm.ini unreadable at a glance; the stored format must not change.
//
// Text and key arguments given as QString are turned into GBK bytes first (each byte counts); the
// QByteArray forms take the bytes as they are.
class Des
{
public:
    // Raised by encryption when the text ends in a zero byte: such a text cannot be told apart from its
    // padding.
    class Error : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    enum Mode { Encrypt = 0, Decrypt = 1 };

    // The first 8 bytes of `keyText` (zero-filled when shorter) as the 64-bit key; parity is ignored.
    static std::array<std::uint8_t, 8> keyFromText(const QByteArray &keyText);

    // Fills this object's 16 subkeys from an 8-byte key.
    void DesKeySchedule(const std::array<std::uint8_t, 8> &key);
    // Enciphers (mode 0) or deciphers (mode 1) one 8-byte block in place with the current subkeys.
    void DesCryptBlock(Mode mode, std::uint8_t block[8]) const;

    // Each call builds its own key schedule, so calls never disturb one another.
    static QByteArray DesEncryptString(const QByteArray &text, const QByteArray &keyText);
    static QByteArray DesDecryptString(const QByteArray &cipher, const QByteArray &keyText);
    static QString DesEncryptToHex(const QByteArray &text, const QByteArray &keyText);
    static QByteArray DesDecryptFromHex(const QString &hex, const QByteArray &keyText);

    // The same on texts, turned into GBK bytes (each byte counts, as the stored values expect).
    static QString encryptTextToHex(const QString &text, const QString &keyText);
    static QString decryptTextFromHex(const QString &hex, const QString &keyText);

    // Value of the hexadecimal digits in `text`; other characters are skipped.
    static unsigned HexPairValue(const QString &text);

    static QByteArray toGbk(const QString &text);
    static QString fromGbk(const QByteArray &bytes);

private:
    std::array<std::uint64_t, 16> m_subkeys{}; // 48 significant bits each
};
