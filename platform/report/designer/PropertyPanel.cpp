/*
 * Builds one form row for each object property and each band property listed by
 * DesignerProperties, then shows only the rows that fit the scene's selection. refresh() runs on
 * each selection change and writes the current values into the editors while m_updating is set, so
 * those writes do not come back as edits. Values the user enters go through apply() to
 * applyObjectProperty or applyBandProperty. Each of these runs one DesignerDocument::edit, then
 * refreshes the panel or selects the band again. commitPending and holdsUnappliedTyping let
 * callers deal with typing that has not been handed over yet.
 */
#include "platform/report/designer/PropertyPanel.h"
#include "platform/report/ReportData.h"
#include "platform/report/designer/DesignerDocument.h"
#include "platform/report/designer/DesignerOps.h"
#include "platform/report/designer/DesignerScene.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PictureFileDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A text box that hands its text over on Enter or when it loses the focus (typing makes no undo steps);
// Shift+Enter or Ctrl+Enter starts a new line in the text.
class CommitTextEdit : public QPlainTextEdit
{
public:
    // Receives the box's text once it is handed over; the box calls it only while its document is
    // marked modified.
    std::function<void()> onCommit;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // Plain Enter commits and is swallowed, so no newline is inserted; text unchanged since
        // the last hand-over commits nothing.
        if (enter && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
            if (onCommit && document()->isModified())
                onCommit();
            e->accept();
            return;
        }
        if (enter) {
            // The newline is inserted here, so the text is only committed later, on plain Enter or
            // when the box loses the focus.
            insertPlainText(QStringLiteral("\n"));
            e->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        // The base handler runs first, then the commit; unchanged text commits nothing.
        QPlainTextEdit::focusOutEvent(e);
        if (onCommit && document()->isModified())
            onCommit();
    }
};

// Spin boxes and drop-downs take the wheel only once the user clicked into them: scrolling the panel over
// them must never change a value by accident. The wheel then scrolls the panel.
class WheelGuard : public QObject
{
public:
    WheelGuard(QScrollArea *scroll, QObject *parent) : QObject(parent), m_scroll(scroll) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // Only wheel events are filtered; every other event goes on to the watched widget.
        if (e->type() != QEvent::Wheel)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        // A box that has the focus keeps the wheel and changes its value; an object that is not a
        // widget is left alone.
        if (!w || w->hasFocus())
            return false;
        // The event is sent to the scroll area's vertical bar and then consumed, so the panel
        // scrolls instead of the box changing.
        QCoreApplication::sendEvent(m_scroll->verticalScrollBar(), e);
        return true;
    }

private:
    QScrollArea *m_scroll;
};

void setButtonColor(QPushButton *b, const QColor &c)
{
    // An invalid colour stands for no colour: the button shows a placeholder text and has its
    // style sheet removed.
    b->setText(c.isValid() ? c.name() : QStringLiteral("无"));
    b->setStyleSheet(c.isValid()
                         ? QStringLiteral("background-color:%1; color:%2")
                               .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black"))
                         : QString());
}

} // namespace

