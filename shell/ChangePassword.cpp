/*
 * Builds the password change dialog and performs its confirm step. The operator field shows the
 * logged-in user's name and is disabled; three masked fields take the old password, the new one
 * and its repetition. Confirm first compares the two new entries, then asks UserPassword::verify
 * about the logged-in code. Only on Match does it store the new password, for the row id that
 * verify returned. run owns the dialog for one modal pass.
 */
#include "shell/ChangePassword.h"

#include "platform/db/Database.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TitleBar.h"
#include "shell/ChangePasswordStore.h"
#include "shell/LoginContext.h"
#include "shell/UserRules.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Masked fields show "*" for every character.
const QString kStarMask = QStringLiteral("QLineEdit { lineedit-password-character: 42; }");

// The length limit is UserRules::kPasswordWidth, so a typed password can never be longer than
// that.
QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(UserRules::kPasswordWidth);
    e->setStyleSheet(kStarMask);
    return e;
}
} // namespace

TFrmChangePWD::TFrmChangePWD(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmChangePWD"));
    setWindowTitle(QStringLiteral("密码更改"));
    TitleBar::setButtons(this, TitleBar::Close); // a dialog border: title and close button
    // The size is fixed at 327 by 177, so the layout below cannot grow the window.
    setFixedSize(327, 177);

    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("Edit1"));
    // Disabled so the name cannot be changed; the password is always checked against the logged-in
    // user's code, not this text.
    m_user->setEnabled(false);
    m_user->setText(LoginContext::instance().CurUserName);
    m_old = passwordEdit(this, "LabeledEdit2");
    m_new = passwordEdit(this, "LabeledEdit3");
    m_confirm = passwordEdit(this, "LabeledEdit4");

    m_show = new QCheckBox(QStringLiteral("显示密码"), this);
    m_show->setObjectName(QStringLiteral("CheckBox1"));
    connect(m_show, &QCheckBox::toggled, this, &TFrmChangePWD::showPasswords);

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("RzBitBtn2"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFrmChangePWD::confirm);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("RzBitBtn1"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout;
    // Each caption becomes a right-aligned label in column 0 and is the buddy of its field in
    // column 1, so the "&" mnemonics of the labels move focus to the field.
    const std::pair<const char *, QLineEdit *> rows[] = {
        {"操作员：", m_user}, {"原密码：", m_old}, {"新密码：", m_new}, {"确认密码：", m_confirm}};
    int r = 0;
    for (const auto &[caption, edit] : rows) {
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(edit);
        grid->addWidget(label, r, 0, Qt::AlignRight);
        grid->addWidget(edit, r, 1);
        ++r;
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_show);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
}

void TFrmChangePWD::showPasswords(bool show)
{
    // Only the three password fields switch; the operator field was never masked.
    for (QLineEdit *e : {m_old, m_new, m_confirm})
        e->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
}

bool TFrmChangePWD::confirm()
{
    // Checked before any database access; two empty new fields are equal and pass this step.
    if (m_new->text() != m_confirm->text()) {
        MessageService::information(this, kMismatch, kHintCaption);
        m_confirm->setFocus();
        return false;
    }
    const LoginContext &ctx = LoginContext::instance();
    QSqlDatabase db = Database::con1();
    // Stays 0 unless verify reports Match, and store is reached only then.
    qint64 id = 0;
    QString error;
    // Failed shows the database text, Mismatch the wrong-old warning with focus back on the old
    // field.
    switch (UserPassword::verify(db, ctx.CurUserCode, m_old->text(), &id, &error)) {
    case UserPassword::Check::Failed:
        MessageService::error(this, error);
        return false;
    case UserPassword::Check::Mismatch:
        MessageService::error(this, kWrongOld, kWarnCaption);
        m_old->setFocus();
        return false;
    case UserPassword::Check::Match:
        break;
    }
    if (!UserPassword::store(db, id, m_new->text(), &error)) {
        MessageService::error(this, error);
        return false;
    }
    MessageService::information(this, kChanged, kHintCaption);
    // accept ends the modal run with Accepted, which run turns into true.
    accept();
    return true;
}

bool TFrmChangePWD::run(QWidget *owner)
{
    // Created on the stack, so it is freed when run returns.
    TFrmChangePWD dlg(owner);
    return MessageService::modal(&dlg) == QDialog::Accepted;
}
