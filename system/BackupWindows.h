#pragma once
#include "shell/SystemDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The shared face of "数据备份" and "数据恢复": a picture on the left, an explanation, a path field with
// a browse button, and "确定(&O)" / "退出(&X)".
class TBackupRestoreForm : public TSystemDialog
{
    Q_OBJECT
protected:
    TBackupRestoreForm(QWidget *owner, const QString &actionCaption, const QString &caption, const QString &explanation,
                       const QString &fieldLabel);

    QLabel *m_explanation = nullptr; // explanation
    QLineEdit *m_pathBox = nullptr;  // path
    QToolButton *m_browseButton = nullptr;
    QPushButton *m_okButton = nullptr;   // "确定(&O)"
    QPushButton *m_exitButton = nullptr; // "退出(&X)"
};

// "数据备份": a consistent snapshot of SalesDB to a file of the user's choice, by default in the program's
// Backup folder.
class TFrmBackupData : public TBackupRestoreForm
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("数据备份");
    explicit TFrmBackupData(QWidget *owner = nullptr, const QString &actionCaption = kCaption);

    void SpeedButton1Click();
    void RzBitBtn2Click();
};

// "数据恢复": replaces SalesDB with a chosen backup once the backup has been checked.
class TFrmDataRestore : public TBackupRestoreForm
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("数据恢复");
    explicit TFrmDataRestore(QWidget *owner = nullptr, const QString &actionCaption = kCaption);

    void SpeedButton1Click();
    void RzBitBtn2Click();
};
