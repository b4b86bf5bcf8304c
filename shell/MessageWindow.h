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

    QPlainTextEdit *Memo1 = nullptr;

    // The open window (FrmMessage) when there is one, else a new one owned by `owner`; its lines cleared.
    static TFrmMessage *obtain(QWidget *owner);
    void addLine(const QString &line);
    bool hasText() const;
    // Shows the window (not modal) when it holds text.
    void showIfText();
};

// The open message window, or null; cleared when it closes or is destroyed with its owner.
inline QPointer<TFrmMessage> FrmMessage;
