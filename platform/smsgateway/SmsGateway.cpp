/*
 * Keeps one process-wide SMS gateway and provides two kinds of gateway: one that loads a shared
 * library when it is first used and forwards calls to its three C functions, and a scripted one
 * that records each call and answers from a queue. instance() creates the library gateway when the
 * slot is empty, and install() replaces whatever the slot holds. The library gateway encodes every
 * argument as GBK before the call and decodes the returned text. It tries to load the library
 * again at each use until all three functions resolve, and it keeps the reason for the last
 * failure in m_loadError for ready() to report.
 */
#include "platform/smsgateway/SmsGateway.h"

#include "platform/os/AppPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// A function-local static, so the slot is created on first use no matter how static objects are
// initialised; instance() and install() both use it.
std::unique_ptr<SmsGateway> &slot()
{
    static std::unique_ptr<SmsGateway> gateway;
    return gateway;
}

// GBK is the gateway's code page; GB18030 is its superset where the first is not known.
const char *gbkName()
{
    // Chosen once per run; if no GBK encoder exists, GB18030 is used for encoding and decoding
    // alike.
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
    // A null pointer returned by a library function becomes an empty text, which callers treat as
    // "service unreachable".
    if (!text)
        return {};
    QStringDecoder dec(gbkName());
    // The view reads the C string up to its terminating null byte.
    return dec.decode(QByteArrayView(text));
}

using Fn2 = const char *(*)(const char *, const char *);
using Fn3 = const char *(*)(const char *, const char *, const char *);
using Fn6 = const char *(*)(const char *, const char *, const char *, const char *, const char *, const char *);

} // namespace

SmsGateway &SmsGateway::instance()
{
    // This also runs after install(nullptr) has emptied the slot, which is how the library gateway
    // comes back.
    if (!slot())
        slot() = std::make_unique<LibrarySmsGateway>();
    return *slot();
}

// Replacing the slot destroys the previous gateway, so references obtained from it earlier must
// not be used afterwards.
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

// m_fn is only set once all three functions have resolved, so true means the calls can be made.
bool LibrarySmsGateway::isLoaded() const { return m_fn && m_fn->lib.isLoaded(); }

namespace {
bool isPath(const QString &library) { return library.contains(QLatin1Char('/')); }
} // namespace

QString LibrarySmsGateway::libraryFileName() const
{
    // "winsms" becomes "libwinsms.so"; anything containing '/' is returned as given.
    if (isPath(m_library))
        return m_library;
    return QStringLiteral("lib") + m_library + QStringLiteral(".so");
}

