#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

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
    virtual Answer show(QWidget *owner, Icon icon, const QString &caption, const QString &text, Buttons buttons) = 0;
    // As show(), with `defaultButton` as the box's default button (the one Enter presses) when it is one
    // of the box's buttons; show() makes the first button the default.
    virtual Answer showWithDefault(QWidget *owner, Icon icon, const QString &caption, const QString &text,
                                   Buttons buttons, Answer defaultButton)
    {
        Q_UNUSED(defaultButton);
        return show(owner, icon, caption, text, buttons);
    }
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
    // The question before something is deleted, overwritten or thrown away: the refusing button (否, or 取消
    // on an OK/Cancel box) is the default, so an Enter pressed out of habit keeps the data. True when the
    // user agreed (是 or 确定).
    static bool askBeforeLoss(QWidget *owner, const QString &text, const QString &caption = QStringLiteral("提示"),
                              Buttons buttons = Buttons::YesNo);
    static int modal(QDialog *dialog) { return instance().runModal(dialog); }
};

// Real message boxes and QDialog::exec().
class InteractiveMessageService : public MessageService
{
public:
    Answer show(QWidget *owner, Icon icon, const QString &caption, const QString &text, Buttons buttons) override;
    Answer showWithDefault(QWidget *owner, Icon icon, const QString &caption, const QString &text, Buttons buttons,
                           Answer defaultButton) override;
    int runModal(QDialog *dialog) override;
};

// Test double: records every box; questions take the next scripted answer (default: Yes/Ok); modal
// dialogs are handed to a scripted handler (default: shown, then rejected).
// A box with the single button Ok takes no scripted answer. An answer that is not a button of the box it
// meets is read by its sense: Yes and Ok agree, No and Cancel refuse (No on a Yes/No/Cancel box stays No).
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
        Answer answer = Answer::Ok;        // what the box returned
        Answer defaultButton = Answer::Ok; // the button Enter would press (the first one unless asked)
    };
    struct Modal
    {
        QString objectName;
        QString className;
        QString title;
        int result;
    };

    Answer show(QWidget *owner, Icon icon, const QString &caption, const QString &text, Buttons buttons) override;
    Answer showWithDefault(QWidget *owner, Icon icon, const QString &caption, const QString &text, Buttons buttons,
                           Answer defaultButton) override;
    int runModal(QDialog *dialog) override;

    void queueAnswer(Answer a) { m_answers.append(a); }
    // Called with each modal dialog; returns the result code of the dialog. The handler may drive the
    // dialog's widgets (and queue more answers) before returning.
    void setModalHandler(std::function<int(QDialog *)> handler) { m_modalHandler = std::move(handler); }
    // Called with each message box as it shows, before it answers: a test can do there what a real box
    // does to the window behind it (for example take the focus from the box that was being edited).
    void setBoxHandler(std::function<void(const Box &)> handler) { m_boxHandler = std::move(handler); }

    const QList<Box> &boxes() const { return m_boxes; }
    QStringList texts() const;
    // Scripted answers not used yet: a test that expects every question to be asked checks this is 0.
    qsizetype pendingAnswers() const { return m_answers.size(); }
    // Every dialog run modally, in order, with the result it gave.
    const QList<Modal> &modals() const { return m_modals; }
    void clear()
    {
        m_boxes.clear();
        m_answers.clear();
        m_modals.clear();
    }

    // Installs a fresh double as the global service and returns it (owned by the global slot).
    static ScriptedMessageService &installNew();

private:
    QList<Box> m_boxes;
    QList<Answer> m_answers;
    QList<Modal> m_modals;
    std::function<int(QDialog *)> m_modalHandler;
    std::function<void(const Box &)> m_boxHandler;
};
