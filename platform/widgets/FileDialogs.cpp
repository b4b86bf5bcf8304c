#include "platform/widgets/FileDialogs.h"

#include <QFileDialog>

namespace {
std::unique_ptr<FileDialogs> &slot()
{
    static std::unique_ptr<FileDialogs> dialogs = std::make_unique<InteractiveFileDialogs>();
    return dialogs;
}
} // namespace

FileDialogs &FileDialogs::instance() { return *slot(); }

void FileDialogs::install(std::unique_ptr<FileDialogs> dialogs)
{
    slot() = dialogs ? std::move(dialogs) : std::make_unique<InteractiveFileDialogs>();
}

QString InteractiveFileDialogs::getOpenFileName(QWidget *owner, const QString &caption, const QString &dir,
                                                const QString &filter, QString *selectedFilter)
{
    return QFileDialog::getOpenFileName(owner, caption, dir, filter, selectedFilter);
}

QString InteractiveFileDialogs::getSaveFileName(QWidget *owner, const QString &caption, const QString &dir,
                                                const QString &filter, QString *selectedFilter)
{
    // QFileDialog asks before replacing an existing file.
    return QFileDialog::getSaveFileName(owner, caption, dir, filter, selectedFilter);
}

QString InteractiveFileDialogs::getSaveFileNameUnconfirmed(QWidget *owner, const QString &caption,
                                                           const QString &dir, const QString &filter,
                                                           QString *selectedFilter)
{
    return QFileDialog::getSaveFileName(owner, caption, dir, filter, selectedFilter,
                                        QFileDialog::DontConfirmOverwrite);
}

QString InteractiveFileDialogs::getExistingDirectory(QWidget *owner, const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(owner, caption, dir);
}

QString ScriptedFileDialogs::getOpenFileName(QWidget *owner, const QString &caption, const QString &dir,
                                             const QString &filter, QString *selectedFilter)
{
    return answer({Kind::Open, owner, caption, dir, filter}, selectedFilter);
}

QString ScriptedFileDialogs::getSaveFileName(QWidget *owner, const QString &caption, const QString &dir,
                                             const QString &filter, QString *selectedFilter)
{
    return answer({Kind::Save, owner, caption, dir, filter}, selectedFilter);
}

QString ScriptedFileDialogs::getExistingDirectory(QWidget *owner, const QString &caption, const QString &dir)
{
    return answer({Kind::Directory, owner, caption, dir, QString()}, nullptr);
}

QString ScriptedFileDialogs::answer(Request request, QString *selectedFilter)
{
    const QString firstFilter = request.filter.section(QStringLiteral(";;"), 0, 0);
    m_requests.append(std::move(request));
    const Answer a = m_answers.isEmpty() ? Answer{} : m_answers.takeFirst();
    if (selectedFilter && !a.path.isEmpty())
        *selectedFilter = a.filter.isEmpty() ? firstFilter : a.filter;
    return a.path;
}

ScriptedFileDialogs &ScriptedFileDialogs::installNew()
{
    auto dialogs = std::make_unique<ScriptedFileDialogs>();
    ScriptedFileDialogs &ref = *dialogs;
    FileDialogs::install(std::move(dialogs));
    return ref;
}
