#pragma once
#include <QString>

// Putting a new program file in place of the installed one so that the folder always holds a program
// that runs: the old one is first kept under a side name, the new one is moved over it in one step, and
// the side copy is moved back when the new one cannot start.
namespace ProgramSwap {

// The side name of the installed program while it is being replaced.
inline QString sideName(const QString &program) { return program + QStringLiteral(".old"); }

// Keeps the file at `program` also under `side` (a second name of the same file where the file system
// allows it, a copy otherwise). A side copy left by an earlier run is replaced. `program` is not touched.
bool keepAside(const QString &program, const QString &side, QString *why);

// Moves `source` over `target` in one step (rename) and makes the change durable.
bool moveOver(const QString &source, const QString &target, QString *why);

} // namespace ProgramSwap
