#pragma once

// The guard of a downloaded program's trial start. The update program starts itself again as the guard
// (`Update --trial-guard PROGRAM ARGUMENT...`), and the guard starts the program. Whatever the program
// starts in turn ends with the trial, however it tries to get away (its own session, a double fork):
// - the guard is a child subreaper, so every process the trial leaves behind becomes the guard's child;
// - when the trial has ended, and when the update program is gone (the guard's standard input, a pipe
//   the update program holds, reaches its end), the guard kills every process below it and reaps them
//   before it ends itself;
// - the trial is killed when the guard dies.
// Once the program runs, the guard writes kStarted to its standard error, so the trial's time can be counted
// from then on. The guard ends with the trial's exit code (killed itself when the trial was killed by a signal), or
// with kCannotExecute and the system's error number on its standard error when the program could not be run.
namespace TrialGuard {

inline constexpr char kArgument[] = "--trial-guard";
constexpr int kCannotExecute = 127;
inline constexpr char kStarted[] = "+\n";

// True when the command line asks for the guard: checked first thing in main(), before anything is made.
bool isGuardCall(int argc, char **argv);

// Runs the guard for argv[2] with the arguments after it and returns the guard's exit code.
int run(int argc, char **argv);

// Kills every process below this one (found through /proc) and reaps them, until none is left.
void endDescendants();

} // namespace TrialGuard