bool LibrarySmsGateway::ensureLoaded()
{
    // Once a load succeeds, the functions are kept for the rest of the gateway's life.
    if (m_fn)
        return true;
    // Looked for again at every use until found: a library installed while the program runs is taken.
    auto fn = std::make_unique<Functions>();
    QStringList candidates;
    if (isPath(m_library)) {
        candidates << m_library;
    } else {
        // The order is: the program folder with the "lib" prefix, the program folder with the bare
        // name, and finally the bare name on its own, which lets QLibrary add the platform's
        // prefix and suffix and search the system paths.
        candidates << AppPaths::programFile(QStringLiteral("lib") + m_library) << AppPaths::programFile(m_library)
                   << m_library;
    }
    // The first candidate that loads wins. If none loads, fn is discarded on return, so m_fn stays
    // null and the next use tries again.
    for (const QString &name : candidates) {
        fn->lib.setFileName(name);
        if (fn->lib.load())
            break;
    }
    const QString file = libraryFileName();
    if (!fn->lib.isLoaded()) {
        // A file that is there but does not load (another machine's kind, a damaged copy) is named with
        // the loader's reason; otherwise the places looked in are named.
        const QString local = isPath(m_library) ? m_library : AppPaths::programFile(file);
        if (QFileInfo::exists(local)) {
            fn->lib.setFileName(local);
            // This second load only serves to fill errorString() with the loader's reason for this
            // particular file.
            fn->lib.load();
            m_loadError = QStringLiteral("短信网关库 %1 无法加载，短信功能暂不能使用。\n详细信息：%2")
                              .arg(QDir::toNativeSeparators(local), fn->lib.errorString());
        } else if (isPath(m_library)) {
            m_loadError =
                QStringLiteral("未找到短信网关库 %1，短信功能暂不能使用。").arg(QDir::toNativeSeparators(file));
        } else {
            m_loadError = QStringLiteral("未找到短信网关库 %1，短信功能暂不能使用。\n"
                                         "已查找的位置：程序目录 %2 和系统的库路径。\n"
                                         "请将短信网关库放到其中一处后再试，无需重新启动程序。")
                              .arg(file, QDir::toNativeSeparators(AppPaths::programDir()));
        }
        return false;
    }
    fn->sendsms = reinterpret_cast<Fn6>(fn->lib.resolve("Sendsms"));
    fn->remoney = reinterpret_cast<Fn2>(fn->lib.resolve("Remoney"));
    fn->editpwd = reinterpret_cast<Fn3>(fn->lib.resolve("Editpwd"));
    QStringList missing;
    if (!fn->sendsms)
        missing << QStringLiteral("Sendsms");
    if (!fn->remoney)
        missing << QStringLiteral("Remoney");
    if (!fn->editpwd)
        missing << QStringLiteral("Editpwd");
    // Only a library that provides all three functions is accepted, so a successful load never
    // leaves a call pointer null.
    if (!missing.isEmpty()) {
        // Nothing of it was used: let it go, so a complete library put in its place is loaded next time.
        m_loadError = QStringLiteral("短信网关库 %1 不完整（缺少函数 %2），短信功能暂不能使用。")
                          .arg(QDir::toNativeSeparators(fn->lib.fileName()), missing.join(QStringLiteral("、")));
        fn->lib.unload();
        return false;
    }
    m_loadError.clear();
    m_fn = std::move(fn);
    return true;
}

bool LibrarySmsGateway::ready(QString *why)
{
    const bool ok = ensureLoaded();
    if (!ok && why)
        *why = m_loadError;
    return ok;
}

QString LibrarySmsGateway::sendSms(const QString &account, const QString &password, const QString &receivers,
                                   const QString &text)
{
    if (!ensureLoaded())
        return {};
    const QByteArray a = toGbk(account), p = toGbk(password), r = toGbk(receivers), t = toGbk(text);
    // The two trailing arguments are always empty strings. The byte arrays live until the call
    // returns, and the returned text is decoded at once.
    return fromGbk(m_fn->sendsms(a.constData(), p.constData(), r.constData(), t.constData(), "", ""));
}

QString LibrarySmsGateway::remainingMoney(const QString &account, const QString &password)
{
    if (!ensureLoaded())
        return {};
    const QByteArray a = toGbk(account), p = toGbk(password);
    return fromGbk(m_fn->remoney(a.constData(), p.constData()));
}

QString LibrarySmsGateway::changePassword(const QString &account, const QString &oldPassword,
                                          const QString &newPassword)
{
    if (!ensureLoaded())
        return {};
    const QByteArray a = toGbk(account), o = toGbk(oldPassword), n = toGbk(newPassword);
    return fromGbk(m_fn->editpwd(a.constData(), o.constData(), n.constData()));
}

QString ScriptedSmsGateway::answer(const QString &function, const QStringList &arguments)
{
    m_calls.append({function, arguments});
    // Every call is recorded, even one answered by defaultReply; queued replies are used up first
    // in, first out.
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

bool ScriptedSmsGateway::ready(QString *why)
{
    // An empty missingReason, the default, makes the double ready.
    if (missingReason.isEmpty())
        return true;
    if (why)
        *why = missingReason;
    return false;
}

ScriptedSmsGateway &ScriptedSmsGateway::installNew()
{
    auto g = std::make_unique<ScriptedSmsGateway>();
    // The reference is taken before ownership moves to the slot, and it stays valid until the next
    // install().
    ScriptedSmsGateway &ref = *g;
    SmsGateway::install(std::move(g));
    return ref;
}
