// Header entry: browse and edit mode, new, edit, copy, cancel, the client fill and learning.
#include "delivery/NotePrintCommands.h"
#include "delivery/SaleXSD.h"
#include "shell/SettingsService.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataBinding.h"
#include "platform/widgets/MessageService.h"
#include "shell/BrowseEditController.h"
#include "shell/LoginContext.h"
#include "shell/PickLists.h"
#include "shell/RightsCheck.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>

using Mode = BrowseEditController::Mode;
using NoteHeaderRules::Entry;

namespace {
// Shown by act_xgExecute and Act_copyExecute when the list is inactive or empty.
const QString kEmptyList = QStringLiteral("表记录为空，操作无效！");

// Header fields filled by the program (defaults, client fill, copy): their learning handlers stay quiet,
// so only what the user types or picks joins a pick list.
const QStringList kLearnedHeaderFields{QStringLiteral("CarNumber"), QStringLiteral("handman"),
                                       QStringLiteral("payment"), QStringLiteral("postname")};
} // namespace

// Binds each header widget to its field of m_list by widget type; widgets of any other type get no
// binding. The payment box must be an editable QComboBox, since it and its line edit are used
// without a check.
void TFSaleXSD::bindHeader()
{
    for (auto it = m_header.cbegin(); it != m_header.cend(); ++it) {
        DataBinding *b = nullptr;
        if (auto *e = qobject_cast<QLineEdit *>(it.value()))
            b = new LineEditBinding(e, m_list, it.key());
        else if (auto *c = qobject_cast<QComboBox *>(it.value()))
            b = new ComboBoxBinding(c, m_list, it.key());
        else if (auto *d = qobject_cast<QDateEdit *>(it.value()))
            b = new DateEditBinding(d, m_list, it.key());
        if (b)
            b->setAutoEdit(false); // the header is typed into only after new, edit or copy
    }
    // The payment list is read again each time the box is entered.
    auto *payment = qobject_cast<QComboBox *>(m_header.value(QStringLiteral("payment")));
    payment->installEventFilter(this);
    payment->lineEdit()->installEventFilter(this);
    // Whenever focus lands on the payment box or a child of it in edit mode, its list is read
    // again from the pick lists.
    connect(qApp, &QApplication::focusChanged, this, [this, payment](QWidget *, QWidget *now) {
        if (now && (now == payment || payment->isAncestorOf(now)) && isEditing())
            refillCombo(payment, PickLists::values(Database::con1(), PickLists::kPayment));
    });
}

