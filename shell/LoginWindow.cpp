#include "shell/LoginWindow.h"

#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/IniFile.h"
#include "platform/widgets/MessageService.h"
#include "shell/AppTitle.h"
#include "shell/LoginCheck.h"
#include "shell/MainWindow.h"
#include "shell/SettingsLoader.h"

#include <QCheckBox>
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
constexpr int kIconRole = Qt::UserRole + 1;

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
    for (const char *name : {"AD.png", "AD.jpg", "AD.bmp"}) {
        const QString file = AppPaths::programFile(QString::fromLatin1(name));
        if (QFileInfo(file).isFile()) {
            const QImage img = QImageReader(file).read();
            if (!img.isNull())
                return QPixmap::fromImage(img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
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
    : QDialog(main, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("系统登录"));
    setFixedSize(396, 276);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ShockwaveFlash1 = new QLabel(this);
    ShockwaveFlash1->setObjectName(QStringLiteral("ShockwaveFlash1"));
    ShockwaveFlash1->setFixedHeight(69);
    layout->addWidget(ShockwaveFlash1);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QStringLiteral("用户名称"), QStringLiteral("用户编号")});
    ListView1->setIconSize(QSize(32, 32));
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setCursor(Qt::PointingHandCursor);
    ListView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(ListView1, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel2"));
    auto *grid = new QGridLayout(bottom);
    grid->setContentsMargins(10, 6, 10, 6);
    LabeledEdit1 = new QLineEdit(bottom);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    LabeledEdit1->setMaxLength(50);
    LabeledEdit2 = new QLineEdit(bottom);
    LabeledEdit2->setObjectName(QStringLiteral("LabeledEdit2"));
    LabeledEdit2->setEchoMode(QLineEdit::Password);
    LabeledEdit2->setMaxLength(50);
    CheckBox1 = new QCheckBox(QStringLiteral("记住我的密码(&R)"), bottom);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    AdvGlowButton1 = new QPushButton(QStringLiteral("确定"), bottom);
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    AdvGlowButton1->setDefault(true);
    AdvGlowButton2 = new QPushButton(QStringLiteral("取消"), bottom);
    AdvGlowButton2->setObjectName(QStringLiteral("AdvGlowButton2"));
    AdvGlowButton2->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("用户帐号："), bottom), 0, 0);
    grid->addWidget(LabeledEdit1, 0, 1);
    grid->addWidget(AdvGlowButton1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("登录密码："), bottom), 1, 0);
    grid->addWidget(LabeledEdit2, 1, 1);
    grid->addWidget(AdvGlowButton2, 1, 2);
    grid->addWidget(CheckBox1, 2, 1);
    layout->addWidget(bottom);

    connect(AdvGlowButton1, &QPushButton::clicked, this, &TFrmLogin::AdvGlowButton1Click);
    connect(AdvGlowButton2, &QPushButton::clicked, this, &TFrmLogin::AdvGlowButton2Click);

    FormCreate();

    connect(LabeledEdit1, &QLineEdit::textChanged, this, &TFrmLogin::LabeledEdit1Change);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TFrmLogin::ListView1Change);
}

TFrmLogin::~TFrmLogin() = default;

void TFrmLogin::FormCreate()
{
    ShockwaveFlash1->setPixmap(bannerPicture(QSize(396, 69)));
    m_ini = std::make_unique<IniFile>(LoginContext::instance().AppParmFile.isEmpty()
                                          ? AppPaths::programFile(QStringLiteral("AppParm.ini"))
                                          : LoginContext::instance().AppParmFile);
    const LogParam p = LogParam::read(*m_ini);
    LabeledEdit1->setText(p.userCode);
    LabeledEdit2->setText(p.password);
    CheckBox1->setChecked(p.keepPassword);
    fillUserList();
}

void TFrmLogin::fillUserList()
{
    const QIcon enabled = userIcon(false);
    const QIcon disabled = userIcon(true);
    QSqlQuery q(Database::con1());
    if (!q.exec(QStringLiteral("Select A_Code, A_Name, A_State From Employee Order By A_ID")))
        return;
    while (q.next()) {
        const bool off = q.value(2).toInt() != 0;
        auto *item = new QTreeWidgetItem(ListView1, {q.value(1).toString(), q.value(0).toString()});
        item->setIcon(0, off ? disabled : enabled);
        item->setData(0, kIconRole, off ? 1 : 0);
    }
}

