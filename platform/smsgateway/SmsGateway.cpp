#include "platform/smsgateway/SmsGateway.h"

#include "platform/os/AppPaths.h"

#include <QByteArray>
#include <QFileInfo>
#include <QLibrary>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

std::unique_ptr<SmsGateway> &slot()
{
    static std::unique_ptr<SmsGateway> gateway;
    return gateway;
}

// GBK is the gateway's code page; GB18030 is its superset where the first is not known.
const char *gbkName()
{
    static const char *name = QStringEncoder("GBK").isValid() ? "GBK" : "GB18030";
    return name;
}

QByteArray toGbk(const QString &text)
{
    QStringEncoder enc(gbkName());
    return enc.encode(text);
}

QString fromGbk(const char *text)
{
    if (!text)
        return {};
    QStringDecoder dec(gbkName());
    return dec.decode(QByteArrayView(text));
}

using Fn2 = const char *(*)(const char *, const char *);
using Fn3 = const char *(*)(const char *, const char *, const char *);
using Fn6 = const char *(*)(const char *, const char *, const char *, const char *, const char *, const char *);

} // namespace

SmsGateway &SmsGateway::instance()
{
    if (!slot())
        slot() = std::make_unique<LibrarySmsGateway>();
    return *slot();
}

void SmsGateway::install(std::unique_ptr<SmsGateway> gateway) { slot() = std::move(gateway); }

struct LibrarySmsGateway::Functions
{
    QLibrary lib;
    Fn6 sendsms = nullptr;
    Fn2 remoney = nullptr;
    Fn3 editpwd = nullptr;
};

LibrarySmsGateway::LibrarySmsGateway(const QString &library) : m_library(library) {}

LibrarySmsGateway::~LibrarySmsGateway()
{
    // The library stays loaded for the rest of the run: a text it returned may still be in use.
}

bool LibrarySmsGateway::isLoaded() const { return m_fn && m_fn->lib.isLoaded(); }

bool LibrarySmsGateway::ensureLoaded()
{
    if (m_tried)
        return m_fn != nullptr;
    m_tried = true;
    auto fn = std::make_unique<Functions>();
    QStringList candidates;
    if (QFileInfo(m_library).isAbsolute()) {
        candidates << m_library;
    } else {
        candidates << AppPaths::programFile(QStringLiteral("lib") + m_library)
                   << AppPaths::programFile(m_library) << m_library;
    }
    for (const QString &name : candidates) {
        fn->lib.setFileName(name);
        if (fn->lib.load())
            break;
    }
    if (!fn->lib.isLoaded()) {
        m_loadError = fn->lib.errorString();
        return false;
    }
    fn->sendsms = reinterpret_cast<Fn6>(fn->lib.resolve("Sendsms"));
    fn->remoney = reinterpret_cast<Fn2>(fn->lib.resolve("Remoney"));
    fn->editpwd = reinterpret_cast<Fn3>(fn->lib.resolve("Editpwd"));
    if (!fn->sendsms || !fn->remoney || !fn->editpwd)
        m_loadError = QStringLiteral("短信网关库缺少函数：") + fn->lib.fileName();
    m_fn = std::move(fn);
    return true;
}

QString LibrarySmsGateway::sendSms(const QString &account, const QString &password, const QString &receivers,
                                   const QString &text)
{
    if (!ensureLoaded() || !m_fn->sendsms)
        return {};
    const QByteArray a = toGbk(account), p = toGbk(password), r = toGbk(receivers), t = toGbk(text);
    return fromGbk(m_fn->sendsms(a.constData(), p.constData(), r.constData(), t.constData(), "", ""));
}

QString LibrarySmsGateway::remainingMoney(const QString &account, const QString &password)
{
    if (!ensureLoaded() || !m_fn->remoney)
        return {};
    const QByteArray a = toGbk(account), p = toGbk(password);
    return fromGbk(m_fn->remoney(a.constData(), p.constData()));
}

QString LibrarySmsGateway::changePassword(const QString &account, const QString &oldPassword,
                                          const QString &newPassword)
{
    if (!ensureLoaded() || !m_fn->editpwd)
        return {};
    const QByteArray a = toGbk(account), o = toGbk(oldPassword), n = toGbk(newPassword);
    return fromGbk(m_fn->editpwd(a.constData(), o.constData(), n.constData()));
}

QString ScriptedSmsGateway::answer(const QString &function, const QStringList &arguments)
{
    m_calls.append({function, arguments});
    return m_replies.isEmpty() ? defaultReply : m_replies.takeFirst();
}

QString ScriptedSmsGateway::sendSms(const QString &account, const QString &password, const QString &receivers,
                                    const QString &text)
{
    return answer(QStringLiteral("Sendsms"), {account, password, receivers, text});
}

QString ScriptedSmsGateway::remainingMoney(const QString &account, const QString &password)
{
    return answer(QStringLiteral("Remoney"), {account, password});
}

QString ScriptedSmsGateway::changePassword(const QString &account, const QString &oldPassword,
                                           const QString &newPassword)
{
    return answer(QStringLiteral("Editpwd"), {account, oldPassword, newPassword});
}

ScriptedSmsGateway &ScriptedSmsGateway::installNew()
{
    auto g = std::make_unique<ScriptedSmsGateway>();
    ScriptedSmsGateway &ref = *g;
    SmsGateway::install(std::move(g));
    return ref;
}