// Registers the browse and edit rules of actions and widgets with m_modes; the lambdas capture
// this, so they read m_lines, m_entry and the flags at each check.
void TFSaleXSD::registerModes()
{
    const auto browse = BrowseEditController::BrowseOnly;
    const auto edit = BrowseEditController::EditOnly;
    for (const char *n : {"act_cx", "act_xz", "Act_copy", "act_yl", "act_dy", "act_dc"})
        m_modes->addAction(m_actions.value(QString::fromLatin1(n)), browse);
    for (const char *n : {"act_ok", "act_can"})
        m_modes->addAction(m_actions.value(QString::fromLatin1(n)), edit);
    // Lines: the line commands need a line to work on; choosing products only edit mode.
    auto hasLines = [this](Mode m) { return m == Mode::Edit && m_lines->isActive() && !m_lines->isEmpty(); };
    // Example: in edit mode with no line in m_lines, the add and delete line commands are off; in
    // browse mode they are always off.
    m_modes->addAction(m_actions.value(QStringLiteral("Act_zjyh")), hasLines);
    m_modes->addAction(m_actions.value(QStringLiteral("Act_scyh")), hasLines);
    for (const char *n : {"LineMenu_Add", "LineMenu_Delete"})
        m_modes->addAction(m_lineMenu->findChild<QAction *>(QString::fromLatin1(n)), hasLines);
    m_modes->addWidget(m_addLine, hasLines);
    m_modes->addWidget(m_removeLine, hasLines);
    m_modes->addAction(m_actions.value(QStringLiteral("Act_xzcp")), edit);
    m_modes->addWidget(m_pickProduct, edit);
    m_modes->addWidget(findChild<QToolButton *>(QStringLiteral("SpeedButton1")), edit);
    m_modes->addEditor(m_barCode);
    for (QWidget *w : std::as_const(m_header)) {
        if (w == m_header.value(QStringLiteral("code")))
            continue;
        m_modes->addEditor(w);
    }
    // The code box is skipped above and added here with an extra rule from
    // NoteHeaderRules::numberBoxEnabled, fed the entry kind and the BillInfo flags.
    QWidget *code = m_header.value(QStringLiteral("code"));
    m_modes->addEditor(code);
    m_modes->addWidget(code, [this](Mode m) {
        return NoteHeaderRules::numberBoxEnabled(m == Mode::Edit, m_entry, m_autoCode, m_allowEdit);
    });
    m_modes->addEditor(m_lineGrid);
    m_modes->addWidget(m_listGrid, browse);
    m_modes->addWidget(m_searchGroup, browse);
    // Actions of saving, deleting, states and printing join with their rules; until then they stay off.
    for (const char *n : {"Act_pcl"})
        m_modes->addAction(m_actions.value(QString::fromLatin1(n)), [](Mode) { return false; });
    NotePrintCommands::wire(*this, *m_modes, m_actions);
    m_modes->addAction(m_actions.value(QStringLiteral("act_ok")), [this](Mode m) { return m == Mode::Edit; });
    // In edit mode the client boxes show a tool tip, which is cleared in browse mode; navigation
    // is updated on each switch.
    connect(m_modes, &BrowseEditController::modeChanged, this, [this](Mode m) {
        const QString hint = m == Mode::Edit ? QStringLiteral("在此选择或双击选择") : QString();
        m_header.value(QStringLiteral("clientcode"))->setToolTip(hint);
        m_header.value(QStringLiteral("clientname"))->setToolTip(hint);
        updateNavigation();
    });
}

// Connects the header record's handlers: after-scroll, the client fill on a change of code or
// name, and learning for the four fields of kLearnedHeaderFields.
void TFSaleXSD::wireHeaderHandlers()
{
    m_list->setAfterScroll([this] { Qry_XsfhAfterScroll(); });
    m_list->setFieldChangeHandler(QStringLiteral("clientcode"), [this](DataSetField &) { onClientChanged(false); });
    m_list->setFieldChangeHandler(QStringLiteral("clientname"), [this](DataSetField &) { onClientChanged(true); });
    struct Learned
    {
        const char *field;
        QString type;
        int row;
    };
    const Learned learned[] = {{"CarNumber", PickLists::kCar, SettingsRow::kLearnCarNumbers},
                               {"handman", PickLists::kSalesman, SettingsRow::kLearnSalesmen},
                               {"payment", PickLists::kPayment, SettingsRow::kLearnPayments},
                               {"postname", PickLists::kCarrier, SettingsRow::kLearnCarriers}};
    for (const Learned &l : learned) {
        // Copies of the entry's values are captured, since the array is local and the handlers
        // outlive it.
        const QString field = QString::fromLatin1(l.field);
        const QString type = l.type;
        const int row = l.row;
        // Payment gets no box, so learn refreshes no list for it.
        m_list->setFieldChangeHandler(field, [this, field, type, row](DataSetField &f) {
            // The payment list is rebuilt on entering its box; the others are read again now.
            auto *box = field == QLatin1String("payment") ? nullptr : qobject_cast<QComboBox *>(m_header.value(field));
            learn(type, f.asString(), row, box);
        });
    }
}

