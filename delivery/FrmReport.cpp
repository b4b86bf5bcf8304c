/*
 * Record window over tReportInfo: a grid of layouts on the left and code, name and memo editors on
 * the right, all bound to one DataSet built by buildTableList. RecordWindow drives browsing and
 * editing; this class supplies its hooks: mayStart checks a right per action, entryBegun remembers
 * the code the row had, checkEntry requires a code and a name and rejects a code another row
 * holds. Design and import write A_Report into the row being edited and stamp maker and time, to
 * be stored with that row; copy starts a new row from the current one, and export writes the
 * current row's bytes to a file.
 */
#include "delivery/FrmReport.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/report/ReportLayoutIO.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataBinding.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/ReadOnlyGrid.h"
#include "platform/widgets/WindowPlacement.h"
#include "shell/BrowseEditController.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/RecordToolBar.h"
#include "shell/RightsCheck.h"

#include <QAction>
#include <QBoxLayout>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSqlQuery>

namespace {
const QString kSystemInfo = QStringLiteral("系统信息");
const QString kHint = QStringLiteral("提示");
const QString kEmpty = QStringLiteral("数据记录为空，操作无效！");
const QString kImportFailed = QStringLiteral("打印样式导入失败！");
const QString kExportFailed = QStringLiteral("打印样式导出失败！");

// A chosen file name without an extension gets ".rmf".
QString withExtension(const QString &path)
{
    // Example: "style" becomes "style.rmf", while "style.bin" or "style.RMF" is kept as chosen.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".rmf") : path;
}

// Each action is checked against its own position in the XTWH rights tree.
bool allowed(int position, QWidget *owner) { return RightsCheck::check(Rights::Tree::XTWH, position, true, owner); }
} // namespace

// The layout window writes no "退出" line: leaving it changes nothing stored.
TFrmReport::TFrmReport(QWidget *owner)
    : RecordWindow(owner, kCaption, Options{.sayWhenEmpty = true, .writeExitLine = false})
{
    setObjectName(QStringLiteral("FrmReport"));
    setWindowTitle(kCaption);
    resize(640, 420);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    // Rows are read ordered by A_Code; the last list names the fields the list works with,
    // including the three hidden grid columns.
    const TableListParts list =
        buildTableList(v, {QStringLiteral("Qry_ReportAll"),
                           QStringLiteral("tReportInfo"),
                           QStringLiteral("A_ID"),
                           QStringLiteral("Select * From tReportInfo Order By A_Code"),
                           QStringLiteral("A_Code"),
                           {QStringLiteral("A_Code"), QStringLiteral("A_Name"), QStringLiteral("A_ModifyMaker"),
                            QStringLiteral("A_ModifyDate"), QStringLiteral("A_Memo")}});
    m_query = list.rows;
    m_bar = list.bar;

    auto *body = new QHBoxLayout;
    m_grid = ReadOnlyGrid::make(this, QStringLiteral("DBGridEh1"), m_query);
    attach(m_query, m_grid);
    m_grid->setMultiSelect(true);
    m_grid->setShowRowNumbers(true);
    m_grid->setAlternatingRowColors(true);
    m_grid->setColumns({DBGridColumn::make(QStringLiteral("A_Code"), QStringLiteral("样式编号"), 70),
                        DBGridColumn::make(QStringLiteral("A_Name"), QStringLiteral("样式名称"), 170),
                        // Shown only to the filter.
                        DBGridColumn::make(QStringLiteral("A_ModifyMaker"), QStringLiteral("最后修改人员"), 80, false),
                        DBGridColumn::make(QStringLiteral("A_ModifyDate"), QStringLiteral("最后修改日期"), 120, false),
                        DBGridColumn::make(QStringLiteral("A_Memo"), QStringLiteral("备注"), 120, false)});
    m_grid->setMinimumWidth(280);
    // The grid is only usable while browsing, so the current row cannot move during an edit.
    modes()->addWidget(m_grid, BrowseEditController::BrowseOnly);
    body->addWidget(m_grid, 1);

    auto *panel = new QGridLayout;
    m_codeLabel = new QLabel(QStringLiteral("样式编号："), this);
    auto *nameLabel = new QLabel(QStringLiteral("样式名称："), this);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("DBEdit_Code"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("DBEdit_Name"));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("DBMemo_Memo"));
    m_code->setMaxLength(50);
    m_name->setMaxLength(50);
    panel->addWidget(m_codeLabel, 0, 0);
    panel->addWidget(m_code, 0, 1);
    panel->addWidget(nameLabel, 1, 0);
    panel->addWidget(m_name, 1, 1);
    panel->addWidget(new QLabel(QStringLiteral("备    注："), this), 2, 0, Qt::AlignTop);
    panel->addWidget(m_memo, 2, 1);
    auto button = [this](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_design = button("Btn_Design", "打印样式设计");
    m_copy = button("Btn_Copy", "复制为新样式");
    m_import = button("Btn_Import", "导入打印样式");
    m_export = button("Btn_Export", "导出打印样式");
    auto *buttons = new QGridLayout;
    buttons->addWidget(m_design, 0, 0);
    buttons->addWidget(m_copy, 0, 1);
    buttons->addWidget(m_import, 1, 0);
    buttons->addWidget(m_export, 1, 1);
    panel->addLayout(buttons, 3, 0, 1, 2);
    body->addLayout(panel, 1);
    v->addLayout(body, 1);
    connect(m_design, &QPushButton::clicked, this, &TFrmReport::design);
    connect(m_copy, &QPushButton::clicked, this, &TFrmReport::copyAsNew);
    connect(m_import, &QPushButton::clicked, this, &TFrmReport::importFile);
    connect(m_export, &QPushButton::clicked, this, &TFrmReport::exportFile);
    // Design and import change the row being edited; copy and export read the row being browsed.
    modes()->addWidget(m_design, BrowseEditController::EditOnly);
    modes()->addWidget(m_import, BrowseEditController::EditOnly);
    modes()->addWidget(m_copy, BrowseEditController::BrowseOnly);
    modes()->addWidget(m_export, BrowseEditController::BrowseOnly);

    new LineEditBinding(m_code, m_query, QStringLiteral("A_Code"));
    new LineEditBinding(m_name, m_query, QStringLiteral("A_Name"));
    new MemoBinding(m_memo, m_query, QStringLiteral("A_Memo"));
    for (QWidget *e :
         {static_cast<QWidget *>(m_code), static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_memo)}) {
        // Each editor is registered with the mode controller so it follows browse and edit mode
        // together with the buttons.
        DataBinding::of(e)->setAutoEdit(false);
        modes()->addEditor(e);
    }
    // The label style is applied only when a main window exists; the name label copies the code
    // label's font so the two match.
    if (TFMain *main = TFMain::instance()) {
        main->ApplyLabelStyle(m_codeLabel);
        nameLabel->setFont(m_codeLabel->font());
    }
    // Loads the rows and then enters browse mode, so the window opens with editors locked and copy
    // and export available.
    refresh();
    setEditing(false);
    WindowPlacement::centre(this);
}

