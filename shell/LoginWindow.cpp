/*
 * Builds the login dialog: a banner, a list of employees read from the database, and code and
 * password fields filled from the parameters file. Typing a code selects the matching list row
 * without regard to case, and picking a row copies its code into the edit; m_inChange keeps these
 * two handlers from feeding each other. Confirm runs LoginCheck, shows a message for each refusal
 * and keeps the window open. On success it saves the code and password choice, applies the session
 * through LoginSession, gathers any save or log failure into one warning and then accepts.
 */
#include "shell/LoginWindow.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/os/AppPaths.h"
#include "platform/os/IniFile.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TitleBar.h"
#include "shell/AppTitle.h"
#include "shell/LoginCheck.h"
#include "shell/LoginSession.h"
#include "shell/MainWindow.h"
#include "shell/SettingsLoader.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Item data role under which fillUserList stores 0 for an enabled user or 1 for a disabled one,
// and from which iconIndex reads it back.
constexpr int kIconRole = Qt::UserRole + 1;

// Draws a 32x32 person figure (a round head over a rounded body), grey when disabled and green
// otherwise; the disabled icon also gets a red diagonal stroke from bottom left to top right.
QIcon userIcon(bool disabled)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = disabled ? QColor(150, 150, 150) : QColor(46, 125, 50);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(10, 3, 12, 12));
    p.drawRoundedRect(QRectF(5, 17, 22, 13), 6, 6);
    if (disabled) {
        p.setPen(QPen(QColor(200, 40, 40), 3));
        p.drawLine(4, 28, 28, 4);
    }
    return QIcon(pm);
}

QPixmap bannerPicture(const QSize &size)
{
    // Tries AD.png, then AD.jpg, then AD.bmp in the program folder; the first file that exists and
    // decodes is stretched to the exact banner size, ignoring its aspect ratio.
    for (const char *name : {"AD.png", "AD.jpg", "AD.bmp"}) {
        const QString file = AppPaths::programFile(QString::fromLatin1(name));
        if (QFileInfo(file).isFile()) {
            const QImage img = QImageReader(file).read();
            if (!img.isNull())
                return QPixmap::fromImage(img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
    // No usable picture: a left-to-right green gradient with the application title in white, inset
    // 16 px from the left edge.
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(102, 118, 64));
    g.setColorAt(1, QColor(186, 196, 140));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 16, QFont::Bold));
    p.drawText(pm.rect().adjusted(16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, kAppTitle);
    return pm;
}
} // namespace

TFrmLogin::TFrmLogin(TFMain *main)
    : QDialog(main, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                        | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_main(main)
{
    // Fixed single border with the system menu and a minimise box, nothing else.
    TitleBar::setButtons(this, TitleBar::Minimise | TitleBar::Close);
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("系统登录"));
    // Matches the 396 px width and the 69 px banner height that FormCreate draws the banner
    // picture for.
    setFixedSize(396, 276);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("ShockwaveFlash1"));
    m_banner->setFixedHeight(69);
    layout->addWidget(m_banner);

    m_userList = new QTreeWidget(this);
    m_userList->setObjectName(QStringLiteral("ListView1"));
    m_userList->setHeaderLabels({QStringLiteral("用户名称"), QStringLiteral("用户编号")});
    m_userList->setIconSize(QSize(32, 32));
    m_userList->setRootIsDecorated(false);
    m_userList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_userList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_userList->setCursor(Qt::PointingHandCursor);
    m_userList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Stretch factor 1 gives the list all the height left over by the banner and the bottom panel.
    layout->addWidget(m_userList, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel2"));
    auto *grid = new QGridLayout(bottom);
    grid->setContentsMargins(10, 6, 10, 6);
    m_codeEdit = new QLineEdit(bottom);
    m_codeEdit->setObjectName(QStringLiteral("LabeledEdit1"));
    m_codeEdit->setMaxLength(50);
    m_passwordEdit = new QLineEdit(bottom);
    m_passwordEdit->setObjectName(QStringLiteral("LabeledEdit2"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setMaxLength(50);
    m_keepPassword = new QCheckBox(QStringLiteral("记住我的密码(&R)"), bottom);
    m_keepPassword->setObjectName(QStringLiteral("CheckBox1"));
    m_okButton = new QPushButton(QStringLiteral("确定"), bottom);
    m_okButton->setObjectName(QStringLiteral("AdvGlowButton1"));
    // As the default button, it is triggered by Enter in either edit; Cancel is taken out of the
    // auto-default role so that focusing it does not take over Enter.
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), bottom);
    m_cancelButton->setObjectName(QStringLiteral("AdvGlowButton2"));
    m_cancelButton->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("用户帐号："), bottom), 0, 0);
    grid->addWidget(m_codeEdit, 0, 1);
    grid->addWidget(m_okButton, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("登录密码："), bottom), 1, 0);
    grid->addWidget(m_passwordEdit, 1, 1);
    grid->addWidget(m_cancelButton, 1, 2);
    grid->addWidget(m_keepPassword, 2, 1);
    layout->addWidget(bottom);

    connect(m_okButton, &QPushButton::clicked, this, &TFrmLogin::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &TFrmLogin::cancel);

    // Runs before the textChanged and selection signals are connected, so filling the edits and
    // the list does not start the code and list syncing; FormShow makes the first selection
    // instead.
    FormCreate();

    connect(m_codeEdit, &QLineEdit::textChanged, this, &TFrmLogin::onCodeTyped);
    connect(m_userList, &QTreeWidget::itemSelectionChanged, this, &TFrmLogin::onUserSelected);
}