// Does nothing while the option row is off. Adds the value to the pick list of its type; on
// failure the error is reported and no list is refreshed. Otherwise a given combo is refilled, or,
// for units and colours, the line grid's unit or color column gets the new list when that column
// exists.
void TFSaleXSD::learn(const QString &type, const QString &value, int row, QComboBox *list)
{
    if (!optionOn(row))
        return;
    QString error;
    if (PickLists::learn(Database::con1(), type, value, &error) == PickLists::Learned::Failed) {
        reportError(error);
        return;
    }
    if (list)
        refillCombo(list, PickLists::values(Database::con1(), type));
    else if (type == PickLists::kUnit || type == PickLists::kColour) {
        const int pos =
            m_lineGrid->findColumn(type == PickLists::kUnit ? QStringLiteral("unit") : QStringLiteral("color"));
        if (pos >= 0)
            m_lineGrid->setColumnPickListAt(pos, PickLists::values(Database::con1(), type));
    }
}

void TFSaleXSD::enterEdit(Entry entry)
{
    m_entry = entry;
    m_modes->setMode(Mode::Edit);
}

// Back to browse: the entry kind is cleared, the bar code box is emptied and the line summary is
// refreshed.
void TFSaleXSD::leaveEdit()
{
    m_entry = Entry::None;
    m_modes->setMode(Mode::Browse);
    m_barCode->clear();
    refreshLineSummary();
}

// Fills the defaults of a new header, with learning quiet for the program-set fields. orderdate is
// the start of the day kDeliveryDays days after today: with a setting of 3 on day D, it is D+3 at
// 00:00. Totals are zero, the four flags are false, and with auto numbering the code takes
// kAutoNumberText.
void TFSaleXSD::fillNewHeader()
{
    FieldHandlerGuard quiet(*m_list, kLearnedHeaderFields);
    const QDateTime now = Clock::instance().now();
    m_list->setValue(QStringLiteral("makedate"), now);
    m_list->setValue(
        QStringLiteral("orderdate"),
        now.date().addDays(NoteLineMath::wholeNumber(Settings::text(SettingsRow::kDeliveryDays))).startOfDay());
    m_list->setValue(QStringLiteral("username"), LoginContext::instance().CurUserName);
    for (const char *f : {"cbtotal", "Total", "lrtotal"})
        m_list->setValue(QString::fromLatin1(f), 0.0);
    for (const char *f : {"dy", "sh", "sk", "zf"})
        m_list->setBool(QString::fromLatin1(f), false);
    if (m_autoCode)
        m_list->setValue(QStringLiteral("code"), kAutoNumberText);
}

// Refuses while editing or without the right to add sales notes. A new header record is appended
// and filled, and each default text from the settings is set only when not empty, with learning
// quiet. A failed append returns at once and a DataSetError is reported; in both cases edit mode
// is not entered.
void TFSaleXSD::act_xzExecute()
{
    if (isEditing() || !RightsCheck::check(Rights::Tree::XSGL, Rights::XSGL::SalesNew, true, this))
        return;
    m_listGrid->clearSelection();
    try {
        if (!m_list->append())
            return;
        fillNewHeader();
        FieldHandlerGuard quiet(*m_list, kLearnedHeaderFields);
        const struct
        {
            const char *field;
            int row;
        } defaults[] = {{"ContractNo", SettingsRow::kDefaultContractNo},
                        {"CarNumber", SettingsRow::kDefaultCarNumber},
                        {"handman", SettingsRow::kDefaultSalesman},
                        {"payment", SettingsRow::kDefaultPayment},
                        {"postname", SettingsRow::kDefaultCarrier}};
        for (const auto &d : defaults)
            if (const QString v = Settings::text(d.row); !v.isEmpty())
                m_list->setValue(QString::fromLatin1(d.field), v);
    } catch (const DataSetError &e) {
        reportError(e.message());
        return;
    }
    // A new note has no starting code; it gets one empty line, and the focus goes to the client
    // code.
    m_editStartCode.clear();
    enterEdit(Entry::New);
    appendLine();
    m_header.value(QStringLiteral("clientcode"))->setFocus();
}

