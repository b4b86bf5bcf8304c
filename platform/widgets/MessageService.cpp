/*
 * Routes every message box and modal dialog of the program through one replaceable service held in
 * a function-local static, which starts as the interactive one. The static helpers pick the icon
 * and buttons and turn the answer into a bool. InteractiveMessageService builds a QMessageBox with
 * its own labelled buttons and maps the click back to an Answer. ScriptedMessageService answers
 * from a queue of prepared answers, records each box and modal dialog, and lets test handlers look
 * at them. install() swaps the service, and installNew() returns the scripted one it installed so
 * a test can script it and read what was shown.
 */
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TitleBar.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
std::unique_ptr<MessageService> &slot()
{
    // Made on first use; install() never leaves it null, since a null service is replaced by the
    // interactive one.
    static std::unique_ptr<MessageService> service = std::make_unique<InteractiveMessageService>();
    return service;
}

QMessageBox::Icon boxIcon(MessageService::Icon icon)
{
    // None and any value not listed give no icon.
    switch (icon) {
    case MessageService::Icon::Information:
        return QMessageBox::Information;
    case MessageService::Icon::Warning:
        return QMessageBox::Warning;
    case MessageService::Icon::Error:
        return QMessageBox::Critical;
    case MessageService::Icon::Question:
        return QMessageBox::Question;
    case MessageService::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QList<MessageService::Answer> answersOf(MessageService::Buttons buttons)
{
    using A = MessageService::Answer;
    switch (buttons) {
    case MessageService::Buttons::Ok:
        return {A::Ok};
    case MessageService::Buttons::OkCancel:
        return {A::Ok, A::Cancel};
    case MessageService::Buttons::YesNo:
        return {A::Yes, A::No};
    case MessageService::Buttons::YesNoCancel:
        return {A::Yes, A::No, A::Cancel};
    }
    // A value not listed falls back to Ok alone.
    return {A::Ok};
}

// An answer that is no button of the box, read by its sense (agree or refuse).
MessageService::Answer fitAnswer(MessageService::Answer a, MessageService::Buttons buttons)
{
    using A = MessageService::Answer;
    const QList<A> offered = answersOf(buttons);
    if (offered.contains(a))
        return a;
    // Yes and Ok agree: a scripted Yes on an OkCancel box becomes Ok, No on OkCancel becomes
    // Cancel, Cancel on YesNo becomes No, and any refusal on an Ok box becomes Ok, its only
    // button.
    const bool agree = a == A::Yes || a == A::Ok;
    if (agree)
        return offered.contains(A::Yes) ? A::Yes : A::Ok;
    if (offered.contains(A::Cancel))
        return A::Cancel;
    if (offered.contains(A::No))
        return A::No;
    return A::Ok;
}
} // namespace

MessageService &MessageService::instance() { return *slot(); }

void MessageService::install(std::unique_ptr<MessageService> service)
{
    // Installing null restores the interactive service, so instance() always has one.
    slot() = service ? std::move(service) : std::make_unique<InteractiveMessageService>();
}

void MessageService::information(QWidget *owner, const QString &text, const QString &caption)
{
    // The helpers take the text before the caption, while show() takes the caption first.
    instance().show(owner, Icon::Information, caption, text, Buttons::Ok);
}

void MessageService::warning(QWidget *owner, const QString &text, const QString &caption)
{
    instance().show(owner, Icon::Warning, caption, text, Buttons::Ok);
}

void MessageService::error(QWidget *owner, const QString &text, const QString &caption)
{
    instance().show(owner, Icon::Error, caption, text, Buttons::Ok);
}

bool MessageService::askYesNo(QWidget *owner, const QString &text, const QString &caption)
{
    // Only Yes counts as agreeing; closing the box gives the refusing answer.
    return instance().show(owner, Icon::Question, caption, text, Buttons::YesNo) == Answer::Yes;
}

bool MessageService::askOkCancel(QWidget *owner, const QString &text, const QString &caption)
{
    return instance().show(owner, Icon::Question, caption, text, Buttons::OkCancel) == Answer::Ok;
}

bool MessageService::askBeforeLoss(QWidget *owner, const QString &text, const QString &caption, Buttons buttons)
{
    // Any buttons but OkCancel are asked as YesNo, and the refusing button is the default, so
    // pressing Enter refuses.
    const bool okCancel = buttons == Buttons::OkCancel;
    const Answer a =
        instance().showWithDefault(owner, Icon::Question, caption, text, okCancel ? Buttons::OkCancel : Buttons::YesNo,
                                   okCancel ? Answer::Cancel : Answer::No);
    return a == Answer::Yes || a == Answer::Ok;
}

// --- interactive ---------------------------------------------------------------

MessageService::Answer InteractiveMessageService::show(QWidget *owner, Icon icon, const QString &caption,
                                                       const QString &text, Buttons buttons)
{
    // The first offered button is the default.
    return showWithDefault(owner, icon, caption, text, buttons, answersOf(buttons).first());
}

MessageService::Answer InteractiveMessageService::showWithDefault(QWidget *owner, Icon icon, const QString &caption,
                                                                  const QString &text, Buttons buttons,
                                                                  Answer defaultButton)
{
    // No standard buttons: each one is added below with its own label and role.
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::NoButton, owner);
    // A message box's title bar has the close button only (it means the refusing button, below); left to
    // itself the window system may add minimise and maximise.
    TitleBar::setButtons(&box, TitleBar::Close);
    struct Choice
    {
        Answer answer;
        QPushButton *button;
    };
    QList<Choice> choices;
    for (Answer a : answersOf(buttons)) {
        switch (a) {
        case Answer::Ok:
            choices.append({a, box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole)});
            break;
        case Answer::Yes:
            // The & marks the letter that works as the button's keyboard shortcut.
            choices.append({a, box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole)});
            break;
        case Answer::No:
            choices.append({a, box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole)});
            break;
        case Answer::Cancel:
            choices.append({a, box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole)});
            break;
        }
    }
    // The asked-for button is the default one (else the first); Escape and the close box mean the refusing
    // button.
    box.setDefaultButton(choices.first().button);
    for (const Choice &c : choices) {
        if (c.answer == defaultButton)
            box.setDefaultButton(c.button);
    }
    QPushButton *escape = choices.first().button;
    // No is looked for before Cancel, so in a YesNoCancel box Cancel wins; an Ok-only box has
    // Escape mean Ok.
    for (Answer refusing : {Answer::No, Answer::Cancel}) {
        for (const Choice &c : choices) {
            if (c.answer == refusing)
                escape = c.button;
        }
    }
    box.setEscapeButton(escape);
    box.exec();
    for (const Choice &c : choices) {
        if (box.clickedButton() == c.button)
            return c.answer;
    }
    // When no choice was clicked, the escape button's answer is returned.
    for (const Choice &c : choices) {
        if (c.button == escape)
            return c.answer;
    }
    return choices.first().answer;
}

