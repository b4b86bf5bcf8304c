/*
 * Tests the message and file-dialog services, which are process-wide instances that a test swaps
 * for scripted doubles. A scripted double records every box, modal dialog or file request it
 * receives, and answers from a queue; when the queue is empty it agrees or cancels.
 * install(nullptr) restores the interactive service, and cleanup does this after every test. The
 * interactive tests queue a zero-delay timer before showing a real QMessageBox, so the timer fires
 * inside the box's own modal loop, where it reads the box and presses a key or button. Further
 * tests cover the title-bar keeper that puts refused window states back, and PictureFileDialog,
 * which reads a chosen file byte for byte through both services.
 */
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PictureFileDialog.h"
#include "platform/widgets/TitleBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using Answer = MessageService::Answer;
using Buttons = MessageService::Buttons;
using Icon = MessageService::Icon;

// These declarations let QTest::addColumn and QFETCH carry the service's enums in data tables.
Q_DECLARE_METATYPE(MessageService::Answer)
Q_DECLARE_METATYPE(MessageService::Buttons)
Q_DECLARE_METATYPE(MessageService::Icon)

namespace {
// A window that asks before it closes, as the editing windows do.
class AskingDialog : public QDialog
{
public:
    // Counts show events, so a test can prove that modal() showed the dialog exactly once.
    int shown = 0;
    // Routes a rejection through close(), so ending the dialog as rejected passes through
    // closeEvent and asks its question through the installed service.
    void reject() override { close(); }

protected:
    void showEvent(QShowEvent *e) override
    {
        ++shown;
        QDialog::showEvent(e);
    }
    void closeEvent(QCloseEvent *e) override
    {
        // On a scripted service with nothing queued, askYesNo agrees, so the close is accepted. A
        // queued No makes the dialog refuse to close.
        if (MessageService::askYesNo(this, QStringLiteral("是否保存当前修改？")))
            e->accept();
        else
            e->ignore();
    }
};
} // namespace

