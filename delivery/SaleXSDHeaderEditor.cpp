// The note header: its boxes, bindings, the customer fill, new and copied headers and the learning.
#include "delivery/SaleXSDHeaderEditor.h"

#include "delivery/NoteDescription.h"
#include "delivery/NoteHeaderLayout.h"
#include "delivery/NoteHeaderRules.h"
#include "delivery/NoteLineMath.h"
#include "delivery/SaleXSDWidgets.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/os/Clock.h"
#include "platform/widgets/DataBinding.h"
#include "platform/widgets/DateTyping.h"
#include "platform/widgets/LookupBox.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/Relabel.h"
#include "shell/SettingsEncoding.h"
#include "shell/SettingsRows.h"
#include "shell/SettingsService.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>

using Mode = BrowseEditController::Mode;
using SaleXSDWidgets::label;
using SaleXSDWidgets::refillCombo;

namespace {
// Header fields filled by the program (defaults, client fill, copy): their learning handlers stay quiet,
// so only what the user types or picks joins a pick list.
const QStringList kLearnedHeaderFields{QStringLiteral("CarNumber"), QStringLiteral("handman"),
                                       QStringLiteral("payment"), QStringLiteral("postname")};
} // namespace

// The editor is parented to `window` through QObject, so Qt deletes it with the window. The
// masters, modes, target and settings are held by reference, so each must outlive the editor.
SaleXSDHeaderEditor::SaleXSDHeaderEditor(QWidget *window, DataSet *list, const SaleXSDMasterLists &masters,
                                         BrowseEditController &modes, NotePickTarget &target,
                                         const Settings::Snapshot &settings)
    : QObject(window)
    , m_window(window)
    , m_list(list)
    , m_masters(masters)
    , m_modes(modes)
    , m_target(target)
    , m_settings(settings)
{
    // build fills m_header and m_headerLabels. bind and wireHandlers then walk or look up those
    // boxes, so build has to run first. buildStates and buildDetails only need m_list.
    build(window);
    buildStates(window);
    buildDetails(window);
    bind();
    wireHandlers();
}

QWidget *SaleXSDHeaderEditor::headerBox() const { return m_headerGroup; }
QWidget *SaleXSDHeaderEditor::stateBox() const { return m_stateGroup; }
// Returns false for a null widget. It is true for any widget inside the header group, including
// the drop-downs' inner line edits, the customer button and the money-in-words box.
bool SaleXSDHeaderEditor::isHeaderBox(const QWidget *w) const { return w && m_headerGroup->isAncestorOf(w); }

// Returns null when the field has no box, or when its box is a line edit or date edit, because
// qobject_cast yields null for both.
QComboBox *SaleXSDHeaderEditor::combo(const QString &field) const
{
    return qobject_cast<QComboBox *>(m_header.value(field));
}

