/*
 * Maintains the rows of the Employee table in one window: a toolbar, a read-only grid over the
 * data set, and an editor panel for the current row. The base RecordWindow drives new, edit,
 * delete and save, and calls back into the hooks here for rights, the start of an entry, checks,
 * the write and deletion. Every row change refills the editors (showRecord) and then re-derives
 * each control's enabled or read-only state from the mode, the row and the logged-in user
 * (applyState). The rights window is found through the opener or opened here, and it is closed
 * together with this window.
 */
#include "shell/User.h"
#include "shell/WindowOpener.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/FilterDialog.h"
#include "platform/widgets/LocateDialog.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/ReadOnlyGrid.h"
#include "platform/widgets/WindowPlacement.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/PasswordHash.h"
#include "shell/RecordToolBar.h"
#include "shell/RightsCheck.h"
#include "shell/UserCheckBox.h"
#include "shell/UserRight.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using namespace UserRules;

namespace {
// The text colour of the editors whenever applyState finds them not in edit colours.
const QColor kBrowseText(0x80, 0x80, 0x80);
// The key under which the opener keeps the rights window; the lookup and adopt in assignRights
// must use the same key.
const QString kRightsAction = QStringLiteral("Act_UserRight");

// Only the Text role of the widget's palette changes; every other role is kept.
void setTextColour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}
} // namespace

// buildUi must run before refresh, because load and the after-scroll handler use the data set,
// grid and editors it creates.
TFrmUser::TFrmUser(QWidget *owner, const QString &actionCaption) : RecordWindow(owner, actionCaption)
{
    setObjectName(QStringLiteral("FrmUser"));
    setWindowTitle(kWindowCaption);
    // A window of its own beside the main window (minimised with it), not a dialog over it.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    refresh();
}

TFrmUser::~TFrmUser() = default;

