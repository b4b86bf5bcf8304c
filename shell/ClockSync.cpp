/*
 * Sets the system clock from a time server in one of two ways. startIfEnabled creates a
 * self-deleting job whose client's finished signal reaches onFinished. onFinished sets the clock,
 * emits done and schedules deletion. syncNow blocks on fetch and turns each failure into the user
 * message built by failureMessage or clockRefusedMessage.
 */
#include "shell/ClockSync.h"

#include "platform/os/ClockSetter.h"

#include <QLocale>

ClockSync::ClockSync(const QString &host, quint16 port, QObject *parent) : QObject(parent)
{
    m_client = new TimeClient(this);
    m_client->setHost(host);
    m_client->setPort(port);
    connect(m_client, &TimeClient::finished, this, &ClockSync::onFinished);
}

ClockSync *ClockSync::startIfEnabled(const QString &flag, const QString &host, QObject *parent, quint16 port)
{
    if (!enabled(flag))
        return nullptr;
    auto *job = new ClockSync(host, port, parent);
    // The request is sent only after the constructor connected finished, so the answer cannot be
    // missed.
    job->m_client->request();
    return job;
}

void ClockSync::onFinished(const TimeClient::Result &result)
{
    // Stays false when no time arrived, and done(false) still fires so listeners always hear the
    // end.
    bool set = false;
    if (result.ok)
        set = ClockSetter::instance().setTime(result.time);
    emit done(set);
    // deleteLater rather than delete, so receivers of done run before the job is freed.
    deleteLater();
}

bool ClockSync::syncNow(const QString &host, QString *error, quint16 port)
{
    TimeClient client;
    client.setHost(host);
    client.setPort(port);
    const TimeClient::Result r = client.fetch();
    if (!r.ok) {
        if (error)
            *error = failureMessage(host, r, client.timeoutMs());
        return false;
    }
    if (!ClockSetter::instance().setTime(r.time)) {
        if (error)
            *error = clockRefusedMessage(host);
        return false;
    }
    return true;
}

QString ClockSync::failureMessage(const QString &host, const TimeClient::Result &result, int timeoutMs)
{
    using F = TimeClient::Failure;
    const QString server = host.trimmed();
    // A blank host is reported as "no server" whatever failure the client gave.
    if (result.failure == F::NoServer || server.isEmpty())
        return QStringLiteral("同步失败！没有指定时间服务器，请在“服务器：”中选择或输入一个时间服务器。");
    QString cause;
    switch (result.failure) {
    case F::UnknownHost:
        cause = QStringLiteral("找不到该服务器（域名无法解析，请检查服务器名称和网络连接）");
        break;
    case F::Refused:
        cause = QStringLiteral("服务器拒绝连接（该服务器没有提供时间服务）");
        break;
    case F::TimedOut:
        // The timeout is shown in seconds with at most 3 significant digits: 5000 ms gives "5",
        // 2500 ms gives "2.5".
        cause = QStringLiteral("连接超时（%1秒内没有应答）").arg(QLocale::c().toString(timeoutMs / 1000.0, 'g', 3));
        break;
    case F::NoAnswer:
        cause = QStringLiteral("服务器没有返回时间就断开了连接");
        break;
    case F::Implausible:
        cause = QStringLiteral("服务器返回的时间不正确");
        break;
    case F::Network:
    // Network, and the values that should not reach here, fall back to the client's own error
    // text.
    case F::None:
    case F::NoServer:
        cause = QStringLiteral("网络错误（%1）").arg(result.error);
        break;
    }
    return QStringLiteral("同步失败！服务器：%1\r\n原因：%2。\r\n请尝试更换服务器或稍后再试。").arg(server, cause);
}

QString ClockSync::clockRefusedMessage(const QString &host)
{
    return QStringLiteral("同步失败！已从服务器 %1 取得时间，但没有修改系统时间的权限，时间未改变。")
        .arg(host.trimmed());
}
