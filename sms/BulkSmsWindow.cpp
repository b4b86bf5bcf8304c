/*
 * Builds the bulk-send dialog: a group for the numbers, a group for the text and signature, and
 * the send and cancel buttons. Every edit of the numbers, text, signature or tick recomputes both
 * counters. A SettingsBinder restores the tick and the last text when the window opens and saves
 * them once on done(). The window registers itself with setCurrent as the target that addNumbers
 * fills. Sending passes the fields to SmsSender, and the window stays open afterwards.
 */
#include "sms/BulkSmsWindow.h"

#include "platform/db/Database.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/MessageService.h"
#include "shell/Settings.h"
#include "shell/SettingsEncoding.h"
#include "shell/SettingsRows.h"
#include "sms/PhraseDialogs.h"
#include "sms/SmsDialogParts.h"
#include "sms/SmsSendLog.h"
#include "sms/SmsSender.h"
#include "sms/SmsText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Without auto-default, Enter never fires these helper buttons, only the default send button.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

TFrmSMSSend::TFrmSMSSend(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmSMSSend"));
    setWindowTitle(QStringLiteral("短信发送（严禁使用本软件发送非法短信）"));
    // The destructor clears this registration only if it still points here, so a later window's
    // registration is left alone.
    setCurrent(this);

    auto *numbersBox = new QGroupBox(QStringLiteral("接受手机号码"), this);
    auto *hint = new QLabel(QStringLiteral("多个手机号码请用逗号分隔，如<span style=\"color:blue\">"
                                           "138XXXXXXXX,139XXXXXXXX</span>"),
                            numbersBox);
    m_numberCount = new QLabel(QStringLiteral("有效号码数：0"), numbersBox);
    m_numberCount->setObjectName(QStringLiteral("lblNumberCount"));
    m_numbers = new QPlainTextEdit(numbersBox);
    m_numbers->setObjectName(QStringLiteral("MemoNumbers"));
    m_numbers->setTabChangesFocus(true);
    // The filter below limits what can be typed into the number list.
    m_numbers->installEventFilter(this);
    QPushButton *importCustomers = button(numbersBox, "btnImportClient", QStringLiteral("导入客户"));
    QPushButton *clearNumbers = button(numbersBox, "btnClearNumbers", QStringLiteral("清空"));
    connect(importCustomers, &QPushButton::clicked, this, &TFrmSMSSend::importCustomers);
    connect(clearNumbers, &QPushButton::clicked, m_numbers, &QPlainTextEdit::clear);
    auto *numbersTop = new QHBoxLayout;
    numbersTop->addWidget(hint, 1);
    numbersTop->addWidget(m_numberCount);
    auto *numbersButtons = new QHBoxLayout;
    numbersButtons->addStretch();
    numbersButtons->addWidget(importCustomers);
    numbersButtons->addWidget(clearNumbers);
    auto *numbersLayout = new QVBoxLayout(numbersBox);
    numbersLayout->addLayout(numbersTop);
    numbersLayout->addWidget(m_numbers);
    numbersLayout->addLayout(numbersButtons);

    auto *textBox = new QGroupBox(QStringLiteral("短信内容"), this);
    auto *note = new QLabel(QStringLiteral("注意：一条短信不能超过67个字符，超出后将自动分隔成多条短信。"), textBox);
    note->setStyleSheet(QStringLiteral("color: red;"));
    m_charCount = new QLabel(QStringLiteral("当前字符数：0"), textBox);
    m_charCount->setObjectName(QStringLiteral("lblCharCount"));
    m_text = new QPlainTextEdit(textBox);
    m_text->setObjectName(QStringLiteral("MemoText"));
    m_text->setTabChangesFocus(true);
    QPushButton *importPhrase = button(textBox, "btnImportPhrase", QStringLiteral("导入"));
    QPushButton *clearText = button(textBox, "btnClearText", QStringLiteral("清空"));
    QPushButton *savePhrase = button(textBox, "btnSavePhrase", QStringLiteral("保存模板"));
    connect(importPhrase, &QPushButton::clicked, this, &TFrmSMSSend::importPhrase);
    connect(clearText, &QPushButton::clicked, m_text, &QPlainTextEdit::clear);
    connect(savePhrase, &QPushButton::clicked, this, &TFrmSMSSend::saveAsPhrase);
    m_signature = SmsDialogParts::signatureEdit(textBox);
    m_autoSign = SmsDialogParts::autoSignBox(
        QStringLiteral("自动签名，发送时自动在短信首部或尾部加上签名，如【翎澈软件】"), textBox);
    auto *textTop = new QHBoxLayout;
    textTop->addWidget(note, 1);
    textTop->addWidget(m_charCount);
    auto *textButtons = new QHBoxLayout;
    textButtons->addWidget(new QLabel(QStringLiteral("签名内容："), textBox));
    textButtons->addWidget(m_signature, 1);
    textButtons->addWidget(importPhrase);
    textButtons->addWidget(clearText);
    textButtons->addWidget(savePhrase);
    auto *textLayout = new QVBoxLayout(textBox);
    textLayout->addLayout(textTop);
    textLayout->addWidget(m_text);
    textLayout->addLayout(textButtons);
    textLayout->addWidget(m_autoSign);

    auto *sendButton = new QPushButton(QStringLiteral("发送(&O)"), this);
    sendButton->setObjectName(QStringLiteral("btnSend"));
    sendButton->setDefault(true);
    auto *cancel = button(this, "btnCancel", QStringLiteral("取消(&C)"));
    connect(sendButton, &QPushButton::clicked, this, &TFrmSMSSend::send);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(numbersBox);
    layout->addWidget(textBox);
    layout->addLayout(DialogButtons::rightAligned({sendButton, cancel}));
    setFixedWidth(649);

    // Loaded before the binder restores the window's own rows.
    m_account = SmsDialogParts::loadAccount(this, m_signature);
    // The window's own rows: the text of the last use and the tick.
    m_state.flag(SettingsRow::kSmsBulkTicked, m_autoSign);
    m_state.text(SettingsRow::kSmsBulkLastText, m_text);
    // Both rows are registered before load, so both come back from the database.
    m_state.load(Database::con1());

    // The counters are connected after the load, so the explicit call below brings them in line
    // with the restored text.
    connect(m_text, &QPlainTextEdit::textChanged, this, &TFrmSMSSend::updateCounters);
    connect(m_signature, &QLineEdit::textChanged, this, &TFrmSMSSend::updateCounters);
    connect(m_autoSign, &QCheckBox::clicked, this, &TFrmSMSSend::updateCounters);
    connect(m_numbers, &QPlainTextEdit::textChanged, this, &TFrmSMSSend::updateCounters);
    updateCounters();
}

