#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>

class QPlainTextEdit;

// "系统信息": lines in red, for example the rows an import could not take. Shown without waiting; it frees
// itself when closed and goes with its owner when the owner is destroyed first.
class TFrmMessage : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmMessage(QWidget *owner = nullptr);

    // The open window (FrmMessage) when there is one, else a new one owned by `owner`; its lines cleared.
    static TFrmMessage *obtain(QWidget *owner);
    void addLine(const QString &line);
    bool hasText() const;
    // Shows the window (not modal) when it holds text, in front of its owner and active.
    void showIfText();
    // Raises the shown window above its owner and makes it the active window again: a message box the
    // owner shows afterwards hands the focus back to the owner when it closes, which would cover the list.
    void bringToFront();

private:
    QPlainTextEdit *m_text = nullptr;
};

// The open message window, or null; cleared when it closes or is destroyed with its owner.
inline QPointer<TFrmMessage> FrmMessage;
