/*
 * Builds the SMS settings dialog: one page holds the send mode, the account and password with the
 * balance and password-change buttons, four template editors and the signature with its place, and
 * a second page holds a read-only disclaimer. The constructor ties each stored widget to its
 * settings row through m_binder and loads them at once from the first connection; save writes them
 * back and closes only when that worked. Balance query and password change follow the same order:
 * account fields filled, gateway callable, gateway called, then the raw answer goes to
 * handleAccountReply. The password-change dialog makes the call itself and keeps the answer with a
 * flag that tells a cancel from an empty answer.
 */
#include "sms/SmsSettingsWindow.h"

#include "platform/db/Database.h"
#include "platform/smsgateway/SmsGateway.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PendingInput.h"
#include "platform/widgets/TitleBar.h"
#include "shell/MainWindow.h"
#include "shell/Money.h"
#include "shell/MoneyWords.h"
#include "shell/SettingsRows.h"
#include "sms/SmsDialogParts.h"
#include "sms/SmsReply.h"
#include "sms/SmsText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Makes a masked line edit owned by `parent`; every password field of both dialogs comes from
// here.
QLineEdit *passwordEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    return e;
}
} // namespace

TFrmSMSinfo::TFrmSMSinfo(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmSMSinfo"));
    setWindowTitle(QStringLiteral("短信设置"));

    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));

    // Page 1: account and message format.
    auto *page1 = new QWidget;
    auto *accountBox = new QGroupBox(QStringLiteral("短信账号及密码"), page1);
    m_mode = new QComboBox(accountBox);
    m_mode->setObjectName(QStringLiteral("cbbSendMode"));
    m_mode->addItems({QStringLiteral("1、不发送。"), QStringLiteral("2、单据保存后自动发送短信通知。"),
                      QStringLiteral("3、单据打印后自动发送短信通知。")});
    m_account = new QLineEdit(accountBox);
    m_account->setObjectName(QStringLiteral("edtAccount"));
    // The account field accepts at most 255 characters.
    m_account->setMaxLength(255);
    m_password = passwordEdit(accountBox, QStringLiteral("edtPassword"));
    auto *balance = new QPushButton(QStringLiteral("查询余额(&Q)"), accountBox);
    balance->setObjectName(QStringLiteral("btnBalance"));
    auto *changePwd = new QPushButton(QStringLiteral("修改密码(&S)"), accountBox);
    changePwd->setObjectName(QStringLiteral("btnChangePwd"));
    // Keeps these two buttons from becoming the default button when focused, so Enter does not
    // press them.
    balance->setAutoDefault(false);
    changePwd->setAutoDefault(false);
    connect(balance, &QPushButton::clicked, this, &TFrmSMSinfo::queryBalance);
    connect(changePwd, &QPushButton::clicked, this, &TFrmSMSinfo::changePassword);
    auto *accountForm = new QFormLayout;
    accountForm->addRow(QStringLiteral("短信发送方式："), m_mode);
    accountForm->addRow(QStringLiteral("短信账号："), m_account);
    accountForm->addRow(QStringLiteral("账号密码："), m_password);
    auto *accountButtons = new QHBoxLayout;
    accountButtons->addStretch();
    accountButtons->addWidget(balance);
    accountButtons->addWidget(changePwd);
    accountForm->addRow(accountButtons);
    accountBox->setLayout(accountForm);

    auto *formatBox = new QGroupBox(QStringLiteral("短信格式自定义"), page1);
    m_templates = new QTabWidget(formatBox);
    m_templates->setObjectName(QStringLiteral("PageControl2"));
    const QString tabNames[4] = {QStringLiteral("模板一"), QStringLiteral("模板二"), QStringLiteral("模板三"),
                                 QStringLiteral("模板四")};
    // Memo i is bound to kSmsTemplates[i] further down, so tab order, object names Memo1..Memo4
    // and rows stay in step.
    for (int i = 0; i < 4; ++i) {
        m_memos[i] = new QPlainTextEdit;
        m_memos[i]->setObjectName(QStringLiteral("Memo%1").arg(i + 1));
        // Tab leaves the editor instead of typing a tab character into the template.
        m_memos[i]->setTabChangesFocus(true);
        m_templates->addTab(m_memos[i], tabNames[i]);
    }
    auto *defaultLink = new QLabel(QStringLiteral("<a href=\"#\">默认内容</a>"), formatBox);
    defaultLink->setObjectName(QStringLiteral("lblDefault"));
    // The link always refills template one, whichever tab is shown; nothing is stored until OK.
    connect(defaultLink, &QLabel::linkActivated, this, [this] { defaultContent(); });
    auto *variableLink = new QPushButton(QStringLiteral("插入变量"), formatBox);
    variableLink->setObjectName(QStringLiteral("lblInsertVariable"));
    variableLink->setFlat(true);
    variableLink->setStyleSheet(QStringLiteral("QPushButton { color: blue; text-decoration: underline; }"));
    // The menu is built anew on each click, with a separator between items but none before the
    // first; each action keeps its own copy of the variable name for insertVariable.
    connect(variableLink, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        bool first = true;
        for (const QString &v : {QStringLiteral("联系人"), QStringLiteral("送货单号"), QStringLiteral("送货日期")}) {
            if (!first)
                menu.addSeparator();
            first = false;
            // Added as plain text so no accelerator character ever enters the caption.
            QAction *a = menu.addAction(QString());
            a->setText(v);
            connect(a, &QAction::triggered, this, [this, v] { insertVariable(v); });
        }
        // Blocks until an item is chosen or the menu is dismissed; the menu lives on the stack and
        // is gone after this returns.
        menu.exec(QCursor::pos());
    });
    m_signature = SmsDialogParts::signatureEdit(formatBox);
    m_head = new QRadioButton(QStringLiteral("在首部添加"), formatBox);
    m_head->setObjectName(QStringLiteral("rbHead"));
    m_tail = new QRadioButton(QStringLiteral("在尾部添加"), formatBox);
    m_tail->setObjectName(QStringLiteral("rbTail"));
    auto *formatLayout = new QVBoxLayout(formatBox);
    auto *formatTop = new QHBoxLayout;
    formatTop->addWidget(new QLabel(QStringLiteral("短信格式："), formatBox));
    formatTop->addStretch();
    formatTop->addWidget(defaultLink);
    formatTop->addWidget(variableLink);
    formatLayout->addLayout(formatTop);
    formatLayout->addWidget(m_templates);
    auto *signRow = new QHBoxLayout;
    signRow->addWidget(new QLabel(QStringLiteral("签名内容："), formatBox));
    signRow->addWidget(m_signature, 1);
    signRow->addWidget(m_head);
    signRow->addWidget(m_tail);
    formatLayout->addLayout(signRow);
    // Gray hint lines only; they hold no setting.
    for (const QString &note : {QStringLiteral("发送时自动在短信首部或尾部加上签名，如【翎澈软件】"),
                                QStringLiteral("注意：一条短信不能超过67个字符，超过后将自动分隔成多条短信。"),
                                QStringLiteral("[ ]括号中是系统变量，会在发送短信时自动替换成对应的内容。")}) {
        auto *l = new QLabel(note, formatBox);
        l->setStyleSheet(QStringLiteral("color: gray;"));
        formatLayout->addWidget(l);
    }
    auto *page1Layout = new QVBoxLayout(page1);
    page1Layout->addWidget(accountBox);
    page1Layout->addWidget(formatBox, 1);
    pages->addTab(page1, QStringLiteral("短信参数设置"));

    // Page 2: disclaimer (never stored).
    auto *page2 = new QWidget;
    auto *disclaimerBox = new QGroupBox(QStringLiteral("免责声明"), page2);
    auto *disclaimer = new QPlainTextEdit(disclaimerBox);
    disclaimer->setObjectName(QStringLiteral("MemoDisclaimer"));
    disclaimer->setReadOnly(true);
    disclaimer->setPlainText(QStringLiteral("绝不允许使用本软件发送淫秽、色情、暴力、反动以及其他违法违规的\n"
                                            "信息，如有上述行为的，我司不承担任何法律责任，但会配合网监部门\n"
                                            "调查短信服务器自动记录的全部短信记录，且短信网关也会进行过滤记\n"
                                            "录，并锁定账号，严重的会追究法律责任。"));
    (new QVBoxLayout(disclaimerBox))->addWidget(disclaimer);
    (new QVBoxLayout(page2))->addWidget(disclaimerBox);
    pages->addTab(page2, QStringLiteral("免责声明"));

    m_status = new QLabel(QStringLiteral("温馨提示：使用此功能需向软件供应商购买短信账号，并充值。"), this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    // Every 600 ms the tip toggles between red and transparent, which makes it blink for as long
    // as the dialog exists.
    m_blink = new QTimer(this);
    m_blink->setInterval(600);
    connect(m_blink, &QTimer::timeout, this, [this] {
        static const QString a = QStringLiteral("color: red;"), b = QStringLiteral("color: transparent;");
        // The toggle compares the whole style sheet with the red one, so the label must only ever
        // carry one of these two sheets; the red one is set before the timer starts.
        m_status->setStyleSheet(m_status->styleSheet() == a ? b : a);
    });
    m_status->setStyleSheet(QStringLiteral("color: red;"));
    m_blink->start();

    const auto [ok, cancel] = DialogButtons::okCancel(this, QStringLiteral("btnOK"), QStringLiteral("btnCancel"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    // Only OK is tied to save here; save itself decides whether the dialog closes.
    connect(ok, &QPushButton::clicked, this, &TFrmSMSinfo::save);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(bottom);
    // Width is fixed at 663; only the height may grow, from 520 upwards.
    setFixedWidth(663);
    TitleBar::setButtons(this, TitleBar::Close); // a settings dialog: the close button only
    setMinimumHeight(520);

    // These four fields get Enter handled by eventFilter; the template editors are left out so
    // Enter still makes line breaks in them.
    for (QWidget *w : std::initializer_list<QWidget *>{m_mode, m_account, m_password, m_signature})
        w->installEventFilter(this);

    using namespace SettingsRow;
    // Fallbacks when a row is absent: mode index 0 (the first item), template one gets the default
    // template while the other three start empty, and the signature goes at the tail (false).
    m_binder.comboIndex(kSmsMode, m_mode, 0);
    m_binder.text(kSmsAccount, m_account);
    m_binder.text(kSmsPassword, m_password);
    for (int i = 0; i < 4; ++i)
        m_binder.text(kSmsTemplates[i], m_memos[i], i == 0 ? SmsText::kDefaultTemplate : QString());
    m_binder.text(kSmsSignature, m_signature);
    m_binder.boolText(kSmsSignatureAtHead, m_head, m_tail, false);
    QString error;
    // A failed load is reported but the dialog stays open, showing whatever the binder put in the
    // widgets.
    if (!m_binder.load(Database::con1(), &error))
        MessageService::error(this, error);
}

// Enter or Return in a watched field is swallowed and moves the focus: from the mode combo
// straight to the account field, from the others to the next widget in tab order. Returning true
// keeps the key from the field itself; every other event goes on to QDialog.
bool TFrmSMSinfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_mode)
                m_account->setFocus();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// currentIndex is -1 only when no tab exists; the clamp keeps the index at 0 in that case, and
// with four tabs it stays within 0..3.
QPlainTextEdit *TFrmSMSinfo::currentTemplate() const { return m_memos[qMax(0, m_templates->currentIndex())]; }

void TFrmSMSinfo::defaultContent() { m_memos[0]->setPlainText(SmsText::kDefaultTemplate); }

// For "联系人" this inserts "[联系人]" at the caret of the shown template, the form
// SmsText::fillTemplate replaces when a message is made.
void TFrmSMSinfo::insertVariable(const QString &variable)
{
    QPlainTextEdit *memo = currentTemplate();
    memo->insertPlainText(QLatin1Char('[') + variable + QLatin1Char(']'));
}

void TFrmSMSinfo::save()
{
    // Pending input is committed first so the binder reads the widgets' final values.
    PendingInput::commit(this);
    QString error;
    // The parameter cache of the main window is handed over only when a main window exists;
    // otherwise the binder gets null.
    SysParamsCache *cache = TFMain::instance() ? &TFMain::instance()->SysParams() : nullptr;
    // On failure the error is shown and the dialog stays open, so nothing typed is lost.
    if (!m_binder.save(Database::con1(), cache, &error)) {
        MessageService::error(this, error);
        return;
    }
    MessageService::information(this, QStringLiteral("短信设置成功！"));
    accept();
}

// Blank-only entries count as empty, but the untrimmed text is what later reaches the gateway. The
// account is checked before the password, and the focus goes to the first empty one.
bool TFrmSMSinfo::accountReady()
{
    if (m_account->text().trimmed().isEmpty()) {
        MessageService::information(this, QStringLiteral("短信账号不能为空！"));
        m_account->setFocus();
        return false;
    }
    if (m_password->text().trimmed().isEmpty()) {
        MessageService::information(this, QStringLiteral("短信密码不能为空！"));
        m_password->setFocus();
        return false;
    }
    return true;
}

void TFrmSMSinfo::handleAccountReply(const QString &reply, bool balance)
{
    // BadAccount and PasswordChanged end the same way for both callers; only Other goes on to the
    // answer read for the request made.
    switch (SmsReply::readAccountReply(reply)) {
    case SmsReply::Account::BadAccount:
        SmsReply::reportBadAccount(this);
        return;
    case SmsReply::Account::PasswordChanged:
        // The stored password stays until the user types the new one and saves.
        MessageService::information(this, SmsReply::kPasswordChangedMessage);
        return;
    case SmsReply::Account::Other:
        break;
    }
    // For a password change, Other means the password was not changed: a blank answer is reported
    // as a network problem, any other answer is shown as it came.
    if (!balance) {
        // The password stays as it was: say so, with what the service answered, if anything.
        if (reply.trimmed().isEmpty())
            MessageService::warning(this, SmsReply::kNetworkMessage, QStringLiteral("提示"));
        else
            MessageService::warning(this, QStringLiteral("短信密码未能修改。\n短信服务的回复：") + reply,
                                    QStringLiteral("提示"));
        return;
    }
    // Either step can fail: no number in the answer, or a number Money does not accept; both end
    // in the network message.
    const std::optional<double> v = SmsReply::readBalance(reply);
    const std::optional<Money> money = v ? Money::fromDouble(*v) : std::nullopt;
    if (!money) {
        MessageService::warning(this, SmsReply::kNetworkMessage, QStringLiteral("提示"));
        return;
    }
    // With a balance of 12.5 the text shows the amount in Chinese money words followed by
    // "(12.5元)"; the 'g', 15 format prints up to 15 significant digits without trailing zeros.
    MessageService::information(this,
                                QStringLiteral("您当前账户可用余额为：\r\n\r\n") + MoneyWords::toChinese(*money)
                                    + QLatin1Char('(') + QString::number(*v, 'g', 15) + QStringLiteral("元)"),
                                QStringLiteral("系统信息"));
}

void TFrmSMSinfo::queryBalance()
{
    if (!accountReady())
        return;
    // The gateway is checked only after the account fields, so an empty field is reported before a
    // missing gateway.
    SmsGateway &gateway = SmsGateway::instance();
    if (!SmsReply::gatewayReady(this, gateway))
        return;
    // Account and password go out exactly as typed, blanks included.
    handleAccountReply(gateway.remainingMoney(m_account->text(), m_password->text()), true);
}

void TFrmSMSinfo::changePassword()
{
    if (!accountReady())
        return;
    // Before the dialog: nobody types passwords for a service that cannot be reached.
    if (!SmsReply::gatewayReady(this, SmsGateway::instance()))
        return;
    // The dialog gets the account as typed and asks the service itself when OK passes its checks.
    TFrmChangeSMSPWD dialog(m_account->text(), this);
    MessageService::modal(&dialog);
    if (!dialog.asked())
        return; // cancelled: nothing to say
    handleAccountReply(dialog.reply(), false);
}

// Three masked fields for old, new and confirmed password; the check box unmasks or masks all
// three together.
TFrmChangeSMSPWD::TFrmChangeSMSPWD(const QString &account, QWidget *owner) : QDialog(owner), m_account(account)
{
    setObjectName(QStringLiteral("FrmChangeSMSPWD"));
    setWindowTitle(QStringLiteral("短信密码更改"));
    m_old = passwordEdit(this, QStringLiteral("edtOld"));
    m_new = passwordEdit(this, QStringLiteral("edtNew"));
    m_confirm = passwordEdit(this, QStringLiteral("edtConfirm"));
    m_show = new QCheckBox(QStringLiteral("显示密码"), this);
    m_show->setObjectName(QStringLiteral("chkShow"));
    connect(m_show, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit *e : {m_old, m_new, m_confirm})
            e->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    const auto [ok, cancel] = DialogButtons::okCancel(this, QStringLiteral("btnOK"), QStringLiteral("btnCancel"));
    // OK is the default button, so Enter in any field runs the checks in accept.
    ok->setDefault(true);
    // Connected to the overriding accept, so the checks run before the dialog can close.
    connect(ok, &QPushButton::clicked, this, &TFrmChangeSMSPWD::accept);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原密码："), m_old);
    form->addRow(QStringLiteral("新密码："), m_new);
    form->addRow(QStringLiteral("确认密码："), m_confirm);
    form->addRow(QString(), m_show);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(DialogButtons::rightAligned({ok, cancel}));
    // The dialog keeps its natural size but is at least 300 wide, and cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

// Checks run in order old, new, confirmation; each failure shows its message, puts the focus on
// that field and keeps the dialog open. Old and new count as empty when they hold only blanks,
// while the confirmation must match the new password exactly, blanks included.
void TFrmChangeSMSPWD::accept()
{
    const QString caption = QStringLiteral("提示");
    if (m_old->text().trimmed().isEmpty()) {
        MessageService::error(this, QStringLiteral("原密码不能为空！"), caption);
        m_old->setFocus();
        return;
    }
    if (m_new->text().trimmed().isEmpty()) {
        MessageService::error(this, QStringLiteral("新密码不能为空！"), caption);
        m_new->setFocus();
        return;
    }
    if (m_new->text() != m_confirm->text()) {
        MessageService::error(this, QStringLiteral("您两次输入的新密码不匹配，请重新输入。"),
                              QStringLiteral("温馨提示"));
        m_confirm->setFocus();
        return;
    }
    SmsGateway &gateway = SmsGateway::instance();
    // The gateway is checked again here; when it cannot be called the dialog stays open and
    // m_asked stays false.
    if (!SmsReply::gatewayReady(this, gateway))
        return;
    // The passwords go to the service untrimmed.
    m_reply = gateway.changePassword(m_account, m_old->text(), m_new->text());
    // Set only after the call, so asked() is true exactly when the service was called, even if its
    // answer is empty.
    m_asked = true;
    QDialog::accept();
}