PropertyPanel::PropertyPanel(DesignerScene *scene, QWidget *parent) : QWidget(parent), m_scene(scene)
{
    setObjectName(QStringLiteral("PropertyPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("PropertyHeader"));
    outer->addWidget(m_header);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // One filter object is shared by all the spin boxes and combo boxes that makeEditor installs
    // it on.
    m_wheelGuard = new WheelGuard(scroll, this);
    auto *inner = new QWidget(scroll);
    m_form = new QFormLayout(inner);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    scroll->setWidget(inner);
    outer->addWidget(scroll, 1);

    // Each property gets its row once, here; refresh() only hides and shows rows. Object rows and
    // band rows share one form and are keyed by property key.
    for (const auto &p : DesignerProperties::objectProperties())
        m_form->addRow(p.label, makeEditor(p.key, p.editor, p.choices, false));
    for (const auto &p : DesignerProperties::bandProperties())
        m_form->addRow(p.label, makeEditor(p.key, p.editor, {}, true));

    connect(scene, &DesignerScene::selectionNamesChanged, this, &PropertyPanel::refresh);
    refresh();
}

QWidget *PropertyPanel::makeEditor(const QString &key, PropertyEditor type, const QStringList &choices, bool band)
{
    QWidget *editor = nullptr;
    QWidget *row = nullptr;
    // Captures the key and the band flag, so each editor applies only its own property. m_updating
    // drops commits caused by refresh() filling the editors.
    auto commit = [this, key, band](const QVariant &v) {
        if (!m_updating)
            apply(key, band, v);
    };
    switch (type) {
    case PropertyEditor::Text: {
        auto *e = new QLineEdit;
        connect(e, &QLineEdit::editingFinished, this, [e, commit] {
            // editingFinished also fires on focus loss with nothing typed. The modified flag
            // limits commits to real typing and is cleared first, so a second signal does not
            // commit again.
            if (e->isModified()) {
                e->setModified(false);
                commit(e->text());
            }
        });
        editor = e;
        break;
    }
    case PropertyEditor::MultiLine: {
        auto *e = new CommitTextEdit;
        e->setMinimumHeight(70);
        e->setTabChangesFocus(true); // a memo's text never holds a tab: Tab moves on, as in every other box
        e->setToolTip(QStringLiteral("回车确认；Shift+回车换行"));
        e->onCommit = [e, commit] {
            // The flag is cleared before the commit, so a focus-out right after Enter does not
            // hand the same text over twice.
            e->document()->setModified(false);
            commit(e->toPlainText());
        };
        editor = e;
        break;
    }
    case PropertyEditor::Int: {
        auto *e = new QSpinBox;
        e->setRange(-100000, 100000);
        // Without keyboard tracking, typed digits commit only on Enter or focus loss rather than
        // on each keystroke; arrow steps still commit one by one.
        e->setKeyboardTracking(false);
        connect(e, &QSpinBox::valueChanged, this, [commit](int v) { commit(v); });
        editor = e;
        break;
    }
    case PropertyEditor::Double: {
        auto *e = new QDoubleSpinBox;
        e->setRange(-100000, 100000);
        e->setDecimals(2);
        e->setKeyboardTracking(false);
        connect(e, &QDoubleSpinBox::valueChanged, this, [commit](double v) { commit(v); });
        editor = e;
        break;
    }
    case PropertyEditor::Bool: {
        auto *e = new QCheckBox;
        connect(e, &QCheckBox::toggled, this, [commit](bool v) { commit(v); });
        editor = e;
        break;
    }
    case PropertyEditor::Choice: {
        auto *e = new QComboBox;
        e->addItems(choices);
        connect(e, &QComboBox::currentIndexChanged, this, [commit](int i) {
            // currentIndexChanged reports -1 when the list becomes empty, which is not a user's
            // choice.
            if (i >= 0)
                commit(i);
        });
        editor = e;
        break;
    }
    case PropertyEditor::FontFamily: {
        auto *e = new QFontComboBox;
        connect(e, &QFontComboBox::currentFontChanged, this, [commit](const QFont &f) { commit(f.family()); });
        editor = e;
        break;
    }
    case PropertyEditor::Format:
    case PropertyEditor::DataSet:
    case PropertyEditor::Field: {
        auto *e = new QComboBox;
        e->setEditable(true);
        // Typed text is committed as it stands and is never added to the list.
        e->setInsertPolicy(QComboBox::NoInsert);
        if (type == PropertyEditor::Format)
            e->addItems(DesignerProperties::commonFormats());
        connect(e->lineEdit(), &QLineEdit::editingFinished, this, [e, commit] {
            e->lineEdit()->setModified(false); // handed over: Ctrl+Z is the designer's again
            commit(e->currentText());
        });
        // Picking an entry from the list commits at once, without waiting for editingFinished.
        connect(e, &QComboBox::activated, this, [e, commit](int) { commit(e->currentText()); });
        editor = e;
        break;
    }
    case PropertyEditor::Color: {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        auto *pick = new QPushButton;
        auto *none = new QPushButton(QStringLiteral("清除"));
        // The clear buttons are named clear_ plus the key, next to the editors' prop_ plus key, so
        // each can be found by name.
        none->setObjectName(QStringLiteral("clear_") + key);
        h->addWidget(pick, 1);
        h->addWidget(none);
        connect(pick, &QPushButton::clicked, this, [this, key, band] { pickColor(key, band); });
        connect(none, &QPushButton::clicked, this,
                [this, key, band] { apply(key, band, QVariant::fromValue(QColor())); });
        // The pick button is the editor, and its text and colour show the value; the whole widget
        // w is the form row.
        editor = pick;
        row = w;
        break;
    }
    case PropertyEditor::Picture: {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        auto *load = new QPushButton(QStringLiteral("载入图片…"));
        auto *clear = new QPushButton(QStringLiteral("清除"));
        clear->setObjectName(QStringLiteral("clear_") + key);
        h->addWidget(load, 1);
        h->addWidget(clear);
        connect(load, &QPushButton::clicked, this, [this, key] { pickPicture(key); });
        // An empty byte array clears the picture. Picture rows are applied as object properties,
        // so band is false.
        connect(clear, &QPushButton::clicked, this, [this, key] { apply(key, false, QByteArray()); });
        editor = load;
        row = w;
        break;
    }
    }
    // For colours and pictures this names the inner button, not the row widget.
    editor->setObjectName(QStringLiteral("prop_") + key);
    // Enter in a box applies its value and nothing else: none of the panel's buttons may become the
    // dialog's default button and open a colour or picture chooser.
    for (QPushButton *b : (row ? row : editor)->findChildren<QPushButton *>())
        b->setAutoDefault(false);
    if (auto *b = qobject_cast<QPushButton *>(editor))
        b->setAutoDefault(false);
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(editor)) {
        // Enter or leaving the box hands its number over (or puts back the shown value): what is left in
        // its line is no longer typing of its own.
        connect(spin, &QAbstractSpinBox::editingFinished, this, [spin] {
            // holdsUnappliedTyping reads this inner line's flag for spin boxes, so clearing it
            // marks the value as handed over.
            if (auto *line = spin->findChild<QLineEdit *>())
                line->setModified(false);
        });
    }
    if (qobject_cast<QAbstractSpinBox *>(editor) || qobject_cast<QComboBox *>(editor)) {
        // StrongFocus leaves out wheel focus, so WheelGuard finds the box unfocused until it is
        // clicked or tabbed into.
        editor->setFocusPolicy(Qt::StrongFocus); // the wheel alone never gives them the focus
        editor->installEventFilter(m_wheelGuard);
    }
    // All three maps are keyed by property key. m_rows holds the widget that was added to the
    // form, which refresh() shows or hides.
    m_editors.insert(key, editor);
    m_types.insert(key, type);
    m_rows.insert(key, row ? row : editor);
    return row ? row : editor;
}

bool PropertyPanel::isShown(const QString &key) const
{
    // A key with no row gives null and counts as not shown.
    QWidget *row = m_rows.value(key);
    return row && m_form->isRowVisible(row);
}

void PropertyPanel::setEditorValue(QWidget *w, PropertyEditor type, const QVariant &v)
{
    switch (type) {
    case PropertyEditor::Text:
        static_cast<QLineEdit *>(w)->setText(v.toString());
        break;
    case PropertyEditor::MultiLine: {
        auto *e = static_cast<QPlainTextEdit *>(w);
        // Setting equal text again is skipped, since setPlainText would reset the cursor and the
        // box's undo history. The flag is cleared either way, so the value counts as handed over.
        if (e->toPlainText() != v.toString())
            e->setPlainText(v.toString());
        e->document()->setModified(false);
        break;
    }
    case PropertyEditor::Int:
        static_cast<QSpinBox *>(w)->setValue(v.toInt());
        break;
    case PropertyEditor::Double:
        static_cast<QDoubleSpinBox *>(w)->setValue(v.toDouble());
        break;
    case PropertyEditor::Bool:
        static_cast<QCheckBox *>(w)->setChecked(v.toBool());
        break;
    case PropertyEditor::Choice:
        // The value is an index into the choices passed to makeEditor.
        static_cast<QComboBox *>(w)->setCurrentIndex(v.toInt());
        break;
    case PropertyEditor::FontFamily:
        static_cast<QFontComboBox *>(w)->setCurrentFont(QFont(v.toString()));
        break;
    case PropertyEditor::Format:
    case PropertyEditor::DataSet:
    case PropertyEditor::Field:
        static_cast<QComboBox *>(w)->setEditText(v.toString());
        break;
    case PropertyEditor::Color:
        setButtonColor(static_cast<QPushButton *>(w), v.value<QColor>());
        break;
    case PropertyEditor::Picture: {
        QImage img;
        // Bytes that are no readable image leave img null, and the button then shows only the load
        // text.
        img.loadFromData(v.toByteArray());
        static_cast<QPushButton *>(w)->setText(
            img.isNull() ? QStringLiteral("载入图片…")
                         : QStringLiteral("%1×%2 载入图片…").arg(img.width()).arg(img.height()));
        break;
    }
    }
}

void PropertyPanel::fillDataLists()
{
    const auto &reg = ReportDataRegistry::global();
    const QStringList keys = reg.keys();
    QStringList fields;
    for (const QString &k : keys)
        for (const QString &f : reg.fields(k))
            fields << k + QStringLiteral(".\"") + f + QLatin1Char('"');
    auto refill = [](QWidget *w, const QStringList &items) {
        auto *c = static_cast<QComboBox *>(w);
        const QString text = c->currentText();
        c->clear();
        // An empty first entry lets the user choose no data set or field. The text is put back
        // after the refill, so refilling does not change the value shown.
        c->addItem(QString());
        c->addItems(items);
        c->setEditText(text);
    };
    refill(m_editors.value(QStringLiteral("band.dataSet")), keys);
    refill(m_editors.value(QStringLiteral("chart.dataSet")), keys);
    refill(m_editors.value(QStringLiteral("dataField")), fields);
    // The chart's field boxes offer the fields of its own data set.
    QStringList chartFields;
    const QStringList sel = m_scene->selectedNames();
    // Only the first selected name is looked at; when it is no chart, the category and value lists
    // stay empty.
    if (!sel.isEmpty())
        if (auto *c = dynamic_cast<const ChartObject *>(m_scene->document()->layout().findObject(sel.front())))
            chartFields = reg.fields(c->dataSet);
    refill(m_editors.value(QStringLiteral("chart.category")), chartFields);
    refill(m_editors.value(QStringLiteral("chart.value")), chartFields);
}

void PropertyPanel::refresh()
{
    // Stays set until the end, so filling the editors never reaches apply(); there is no early
    // return before the reset.
    m_updating = true;
    fillDataLists();
    const ReportLayout &layout = m_scene->document()->layout();
    std::vector<const ReportObject *> objs;
    for (const QString &n : m_scene->selectedNames())
        if (const ReportObject *o = layout.findObject(n))
            objs.push_back(o);
    const ReportPage *page = m_scene->page();
    const ReportBand *band = nullptr;
    // A band is the target only if no object is selected, a band was selected explicitly, and its
    // index lies within the current page.
    if (objs.empty() && m_scene->isBandSelected() && page && m_scene->currentBand() >= 0
        && m_scene->currentBand() < int(page->bands().size()))
        band = page->bands()[size_t(m_scene->currentBand())].get();

    for (const auto &p : DesignerProperties::objectProperties()) {
        bool show = !objs.empty();
        // A row is shown only if its property applies to every selected object; its value is taken
        // from the first one.
        for (const ReportObject *o : objs)
            show = show && p.applies(*o);
        // Renaming works on a single object only; applyObjectProperty also refuses it for several.
        if (p.key == QLatin1String("name") && objs.size() > 1)
            show = false;
        m_form->setRowVisible(m_rows.value(p.key), show);
        if (show)
            setEditorValue(m_editors.value(p.key), p.editor, p.get(*objs.front()));
    }
    for (const auto &p : DesignerProperties::bandProperties()) {
        const bool show = band && p.applies(*band);
        m_form->setRowVisible(m_rows.value(p.key), show);
        if (show)
            setEditorValue(m_editors.value(p.key), p.editor, p.get(*band));
    }
    // The header shows the object's name and kind, the number of selected objects, the band's name
    // and kind, or a placeholder when nothing is selected.
    if (objs.size() == 1)
        m_header->setText(objs.front()->name + QStringLiteral("（") + DesignerOps::objectCaption(objs.front()->type())
                          + QStringLiteral("）"));
    else if (objs.size() > 1)
        m_header->setText(QStringLiteral("已选择 %1 个对象").arg(objs.size()));
    else if (band)
        m_header->setText(band->name + QStringLiteral("（") + DesignerOps::bandCaption(band->type)
                          + QStringLiteral("）"));
    else
        m_header->setText(QStringLiteral("未选择对象"));
    m_updating = false;
}

QList<QWidget *> PropertyPanel::typingBoxes() const
{
    QList<QWidget *> boxes;
    // findChildren searches the whole tree, so this also returns the line edits inside combo boxes
    // and spin boxes, and boxes in hidden rows.
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)
            || qobject_cast<QComboBox *>(w))
            boxes << w;
    return boxes;
}