void TFrmUser::buildUi()
{
    m_bar = new RecordToolBar(this);
    using C = RecordToolBar::Command;
    connectRecordCommands(m_bar);
    connect(m_bar->command(C::Refresh), &QAction::triggered, this, &TFrmUser::refresh);
    connect(m_bar->command(C::Find), &QAction::triggered, this, &TFrmUser::find);
    connect(m_bar->command(C::Filter), &QAction::triggered, this, &TFrmUser::filter);
    connect(m_bar, &RecordToolBar::moveRequested, this, &TFrmUser::moveTo);

    m_qry = new DataSet(Database::kCon1, this);
    m_qry->setObjectName(QStringLiteral("Qry_User"));
    // Every move to another row refills the editors and re-derives the controls, so they never
    // show one row while judging by another.
    m_qry->setAfterScroll([this] {
        showRecord();
        applyState();
    });
    // The built-in administrator is never deleted, whatever asks for it.
    m_qry->setBeforeDelete([this] { return !m_qry->asBool(QStringLiteral("A_Lock")); });
    m_model = new DataSetModel(m_qry, this);
    m_grid = ReadOnlyGrid::make(this, QStringLiteral("DBGridEh1"), m_model);
    m_grid->setMultiSelect(true);
    m_grid->setShowRowNumbers(true);
    m_grid->setAlternatingRowColors(true);
    // The memo column stays hidden: it is there for the find and filter dialogs.
    m_grid->setColumns({DBGridColumn::make(QStringLiteral("A_Code"), QStringLiteral("代码"), 80),
                        DBGridColumn::make(QStringLiteral("A_Name"), QStringLiteral("名称"), 120),
                        DBGridColumn::make(QStringLiteral("A_Memo"), QStringLiteral("备注"), 120, false)});
    // The bounds test leaves the font as passed for any row the data set does not hold.
    m_grid->setRowColorCallback([this](int row, QColor *font, QColor *) {
        // The built-in administrators stand out.
        if (row >= 0 && row < m_qry->recordCount()
            && DataSetField::toBool(m_qry->valueAt(row, QStringLiteral("A_Lock"))))
            *font = QColor(Qt::red);
    });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The Delete entry is the toolbar's own action, so the state set by applyState also holds in
    // this menu; "全选" prepares a many-row delete.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("全选"), m_grid, &QTableView::selectAll);
        menu.addAction(m_bar->command(RecordToolBar::Delete));
        menu.exec(m_grid->viewport()->mapToGlobal(p));
    });
    attach(m_qry, m_grid);

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("DBEdit1"));
    m_code->setMaxLength(kCodeWidth);
    // Only checks while editing and when the code differs from the last accepted one, so leaving
    // the box with an unchanged code makes no database query.
    connect(m_code, &QLineEdit::editingFinished, this, [this] {
        if (isEditing() && m_code->text() != m_acceptedCode)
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
    // A plain text edit has no length limit, so a longer text (typed or pasted) is cut back to
    // kMemoWidth. setPlainText puts the cursor at the start, hence the move to the end.
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_memo->toPlainText();
        if (t.size() > kMemoWidth) {
            m_memo->setPlainText(Sql::truncateToWidth(t, kMemoWidth));
            m_memo->moveCursor(QTextCursor::End);
        }
    });
    m_disabledBox = new UserCheckBox(QStringLiteral("帐户已停用"), this);
    m_disabledBox->setObjectName(QStringLiteral("DBCheckBox1"));
    // UserCheckBox reports a click it refused; boxRefused decides whether a message explains it.
    connect(m_disabledBox, &UserCheckBox::refused, this, [this] { boxRefused(false); });
    m_superBox = new UserCheckBox(QStringLiteral("超级用户(无需分配用户权限)"), this);
    m_superBox->setObjectName(QStringLiteral("DBCheckBox2"));
    connect(m_superBox, &UserCheckBox::refused, this, [this] { boxRefused(true); });
    m_rightsButton = new QPushButton(QStringLiteral("权限分配"), this);
    m_rightsButton->setObjectName(QStringLiteral("AdvGlowButton5"));
    // Enter on the button moves on like everywhere else in the window; only a click assigns rights.
    m_rightsButton->setAutoDefault(false);
    connect(m_rightsButton, &QPushButton::clicked, this, &TFrmUser::assignRights);

    // The event filter gives these editors Enter handling: the code check on Enter and moving on
    // from the memo.
    for (QWidget *w : std::initializer_list<QWidget *>{m_code, m_name, m_password, m_memo, m_disabledBox, m_superBox})
        w->installEventFilter(this);

    auto *form = new QGridLayout;
    const std::pair<const char *, QWidget *> rows[] = {
        {"代    码：", m_code}, {"名    称：", m_name}, {"密    码：", m_password}, {"备    注：", m_memo}};
    int r = 0;
    // Starts as the default font; it is captured from the code label after styling, so rows 1 and
    // 2 copy it and the memo label keeps the default.
    QFont keyFont;
    for (const auto &[caption, editor] : rows) {
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(editor);
        // The code takes the key-field label style; name and password take its font.
        if (r == 0 && TFMain::instance())
            TFMain::instance()->ApplyLabelStyle(label);
        else if (r < 3)
            label->setFont(keyFont);
        // Captured after the style is applied at row 0. Without a main window, it is simply the
        // label's default font.
        if (r == 0)
            keyFont = label->font();
        form->addWidget(label, r, 0, Qt::AlignRight | Qt::AlignTop);
        form->addWidget(editor, r, 1);
        ++r;
    }
    form->addWidget(m_disabledBox, r++, 1);
    form->addWidget(m_superBox, r++, 1);
    form->addWidget(m_rightsButton, r++, 1, Qt::AlignLeft);
    // The stretch below the last row keeps the form at the top of the panel.
    form->setRowStretch(r, 1);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setLayout(form);

    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addWidget(panel, 1);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(m_bar);
    main->addLayout(body);
    resize(560, 360);
}

// The logged-in user's code and super-user flag; controlState and the may-change rules judge every
// change against this.
UserRules::Actor TFrmUser::actor() const
{
    const LoginContext &ctx = LoginContext::instance();
    return Actor{ctx.CurUserCode, ctx.IsSuperUser};
}

// Zero while the query is not open, for example after a failed load, so navigation and deletes see
// an empty list.
int TFrmUser::rowCount() const { return m_qry->isActive() ? m_qry->recordCount() : 0; }

