/*
 * Routes every file dialog through one replaceable global service. instance returns whatever
 * install last placed in a function-local slot, which starts with the interactive dialogs. The
 * interactive side builds a QFileDialog for each call in run, prepares it, and returns the first
 * selected file. The scripted side answers from a queue and records each request, so a test calls
 * installNew and later reads back what each window asked for.
 */
#include "platform/widgets/FileDialogs.h"

#include "platform/db/SqlConventions.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

#include <algorithm>

namespace {
// As a function-local static, the service is created on first use, whatever order other files
// initialise in.
std::unique_ptr<FileDialogs> &slot()
{
    static std::unique_ptr<FileDialogs> dialogs = std::make_unique<InteractiveFileDialogs>();
    return dialogs;
}
} // namespace

FileDialogs &FileDialogs::instance() { return *slot(); }

void FileDialogs::install(std::unique_ptr<FileDialogs> dialogs)
{
    // A null argument installs fresh interactive dialogs instead of leaving the slot empty, so
    // instance never dereferences null. Replacing the service destroys the previous one, so any
    // reference to it taken earlier must not be used afterwards.
    slot() = dialogs ? std::move(dialogs) : std::make_unique<InteractiveFileDialogs>();
}

namespace {
// The file list with the program's date text ("2026-12-14 09:30": Qt would use the system's format, in
// English on a system without a Chinese locale) and folders named in Chinese.
class FileListTexts : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // These follow QFileSystemModel's column order: name, size, type and date modified.
    enum Column { Name, Size, Type, Modified };

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        // Only display text over a file-system source is rewritten; other roles and sources pass
        // through the identity proxy unchanged.
        if (role == Qt::DisplayRole && files) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == Modified) {
                const QDateTime t = files->lastModified(source);
                // The format is Sql::kDateFormat followed by hours and minutes; an invalid time
                // shows as blank.
                return t.isValid() ? t.toString(Sql::kDateFormat + QStringLiteral(" HH:mm")) : QString();
            }
            if (index.column() == Type && files->isDir(source))
                return QStringLiteral("文件夹");
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QString run(QWidget *owner, const QString &caption, const QString &dir, const QString &filter, QString *selectedFilter,
            QFileDialog::AcceptMode accept, QFileDialog::FileMode mode, QFileDialog::Options options = {})
{
    QFileDialog dialog(owner, caption, dir, filter);
    // Options are set before prepare, because setOptions replaces them all; prepare's setOption
    // then adds DontUseNativeDialog on top.
    dialog.setOptions(options);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    InteractiveFileDialogs::prepare(dialog);
    // Restores the caller's earlier filter choice; an empty one leaves the dialog's default.
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    // A cancel, or an accepted dialog with nothing selected, gives the empty text and leaves
    // selectedFilter as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}
} // namespace

void InteractiveFileDialogs::prepare(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The proxy is parented to the dialog and dies with it.
    dialog.setProxyModel(new FileListTexts(&dialog));
    // Wide enough for a long file name, the type and the whole date in the detail view.
    dialog.resize(std::max(dialog.width(), 820), std::max(dialog.height(), 480));
    // The first tree view among the dialog's children is taken as the detail list; if none is
    // found, the columns keep their own widths.
    if (auto *details = dialog.findChild<QTreeView *>()) {
        const int widths[] = {0, 90, 130, 130}; // name (stretches), size, type, date
        for (int c = 1; c < 4; ++c)
            details->header()->resizeSection(c, widths[c]);
    }
}

QString InteractiveFileDialogs::getOpenFileName(QWidget *owner, const QString &caption, const QString &dir,
                                                const QString &filter, QString *selectedFilter)
{
    return run(owner, caption, dir, filter, selectedFilter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString InteractiveFileDialogs::getSaveFileName(QWidget *owner, const QString &caption, const QString &dir,
                                                const QString &filter, QString *selectedFilter)
{
    // The dialog asks before replacing an existing file.
    return run(owner, caption, dir, filter, selectedFilter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString InteractiveFileDialogs::getSaveFileNameUnconfirmed(QWidget *owner, const QString &caption, const QString &dir,
                                                           const QString &filter, QString *selectedFilter)
{
    // Differs from getSaveFileName only by DontConfirmOverwrite.
    return run(owner, caption, dir, filter, selectedFilter, QFileDialog::AcceptSave, QFileDialog::AnyFile,
               QFileDialog::DontConfirmOverwrite);
}

QString InteractiveFileDialogs::getExistingDirectory(QWidget *owner, const QString &caption, const QString &dir)
{
    return run(owner, caption, dir, QString(), nullptr, QFileDialog::AcceptOpen, QFileDialog::Directory,
               QFileDialog::ShowDirsOnly);
}

QString ScriptedFileDialogs::getOpenFileName(QWidget *owner, const QString &caption, const QString &dir,
                                             const QString &filter, QString *selectedFilter)
{
    // This double does not override getSaveFileNameUnconfirmed, so the base version routes those
    // calls here as Kind::Save.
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
    // The first filter is cut before request is moved into the list. For example "Excel文件 (*.xls
    // *.xlsx);;所有文件 (*.*)" gives "Excel文件 (*.xls *.xlsx)", and a filter without ";;" is taken
    // whole.
    const QString firstFilter = request.filter.section(QStringLiteral(";;"), 0, 0);
    m_requests.append(std::move(request));
    // An empty queue answers as a cancel, and the request is still recorded.
    const Answer a = m_answers.isEmpty() ? Answer{} : m_answers.takeFirst();
    // A cancelled answer leaves selectedFilter untouched, as the interactive path does.
    if (selectedFilter && !a.path.isEmpty())
        *selectedFilter = a.filter.isEmpty() ? firstFilter : a.filter;
    return a.path;
}

ScriptedFileDialogs &ScriptedFileDialogs::installNew()
{
    auto dialogs = std::make_unique<ScriptedFileDialogs>();
    // The reference is taken before ownership moves to the slot. It stays valid until the next
    // install replaces the service.
    ScriptedFileDialogs &ref = *dialogs;
    FileDialogs::install(std::move(dialogs));
    return ref;
}