bool PropertyPanel::holdsUnappliedTyping(const QObject *box)
{
    // Each kind has its own flag for typing not yet handed over: the document's modified flag, the
    // line's modified flag, or that of the combo box's or spin box's inner line.
    if (auto *text = qobject_cast<const QPlainTextEdit *>(box))
        return text->document()->isModified();
    if (auto *line = qobject_cast<const QLineEdit *>(box))
        return line->isModified();
    if (auto *combo = qobject_cast<const QComboBox *>(box))
        return combo->lineEdit() && combo->lineEdit()->isModified();
    if (qobject_cast<const QAbstractSpinBox *>(box)) {
        // Its inner line counts as handed over once the box finished editing (see makeEditor).
        const auto *line = box->findChild<const QLineEdit *>();
        return line && line->isModified();
    }
    return false;
}

void PropertyPanel::commitPending()
{
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        // Hidden rows are skipped: their properties do not apply to the current selection.
        if (!m_form->isRowVisible(m_rows.value(it.key())))
            continue;
        // Multi-line boxes commit through their callback. Line edits emit editingFinished again,
        // so their handler commits as if Enter had been pressed.
        if (auto *text = dynamic_cast<CommitTextEdit *>(it.value()); text && text->document()->isModified())
            text->onCommit();
        else if (auto *line = qobject_cast<QLineEdit *>(it.value()); line && line->isModified())
            emit line->editingFinished();
    }
}

