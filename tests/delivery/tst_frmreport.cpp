/*
 * Tests the print-layout management window TFrmReport, each test on a fresh fixture. init logs in
 * as admin, installs scripted file dialogs and seeds three tReportInfo rows: C001, P001 and S001.
 * The tests drive the window through its commands (addNew, modify, copyAsNew, save, removeRows,
 * importFile, exportFile, design, close). They check the result in the window's query, in the
 * table itself and in the messages the fixture recorded. Answers to questions, file dialogs and
 * modal dialogs are queued on the fixture before the command that asks for them.
 */
#include "delivery/DeliveryWindows.h"
#include "delivery/FrmReport.h"
#include "platform/db/DataSet.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "shell/DataModule.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/RecordToolBar.h"
#include "shell/ShellWindows.h"
#include "tests/common/HostileLayoutFiles.h"
#include "tests/common/ListLayoutRows.h"
#include "tests/common/TestFixture.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using Answer = MessageService::Answer;

// "打印样式管理": codes unique without regard to case, rights that refuse without changing anything, copy
// as new, design into the edited row, import that refuses foreign files, export, and deleting a selection.
class TestFrmReport : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function, so each one starts from the same three rows and a new set
    // of file dialogs.
    void init();
    void cleanup();
    void duplicateCode_data();
    void duplicateCode();
    void rightsRefused_data();
    void rightsRefused();
    void modesAndCopy();
    void designImportExport();
    void importRefusesHostileFiles();
    void deleteSelection_data();
    void deleteSelection();
    void closeWhileEditing_data();
    void closeWhileEditing();
    void openedFromMainWindow();

private:
    // Built in init and reset in cleanup, so no test sees another's database or messages.
    std::unique_ptr<TestFixture> m_fx;
    // Points to the dialogs installed by init; a path queued here is what the next file dialog of
    // the window answers.
    ScriptedFileDialogs *m_files = nullptr;
    // The layout stored for C001, kept to compare exports, refused imports and rows that must stay
    // unchanged.
    QByteArray m_layoutA;
};

namespace {
// Counts the rows in the table itself, not in the window's query, so only what was really written
// is seen.
int rows(const TestFixture &fx) { return fx.scalar("Select Count(*) From tReportInfo").toInt(); }

// Selects everything first, so the typed text replaces any earlier value instead of joining it.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    edit->insert(text); // as typed (keyClicks takes Latin-1 only)
}
} // namespace

// C001 goes through ListLayoutRows::install and the other two rows through one insert with bound
// layouts. P001 carries the memo '备', which modesAndCopy expects the copy to drop.
void TestFrmReport::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY(m_fx->loginAdmin());
    m_files = &ScriptedFileDialogs::installNew();
    m_layoutA = ListLayoutRows::layout(QStringLiteral("客户"));
    QVERIFY(ListLayoutRows::install(*m_fx, "C001", "客户列表", m_layoutA));
    QVERIFY(
        m_fx->exec("Insert Into tReportInfo (A_Code, A_Name, A_Memo, A_Report) Values ('P001', '产品列表', '备', ?), "
                   "('S001', '日志列表', '', ?)",
                   {ListLayoutRows::layout("产品"), ListLayoutRows::layout("日志")}));
}

void TestFrmReport::cleanup()
{
    // Removes the scripted dialogs before the fixture that owns the database goes away.
    FileDialogs::install(nullptr);
    m_fx.reset();
}

// Codes are compared without regard to case: 'c001' is refused for a new row, but an edited row
// may keep its own code in either case. An apostrophe in a code must save like any other
// character.
void TestFrmReport::duplicateCode_data()
{
    QTest::addColumn<bool>("edit"); // edit the first row (C001) instead of adding one
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("taken");
    QTest::newRow("new, free code") << false << "C002" << false;
    QTest::newRow("new, code of another row") << false << "P001" << true;
    QTest::newRow("new, other letter case") << false << "c001" << true;
    QTest::newRow("new, with an apostrophe") << false << "X'1" << false;
    QTest::newRow("edit, own code") << true << "C001" << false;
    QTest::newRow("edit, own code in other case") << true << "c001" << false;
    QTest::newRow("edit, another row's code") << true << "s001" << true;
}