int TFrmUser::currentIndex() const { return m_qry->isActive() ? m_qry->currentRow() : -1; }

// Any row outside the open data set gives a default Record (id 0, empty texts, all flags false).
TFrmUser::Record TFrmUser::recordAt(int row) const
{
    if (!m_qry->isActive() || row < 0 || row >= m_qry->recordCount())
        return {};
    auto text = [&](const char *field) { return m_qry->valueAt(row, QString::fromLatin1(field)).toString(); };
    auto yes = [&](const char *field) { return DataSetField::toBool(m_qry->valueAt(row, QString::fromLatin1(field))); };
    return Record{m_qry->valueAt(row, QStringLiteral("A_ID")).toLongLong(),
                  text("A_Code"),
                  text("A_Name"),
                  text("A_Memo"),
                  yes("A_State"),
                  yes("A_Flag"),
                  yes("A_Lock")};
}

UserRules::Mode TFrmUser::mode() const
{
    if (!isEditing())
        return Mode::Browse;
    return m_adding ? Mode::Insert : Mode::Edit;
}

// In Edit mode this returns the snapshot from entryBegun, not the editors' text, so the rules
// compare against the values as stored.
TFrmUser::Record TFrmUser::current() const
{
    switch (mode()) {
    case Mode::Insert:
        return Record{};
    case Mode::Edit:
        return m_editing;
    case Mode::Browse:
        break;
    }
    return recordAt(currentIndex());
}

UserRules::Row TFrmUser::currentRow() const
{
    const Record rec = current();
    return Row{rec.id, rec.code, rec.locked, rec.superUser};
}

// Refused while editing, so the row with an unsaved entry stays current; also refused outside
// 0..rowCount()-1.
bool TFrmUser::setCurrentIndex(int row)
{
    if (isEditing() || row < 0 || row >= rowCount())
        return false;
    return m_qry->setCurrentRow(row);
}

