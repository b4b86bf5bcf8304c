#include "shell/User.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/OperationLog.h"
#include "shell/PasswordHash.h"
#include "shell/RightsCheck.h"
#include "shell/UserCheckBox.h"
#include "shell/UserRight.h"
#include "shell/UserSearchDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace UserRules;

namespace {
QPointer<TFrmUser> g_instance;
const QColor kBrowseText(0x80, 0x80, 0x80);

void setTextColour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}
} // namespace

TFrmUser::TFrmUser(QWidget *owner, const QString &actionCaption)
    : QWidget(owner, Qt::Window), m_actionCaption(actionCaption)
{
    setObjectName(QStringLiteral("FrmUser"));
    setWindowTitle(kWindowCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    refresh();
}

TFrmUser::~TFrmUser() = default;

TFrmUser *TFrmUser::instance() { return g_instance.data(); }

TFrmUser *TFrmUser::open(QWidget *owner, const QString &actionCaption)
{
    if (g_instance) {
        g_instance->showNormal();
        g_instance->raise();
        g_instance->activateWindow();
        return g_instance;
    }
    OperationLog::write(OperationLog::kEnter, actionCaption);
    g_instance = new TFrmUser(owner, actionCaption);
    g_instance->show();
    return g_instance;
}

void TFrmUser::buildUi()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const struct
    {
        const char *caption;
        QKeySequence key;
        void (TFrmUser::*slot)();
    } defs[] = {
        {"新增", QKeySequence(Qt::CTRL | Qt::Key_A), nullptr},
        {"编辑", QKeySequence(Qt::CTRL | Qt::Key_E), nullptr},
        {"删除", QKeySequence(Qt::CTRL | Qt::Key_D), nullptr},
        {"存盘", QKeySequence(Qt::CTRL | Qt::Key_S), nullptr},
        {"撤销", QKeySequence(Qt::CTRL | Qt::Key_Z), nullptr},
        {"刷新", QKeySequence(Qt::Key_F5), &TFrmUser::refresh},
        {"查找", QKeySequence(Qt::CTRL | Qt::Key_F), &TFrmUser::find},
        {"过滤", QKeySequence(Qt::CTRL | Qt::Key_M), &TFrmUser::filter},
        {"关闭", QKeySequence(Qt::Key_Escape), nullptr},
    };
    for (int i = 0; i < 9; ++i) {
        auto *a = new QAction(QString::fromUtf8(defs[i].caption), this);
        a->setObjectName(QStringLiteral("Action%1").arg(i + 1));
        a->setShortcut(defs[i].key);
        a->setShortcutContext(Qt::WindowShortcut);
        bar->addAction(a);
        m_actions[i] = a;
        if (defs[i].slot)
            connect(a, &QAction::triggered, this, defs[i].slot);
    }
    connect(m_actions[0], &QAction::triggered, this, &TFrmUser::addNew);
    connect(m_actions[1], &QAction::triggered, this, &TFrmUser::editCurrent);
    connect(m_actions[2], &QAction::triggered, this, &TFrmUser::deleteRows);
    connect(m_actions[3], &QAction::triggered, this, &TFrmUser::save);
    connect(m_actions[4], &QAction::triggered, this, &TFrmUser::cancelEdit);
    connect(m_actions[8], &QAction::triggered, this, &QWidget::close);
    bar->addSeparator();
    const char *navNames[] = {"首条", "上条", "下条", "末条"};
    const char *navObjects[] = {"First", "Prior", "Next", "Last"};
    for (int i = 0; i < 4; ++i) {
        auto *a = new QAction(QString::fromUtf8(navNames[i]), this);
        a->setObjectName(QString::fromLatin1(navObjects[i]));
        a->setShortcut(QKeySequence(Qt::Key_F1 + i));
        a->setToolTip(QStringLiteral("快捷键(F%1)").arg(i + 1));
        bar->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { moveTo(i); });
        m_nav[i] = a;
    }

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("代码"), QStringLiteral("名称")});
    m_grid->setColumnWidth(0, 80);
    m_grid->setColumnWidth(1, 120);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) {
        if (!m_filling && m_mode == Mode::Browse) {
            showRecord();
            applyState();
        }
    });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("全选"), m_grid, &QTableWidget::selectAll);
        menu.addAction(m_actions[2]);
        menu.exec(m_grid->viewport()->mapToGlobal(p));
    });

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("DBEdit1"));
    m_code->setMaxLength(kCodeWidth);
    connect(m_code, &QLineEdit::editingFinished, this, [this] {
        if (m_mode != Mode::Browse && m_code->text() != m_acceptedCode)
            checkCode();
    });
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("DBEdit2"));
    m_name->setMaxLength(kNameWidth);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("DBEdit3"));
    m_password->setMaxLength(kPasswordWidth);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 9679; }"));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("DBMemo1"));
    m_memo->setTabChangesFocus(true);
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_memo->toPlainText();
        if (t.size() > kMemoWidth) {
            m_memo->setPlainText(t.left(kMemoWidth));
            m_memo->moveCursor(QTextCursor::End);
        }
    });
    m_disabledBox = new UserCheckBox(QStringLiteral("帐户已停用"), this);
    m_disabledBox->setObjectName(QStringLiteral("DBCheckBox1"));
    connect(m_disabledBox, &UserCheckBox::refused, this, [this] { boxRefused(false); });
    m_superBox = new UserCheckBox(QStringLiteral("超级用户(无需分配用户权限)"), this);
    m_superBox->setObjectName(QStringLiteral("DBCheckBox2"));
    connect(m_superBox, &UserCheckBox::refused, this, [this] { boxRefused(true); });
    m_rightsButton = new QPushButton(QStringLiteral("权限分配"), this);
    m_rightsButton->setObjectName(QStringLiteral("AdvGlowButton5"));
    connect(m_rightsButton, &QPushButton::clicked, this, &TFrmUser::assignRights);

    for (QWidget *w : std::initializer_list<QWidget *>{m_code, m_name, m_password, m_memo, m_disabledBox, m_superBox})
        w->installEventFilter(this);

    auto *form = new QGridLayout;
    const std::pair<const char *, QWidget *> rows[] = {
        {"代    码：", m_code}, {"名    称：", m_name}, {"密    码：", m_password}, {"备    注：", m_memo}};
    int r = 0;
    QFont keyFont;
    for (const auto &[caption, editor] : rows) {
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(editor);
        // The code takes the key-field label style; name and password take its font.
        if (r == 0 && TFMain::instance())
            TFMain::instance()->ApplyLabelStyle(label);
        else if (r < 3)
            label->setFont(keyFont);
        if (r == 0)
            keyFont = label->font();
        form->addWidget(label, r, 0, Qt::AlignRight | Qt::AlignTop);
        form->addWidget(editor, r, 1);
        ++r;
    }
    form->addWidget(m_disabledBox, r++, 1);
    form->addWidget(m_superBox, r++, 1);
    form->addWidget(m_rightsButton, r++, 1, Qt::AlignLeft);
    form->setRowStretch(r, 1);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setLayout(form);

    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addWidget(panel, 1);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(bar);
    main->addLayout(body);
    resize(560, 360);
}

