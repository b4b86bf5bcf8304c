/*
 * Keeps one editor widget in step with one field of a DataSet. Row moves, state changes, resets
 * and changes to the field call refresh, which re-applies the field's properties and shows the
 * value through the subclass's showValue. An update-record request calls commit. Subclasses call
 * userEdited on user input, which may put the data set into edit state and marks the binding
 * dirty. They call commit when input ends, which stores editorValue in the field. m_updating hides
 * the echoes of the binding's own writes, and m_enteringEdit keeps typed text while entering edit
 * state refreshes. The binding records itself in a property on the editor so of() can find it.
 */
#include "platform/widgets/DataBinding.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/LookupMatches.h"
#include "platform/widgets/WidthLimit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
const char *kBindingProperty = "_dataBinding";
}

DataBinding::DataBinding(QWidget *editor, DataSet *ds, const QString &field)
    : QObject(editor)
    , m_ds(ds)
    , m_field(field)
    , m_editor(editor)
{
    // Stored as a QObject pointer so of() can cast it back; the destructor clears it.
    editor->setProperty(kBindingProperty, QVariant::fromValue<QObject *>(this));
    connect(ds, &DataSet::currentRowChanged, this, [this] { refresh(); });
    connect(ds, &DataSet::stateChanged, this, [this] { refresh(); });
    connect(ds, &DataSet::rowsReset, this, [this] { refresh(); });
    connect(ds, &DataSet::fieldChanged, this, &DataBinding::onFieldChanged);
    // Lets the data set collect pending input before it posts the record.
    connect(ds, &DataSet::updateRecordRequested, this, [this] { commit(); });
}

DataBinding::~DataBinding()
{
    if (m_editor)
        m_editor->setProperty(kBindingProperty, QVariant());
}

DataBinding *DataBinding::of(QWidget *editor)
{
    // An editor without a binding has no such property, which yields nullptr.
    return editor ? qobject_cast<DataBinding *>(editor->property(kBindingProperty).value<QObject *>()) : nullptr;
}

DataSetField *DataBinding::field() const { return m_ds ? m_ds->findField(m_field) : nullptr; }

void DataBinding::onFieldChanged(int index)
{
    // A change caused by this binding's own commit is skipped, since commit refreshes afterwards
    // anyway.
    if (m_updating || !m_ds)
        return;
    const DataSetField *f = field();
    if (f && f->index() == index)
        refresh();
}

void DataBinding::refresh()
{
    if (m_enteringEdit) // the edit() started by this editor's own input: keep what is being typed
        return;
    // Dropping dirty discards unfinished input in favour of the field's value.
    m_dirty = false;
    const DataSetField *f = field();
    m_updating = true;
    if (f)
        applyFieldProperties(f);
    // A missing field or inactive data set shows null, which each subclass shows as blank or its
    // minimum.
    showValue(f && m_ds->isActive() ? f->value() : QVariant());
    m_updating = false;
}

bool DataBinding::userEdited()
{
    // Editor signals raised by showValue during a refresh are not user input: they neither enter
    // edit state nor mark the binding dirty.
    if (m_updating)
        return true;
    DataSetField *f = field();
    bool ok = f && !f->isReadOnly() && m_ds->isActive();
    try {
        if (ok && !m_ds->isEditing()) {
            m_enteringEdit = true;
            // Without autoEdit this fails, and the refresh below resets the editor. The flag stops
            // the refresh that the state change triggers from wiping the keystroke.
            ok = m_autoEdit && m_ds->edit();
            m_enteringEdit = false;
        }
    } catch (const DataSetError &e) {
        m_enteringEdit = false;
        DataSet::reportError(e.message());
        ok = false;
    }
    if (!ok) {
        // Refused input is undone by showing the field again.
        refresh();
        return false;
    }
    m_dirty = true;
    return true;
}

