#include "shell/ClockSync.h"

#include "platform/os/ClockSetter.h"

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
    job->m_client->request();
    return job;
}

void ClockSync::onFinished(const TimeClient::Result &result)
{
    bool set = false;
    if (result.ok)
        set = ClockSetter::instance().setTime(result.time);
    emit done(set);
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
            *error = r.error;
        return false;
    }
    if (!ClockSetter::instance().setTime(r.time)) {
        if (error)
            *error = QObject::tr("no right to set the clock");
        return false;
    }
    return true;
}