UserRules::Actor TFrmUser::actor() const
{
    const LoginContext &ctx = LoginContext::instance();
    return Actor{ctx.CurUserCode, ctx.IsSuperUser};
}

int TFrmUser::currentIndex() const
{
    const int r = m_grid->currentRow();
    return r >= 0 && r < m_view.size() ? r : -1;
}

TFrmUser::Record TFrmUser::current() const
{
    const int r = currentIndex();
    return r < 0 ? Record{} : m_all.at(m_view.at(r));
}

UserRules::Row TFrmUser::currentRow() const
{
    const Record rec = m_mode == Mode::Browse ? current() : m_editing;
    return Row{rec.id, rec.code, rec.locked, rec.superUser};
}

bool TFrmUser::setCurrentIndex(int row)
{
    if (m_mode != Mode::Browse || row < 0 || row >= m_view.size())
        return false;
    m_grid->setCurrentCell(row, 0);
    m_grid->selectRow(row);
    return true;
}

void TFrmUser::selectRows(const QList<int> &rows)
{
    if (rows.isEmpty() || !setCurrentIndex(rows.first()))
        return;
    m_grid->clearSelection();
    for (int r : rows) {
        if (r >= 0 && r < m_view.size())
            m_grid->selectionModel()->select(m_grid->model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TFrmUser::load(qint64 keepId)
{
    m_all.clear();
    QSqlQuery q(Database::con1());
    if (!q.exec(QStringLiteral("Select A_ID, A_Code, A_Name, A_Memo, A_State, A_Flag, A_Lock From Employee "
                               "Order By A_ID"))) {
        MessageService::error(this, q.lastError().text());
    }
    while (q.next()) {
        m_all.append(Record{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), Sql::isYes(q.value(4)), Sql::isYes(q.value(5)),
                            Sql::isYes(q.value(6))});
    }
    m_view.clear();
    for (int i = 0; i < m_all.size(); ++i) {
        const Record &rec = m_all.at(i);
        if (m_filter.isEmpty()
            || (UserSearchDialog::matches(rec.name, m_filter.value(0))
                && UserSearchDialog::matches(rec.memo, m_filter.value(1))
                && UserSearchDialog::matches(rec.code, m_filter.value(2))))
            m_view.append(i);
    }
    fillGrid();
    int row = 0;
    for (int r = 0; r < m_view.size(); ++r)
        if (m_all.at(m_view.at(r)).id == keepId)
            row = r;
    m_filling = true;
    if (!m_view.isEmpty()) {
        m_grid->setCurrentCell(row, 0);
        m_grid->selectRow(row);
    }
    m_filling = false;
    showRecord();
    applyState();
}

void TFrmUser::fillGrid()
{
    m_filling = true;
    m_grid->clearContents();
    m_grid->setRowCount(int(m_view.size()));
    for (int r = 0; r < m_view.size(); ++r) {
        const Record &rec = m_all.at(m_view.at(r));
        const QString cells[] = {rec.code, rec.name};
        for (int c = 0; c < 2; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (rec.locked)
                item->setForeground(Qt::red); // the built-in administrator stands out
            m_grid->setItem(r, c, item);
        }
    }
    m_filling = false;
}

void TFrmUser::showRecord()
{
    const Record rec = m_mode == Mode::Browse ? current() : m_editing;
    m_code->setText(rec.code);
    m_name->setText(rec.name);
    // A stored password is never shown; the box is only for typing a new one.
    m_password->clear();
    m_memo->setPlainText(rec.memo);
    m_disabledBox->setChecked(rec.disabled);
    m_superBox->setChecked(rec.superUser);
}

void TFrmUser::applyState()
{
    const ControlState s = controlState(m_mode, currentRow(), actor());
    const bool flags[] = {s.actNew, s.actEdit, s.actDelete, s.actSave, s.actCancel,
                          s.actRefresh, s.actFind, s.actFilter, true};
    for (int i = 0; i < 9; ++i)
        m_actions[i]->setEnabled(flags[i]);
    m_code->setReadOnly(!s.code);
    m_name->setReadOnly(!s.name);
    m_password->setReadOnly(!s.password);
    m_memo->setReadOnly(!s.memo);
    m_disabledBox->setReadOnly(!s.disabledBox);
    m_superBox->setReadOnly(!s.superBox);
    m_grid->setEnabled(s.grid);
    m_rightsButton->setEnabled(s.rightsButton);
    const QColor colour = s.editColours ? QColor(Qt::black) : kBrowseText;
    for (QWidget *w : std::initializer_list<QWidget *>{m_code, m_name, m_password, m_memo})
        setTextColour(w, colour);
    m_password->setPlaceholderText(m_mode == Mode::Edit && s.password ? QStringLiteral("不修改密码请留空")
                                                                      : QString());
    const NavState n = navState(m_mode, rowCount(), currentIndex());
    const bool nav[] = {n.first, n.prior, n.next, n.last};
    for (int i = 0; i < 4; ++i)
        m_nav[i]->setEnabled(nav[i]);
}

void TFrmUser::enterMode(Mode mode)
{
    m_mode = mode;
    showRecord();
    applyState();
}

void TFrmUser::refresh()
{
    if (m_mode != Mode::Browse)
        return;
    m_filter.clear();
    load(current().id);
}

bool TFrmUser::addNew()
{
    if (m_mode != Mode::Browse || !RightsCheck::check(Rights::Tree::XTWH, Rights::XTWH::UserNew, true, this))
        return false;
    m_grid->clearSelection();
    m_editing = Record{};
    m_acceptedCode.clear();
    // The new row shows at the end of the list while it is being entered.
    m_filling = true;
    const int row = m_grid->rowCount();
    m_grid->setRowCount(row + 1);
    m_grid->setItem(row, 0, new QTableWidgetItem);
    m_grid->setItem(row, 1, new QTableWidgetItem);
    m_grid->setCurrentCell(row, 0);
    m_grid->clearSelection();
    m_filling = false;
    enterMode(Mode::Insert);
    m_code->setFocus();
    return true;
}

bool TFrmUser::editCurrent()
{
    if (m_mode != Mode::Browse
        || !RightsCheck::check(Rights::Tree::XTWH, Rights::XTWH::UserEdit, true, this) || currentIndex() < 0)
        return false;
    m_grid->clearSelection();
    m_editing = current();
    m_acceptedCode = m_editing.code;
    enterMode(Mode::Edit);
    m_code->setFocus();
    return true;
}

bool TFrmUser::checkCode()
{
    const QString code = m_code->text();
    bool taken = false;
    QString error;
    if (!UserRules::codeTaken(Database::con1(), code, m_mode == Mode::Edit ? m_editing.id : 0, &taken, &error)) {
        MessageService::error(this, error);
        return false;
    }
    if (taken) {
        MessageService::information(this, kDuplicateCode, kCaption);
        m_code->setText(m_acceptedCode);
        m_code->setFocus();
        return false;
    }
    m_acceptedCode = code;
    return true;
}

void TFrmUser::boxRefused(bool superBox)
{
    if (m_mode == Mode::Browse)
        return;
    const Row row = currentRow();
    if (m_mode == Mode::Edit && row.locked)
        MessageService::information(this, superBox ? kAdminNoUnflag : kAdminNoDisable, kCaption);
    else if (superBox)
        MessageService::information(this, kNoChangeFlag, kCaption);
}

bool TFrmUser::save()
{
    if (m_mode == Mode::Browse)
        return false;
    const QString code = m_code->text();
    const QString name = m_name->text();
    const QString password = m_password->text();
    const SaveCheck check = checkForSave(m_mode, code, name, password);
    if (check.field != Field::None) {
        MessageService::information(this, check.message, kCaption);
        (check.field == Field::Code ? m_code : check.field == Field::Name ? m_name : m_password)->setFocus();
        return false;
    }
    if (!checkCode())
        return false;
    // The editors are read-only where a change is not allowed; the save checks again all the same.
    const Row row = m_mode == Mode::Insert ? Row{} : currentRow();
    const Actor who = actor();
    const bool keep = keepsPassword(m_mode, password);
    if (!mayChangeIdentity(row, who) && (code != m_editing.code || name != m_editing.name || !keep)) {
        MessageService::information(this, kNoChangeProtected, kCaption);
        return false;
    }
    if (m_superBox->isChecked() != m_editing.superUser && !mayChangeSuperFlag(row, who)) {
        MessageService::information(this, row.locked ? kAdminNoUnflag : kNoChangeFlag, kCaption);
        return false;
    }
    if (m_disabledBox->isChecked() != m_editing.disabled && !mayChangeDisabled(row)) {
        MessageService::information(this, kAdminNoDisable, kCaption);
        return false;
    }

    QSqlQuery q(Database::con1());
    if (m_mode == Mode::Insert) {
        q.prepare(QStringLiteral("Insert Into Employee (A_Code, A_Name, A_PassWord, A_State, A_Flag, A_Memo, "
                                 "A_Lock, A_XTWH, A_JCSJ, A_XSGL) Values (?, ?, ?, ?, ?, ?, 0, '', '', '')"));
        q.addBindValue(code);
        q.addBindValue(name);
        q.addBindValue(PasswordHash::hash(password));
    } else {
        q.prepare(keep ? QStringLiteral("Update Employee Set A_Code = ?, A_Name = ?, A_State = ?, A_Flag = ?, "
                                        "A_Memo = ? Where A_ID = ?")
                       : QStringLiteral("Update Employee Set A_Code = ?, A_Name = ?, A_PassWord = ?, A_State = ?, "
                                        "A_Flag = ?, A_Memo = ? Where A_ID = ?"));
        q.addBindValue(code);
        q.addBindValue(name);
        if (!keep)
            q.addBindValue(PasswordHash::hash(password));
    }
    q.addBindValue(Sql::yesNo(m_disabledBox->isChecked()));
    q.addBindValue(Sql::yesNo(m_superBox->isChecked()));
    q.addBindValue(m_memo->toPlainText());
    if (m_mode == Mode::Edit)
        q.addBindValue(m_editing.id);
    if (!q.exec()) {
        MessageService::error(this, q.lastError().text());
        return false;
    }
    if (m_mode == Mode::Edit && q.numRowsAffected() != 1) {
        MessageService::error(this, TFrmUserRight::kUserGone);
        return false;
    }
    const qint64 id = m_mode == Mode::Insert ? q.lastInsertId().toLongLong() : m_editing.id;
    // The session follows its own row, so the screen lock and the password change still find it.
    LoginContext &ctx = LoginContext::instance();
    if (m_mode == Mode::Edit && sameCode(m_editing.code, ctx.CurUserCode)) {
        ctx.CurUserCode = code;
        ctx.CurUserName = name;
    }
    m_mode = Mode::Browse;
    load(id);
    return true;
}

bool TFrmUser::cancelEdit()
{
    if (m_mode == Mode::Browse || !MessageService::askOkCancel(this, kAskCancel, kCaption))
        return false;
    const qint64 id = m_editing.id;
    m_mode = Mode::Browse;
    fillGrid(); // drops a row being added
    m_filling = true;
    for (int r = 0; r < m_view.size(); ++r)
        if (m_all.at(m_view.at(r)).id == id || (id == 0 && r == 0)) {
            m_grid->setCurrentCell(r, 0);
            m_grid->selectRow(r);
            break;
        }
    m_filling = false;
    showRecord();
    applyState();
    return true;
}

bool TFrmUser::removeIds(const QList<qint64> &ids)
{
    QSqlDatabase db = Database::con1();
    Transaction tr(db);
    if (!tr.isActive()) {
        MessageService::error(this, tr.errorText());
        return false;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("Delete From Employee Where A_ID = ? And A_Lock = 0"));
    for (qint64 id : ids) {
        q.addBindValue(id);
        if (!q.exec()) {
            MessageService::error(this, q.lastError().text());
            return false;
        }
    }
    if (!tr.commit()) {
        MessageService::error(this, tr.errorText());
        return false;
    }
    return true;
}

bool TFrmUser::deleteRows()
{
    if (m_mode != Mode::Browse
        || !RightsCheck::check(Rights::Tree::XTWH, Rights::XTWH::UserDelete, true, this) || currentIndex() < 0)
        return false;
    const Record cur = current();
    if (cur.locked) {
        MessageService::information(this, kAdminNoDelete, kCaption);
        return false;
    }
    QList<Record> chosen;
    for (const QModelIndex &ix : m_grid->selectionModel()->selectedRows())
        chosen.append(m_all.at(m_view.at(ix.row())));
    if (chosen.size() < 2)
        chosen = {cur};
    QList<Row> rows;
    for (const Record &r : chosen)
        rows.append(Row{r.id, r.code, r.locked, r.superUser});
    if (anyLocked(rows)) {
        MessageService::information(this, kAdminNoDelete, kCaption);
        return false;
    }
    for (const Record &r : chosen)
        if (sameCode(r.code, LoginContext::instance().CurUserCode)) {
            MessageService::information(this, kNoDeleteSelf, kCaption);
            return false;
        }
    if (!MessageService::askYesNo(this, chosen.size() < 2 ? kAskDeleteOne : kAskDeleteMany, kCaption))
        return false;
    QList<qint64> ids;
    for (const Record &r : chosen)
        ids.append(r.id);
    const int row = currentIndex();
    const bool ok = removeIds(ids);
    load(0);
    setCurrentIndex(qMin(row, rowCount() - 1));
    return ok;
}

void TFrmUser::moveTo(int how)
{
    if (m_mode != Mode::Browse || m_view.isEmpty())
        return;
    const int cur = currentIndex();
    const int last = rowCount() - 1;
    const int target = how == 0 ? 0 : how == 1 ? qMax(0, cur - 1) : how == 2 ? qMin(last, cur + 1) : last;
    setCurrentIndex(target);
}

void TFrmUser::find()
{
    if (m_mode != Mode::Browse)
        return;
    UserSearchDialog dlg(UserSearchDialog::Kind::Find,
                         {QStringLiteral("名称"), QStringLiteral("代码"), QStringLiteral("备注")}, this);
    if (MessageService::modal(&dlg) != QDialog::Accepted || dlg.text().isEmpty())
        return;
    for (int r = 0; r < m_view.size(); ++r) {
        const Record &rec = m_all.at(m_view.at(r));
        const QString value = dlg.fieldIndex() == 1 ? rec.code : dlg.fieldIndex() == 2 ? rec.memo : rec.name;
        if (UserSearchDialog::matches(value, dlg.text())) {
            setCurrentIndex(r);
            return;
        }
    }
    MessageService::information(this, UserSearchDialog::kNotFound);
}

void TFrmUser::filter()
{
    if (m_mode != Mode::Browse)
        return;
    UserSearchDialog dlg(UserSearchDialog::Kind::Filter,
                         {QStringLiteral("名称"), QStringLiteral("备注"), QStringLiteral("代码")}, this);
    if (MessageService::modal(&dlg) != QDialog::Accepted)
        return;
    const QStringList texts = dlg.texts();
    if (texts.join(QString()).isEmpty()) {
        MessageService::information(this, UserSearchDialog::kNoCondition);
        return;
    }
    m_filter = texts;
    load(current().id);
}

void TFrmUser::assignRights()
{
    if (m_mode != Mode::Browse || currentIndex() < 0
        || !RightsCheck::check(Rights::Tree::XTWH, Rights::XTWH::UserRightRun, true, this))
        return;
    const Record rec = current();
    const QString refusal = rightsRefusal(rec.locked, rec.superUser);
    if (!refusal.isEmpty()) {
        MessageService::information(this, refusal, kCaption);
        return;
    }
    TFrmUserRight::openFor(this, rec.code);
}

bool TFrmUser::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves on to the next box, as in the rest of the program.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (watched == m_code && m_mode != Mode::Browse && m_code->text() != m_acceptedCode && !checkCode())
                return true;
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmUser::closeEvent(QCloseEvent *event)
{
    if (m_mode != Mode::Browse) {
        const auto answer = MessageService::instance().show(this, MessageService::Icon::Question, kCaption,
                                                            kAskSaveOnClose, MessageService::Buttons::YesNoCancel);
        if (answer == MessageService::Answer::Cancel || (answer == MessageService::Answer::Yes && !save())) {
            event->ignore();
            return;
        }
        m_mode = Mode::Browse;
    }
    // The rights window opened from here goes with this window; it may still hold unsaved rights.
    if (TFrmUserRight *rights = TFrmUserRight::instance(); rights && rights->parentWidget() == this) {
        if (!rights->close()) {
            event->ignore();
            return;
        }
    }
    OperationLog::write(OperationLog::kExit, m_actionCaption);
    event->accept();
}
