#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// The outside SMS service, reached through three calls that answer with short texts (result codes, a
// balance). The program reads the answers itself (sms/SmsReply.h); a gateway only passes them on.
// An empty answer means the service could not be reached at all.
class SmsGateway
{
public:
    virtual ~SmsGateway() = default;

    // Sends `text` to `receivers` (one number, or several separated by ",") in one call.
    virtual QString sendSms(const QString &account, const QString &password, const QString &receivers,
                            const QString &text) = 0;
    // The account's balance in yuan as decimal text, or "-02" / "-03".
    virtual QString remainingMoney(const QString &account, const QString &password) = 0;
    // "000" when the password was changed, or "-02" / "-03".
    virtual QString changePassword(const QString &account, const QString &oldPassword, const QString &newPassword) = 0;

    // Whether the gateway can be called at all. When it cannot (its library is not installed, for
    // instance), false, and `why` says what is missing and where it was looked for, in the users' words.
    // Asked again before every command, so a library installed meanwhile is found without a restart.
    virtual bool ready(QString *why) = 0;

    // The gateway the windows use: the shared library by default; tests install a scripted one.
    static SmsGateway &instance();
    // Takes ownership; nullptr restores the library gateway.
    static void install(std::unique_ptr<SmsGateway> gateway);
};

// The gateway's shared library, loaded by name when it is first needed (never at start, so a missing
// library only makes the SMS commands refuse). Its three C functions take and return null-terminated GBK
// strings; the returned text belongs to the library and is copied at once.
//   const char *Sendsms(account, password, receivers, text, "", "")
//   const char *Remoney(account, password)
//   const char *Editpwd(account, oldPassword, newPassword)
// A library that could not be loaded is looked for again at the next use. ready() tells why it is
// missing; a call made anyway, or a function that returns a null pointer, answers with an empty text.
class LibrarySmsGateway : public SmsGateway
{
public:
    // `library`: a file path, or a bare name looked up in the program folder first and then where the
    // system looks for shared libraries ("winsms" finds libwinsms.so).
    explicit LibrarySmsGateway(const QString &library = QStringLiteral("winsms"));
    ~LibrarySmsGateway() override;

    QString sendSms(const QString &account, const QString &password, const QString &receivers,
                    const QString &text) override;
    QString remainingMoney(const QString &account, const QString &password) override;
    QString changePassword(const QString &account, const QString &oldPassword, const QString &newPassword) override;
    bool ready(QString *why) override;

    // Whether the library has been loaded, and why the last attempt could not load it.
    bool isLoaded() const;
    QString loadError() const { return m_loadError; }
    // The file name the library has on this system ("libwinsms.so" for "winsms").
    QString libraryFileName() const;

private:
    bool ensureLoaded();
    struct Functions;
    QString m_library;
    QString m_loadError;
    std::unique_ptr<Functions> m_fn;
};

// Test double: records every call and answers with the queued replies in order (an empty queue answers
// with `defaultReply`).
class ScriptedSmsGateway : public SmsGateway
{
public:
    struct Call
    {
        QString function; // "Sendsms", "Remoney" or "Editpwd"
        QStringList arguments;
    };

    QString sendSms(const QString &account, const QString &password, const QString &receivers,
                    const QString &text) override;
    QString remainingMoney(const QString &account, const QString &password) override;
    QString changePassword(const QString &account, const QString &oldPassword, const QString &newPassword) override;

    bool ready(QString *why) override;

    void queueReply(const QString &reply) { m_replies.append(reply); }
    QString defaultReply = QStringLiteral("0");
    // Non-empty: the gateway is not ready and ready() gives this reason.
    QString missingReason;
    const QList<Call> &calls() const { return m_calls; }

    // Installs a fresh double as the global gateway and returns it (owned by the global slot).
    static ScriptedSmsGateway &installNew();

private:
    QString answer(const QString &function, const QStringList &arguments);
    QList<Call> m_calls;
    QStringList m_replies;
};