// Replaces the seeded rows with C001 and two plain rows without memo or layout, so every data row
// starts from exactly three rows.
void TestFrmReport::duplicateCode()
{
    QFETCH(bool, edit);
    QFETCH(QString, code);
    QFETCH(bool, taken);
    QVERIFY(ListLayoutRows::clear(*m_fx) && ListLayoutRows::install(*m_fx, "C001", "客户列表", m_layoutA));
    QVERIFY(m_fx->exec("Insert Into tReportInfo (A_Code, A_Name) Values ('P001', '产品列表'), ('S001', '日志列表')"));
    TFrmReport w;
    w.show();
    // The window opens on C001, the row that the edit cases change.
    QCOMPARE(w.query()->value("A_Code").toString(), QStringLiteral("C001"));
    QVERIFY(edit ? w.modify() : w.addNew());
    // Empty while adding; while editing it holds C001, the code the row may keep.
    QCOMPARE(w.oldCode(), edit ? QStringLiteral("C001") : QString());
    type(w.codeEdit(), code);
    // A new row also needs a name; an edited row keeps its own.
    if (!edit)
        type(w.nameEdit(), QStringLiteral("新样式"));
    // save returns false on a taken code and the window stays in edit mode, so the typed values
    // are not lost.
    QCOMPARE(w.save(), !taken);
    QCOMPARE(w.isEditing(), taken);
    QCOMPARE(m_fx->messages().texts(), taken ? QStringList{"重复的报表编号，请重新输入！"} : QStringList());
    // On refusal there is one box captioned 系统信息, and focus returns to the code edit for retyping.
    if (taken) {
        QCOMPARE(m_fx->messages().boxes().front().caption, QStringLiteral("系统信息"));
        QCOMPARE(w.focusWidget(), w.codeEdit());
    }
    // Worked example: a new row with a free code gives 3 + 1 = 4 rows; every other case leaves 3.
    QCOMPARE(rows(*m_fx), 3 + (!edit && !taken));
    // Whether saved or refused, exactly one row answers to the typed code, so a refusal never adds
    // a second one.
    QCOMPARE(m_fx->scalar("Select Count(*) From tReportInfo Where A_Code = ?", {code}).toInt(), 1);
}

// position is the 1-based character of the clerk's A_XTWH rights that is set to '0'. New and copy
// share position 9, edit is 10 and delete is 11.
void TestFrmReport::rightsRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("position");
    QTest::newRow("新增") << "new" << 9;
    QTest::newRow("复制为新样式") << "copy" << 9;
    QTest::newRow("编辑") << "edit" << 10;
    QTest::newRow("删除") << "delete" << 11;
}

void TestFrmReport::rightsRefused()
{
    QFETCH(QString, command);
    QFETCH(int, position);
    // Thirty-two '1's with one character cleared, so only the right under test is refused.
    QString rights(32, QLatin1Char('1'));
    rights[position - 1] = QLatin1Char('0');
    QVERIFY(
        m_fx->exec("Insert Into Employee (A_Code, A_Name, A_Flag, A_XTWH) Values ('clerk', '文员', 0, ?)", {rights}));
    QVERIFY(m_fx->loginAs(QStringLiteral("clerk")));
    // One string of every row's id, code, name and modifier; it is compared afterwards to prove
    // nothing was written.
    const QVariant before = m_fx->scalar(
        "Select Group_Concat(A_ID || A_Code || A_Name || Coalesce(A_ModifyMaker, ''), '|') From tReportInfo");
    TFrmReport w;
    w.show();
    // Each command returns false when the right is refused.
    const bool done = command == "new"    ? w.addNew()
                      : command == "copy" ? w.copyAsNew()
                      : command == "edit" ? w.modify()
                                          : w.removeRows();
    QVERIFY(!done);
    QCOMPARE(m_fx->messages().texts(), QStringList{"您没有该操作权限！"});
    QVERIFY(!w.isEditing());
    // The query still holds all three rows, so a refused delete removed nothing from view either.
    QCOMPARE(w.query()->recordCount(), 3);
    QCOMPARE(m_fx->scalar(
                 "Select Group_Concat(A_ID || A_Code || A_Name || Coalesce(A_ModifyMaker, ''), '|') From tReportInfo"),
             before);
}

