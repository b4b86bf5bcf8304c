/*
 * Runs the layout-choice dialog. It lists the stored layouts of one class, prints or previews the
 * chosen one on the main window's report engine, and saves the selection as the class default when
 * the dialog closes. A Ctrl+Alt key menu lets holders of print-style rights design, import,
 * replace or delete layouts, and lets a super user set the whole layout store aside.
 * SelectReportLayout::open checks that the store exists, builds the dialog on the stack with the
 * document name and price setting, and shows it.
 */
#include "shell/SelectReportLayout.h"

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLayoutIO.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/PrintFixups.h"
#include "shell/PrintServices.h"
#include "shell/RightsCheck.h"
#include "shell/SettingsService.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
ReportEngine *noteEngine()
{
    TFMain *m = TFMain::instance();
    // No main window means no engine, and then printing does nothing.
    return m ? m->RMReport1 : nullptr;
}
} // namespace

TFrmSelectReport::TFrmSelectReport(QWidget *owner, const QString &className, bool print, qint64 rowCount,
                                   const LayoutStore &store)
    : QDialog(owner)
    , m_class(className)
    , m_print(print)
    , m_rowCount(rowCount)
    , m_store(store)
{
    setObjectName(QStringLiteral("FrmSelectReport"));
    setWindowTitle(QStringLiteral("格式选择"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    auto *top = new QWidget(this);
    top->setStyleSheet(QStringLiteral("background: white;"));
    auto *topLayout = new QVBoxLayout(top);
    m_kindLabel = new QLabel(top);
    m_kindLabel->setObjectName(QStringLiteral("Label1"));
    m_kindLabel->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    topLayout->addWidget(m_kindLabel);
    topLayout->addWidget(new QLabel(QStringLiteral("请选择格式后双击或点击“确定”"), top));

    m_layoutList = new QTableWidget(this);
    m_layoutList->setObjectName(QStringLiteral("DBGrid1"));
    m_layoutList->setColumnCount(2);
    m_layoutList->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("备注")});
    m_layoutList->setColumnWidth(0, 150);
    m_layoutList->setColumnWidth(1, 184);
    m_layoutList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_layoutList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_layoutList->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click acts like the OK button; neither one closes the dialog.
    connect(m_layoutList, &QTableWidget::cellDoubleClicked, this, [this] { RzBitBtn2Click(); });

    m_hidePricesBox = new QCheckBox(QStringLiteral("不显示单价和金额"), this);
    m_hidePricesBox->setObjectName(QStringLiteral("CheckBox1"));
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("RzBitBtn2"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("RzBitBtn1"));
    connect(ok, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_hidePricesBox);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(m_layoutList);
    layout->addLayout(bottom);
    resize(420, 330);
    // Fills the list at once and selects the default layout.
    reload();
}

void TFrmSelectReport::reload(qint64 selectId)
{
    QString error;
    m_layouts = m_store.layouts(m_class, &error);
    if (!error.isEmpty())
        MessageService::error(this, error);
    m_layoutList->setRowCount(int(m_layouts.size()));
    int select = 0;
    for (int r = 0; r < m_layouts.size(); ++r) {
        m_layoutList->setItem(r, 0, new QTableWidgetItem(m_layouts[r].name));
        m_layoutList->setItem(r, 1, new QTableWidgetItem(m_layouts[r].memo));
        // With an id, the matching row is chosen (row 0 if none matches); without one, a default
        // layout is chosen. Example: a default only at row 2 selects row 2.
        if (selectId ? m_layouts[r].id == selectId : (m_layouts[r].isDefault() && select == 0))
            select = r;
    }
    if (!m_layouts.isEmpty())
        selectRow(selectId || std::any_of(m_layouts.begin(), m_layouts.end(), [](auto &l) { return l.isDefault(); })
                      ? select
                      : 0);
}

void TFrmSelectReport::setDocumentName(const QString &name) { m_kindLabel->setText(name); }

void TFrmSelectReport::setHidePrices(bool hide) { m_hidePricesBox->setChecked(hide); }

int TFrmSelectReport::currentIndex() const
{
    const int r = m_layoutList->currentRow();
    // -1 when no row is current.
    return (r >= 0 && r < m_layouts.size()) ? r : -1;
}

void TFrmSelectReport::selectRow(int row)
{
    // Both the current cell and the row selection are set, so currentIndex sees the row.
    m_layoutList->setCurrentCell(row, 0);
    m_layoutList->selectRow(row);
}