TFrmLogin::~TFrmLogin() = default;

void TFrmLogin::FormCreate()
{
    m_banner->setPixmap(bannerPicture(QSize(396, 69)));
    // Takes the path the main window stored in the context, and falls back to AppParm.ini in the
    // program folder when that path is empty.
    m_ini = std::make_unique<IniFile>(LoginContext::instance().AppParmFile.isEmpty()
                                          ? AppPaths::programFile(QStringLiteral("AppParm.ini"))
                                          : LoginContext::instance().AppParmFile);
    const LogParam p = LogParam::read(*m_ini);
    m_codeEdit->setText(p.userCode);
    m_passwordEdit->setText(p.password);
    m_keepPassword->setChecked(p.keepPassword);
    fillUserList();
}

void TFrmLogin::fillUserList()
{
    const QIcon enabled = userIcon(false);
    const QIcon disabled = userIcon(true);
    QSqlQuery q(Database::con1());
    // On a failed query the list stays empty, but the window still opens and a code can still be
    // typed.
    if (!q.exec(QStringLiteral("Select A_Code, A_Name, A_State From Employee Order By A_ID")))
        return;
    while (q.next()) {
        // Column 2 (A_State) marks a disabled user; such a user is still listed, only with the
        // crossed-out icon.
        const bool off = Sql::isYes(q.value(2));
        // Column 0 holds the name and column 1 the code; findUser and onUserSelected rely on the
        // code being in column 1.
        auto *item = new QTreeWidgetItem(m_userList, {q.value(1).toString(), q.value(0).toString()});
        item->setIcon(0, off ? disabled : enabled);
        item->setData(0, kIconRole, off ? 1 : 0);
    }
}

// Returns -1 for a null item, otherwise the stored 0 or 1; an item without that role data also
// reads as 0.
int TFrmLogin::iconIndex(const QTreeWidgetItem *item) { return item ? item->data(0, kIconRole).toInt() : -1; }

QTreeWidgetItem *TFrmLogin::findUser(const QString &code, Qt::CaseSensitivity cs) const
{
    for (int i = 0; i < m_userList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_userList->topLevelItem(i);
        // The case-insensitive compare upper-cases both sides, so "abc" finds a row coded "ABC";
        // when codes differ only by case, the first one in list order wins.
        if (cs == Qt::CaseSensitive ? item->text(1) == code : item->text(1).toUpper() == code.toUpper())
            return item;
    }
    return nullptr;
}

