/*
 * Holds the global clock in a function-local static slot, built as a SystemClock on first use.
 */
#include "platform/os/Clock.h"

namespace {
std::unique_ptr<Clock> &slot()
{
    static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
    return clock;
}
} // namespace

Clock &Clock::instance() { return *slot(); }

void Clock::install(std::unique_ptr<Clock> clock)
{
    slot() = clock ? std::move(clock) : std::make_unique<SystemClock>();
}
