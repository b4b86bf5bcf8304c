/*
 * Collects delivery-note numbers through a ScanBox wrapped around the number box and signs them
 * back in one batch. Each submitted code goes to take(). It skips blank codes and codes already
 * listed, asks NoteStates::scanRefusal whether the note may be signed back, and lists the note
 * with the chosen sign date joined to the current clock time. The OK handler checks the sign-back
 * right and submits any number still typed in the box. It then signs the rows one at a time from
 * the top with NoteStates::runScanSignBack, deleting each row once done, so a failure leaves
 * exactly the unsigned rows listed.
 */
#include "delivery/FrmBatchBack.h"

#include "delivery/NoteStates.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/widgets/DateTyping.h"
#include "platform/widgets/MessageService.h"
#include "shell/DisplayFormats.h"
#include "shell/LoginContext.h"
#include "shell/RightsCheck.h"
#include "shell/RightsTree.h"

#include <QAction>
#include <QBoxLayout>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// Column indexes of the list; the header labels and each item's texts are given in this same
// order.
enum Column { Number, OrderDate, SignText };
// The sign text is built from both formats and parsed back with the same date, blank, time pattern
// in the OK handler, so the formats must change together.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");
} // namespace

TFrmBatchBack::TFrmBatchBack(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmBatchBack"));
    setWindowTitle(QStringLiteral("批量回单录入"));
    auto *v = new QVBoxLayout(this);
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto *pv = new QVBoxLayout(panel);
    pv->addWidget(new QLabel(QStringLiteral("在输入框内，输入送货单号码然后按回车键，\n\n"
                                            "或使用扫描枪读取送货单号码，最后按确定开始批处理！"),
                             panel));
    v->addWidget(panel);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    QFont big = m_edit->font();
    // One and a half times the inherited size, e.g. 9 points become 13.5, so scanned numbers are
    // easy to read.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_edit->setFont(big);
    // The ScanBox hands each submitted text to take(), whose Outcome tells the box whether the
    // code was ignored, taken or refused.
    m_scan = new ScanBox(m_edit, [this](const QString &code) { return take(code); });
    v->addWidget(m_edit);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("签回日期："), this));
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(kDateFormat);
    DateTyping::install(m_date);
    // The sign date defaults to today as the Clock service reports it; the time part is added per
    // scan in take().
    m_date->setDate(Clock::instance().today());
    row->addWidget(m_date);
    row->addStretch();
    v->addLayout(row);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setRootIsDecorated(false);
    // Extended selection lets the undo action drop several rows at once.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({QStringLiteral("送货单号"), QStringLiteral("送货日期"), QStringLiteral("签回日期")});
    m_list->setColumnWidth(Number, 150);
    m_list->setColumnWidth(OrderDate, 100);
    m_list->setColumnWidth(SignText, 130);
    m_list->headerItem()->setTextAlignment(OrderDate, Qt::AlignCenter);
    m_list->headerItem()->setTextAlignment(SignText, Qt::AlignCenter);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *undo = m_menu->addAction(QStringLiteral("撤销签回(支持多选)"));
    undo->setObjectName(QStringLiteral("N1"));
    // The Delete shortcut belongs to the list and fires only while the list or one of its children
    // has focus.
    undo->setShortcut(QKeySequence::Delete);
    undo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_list->addAction(undo);
    connect(undo, &QAction::triggered, this, &TFrmBatchBack::N1Click);
    // The menu entry is enabled only when at least one row is selected at the moment the menu
    // opens.
    connect(m_menu, &QMenu::aboutToShow, this, [this, undo] { undo->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(m_list->viewport()->mapToGlobal(p)); });
    v->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    // Neither button is an auto-default, so Return in the number box is not taken as a press of OK
    // or Cancel.
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFrmBatchBack::RzDialogButtons1ClickOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 420);
}

// The OK handler calls this first, so a number typed but not yet entered is still checked and
// listed.
bool TFrmBatchBack::addScanned() { return m_scan->submit(); }

ScanBox::Outcome TFrmBatchBack::take(const QString &code)
{
    // Text that is empty after trimming is ignored; the duplicate check below compares the code
    // exactly as given.
    if (code.trimmed().isEmpty())
        return ScanBox::Outcome::Ignored;
    // A number scanned twice is taken once, silently.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->text(Number) == code)
            return ScanBox::Outcome::Taken;
    QString orderDate;
    // A non-empty result is the refusal message shown to the clerk; when accepted, orderDate is
    // filled for the second column.
    const QString refusal = NoteStates::scanRefusal(Database::con1(), code, &orderDate);
    if (!refusal.isEmpty()) {
        MessageService::information(this, refusal);
        return ScanBox::Outcome::Refused;
    }
    // The date comes from the picker and the time from the clock at scanning, giving "yyyy-MM-dd
    // HH:mm:ss".
    const QString signText =
        m_date->date().toString(kDateFormat) + QLatin1Char(' ') + Clock::instance().now().time().toString(kTimeFormat);
    // The item is created with the list as parent, so the tree owns it and deleting the item
    // removes the row.
    auto *item = new QTreeWidgetItem(m_list, {code, DisplayFormats::storedDate(orderDate), signText});
    item->setTextAlignment(OrderDate, Qt::AlignCenter);
    item->setTextAlignment(SignText, Qt::AlignCenter);
    return ScanBox::Outcome::Taken;
}

// Deleting the selected items removes them from the tree only; the database is not touched.
void TFrmBatchBack::N1Click() { qDeleteAll(m_list->selectedItems()); }

void TFrmBatchBack::RzDialogButtons1ClickOk()
{
    // The right is checked before anything is submitted or signed, so a refusal leaves the list as
    // it is.
    if (!RightsCheck::check(Rights::Tree::XSGL, Rights::XSGL::SalesSignBack, true, this))
        return;
    // A refused pending number stops the batch so the clerk can see it before anything is signed.
    if (!addScanned())
        return;
    if (m_list->topLevelItemCount() == 0) {
        MessageService::information(this, QStringLiteral("请先读取送货单号！"));
        m_edit->setFocus();
        return;
    }
    const QString user = LoginContext::instance().CurUserName;
    int signedCount = 0;
    // Always row 0: each note is removed only after its own run succeeds, so the loop ends when
    // the list is empty.
    while (m_list->topLevelItemCount() > 0) {
        QTreeWidgetItem *item = m_list->topLevelItem(0);
        // The stored sign text is parsed back with the combined pattern, so the time recorded is
        // the scanning time.
        const QDateTime when =
            QDateTime::fromString(item->text(SignText), kDateFormat + QLatin1Char(' ') + kTimeFormat);
        const NoteStates::Outcome o = NoteStates::runScanSignBack(Database::con1(), item->text(Number), user, when);
        if (!o.ok) {
            // The rows still listed are the notes not signed yet.
            MessageService::error(this, o.error);
            return;
        }
        // A run that succeeds without a change still removes the row but is not counted, e.g. five
        // rows with one unchanged give "共签回4张单".
        if (o.changed)
            ++signedCount;
        delete item;
    }
    MessageService::information(this, QStringLiteral("处理完成！\n\n本次共签回") + QString::number(signedCount)
                                          + QStringLiteral("张单！"));
    // The dialog closes only after every listed note has been processed.
    accept();
}
