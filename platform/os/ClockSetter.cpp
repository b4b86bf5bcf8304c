/*
 * Keeps one global clock setter in a lazily built static slot and sets the real-time clock from an
 * instant.
 */
#include "platform/os/ClockSetter.h"

#include <ctime>

namespace {
std::unique_ptr<ClockSetter> &slot()
{
    static std::unique_ptr<ClockSetter> setter = std::make_unique<SystemClockSetter>();
    return setter;
}
} // namespace

ClockSetter &ClockSetter::instance() { return *slot(); }

void ClockSetter::install(std::unique_ptr<ClockSetter> setter)
{
    slot() = setter ? std::move(setter) : std::make_unique<SystemClockSetter>();
}

bool SystemClockSetter::setTime(const QDateTime &time)
{
    if (!time.isValid())
        return false;
    const qint64 ms = time.toMSecsSinceEpoch();
    timespec ts{};
    ts.tv_sec = time_t(ms / 1000);
    // Milliseconds split into seconds and nanoseconds: 1500 ms gives 1 s and 500000000 ns.
    ts.tv_nsec = long(ms % 1000) * 1000000L;
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

RecordingClockSetter &RecordingClockSetter::installNew()
{
    auto r = std::make_unique<RecordingClockSetter>();
    // The reference is taken before ownership moves into the slot, which then keeps the object
    // alive.
    RecordingClockSetter &ref = *r;
    ClockSetter::install(std::move(r));
    return ref;
}