bool TFrmReport::codeTaken(const QString &code, const QString &oldCode)
{
    // A_Code compares without regard to case: "c001" is taken by "C001", and a row keeping its own code
    // (in any case) passes. A new row's old code is "", never Null, so it is compared with every row.
    QSqlQuery q(Database::con1());
    const QString own = oldCode.isNull() ? QStringLiteral("") : oldCode;
    // A failed query counts as "not taken", so checkEntry lets the code through.
    return Database::execute(q, QStringLiteral("Select A_Code From tReportInfo Where A_Code = ? And A_Code <> ?"),
                             {code, own})
           && q.next();
}

void TFrmReport::refresh() { reloadTableList(); }

bool TFrmReport::refuseEmpty()
{
    // Returns true, after telling the user, when there is no row to act on.
    if (!m_query->isEmpty())
        return false;
    MessageService::information(this, kEmpty, kSystemInfo);
    return true;
}

void TFrmReport::stamp()
{
    // Writes into the DataSet's current row; callers use it only on the row being added or edited.
    m_query->setValue(QStringLiteral("A_ModifyDate"), Sql::nowText());
    m_query->setValue(QStringLiteral("A_ModifyMaker"), LoginContext::instance().CurUserName);
}

bool TFrmReport::mayStart(Start what)
{
    // Anything other than New or Edit is treated as delete and checked against PrintStyleDelete.
    return allowed(what == Start::New    ? Rights::XTWH::PrintStyleNew
                   : what == Start::Edit ? Rights::XTWH::PrintStyleEdit
                                         : Rights::XTWH::PrintStyleDelete,
                   this);
}

void TFrmReport::entryBegun(bool adding)
{
    if (adding)
        m_oldCode.clear();
    else
        m_oldCode = m_query->value(QStringLiteral("A_Code")).toString();
}

void TFrmReport::focusEntry(bool) { m_code->setFocus(); }

bool TFrmReport::checkEntry()
{
    const QString code = m_query->value(QStringLiteral("A_Code")).toString();
    // A code of only blanks is rejected, but a non-blank code is stored as typed, untrimmed.
    if (code.trimmed().isEmpty()) {
        MessageService::information(this, QStringLiteral("样式编号不能为空！"), kSystemInfo);
        m_code->setFocus();
        return false;
    }
    if (m_query->value(QStringLiteral("A_Name")).toString().trimmed().isEmpty()) {
        MessageService::information(this, QStringLiteral("样式名称不能为空！"), kSystemInfo);
        m_name->setFocus();
        return false;
    }
    // Uniqueness is checked last, only after both required fields are present.
    if (codeTaken(code, m_oldCode)) {
        MessageService::information(this, QStringLiteral("重复的报表编号，请重新输入！"), kSystemInfo);
        m_code->setFocus();
        return false;
    }
    return true;
}

