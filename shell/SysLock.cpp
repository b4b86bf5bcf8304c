/*
 * The lock window, built over the main window: lockScreen hides the background picture, shows the
 * tray icon and runs the window modally until the logged-in user's password verifies. done,
 * reject, setVisible and closeEvent all check m_unlocked, so that only unlock can end the modal
 * loop. sendToTray and restoreFromTray move the program between the tray (or the task bar) and the
 * screen while the lock keeps running. A file-level QPointer records the last lock window built.
 */
#include "shell/SysLock.h"

#include "platform/db/Database.h"
#include "platform/widgets/MessageService.h"
#include "shell/AppTitle.h"
#include "shell/ChangePasswordStore.h"
#include "shell/LoginContext.h"
#include "shell/UserRules.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {
// A QPointer clears itself when the window is destroyed, so current() returns null once
// lockScreen's dialog has gone.
QPointer<TFrmSysLock> g_current;
}

TFrmSysLock::TFrmSysLock(QWidget *mainWindow, QWidget *background, QSystemTrayIcon *tray)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint)
    , m_mainWindow(mainWindow)
    , m_background(background)
    , m_tray(tray)
{
    setObjectName(QStringLiteral("FrmSysLock"));
    setWindowTitle(QStringLiteral("系统锁屏"));
    setFixedSize(354, 185);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    if (m_tray)
        m_tray->setToolTip(kAppTitle);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto *text = new QLabel(QStringLiteral("当前系统正在使用中，并被锁定。继续使用系统，请输入您的密码。"), this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setWordWrap(true);
    m_userLabel = new QLabel(kUserLabel, this);
    m_userLabel->setObjectName(QStringLiteral("Label2"));

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("LabeledEdit2"));
    m_password->setEchoMode(QLineEdit::Password);
    // The same limit as the password fields elsewhere, from UserRules.
    m_password->setMaxLength(UserRules::kPasswordWidth);
    m_password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 9679; }"));
    auto *passwordLabel = new QLabel(QStringLiteral("登录密码："), this);
    passwordLabel->setBuddy(m_password);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("AdvGlowButton1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFrmSysLock::unlock);
    auto *toTray = new QPushButton(QStringLiteral("系统托盘"), this);
    toTray->setObjectName(QStringLiteral("AdvGlowButton2"));
    connect(toTray, &QPushButton::clicked, this, &TFrmSysLock::sendToTray);

    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto *entry = new QHBoxLayout;
    entry->addWidget(passwordLabel);
    entry->addWidget(m_password, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(toTray);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_userLabel);
    main->addLayout(entry);
    main->addLayout(buttons);

    // Set on construction; a later lock window replaces the earlier one.
    g_current = this;
}

TFrmSysLock::~TFrmSysLock() = default;

TFrmSysLock *TFrmSysLock::current() { return g_current.data(); }

// The password is checked against con1 for the current user's code. On Failed, the error is shown
// and the field keeps its text. On Mismatch, the field is cleared and refocused for another try.
// Only Match goes on.
bool TFrmSysLock::unlock()
{
    QString error;
    switch (UserPassword::verify(Database::con1(), LoginContext::instance().CurUserCode, m_password->text(), nullptr,
                                 &error)) {
    case UserPassword::Check::Failed:
        MessageService::error(this, error);
        return false;
    case UserPassword::Check::Mismatch:
        MessageService::information(this, kWrongPassword);
        m_password->clear();
        m_password->setFocus();
        return false;
    case UserPassword::Check::Match:
        break;
    }
    // This must be set before accept(), because done() and setVisible() refuse to end or hide the
    // dialog while it is false.
    m_unlocked = true;
    if (m_background)
        m_background->show();
    if (m_tray)
        m_tray->hide();
    accept();
    return true;
}

// With a tray icon and a desktop tray, the icon shows, the lock and main windows hide, and a
// balloon stays for kBalloonMs (10 s). Otherwise both windows are minimised.
void TFrmSysLock::sendToTray()
{
    if (m_tray && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray->show();
        // hide() goes through the setVisible override, which only takes the window off the screen,
        // so the modal loop in lockScreen keeps running.
        hide();
        if (m_mainWindow)
            m_mainWindow->hide();
        m_tray->showMessage(kAppTitle, kBalloon, QSystemTrayIcon::Information, kBalloonMs);
        return;
    }
    // No tray on this desktop: out of the way on the task bar instead.
    if (m_mainWindow)
        m_mainWindow->showMinimized();
    showMinimized();
}

void TFrmSysLock::restoreFromTray()
{
    if (m_mainWindow) {
        // A main window that is visible and not minimised keeps its state; otherwise it comes back
        // maximised.
        if (m_mainWindow->isMinimized() || m_mainWindow->isHidden())
            m_mainWindow->showMaximized();
    }
    showNormal();
    raise();
    activateWindow();
    // So the user can type the password at once.
    m_password->setFocus();
}

void TFrmSysLock::done(int result)
{
    // Only the right password ends the lock.
    if (!m_unlocked)
        return;
    // Reached only after unlock has set m_unlocked.
    QDialog::done(result);
}

void TFrmSysLock::setVisible(bool visible)
{
    if (!visible && !m_unlocked) {
        // Calling QWidget::setVisible skips QDialog's hiding, which would end the modal loop.
        QWidget::setVisible(false);
        return;
    }
    QDialog::setVisible(visible);
}

void TFrmSysLock::reject()
{
    // Esc while locked goes to the tray; once unlocked, reject does nothing at all.
    if (!m_unlocked)
        sendToTray();
}

void TFrmSysLock::closeEvent(QCloseEvent *event)
{
    if (!m_unlocked) {
        // Ignoring the event keeps the window open; close requests from the window system are
        // refused while locked.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool TFrmSysLock::lockScreen(QWidget *mainWindow, QWidget *background, QSystemTrayIcon *tray)
{
    if (!MessageService::askOkCancel(mainWindow, kAskLock))
        return false;
    TFrmSysLock dlg(mainWindow, background, tray);
    const LoginContext &ctx = LoginContext::instance();
    // For code "A01" and name "X" the label reads "当前用户： A01(X)".
    dlg.m_userLabel->setText(kUserLabel + QLatin1Char(' ') + ctx.CurUserCode + QLatin1Char('(') + ctx.CurUserName
                             + QLatin1Char(')'));
    if (background)
        background->hide();
    if (tray)
        tray->show();
    // Blocks until unlock accepts the dialog; the stack dialog is then destroyed and current()
    // becomes null.
    MessageService::modal(&dlg);
    return true;
}