void SaleXSDHeaderEditor::build(QWidget *window)
{
    m_headerGroup = new QGroupBox(QStringLiteral("送货单"), window);
    m_headerGroup->setObjectName(QStringLiteral("GroupBox_Note"));
    auto *g = new QGridLayout(m_headerGroup);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(3);
    // The boxes of the header columns where NoteHeaderLayout places them.
    const QList<const NoteDescription::Column *> boxes = NoteDescription::entered(NoteDescription::Table::Header);
    const NoteHeaderLayout::Layout places = NoteHeaderLayout::places(boxes);
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const NoteDescription::Column *f = boxes.at(i);
        QWidget *editor = nullptr;
        // Lookup and PickList columns both become an editable drop-down. The column size caps what
        // can be typed into its line edit.
        switch (f->editor) {
        case NoteDescription::Editor::Lookup:
        case NoteDescription::Editor::PickList: {
            auto *c = SaleXSDWidgets::dropDown(m_headerGroup, QString());
            c->lineEdit()->setMaxLength(f->size);
            editor = c;
            break;
        }
        case NoteDescription::Editor::Date: {
            auto *d = new QDateEdit(m_headerGroup);
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            // No note (an empty list): the box stays blank.
            d->setMinimumDate(QDate(1900, 1, 1));
            // Qt shows the special value text whenever the date equals the minimum. A date held at
            // 1900-01-01 is therefore shown as a single space instead of that date.
            d->setSpecialValueText(QStringLiteral(" "));
            DateTyping::install(d); // a date typed whole, wherever the caret stands
            editor = d;
            break;
        }
        // A size of zero or less leaves QLineEdit's default maximum length in place.
        default: {
            auto *e = new QLineEdit(m_headerGroup);
            if (f->size > 0)
                e->setMaxLength(f->size);
            editor = e;
            break;
        }
        }
        editor->setObjectName(NoteDescription::boxName(*f));
        QLabel *l = label(f->label, m_headerGroup);
        // The buddy makes the label's mnemonic move the focus to this box.
        l->setBuddy(editor);
        // Both hashes are keyed by field name. If a field appeared twice, only the later box would
        // stay in the hashes, so bind, focusField and applyTerms would reach only that one, though
        // both would be laid out.
        m_header.insert(f->field, editor);
        m_headerLabels.insert(f->field, l);
        // The label goes to the column the layout gives for it, and the box goes to its own column
        // with a span of `at.columns`.
        const NoteHeaderLayout::Place &at = places.boxes.at(i);
        g->addWidget(l, at.row, at.labelColumn());
        g->addWidget(editor, at.row, at.column, 1, at.columns);
    }
    const int wordsRow = places.wordsRow;
    m_moneyWords = new QLineEdit(m_headerGroup);
    m_moneyWords->setObjectName(QStringLiteral("Edit_MoneyWords"));
    m_moneyWords->setReadOnly(true);
    m_moneyWords->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_moneyWords->setFocusPolicy(Qt::NoFocus);
    g->addWidget(label(QStringLiteral("金额大写："), m_headerGroup), wordsRow, 0);
    // The read-only words box starts under the first box column and spans five columns. It takes
    // no focus, so Tab and Enter pass over it.
    g->addWidget(m_moneyWords, wordsRow, 1, 1, 5);
    // Only columns 1, 3 and 5 take extra width. The other columns stay at their size hint.
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);

    m_pickCustomer = new QToolButton(m_headerGroup);
    m_pickCustomer->setObjectName(QStringLiteral("SpeedButton1"));
    m_pickCustomer->setText(QStringLiteral("..."));
    m_pickCustomer->setToolTip(QStringLiteral("客户选择"));
    connect(m_pickCustomer, &QToolButton::clicked, this,
            [this] { NotePickTarget::run(NotePickTarget::customerPicker(), m_window, m_target); });
    for (const char *f : {"clientcode", "clientname"})
        NotePickTarget::openOnCustomerBox(m_header.value(QString::fromLatin1(f)), m_window, m_target,
                                          [this] { return m_modes.isEditing(); });
    // Column 6 is to the right of every header column, on the first row.
    g->addWidget(m_pickCustomer, 0, 6);
}

void SaleXSDHeaderEditor::buildStates(QWidget *window)
{
    m_stateGroup = new QGroupBox(QStringLiteral("状态"), window);
    m_stateGroup->setObjectName(QStringLiteral("GroupBox_State"));
    auto *sv = new QVBoxLayout(m_stateGroup);
    // `states` and `fields` are paired by index. The s-th caption is bound to the s-th field, and
    // applyStateColours colours m_stateBoxes[s] from kStateTexts[s] in the same order.
    const char *states[] = {"已打印", "已签回", "已收款", "已作废"};
    const char *fields[] = {"dy", "sh", "sk", "zf"};
    for (int s = 0; s < 4; ++s) {
        m_stateBoxes[s] = new QCheckBox(QString::fromUtf8(states[s]), m_stateGroup);
        m_stateBoxes[s]->setObjectName(QStringLiteral("DBCheckBox_") + QString::fromLatin1(fields[s]));
        // With mouse events passed through and no focus, the user cannot toggle the boxes. They
        // change only through the CheckBoxBinding to the list.
        m_stateBoxes[s]->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_stateBoxes[s]->setFocusPolicy(Qt::NoFocus);
        new CheckBoxBinding(m_stateBoxes[s], m_list, QString::fromLatin1(fields[s]));
        sv->addWidget(m_stateBoxes[s]);
    }
    sv->addStretch();
}