// A null dialog counts as rejected.
int InteractiveMessageService::runModal(QDialog *dialog) { return dialog ? dialog->exec() : QDialog::Rejected; }

// --- scripted ------------------------------------------------------------------

MessageService::Answer ScriptedMessageService::show(QWidget *owner, Icon icon, const QString &caption,
                                                    const QString &text, Buttons buttons)
{
    return showWithDefault(owner, icon, caption, text, buttons, answersOf(buttons).first());
}

MessageService::Answer ScriptedMessageService::showWithDefault(QWidget *owner, Icon icon, const QString &caption,
                                                               const QString &text, Buttons buttons,
                                                               Answer defaultButton)
{
    // With no answer queued, a scripted box agrees: Yes on Yes/No boxes, Ok on the others.
    Answer a = buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
    // Ok-only boxes never take a queued answer, so the queue lines up with questions only; each
    // answer is used once, in order, and fitted to the box's buttons.
    if (buttons != Buttons::Ok && !m_answers.isEmpty())
        a = fitAnswer(m_answers.takeFirst(), buttons);
    const QList<Answer> offered = answersOf(buttons);
    // The default is recorded as the box would show it: one not among its buttons becomes the
    // first.
    m_boxes.append(
        {icon, caption, text, buttons, owner, a, offered.contains(defaultButton) ? defaultButton : offered.first()});
    if (m_boxHandler)
        m_boxHandler(m_boxes.last());
    return a;
}

int ScriptedMessageService::runModal(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    // The dialog may be deleted while it closes or inside the handler, so it is reached only
    // through the guard afterwards.
    QPointer<QDialog> guard(dialog);
    // Read now, because the dialog may be gone by the time the run is recorded.
    const QString objectName = dialog->objectName();
    const QString className = QString::fromLatin1(dialog->metaObject()->className());
    const QString title = dialog->windowTitle();

    // Shown first, so that what a window does when it appears happens as in a real run.
    dialog->show();
    int result = QDialog::Rejected;
    if (m_modalHandler) {
        result = m_modalHandler(dialog);
        // A handler that leaves the dialog open has it closed with its own result, so no scripted
        // run leaves a window shown.
        if (guard && guard->isVisible())
            guard->done(result);
    } else {
        // Without a handler the dialog is rejected, as by Escape.
        dialog->reject();
        // A window may refuse to close (asking a question answered "no"); a test cannot wait for it.
        if (guard && guard->isVisible())
            guard->done(QDialog::Rejected);
        // The dialog's own result is reported, since its reject may have set another; a deleted
        // dialog counts as rejected.
        result = guard ? guard->result() : QDialog::Rejected;
    }
    m_modals.append({objectName, className, title, result});
    return result;
}

QStringList ScriptedMessageService::texts() const
{
    QStringList out;
    // The texts come in the order the boxes were shown.
    for (const Box &b : m_boxes)
        out.append(b.text);
    return out;
}

ScriptedMessageService &ScriptedMessageService::installNew()
{
    auto service = std::make_unique<ScriptedMessageService>();
    // The reference is taken before ownership moves, and it stays valid until another install
    // replaces the service.
    ScriptedMessageService &ref = *service;
    MessageService::install(std::move(service));
    return ref;
}