// If the first row cannot become current, nothing is selected. Each index is mapped through the
// grid's model because the grid shows a view of m_model; the Rows flag widens the A_Code cell to
// the whole row.
void TFrmUser::selectRows(const QList<int> &rows)
{
    if (rows.isEmpty() || !setCurrentIndex(rows.first()))
        return;
    // Row by row, so the grid keeps the order of the selection.
    m_grid->clearSelection();
    const int column = m_model->columnOfField(QStringLiteral("A_Code"));
    for (int r : rows) {
        if (r >= 0 && r < rowCount())
            m_grid->selectionModel()->select(m_grid->gridModel()->mapFromSource(m_model->index(r, column)),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// keepId 0 skips the locate. Rows come back in A_ID order, and the locate puts the cursor back on
// the same user after a reload.
void TFrmUser::load(qint64 keepId)
{
    try {
        ScrollHandlerGuard guard(*m_qry);
        m_qry->clearFilter();
        m_qry->open(QStringLiteral("Select * From Employee Order By A_ID"));
        if (keepId)
            m_qry->locate(QStringLiteral("A_ID"), keepId);
    } catch (const DataSetError &e) {
        // After a failure the after-scroll work is done by hand, so the editors and buttons match
        // whatever the data set now holds.
        MessageService::error(this, e.message());
        showRecord();
        applyState();
    }
}

void TFrmUser::showRecord()
{
    const Record rec = current();
    m_code->setText(rec.code);
    m_name->setText(rec.name);
    // A stored password is never shown; the box is only for typing a new one.
    m_password->clear();
    m_memo->setPlainText(rec.memo);
    m_disabledBox->setChecked(rec.disabled);
    m_superBox->setChecked(rec.superUser);
}

// The flags array follows the order of RecordToolBar::Command, with the last command enabled in
// every state. The editors become read-only rather than disabled, so their text stays readable in
// grey.
void TFrmUser::applyState()
{
    const Mode m = mode();
    const ControlState s = controlState(m, currentRow(), actor());
    const bool flags[] = {s.actNew,     s.actEdit, s.actDelete, s.actSave, s.actCancel,
                          s.actRefresh, s.actFind, s.actFilter, true};
    for (int i = 0; i < RecordToolBar::kCommandCount; ++i)
        m_bar->command(RecordToolBar::Command(i))->setEnabled(flags[i]);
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
    // The hint appears only when editing an existing row with an editable password box; leaving
    // the box empty keeps the stored hash.
    m_password->setPlaceholderText(m == Mode::Edit && s.password ? QStringLiteral("不修改密码请留空") : QString());
    // Navigation is offered only while browsing.
    m_bar->setNavigation(m == Mode::Browse, rowCount(), currentIndex());
}

void TFrmUser::statesChanged()
{
    showRecord();
    applyState();
}

// Reloading during an entry would discard it, so refresh does nothing then; otherwise it reloads
// and returns to the current user's id.
void TFrmUser::refresh()
{
    if (isEditing())
        return;
    load(current().id);
}

// New and Edit map to their own rights; anything else is a delete.
bool TFrmUser::mayStart(Start what)
{
    const int right = what == Start::New    ? Rights::XTWH::UserNew
                      : what == Start::Edit ? Rights::XTWH::UserEdit
                                            : Rights::XTWH::UserDelete;
    return RightsCheck::check(Rights::Tree::XTWH, right, true, this);
}

void TFrmUser::entryBegun(bool adding)
{
    // Still browsing here: current() is the row as stored (an appended row is empty).
    m_adding = adding;
    // The accepted code starts as the stored one (empty for a new row), so the code check runs
    // only once the code is changed.
    m_editing = adding ? Record{} : current();
    m_acceptedCode = m_editing.code;
    // The new row shows at the end of the list while it is being entered, not as a selection.
    m_grid->clearSelection();
}

// Entry always starts at the code, whether adding or editing.
void TFrmUser::focusEntry(bool) { m_code->setFocus(); }

bool TFrmUser::checkCode()
{
    // The message box takes the focus from the code box, which then reports its editing finished: that
    // must not check (and complain) a second time while this check is still on screen.
    if (m_checkingCode)
        return false;
    // The rollback clears the flag on every return path below.
    const QScopedValueRollback<bool> busy(m_checkingCode, true);
    const QString code = m_code->text();
    bool taken = false;
    QString error;
    // In Edit mode the row's own id is excluded, so keeping one's code is no duplicate; a new row
    // passes 0. If the query fails, the error is shown and the code counts as refused.
    if (!UserRules::codeTaken(Database::con1(), code, mode() == Mode::Edit ? m_editing.id : 0, &taken, &error)) {
        MessageService::error(this, error);
        return false;
    }
    if (taken) {
        // The refused code stays in the box, selected, to be corrected.
        MessageService::information(this, kDuplicateCode, kCaption);
        m_code->setFocus();
        m_code->selectAll();
        return false;
    }
    m_acceptedCode = code;
    return true;
}

// Silent while browsing. A locked row in Edit gets the administrator message for either box;
// otherwise only the super-user box explains its refusal, and a refused disabled box says nothing.
void TFrmUser::boxRefused(bool superBox)
{
    const Mode m = mode();
    if (m == Mode::Browse)
        return;
    const Row row = currentRow();
    if (m == Mode::Edit && row.locked)
        MessageService::information(this, superBox ? kAdminNoUnflag : kAdminNoDisable, kCaption);
    else if (superBox)
        MessageService::information(this, kNoChangeFlag, kCaption);
}

bool TFrmUser::checkEntry()
{
    const Mode m = mode();
    const QString code = m_code->text();
    const QString name = m_name->text();
    const QString password = m_password->text();
    // The message names the failing field, which gets the focus: code, name, or else the password.
    const SaveCheck check = checkForSave(m, code, name, password);
    if (check.field != Field::None) {
        MessageService::information(this, check.message, kCaption);
        (check.field == Field::Code ? m_code : check.field == Field::Name ? m_name : m_password)->setFocus();
        return false;
    }
    // Run again at save whatever m_acceptedCode holds, so the code is checked against the table as
    // it is at the moment of saving.
    if (!checkCode())
        return false;
    // The editors are read-only where a change is not allowed; the save checks again all the same.
    const Row row = m == Mode::Insert ? Row{} : currentRow();
    const Actor who = actor();
    // The identity is code, name and password. For example, a protected row whose memo alone
    // changed passes this test.
    if (!mayChangeIdentity(row, who)
        && (code != m_editing.code || name != m_editing.name || !keepsPassword(m, password))) {
        MessageService::information(this, kNoChangeProtected, kCaption);
        return false;
    }
    // Only a change from the stored flag is judged; leaving the flag as it was always passes.
    if (m_superBox->isChecked() != m_editing.superUser && !mayChangeSuperFlag(row, who)) {
        MessageService::information(this, row.locked ? kAdminNoUnflag : kNoChangeFlag, kCaption);
        return false;
    }
    if (m_disabledBox->isChecked() != m_editing.disabled && !mayChangeDisabled(row)) {
        MessageService::information(this, kAdminNoDisable, kCaption);
        return false;
    }
    return true;
}

bool TFrmUser::store()
{
    const Mode m = mode();
    const QString code = m_code->text();
    const QString name = m_name->text();
    const QString password = m_password->text();
    try {
        // The row is put into edit only if the base has not already done so; a refused edit writes
        // nothing.
        if (!m_qry->isEditing() && !m_qry->edit())
            return false;
        m_qry->setValue(QStringLiteral("A_Code"), code);
        m_qry->setValue(QStringLiteral("A_Name"), name);
        // The password is written only when it changes, and only as its hash.
        if (!keepsPassword(m, password))
            m_qry->setValue(QStringLiteral("A_PassWord"), PasswordHash::hash(password));
        m_qry->setBool(QStringLiteral("A_State"), m_disabledBox->isChecked());
        m_qry->setBool(QStringLiteral("A_Flag"), m_superBox->isChecked());
        m_qry->setValue(QStringLiteral("A_Memo"), m_memo->toPlainText());
        if (m == Mode::Insert) {
            // A new user is never protected and starts without rights.
            m_qry->setBool(QStringLiteral("A_Lock"), false);
            // The three rights columns start empty for a new user.
            for (const char *rights : {"A_XTWH", "A_JCSJ", "A_XSGL"})
                m_qry->setValue(QString::fromLatin1(rights), QStringLiteral(""));
        }
        if (!m_qry->post())
            return false;
    } catch (const DataSetError &e) {
        // The row stays in edit, so nothing typed is lost.
        MessageService::error(this, e.message());
        return false;
    }
    // The session follows its own row, so the screen lock and the password change still find it.
    LoginContext &ctx = LoginContext::instance();
    // Matched on the code before the change, because the row may just have been renamed.
    if (m == Mode::Edit && sameCode(m_editing.code, ctx.CurUserCode)) {
        ctx.CurUserCode = code;
        ctx.CurUserName = name;
    }
    return true;
}

// Bookmarks are taken first because row numbers shift as rows go: after removing row 2, the old
// row 5 is row 4. Cached updates are switched off again on every path.
bool TFrmUser::deleteAllOrNone(const QList<int> &rows)
{
    QList<DataSet::Bookmark> marks;
    for (int r : rows)
        marks.append(m_qry->bookmarkAt(r));
    // Every chosen row goes, or none: the deletes are gathered and written in one transaction.
    bool ok = true;
    try {
        ScrollHandlerGuard guard(*m_qry);
        m_qry->setCachedUpdates(true);
        for (DataSet::Bookmark b : marks) {
            if (!m_qry->gotoBookmark(b) || !m_qry->remove()) {
                ok = false;
                break;
            }
        }
        if (ok)
            m_qry->applyUpdates();
        else
            m_qry->cancelUpdates();
        m_qry->setCachedUpdates(false);
    } catch (const DataSetError &e) {
        m_qry->cancelUpdates();
        m_qry->setCachedUpdates(false);
        MessageService::error(this, e.message());
        ok = false;
    }
    return ok;
}

// The current row is tested first, so a locked current row is refused even when other rows are
// selected.
bool TFrmUser::removeChosen()
{
    const Record cur = current();
    if (cur.locked) {
        MessageService::information(this, kAdminNoDelete, kCaption);
        return false;
    }
    QList<int> chosen = m_grid->selectedSourceRows(); // in the order they were selected
    // With fewer than two rows selected, only the current row is deleted, and the single-row
    // question is asked.
    if (chosen.size() < 2)
        chosen = {currentIndex()};
    QList<Row> rows;
    for (int r : chosen) {
        const Record rec = recordAt(r);
        rows.append(Row{rec.id, rec.code, rec.locked, rec.superUser});
    }
    if (anyLocked(rows)) {
        MessageService::information(this, kAdminNoDelete, kCaption);
        return false;
    }
    // Any chosen row that belongs to the logged-in user refuses the whole delete.
    for (const Row &r : rows)
        if (sameCode(r.code, LoginContext::instance().CurUserCode)) {
            MessageService::information(this, kNoDeleteSelf, kCaption);
            return false;
        }
    if (!MessageService::askBeforeLoss(this, chosen.size() < 2 ? kAskDeleteOne : kAskDeleteMany, kCaption))
        return false;
    return deleteAllOrNone(chosen);
}

// Ignored during an entry or on an empty list.
void TFrmUser::moveTo(int how)
{
    if (isEditing() || rowCount() == 0)
        return;
    RecordToolBar::walk(m_qry, how);
}

void TFrmUser::find()
{
    if (isEditing())
        return;
    // The search looks in the name column; the filter covers name, memo and code, and the hidden
    // memo column lets the filter see the memo.
    LocateDialog::run(m_grid, QStringLiteral("A_Name"));
}

void TFrmUser::filter()
{
    if (isEditing())
        return;
    FilterDialog::run(m_grid, {QStringLiteral("A_Name"), QStringLiteral("A_Memo"), QStringLiteral("A_Code")});
}

// Needs a browsed current row and the right to run rights assignment. rightsRefusal then judges by
// the locked and super-user flags.
void TFrmUser::assignRights()
{
    if (isEditing() || currentIndex() < 0
        || !RightsCheck::check(Rights::Tree::XTWH, Rights::XTWH::UserRightRun, true, this))
        return;
    const Record rec = current();
    const QString refusal = rightsRefusal(rec.locked, rec.superUser);
    if (!refusal.isEmpty()) {
        MessageService::information(this, refusal, kCaption);
        return;
    }
    // One rights window at a time: the one the main window's action opened, else the one opened here.
    TFrmUserRight *rights = m_opener ? qobject_cast<TFrmUserRight *>(m_opener->openWindow(kRightsAction)) : nullptr;
    if (!rights)
        rights = m_rights;
    if (!rights) {
        // Created with this window as its parent; mayClose uses that to tell the rights window
        // opened here from one owned by the main window. adopt then registers it with the opener.
        rights = new TFrmUserRight(this);
        rights->show();
        if (m_opener)
            m_opener->adopt(kRightsAction, rights);
    }
    m_rights = rights;
    // Whichever window is used, it moves to the current user's code.
    rights->positionOnUser(rec.code);
    WindowOpener::bringToFront(rights);
}

bool TFrmUser::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves on to the next box as Tab does (the window does that for the boxes that pass Enter on).
    // A refused code keeps the focus in its box; the memo would take Enter as a line break.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            // A refused code swallows Enter, so the focus stays in the box. An accepted or
            // unchanged code lets Enter pass on to the base window.
            if (watched == m_code && isEditing() && m_code->text() != m_acceptedCode && !checkCode())
                return true;
            if (watched == m_memo) {
                focusNextChild();
                return true;
            }
        }
    }
    return RecordWindow::eventFilter(watched, event);
}

void TFrmUser::showEvent(QShowEvent *event)
{
    // Opens centred on the window that owns it (the main window).
    if (!m_placed && parentWidget()) {
        m_placed = true;
        WindowPlacement::centre(this);
    }
    RecordWindow::showEvent(event);
}

// The rights window is closed only if this window is its parent. If that window refuses to close
// (for example, with unsaved rights), this window stays open too. QPointer is null once the rights
// window is gone.
bool TFrmUser::mayClose()
{
    // The rights window opened from here goes with this window; it may still hold unsaved rights.
    return !m_rights || m_rights->parentWidget() != this || m_rights->close();
}

TFrmUserRight *TFrmUser::rightsWindow() const { return m_rights; }