bool DataBinding::commit()
{
    // With no pending input, or no data set left, there is nothing to write, which counts as
    // success.
    if (!m_dirty || !m_ds)
        return true;
    DataSetField *f = field();
    // Outside edit state the input cannot be stored, so it is dropped.
    if (!f || !m_ds->isEditing()) {
        refresh();
        return false;
    }
    const QVariant v = editorValue();
    // Cleared before storing, so a commit reached again while the value is written returns at
    // once.
    m_dirty = false;
    // Makes onFieldChanged ignore the field change this write causes.
    m_updating = true;
    try {
        // Only a real change counts, so leaving an untouched box never fires the field's handler.
        if (!DataSet::sameValue(f->value(), DataSet::toStorage(v)))
            f->setValue(v);
    } catch (const DataSetError &e) {
        m_updating = false;
        DataSet::reportError(e.message());
        refresh();
        return false;
    }
    m_updating = false;
    refresh(); // the field's handler may have changed the value again
    return true;
}

// --- line edit -----------------------------------------------------------------------------------------

LineEditBinding::LineEditBinding(QLineEdit *edit, DataSet *ds, const QString &field)
    : DataBinding(edit, ds, field)
    , m_edit(edit)
{
    // textEdited fires only for typing, not for setText, so refreshes never mark the binding
    // dirty.
    connect(edit, &QLineEdit::textEdited, this, [this] { userEdited(); });
    connect(edit, &QLineEdit::editingFinished, this, [this] { commit(); });
    edit->installEventFilter(this);
    refresh();
}

bool LineEditBinding::eventFilter(QObject *watched, QEvent *event)
{
    // A formatted value (money, dates) turns into its plain form while the box has the focus.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && !isDirty())
        refresh();
    return DataBinding::eventFilter(watched, event);
}

QVariant LineEditBinding::editorValue() const
{
    const QString t = m_edit->text();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

void LineEditBinding::showValue(const QVariant &v)
{
    // Formatted while browsing; the plain value while editing, so that what is typed can be stored.
    const DataSetField *f = field();
    // A focused box counts as editing, so it shows the plain form even while browsing.
    const bool editing = (dataSet() && dataSet()->isEditing()) || m_edit->hasFocus();
    const QString text = v.isNull() ? QString() : (f && !editing ? f->displayText(v) : DataSetField::formatDefault(v));
    // Refreshes come often (each change of state or row): a box showing the text already is left alone,
    // so it is not laid out and repainted again.
    if (m_edit->text() != text)
        m_edit->setText(text);
    // Cursor at the start, so a long value shows its beginning.
    m_edit->setCursorPosition(0);
}

void LineEditBinding::applyFieldProperties(const DataSetField *f)
{
    if (f->maxLength() > 0)
        limitTextWidth(m_edit, f->maxLength());
    if (f->isReadOnly())
        m_edit->setReadOnly(true);
}

// --- combo box -----------------------------------------------------------------------------------------

ComboBoxBinding::ComboBoxBinding(QComboBox *combo, DataSet *ds, const QString &field, Mode mode)
    : DataBinding(combo, ds, field)
    , m_combo(combo)
    , m_mode(mode)
{
    // Choosing an item is finished input, so it is written at once.
    connect(combo, &QComboBox::activated, this, [this] {
        if (userEdited())
            commit();
    });
    if (combo->lineEdit()) {
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { userEdited(); });
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this] { commit(); });
    }
    refresh();
}

QVariant ComboBoxBinding::editorValue() const
{
    if (m_mode == Mode::ItemData)
        return m_combo->currentIndex() < 0 ? QVariant() : m_combo->currentData();
    const QString t = m_combo->currentText();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

void ComboBoxBinding::showValue(const QVariant &v)
{
    if (m_mode == Mode::ItemData) {
        int found = -1;
        // Stops at the first match; a null value matches nothing, and index -1 clears the
        // selection.
        for (int i = 0; i < m_combo->count() && found < 0 && !v.isNull(); ++i) {
            if (DataSet::sameValue(m_combo->itemData(i), v))
                found = i;
        }
        m_combo->setCurrentIndex(found);
        return;
    }
    const QString t = v.isNull() ? QString() : DataSetField::formatDefault(v);
    const LookupCompleter::Quietly quietly(m_combo);
    const int i = m_combo->findText(t);
    // findText gives -1 for text not in the list; an editable combo then shows it through
    // setEditText.
    if (i != m_combo->currentIndex())
        m_combo->setCurrentIndex(i);
    if (m_combo->isEditable() && m_combo->currentText() != t)
        m_combo->setEditText(t);
}

void ComboBoxBinding::applyFieldProperties(const DataSetField *f)
{
    if (f->maxLength() > 0 && m_combo->lineEdit())
        limitTextWidth(m_combo->lineEdit(), f->maxLength());
}

// --- date edit -----------------------------------------------------------------------------------------

DateEditBinding::DateEditBinding(QDateTimeEdit *edit, DataSet *ds, const QString &field)
    : DataBinding(edit, ds, field)
    , m_edit(edit)
{
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this] {
        // setDateTime in showValue also emits this signal; updating() keeps that from being taken
        // as input.
        if (!updating() && userEdited())
            commit();
    });
    refresh();
}

