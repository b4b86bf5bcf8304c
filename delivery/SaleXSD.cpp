/*
 * Builds the delivery-note window from its parts and routes work between them. The constructor
 * makes two cached data sets keyed by `sid`, the master lists, and the list panel and the header
 * and line editors, which all share one `BrowseEditController` and the settings snapshot. It then
 * lays these out around a splitter. Moving in the note list reloads the lines for the current
 * note's `code`, and most public methods forward to one part. An application-wide event filter
 * turns keys into window commands. Closing settles unsaved edits and stores layouts, and the
 * destructor first detaches every callback and connection.
 */
#include "delivery/SaleXSD.h"

#include "delivery/SaleXSDHeaderEditor.h"
#include "delivery/SaleXSDLineEditor.h"
#include "delivery/SaleXSDListPanel.h"
#include "delivery/SaleXSDMasterLists.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/IniFile.h"
#include "platform/widgets/CellEditorKeys.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/BrowseEditController.h"
#include "shell/CloseQuestion.h"
#include "shell/OperationLog.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSplitter>

namespace {
// A `QPointer`, so `instance()` returns null once the window is destroyed.
QPointer<TFSaleXSD> g_instance;
} // namespace

TFSaleXSD *TFSaleXSD::instance() { return g_instance; }

TFSaleXSD::TFSaleXSD(QWidget *owner, const QString &actionCaption) : QDialog(owner), m_actionCaption(actionCaption)
{
    setObjectName(QStringLiteral("FSaleXSD"));
    setWindowTitle(actionCaption.isEmpty() ? kCaption : actionCaption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    g_instance = this;

    m_modes = new BrowseEditController(this);
    // Cached updates keep header and line edits in memory until the save writes them; both sets
    // use `Con1` and key on `sid`.
    auto makeSet = [this](const QString &name, const QString &table) {
        auto *ds = new DataSet(Database::kCon1, this);
        ds->setObjectName(name);
        ds->setUpdateTable(table);
        ds->setKeyFields({QStringLiteral("sid")});
        ds->setCachedUpdates(true);
        return ds;
    };
    m_list = makeSet(QStringLiteral("Qry_Xsfh"), QStringLiteral("xsfh"));
    m_lines = makeSet(QStringLiteral("qry_xsfh_content"), QStringLiteral("xsfh_content"));
    m_masters = new SaleXSDMasterLists(this);
    m_listPanel = new SaleXSDListPanel(this, m_list, *m_modes);
    // The header and line editors take `m_settings` by reference, so they see the rows
    // `LoadNoteOptions` reads on first show.
    m_header = new SaleXSDHeaderEditor(this, m_list, *m_masters, *m_modes, *this, m_settings);
    m_lineEditor = new SaleXSDLineEditor(this, m_lines, *m_masters, *m_modes, *this, m_settings);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(3);
    // The actions are created here; `takeActions` further down hands them to the list panel.
    buildActions();
    v->addWidget(m_listPanel->searchGroup());

    auto *side = new QWidget(this);
    auto *sv = new QVBoxLayout(side);
    sv->setContentsMargins(2, 0, 0, 0);
    sv->setSpacing(3);
    auto *top = new QHBoxLayout;
    top->addWidget(m_header->headerBox(), 1);
    top->addWidget(m_header->stateBox());
    sv->addLayout(top);
    sv->addWidget(m_lineEditor->toolPanel());
    sv->addWidget(m_lineEditor->grid(), 1);
    sv->addWidget(m_header->detailsBox());

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->addWidget(m_listPanel->listSide());
    m_splitter->addWidget(side);
    m_splitter->setStretchFactor(1, 1);
    // 1000 is only a share for the right side; with stretch factor 1, the right side also takes
    // any extra width.
    m_splitter->setSizes({m_splitterDefault, 1000});
    v->addWidget(m_splitter, 1);

    // Both a scroll in the list and the panel's `noteReread` reload the lines of the current note.
    m_list->setAfterScroll([this] { Qry_XsfhAfterScroll(); });
    connect(m_listPanel, &SaleXSDListPanel::noteReread, this, &TFSaleXSD::Qry_XsfhAfterScroll);
    connect(m_lineEditor, &SaleXSDLineEditor::summaryChanged, this, &TFSaleXSD::refreshLineSummary);
    connect(m_lineEditor, &SaleXSDLineEditor::linePosted, this, &TFSaleXSD::updateTotals);
    registerModes();
    wireSaveAndStates();
    m_listPanel->takeActions(m_actions);
    // The filter sees key events of every widget in the application; `eventFilter` narrows them to
    // this window while it is active.
    qApp->installEventFilter(this);
    FormCreate();
}

TFSaleXSD::~TFSaleXSD()
{
    // Nothing of the window may react any more while its children go.
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(qApp, nullptr, m_header, nullptr);
    // The data sets are children of this window and outlive this body, so their callbacks are
    // cleared before the parts those callbacks reach are destroyed.
    for (DataSet *ds : {m_list, m_lines}) {
        ds->disconnect(this);
        ds->disconnect(m_lineEditor);
        ds->setAfterScroll({});
        ds->setBeforeInsert({});
        ds->setAfterPost({});
    }
    m_modes->disconnect(this);
    m_modes->disconnect(m_header);
}

bool TFSaleXSD::isEditing() const { return m_modes->isEditing(); }

// --- what the parts answer -------------------------------------------------------------------------

void TFSaleXSD::act_cxExecute() { m_listPanel->runQuery(); }
NoteListQuery::Conditions TFSaleXSD::conditions() const { return m_listPanel->conditions(); }
void TFSaleXSD::moveTo(int how) { m_listPanel->moveTo(how); }
void TFSaleXSD::clearConditions() { m_listPanel->clearConditions(); }
void TFSaleXSD::refreshCurrentNote() { m_listPanel->refreshCurrentNote(); }
QMenu *TFSaleXSD::listMenu() const { return m_listPanel->menu(); }
DBGrid *TFSaleXSD::listGrid() const { return m_listPanel->grid(); }
DBGrid *TFSaleXSD::lineGrid() const { return m_lineEditor->grid(); }

void TFSaleXSD::Qry_XsfhAfterScroll()
{
    // An empty list passes an invalid `code`, so the line editor loads no note.
    m_lineEditor->reload(m_list->isEmpty() ? QVariant() : m_list->value(QStringLiteral("code")));
    m_listPanel->updateNavigation();
}

bool TFSaleXSD::appendLine() { return m_lineEditor->appendLine(); }
void TFSaleXSD::deleteLine() { m_lineEditor->deleteLine(); }
void TFSaleXSD::scanBarCode(const QString &code) { m_lineEditor->scanBarCode(code); }
void TFSaleXSD::showPriceHistory() { m_lineEditor->showPriceHistory(); }
NoteLineMath::Sums TFSaleXSD::lineSums() const { return m_lineEditor->sums(); }
QString TFSaleXSD::moneyWords() const { return m_lineEditor->moneyWords(); }

void TFSaleXSD::applyCustomer(const Customer &c, bool) { m_header->applyCustomer(c); }
bool TFSaleXSD::hasProduct(const QString &code) const { return m_lineEditor->hasProduct(code); }
void TFSaleXSD::removeProduct(const QString &code) { m_lineEditor->removeProduct(code); }
bool TFSaleXSD::appendProduct(const Product &p, std::optional<double> quantity)
{
    return m_lineEditor->appendProduct(p, quantity);
}
QString TFSaleXSD::customerCode() const { return m_header->customerCode(); }
QString TFSaleXSD::defaultQuantityText() const { return m_lineEditor->defaultQuantityText(); }

std::optional<NotePickTarget::Product> TFSaleXSD::findProduct(const QString &field, const QString &value) const
{
    return m_masters->product(field, value);
}

void TFSaleXSD::reportError(const QString &message) { MessageService::error(this, message); }

// --- the window's own events -----------------------------------------------------------------------

void TFSaleXSD::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show restores the splitter width and reads the note options.
    if (!m_firstShow)
        return;
    m_firstShow = false;
    const IniFile ini(AppPaths::programFile(QStringLiteral("Config.ini")));
    const int pos = ini.readInteger(kSection, QStringLiteral("RectPosition"), m_splitterDefault);
    // A stored width of 0 or less falls back to `m_splitterDefault`.
    m_splitter->setSizes({pos > 0 ? pos : m_splitterDefault, 1000});
    LoadNoteOptions();
}

