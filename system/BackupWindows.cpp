/*
 * One fixed-layout form, a picture strip, an explanation, a path field with a browse button, OK
 * and Exit, serves both backup and restore; each subclass supplies its texts and connects browse
 * and OK. Backup proposes a file named from the program folder and the current time, runs behind a
 * wait box and closes after reporting either way. Restore checks that the file exists, lets
 * DataMaintenance examine it, asks before replacing the current data through a callback, and
 * closes only after success.
 */
#include "system/BackupWindows.h"

#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/Clock.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "shell/WaitWindow.h"
#include "system/DataMaintenance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {
// Both file dialogs show only .dat files.
const QString kFilter = QStringLiteral("备份文件(*.dat)");
}

// Widgets are placed by absolute geometry inside a fixed 440 by 272 window, so the coordinates
// below must fit it; Exit rejects here, while OK is connected by each subclass.
TBackupRestoreForm::TBackupRestoreForm(QWidget *owner, const QString &actionCaption, const QString &caption,
                                       const QString &explanation, const QString &fieldLabel)
    : TSystemDialog(owner, actionCaption)
{
    setWindowTitle(caption);
    setFixedSize(440, 272);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(0, 0, 120, 272);
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(QStringLiteral("background-color: #3A6EA5;"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(64, 64));

    m_explanation = new QLabel(explanation, this);
    m_explanation->setObjectName(QStringLiteral("Label1"));
    m_explanation->setWordWrap(true);
    m_explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_explanation->setGeometry(136, 16, 290, 110);

    auto *fieldCaption = new QLabel(fieldLabel, this);
    fieldCaption->setGeometry(136, 140, 290, 18);
    m_pathBox = new QLineEdit(this);
    m_pathBox->setObjectName(QStringLiteral("LabeledEdit1"));
    m_pathBox->setGeometry(136, 160, 262, 22);
    fieldCaption->setBuddy(m_pathBox);
    m_browseButton = new QToolButton(this);
    m_browseButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_browseButton->setText(QStringLiteral("..."));
    m_browseButton->setGeometry(402, 160, 24, 22);

    m_okButton = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_okButton->setObjectName(QStringLiteral("RzBitBtn2"));
    // OK is the default button, so Enter in the path field presses it.
    m_okButton->setDefault(true);
    m_okButton->setGeometry(256, 226, 80, 26);
    m_exitButton = new QPushButton(QStringLiteral("退出(&X)"), this);
    m_exitButton->setObjectName(QStringLiteral("RzBitBtn1"));
    m_exitButton->setGeometry(346, 226, 80, 26);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

// --- backup ---------------------------------------------------------------------------------------

TFrmBackupData::TFrmBackupData(QWidget *owner, const QString &actionCaption)
    : TBackupRestoreForm(owner, actionCaption, kCaption,
                         QStringLiteral("数据备份是为了将数据生成另一个文件存放并保存，在当前数据遭受意外损坏时，"
                                        "可以将备份的数据恢复，备份数据可以将您的损失减到最小。建议每日备份数据一次，"
                                        "或者在系统参数设置中设置自动备份。"),
                         QStringLiteral("备份路径："))
{
    setObjectName(QStringLiteral("FrmBackupData"));
    // The path is shown with native separators and turned back into '/' form when read.
    m_pathBox->setText(QDir::toNativeSeparators(
        DataMaintenance::suggestedBackupFile(AppPaths::programDir(), Clock::instance().now())));
    connect(m_browseButton, &QToolButton::clicked, this, &TFrmBackupData::SpeedButton1Click);
    connect(m_okButton, &QPushButton::clicked, this, &TFrmBackupData::RzBitBtn2Click);
}

void TFrmBackupData::SpeedButton1Click()
{
    // Only the file name of what is typed is kept: with "D:\x\a.dat" typed, the dialog opens at
    // the backup folder with "a.dat".
    const QString start = DataMaintenance::backupFolder(AppPaths::programDir()) + QLatin1Char('/')
                          + QFileInfo(QDir::fromNativeSeparators(m_pathBox->text())).fileName();
    const QString chosen = FileDialogs::instance().getSaveFileName(this, QStringLiteral("备份数据"), start, kFilter);
    // Cancelling the file dialog leaves the field as it was.
    if (!chosen.isEmpty())
        m_pathBox->setText(QDir::toNativeSeparators(chosen));
}

void TFrmBackupData::RzBitBtn2Click()
{
    const QString target = QDir::fromNativeSeparators(m_pathBox->text().trimmed());
    QString error;
    bool ok = false;
    // An empty path skips the backup but is still reported as a failure with its reason.
    if (target.isEmpty()) {
        error = QStringLiteral("请输入备份文件的路径。");
    } else {
        WaitBox wait(this, QStringLiteral("备份数据中，请稍后..."));
        // Lets the wait box paint before the backup blocks the event loop; the box closes when its
        // block ends, before the result is shown.
        QApplication::processEvents();
        ok = DataMaintenance::backup(Database::con1(), target, AppPaths::programDir(), &error);
    }
    if (ok)
        MessageService::information(this, QStringLiteral("数据库备份成功！"));
    else
        MessageService::error(this, QStringLiteral("数据库备份失败！")
                                        + (error.isEmpty() ? QString() : QStringLiteral("\r原因：") + error));
    // The dialog closes after success and failure alike.
    accept();
}

// --- restore --------------------------------------------------------------------------------------

TFrmDataRestore::TFrmDataRestore(QWidget *owner, const QString &actionCaption)
    : TBackupRestoreForm(owner, actionCaption, kCaption,
                         QStringLiteral("注意：数据恢复会将当前软件中所有的数据恢复到备份时的状态！请谨慎操作！"),
                         QStringLiteral("恢复文件："))
{
    setObjectName(QStringLiteral("FrmDataRestore"));
    connect(m_browseButton, &QToolButton::clicked, this, &TFrmDataRestore::SpeedButton1Click);
    connect(m_okButton, &QPushButton::clicked, this, &TFrmDataRestore::RzBitBtn2Click);
}

void TFrmDataRestore::SpeedButton1Click()
{
    // The file dialog always opens in the backup folder, whatever the field holds.
    const QString chosen = FileDialogs::instance().getOpenFileName(
        this, QStringLiteral("数据恢复"), DataMaintenance::backupFolder(AppPaths::programDir()), kFilter);
    if (!chosen.isEmpty())
        m_pathBox->setText(QDir::toNativeSeparators(chosen));
}

void TFrmDataRestore::RzBitBtn2Click()
{
    const QString file = QDir::fromNativeSeparators(m_pathBox->text().trimmed());
    if (file.isEmpty()) {
        MessageService::information(this, QStringLiteral("请选择一个备份文件！"));
        return;
    }
    if (!QFileInfo(file).isFile()) {
        MessageService::information(this, QStringLiteral("文件不存在，请选择正确的备份文件！"));
        return;
    }
    // The file is examined first; the user is asked only about one that can be restored.
    std::optional<WaitBox> wait;
    wait.emplace(this, QStringLiteral("正在检查备份文件，请稍后..."));
    QApplication::processEvents();
    const auto mayReplace = [&] {
        // The wait box goes first so it does not cover the question; declining returns false with
        // no box left open.
        wait.reset();
        if (!MessageService::askBeforeLoss(this, QStringLiteral("当前数据将会删除且不可恢复，是否继续恢复数据？")))
            return false;
        wait.emplace(this, QStringLiteral("恢复数据中，请稍后..."));
        QApplication::processEvents();
        return true;
    };
    const DataMaintenance::RestoreResult result =
        DataMaintenance::restore(file, AppPaths::programDir(), Clock::instance().now(), {}, mayReplace);
    // Closes whatever wait box is still open, also when the callback never ran, before any message
    // appears.
    wait.reset();
    // Declined: nothing changed and nothing is said; the dialog stays open.
    if (result.declined)
        return;
    if (!result.ok) {
        // The current database is still in place: the user may choose another file.
        MessageService::error(this, QStringLiteral("数据库恢复失败！\r") + result.error);
        return;
    }
    // Shows where the data from before the restore was saved, then closes the dialog.
    MessageService::information(this, QStringLiteral("数据库恢复成功！\r恢复前的数据已另存为：")
                                          + QDir::toNativeSeparators(result.safetyCopy));
    accept();
}