bool TFrmReport::copyAsNew()
{
    // Only while browsing and only with a current row, since the source is the row under the
    // cursor.
    if (isEditing() || refuseEmpty())
        return false;
    const qint64 id = m_query->value(QStringLiteral("A_ID")).toLongLong();
    QSqlQuery q(Database::con1());
    QString error;
    // A missing row with no query error (for example, deleted by someone else since the list was
    // read) fails without a message.
    if (!Database::execute(q, QStringLiteral("Select A_Name, A_Report From tReportInfo Where A_ID = ?"), {id}, &error)
        || !q.next()) {
        if (!error.isEmpty())
            MessageService::error(this, error);
        return false;
    }
    // Name and layout are read from the table by A_ID before addNew moves the DataSet to a fresh
    // row.
    const QString name = q.value(0).toString();
    const QByteArray report = q.value(1).toByteArray();
    // When addNew refuses, nothing is copied and the list is left as it was.
    if (!addNew())
        return false;
    // The code is left for the user to give; the memo stays with the original.
    m_query->setValue(QStringLiteral("A_Name"), name);
    m_query->setValue(QStringLiteral("A_Report"), report);
    stamp();
    return true;
}

bool TFrmReport::design()
{
    if (!isEditing())
        return false;
    // A row with no layout yet opens the designer with empty bytes.
    const QByteArray report = m_query->value(QStringLiteral("A_Report")).toByteArray();
    const QString name = m_query->value(QStringLiteral("A_Name")).toString();
    bool saved = false;
    // The designer's save goes into the row being edited; "存盘" stores it.
    ReportDesigner::design(this, report, name, [this, &saved](const QByteArray &bytes, QString *) {
        m_query->setValue(QStringLiteral("A_Report"), bytes);
        stamp();
        saved = true;
        return true;
    });
    return saved;
}

bool TFrmReport::importFile()
{
    if (!isEditing())
        return false;
    const QString path = FileDialogs::instance().getOpenFileName(this, QStringLiteral("导入打印样式"), QString(),
                                                                 QStringLiteral("打印模板文件(*.rmf)"));
    // An empty path means the dialog was cancelled; a directory or a vanished file is refused the
    // same way.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // The engine reads the file first (its size judged before reading): a foreign, damaged or oversized
    // file never reaches the row.
    QString why;
    ReportLayout layout;
    QByteArray bytes;
    // The parsed layout serves only to validate; the raw file bytes are what the row receives.
    if (!ReportLayoutIO::readFile(path, &bytes, &layout, &why)) {
        if (why.isEmpty())
            why = QStringLiteral("文件不是本系统的打印样式。");
        MessageService::error(this, kImportFailed + QLatin1Char('\n') + why, kHint);
        return false;
    }
    // The bytes replace A_Report in the edited row only and are stored with the rest of the row.
    m_query->setValue(QStringLiteral("A_Report"), bytes);
    stamp();
    MessageService::information(this, QStringLiteral("打印样式导入成功！"), kHint);
    return true;
}

bool TFrmReport::exportFile()
{
    if (isEditing() || refuseEmpty())
        return false;
    const QByteArray report = m_query->value(QStringLiteral("A_Report")).toByteArray();
    const QString name = m_query->value(QStringLiteral("A_Name")).toString();
    // The suggested file name is the layout's name plus ".rmf".
    QString path = FileDialogs::instance().getSaveFileName(
        this, QStringLiteral("导出打印样式"), name + QStringLiteral(".rmf"), QStringLiteral("打印样式文件(*.rmf)"));
    if (path.isEmpty())
        return false;
    path = withExtension(path);
    QString why;
    // A row without designed content is refused rather than written as an empty file.
    if (report.isEmpty()) {
        why = QStringLiteral("该打印样式还没有设计内容。");
    } else {
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // export leaves an existing file as it was.
        QSaveFile out(path);
        // A short write counts as failure, as do a failed open and a failed commit.
        if (!out.open(QIODevice::WriteOnly) || out.write(report) != report.size() || !out.commit())
            why = out.errorString();
    }
    if (!why.isEmpty()) {
        MessageService::error(this, kExportFailed + QLatin1Char('\n') + why, kHint);
        return false;
    }
    MessageService::information(this, QStringLiteral("打印样式导出成功！"), kHint);
    return true;
}
