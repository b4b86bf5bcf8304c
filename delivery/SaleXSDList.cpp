// The note list: conditions, the list query, lines of the current note, navigation, drop-down lists.
#include "delivery/SaleXSD.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/Database.h"
#include "platform/widgets/ActionMirror.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/BrowseEditController.h"
#include "shell/DisplayFormats.h"
#include "shell/MainWindow.h"
#include "shell/PeriodMenu.h"
#include "shell/PickLists.h"
#include "shell/Settings.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QStringListModel>

namespace {
QString textOf(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    return {};
}

} // namespace

NoteListQuery::Conditions TFSaleXSD::conditions() const
{
    NoteListQuery::Conditions c;
    c.orderDates = m_orderPeriod->range();
    c.makeDates = m_makePeriod->range();
    auto t = [this](const char *column) { return textOf(m_search.value(QString::fromLatin1(column))); };
    c.code = t("code");
    c.clientCode = t("clientcode");
    c.clientName = t("clientname");
    c.tel = t("tel");
    c.address = t("address");
    c.contact = t("contactman");
    c.salesman = t("handman");
    c.itemCode = t("itemcode");
    c.itemName = t("itemname");
    c.spec = t("spec");
    c.colour = t("color");
    c.printed = m_stateSearch[0]->isChecked();
    c.signedBack = m_stateSearch[1]->isChecked();
    c.paid = m_stateSearch[2]->isChecked();
    c.voided = m_stateSearch[3]->isChecked();
    return c;
}

void TFSaleXSD::act_cxExecute()
{
    if (isEditing())
        return;
    const NoteListQuery::Statement st = NoteListQuery::build(conditions());
    try {
        ScrollHandlerGuard scroll(*m_list);
        m_list->close();
        m_list->open(st.sql, st.binds);
        formatListFields();
    } catch (const DataSetError &e) {
        reportError(e.message());
    }
    updateNavigation();
}

void TFSaleXSD::formatListFields()
{
    for (const char *f : {"orderdate"})
        if (DataSetField *field = m_list->findField(QString::fromLatin1(f)))
            field->setFormatter(DisplayFormats::storedDate);
    for (const char *f : {"Total", "cbtotal", "lrtotal"})
        if (DataSetField *field = m_list->findField(QString::fromLatin1(f)))
            field->setFormatter(DisplayFormats::money);
    for (const char *f : {"dy", "sh", "sk", "zf"})
        if (DataSetField *field = m_list->findField(QString::fromLatin1(f)))
            field->setCheckBox(true);
}

void TFSaleXSD::formatLineFields()
{
    for (const char *f : {"money", "cb", "lr"})
        if (DataSetField *field = m_lines->findField(QString::fromLatin1(f)))
            field->setFormatter(DisplayFormats::money);
    if (DataSetField *zk = m_lines->findField(QStringLiteral("zk")))
        zk->setFormatter([](const QVariant &v) {
            return v.isNull() ? QString() : QString::number(qRound64(v.toDouble())) + QLatin1Char('%');
        });
    for (const char *f : {"lr", "cb", "TypeName"})
        if (DataSetField *field = m_lines->findField(QString::fromLatin1(f)))
            field->setReadOnly(true);
}

void TFSaleXSD::reloadLines(const QVariant &code)
{
    try {
        if (m_lines->isActive()) {
            m_lines->cancel();
            m_lines->cancelUpdates();
            m_lines->close();
        }
        m_lines->open(QStringLiteral("select * from xsfh_content where mainform = ? order by sid"),
                      {code.isNull() ? QVariant(QString()) : code});
        formatLineFields();
    } catch (const DataSetError &e) {
        reportError(e.message());
    }
    refreshLineSummary();
}

void TFSaleXSD::Qry_XsfhAfterScroll()
{
    reloadLines(m_list->isEmpty() ? QVariant() : m_list->value(QStringLiteral("code")));
    updateNavigation();
}

void TFSaleXSD::moveTo(int how)
{
    if (isEditing() || !m_list->isActive() || m_list->isEmpty())
        return;
    switch (how) {
    case 0:
        m_list->first();
        break;
    case 1:
        m_list->prior();
        break;
    case 2:
        m_list->next();
        break;
    default:
        m_list->last();
        break;
    }
    updateNavigation();
}

