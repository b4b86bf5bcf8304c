#pragma once
#include <QString>
#include <QList>
#include <functional>
#include <memory>
#include <QStringList>

class QWidget;
class QDialog;

// Message boxes and modal windows go through one service so that every window can be driven headless:
// tests install a scripted double that answers questions in order and records every box.
class MessageService
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~MessageService() = default;

    // Shows a box owned by `owner` (nullptr: no owner) and returns the button pressed.
    virtual Answer show(QWidget *owner, Icon icon, const QString &caption, const QString &text,
                        Buttons buttons) = 0;
    // Runs a dialog modally (ShowModal) and returns its result code.
    virtual int runModal(QDialog *dialog) = 0;

    static MessageService &instance();
    // Takes ownership; nullptr restores the interactive service.
    static void install(std::unique_ptr<MessageService> service);

    // Shorthands used by the windows.
    static void information(QWidget *owner, const QString &text, const QString &caption = QStringLiteral("提示"));
    static void warning(QWidget *owner, const QString &text, const QString &caption = QStringLiteral("警告"));
    static void error(QWidget *owner, const QString &text, const QString &caption = QStringLiteral("错误"));
    static bool askYesNo(QWidget *owner, const QString &text, const QString &caption = QStringLiteral("提示"));
    static bool askOkCancel(QWidget *owner, const QString &text, const QString &caption = QStringLiteral("提示"));
    static int modal(QDialog *dialog) { return instance().runModal(dialog); }
};

// Real message boxes and QDialog::exec().
class InteractiveMessageService : public MessageService
{
public:
    Answer show(QWidget *owner, Icon icon, const QString &caption, const QString &text, Buttons buttons) override;
    int runModal(QDialog *dialog) override;
};

// Test double: records every box; questions take the next scripted answer (default: Yes/Ok); modal
// dialogs are handed to a scripted handler (default: shown, then rejected).
class ScriptedMessageService : public MessageService
{
public:
    struct Box
    {
        Icon icon;
        QString caption;
        QString text;
        Buttons buttons;
        QWidget *owner;
    };

    Answer show(QWidget *owner, Icon icon, const QString &caption, const QString &text, Buttons buttons) override;
    int runModal(QDialog *dialog) override;

    void queueAnswer(Answer a) { m_answers.append(a); }
    // Called with each modal dialog; returns the result code of the dialog. The handler may drive the
    // dialog's widgets (and queue more answers) before returning.
    void setModalHandler(std::function<int(QDialog *)> handler) { m_modalHandler = std::move(handler); }

    const QList<Box> &boxes() const { return m_boxes; }
    QStringList texts() const;
    void clear() { m_boxes.clear(); m_answers.clear(); }

private:
    QList<Box> m_boxes;
    QList<Answer> m_answers;
    std::function<int(QDialog *)> m_modalHandler;
};
