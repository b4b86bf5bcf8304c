#pragma once
#include <QSqlDatabase>
#include <QString>

class IniFile;

// The remembered password in AppParm.ini: the DES cipher text as upper-case hex under the key, written
// from its last character to its first. Files written by earlier versions read back unchanged.
namespace RememberedPassword {
// The key used when AppParm.ini names none ([LogParam] PasswordKey).
inline const QString kDefaultKey = QStringLiteral("71830517203958401317038051937061709");
QString encode(const QString &password, const QString &key = kDefaultKey);
// Trims, reverses and decrypts; an empty text gives an empty password.
QString decode(const QString &stored, const QString &key = kDefaultKey);
} // namespace RememberedPassword

// Section LogParam of AppParm.ini: the last user code, whether the password is kept, and the kept password.
struct LogParam
{
    static inline const QString kSection = QStringLiteral("LogParam");
    QString userCode;
    bool keepPassword = false;
    QString password; // in clear, in memory only

    static QString key(const IniFile &ini);
    static LogParam read(const IniFile &ini);
    // Writes the three keys; the password is stored (encoded) only when it is kept, else emptied. False
    // when the file could not be written (a read-only program folder, for example).
    static bool write(IniFile &ini, const LogParam &param);
};

// The check of a login attempt against Employee. The code is looked up as typed (bound, never pasted into
// the SQL); the stored password is a salted hash compared exactly.
class LoginCheck
{
public:
    enum class Result { Ok, EmptyCode, NoSuchUser, Disabled, WrongPassword, DatabaseError };
    struct User
    {
        QString name;
        QString rightXTWH;
        QString rightJCSJ;
        QString rightXSGL;
        bool superUser = false;
    };

    static Result check(const QSqlDatabase &db, const QString &code, const QString &password, User *user,
                        QString *error = nullptr);
};