// Checks which controls are enabled while browsing and while editing, then copies a row and saves
// the copy.
void TestFrmReport::modesAndCopy()
{
    TFrmReport w;
    w.show();
    // The order is New, Save, design, import, copy, export, grid enabled, code read-only; the two
    // expected lists below are exact opposites.
    auto states = [&] {
        return QList<bool>{w.bar()->command(RecordToolBar::New)->isEnabled(),
                           w.bar()->command(RecordToolBar::Save)->isEnabled(),
                           w.designButton()->isEnabled(),
                           w.importButton()->isEnabled(),
                           w.copyButton()->isEnabled(),
                           w.exportButton()->isEnabled(),
                           w.grid()->isEnabled(),
                           w.codeEdit()->isReadOnly()};
    };
    const QList<bool> browsing{true, false, false, false, true, true, true, true};
    const QList<bool> editing{false, true, true, true, false, false, false, false};
    QCOMPARE(states(), browsing);
    // On the first row (C001), First is disabled and Last enabled.
    QVERIFY(!w.bar()->move(RecordToolBar::First)->isEnabled()); // on the first row
    QVERIFY(w.bar()->move(RecordToolBar::Last)->isEnabled());

    // Copy the second row (P001): its name and layout, no code, no memo, stamped with user and time.
    w.bar()->move(RecordToolBar::Next)->trigger();
    QCOMPARE(w.query()->value("A_Code").toString(), QStringLiteral("P001"));
    // Fixes the fixture's clock, so the modify date stamped at save can be compared as text.
    m_fx->setNow(QDateTime(QDate(2026, 12, 20), QTime(8, 15, 0)));
    QVERIFY(w.copyAsNew());
    QCOMPARE(states(), editing);
    // Navigation is disabled while the copy is being edited, even though the copy came from the
    // second row.
    QVERIFY(!w.bar()->move(RecordToolBar::First)->isEnabled());
    QCOMPARE(w.codeEdit()->text(), QString());
    QCOMPARE(w.nameEdit()->text(), QStringLiteral("产品列表"));
    QCOMPARE(w.memoEdit()->toPlainText(), QString());
    QVERIFY(!w.save()); // the code is still to be given
    // The empty code yields only this message and keeps the copy in edit mode.
    QCOMPARE(m_fx->messages().texts(), QStringList{"样式编号不能为空！"});
    type(w.codeEdit(), QStringLiteral("P002"));
    QVERIFY(w.save());
    QCOMPARE(states(), browsing);
    QCOMPARE(rows(*m_fx), 4);
    // The copy's layout is byte for byte the layout of P001.
    QCOMPARE(m_fx->scalar("Select A_Report From tReportInfo Where A_Code = 'P002'").toByteArray(),
             m_fx->scalar("Select A_Report From tReportInfo Where A_Code = 'P001'").toByteArray());
    // The empty field between the two slashes shows the memo was not copied; the modifier is the
    // admin who saved.
    QCOMPARE(m_fx->scalar("Select A_Name || '/' || Coalesce(A_Memo, '') || '/' || A_ModifyMaker || '/' || A_ModifyDate "
                          "From tReportInfo Where A_Code = 'P002'")
                 .toString(),
             QStringLiteral("产品列表//") + TestFixture::kAdminName + QStringLiteral("/2026-12-20 08:15:00"));
}