void TFrmLogin::selectItem(QTreeWidgetItem *item)
{
    // A null item (no match) leaves the current selection as it is rather than clearing it.
    if (!item)
        return;
    m_userList->setCurrentItem(item);
    item->setSelected(true);
    m_userList->scrollToItem(item);
}

void TFrmLogin::showEvent(QShowEvent *event)
{
    // Centres the dialog on the primary screen's available area on every show, before the base
    // class handles the event.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // FormShow runs only on the first show, so later shows keep the user's focus and selection.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmLogin::FormShow()
{
    // Looks up the remembered code with exact case. Focus then goes to the first empty field, code
    // before password, or to the list when both are filled.
    selectItem(findUser(m_codeEdit->text(), Qt::CaseSensitive));
    if (m_codeEdit->text().trimmed().isEmpty())
        m_codeEdit->setFocus();
    else if (m_passwordEdit->text().isEmpty())
        m_passwordEdit->setFocus();
    else
        m_userList->setFocus();
}

void TFrmLogin::onCodeTyped(const QString &text)
{
    // Set while onUserSelected writes the edit, so the textChanged signal from that write does not
    // search again.
    if (m_inChange)
        return;
    selectItem(findUser(text, Qt::CaseInsensitive));
}

void TFrmLogin::onUserSelected()
{
    const QList<QTreeWidgetItem *> selected = m_userList->selectedItems();
    if (selected.isEmpty())
        return;
    const QString code = selected.first()->text(1);
    // Typing "abc" selects the "ABC" row, and the edit is then rewritten to "ABC"; with m_inChange
    // set, that write starts no further search.
    if (m_codeEdit->text() == code)
        return;
    m_inChange = true;
    m_codeEdit->setText(code);
    m_inChange = false;
}

void TFrmLogin::confirm()
{
    const QString code = m_codeEdit->text();
    LoginCheck::User user;
    QString error;
    // Every refusal returns with the window still open, and only Ok falls through; focus goes to
    // the field that needs retyping.
    switch (LoginCheck::check(Database::con1(), code, m_passwordEdit->text(), &user, &error)) {
    case LoginCheck::Result::EmptyCode:
        MessageService::information(this, QStringLiteral("请输入用户帐号！"));
        m_codeEdit->setFocus();
        return;
    case LoginCheck::Result::NoSuchUser:
        MessageService::information(this, QStringLiteral("没有该用户帐号！"));
        m_codeEdit->setFocus();
        return;
    case LoginCheck::Result::Disabled:
        MessageService::error(this, QStringLiteral("该用户已被停用！"), QStringLiteral("警告"));
        return;
    case LoginCheck::Result::WrongPassword:
        MessageService::information(this, QStringLiteral("密码不正确，请重新输入。"));
        m_passwordEdit->setFocus();
        return;
    case LoginCheck::Result::DatabaseError:
        // A carriage return separates the message from the database's error text.
        MessageService::error(this, QStringLiteral("连接数据库失败，原因：") + QLatin1Char('\r') + error);
        return;
    case LoginCheck::Result::Ok:
        break;
    }

    LogParam param;
    param.userCode = code;
    param.keepPassword = m_keepPassword->isChecked();
    param.password = m_passwordEdit->text();
    QStringList unsaved;
    // Saved only after a successful check; a failed write is reported below but does not stop the
    // login.
    if (!LogParam::write(*m_ini, param))
        unsaved << kIniNotSaved + QDir::toNativeSeparators(m_ini->path());
    QString logError;
    // The login is applied even when the ini write failed; a false return here means only that the
    // log entry is missing.
    if (!LoginSession::apply(m_main, code, user, &logError))
        unsaved << kLogNotWritten + QLatin1Char('\r') + logError;
    // The login stands; what could not be kept is said, not dropped in silence.
    if (!unsaved.isEmpty())
        MessageService::warning(this, unsaved.join(QStringLiteral("\r\n")));
    // Set before accept, so the caller that reads loginSucceeded after the modal run sees true;
    // the ini object is released before the window closes.
    m_succeeded = true;
    m_ini.reset();
    accept();
}

// Rejecting leaves m_succeeded false, which the main window's login hook reports as a failed
// login.
void TFrmLogin::cancel() { reject(); }
