#pragma once
#include <QDateTime>
#include <QList>
#include <memory>

// Sets the computer's clock. Setting it needs a privilege most users lack; the production setter then
// simply reports false and changes nothing. Tests install a RecordingClockSetter, so the test run never
// touches the machine's clock.
class ClockSetter
{
public:
    virtual ~ClockSetter() = default;
    // `time` may be in any time spec; the clock is set to the same instant. True when the clock was set.
    virtual bool setTime(const QDateTime &time) = 0;

    static ClockSetter &instance();
    // Takes ownership; nullptr restores the system setter.
    static void install(std::unique_ptr<ClockSetter> setter);
};

// clock_settime(CLOCK_REALTIME): works with the right to set the time, fails quietly without it.
class SystemClockSetter : public ClockSetter
{
public:
    bool setTime(const QDateTime &time) override;
};

// Test double: records every request and answers with `result`.
class RecordingClockSetter : public ClockSetter
{
public:
    bool setTime(const QDateTime &time) override
    {
        m_calls.append(time);
        return m_result;
    }
    void setResult(bool ok) { m_result = ok; }
    const QList<QDateTime> &calls() const { return m_calls; }

    // Installs a fresh recorder as the global setter and returns it (owned by the global slot).
    static RecordingClockSetter &installNew();

private:
    QList<QDateTime> m_calls;
    bool m_result = true;
};