// Needs the edit right and a current note. The note's code is kept in m_editStartCode and its
// lines are reloaded by it; refresh follows edit() so the rules see the edit state.
void TFSaleXSD::act_xgExecute()
{
    if (isEditing() || !RightsCheck::check(Rights::Tree::XSGL, Rights::XSGL::SalesEdit, true, this))
        return;
    if (!m_list->isActive() || m_list->isEmpty()) {
        MessageService::information(this, kEmptyList);
        return;
    }
    m_editStartCode = m_list->value(QStringLiteral("code")).toString();
    enterEdit(Entry::Edit);
    reloadLines(m_editStartCode);
    m_list->edit();
    m_modes->refresh();
}

// Does nothing outside edit mode or if the user declines. Header and lines are cancelled and their
// held updates dropped inside a ScrollHandlerGuard on m_list, whose scope ends before leaveEdit.
void TFSaleXSD::act_canExecute()
{
    if (!isEditing())
        return;
    if (!MessageService::askOkCancel(this, QStringLiteral("您确定要取消本次操作吗？")))
        return;
    {
        ScrollHandlerGuard scroll(*m_list);
        m_list->cancel();
        m_list->cancelUpdates();
        m_lines->cancel();
        m_lines->cancelUpdates();
    }
    leaveEdit();
}

// Starts a new note from the current one. Its header values and saved lines are read first, a new
// header is appended and filled, the lines are appended one by one, and the totals and summary are
// recomputed.
void TFSaleXSD::Act_copyExecute()
{
    if (isEditing() || !RightsCheck::check(Rights::Tree::XSGL, Rights::XSGL::SalesNew, true, this))
        return;
    if (!m_list->isActive() || m_list->isEmpty()) {
        MessageService::information(this, kEmptyList);
        return;
    }
    m_listGrid->clearSelection();
    // The header values as shown, and the saved lines of the note.
    QHash<QString, QVariant> header;
    for (const QString &f : NoteHeaderRules::copiedHeaderFields())
        header.insert(f, m_list->value(f));
    QList<QVariantList> lines;
    QSqlQuery q(Database::con1());
    // The lines of a note are those whose mainform is its code, in sid order; a failed query is
    // reported and the mode stays browse.
    q.prepare(QStringLiteral("Select * From xsfh_content Where mainform = ? Order By sid"));
    q.addBindValue(m_list->value(QStringLiteral("code")));
    if (!q.exec()) {
        reportError(Database::describeError(q.lastError()));
        return;
    }
    const QStringList &lineFields = NoteHeaderRules::copiedLineFields();
    while (q.next()) {
        QVariantList row;
        for (const QString &f : lineFields)
            row << q.value(f);
        lines << row;
    }

    try {
        ScrollHandlerGuard scroll(*m_list, ScrollHandlerGuard::AttachOnly);
        if (!m_list->append())
            return;
        // The client fields are quiet too, so the copied code and name do not run onClientChanged
        // and refill the header from the customer list.
        FieldHandlerGuard quiet(*m_list, kLearnedHeaderFields + QStringList{"clientcode", "clientname"});
        fillNewHeader();
        for (const QString &f : NoteHeaderRules::copiedHeaderFields())
            m_list->setValue(f, header.value(f));
        // Set after the copied fields, so auto numbering wins even if those fields include code.
        if (m_autoCode)
            m_list->setValue(QStringLiteral("code"), kAutoNumberText);
    } catch (const DataSetError &e) {
        reportError(e.message());
        return;
    }
    // Empties the lines of the new note before the copied ones are appended.
    reloadLines(QVariant());
    m_editStartCode.clear();
    enterEdit(Entry::Copy);
    m_header.value(QStringLiteral("clientcode"))->setFocus();

    // Appending stops at the first refused line. A DataSetError is reported, but the window stays
    // in edit mode with the lines appended so far, and the totals are still updated.
    try {
        FieldHandlerGuard quiet(
            *m_lines, {"itemcode", "itemname", "spec", "price", "zk", "cbj", "countt", "color", "unit", "money"},
            FieldHandlerGuard::DetachBeforePost);
        ControlsFreezer freeze(*m_lines);
        for (const QVariantList &row : std::as_const(lines)) {
            if (!m_lines->append())
                break; // the line limit
            for (int i = 0; i < lineFields.size(); ++i)
                m_lines->setValue(lineFields.at(i), row.at(i));
            m_lines->post();
        }
    } catch (const DataSetError &e) {
        reportError(e.message());
    }
    updateTotals();
    refreshLineSummary();
}