void TestFrmReport::designImportExport()
{
    TFrmReport w;
    w.show();
    const QString dir = m_fx->tempDir();
    // Design and import are refused while browsing.
    QVERIFY(!w.design() && !w.importFile()); // browse mode: design and import wait for 编辑

    // Export writes the stored bytes; a name without extension gets ".rmf".
    m_files->queueAnswer(dir + QStringLiteral("客户"));
    QVERIFY(w.exportFile());
    // The queued path had no extension, so the file is looked for under the same name with ".rmf"
    // added.
    QFile exported(dir + QStringLiteral("客户.rmf"));
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QCOMPARE(exported.readAll(), m_layoutA);
    QCOMPARE(m_fx->messages().texts(), QStringList{"打印样式导出成功！"});

    // A foreign file (the old engine's format) and a damaged one are refused with the reason; the row keeps
    // its layout and stays in edit mode.
    QVERIFY(w.modify());
    const QString foreign = dir + QStringLiteral("old.rmf");
    QFile f(foreign);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("ReportMachine Report File 3.0\x1a\x01\x02", 32));
    f.close();
    // Clears earlier messages, so exactly the import's own box is counted.
    m_fx->messages().clear();
    m_files->queueAnswer(foreign);
    QVERIFY(!w.importFile());
    QCOMPARE(m_fx->messages().boxes().size(), 1);
    // The text must start with the failure heading and a newline and carry more after it, the
    // reason.
    QVERIFY(m_fx->messages().texts().front().startsWith(QStringLiteral("打印样式导入失败！\n")));
    QVERIFY(m_fx->messages().texts().front().size() > QStringLiteral("打印样式导入失败！\n").size());
    QCOMPARE(m_fx->messages().boxes().front().icon, MessageService::Icon::Error);
    // The refused file left the query's layout as it was.
    QCOMPARE(w.query()->value("A_Report").toByteArray(), m_layoutA);
    QVERIFY(w.isEditing());

    // A good file goes into the edited row; "存盘" stores it.
    const QByteArray other = ListLayoutRows::layout(QStringLiteral("导入的"));
    QFile g(dir + QStringLiteral("good.rmf"));
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(other);
    g.close();
    m_fx->messages().clear();
    m_files->queueAnswer(g.fileName());
    QVERIFY(w.importFile());
    QCOMPARE(m_fx->messages().texts(), QStringList{"打印样式导入成功！"});
    // The accepted import changed only the edited row in the query; the table keeps m_layoutA
    // until save.
    QCOMPARE(m_fx->scalar("Select A_Report From tReportInfo Where A_Code = 'C001'").toByteArray(), m_layoutA);

    // The designer's save also goes into the edited row, not into the table.
    QByteArray designed;
    // Handles only the designer; any other dialog is rejected. It adds a page footer so the design
    // differs from the imported layout, records the bytes, and accepts only when the designer's
    // save succeeds.
    m_fx->messages().setModalHandler([&](QDialog *d) {
        auto *designer = qobject_cast<ReportDesigner *>(d);
        if (!designer)
            return int(QDialog::Rejected);
        designer->addBand(BandType::PageFooter);
        designed = designer->layoutBytes();
        return designer->save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    QVERIFY(w.design());
    // Non-empty and unlike the imported layout, so the row really took the designer's save.
    QVERIFY(!designed.isEmpty() && designed != other);
    QCOMPARE(w.query()->value("A_Report").toByteArray(), designed);
    QCOMPARE(m_fx->scalar("Select A_Report From tReportInfo Where A_Code = 'C001'").toByteArray(), m_layoutA);
    // Only save writes the designed layout to the table and stamps the admin as modifier.
    QVERIFY(w.save());
    QCOMPARE(m_fx->scalar("Select A_Report From tReportInfo Where A_Code = 'C001'").toByteArray(), designed);
    QCOMPARE(m_fx->scalar("Select A_ModifyMaker From tReportInfo Where A_Code = 'C001'").toString(),
             TestFixture::kAdminName);
}

// Files from outside that no import may take: each refused with its reason by the import button, the
// edited row and the stored layouts unchanged.
void TestFrmReport::importRefusesHostileFiles()
{
    // Writes the files into the fixture's temp directory; each carries a name, a path and the
    // reason its refusal must quote.
    const QList<HostileLayoutFiles::File> files = HostileLayoutFiles::write(m_fx->tempDir());
    QVERIFY(!files.isEmpty());
    // Every row's code, layout in hex and modify date in one string, compared after all files to
    // prove the table is untouched.
    const QString stored = QStringLiteral("Select group_concat(A_Code || ':' || hex(A_Report) || ':' || "
                                          "Coalesce(A_ModifyDate, ''), '|') From tReportInfo");
    const QString before = m_fx->scalar(stored).toString();
    TFrmReport w;
    w.show();
    // The button is clicked like a user would, so the window must be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.modify());
    auto *import = w.findChild<QPushButton *>(QStringLiteral("Btn_Import"));
    QVERIFY(import && import->isEnabled());
    for (const HostileLayoutFiles::File &file : files) {
        m_fx->messages().clear();
        m_files->queueAnswer(file.path);
        // Memory peak before the click; reading any one file may raise it by less than 64 MiB.
        const qint64 peak = HostileLayoutFiles::peakMemory();
        QTest::mouseClick(import, Qt::LeftButton);
        QVERIFY2(HostileLayoutFiles::peakMemory() - peak < 64LL * 1024 * 1024, qPrintable(file.name));
        // Each file gets exactly one error box, and the edited row keeps m_layoutA and stays in
        // edit mode.
        QCOMPARE(m_fx->messages().boxes().size(), 1);
        const QString text = m_fx->messages().texts().front();
        QVERIFY2(text.startsWith(QStringLiteral("打印样式导入失败！\n")) && text.contains(file.reason),
                 qPrintable(file.name + QStringLiteral(": ") + text));
        QCOMPARE(m_fx->messages().boxes().front().icon, MessageService::Icon::Error);
        QCOMPARE(w.query()->value("A_Report").toByteArray(), m_layoutA);
        QVERIFY(w.isEditing());
    }
    QCOMPARE(m_fx->scalar(stored).toString(), before);
}

// Indexes are grid rows 0 C001, 1 P001 and 2 S001. With none selected the current row (C001) goes;
// one click deletes that row; two selected rows get the warning question and both go.
void TestFrmReport::deleteSelection_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("none selected: the current row")
        << QList<int>{} << "你确定要删除当前记录吗？" << QStringList{"P001", "S001"};
    QTest::newRow("one selected: the current row")
        << QList<int>{1} << "你确定要删除当前记录吗？" << QStringList{"C001", "S001"};
    QTest::newRow("two selected") << QList<int>{0, 2} << "您确定将所选择的数据删除? 注意：删除后不可恢复！"
                                  << QStringList{"P001"};
}

