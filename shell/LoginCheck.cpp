/*
 * Encodes and decodes the remembered password, reads and writes the LogParam section through
 * IniFile, and checks a login against the Employee table. encode keeps its result only when decode
 * gives the password back unchanged. LogParam uses the ini's PasswordKey, or the default key, for
 * both directions. check looks up one Employee row by code, tests the disabled state and then the
 * password, and only then copies the name, rights and super-user flag into `user`.
 */
#include "shell/LoginCheck.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/os/IniFile.h"
#include "shell/DesCipher.h"
#include "shell/PasswordHash.h"
#include "shell/TextUtils.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace RememberedPassword {

QString encode(const QString &password, const QString &key)
{
    try {
        const QString stored = TextUtils::reverseString(Des::encryptTextToHex(password, key));
        // A password the stored form cannot give back exactly (characters GBK cannot hold) is not
        // remembered: filling the box with a changed password would only make the next login fail.
        return decode(stored, key) == password ? stored : QString();
    } catch (const Des::Error &) {
        // A password ending in a NUL character cannot be kept; it simply is not remembered.
        return QString();
    }
}

QString decode(const QString &stored, const QString &key)
{
    // Trimming comes first so that whitespace around the stored value in the file does not reach
    // the hex decoding.
    return Des::decryptTextFromHex(TextUtils::reverseString(stored.trimmed()), key);
}

} // namespace RememberedPassword

QString LogParam::key(const IniFile &ini)
{
    const QString k = ini.readString(kSection, QStringLiteral("PasswordKey"));
    return k.isEmpty() ? RememberedPassword::kDefaultKey : k;
}

LogParam LogParam::read(const IniFile &ini)
{
    LogParam p;
    p.userCode = ini.readString(kSection, QStringLiteral("UserCode"));
    p.keepPassword = ini.readBool(kSection, QStringLiteral("KeepPassword"), false);
    p.password = RememberedPassword::decode(ini.readString(kSection, QStringLiteral("UserPassWord")), key(ini));
    return p;
}

bool LogParam::write(IniFile &ini, const LogParam &param)
{
    bool ok = ini.writeString(kSection, QStringLiteral("UserCode"), param.userCode);
    // Each write runs even after an earlier one has failed, because `&& ok` comes last; one failed
    // key therefore does not stop the others.
    ok = ini.writeBool(kSection, QStringLiteral("KeepPassword"), param.keepPassword) && ok;
    ok = ini.writeSecret(kSection, QStringLiteral("UserPassWord"),
                         param.keepPassword ? RememberedPassword::encode(param.password, key(ini)) : QString())
         && ok;
    return ok;
}

LoginCheck::Result LoginCheck::check(const QSqlDatabase &db, const QString &code, const QString &password, User *user,
                                     QString *error)
{
    if (code.isEmpty())
        return Result::EmptyCode;
    QSqlQuery q(db);
    if (!Database::execute(q,
                           QStringLiteral("Select A_PassWord, A_XTWH, A_JCSJ, A_XSGL, A_State, A_Name, A_Flag "
                                          "From Employee Where A_Code = ?"),
                           {code}, error))
        return Result::DatabaseError;
    if (!q.next())
        return Result::NoSuchUser;
    // A yes in A_State means the account is disabled. This is checked before the password, so a
    // disabled account gives Disabled whatever password was typed.
    if (Sql::isYes(q.value(4)))
        return Result::Disabled;
    if (!PasswordHash::verify(password, q.value(0).toString()))
        return Result::WrongPassword;
    // `user` may be null when the caller only wants the result.
    if (user) {
        user->rightXTWH = q.value(1).toString();
        user->rightJCSJ = q.value(2).toString();
        user->rightXSGL = q.value(3).toString();
        user->name = q.value(5).toString();
        user->superUser = Sql::isYes(q.value(6));
    }
    return Result::Ok;
}