void SaleXSDHeaderEditor::buildDetails(QWidget *window)
{
    // Maker and state details.
    m_details = new QWidget(window);
    auto *details = new QGridLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    // Four detail pairs go on each row. For example, the sixth detail (i = 5) lands on row 1, with
    // its caption in column 2 and its box in column 3.
    for (const NoteDescription::Column *d : NoteDescription::stateDetails()) {
        auto *e = new QLineEdit(m_details);
        // These object names are what showStateDetails looks up with findChild, so the prefixes
        // must stay the same in both places.
        e->setObjectName(QStringLiteral("Detail_") + d->field);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        auto *b = new LineEditBinding(e, m_list, d->field);
        b->setAutoEdit(false);
        QLabel *caption = label(d->stateLabel, m_details);
        caption->setObjectName(QStringLiteral("DetailLabel_") + d->field);
        details->addWidget(caption, i / 4, (i % 4) * 2);
        details->addWidget(e, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
}

void SaleXSDHeaderEditor::bind()
{
    // Each box gets the binding for its widget type. A widget of any other type is left unbound,
    // so b stays null and setAutoEdit is skipped.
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
    QComboBox *payment = combo(QStringLiteral("payment"));
    // focusChanged fires for every focus move in the application. The refill runs only when the
    // focus lands on the payment box or on its inner line edit, and only while editing, so leaving
    // and re-entering reads the list again.
    connect(qApp, &QApplication::focusChanged, this, [this, payment](QWidget *, QWidget *now) {
        if (now && (now == payment || payment->isAncestorOf(now)) && m_modes.isEditing())
            refillCombo(payment, PickLists::values(Database::con1(), PickLists::kPayment));
    });
}

void SaleXSDHeaderEditor::wireHandlers()
{
    // The boolean tells onClientChanged which key was changed: false for the code, true for the
    // name.
    m_list->setFieldChangeHandler(QStringLiteral("clientcode"), [this](DataSetField &) { onClientChanged(false); });
    m_list->setFieldChangeHandler(QStringLiteral("clientname"), [this](DataSetField &) { onClientChanged(true); });
    struct Learned
    {
        const char *field;
        QString type;
        int row;
    };
    // Each entry ties a header field to the pick list it learns into and to the settings row that
    // turns this learning on.
    const Learned learned[] = {{"CarNumber", PickLists::kCar, SettingsRow::kLearnCarNumbers},
                               {"handman", PickLists::kSalesman, SettingsRow::kLearnSalesmen},
                               {"payment", PickLists::kPayment, SettingsRow::kLearnPayments},
                               {"postname", PickLists::kCarrier, SettingsRow::kLearnCarriers}};
    for (const Learned &l : learned) {
        const QString field = QString::fromLatin1(l.field);
        const QString type = l.type;
        const int row = l.row;
        m_list->setFieldChangeHandler(field, [this, field, type, row](DataSetField &f) {
            // Nothing is learned when the settings row is off. When learn reports false, no list
            // is read again.
            if (!m_settings.flag(row) || !SaleXSDWidgets::learn(m_window, type, f.asString()))
                return;
            // The payment list is rebuilt on entering its box; the others are read again now.
            if (field != QLatin1String("payment"))
                refillCombo(combo(field), PickLists::values(Database::con1(), type));
        });
    }
    connect(&m_modes, &BrowseEditController::modeChanged, this, [this](Mode m) {
        // The pick hint appears only in Edit mode. Any other mode clears the tooltip on both
        // customer boxes.
        const QString hint = m == Mode::Edit ? SaleXSDWidgets::kPickHint : QString();
        m_header.value(QStringLiteral("clientcode"))->setToolTip(hint);
        m_header.value(QStringLiteral("clientname"))->setToolTip(hint);
    });
}

void SaleXSDHeaderEditor::registerModes(std::function<bool(Mode)> numberBox)
{
    m_modes.addWidget(m_pickCustomer, BrowseEditController::EditOnly);
    QWidget *code = m_header.value(QStringLiteral("code"));
    // QHash iteration order is unspecified, so the other editors are registered in no fixed order.
    // The number box is always registered last, as an editor and then with the `numberBox`
    // predicate.
    for (QWidget *w : std::as_const(m_header))
        if (w != code)
            m_modes.addEditor(w);
    m_modes.addEditor(code);
    m_modes.addWidget(code, std::move(numberBox));
}

void SaleXSDHeaderEditor::openLists()
{
    for (const QString &field : m_masters.customerFields()) {
        QComboBox *box = combo(field);
        if (!box)
            continue;
        const QString text = box->currentText();
        LookupBox::apply(box, m_masters.customerLookup(field));
        // Applying the lookup may change the shown text. For example, if the box showed "A001" and
        // the new rows select "A000", the old text is put back with no row selected. The signal
        // blocker keeps this restore from reaching the box's listeners.
        if (box->currentText() != text) {
            const QSignalBlocker block(box);
            box->setCurrentIndex(-1);
            box->setEditText(text);
        }
    }
    // The payment list is not refilled here. bind refills it each time its box gets the focus.
    const QSqlDatabase db = Database::con1();
    refillCombo(combo(QStringLiteral("postname")), PickLists::values(db, PickLists::kCarrier));
    refillCombo(combo(QStringLiteral("handman")), PickLists::values(db, PickLists::kSalesman));
    refillCombo(combo(QStringLiteral("CarNumber")), PickLists::values(db, PickLists::kCar));
}

void SaleXSDHeaderEditor::followCustomers(const SaleXSDMasterLists::Saved &saved)
{
    for (auto it = saved.customerChanges.cbegin(); it != saved.customerChanges.cend(); ++it) {
        QComboBox *box = combo(it.key());
        for (const SaleXSDMasterLists::RecordChange &r : it.value()) {
            // Changes are applied in the order they were recorded. A change of any other kind is
            // ignored.
            if (r.change.kind == DropListRows::Change::Replaced)
                LookupBox::setRow(box, r.change.index, r.texts);
            else if (r.change.kind == DropListRows::Change::Inserted)
                LookupBox::insertRow(box, r.change.index, r.texts);
            else if (r.change.kind == DropListRows::Change::Removed)
                LookupBox::removeRow(box, r.change.index);
        }
    }
}

void SaleXSDHeaderEditor::fillNew(bool autoCode, const QString &autoText)
{
    // While the guard lives, the handlers of the learned fields stay quiet. The values written
    // below therefore do not join a pick list.
    FieldHandlerGuard quiet(*m_list, kLearnedHeaderFields);
    const QDateTime now = Clock::instance().now();
    m_list->setValue(QStringLiteral("makedate"), now);
    // The order date is today plus the delivery-days setting, taken at the start of the day. With
    // the setting at 3 and a note made at 10:15, the order date is three days later at 00:00.
    m_list->setValue(
        QStringLiteral("orderdate"),
        now.date().addDays(NoteLineMath::wholeNumber(Settings::text(SettingsRow::kDeliveryDays))).startOfDay());
    m_list->setValue(QStringLiteral("username"), LoginContext::instance().CurUserName);
    for (const char *f : {"cbtotal", "Total", "lrtotal"})
        m_list->setValue(QString::fromLatin1(f), 0.0);
    for (const char *f : {"dy", "sh", "sk", "zf"})
        m_list->setBool(QString::fromLatin1(f), false);
    // The code is written only when autoCode is set. Otherwise it keeps whatever append left.
    if (autoCode)
        m_list->setValue(QStringLiteral("code"), autoText);
}

bool SaleXSDHeaderEditor::startNew(bool autoCode, const QString &autoText)
{
    try {
        // If no row is appended, the method returns false before any value is written.
        if (!m_list->append())
            return false;
        fillNew(autoCode, autoText);
        // fillNew's guard ended when it returned, so the defaults need a guard of their own.
        // ContractNo is not in kLearnedHeaderFields, so its handler, if any, still runs.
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
        // An empty default leaves the field as fillNew or append left it.
        for (const auto &d : defaults)
            if (const QString v = Settings::text(d.row); !v.isEmpty())
                m_list->setValue(QString::fromLatin1(d.field), v);
    } catch (const DataSetError &e) {
        MessageService::error(m_window, e.message());
        return false;
    }
    return true;
}

bool SaleXSDHeaderEditor::startCopy(const QHash<QString, QVariant> &values, bool autoCode, const QString &autoText)
{
    try {
        // The guard lives until the try block ends, so it covers the append and every value copied
        // after it.
        ScrollHandlerGuard scroll(*m_list, ScrollHandlerGuard::AttachOnly);
        if (!m_list->append())
            return false;
        // The client handlers are silenced too. Otherwise writing the copied clientcode or
        // clientname would run onClientChanged, and the customer fill would overwrite the copied
        // address, payment, carrier and other fields.
        FieldHandlerGuard quiet(*m_list, kLearnedHeaderFields + QStringList{"clientcode", "clientname"});
        fillNew(autoCode, autoText);
        for (const QString &f : NoteHeaderRules::copiedHeaderFields())
            m_list->setValue(f, values.value(f));
        // The code is written again after the copy, because the copied fields may have replaced
        // the code that fillNew set.
        if (autoCode)
            m_list->setValue(QStringLiteral("code"), autoText);
    } catch (const DataSetError &e) {
        MessageService::error(m_window, e.message());
        return false;
    }
    return true;
}

void SaleXSDHeaderEditor::onClientChanged(bool byName)
{
    // Typing into a customer box changes the list only while a row is being edited. Outside that,
    // nothing is looked up.
    if (!m_list->isEditing())
        return;
    const QString value =
        m_list->value(byName ? QStringLiteral("clientname") : QStringLiteral("clientcode")).toString();
    if (value.isEmpty())
        return;
    // A value of no customer leaves the rest of the header as it is.
    if (const auto c = m_masters.customer(byName, value))
        m_target.applyCustomer(*c, byName);
}

void SaleXSDHeaderEditor::applyCustomer(const NotePickTarget::Customer &c)
{
    if (!m_list->isEditing())
        return;
    // Silencing clientcode and clientname keeps the two writes below from calling onClientChanged,
    // and so this method, again. Silencing the learned fields keeps the customer's values out of
    // the pick lists.
    FieldHandlerGuard quiet(*m_list, kLearnedHeaderFields + QStringList{"clientcode", "clientname"});
    m_list->setValue(QStringLiteral("address"), c.address);
    m_list->setValue(QStringLiteral("contactman"), c.contact);
    m_list->setValue(QStringLiteral("tel"), c.tel);
    m_list->setValue(QStringLiteral("payment"), c.payment);
    m_list->setValue(QStringLiteral("postname"), c.carrier);
    m_list->setValue(QStringLiteral("CarNumber"), c.car);
    // Both keys: the one that was typed holds the same value already, a picked customer sets both.
    m_list->setValue(QStringLiteral("clientcode"), c.code);
    m_list->setValue(QStringLiteral("clientname"), c.name);

    const QSqlDatabase db = Database::con1();
    const auto salesman = NoteHeaderRules::salesman(
        db, NoteHeaderRules::salesmanSource(m_settings.text(SettingsRow::kSalesmanSource)), c.code, c.salesman);
    const auto remark = NoteHeaderRules::remark(
        db, NoteHeaderRules::remarkSource(m_settings.text(SettingsRow::kRemarkSource)), c.code, c.memo);
    // When either lookup fails, only one message is shown, the salesman's error first. The method
    // returns with the address, contact, payment, carrier, car and keys already written, and
    // handman and bz unchanged.
    if (!salesman.error.isEmpty() || !remark.error.isEmpty()) {
        MessageService::error(m_window, salesman.error.isEmpty() ? remark.error : salesman.error);
        return;
    }
    m_list->setValue(QStringLiteral("handman"), *salesman.value);
    // A remark with no value leaves bz as it was.
    if (remark.value)
        m_list->setValue(QStringLiteral("bz"), *remark.value);
}

QString SaleXSDHeaderEditor::customerCode() const { return combo(QStringLiteral("clientcode"))->currentText(); }

void SaleXSDHeaderEditor::focusCustomer() { m_header.value(QStringLiteral("clientcode"))->setFocus(); }

bool SaleXSDHeaderEditor::focusField(const QString &field)
{
    QWidget *w = m_header.value(field);
    if (w)
        w->setFocus();
    // The pointer is converted to bool, so the result is false only when the field has no box.
    return w;
}

void SaleXSDHeaderEditor::setMoneyWords(const QString &text) { m_moneyWords->setText(text); }

void SaleXSDHeaderEditor::showStateDetails(bool browsing)
{
    // `note` is false for an inactive or empty list, and then every flagged detail is hidden.
    const bool note = m_list->isActive() && !m_list->isEmpty();
    for (const NoteDescription::Column *d : NoteDescription::stateDetails()) {
        // Details without a state flag, such as the maker's, are never shown or hidden here.
        if (d->stateFlag.isEmpty())
            continue;
        const bool shown = browsing && note && m_list->asBool(d->stateFlag);
        for (const char *prefix : {"Detail_", "DetailLabel_"})
            if (QWidget *w = m_details->findChild<QWidget *>(QLatin1String(prefix) + d->field))
                w->setVisible(shown);
    }
}

void SaleXSDHeaderEditor::applyTerms()
{
    // Only columns with a positive term are relabelled. Each label gets the firm's term, then the
    // column's follow text, then a full-width colon.
    for (const NoteDescription::Column *c : NoteDescription::entered(NoteDescription::Table::Header))
        if (int(c->term) > 0)
            Relabel::apply(m_headerLabels.value(c->field), Settings::term(c->term),
                           c->termFollow + QStringLiteral("："));
    // An empty term leaves the group's built-in title.
    if (const QString t = Settings::term(Settings::Term::DeliveryNote); !t.isEmpty())
        m_headerGroup->setTitle(t);

    // Key-field labels.
    if (TFMain *main = TFMain::instance()) {
        QLabel *code = m_headerLabels.value(QStringLiteral("code"));
        main->ApplyLabelStyle(code);
        for (const char *c : {"clientname", "orderdate"}) {
            QLabel *l = m_headerLabels.value(QString::fromLatin1(c));
            l->setFont(code->font());
            l->setPalette(code->palette());
        }
    }
}

void SaleXSDHeaderEditor::applyStateColours()
{
    for (int s = 0; s < 4; ++s)
        if (const auto colour = SettingsEncoding::colour(m_settings.text(SettingsRow::kStateTexts[s]))) {
            QPalette p = m_stateBoxes[s]->palette();
            p.setColor(QPalette::WindowText, *colour);
            m_stateBoxes[s]->setPalette(p);
        }
}