TFrmSMSSend::~TFrmSMSSend()
{
    if (current() == this)
        setCurrent(nullptr);
}

void TFrmSMSSend::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The log check runs only on the first show, not each time the window is shown again.
    if (m_checkedLog)
        return;
    m_checkedLog = true;
    // The log is reached when a message has gone out; a log that cannot be reached is said once now, and
    // the window stays usable.
    QString error;
    if (!SmsSendLog::database(&error).isOpen())
        MessageService::error(this, QStringLiteral("连接数据库失败，原因：") + QLatin1Char('\r') + error);
}

bool TFrmSMSSend::eventFilter(QObject *watched, QEvent *event)
{
    // Typing in the number list: digits, commas and the editing keys only.
    if (watched == m_numbers && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString t = key->text();
        // Keys with the Ctrl modifier are not counted as printable, so shortcuts such as Ctrl+C
        // pass through.
        const bool printable = !t.isEmpty() && t.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier);
        const QChar c = t.isEmpty() ? QChar() : t.at(0);
        // Typing "a" is printable but not allowed, so it is swallowed. Backspace has empty text,
        // so it passes.
        const bool allowed =
            t.size() == 1 && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(','));
        if (printable && !allowed)
            return true;
        // Return carries a non-printable text, so it needs this explicit check to keep line breaks
        // out. Space is already refused above.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmSMSSend::updateCounters()
{
    m_charCount->setText(
        SmsText::counterText(SmsText::charCount(m_text->toPlainText(), m_signature->text(), m_autoSign->isChecked())));
    m_numberCount->setText(QStringLiteral("有效号码数：%1").arg(SmsText::validNumberCount(m_numbers->toPlainText())));
}

void TFrmSMSSend::addNumbers(const QStringList &numbers)
{
    // Replacing the text raises textChanged, which updates the valid-number count.
    m_numbers->setPlainText(SmsText::appendNumbers(m_numbers->toPlainText(), numbers));
}

void TFrmSMSSend::importCustomers()
{
    // When no picker is set, the user is told to type the numbers instead.
    if (!picker()) {
        MessageService::information(this, QStringLiteral("客户多选窗口尚未提供，请直接输入手机号码。"));
        return;
    }
    // The picker gets this window as its parent and as the target that receives the chosen
    // numbers.
    picker()(this, *this);
}

void TFrmSMSSend::importPhrase()
{
    TFrmSMSPhraseFilter picker(this);
    // The text is replaced only when a phrase was chosen and accepted.
    if (MessageService::modal(&picker) == QDialog::Accepted)
        m_text->setPlainText(picker.chosenText());
}

void TFrmSMSSend::saveAsPhrase()
{
    TFrmBaseSMSAdd2 dialog(m_text->toPlainText(), this);
    MessageService::modal(&dialog);
}

void TFrmSMSSend::send()
{
    const QString numbers = m_numbers->toPlainText();
    // Only a blank list is refused here; each number's validity is left to the sender.
    if (numbers.trimmed().isEmpty()) {
        MessageService::information(this, QStringLiteral("手机号码不能为空！"));
        m_numbers->setFocus();
        return;
    }
    // Returns true when it refused the empty text, and then nothing is sent.
    if (SmsSender::refuseEmptyText(this, m_text, m_text->toPlainText()))
        return;
    // The window stays open with its contents either way.
    SmsSender::sendMessage(this, m_account, numbers, m_text->toPlainText(), m_signature->text(),
                           m_autoSign->isChecked());
}

void TFrmSMSSend::done(int result)
{
    // The flag makes the state save run once even when done() is called more than once.
    if (!m_closed) {
        m_closed = true;
        // The tick and the text come back the next time the window opens.
        SmsDialogParts::closeSendWindow(this, m_state);
    }
    QDialog::done(result);
}