bool TFrmSelectReport::RzBitBtn2Click()
{
    const int r = currentIndex();
    ReportEngine *engine = noteEngine();
    // Returns false with no message when no row is chosen or no engine exists.
    if (r < 0 || !engine)
        return false;
    // A document with no rows is refused before any layout is loaded.
    if (m_rowCount <= 0) {
        MessageService::information(this, PrintServices::kEmptyMessage);
        return false;
    }
    QString error;
    if (!PrintServices::loadLayout(*engine, m_layouts[r], &error)) {
        MessageService::error(this, error);
        return false;
    }
    // The fixups run after the layout is loaded and before prepare: company name, the
    // overlay-alignment setting and whether prices are hidden.
    PrintFixups::Options fix;
    fix.companyName = LoginContext::instance().CurCompanyName;
    fix.row1026 = Settings::text(SettingsRow::kOverlayAlignment);
    fix.hidePrices = m_hidePricesBox->isChecked();
    PrintFixups::apply(*engine, fix);
    if (!engine->prepare(&error)) {
        MessageService::error(this, error);
        return false;
    }
    // The dialog stays open after printing or preview, so another layout can be tried.
    const bool ok = m_print ? engine->print(this, &error) : engine->showPreview(this, true, &error);
    // A failure that leaves error empty shows nothing.
    if (!ok && !error.isEmpty())
        MessageService::error(this, error);
    return ok;
}

void TFrmSelectReport::makeSelectedDefault()
{
    const int r = currentIndex();
    // Skipped when the store file is gone, for example after deleteReportDb, or when the row is
    // already the default.
    if (r < 0 || !m_store.exists() || m_layouts[r].isDefault())
        return;
    QString error;
    if (!m_store.makeDefault(m_class, m_layouts[r].id, &error))
        MessageService::error(this, error);
}

void TFrmSelectReport::done(int result)
{
    // m_closed makes the default get saved only once, even if done runs again. Cancel and Escape
    // reach here too, so the current row becomes the default however the dialog is closed.
    if (!m_closed) {
        m_closed = true;
        makeSelectedDefault();
    }
    QDialog::done(result);
}

// The captions also make up the menu entries and the success and failure messages, such as
// "打印样式导入成功！".
QString TFrmSelectReport::functionCaption(DevFunction f)
{
    switch (f) {
    case DevFunction::Design:
        return QStringLiteral("设计");
    case DevFunction::Import:
        return QStringLiteral("导入");
    case DevFunction::Replace:
        return QStringLiteral("替换");
    case DevFunction::Delete:
        return QStringLiteral("删除");
    }
    return {};
}

namespace {
int rightOf(TFrmSelectReport::DevFunction f)
{
    using F = TFrmSelectReport::DevFunction;
    // These are positions in the XTWH string: Import needs PrintStyleNew (9), Delete needs
    // PrintStyleDelete (11), and Design and Replace need PrintStyleEdit (10).
    return f == F::Import ? 9 : f == F::Delete ? 11 : 10;
}
} // namespace

QList<TFrmSelectReport::DevFunction> TFrmSelectReport::allowedFunctions() const
{
    QList<DevFunction> out;
    for (DevFunction f : {DevFunction::Design, DevFunction::Import, DevFunction::Replace, DevFunction::Delete}) {
        // Checked without a message, so the menu lists only what the user may run.
        if (RightsCheck::check(Rights::Tree::XTWH, rightOf(f), false))
            out << f;
    }
    return out;
}

bool TFrmSelectReport::runFunction(DevFunction f, const QString &fileIn)
{
    // Checked again, this time with a message, because runFunction can be called with any
    // function.
    if (!RightsCheck::check(Rights::Tree::XTWH, rightOf(f), true, this))
        return false;
    const int r = currentIndex();
    const QString user = LoginContext::instance().CurUserName;
    const QString word = functionCaption(f);
    QString error;
    switch (f) {
    case DevFunction::Design:
        if (r < 0)
            return false;
        PrintServices::designStoredLayout(this, m_store, m_layouts[r]);
        // Reloads with the designed layout kept selected.
        reload(m_layouts[r].id);
        return true;
    case DevFunction::Delete:
        if (r < 0)
            return false;
        // A stored layout cannot be brought back once deleted: ask first.
        if (!MessageService::askBeforeLoss(this, QStringLiteral("您确定要删除打印样式“") + m_layouts[r].name
                                                     + QStringLiteral("”吗？")))
            return false;
        if (!m_store.remove(m_layouts[r].id, &error)) {
            MessageService::error(this, error);
            return false;
        }
        // Without an id, the default or first layout is selected after a delete.
        reload();
        return true;
    case DevFunction::Import:
    case DevFunction::Replace: {
        // Import needs no selected row; Replace overwrites the selected one.
        if (f == DevFunction::Replace && r < 0)
            return false;
        QString file = fileIn;
        if (file.isEmpty())
            file = FileDialogs::instance().getOpenFileName(this, QStringLiteral("打开"), QString(),
                                                           QStringLiteral("打印模板文件(*.rmf)"));
        // A cancelled dialog, or a path that is not a regular file, ends quietly.
        if (file.isEmpty() || !QFileInfo(file).isFile())
            return false;
        // Read and checked by the engine, its size judged before reading: a foreign, damaged or oversized
        // file never reaches the stored layouts.
        QByteArray bytes;
        ReportLayout check;
        if (!ReportLayoutIO::readFile(file, &bytes, &check, &error)) {
            MessageService::error(this, QStringLiteral("打印样式") + word + QStringLiteral("失败！\n") + error,
                                  QStringLiteral("提示"));
            return false;
        }
        // The stored name is the file name without its last extension: "送货单 2.rmf" gives "送货单 2".
        const QString name = QFileInfo(file).completeBaseName();
        bool ok = false;
        qint64 select = 0;
        // insert returns an id only on success; Replace keeps the selected layout's id.
        if (f == DevFunction::Import) {
            const auto id = m_store.insert(m_class, name, bytes, user, &error);
            ok = id.has_value();
        } else {
            select = m_layouts[r].id;
            ok = m_store.replace(select, m_class, name, bytes, user, &error);
        }
        if (!ok) {
            MessageService::error(this, QStringLiteral("打印样式") + word + QStringLiteral("失败！\n") + error,
                                  QStringLiteral("提示"));
            return false;
        }
        // select is 0 after an import, so the default or first row is selected; after a replace,
        // the row with the replaced id is selected.
        reload(select);
        MessageService::information(this, QStringLiteral("打印样式") + word + QStringLiteral("成功！"));
        return true;
    }
    }
    return false;
}

