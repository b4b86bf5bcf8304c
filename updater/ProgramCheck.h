#pragma once
#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <optional>

// Whether a downloaded file can stand in for the installed program: it must be an executable of this
// machine's kind, and it must start.
namespace ProgramCheck {

// The parts of an ELF header that decide whether this machine can run a file.
struct ElfKind
{
    int fileClass = 0; // 1: 32-bit, 2: 64-bit
    int byteOrder = 0; // 1: little-endian, 2: big-endian
    int type = 0;      // 2: executable, 3: position-independent executable (or shared library)
    int machine = 0;   // the processor architecture
};

// The kind named by the first bytes of a file; nothing when they are no ELF header of a program.
std::optional<ElfKind> elfKind(const QByteArray &head);
// The kind of the file at `path` (its first 64 bytes).
std::optional<ElfKind> elfKindOf(const QString &path);

// What makes a program of kind `got` unfit for a machine whose programs are of kind `own`, in a sentence
// naming each part that differs (word size, byte order, processor) with the file's value and this
// machine's; empty when the three agree.
QString kindDifference(const ElfKind &got, const ElfKind &own);

// True when `candidate` is an ELF program for the same class, byte order and machine as `reference`
// (by default the running program). Otherwise false and `why` tells in a sentence what is wrong.
bool runsHere(const QString &candidate, QString *why, const QString &reference = QStringLiteral("/proc/self/exe"));

} // namespace ProgramCheck

// Starts a program with the version argument (an argument list, no shell) in a given folder and waits
// for it without blocking the caller's thread: it must print a version and end with 0 within the time
// allowed. Its output is read in bounded amounts; a program that does not end is killed. It runs under a
// guard (TrialGuard, this program started again), which ends everything the trial started when the trial
// ends, when it is given up, and when this program dies: nothing it starts outlives the trial.
class ProgramTrial : public QObject
{
    Q_OBJECT

public:
    ProgramTrial(QString program, QString workingDir, int timeoutMs, QObject *parent = nullptr);
    ~ProgramTrial() override;

    void start();
    // Ends the program if it still runs; `finished` is not emitted any more.
    void cancel();

signals:
    // `ok`: the program answered; `text` is then the version it printed, otherwise the reason.
    void finished(bool ok, const QString &text);

private:
    void done(bool ok, const QString &text);
    void stop();

    QString m_program;
    QString m_workingDir;
    int m_timeoutMs;
    QProcess m_process;
    QTimer m_timer;
    QByteArray m_output;
    QByteArray m_guardText;  // what the guard wrote: that the program runs, or why it could not
    bool m_running = false;  // the guard has started the program
    bool m_stopping = false; // killed by us: its end reports nothing
    bool m_done = false;
};