int TFrmLogin::iconIndex(const QTreeWidgetItem *item) { return item ? item->data(0, kIconRole).toInt() : -1; }

QTreeWidgetItem *TFrmLogin::findUser(const QString &code, Qt::CaseSensitivity cs) const
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (cs == Qt::CaseSensitive ? item->text(1) == code : item->text(1).toUpper() == code.toUpper())
            return item;
    }
    return nullptr;
}

void TFrmLogin::selectItem(QTreeWidgetItem *item)
{
    if (!item)
        return;
    ListView1->setCurrentItem(item);
    item->setSelected(true);
    ListView1->scrollToItem(item);
}

void TFrmLogin::showEvent(QShowEvent *event)
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmLogin::FormShow()
{
    selectItem(findUser(LabeledEdit1->text(), Qt::CaseSensitive));
    if (LabeledEdit1->text().trimmed().isEmpty())
        LabeledEdit1->setFocus();
    else if (LabeledEdit2->text().isEmpty())
        LabeledEdit2->setFocus();
    else
        ListView1->setFocus();
}

void TFrmLogin::LabeledEdit1Change(const QString &text)
{
    if (m_inChange)
        return;
    selectItem(findUser(text, Qt::CaseInsensitive));
}

void TFrmLogin::ListView1Change()
{
    const QList<QTreeWidgetItem *> selected = ListView1->selectedItems();
    if (selected.isEmpty())
        return;
    const QString code = selected.first()->text(1);
    if (LabeledEdit1->text() == code)
        return;
    m_inChange = true;
    LabeledEdit1->setText(code);
    m_inChange = false;
}

void TFrmLogin::AdvGlowButton1Click()
{
    const QString code = LabeledEdit1->text();
    LoginCheck::User user;
    QString error;
    switch (LoginCheck::check(Database::con1(), code, LabeledEdit2->text(), &user, &error)) {
    case LoginCheck::Result::EmptyCode:
        MessageService::information(this, QStringLiteral("请输入用户帐号！"));
        LabeledEdit1->setFocus();
        return;
    case LoginCheck::Result::NoSuchUser:
        MessageService::information(this, QStringLiteral("没有该用户帐号！"));
        LabeledEdit1->setFocus();
        return;
    case LoginCheck::Result::Disabled:
        MessageService::error(this, QStringLiteral("该用户已被停用！"), QStringLiteral("警告"));
        return;
    case LoginCheck::Result::WrongPassword:
        MessageService::information(this, QStringLiteral("密码不正确，请重新输入。"));
        LabeledEdit2->setFocus();
        return;
    case LoginCheck::Result::DatabaseError:
        MessageService::error(this, QStringLiteral("连接数据库失败，原因：") + QLatin1Char('\r') + error);
        return;
    case LoginCheck::Result::Ok:
        break;
    }

    LoginContext &ctx = LoginContext::instance();
    ctx.CurUserCode = code;
    ctx.CurUserName = user.name;
    ctx.CurRightXTWH = user.rightXTWH;
    ctx.CurRightJCSJ = user.rightJCSJ;
    ctx.CurRightXSGL = user.rightXSGL;
    if (user.superUser)
        ctx.IsSuperUser = true;
    else if (m_main)
        m_main->ApplyRights();

    LogParam param;
    param.userCode = code;
    param.keepPassword = CheckBox1->isChecked();
    param.password = LabeledEdit2->text();
    LogParam::write(*m_ini, param);

    if (m_main) {
        SettingsLoader::LoadSysParams(*m_main, Database::con1(), ctx.IsSuperUser);
        SettingsLoader::LoadSysFields(*m_main, Database::con1());
        m_main->Timer2->start();
        m_main->WriteLog(QStringLiteral("进入"), kAppTitle);
        m_main->markLoggedIn();
    }
    ctx.SkipCloseConfirm = false;
    m_succeeded = true;
    m_ini.reset();
    accept();
}

void TFrmLogin::AdvGlowButton2Click() { reject(); }