void TFSaleXSD::reject()
{
    // Esc goes through the close question like the close box.
    close();
}

void TFSaleXSD::closeEvent(QCloseEvent *event)
{
    // A window in browse mode closes at once; in edit mode, `settle` offers saving through
    // `act_okExecute` or discarding, and a false result keeps the window open.
    if (isEditing()
        && !CloseQuestion::settle(
            this, [this] { return act_okExecute(); },
            [this] {
                // Discarding drops both the current row and the cached updates of both sets before
                // leaving edit mode.
                if (isEditing()) {
                    m_list->cancel();
                    m_list->cancelUpdates();
                    m_lines->cancel();
                    m_lines->cancelUpdates();
                    leaveEdit();
                }
            })) {
        event->ignore();
        return;
    }
    IniFile ini(AppPaths::programFile(QStringLiteral("Config.ini")));
    // `showEvent` reads this left-side width back on the next opening.
    ini.writeInteger(kSection, QStringLiteral("RectPosition"), m_splitter->sizes().value(0));
    OperationLog::write(OperationLog::kExit, m_actionCaption);
    m_listPanel->saveLayout(kSection);
    m_lineEditor->saveLayout(kSection);
    m_list->close();
    m_lines->close();
    m_masters->close();
    event->accept();
    // `done` also ends an `exec()` loop that opened the window.
    QDialog::done(QDialog::Rejected);
}

