/*
 * Exports what a DBGrid shows to an .xlsx file. exportToExcel asks for a path, waits while the
 * target is open elsewhere, and confirms any overwrite. It then builds an ExportSheet from the
 * grid's model and footers on the UI thread and writes it off that thread while an optional
 * progress window is shown. The last folder used is kept in Config.ini under "Export", so the next
 * dialog starts there. ExportGridToExcel wraps one export and, on success, sends a log line
 * through the writer set by setExportLogWriter.
 */
#include "platform/office/GridExcelExport.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/os/AppPaths.h"
#include "platform/os/Clock.h"
#include "platform/os/IniFile.h"
#include "platform/os/Launcher.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/LiveWork.h"
#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace {
// A function-local static shared by setExportLogWriter and ExportGridToExcel; it stays empty until
// a writer is set.
std::function<void(const QString &, const QString &)> &logWriter()
{
    static std::function<void(const QString &, const QString &)> writer;
    return writer;
}

// Busy cursor for the life of the export, restored on every way out.
struct BusyCursor
{
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Restores the cursor however exportToExcel leaves after the cursor is set, including the
    // return after a failed write.
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The small borderless window that shows how far the rows are written.
class ExportProgressWindow : public QWidget
{
public:
    explicit ExportProgressWindow(int maximum)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    {
        setObjectName(QStringLiteral("ExportProgress"));
        // The window is owned and deleted by the unique_ptr in exportToExcel, not by closing.
        setAttribute(Qt::WA_DeleteOnClose, false);
        setFixedSize(300, 30);
        setFont(QFont(QStringLiteral("宋体"), 10));
        setStyleSheet(QStringLiteral("#ExportProgress { border: 1px solid black; background: #E0E5E9; }"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        bar = new QProgressBar(this);
        // A negative row count is clamped to an empty range.
        bar->setRange(0, qMax(0, maximum));
        bar->setValue(0);
        bar->setFormat(QStringLiteral("正在导出Excel，请稍候......"));
        bar->setAlignment(Qt::AlignCenter);
        layout->addWidget(bar);
        if (QScreen *s = QGuiApplication::primaryScreen())
            move(s->geometry().center() - rect().center());
        LiveWork::showPainted(this);
    }
    QProgressBar *bar;
};

// Ensures an .xlsx suffix, compared without regard to case: "a.XLS" becomes "a.XLSx", while
// "report" and "a.csv" get ".xlsx" appended.
QString xlsxName(QString path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return path;
    if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return path + QLatin1Char('x');
    return path + QStringLiteral(".xlsx");
}

// A number shown by a footer ("￥1,234.50", "-￥3.00", "15", "107.85") read back: its value and the Excel
// format that shows it the same way. Nothing when the text is not such a number.
std::optional<std::pair<double, QString>> shownNumber(const QString &shown)
{
    // Groups: a leading minus, a prefix such as a currency sign, a minus after the prefix, a whole
    // part with thousands commas throughout or none at all, and the decimals.
    static const QRegularExpression re(QStringLiteral("^(-?)([^0-9,.\\-]*)(-?)([0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)"
                                                      "(?:\\.([0-9]+))?$"));
    const QRegularExpressionMatch m = re.match(shown.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const bool negative = !m.captured(1).isEmpty() || !m.captured(3).isEmpty();
    const QString prefix = m.captured(2);
    const QString whole = m.captured(4);
    const QString decimals = m.captured(5);
    bool ok = false;
    double value =
        (QString(whole).remove(QLatin1Char(',')) + QLatin1Char('.') + decimals + QLatin1Char('0')).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // A plain "107.85" gets "0.00", while "15" ends up with no format at all.
    QString format = whole.contains(QLatin1Char(',')) ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (!decimals.isEmpty())
        format += QLatin1Char('.') + QString(decimals.size(), QLatin1Char('0'));
    if (!prefix.isEmpty()) {
        const QString quoted = QLatin1Char('"') + QString(prefix).remove(QLatin1Char('"')) + QLatin1Char('"');
        // With a prefix the format gets an explicit negative section, so "-￥1,234.50" gives "￥"
        // quoted before #,##0.00 on both sides of ";-". Quotes are removed from the prefix so it
        // cannot close the literal early.
        format = quoted + format + QStringLiteral(";-") + quoted + format;
    } else if (decimals.isEmpty() && !whole.contains(QLatin1Char(','))) {
        format.clear(); // a whole number needs no format
    }
    return std::make_pair(negative ? -value : value, format);
}

// A footer cell: sums, counts and the figures a window works out as numbers (a sum or figure keeps its
// exact value under the format it is shown with), other footers as the text the grid shows.
ExportCell footerCell(const DBGrid &grid, int footerRow, int pos)
{
    const QString shown = grid.footerText(footerRow, pos);
    const QList<DBGridFooter> &footers = grid.columnAt(pos).footers;
    const DBGridFooter none;
    // A column with fewer footers than footerRow falls back to a default-constructed footer.
    const DBGridFooter &footer = footerRow < footers.size() ? footers.at(footerRow) : none;
    const bool figure = footer.kind == DBGridFooter::Kind::Custom && footer.figure;
    if (footer.kind == DBGridFooter::Kind::Sum || footer.kind == DBGridFooter::Kind::Count || figure) {
        if (const auto number = shownNumber(shown)) {
            // The shown text decides whether the footer counts as a number and which format it
            // gets. The value comes from the exact sum or figure, and only a count uses the parsed
            // text.
            const double value = footer.kind == DBGridFooter::Kind::Sum ? grid.footerSum(footerRow, pos)
                                 : figure                               ? footer.figure(grid)
                                                                        : number->first;
            return ExportCell::numberCell(value, number->second);
        }
    }
    // Footers that do not parse as numbers, and all other kinds, go as text; an empty one becomes
    // an empty cell.
    return shown.isEmpty() ? ExportCell{} : ExportCell::textCell(shown);
}

// A yes/no cell as the grid shows it: a tick, or nothing (the tick printed notes use too).
ExportCell tickCell(bool ticked) { return ticked ? ExportCell::textCell(QStringLiteral("√")) : ExportCell{}; }

QWidget *ownerOf(DBGrid *grid) { return grid ? grid->window() : nullptr; }

// Where the last export went, per workstation beside the grid layouts.
const QString kExportSection = QStringLiteral("Export");
const QString kLastFolderKey = QStringLiteral("LastFolder");

IniFile exportConfig() { return IniFile(AppPaths::programFile(QStringLiteral("Config.ini"))); }
} // namespace

QString exportDialogStart(const QString &suggestedName)
{
    const QString folder = exportConfig().readString(kExportSection, kLastFolderKey);
    // A stored folder that no longer exists is ignored, and the dialog gets the bare name.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return suggestedName;
    return QDir(folder).filePath(suggestedName);
}

void rememberExportFolder(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    IniFile config = exportConfig();
    // The folder is written only when it changed, so repeat exports to the same folder leave the
    // file alone.
    if (config.readString(kExportSection, kLastFolderKey) != folder)
        config.writeString(kExportSection, kLastFolderKey, folder);
}

QString suggestedExportFileName(const QString &title, const QDateTime &now)
{
    QString stem = title;
    for (QChar &c : stem) {
        // Characters not allowed in file names, and control characters, become "_"; "A/B" gives
        // "A_B_" followed by a twelve-digit timestamp and ".xlsx".
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return stem + QLatin1Char('_') + now.toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".xlsx");
}

bool isFileInUse(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // A lock file named ".~lock.<name>#" beside the target, as some office programs create for an
    // open document, counts as in use.
    if (QFileInfo::exists(info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#')))
        return true;
    QFile f(path);
    // Any failure to open the existing file for both reading and writing is treated as in use.
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return true;
    f.close();
    return false;
}

ExportSheet buildExportSheet(const DBGrid &grid, const QString &title, const std::function<void(int)> &progress)
{
    ExportSheet sheet;
    sheet.title = title;
    const DBGridModel *model = grid.gridModel();
    // positions are the grid's column places and logical the model columns behind them. Places
    // with a negative logical column are skipped, and both lists stay index-aligned with the
    // titles.
    QList<int> positions, logical;
    for (int pos = 0; pos < grid.columnCount(); ++pos) {
        const int l = grid.logicalColumnAt(pos);
        if (l < 0)
            continue;
        positions << pos;
        logical << l;
        sheet.columnTitles << grid.columnAt(pos).title;
    }
    const int rows = model->rowCount();
    sheet.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QList<ExportCell> cells;
        cells.reserve(logical.size());
        for (int i = 0; i < logical.size(); ++i) {
            const QModelIndex idx = model->index(r, logical.at(i));
            // The edit-role value decides the cell type; display text is used only in the fallback
            // below.
            const QVariant v = idx.data(Qt::EditRole);
            // A check-box column becomes a tick or nothing, whatever the value's type.
            if (grid.columnAt(positions.at(i)).checkBox) {
                cells << tickCell(DBGridModel::isTicked(v));
                continue;
            }
            if (!v.isValid() || v.isNull()) {
                cells << ExportCell{};
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::Double:
            case QMetaType::Float:
                cells << ExportCell::numberCell(v.toDouble());
                break;
            case QMetaType::QByteArray:
                cells << ExportCell::textCell(QString::fromUtf8(v.toByteArray()));
                break;
            case QMetaType::Bool:
                cells << tickCell(v.toBool());
                break;
            default:
                // Text, dates and the rest go as the grid shows them, so codes like "0012" stay text.
                cells << ExportCell::textCell(idx.data(Qt::DisplayRole).toString());
                break;
            }
        }
        sheet.rows << cells;
        if (progress)
            progress(r + 1);
    }
    for (int f = 0; f < grid.footerRowCount(); ++f) {
        QList<ExportCell> footer;
        // Footer cells use the same positions as the titles, so they line up with their columns.
        for (int pos : positions)
            footer << footerCell(grid, f, pos);
        sheet.footerRows << footer;
    }
    return sheet;
}

bool DBGridToExcel::exportToExcel()
{
    if (!grid || !grid->sourceModel())
        return false;
    // A grid over a closed data set has nothing to export: no dialog, no message.
    if (auto *dsModel = qobject_cast<DataSetModel *>(grid->sourceModel());
        dsModel && (!dsModel->dataSet() || !dsModel->dataSet()->isActive()))
        return false;
    QWidget *owner = ownerOf(grid);
    const QString suggested = suggestedExportFileName(titleName, Clock::instance().now());
    // The overwrite question below is the export's own; the dialog must not ask it first.
    QString path = FileDialogs::instance().getSaveFileNameUnconfirmed(
        owner, QStringLiteral("导出到Excel"), exportDialogStart(suggested), QStringLiteral("Excel文件 (*.xlsx)"));
    if (path.isEmpty())
        return false;
    // The suffix is fixed right after the dialog, so the in-use and overwrite checks below look at
    // the file that will actually be written.
    path = xlsxName(path);

    MessageService &messages = MessageService::instance();
    // The check is repeated after each OK, so the loop ends only when the file is free or the user
    // cancels.
    while (isFileInUse(path)) {
        if (messages.show(owner, MessageService::Icon::Warning, QStringLiteral("注意"),
                          QStringLiteral("目标文件使用中，请退出目标文件后点击确定继续！"),
                          MessageService::Buttons::OkCancel)
            != MessageService::Answer::Ok)
            return false;
    }
    if (QFileInfo::exists(path)) {
        // The old file is replaced only once the new one is complete.
        // "否" is the default: Enter must not replace a file by accident.
        if (messages.showWithDefault(owner, MessageService::Icon::Question, QStringLiteral("提示"),
                                     QStringLiteral("已存在文件（") + path + QStringLiteral("），是否覆盖？"),
                                     MessageService::Buttons::YesNo, MessageService::Answer::No)
            != MessageService::Answer::Yes)
            return false;
    }

    // Lets pending events, such as repaints after the closed dialogs, run before the long work
    // ties up the UI thread.
    QApplication::processEvents();
    BusyCursor busy;
    std::unique_ptr<ExportProgressWindow> progressWindow;
    if (showProgress)
        progressWindow = std::make_unique<ExportProgressWindow>(grid->rowCountShown());
    LiveWork::PaintPump pump;
    const ExportSheet sheet = buildExportSheet(*grid, titleName, [&progressWindow, &pump](int row) {
        // Without showProgress no window is made, and this callback does nothing.
        if (progressWindow) {
            progressWindow->bar->setValue(row);
            pump.tick();
        }
    });
    // The workbook is written on a worker (it needs nothing of the grid any more) while the window stays
    // drawn.
    QString error;
    // The sheet is built on the UI thread first because it reads the grid; the write needs only
    // the finished sheet, the path and the error text.
    const bool written = LiveWork::runOffUiThread([&] { return writeExportWorkbook(path, sheet, &error); });
    // The always-on-top window is closed before any message box appears.
    progressWindow.reset();
    if (!written) {
        MessageService::error(owner, QStringLiteral("导出Excel文件失败！\n\n") + error);
        return false;
    }
    // The folder is remembered only after a successful write.
    rememberExportFolder(path);
    // A file that no program can open still counts as a successful export, with only a warning.
    if (showOpenExcel && !Launcher::instance().openFile(path))
        MessageService::warning(
            owner, QStringLiteral("数据已导出到文件（") + path + QStringLiteral("），但系统中没有可以打开它的程序。"),
            QStringLiteral("注意"));
    return true;
}

bool ExportGridToExcel(DBGrid *grid, const QString &title, const QString &logName, bool showProgress,
                       bool showOpenExcel)
{
    DBGridToExcel exporter;
    exporter.grid = grid;
    exporter.titleName = title;
    exporter.showProgress = showProgress;
    exporter.showOpenExcel = showOpenExcel;
    if (!exporter.exportToExcel())
        return false;
    // The log line is written only after a successful export, and only when a writer has been set.
    if (logWriter())
        logWriter()(QStringLiteral("导出"), QStringLiteral("[") + logName + QStringLiteral("]导出成功！"));
    return true;
}

void setExportLogWriter(std::function<void(const QString &, const QString &)> writer)
{
    // An empty function turns logging off, since ExportGridToExcel checks for one before calling
    // it.
    logWriter() = std::move(writer);
}