class TestMessageService : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test function. Putting both interactive services back stops a
    // scripted double installed by one test from answering in the next.
    void cleanup()
    {
        MessageService::install(nullptr);
        FileDialogs::install(nullptr);
    }

    void installRestoresInteractive()
    {
        // installNew both creates and installs the double and hands it back by reference, so its
        // records can be read after the calls made through the static functions.
        ScriptedMessageService &scripted = ScriptedMessageService::installNew();
        QCOMPARE(&MessageService::instance(), static_cast<MessageService *>(&scripted));
        MessageService::install(nullptr);
        QVERIFY(dynamic_cast<InteractiveMessageService *>(&MessageService::instance()));
    }

    // The shorthands choose icon, buttons and the usual caption.
    void shorthands_data()
    {
        // which selects the shorthand in the switch below, as 0 to 4 in the order of the rows.
        QTest::addColumn<int>("which");
        QTest::addColumn<Icon>("icon");
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QString>("caption");
        QTest::newRow("information") << 0 << Icon::Information << Buttons::Ok << QStringLiteral("提示");
        QTest::newRow("warning") << 1 << Icon::Warning << Buttons::Ok << QStringLiteral("警告");
        QTest::newRow("error") << 2 << Icon::Error << Buttons::Ok << QStringLiteral("错误");
        QTest::newRow("yes/no") << 3 << Icon::Question << Buttons::YesNo << QStringLiteral("提示");
        QTest::newRow("ok/cancel") << 4 << Icon::Question << Buttons::OkCancel << QStringLiteral("提示");
    }
    void shorthands()
    {
        QFETCH(int, which);
        QFETCH(Icon, icon);
        QFETCH(Buttons, buttons);
        QFETCH(QString, caption);
        // Nothing is queued, so the questions take the empty-queue answer, which agrees. That is
        // why cases 3 and 4 can QVERIFY the result.
        ScriptedMessageService &s = ScriptedMessageService::installNew();
        QWidget owner;
        const QString text = QStringLiteral("请输入用户帐号！");
        switch (which) {
        case 0:
            MessageService::information(&owner, text);
            break;
        case 1:
            MessageService::warning(&owner, text);
            break;
        case 2:
            MessageService::error(&owner, text);
            break;
        case 3:
            QVERIFY(MessageService::askYesNo(&owner, text));
            break;
        case 4:
            QVERIFY(MessageService::askOkCancel(&owner, text));
            break;
        }
        // Each shorthand call records exactly one box, holding its icon, buttons, caption, text
        // and owner.
        QCOMPARE(s.boxes().size(), 1);
        const auto &box = s.boxes().first();
        QCOMPARE(box.icon, icon);
        QCOMPARE(box.buttons, buttons);
        QCOMPARE(box.caption, caption);
        QCOMPARE(box.text, text);
        QCOMPARE(box.owner, &owner);
    }

    // Questions take the scripted answers in order; plain notices take none.
    void answersInOrder()
    {
        // Trace: "a" takes no answer; "b" takes No and gives false; "c" takes none; "d" takes
        // Cancel and gives false; "e" takes Yes. That empties the queue, so "f" gets the agreeing
        // default.
        ScriptedMessageService &s = ScriptedMessageService::installNew();
        s.queueAnswer(Answer::No);
        s.queueAnswer(Answer::Cancel);
        s.queueAnswer(Answer::Yes);
        MessageService::information(nullptr, "a");
        QCOMPARE(MessageService::askYesNo(nullptr, "b"), false);
        MessageService::warning(nullptr, "c", "注意");
        QCOMPARE(MessageService::askOkCancel(nullptr, "d"), false);
        QCOMPARE(MessageService::instance().show(nullptr, Icon::Question, "t", "e", Buttons::YesNoCancel), Answer::Yes);
        QCOMPARE(s.pendingAnswers(), 0);
        QCOMPARE(MessageService::askYesNo(nullptr, "f"), true); // none left: agree
        QCOMPARE(s.texts(), (QStringList{"a", "b", "c", "d", "e", "f"}));
        // Box 2 is the warning, whose explicit caption replaces the usual one. Boxes 1 and 3 keep
        // the answers they took.
        QCOMPARE(s.boxes().at(2).caption, QStringLiteral("注意"));
        QCOMPARE(s.boxes().at(1).answer, Answer::No);
        QCOMPARE(s.boxes().at(3).answer, Answer::Cancel);
        s.clear();
        QVERIFY(s.boxes().isEmpty());
    }

    // An answer that is no button of the box is read by its sense.
    void answerFitsTheBox_data()
    {
        // The queued answer is not one of the box's buttons, so it is read by its sense. For
        // example, Ok on a yes/no box becomes Yes, and Cancel becomes No.
        QTest::addColumn<Answer>("queued");
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<Answer>("expected");
        QTest::newRow("ok on yes/no") << Answer::Ok << Buttons::YesNo << Answer::Yes;
        QTest::newRow("cancel on yes/no") << Answer::Cancel << Buttons::YesNo << Answer::No;
        QTest::newRow("yes on ok/cancel") << Answer::Yes << Buttons::OkCancel << Answer::Ok;
        QTest::newRow("no on ok/cancel") << Answer::No << Buttons::OkCancel << Answer::Cancel;
        // An answer that is already a button of the box passes through unchanged.
        QTest::newRow("no on yes/no/cancel") << Answer::No << Buttons::YesNoCancel << Answer::No;
        QTest::newRow("cancel on yes/no/cancel") << Answer::Cancel << Buttons::YesNoCancel << Answer::Cancel;
    }
    void answerFitsTheBox()
    {
        QFETCH(Answer, queued);
        QFETCH(Buttons, buttons);
        QFETCH(Answer, expected);
        ScriptedMessageService &s = ScriptedMessageService::installNew();
        s.queueAnswer(queued);
        QCOMPARE(MessageService::instance().show(nullptr, Icon::Question, "t", "x", buttons), expected);
    }

    void modalDefaultShowsThenRejects()
    {
        // No modal handler is set, so modal() shows the dialog and then rejects it. The double
        // records its object name, title and result.
        ScriptedMessageService &s = ScriptedMessageService::installNew();
        AskingDialog dlg;
        dlg.setObjectName("TFrmLogin");
        dlg.setWindowTitle("系统登录");
        // The rejection runs AskingDialog's closeEvent. Its question reaches the scripted service,
        // which agrees with nothing queued, so the close goes ahead.
        QCOMPARE(MessageService::modal(&dlg), int(QDialog::Rejected));
        QCOMPARE(dlg.shown, 1);
        QVERIFY(!dlg.isVisible());
        // Closing asked its question through the service.
        QCOMPARE(s.texts(), QStringList{"是否保存当前修改？"});
        QCOMPARE(s.modals().size(), 1);
        QCOMPARE(s.modals().first().objectName, QStringLiteral("TFrmLogin"));
        QCOMPARE(s.modals().first().title, QStringLiteral("系统登录"));
        QCOMPARE(s.modals().first().result, int(QDialog::Rejected));
    }

    void modalRefusingToCloseStillEnds()
    {
        ScriptedMessageService &s = ScriptedMessageService::installNew();
        // The queued No makes closeEvent ignore the close. modal() still returns Rejected and
        // leaves the dialog hidden.
        s.queueAnswer(Answer::No);
        AskingDialog dlg;
        QCOMPARE(MessageService::modal(&dlg), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
    }

    void modalHandlerDrivesTheDialog()
    {
        ScriptedMessageService &s = ScriptedMessageService::installNew();
        int seenVisible = -1;
        // The handler receives the dialog already shown, and its return value becomes modal()'s
        // result.
        s.setModalHandler([&](QDialog *d) {
            // The bool is stored as an int: 1 means the handler saw the dialog visible, and -1
            // means the handler never ran.
            seenVisible = d->isVisible();
            d->accept();
            return d->result();
        });
        QDialog dlg;
        QCOMPARE(MessageService::modal(&dlg), int(QDialog::Accepted));
        QCOMPARE(seenVisible, 1);
        QVERIFY(!dlg.isVisible());

        // A handler that only returns a code still ends the dialog with it.
        s.setModalHandler([](QDialog *) { return 7; });
        QDialog other;
        // The bare code 7 also becomes the dialog's own result, and the dialog is hidden
        // afterwards.
        QCOMPARE(MessageService::modal(&other), 7);
        QVERIFY(!other.isVisible());
        QCOMPARE(other.result(), 7);
        // Both calls are recorded, so the handler path adds a modal record too.
        QCOMPARE(s.modals().size(), 2);
    }

    void modalHandlerMayDeleteTheDialog()
    {
        ScriptedMessageService &s = ScriptedMessageService::installNew();
        // The dialog is made with new and freed inside the handler. modal() can then only report
        // the handler's returned code.
        s.setModalHandler([](QDialog *d) {
            delete d;
            return int(QDialog::Accepted);
        });
        QCOMPARE(MessageService::modal(new QDialog), int(QDialog::Accepted));
    }

    // The real box: Chinese buttons, each mapped back to its answer; Escape means the refusing button.
    void interactiveBox_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QStringList>("texts");
        // Button texts are matched exactly, mnemonic included; "Esc" sends the Escape key instead.
        QTest::addColumn<QString>("press"); // button text, or "Esc"
        QTest::addColumn<Answer>("expected");
        const QStringList ok{"确定"}, okCancel{"确定", "取消"}, yesNo{"是(&Y)", "否(&N)"},
            yesNoCancel{"是(&Y)", "否(&N)", "取消"};
        QTest::newRow("ok") << Buttons::Ok << ok << "确定" << Answer::Ok;
        // With a single button, Escape can only mean that button, so it answers Ok.
        QTest::newRow("ok, escape") << Buttons::Ok << ok << "Esc" << Answer::Ok;
        QTest::newRow("ok/cancel ok") << Buttons::OkCancel << okCancel << "确定" << Answer::Ok;
        QTest::newRow("ok/cancel cancel") << Buttons::OkCancel << okCancel << "取消" << Answer::Cancel;
        QTest::newRow("ok/cancel escape") << Buttons::OkCancel << okCancel << "Esc" << Answer::Cancel;
        QTest::newRow("yes/no yes") << Buttons::YesNo << yesNo << "是(&Y)" << Answer::Yes;
        QTest::newRow("yes/no no") << Buttons::YesNo << yesNo << "否(&N)" << Answer::No;
        QTest::newRow("yes/no escape") << Buttons::YesNo << yesNo << "Esc" << Answer::No;
        QTest::newRow("yes/no/cancel no") << Buttons::YesNoCancel << yesNoCancel << "否(&N)" << Answer::No;
        QTest::newRow("yes/no/cancel escape") << Buttons::YesNoCancel << yesNoCancel << "Esc" << Answer::Cancel;
    }
    void interactiveBox()
    {
        QFETCH(Buttons, buttons);
        QFETCH(QStringList, texts);
        QFETCH(QString, press);
        QFETCH(Answer, expected);
        QStringList seenTexts;
        QString seenCaption, seenText;
        bool pressed = false;
        // The lambda captures locals by reference. It runs while show() below is still blocked in
        // the box's modal loop, before they go out of scope.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // With no modal box there is nothing to drive, and pressed stays false, so the QVERIFY
            // after show() fails instead of hanging.
            if (!box)
                return;
            seenCaption = box->windowTitle();
            seenText = box->text();
            // Button texts are collected unordered; they are sorted before the comparison, so only
            // the set of buttons is checked, not how QMessageBox lays them out.
            for (QAbstractButton *b : box->buttons())
                seenTexts.append(b->text());
            if (press == QLatin1String("Esc")) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                for (QAbstractButton *b : box->buttons()) {
                    if (b->text() == press)
                        b->click();
                }
            }
            pressed = true;
            // Never leave the test hanging on a box that ignored the key.
            if (box->isVisible())
                box->done(0);
        });
        // Built directly rather than installed, so the real box is shown whatever instance is
        // current.
        InteractiveMessageService service;
        const Answer got = service.show(nullptr, Icon::Question, "提示", "继续吗？", buttons);
        QVERIFY(pressed);
        QCOMPARE(seenCaption, QStringLiteral("提示"));
        QCOMPARE(seenText, QStringLiteral("继续吗？"));
        std::sort(seenTexts.begin(), seenTexts.end());
        std::sort(texts.begin(), texts.end());
        QCOMPARE(seenTexts, texts);
        QCOMPARE(got, expected);
    }

    // A box may name its default button: Enter presses it; without one the first button is the default.
    void defaultButton_data()
    {
        QTest::addColumn<Buttons>("buttons");
        // The answer travels as an int so that -1 can select the plain show() call.
        QTest::addColumn<int>("asked"); // -1: plain show()
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<Answer>("expected");
        QTest::newRow("yes/no, no asked") << Buttons::YesNo << int(Answer::No) << "否(&N)" << Answer::No;
        QTest::newRow("yes/no, plain") << Buttons::YesNo << -1 << "是(&Y)" << Answer::Yes;
        QTest::newRow("ok/cancel, cancel asked")
            << Buttons::OkCancel << int(Answer::Cancel) << "取消" << Answer::Cancel;
        // No is not a button of an Ok/Cancel box, so the default falls back to the first button,
        // Ok, and Enter answers Ok.
        QTest::newRow("not a button of the box") << Buttons::OkCancel << int(Answer::No) << "确定" << Answer::Ok;
    }
    void defaultButton()
    {
        QFETCH(Buttons, buttons);
        QFETCH(int, asked);
        QFETCH(QString, defaultText);
        QFETCH(Answer, expected);
        QString seenDefault;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (box->defaultButton())
                seenDefault = box->defaultButton()->text();
            // Return presses the default button, so the answer received equals the default seen.
            QTest::keyClick(box, Qt::Key_Return);
            if (box->isVisible())
                box->done(0);
        });
        InteractiveMessageService service;
        const Answer got =
            asked < 0 ? service.show(nullptr, Icon::Question, "提示", "覆盖吗？", buttons)
                      : service.showWithDefault(nullptr, Icon::Question, "提示", "覆盖吗？", buttons, Answer(asked));
        QCOMPARE(seenDefault, defaultText);
        QCOMPARE(got, expected);

        // The scripted double records the default and still answers from its script.
        auto &scripted = ScriptedMessageService::installNew();
        if (asked < 0)
            scripted.show(nullptr, Icon::Question, "提示", "覆盖吗？", buttons);
        else
            scripted.showWithDefault(nullptr, Icon::Question, "提示", "覆盖吗？", buttons, Answer(asked));
        QCOMPARE(scripted.boxes().size(), 1);
        QCOMPARE(scripted.boxes().first().defaultButton, expected);
    }

    // The question before a loss: Enter on the real box presses the refusing button, so nothing is lost;
    // its title bar offers the close button only. The scripted double records the same default.
    void askBeforeLoss_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<Answer>("recordedDefault");
        QTest::newRow("yes/no") << Buttons::YesNo << "否(&N)" << Answer::No;
        QTest::newRow("ok/cancel") << Buttons::OkCancel << "取消" << Answer::Cancel;
    }
    void askBeforeLoss()
    {
        QFETCH(Buttons, buttons);
        QFETCH(QString, defaultText);
        QFETCH(Answer, recordedDefault);
        // Restores the interactive service, so askBeforeLoss, called through the static API, shows
        // a real box.
        MessageService::install(nullptr); // the interactive service
        QString seenDefault;
        Qt::WindowFlags flags;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            flags = box->windowFlags();
            if (box->defaultButton())
                seenDefault = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Return);
            if (box->isVisible())
                box->done(0);
        });
        const QString text = QStringLiteral("您确定要删除打印样式“送货单（三联针式带金额）”吗？");
        // Enter presses the refusing button, so the question returns false and nothing is deleted.
        QVERIFY(!MessageService::askBeforeLoss(nullptr, text, QStringLiteral("提示"), buttons));
        QCOMPARE(seenDefault, defaultText);
        // The title bar keeps only the close button: custom hints are on, close is allowed, and
        // minimise and maximise are off.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

        auto &scripted = ScriptedMessageService::installNew();
        scripted.queueAnswer(Answer::Yes);
        // With a queued Yes the scripted double consents, and it records the refusing button as
        // the default.
        QVERIFY(MessageService::askBeforeLoss(nullptr, text, QStringLiteral("提示"), buttons));
        QCOMPARE(scripted.boxes().size(), 1);
        QCOMPARE(scripted.boxes().first().defaultButton, recordedDefault);
        QCOMPARE(scripted.boxes().first().icon, Icon::Question);
        QCOMPARE(scripted.boxes().first().text, text);
    }

    // A window manager may draw minimise and maximise on a box that asked for the close button only; the
    // box put there is put back, so a modal box never ends out of sight with its owner blocked. A window
    // that asked for minimise stays minimised.
    void refusedStatesPutBack_data()
    {
        // Buttons travel as an int because TitleBar flags are combined with |.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("putBack");
        QTest::newRow("close only, minimised") << int(TitleBar::Close) << int(Qt::WindowMinimized) << true;
        QTest::newRow("close only, maximised") << int(TitleBar::Close) << int(Qt::WindowMaximized) << true;
        QTest::newRow("minimise asked") << int(TitleBar::Minimise | TitleBar::Close) << int(Qt::WindowMinimized)
                                        << false;
    }
    void refusedStatesPutBack()
    {
        QFETCH(int, buttons);
        QFETCH(int, state);
        QFETCH(bool, putBack);
        QDialog box;
        TitleBar::setButtons(&box, buttons);
        // Asking a second time must not add a second child object named TitleBarRefusedStates.
        TitleBar::setButtons(&box, buttons); // asked twice: still one keeper
        QCOMPARE(box.findChildren<QObject *>(QStringLiteral("TitleBarRefusedStates")).size(), 1);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setWindowState(Qt::WindowState(state));
        if (putBack) {
            // The state is put back through events after the window manager applies it, so the
            // check waits until the state is normal and the box is still visible.
            QTRY_COMPARE(int(box.windowState()), int(Qt::WindowNoState));
            QVERIFY(box.isVisible());
        } else {
            // One pass of events is given, then the minimised state that was asked for must still
            // hold.
            QCoreApplication::processEvents();
            QCOMPARE(int(box.windowState()), state);
        }
    }

    void scriptedFileDialogs()
    {
        ScriptedFileDialogs &d = ScriptedFileDialogs::installNew();
        // The queue holds a file, a cancel, a file with its filter, and a directory; a fifth
        // request finds the queue empty.
        d.queueAnswer("/tmp/a.xls");
        d.queueCancel();
        d.queueAnswer("/tmp/b.pdf", "PDF文件 (*.pdf)");
        d.queueAnswer("/tmp/dir");
        QWidget owner;
        const QString filter = QStringLiteral("Excel文件 (*.xls);;PDF文件 (*.pdf)");
        QString chosen = "untouched";
        FileDialogs &f = FileDialogs::instance();
        QCOMPARE(f.getOpenFileName(&owner, "导入", "/home", filter, &chosen), QStringLiteral("/tmp/a.xls"));
        // An answer queued without a filter still sets the selected filter to the Excel entry of
        // the filter string.
        QCOMPARE(chosen, QStringLiteral("Excel文件 (*.xls)"));
        chosen = "untouched";
        QCOMPARE(f.getSaveFileName(&owner, "导出", "", filter, &chosen), QString());
        // A cancel returns an empty path and leaves the selected filter untouched.
        QCOMPARE(chosen, QStringLiteral("untouched"));
        QCOMPARE(f.getSaveFileName(nullptr, "导出", "", filter, &chosen), QStringLiteral("/tmp/b.pdf"));
        QCOMPARE(chosen, QStringLiteral("PDF文件 (*.pdf)"));
        QCOMPARE(f.getExistingDirectory(nullptr, "备份到", "/"), QStringLiteral("/tmp/dir"));
        // With the queue empty, the request counts as cancelled and returns an empty string.
        QCOMPARE(f.getOpenFileName(nullptr, "再来", "", filter), QString()); // queue empty: cancelled
        QCOMPARE(d.pendingAnswers(), 0);

        // All five requests are recorded, including the cancels. Request 2 is the save made
        // without an owner.
        QCOMPARE(d.requests().size(), 5);
        QCOMPARE(d.requests().at(0).kind, ScriptedFileDialogs::Kind::Open);
        QCOMPARE(d.requests().at(0).owner, &owner);
        QCOMPARE(d.requests().at(0).caption, QStringLiteral("导入"));
        QCOMPARE(d.requests().at(0).dir, QStringLiteral("/home"));
        QCOMPARE(d.requests().at(0).filter, filter);
        QCOMPARE(d.requests().at(1).kind, ScriptedFileDialogs::Kind::Save);
        QCOMPARE(d.requests().at(3).kind, ScriptedFileDialogs::Kind::Directory);
        FileDialogs::install(nullptr);
        QVERIFY(dynamic_cast<InteractiveFileDialogs *>(&FileDialogs::instance()));
    }

    // A picture chosen for a layout is kept byte for byte; a file that is no picture is refused by name
    // and leaves nothing chosen; a cancelled dialog says nothing.
    void pictureFileDialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("png logo") << "png" << true;
        QTest::newRow("jpeg stamp") << "jpg" << true;
        QTest::newRow("empty file") << "empty" << false;
        QTest::newRow("spreadsheet renamed") << "text" << false;
        QTest::newRow("cut off png") << "cut" << false;
        QTest::newRow("missing file") << "missing" << false;
        QTest::newRow("cancelled") << "cancel" << false;
    }
    void pictureFileDialog()
    {
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file gets a Chinese name and a suffix taken from the row kind, so non-ASCII paths
        // are read too.
        const QString path = dir.filePath(QStringLiteral("广州市白云区永泰五金制品有限公司印章.") + kind);
        QByteArray bytes;
        if (kind == "png" || kind == "jpg" || kind == "cut") {
            QImage image(240, 120, QImage::Format_RGB32);
            image.fill(Qt::red);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // The image is encoded into memory first, so the bytes written to disk are exactly the
            // bytes compared later.
            QVERIFY(image.save(&buffer, kind == "jpg" ? "JPG" : "PNG"));
            // Keeping only the first 20 bytes leaves a file that starts like the PNG but cannot be
            // read as a picture.
            if (kind == "cut")
                bytes.truncate(20);
        } else if (kind == "text") {
            bytes = "编号,名称,规格\nA-0001,不锈钢六角螺栓 M12×150,304\n";
        }
        // The missing and cancelled rows write no file; the empty row writes zero bytes.
        if (kind != "missing" && kind != "cancel") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        ScriptedMessageService &messages = ScriptedMessageService::installNew();
        ScriptedFileDialogs &d = ScriptedFileDialogs::installNew();
        if (kind == "cancel")
            d.queueCancel();
        else
            d.queueAnswer(path);
        QWidget owner;
        const QByteArray read = PictureFileDialog::open(&owner, QStringLiteral("载入图片"));
        QCOMPARE(d.requests().size(), 1);
        QCOMPARE(d.requests().at(0).caption, QStringLiteral("载入图片"));
        // An accepted picture comes back byte for byte; every refused or cancelled case gives an
        // empty array.
        QCOMPARE(read, accepted ? bytes : QByteArray());
        // readPicture on the same path agrees with open(), including the empty result for a path
        // where no file was written.
        QCOMPARE(PictureFileDialog::readPicture(path), read);
        // A refused file reports exactly one message naming its path. A success or a cancel
        // reports nothing.
        if (accepted || kind == "cancel")
            QVERIFY(messages.texts().isEmpty());
        else
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("无法读取图片文件“%1”！").arg(path)});
    }
};

QTEST_MAIN(TestMessageService)
#include "tst_messageservice.moc"