void TestFrmReport::deleteSelection()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, question);
    QFETCH(QStringList, left);
    TFrmReport w;
    w.show();
    // One row is made current like a click; several are only selected, leaving the current row on
    // C001.
    if (selected.size() == 1)
        w.grid()->setCurrentSourceRow(selected.front()); // a click: selected and current
    else
        for (int r : selected)
            w.grid()->selectionModel()->select(w.grid()->model()->index(r, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // One Yes is queued, and it must be used up, so exactly one question was asked.
    m_fx->messages().queueAnswer(Answer::Yes);
    QVERIFY(w.removeRows());
    QCOMPARE(m_fx->messages().texts(), QStringList{question});
    QCOMPARE(m_fx->messages().pendingAnswers(), 0);
    QStringList codes;
    // Reads up to five codes in code order; past the last row the value is invalid, so codes holds
    // only the rows left.
    for (int i = 0; i < 5; ++i) {
        const QVariant c = m_fx->scalar("Select A_Code From tReportInfo Order By A_Code Limit 1 Offset ?", {i});
        if (c.isValid())
            codes << c.toString();
    }
    QCOMPARE(codes, left);
    // The window's query matches the table after the delete.
    QCOMPARE(w.query()->recordCount(), left.size());
}

// answer is kept as an int so the data table can hold it; it is turned back into an Answer when
// queued.
void TestFrmReport::closeWhileEditing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    // Yes saves the new name and closes; No closes and keeps the old name; Cancel keeps the window
    // open and editing.
    QTest::newRow("yes saves") << int(Answer::Yes) << true << "客户一览";
    QTest::newRow("no drops") << int(Answer::No) << true << "客户列表";
    QTest::newRow("cancel stays") << int(Answer::Cancel) << false << "客户列表";
}

void TestFrmReport::closeWhileEditing()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    TFrmReport w;
    w.show();
    QVERIFY(w.modify());
    type(w.nameEdit(), QStringLiteral("客户一览"));
    m_fx->messages().queueAnswer(Answer(answer));
    // close returns whether the window really closed.
    QCOMPARE(w.close(), closed);
    QCOMPARE(m_fx->messages().texts(), QStringList{"是否保存当前修改？"});
    QCOMPARE(w.isEditing(), !closed);
    QCOMPARE(m_fx->scalar("Select A_Name From tReportInfo Where A_Code = 'C001'").toString(), stored);
}

// Builds the main window with its data module, registers the shell and delivery windows and opens
// the report window through its menu action.
void TestFrmReport::openedFromMainWindow()
{
    TDM1 dm;
    TFMain main;
    Shell::registerWindows(main);
    // The login hook logs in as admin, marks the window logged in and skips the close
    // confirmation.
    main.runLoginHook = [this](TFMain *w) {
        if (!m_fx->loginAdmin())
            return false;
        w->markLoggedIn();
        LoginContext::instance().SkipCloseConfirm = true;
        return true;
    };
    Delivery::registerWindows(main);
    main.show();
    // Clears messages from starting the main window, so only those from opening the report window
    // remain.
    m_fx->messages().clear();
    QString opened;
    // Records the report window's title and row count, then rejects it so the modal call returns
    // at once; 3 is the seeded row count.
    m_fx->messages().setModalHandler([&](QDialog *d) {
        if (auto *w = qobject_cast<TFrmReport *>(d))
            opened = w->windowTitle() + QString::number(w->query()->recordCount());
        return int(QDialog::Rejected);
    });
    QAction *action = main.action(QStringLiteral("Act_PrintStyle"));
    QVERIFY(action && action->isEnabled());
    action->trigger();
    QCOMPARE(opened, QStringLiteral("打印样式管理3"));
    // Opening writes exactly one 进入 entry for 打印样式设计 to SysLog.
    QCOMPARE(m_fx->scalar("Select Count(*) From SysLog Where A_Act = '进入' And A_ActLog = '打印样式设计'").toInt(), 1);
}

QTEST_MAIN(TestFrmReport)
#include "tst_frmreport.moc"