void TFSaleXSD::updateNavigation()
{
    const bool browse = !isEditing() && m_list->isActive() && !m_list->isEmpty();
    const int row = m_list->currentRow();
    const int last = m_list->recordCount() - 1;
    m_actions.value(QStringLiteral("Act_first"))->setEnabled(browse && row > 0);
    m_actions.value(QStringLiteral("Act_prior"))->setEnabled(browse && row > 0);
    m_actions.value(QStringLiteral("Act_next"))->setEnabled(browse && row < last);
    m_actions.value(QStringLiteral("Act_last"))->setEnabled(browse && row < last);
}

void TFSaleXSD::refreshCurrentNote()
{
    // A state command changes only the current note: it stays where it is, so a mistaken 作废 can be
    // taken back at once; the conditions apply again at the next query.
    bool shown = false;
    try {
        shown = m_list->isActive() && !m_list->isEmpty() && m_list->refreshRecord();
    } catch (const DataSetError &e) {
        reportError(e.message());
    }
    if (!shown)
        act_cxExecute();
    updateNavigation();
}

void TFSaleXSD::showSavedNote(const QString &code, bool added)
{
    // Only the saved note's row is read: the other rows are as the last query left them. A new note goes
    // where the list's order puts it (the highest sid, the end), also when the conditions would not find
    // it, like a note refreshed in place; the conditions apply again at the next query.
    bool shown = false;
    try {
        if (added) {
            const NoteListQuery::Statement st = NoteListQuery::one(code);
            const int pos = m_list->isActive() ? m_list->appendRecords(st.sql, st.binds) : -1;
            shown = pos >= 0 && m_list->setCurrentRow(pos);
        } else if (m_list->isActive() && !m_list->isEmpty() && m_list->refreshRecord()) {
            shown = true;
            Qry_XsfhAfterScroll(); // its lines as saved
        }
    } catch (const DataSetError &e) {
        reportError(e.message());
    }
    if (!shown) {
        act_cxExecute();
        if (!m_list->locate(QStringLiteral("code"), code))
            Qry_XsfhAfterScroll();
    }
    updateNavigation();
}

void TFSaleXSD::buildListMenu()
{
    // The entries are the window's own actions: the state commands and 批处理 as they are, the others
    // under the list's captions, following the action's enabling.
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("PopupMenu_List"));
    auto add = [this](const char *action, const char *caption) {
        QAction *a = m_actions.value(QString::fromLatin1(action));
        if (!caption) {
            m_listMenu->addAction(a);
            return;
        }
        const QString text = QString::fromUtf8(caption);
        QAction *item = ActionMirror::follow(a, m_listMenu, [text] { return text; });
        item->setObjectName(QStringLiteral("List_") + a->objectName());
        m_listMenu->addAction(item);
    };
    add("act_xz", "新增单据");
    add("act_xg", "修改单据");
    add("act_sc", "删除单据");
    m_listMenu->addSeparator();
    add("act_yl", "打印预览");
    add("act_dy", "打印");
    m_listMenu->addSeparator();
    add("Act_qh", nullptr);
    add("Act_sk", nullptr);
    add("Act_zf", nullptr);
    m_listMenu->addSeparator();
    add("Act_pcl", nullptr);
    m_listMenu->addSeparator();
    add("Act_track", "跟踪物流状况");
    connect(m_listMenu, &QMenu::aboutToShow, m_modes, &BrowseEditController::refresh);
    // The frozen columns are a view of their own over the grid's left part: a right-click there opens
    // the same menu.
    for (QAbstractItemView *view : std::initializer_list<QAbstractItemView *>{m_listGrid, m_listGrid->frozenView()}) {
        if (!view)
            continue;
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
            // The list is locked while a note is entered, so the menu opens in browse mode only.
            if (!isEditing() && m_listGrid->isEnabled())
                m_listMenu->popup(view->viewport()->mapToGlobal(pos));
        });
    }
}

void TFSaleXSD::clearConditions()
{
    for (QWidget *w : std::as_const(m_search)) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->clear();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            c->setCurrentText(QString());
    }
    for (QCheckBox *box : m_stateSearch)
        box->setChecked(false);
}

void TFSaleXSD::refillCombo(QComboBox *box, const QStringList &values)
{
    if (!box)
        return;
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    // A list model holds the values as they are: one item object per value would cost a second a
    // hundred thousand customers.
    auto *model = qobject_cast<QStringListModel *>(box->model());
    if (!model) {
        model = new QStringListModel(box);
        box->setModel(model);
        if (QCompleter *c = box->completer())
            c->setModel(model);
    }
    model->setStringList(values);
    box->setCurrentIndex(-1);
    box->setCurrentText(text);
}

void TFSaleXSD::reportError(const QString &message) { MessageService::error(this, message); }
