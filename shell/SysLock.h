#pragma once
#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QSystemTrayIcon;

// "系统锁屏": covers the program until the logged-in user types his password. It has no border and
// no close button; closing, Esc and every other way out are refused until the password is right.
// "系统托盘" (and Esc) put the program away into the tray, or minimise it where there is no tray.
class TFrmSysLock : public QDialog
{
    Q_OBJECT
public:
    inline static const QString kAskLock = QStringLiteral("您确定将系统进入锁屏状态吗？");
    inline static const QString kWrongPassword = QStringLiteral("密码错误，请重新输入。");
    inline static const QString kBalloon = QStringLiteral("服务宗旨：想客户所想，急客户所急，做客户所需。");
    inline static const QString kUserLabel = QStringLiteral("当前用户：");
    static constexpr int kBalloonMs = 10000;

    // `mainWindow` is what goes to the tray with the lock, `background` the main window's picture
    // (shown again on unlocking), `tray` the main window's tray icon (switched off on unlocking). Any
    // of them may be null.
    TFrmSysLock(QWidget *mainWindow, QWidget *background, QSystemTrayIcon *tray);
    ~TFrmSysLock() override;

    // The main window's lock action: asks first; on OK locks (hides the background picture, switches
    // the tray icon on, runs the lock window modally) and returns when unlocked. False when the user
    // declined to lock.
    static bool lockScreen(QWidget *mainWindow, QWidget *background, QSystemTrayIcon *tray);
    // The lock window while the screen is locked (the tray's menu and restore bring it to the front).
    static TFrmSysLock *current();

    // "确定": true when the password was right (the window closes).
    bool unlock();
    // "系统托盘" / Esc.
    void sendToTray();
    // Back from the tray: the main window and the lock window in front.
    void restoreFromTray();
    bool isUnlocked() const { return m_unlocked; }

    void done(int result) override;
    void reject() override;
    // Hiding a dialog ends its modal loop; while the program sits in the tray the lock must go on, so
    // a hide before the password is right only takes the window off the screen.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_background;
    QPointer<QSystemTrayIcon> m_tray;
    QLabel *m_userLabel = nullptr;
    QLineEdit *m_password = nullptr;
    bool m_unlocked = false;
};
