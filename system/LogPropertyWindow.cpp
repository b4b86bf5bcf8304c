/*
 * Shows one entry of the log viewer in detail without keeping a copy of it. Each display re-reads
 * the viewer's current entry, so stepping means asking the viewer to move and then refreshing the
 * fields. F2, F3 and Ctrl+C are caught on every child through the event filter, before a line edit
 * can use them itself. handleKey is the one place that decides what those keys do.
 */
#include "system/LogPropertyWindow.h"

#include "platform/widgets/MessageService.h"
#include "system/SysEventWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

TFrmLogProperty::TFrmLogProperty(TFrmSysEvent *viewer) : QDialog(viewer), m_viewer(viewer)
{
    setObjectName(QStringLiteral("FrmLogProperty"));
    setWindowTitle(QStringLiteral("日志属性"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(393, 351);

    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget;
    tabs->addTab(page, QStringLiteral("日志详细信息"));
    auto *form = new QFormLayout(page);
    // Rows appear in the order field() is called, so the order of the lines below is the order on
    // screen.
    auto field = [&](const char *label, const char *name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    m_dateBox = field("日期(&A):", "DBEdit1");
    m_typeBox = field("类型(&L):", "DBEdit2");
    m_userCodeBox = field("用户编号(&C):", "DBEdit3");
    m_userNameBox = field("用户名称(&U):", "DBEdit4");
    m_computerBox = field("计 算 机(&O):", "DBEdit5");
    m_ipAddressBox = field("IP地址(&P):", "DBEdit6");
    m_logIdBox = field("日志ID(&I):", "DBEdit7");
    m_descriptionBox = new QPlainTextEdit(page);
    m_descriptionBox->setObjectName(QStringLiteral("DBMemo1"));
    m_descriptionBox->setReadOnly(true);
    form->addRow(QStringLiteral("描述(&D):"), m_descriptionBox);

    auto tool = [&](QStyle::StandardPixmap icon, const char *hint, const char *name) {
        auto *b = new QPushButton(style()->standardIcon(icon), QString(), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        // With auto-default off, Enter pressed while one of these buttons has focus does not step
        // or copy. It goes to the dialog's default button instead.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *prev = tool(QStyle::SP_ArrowUp, "上一条(F2)", "BitBtn1");
    QPushButton *nextButton = tool(QStyle::SP_ArrowDown, "下一条(F3)", "BitBtn2");
    QPushButton *copy = tool(QStyle::SP_FileDialogDetailedView, "复制信息到粘贴板(Ctrl + C)", "BitBtn3");
    connect(prev, &QPushButton::clicked, this, &TFrmLogProperty::prior);
    connect(nextButton, &QPushButton::clicked, this, &TFrmLogProperty::next);
    connect(copy, &QPushButton::clicked, this, &TFrmLogProperty::BitBtn3Click);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(prev);
    buttons->addWidget(nextButton);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    buttons->addWidget(box);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    // The filter covers only the widgets that exist at this point, so it must stay after every
    // widget is created.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // The fields open on whichever entry is current in the viewer when the window is built.
    showEntry();
}

void TFrmLogProperty::showEntry()
{
    const SysLogRules::Entry e = m_viewer->currentEntry();
    m_dateBox->setText(e.dateTime);
    m_typeBox->setText(e.act);
    m_userCodeBox->setText(e.code);
    m_userNameBox->setText(e.name);
    m_computerBox->setText(e.host);
    m_ipAddressBox->setText(e.ip);
    m_logIdBox->setText(e.id);
    m_descriptionBox->setPlainText(e.text);
}

void TFrmLogProperty::prior()
{
    // The viewer moves first and the fields are refreshed after it. Reversed, the window would
    // show the entry it just left.
    m_viewer->moveTo(1);
    showEntry();
}

void TFrmLogProperty::next()
{
    m_viewer->moveTo(2);
    showEntry();
}

void TFrmLogProperty::BitBtn3Click()
{
    // Copies the viewer's current entry through SysLogRules::clipboardText, not the boxes' text.
    // The two agree as long as showEntry ran after the last move.
    QApplication::clipboard()->setText(SysLogRules::clipboardText(m_viewer->currentEntry()));
    MessageService::information(this, QStringLiteral("属性已经复制到剪贴板！"));
}

bool TFrmLogProperty::handleKey(QKeyEvent *event)
{
    // Returns true only for the three keys it acts on. Any other key goes on to default handling,
    // so Esc still cancels.
    if (event->key() == Qt::Key_F2)
        prior();
    else if (event->key() == Qt::Key_F3)
        next();
    else if (event->matches(QKeySequence::Copy))
        BitBtn3Click();
    else
        return false;
    return true;
}

void TFrmLogProperty::keyPressEvent(QKeyEvent *event)
{
    // Covers keys that reach the dialog itself rather than one of its children.
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

bool TFrmLogProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Accepting ShortcutOverride claims the key, so Ctrl+C, F2 and F3 then arrive as ordinary
        // KeyPress events, where the filter below can catch them.
        if (k->matches(QKeySequence::Copy) || k->key() == Qt::Key_F2 || k->key() == Qt::Key_F3) {
            event->accept();
            return true;
        }
    }
    // A handled KeyPress stops here. Ctrl+C in the description box therefore copies the whole
    // entry, not the selected text.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}
