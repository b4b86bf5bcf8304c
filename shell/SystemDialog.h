#pragma once
#include <QDialog>

// The modal windows of the system menu: each writes "退出" with the caption of its main-window action to
// the operation log once, however it is closed.
class TSystemDialog : public QDialog
{
    Q_OBJECT
public:
    TSystemDialog(QWidget *owner, const QString &actionCaption);
    const QString &actionCaption() const { return m_actionCaption; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_actionCaption;
    bool m_logged = false;
};