QVariant DateEditBinding::editorValue() const
{
    // The minimum, shown as the special text, stands for blank and stores null.
    if (!m_edit->specialValueText().isEmpty() && m_edit->dateTime() == m_edit->minimumDateTime())
        return QVariant();
    // A date-and-time value when time sections are shown; otherwise only the date.
    if (m_edit->displayedSections() & QDateTimeEdit::TimeSections_Mask)
        return m_edit->dateTime();
    return m_edit->date();
}

void DateEditBinding::showValue(const QVariant &v)
{
    const QDateTime dt = DataSetField::toDateTime(v);
    // A null or invalid value shows the minimum, which a specialValueText displays as blank.
    const QDateTime shown = dt.isValid() ? dt : m_edit->minimumDateTime();
    if (m_edit->dateTime() != shown)
        m_edit->setDateTime(shown);
}

// --- check box -----------------------------------------------------------------------------------------

CheckBoxBinding::CheckBoxBinding(QAbstractButton *box, DataSet *ds, const QString &field, QVariant checked,
                                 QVariant unchecked)
    : DataBinding(box, ds, field)
    , m_box(box)
    , m_checked(std::move(checked))
    , m_unchecked(std::move(unchecked))
{
    box->setCheckable(true);
    connect(box, &QAbstractButton::clicked, this, [this] {
        if (userEdited())
            commit();
    });
    refresh();
}

QVariant CheckBoxBinding::editorValue() const { return m_box->isChecked() ? m_checked : m_unchecked; }

void CheckBoxBinding::showValue(const QVariant &v)
{
    // With the default -1/0, any value toBool takes as true ticks the box; otherwise only a value
    // equal to checked does.
    const bool numericDefaults = DataSet::sameValue(m_checked, -1) && DataSet::sameValue(m_unchecked, 0);
    m_box->setChecked(numericDefaults ? DataSetField::toBool(v) : DataSet::sameValue(v, m_checked));
}

// --- memo ----------------------------------------------------------------------------------------------

MemoBinding::MemoBinding(QPlainTextEdit *memo, DataSet *ds, const QString &field)
    : DataBinding(memo, ds, field)
    , m_plain(memo)
{
    // setPlainText in showValue also fires this signal, but userEdited returns early while
    // updating, so it is not counted as input.
    connect(memo, &QPlainTextEdit::textChanged, this, [this] { userEdited(); });
    memo->installEventFilter(this);
    refresh();
}

MemoBinding::MemoBinding(QTextEdit *memo, DataSet *ds, const QString &field)
    : DataBinding(memo, ds, field)
    , m_rich(memo)
{
    // Rich text is refused, so the plain text read back matches what was typed.
    memo->setAcceptRichText(false);
    connect(memo, &QTextEdit::textChanged, this, [this] { userEdited(); });
    memo->installEventFilter(this);
    refresh();
}

QVariant MemoBinding::editorValue() const
{
    const QString t = m_plain ? m_plain->toPlainText() : m_rich->toPlainText();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

void MemoBinding::showValue(const QVariant &v)
{
    const QString t = v.isNull() ? QString() : v.toString();
    if (m_plain)
        m_plain->setPlainText(t);
    else
        m_rich->setPlainText(t);
}

bool MemoBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        commit();
    return DataBinding::eventFilter(watched, event);
}
