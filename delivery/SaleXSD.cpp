#include "delivery/SaleXSD.h"
#include "shell/SettingsService.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/IniFile.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/MessageService.h"
#include "shell/BrowseEditController.h"
#include "shell/CloseQuestion.h"
#include "shell/OperationLog.h"
#include "shell/PeriodMenu.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QSqlQuery>

namespace {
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
    auto makeSet = [this](const QString &name) {
        auto *ds = new DataSet(Database::kCon1, this);
        ds->setObjectName(name);
        return ds;
    };
    m_list = makeSet(QStringLiteral("Qry_Xsfh"));
    m_list->setUpdateTable(QStringLiteral("xsfh"));
    m_list->setKeyFields({QStringLiteral("sid")});
    m_list->setCachedUpdates(true);
    m_lines = makeSet(QStringLiteral("qry_xsfh_content"));
    m_lines->setUpdateTable(QStringLiteral("xsfh_content"));
    m_lines->setKeyFields({QStringLiteral("sid")});
    m_lines->setCachedUpdates(true);
    m_clients = makeSet(QStringLiteral("Qry_Dropclient"));
    m_products = makeSet(QStringLiteral("Qry_DropProduct"));
    // Read only; the key lets a single customer or product be read again after a save.
    m_clients->setUpdateTable(QStringLiteral("Client"));
    m_clients->setKeyFields({QStringLiteral("ID")});
    m_products->setUpdateTable(QStringLiteral("ItemCode"));
    m_products->setKeyFields({QStringLiteral("ID")});

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(3);
    buildActions();
    v->addWidget(buildSearchGroup());
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->addWidget(buildListSide());
    m_splitter->addWidget(buildNoteSide());
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({m_splitterDefault, 1000});
    v->addWidget(m_splitter, 1);

    bindHeader();
    registerModes();
    wireHeaderHandlers();
    wireLineHandlers();
    wireSaveAndStates();
    buildListMenu();
    qApp->installEventFilter(this);
    FormCreate();
}

TFSaleXSD::~TFSaleXSD()
{
    // Nothing of the window may react any more while its children go.
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    for (DataSet *ds : {m_list, m_lines}) {
        ds->disconnect(this);
        ds->setAfterScroll({});
        ds->setBeforeInsert({});
        ds->setAfterPost({});
    }
    m_modes->disconnect(this);
}

bool TFSaleXSD::isEditing() const { return m_modes->isEditing(); }

void TFSaleXSD::FormCreate()
{
    LoadGridLayout(m_listGrid, kSection);
    LoadGridLayout(m_lineGrid, kSection);

    QSqlQuery q(Database::con1());
    if (q.exec(QStringLiteral("Select A_AutoCode, A_AllowEdit From BillInfo Where A_ClassName = 'A'")) && q.next()) {
        m_autoCode = q.value(0).toInt() != 0;
        m_allowEdit = q.value(1).toInt() != 0;
    }

    m_orderPeriod->choose(PeriodRange::Period::ThisMonth);
    m_makePeriod->choose(PeriodRange::Period::ThisYear);
    openDropLists();

    // Only the first list leaves out what rows 1083 to 1085 ask for.
    NoteListQuery::Conditions c = conditions();
    c.onlyUnpaid = Settings::flag(SettingsRow::kHidePaid);
    c.onlyUnsigned = Settings::flag(SettingsRow::kHideSignedBack);
    c.onlyUnprinted = Settings::flag(SettingsRow::kHidePrinted);
    const NoteListQuery::Statement st = NoteListQuery::build(c);
    try {
        ScrollHandlerGuard scroll(*m_list);
        m_list->open(st.sql, st.binds);
        formatListFields();
    } catch (const DataSetError &e) {
        reportError(e.message());
    }
}

void TFSaleXSD::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    const IniFile ini(AppPaths::programFile(QStringLiteral("Config.ini")));
    const int pos = ini.readInteger(kSection, QStringLiteral("RectPosition"), m_splitterDefault);
    m_splitter->setSizes({pos > 0 ? pos : m_splitterDefault, 1000});
    LoadNoteOptions();
    ApplyFieldCaptions();
}

void TFSaleXSD::reject()
{
    // Esc goes through the close question like the close box.
    close();
}

void TFSaleXSD::closeEvent(QCloseEvent *event)
{
    if (isEditing()
        && !CloseQuestion::settle(
            this, [this] { return saveHook && saveHook(*this); },
            [this] {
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
    ini.writeInteger(kSection, QStringLiteral("RectPosition"), m_splitter->sizes().value(0));
    OperationLog::write(OperationLog::kExit, m_actionCaption);
    SaveGridLayout(m_listGrid, kSection);
    SaveGridLayout(m_lineGrid, kSection);
    m_list->close();
    m_lines->close();
    m_clients->close();
    m_products->close();
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void TFSaleXSD::keyPressEvent(QKeyEvent *event)
{
    // Esc is the close action's short cut; the dialog's own Esc handling must not bypass it.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFSaleXSD::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::MouseButtonPress) {
        for (QCheckBox *box : m_stateSearch)
            if (watched == box)
                for (QCheckBox *other : m_stateSearch)
                    if (other != box)
                        other->setChecked(false);
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Esc closes an open list of this window (a drop-down, its matches, a menu), not the window.
        const QWidget *popup = qApp->activePopupWidget();
        if (popup && popup->parentWidget() && popup->parentWidget()->window() == this) {
            event->accept();
            return true;
        }
    }
    if (!w || w->window() != this || !isActiveWindow())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const int k = key->key();
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool inLineGrid = m_lineGrid->isAncestorOf(w) || w == m_lineGrid;

    if (event->type() == QEvent::ShortcutOverride) {
        // The line grid's own Ctrl+A / Ctrl+D and the price cell's F3 win over the window's keys.
        if (inLineGrid && mods == Qt::ControlModifier && (k == Qt::Key_D || k == Qt::Key_A)) {
            event->accept();
            return true;
        }
        return false;
    }

    if (watched == m_defaultQty && !NoteLineMath::isQuantityKey(key->text(), k) && !key->text().isEmpty()
        && key->text().at(0).isPrint())
        return true; // only digits, the point and backspace are typed

    if (inLineGrid) {
        if (mods == Qt::ControlModifier && (k == Qt::Key_D || k == Qt::Key_A)) {
            // The grid menu's commands, with their enabling.
            auto *a = m_lineMenu->findChild<QAction *>(k == Qt::Key_A ? QStringLiteral("LineMenu_Add")
                                                                      : QStringLiteral("LineMenu_Delete"));
            if (a && a->isEnabled())
                a->trigger();
            return true;
        }
        if (mods == Qt::NoModifier && k == Qt::Key_F3) {
            const int pos = m_lineGrid->currentIndex().column();
            if (pos >= 0 && m_lineGrid->columnAt(pos).fieldName == QLatin1String("price")) {
                showPriceHistory();
                return true;
            }
        }
        if (isEditing())
            return false; // the grid handles its own Enter and arrows while editing
    }

    const bool enter = (k == Qt::Key_Return || k == Qt::Key_Enter) && mods == Qt::NoModifier;
    if (enter && !isEditing() && m_searchGroup->isAncestorOf(w)) {
        act_cxExecute();
        return true;
    }
    if (enter && isEditing() && m_headerGroup->isAncestorOf(w)) {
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
        if (qApp->activePopupWidget())
            return false;
        moveTo(k == Qt::Key_Up ? 0 : k == Qt::Key_Left ? 1 : k == Qt::Key_Right ? 2 : 3);
        return true;
    }
    return false;
}