void TFSaleXSD::keyPressEvent(QKeyEvent *event)
{
    // Esc is the close action's short cut; the dialog's own Esc handling must not bypass it.
    if (event->key() == Qt::Key_Escape) {
        // Ignoring the key instead of passing it on keeps `QDialog` from handling Esc itself.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFSaleXSD::eventFilter(QObject *watched, QEvent *event)
{
    // `ShortcutOverride` is handled too, so the line grid can claim a key before an action
    // shortcut takes it.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    // Keys of other windows, or of this window while it is inactive, pass untouched.
    if (!w || w->window() != this || !isActiveWindow())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // An open cell editor keeps the keys that edit its text: Ctrl+A there selects the typed text.
    if (CellEditorKeys::staysInEditor(watched, key))
        return false;
    const int k = key->key();
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool inLineGrid = m_lineEditor->isGridWidget(w);

    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as a key press instead of firing a
        // shortcut; the same key then reaches `gridKey` with `false`.
        if (inLineGrid && m_lineEditor->gridKey(key, true)) {
            event->accept();
            return true;
        }
        return false;
    }
    if (inLineGrid) {
        if (m_lineEditor->gridKey(key, false))
            return true;
        if (isEditing())
            return false; // the grid handles its own Enter and arrows while editing
    }

    const bool enter = (k == Qt::Key_Return || k == Qt::Key_Enter) && mods == Qt::NoModifier;
    // In browse mode, Enter in a search box runs the list query.
    if (enter && !isEditing() && m_listPanel->isSearchBox(w)) {
        act_cxExecute();
        return true;
    }
    if (enter && isEditing() && m_header->isHeaderBox(w)) {
        // A drop-down's popup takes Enter itself; elsewhere Enter goes to the next control.
        focusNextChild();
        return true;
    }
    if (!isEditing() && mods == Qt::NoModifier
        && (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down)) {
        // Left and Right keep moving the caret inside a text box.
        const bool textBox = qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w);
        if (textBox && (k == Qt::Key_Left || k == Qt::Key_Right))
            return false;
        // An open popup keeps the arrows for itself.
        if (qApp->activePopupWidget())
            return false;
        // Up goes to the first note (0), Left to the previous (1), Right to the next (2), Down to
        // the last (3).
        moveTo(k == Qt::Key_Up ? 0 : k == Qt::Key_Left ? 1 : k == Qt::Key_Right ? 2 : 3);
        return true;
    }
    return false;
}
