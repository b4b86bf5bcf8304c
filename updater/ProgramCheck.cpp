#include "updater/ProgramCheck.h"

#include "platform/os/VersionMarker.h"
#include "shell/UpdateCheck.h"
#include "updater/TrialGuard.h"

#include <QFile>
#include <QStringList>

namespace {
// A version line is short; a program that prints more than this is not answering the version argument.
constexpr qsizetype kMaxOutput = 256;

int readHalf(const QByteArray &head, int at, bool bigEndian)
{
    const auto b0 = quint8(head.at(at));
    const auto b1 = quint8(head.at(at + 1));
    return bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0;
}

QString wordSize(int fileClass) { return fileClass == 1 ? QStringLiteral("32 位") : QStringLiteral("64 位"); }
QString byteOrderName(int byteOrder) { return byteOrder == 1 ? QStringLiteral("小端") : QStringLiteral("大端"); }

// The processors a program for this system is likely to be built for, by their ELF machine number.
QString machineName(int machine)
{
    switch (machine) {
    case 2:
        return QStringLiteral("SPARC");
    case 3:
        return QStringLiteral("x86（32 位）");
    case 8:
        return QStringLiteral("MIPS");
    case 20:
        return QStringLiteral("PowerPC");
    case 21:
        return QStringLiteral("PowerPC 64");
    case 22:
        return QStringLiteral("S/390");
    case 40:
        return QStringLiteral("ARM（32 位）");
    case 43:
        return QStringLiteral("SPARC V9");
    case 62:
        return QStringLiteral("x86-64");
    case 183:
        return QStringLiteral("AArch64");
    case 243:
        return QStringLiteral("RISC-V");
    case 258:
        return QStringLiteral("LoongArch");
    default:
        return QStringLiteral("未知处理器");
    }
}
QString machineText(int machine) { return QStringLiteral("%1（机器类型 %2）").arg(machineName(machine)).arg(machine); }
} // namespace

namespace ProgramCheck {

std::optional<ElfKind> elfKind(const QByteArray &head)
{
    // Identification (16 bytes), then the type and machine as two-byte values in the file's byte order.
    if (head.size() < 20
        || !head.startsWith("\x7f"
                            "ELF"))
        return std::nullopt;
    ElfKind k;
    k.fileClass = quint8(head.at(4));
    k.byteOrder = quint8(head.at(5));
    const int identVersion = quint8(head.at(6));
    if ((k.fileClass != 1 && k.fileClass != 2) || (k.byteOrder != 1 && k.byteOrder != 2) || identVersion != 1)
        return std::nullopt;
    const bool bigEndian = k.byteOrder == 2;
    k.type = readHalf(head, 16, bigEndian);
    k.machine = readHalf(head, 18, bigEndian);
    if (k.type != 2 && k.type != 3)
        return std::nullopt; // a relocatable object or a core file never runs
    return k;
}

std::optional<ElfKind> elfKindOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return elfKind(f.read(64));
}

bool runsHere(const QString &candidate, QString *why, const QString &reference)
{
    const auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    const std::optional<ElfKind> own = elfKindOf(reference);
    if (!own)
        return fail(QStringLiteral("无法读取本程序的文件头"));
    const std::optional<ElfKind> got = elfKindOf(candidate);
    if (!got)
        return fail(QStringLiteral("下载的文件不是可执行程序"));
    const QString difference = kindDifference(*got, *own);
    if (!difference.isEmpty())
        return fail(QStringLiteral("下载的程序不适用于本机：") + difference);
    return true;
}

QString kindDifference(const ElfKind &got, const ElfKind &own)
{
    QStringList parts;
    if (got.fileClass != own.fileClass)
        parts << QStringLiteral("程序为 %1，本机为 %2").arg(wordSize(got.fileClass), wordSize(own.fileClass));
    if (got.byteOrder != own.byteOrder)
        parts << QStringLiteral("字节序为%1，本机为%2").arg(byteOrderName(got.byteOrder), byteOrderName(own.byteOrder));
    if (got.machine != own.machine)
        parts << QStringLiteral("处理器为 %1，本机为 %2").arg(machineText(got.machine), machineText(own.machine));
    return parts.join(QStringLiteral("；"));
}

} // namespace ProgramCheck

ProgramTrial::ProgramTrial(QString program, QString workingDir, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_program(std::move(program))
    , m_workingDir(std::move(workingDir))
    , m_timeoutMs(timeoutMs)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        stop();
        done(false, QStringLiteral("程序 %1 秒内未结束").arg(m_timeoutMs / 1000.0));
    });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] {
        const QByteArray chunk = m_process.readAllStandardOutput();
        if (m_output.size() + chunk.size() > kMaxOutput) {
            stop();
            done(false, QStringLiteral("程序的输出不是版本号"));
            return;
        }
        m_output += chunk;
    });
    // The guard says when the program itself runs; the time allowed is counted from then. The guard's
    // own start counts against a first period of the same length.
    connect(&m_process, &QProcess::readyReadStandardError, this, [this] {
        m_guardText += m_process.readAllStandardError().left(32);
        m_guardText = m_guardText.left(32);
        if (!m_running && m_guardText.startsWith(TrialGuard::kStarted)) {
            m_running = true;
            m_timer.start(m_timeoutMs);
        }
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (m_stopping)
            return;
        if (error == QProcess::FailedToStart)
            done(false, QStringLiteral("程序无法执行：%1").arg(m_process.errorString()));
    });
    connect(&m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        if (m_stopping)
            return; // killed by us: the reason is already given
        m_output += m_process.readAllStandardOutput().left(kMaxOutput);
        if (status != QProcess::NormalExit)
            return done(false, QStringLiteral("程序异常终止"));
        // The guard could not run the program: it tells the system's error number.
        bool isNumber = false;
        m_guardText += m_process.readAllStandardError().left(32);
        const int error = m_guardText.left(32).trimmed().toInt(&isNumber);
        if (exitCode == TrialGuard::kCannotExecute && isNumber)
            return done(false, QStringLiteral("程序无法执行：%1").arg(qt_error_string(error)));
        if (exitCode != 0)
            return done(false, QStringLiteral("程序以代码 %1 结束").arg(exitCode));
        const QByteArray version = m_output.trimmed();
        if (!VersionMarker::isVersionText(version))
            return done(false, QStringLiteral("程序的输出不是版本号"));
        done(true, QString::fromLatin1(version));
    });
}

ProgramTrial::~ProgramTrial()
{
    m_done = true;
    stop();
}

void ProgramTrial::start()
{
    // Through the guard, this very program started again; the guard's input is a pipe held here and never
    // written: its end tells the guard that the trial is given up, or that this program is gone.
    m_process.setProgram(QStringLiteral("/proc/self/exe"));
    m_process.setArguments(
        {QString::fromLatin1(TrialGuard::kArgument), m_program, QString::fromLatin1(UpdateCheck::kVersionArgument)});
    m_process.setWorkingDirectory(m_workingDir);
    m_timer.start(m_timeoutMs);
    m_process.start(QIODevice::ReadWrite);
}

void ProgramTrial::cancel()
{
    m_done = true;
    stop();
}

// The guard ends the trial and everything it started once its pipe is closed; killed itself, it could
// not, so that is only the last resort.
void ProgramTrial::stop()
{
    m_stopping = true;
    m_timer.stop();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

void ProgramTrial::done(bool ok, const QString &text)
{
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    emit finished(ok, text);
}
