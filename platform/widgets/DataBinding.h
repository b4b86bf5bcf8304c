#pragma once
#include <QObject>
#include <QPointer>
#include <QVariant>

class DataSet;
class DataSetField;
class QWidget;
class QLineEdit;
class QComboBox;
class QDateTimeEdit;
class QAbstractButton;
class QPlainTextEdit;
class QTextEdit;

// Binds an editor to a field of a DataSet: the editor shows the field of the current row and follows row
// changes, edits, cancels and reopenings; what the user enters is written into the field when the input
// is finished (leaving the box, Enter, choosing an item, ticking) and, at the latest, when the data set
// posts, so a save by short cut never loses the text still being typed.
//
// With autoEdit (the default) the first keystroke puts a browsing data set into edit state; without it
// input is refused (the editor shows the field again) until the window calls edit(). A field marked
// read-only makes the editor read-only; otherwise the window decides (browse/edit mode colours etc.).
// The binding is a child of its editor and ends with it.
//
//   new LineEditBinding(ui.DBEdit1, &qryClient, "code");
//   new CheckBoxBinding(ui.chkFlags, &qryClient, "Flags");       // -1 / 0
//   new DateEditBinding(ui.dtOrder, &qryXsfh, "orderdate");        // 'yyyy-MM-dd HH:mm:ss' text
class DataBinding : public QObject
{
    Q_OBJECT
public:
    ~DataBinding() override;

    DataSet *dataSet() const { return m_ds; }
    QString fieldName() const { return m_field; }
    QWidget *editor() const { return m_editor; }
    DataSetField *field() const; // nullptr while the data set has no such field
    void setAutoEdit(bool on) { m_autoEdit = on; }
    bool autoEdit() const { return m_autoEdit; }
    bool isDirty() const { return m_dirty; }

    // Shows the field's value, dropping unfinished input.
    void refresh();
    // Writes unfinished input into the field; false when the data set refused it.
    bool commit();

    // The binding of an editor, if any.
    static DataBinding *of(QWidget *editor);

protected:
    DataBinding(QWidget *editor, DataSet *ds, const QString &field);
    virtual QVariant editorValue() const = 0;
    virtual void showValue(const QVariant &v) = 0;
    virtual void applyFieldProperties(const DataSetField *) {}
    // Called by subclasses when the user changed the editor. Returns false when the change was refused
    // (the editor has been reset to the field).
    bool userEdited();
    bool updating() const { return m_updating; }

private:
    void onFieldChanged(int index);

    QPointer<DataSet> m_ds;
    QString m_field;
    QWidget *m_editor;
    bool m_autoEdit = true;
    bool m_dirty = false;
    bool m_updating = false;
    bool m_enteringEdit = false;
};

class LineEditBinding : public DataBinding
{
    Q_OBJECT
public:
    LineEditBinding(QLineEdit *edit, DataSet *ds, const QString &field);

protected:
    QVariant editorValue() const override;
    void showValue(const QVariant &v) override;
    void applyFieldProperties(const DataSetField *f) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
};

// Text mode: the field holds the combo's text (editable combos accept typed values).
// ItemData mode: the field holds the chosen item's data (Qt::UserRole).
class ComboBoxBinding : public DataBinding
{
    Q_OBJECT
public:
    enum class Mode { Text, ItemData };
    ComboBoxBinding(QComboBox *combo, DataSet *ds, const QString &field, Mode mode = Mode::Text);

protected:
    QVariant editorValue() const override;
    void showValue(const QVariant &v) override;
    void applyFieldProperties(const DataSetField *f) override;

private:
    QComboBox *m_combo;
    Mode m_mode;
};

// QDateEdit stores the date at midnight, a QDateTimeEdit showing the time stores date and time. A null
// field shows the editor's minimum (set a specialValueText to show it blank); choosing the minimum of an
// editor with a specialValueText clears the field.
class DateEditBinding : public DataBinding
{
    Q_OBJECT
public:
    DateEditBinding(QDateTimeEdit *edit, DataSet *ds, const QString &field);

protected:
    QVariant editorValue() const override;
    void showValue(const QVariant &v) override;

private:
    QDateTimeEdit *m_edit;
};

// Ticked stores `checked` (default -1), unticked `unchecked` (default 0). Showing: ticked when the value
// equals `checked`, or - with the default numeric values - when it is non-zero.
class CheckBoxBinding : public DataBinding
{
    Q_OBJECT
public:
    CheckBoxBinding(QAbstractButton *box, DataSet *ds, const QString &field, QVariant checked = -1,
                    QVariant unchecked = 0);

protected:
    QVariant editorValue() const override;
    void showValue(const QVariant &v) override;

private:
    QAbstractButton *m_box;
    QVariant m_checked, m_unchecked;
};

// Multi-line text (QPlainTextEdit or QTextEdit as plain text); written when the box loses the focus.
class MemoBinding : public DataBinding
{
    Q_OBJECT
public:
    MemoBinding(QPlainTextEdit *memo, DataSet *ds, const QString &field);
    MemoBinding(QTextEdit *memo, DataSet *ds, const QString &field);

protected:
    QVariant editorValue() const override;
    void showValue(const QVariant &v) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *m_plain = nullptr;
    QTextEdit *m_rich = nullptr;
};