// Fills the header from the customer whose code or name was just entered; does nothing outside
// editing or for an empty value.
void TFSaleXSD::onClientChanged(bool byName)
{
    if (!m_list->isEditing())
        return;
    const QString value =
        m_list->value(byName ? QStringLiteral("clientname") : QStringLiteral("clientcode")).toString();
    if (value.isEmpty())
        return;
    // The first customer with this code or name (exact, case-sensitive), through the drop-down's index.
    const int drop = byName ? 1 : 0;
    // The drop-down's index is used only when its row count matches the customer data set's record
    // count. Otherwise, say with 1201 records against 1200 rows, findRow searches the Name or Code
    // column.
    const int row = drop < m_customerDrops.size() && m_customerDrops.at(drop).sourceRows() == m_clients->recordCount()
                        ? m_customerDrops.at(drop).sourceRowOf(value)
                        : m_clients->findRow(byName ? QStringLiteral("Name") : QStringLiteral("Code"), {value});
    if (row < 0)
        return; // a value of no customer leaves the rest of the header as it is
    auto at = [this, row](const char *f) { return m_clients->valueAt(row, QString::fromLatin1(f)).toString(); };
    Customer c;
    c.code = at("Code");
    c.name = at("Name");
    c.address = at("Address");
    c.contact = at("contactman");
    c.tel = at("Tel");
    c.payment = at("simple");
    c.carrier = at("postcode");
    c.car = at("CarNumber");
    c.salesman = at("ywgd");
    c.memo = at("Memo");
    applyCustomer(c, byName);
}

// Sets the customer's address, contact, phone, payment, carrier and car, then both client fields.
// The handlers stay quiet meanwhile, so this does not run onClientChanged again or learn values
// the program set.
void TFSaleXSD::applyCustomer(const Customer &c, bool keyedByName)
{
    if (!m_list->isEditing())
        return;
    FieldHandlerGuard quiet(*m_list, kLearnedHeaderFields + QStringList{"clientcode", "clientname"});
    m_list->setValue(QStringLiteral("address"), c.address);
    m_list->setValue(QStringLiteral("contactman"), c.contact);
    m_list->setValue(QStringLiteral("tel"), c.tel);
    m_list->setValue(QStringLiteral("payment"), c.payment);
    m_list->setValue(QStringLiteral("postname"), c.carrier);
    m_list->setValue(QStringLiteral("CarNumber"), c.car);
    // Both keys: the one that was typed holds the same value already, a picked customer sets both.
    Q_UNUSED(keyedByName);
    m_list->setValue(QStringLiteral("clientcode"), c.code);
    m_list->setValue(QStringLiteral("clientname"), c.name);

    // Salesman and remark come from NoteHeaderRules by the chosen sources. An error from either is
    // reported, the salesman's first, and then handman and bz stay as they were; a remark without
    // a value leaves bz unchanged.
    const QSqlDatabase db = Database::con1();
    const auto salesman =
        NoteHeaderRules::salesman(db, NoteHeaderRules::salesmanSource(HandManSource()), c.code, c.salesman);
    const auto remark = NoteHeaderRules::remark(db, NoteHeaderRules::remarkSource(BzSource()), c.code, c.memo);
    if (!salesman.error.isEmpty() || !remark.error.isEmpty()) {
        reportError(salesman.error.isEmpty() ? remark.error : salesman.error);
        return;
    }
    m_list->setValue(QStringLiteral("handman"), *salesman.value);
    if (remark.value)
        m_list->setValue(QStringLiteral("bz"), *remark.value);
}

// Reads the text shown in the client code box, which must be a QComboBox, rather than the record
// field.
QString TFSaleXSD::customerCode() const
{
    return qobject_cast<QComboBox *>(m_header.value(QStringLiteral("clientcode")))->currentText();
}