void PropertyPanel::apply(const QString &key, bool band, const QVariant &value)
{
    // The box the value was typed in keeps the focus, also when the edit hid it for a moment (a renamed
    // object leaves the selection until it is chosen again under its new name): the next key, Ctrl+Z
    // among them, goes where the user left off.
    QPointer<QWidget> typedIn = QApplication::focusWidget();
    if (typedIn && !isAncestorOf(typedIn))
        typedIn = nullptr;
    if (band)
        applyBandProperty(key, value);
    else
        applyObjectProperty(key, value);
    // The QPointer becomes null if the box was deleted during the edit; a box that the edit left
    // hidden is not given the focus.
    if (typedIn && typedIn->isVisible() && QApplication::focusWidget() != typedIn)
        typedIn->setFocus(Qt::OtherFocusReason);
}

bool PropertyPanel::applyObjectProperty(const QString &key, const QVariant &value)
{
    const ObjectProperty *prop = DesignerProperties::objectProperty(key);
    const QStringList names = m_scene->selectedNames();
    if (!prop || names.isEmpty())
        return false;
    // A rename needs exactly one selected object.
    const bool renaming = key == QLatin1String("name");
    if (renaming && names.size() != 1)
        return false;
    // All selected objects change in one edit named after the property label. set() runs before
    // the ||, so every object is set even after one of them reported a change.
    const bool changed = m_scene->document()->edit(QStringLiteral("修改") + prop->label, [&](ReportLayout &l) {
        bool any = false;
        for (const QString &n : names)
            if (ReportObject *o = l.findObject(n); o && prop->applies(*o))
                any = prop->set(l, *o, value) || any;
        return any;
    });
    if (renaming) {
        // Selection is kept by name, so a renamed object is selected again under its trimmed name:
        // " B " selects "B". A failed rename warns, unless the name typed equals the old one.
        const QString wanted = value.toString().trimmed();
        if (changed)
            m_scene->selectObjects({wanted});
        else if (wanted.compare(names.front(), Qt::CaseSensitive) != 0)
            MessageService::warning(this, QStringLiteral("对象名称“%1”为空或已被使用，请重新输入！").arg(wanted),
                                    QStringLiteral("提示"));
    }
    refresh();
    return changed;
}

