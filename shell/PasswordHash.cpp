/*
 * Makes and checks stored password texts of the form scheme$iterations$salt$key. hash() draws a
 * fresh salt, derives a PBKDF2-SHA256 key and joins the four parts. verify() and isHashed() both
 * go through parse(), which refuses any text not exactly in that form. verify() then derives a key
 * from the offered password with the parsed salt and count, and compares it with sameBytes(); a
 * malformed text never matches.
 */
#include "shell/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");

// Holds what parse() read. It is filled only once the whole text has passed every check.
struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool isLowerOrUpperHex(const QString &s)
{
    // Empty or odd-length text would not decode to whole bytes, so it is refused before fromHex
    // sees it.
    if (s.isEmpty() || s.size() % 2 != 0)
        return false;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!hex)
            return false;
    }
    return true;
}

bool parse(const QString &stored, Parsed *out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return false;
    // Digits only: toInt would also accept a sign or blanks.
    const QString &iterText = parts.at(1);
    // At most nine digits keeps toInt inside int range, since 999999999 fits. The bounds check
    // below does the real limiting.
    if (iterText.isEmpty() || iterText.size() > 9)
        return false;
    for (QChar c : iterText)
        if (!c.isDigit() || c.unicode() > 0x7F)
            return false;
    const int iterations = iterText.toInt();
    if (iterations < PasswordHash::kMinIterations || iterations > PasswordHash::kMaxIterations)
        return false;
    if (!isLowerOrUpperHex(parts.at(2)) || !isLowerOrUpperHex(parts.at(3)))
        return false;
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray key = QByteArray::fromHex(parts.at(3).toLatin1());
    // The salt may be any length from 8 bytes up. The key must be exactly kKeyBytes (64 hex
    // characters), because derive() always produces that many.
    if (salt.size() < 8 || key.size() != PasswordHash::kKeyBytes)
        return false;
    out->iterations = iterations;
    out->salt = salt;
    out->key = key;
    return true;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              PasswordHash::kKeyBytes);
}

// Compares without an early exit, so the time taken does not tell how much of a key matched.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}
} // namespace

namespace PasswordHash {

QString hash(const QString &password, int iterations)
{
    // Counts out of range are clamped rather than refused: hash(pw, 500) stores 1000, which
    // parse() accepts again later.
    iterations = qBound(kMinIterations, iterations, kMaxIterations);
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // Fills the salt as kSaltBytes / 4 = 4 words of 32 bits from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
    const QByteArray key = derive(password, salt, iterations);
    return kScheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toHex()) + QLatin1Char('$') + QString::fromLatin1(key.toHex());
}

bool verify(const QString &password, const QString &stored)
{
    Parsed p;
    if (!parse(stored, &p))
        return false;
    return sameBytes(derive(password, p.salt, p.iterations), p.key);
}

bool isHashed(const QString &stored)
{
    Parsed p;
    return parse(stored, &p);
}

} // namespace PasswordHash
