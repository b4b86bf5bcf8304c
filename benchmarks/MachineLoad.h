#pragma once
#include <QString>

// The machine's load beside a benchmark's figures: a ratio of two times holds on a busy machine, an
// absolute time does not, so each run says how busy the machine was.
namespace MachineLoad {

// "load 1.20 0.95 0.80 on 8 cores" (the one, five and fifteen minute averages); "load unknown" where the
// system does not tell.
QString text();

} // namespace MachineLoad