bool PropertyPanel::applyBandProperty(const QString &key, const QVariant &value)
{
    const BandProperty *prop = DesignerProperties::bandProperty(key);
    // The page and band indexes are read before the edit, since the document change rebuilds the
    // scene.
    const int pageIndex = m_scene->pageIndex();
    const int bandIndex = m_scene->currentBand();
    if (!prop || bandIndex < 0)
        return false;
    const bool changed = m_scene->document()->edit(QStringLiteral("修改") + prop->label, [&](ReportLayout &l) {
        // The indexes are checked again inside the edit; a band out of range makes the edit report
        // no change.
        if (pageIndex >= int(l.pages().size()) || bandIndex >= int(l.pages()[size_t(pageIndex)]->bands().size()))
            return false;
        return prop->set(l, *l.pages()[size_t(pageIndex)]->bands()[size_t(bandIndex)], value);
    });
    // Only a failed name change warns; any other unchanged value passes silently.
    if (!changed && key == QLatin1String("band.name"))
        MessageService::warning(
            this, QStringLiteral("带区名称“%1”为空或已被使用，请重新输入！").arg(value.toString().trimmed()),
            QStringLiteral("提示"));
    // The band stays the panel's target after the scene was rebuilt.
    m_scene->selectBand(bandIndex);
    return changed;
}

void PropertyPanel::pickColor(const QString &key, bool band)
{
    QColor current;
    const QStringList names = m_scene->selectedNames();
    if (!band && !names.isEmpty())
        if (const ReportObject *o = m_scene->document()->layout().findObject(names.front()))
            if (const ObjectProperty *p = DesignerProperties::objectProperty(key))
                current = p->get(*o).value<QColor>();
    // With no valid current colour, for bands or for a value without a colour, the dialog starts
    // at black.
    QColorDialog dlg(current.isValid() ? current : QColor(Qt::black), this);
    dlg.setObjectName(QStringLiteral("ColorDialog"));
    // With this option the dialog is Qt's own widget rather than the platform's.
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    if (MessageService::modal(&dlg) == QDialog::Accepted)
        apply(key, band, QVariant::fromValue(dlg.selectedColor()));
}

void PropertyPanel::pickPicture(const QString &key)
{
    const QByteArray bytes = PictureFileDialog::open(this, QStringLiteral("载入图片"));
    // An empty result changes nothing. The picture goes straight to applyObjectProperty, without
    // the focus handling of apply().
    if (!bytes.isEmpty())
        applyObjectProperty(key, bytes);
}
