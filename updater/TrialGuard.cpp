#include "updater/TrialGuard.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// Signals sent to the update program's terminal or group must not end the guard before it has cleaned up:
// it ends when the update program does (its pipe) or when the trial has been ended.
constexpr int kIgnored[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE};

void onChild(int) {}

// The parent of every process of the machine, by pid, from /proc/<pid>/stat.
std::map<pid_t, pid_t> parents()
{
    std::map<pid_t, pid_t> out;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf - 1);
        ::close(fd);
        if (n <= 0)
            continue;
        buf[n] = '\0';
        // "pid (name) state ppid ...": the name may hold anything, so the fields are read after its last ')'.
        const char *close = std::strrchr(buf, ')');
        if (!close || close + 4 > buf + n)
            continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(close + 1, " %c %ld", &state, &ppid) == 2)
            out[pid_t(pid)] = pid_t(ppid);
    }
    ::closedir(proc);
    return out;
}

std::vector<pid_t> descendantsOf(pid_t root)
{
    const std::map<pid_t, pid_t> parentOf = parents();
    std::multimap<pid_t, pid_t> children;
    for (const auto &[pid, ppid] : parentOf)
        children.emplace(ppid, pid);
    std::vector<pid_t> out;
    std::vector<pid_t> todo{root};
    while (!todo.empty()) {
        const pid_t p = todo.back();
        todo.pop_back();
        const auto [from, to] = children.equal_range(p);
        for (auto it = from; it != to; ++it) {
            out.push_back(it->second);
            todo.push_back(it->second);
        }
    }
    return out;
}

void resetSignals()
{
    for (int sig : kIgnored)
        ::signal(sig, SIG_DFL);
    ::signal(SIGCHLD, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void toNull(int fd, int flags)
{
    const int null = ::open("/dev/null", flags | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, fd);
        ::close(null);
    }
}
} // namespace

namespace TrialGuard {

bool isGuardCall(int argc, char **argv) { return argc >= 3 && std::strcmp(argv[1], kArgument) == 0; }

void endDescendants()
{
    const pid_t self = ::getpid();
    for (;;) {
        // A process may fork between the look and the kill: what it made is seen the next time round, as
        // an orphan it becomes this process's child, and the loop ends only when no child is left at all.
        for (pid_t p : descendantsOf(self))
            ::kill(p, SIGKILL);
        int status = 0;
        const pid_t reaped = ::waitpid(-1, &status, 0);
        if (reaped < 0 && errno == ECHILD)
            return;
    }
}

int run(int argc, char **argv)
{
    if (!isGuardCall(argc, argv))
        return 2;
    for (int sig : kIgnored)
        ::signal(sig, SIG_IGN);
    // Orphans below the guard come to it rather than to the system's first process.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // The end of a child interrupts the wait below, and only there.
    sigset_t childOnly;
    sigemptyset(&childOnly);
    sigaddset(&childOnly, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &childOnly, nullptr);
    struct sigaction onChildEnd = {};
    onChildEnd.sa_handler = onChild;
    ::sigaction(SIGCHLD, &onChildEnd, nullptr);

    int execError[2];
    if (::pipe2(execError, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "%d\n", errno);
        return kCannotExecute;
    }
    const pid_t guard = ::getpid();
    const pid_t trial = ::fork();
    if (trial < 0) {
        std::fprintf(stderr, "%d\n", errno);
        return kCannotExecute;
    }
    if (trial == 0) {
        resetSignals();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != guard)
            ::_exit(kCannotExecute); // the guard is gone already
        toNull(STDIN_FILENO, O_RDONLY);
        toNull(STDERR_FILENO, O_WRONLY);
        ::execv(argv[2], argv + 2);
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(execError[1], &error, sizeof error);
        ::_exit(kCannotExecute);
    }
    ::close(execError[1]);
    int error = 0;
    ssize_t got;
    do
        got = ::read(execError[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(execError[0]);
    if (got == ssize_t(sizeof error)) {
        endDescendants();
        std::fprintf(stderr, "%d\n", error);
        return kCannotExecute;
    }
    // The program runs: its time starts now, not with the guard's own start.
    std::fputs(kStarted, stderr);
    std::fflush(stderr);

    sigset_t none;
    sigemptyset(&none);
    int trialStatus = 0;
    bool trialEnded = false;
    bool updaterGone = false;
    while (!trialEnded && !updaterGone) {
        int status = 0;
        pid_t reaped;
        while ((reaped = ::waitpid(-1, &status, WNOHANG)) > 0) {
            if (reaped == trial) {
                trialStatus = status;
                trialEnded = true;
            }
        }
        if (trialEnded)
            break;
        pollfd updater{STDIN_FILENO, POLLIN, 0};
        if (::ppoll(&updater, 1, nullptr, &none) > 0) {
            char buf[256];
            if (updater.revents & (POLLHUP | POLLERR | POLLNVAL))
                updaterGone = true;
            else if ((updater.revents & POLLIN) && ::read(STDIN_FILENO, buf, sizeof buf) <= 0)
                updaterGone = true;
        }
    }
    endDescendants();
    if (!trialEnded)
        return 1;
    if (WIFEXITED(trialStatus))
        return WEXITSTATUS(trialStatus);
    // Killed: so is the guard, so the update program sees the same.
    ::kill(::getpid(), SIGKILL);
    return 1;
}

} // namespace TrialGuard
