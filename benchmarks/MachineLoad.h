#pragma once
#include <QString>

// The machine's load beside a benchmark's figures: a ratio of two times holds on a busy machine, an
// absolute time does not, so each run says how busy the machine was.
namespace MachineLoad {

// "load 1.20 0.95 0.80 on 8 cores" (the one, five and fifteen minute averages); "load unknown" where the
// system does not tell.
QString text();

// What a printed target holds under, said beside it: a ratio to a bound measured in the same run holds
// whatever the load, since the load falls on both sides; an absolute time, or a ratio to a bound of a few
// milliseconds, only on a quiet machine.
inline constexpr const char *kUnderLoad = "a ratio within one run: holds under load";
inline constexpr const char *kQuiet = "quiet machine only, load <= 2";

} // namespace MachineLoad