bool TFrmSelectReport::deleteReportDb()
{
    // Only a super user may set the store aside; no rights position is involved.
    if (!LoginContext::instance().IsSuperUser) {
        MessageService::information(this, RightsCheck::kNoRightMessage);
        return false;
    }
    const QString path = m_store.path();
    if (!QFileInfo(path).isFile()) {
        MessageService::information(this, QStringLiteral("打印样式库不存在。"));
        return false;
    }
    if (!MessageService::askBeforeLoss(this, QStringLiteral("确定要删除打印样式库吗？程序下次启动时会重新写入初始样式，"
                                                            "原文件另存为 Report.db.bak。")))
        return false;
    const QString copy = path + QStringLiteral(".bak");
    // Any older backup is removed first, because QFile::copy does not overwrite an existing file.
    QFile::remove(copy);
    // The file is copied and then removed rather than renamed, so the original stays when the copy
    // fails; if only the removal fails, the backup remains beside the original.
    if (!QFile::copy(path, copy) || !QFile::remove(path)) {
        MessageService::error(this, QStringLiteral("打印样式库未能删除（文件可能正在使用）。"));
        return false;
    }
    // With no rows left, closing the dialog saves no default.
    m_layouts.clear();
    m_layoutList->setRowCount(0);
    MessageService::information(this, QStringLiteral("打印样式库已删除，原文件另存为 ") + copy);
    return true;
}

void TFrmSelectReport::keyPressEvent(QKeyEvent *event)
{
    const auto mods = event->modifiers();
    // Ctrl+Alt+D sets the store aside and Ctrl+Alt+R opens the layout menu; every other key goes
    // to QDialog, which handles Enter and Escape.
    if ((mods & Qt::ControlModifier) && (mods & Qt::AltModifier)) {
        if (event->key() == Qt::Key_D) {
            deleteReportDb();
            return;
        }
        if (event->key() == Qt::Key_R) {
            const auto allowed = allowedFunctions();
            if (allowed.isEmpty()) {
                MessageService::information(this, RightsCheck::kNoRightMessage);
                return;
            }
            QMenu menu(this);
            for (DevFunction f : allowed)
                menu.addAction(functionCaption(f) + QStringLiteral("打印样式"))->setData(int(f));
            // The menu opens at the centre of the list, and each entry carries its function as an
            // int in its data.
            if (QAction *a = menu.exec(mapToGlobal(m_layoutList->geometry().center())))
                runFunction(DevFunction(a->data().toInt()));
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

namespace SelectReportLayout {
void open(const QString &className, bool print, qint64 rowCount, QWidget *owner)
{
    LayoutStore store;
    // Without the store file, no dialog is built at all.
    if (!store.exists()) {
        MessageService::information(owner, PrintServices::kNoLayoutMessage);
        return;
    }
    TFrmSelectReport w(owner, className, print, rowCount, store);
    // Only the delivery note takes the custom term for its caption, falling back to "送货单"; every
    // other class is shown as "对账单".
    const QString term =
        className == LayoutStore::kClassNote ? Settings::term(Settings::Term::DeliveryNote) : QString();
    w.setDocumentName(className == LayoutStore::kClassNote ? (term.isEmpty() ? QStringLiteral("送货单") : term)
                                                           : QStringLiteral("对账单"));
    w.setHidePrices(Settings::flag(SettingsRow::kHidePrices));
    // w lives on this stack frame, so it is destroyed once open returns.
    MessageService::modal(&w);
}
} // namespace SelectReportLayout
