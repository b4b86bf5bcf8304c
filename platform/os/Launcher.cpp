/*
 * Holds the process-wide launcher in one static slot. The slot is filled with a DesktopLauncher on
 * first use and can be replaced through install. DesktopLauncher forwards to the desktop services
 * and QProcess, while RecordingLauncher stores each call and answers from a queue of scripted
 * results.
 */
#include "platform/os/Launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace {
std::unique_ptr<Launcher> &slot()
{
    static std::unique_ptr<Launcher> launcher = std::make_unique<DesktopLauncher>();
    return launcher;
}
} // namespace

// The reference is valid only until the next install destroys the object it refers to.
Launcher &Launcher::instance() { return *slot(); }

void Launcher::install(std::unique_ptr<Launcher> launcher)
{
    slot() = launcher ? std::move(launcher) : std::make_unique<DesktopLauncher>();
}

bool DesktopLauncher::openUrl(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

bool DesktopLauncher::openFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // The path is made absolute first, so a relative path resolves against the current folder
    // before it becomes a file URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool DesktopLauncher::startDetached(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments, workingDir);
}

bool RecordingLauncher::openUrl(const QUrl &url)
{
    return record({Kind::Url, url.toString(QUrl::FullyEncoded), {}, {}});
}

bool RecordingLauncher::openFile(const QString &path) { return record({Kind::File, path, {}, {}}); }

bool RecordingLauncher::startDetached(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    return record({Kind::Program, program, arguments, workingDir});
}

bool RecordingLauncher::record(Call call)
{
    m_calls.append(std::move(call));
    // Results are used up in the order they were queued; once the queue is empty, every call
    // succeeds.
    return m_results.isEmpty() ? true : m_results.takeFirst();
}

RecordingLauncher &RecordingLauncher::installNew()
{
    auto recorder = std::make_unique<RecordingLauncher>();
    // The reference is taken before the move. The unique_ptr moves into the slot, but the object
    // stays where it is, so the reference remains good.
    RecordingLauncher &ref = *recorder;
    Launcher::install(std::move(recorder));
    return ref;
}
