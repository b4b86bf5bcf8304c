/*
 * Tests the sales-note window TFSaleXSD against a fresh TestFixture database: each case opens the
 * window, drives it through its actions, the line grid and the header data set, then checks the
 * window state and the rows in xsfh and xsfh_content. init logs in as administrator and seeds item
 * CP001 before every case, and cleanup clears any NoteSave failing step before dropping the
 * fixture. Message boxes and modal dialogs go through the fixture's message recorder, which cases
 * read afterwards, answer in advance with queued answers, or intercept with a modal handler.
 */
#include "delivery/NoteSave.h"
#include "delivery/SaleXSD.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/RightsTree.h"
#include "sms/SingleSmsWindow.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace {
// Writes A_Value of the DataBaseInfo row with the given ID and returns the fixture's exec result,
// so callers can wrap it in QVERIFY; it is called before open() so the window sees the value.
bool setRow(TestFixture &f, int id, const QString &value)
{
    return f.exec(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = ?"), {value, id});
}

// Maps the column's visual position to the model's logical column before setData, so the right
// field is edited even if grid columns are reordered; false when the field has no column or the
// model refuses the value.
bool typeCell(TFSaleXSD &w, int row, const QString &field, const QVariant &value)
{
    DBGrid *g = w.lineGrid();
    const int pos = g->findColumn(field);
    QAbstractItemModel *m = g->model();
    return pos >= 0 && m->setData(m->index(row, g->logicalColumnAt(pos)), value, Qt::EditRole);
}

// Returns null when no action has that object name; callers dereference it directly.
QAction *action(TFSaleXSD &w, const char *name) { return w.findChild<QAction *>(QString::fromLatin1(name)); }
} // namespace

class TestSaleXSDSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saveNewNoteFromWindow();
    void failedSaveKeepsTyping();
    void afterSaveNewNoteAndSmsHandOff();
    void afterSaveWithoutPrintRight_data();
    void afterSaveWithoutPrintRight();
    void closeQuestionStopsAtCheck();
    void deleteAsksAndRemoves();
    void stateCommandsFollowRules();

private:
    std::unique_ptr<TestFixture> m_fx;
    std::unique_ptr<TFSaleXSD> open();
    // A new note with one typed line and the customer name typed (not a known customer).
    void typeNote(TFSaleXSD &w);
};

void TestSaleXSDSave::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(m_fx->loginAdmin());
    // Item CP001 is named 螺丝, the name typeNote types, so the saved line is expected to carry
    // itemcode CP001.
    QVERIFY(m_fx->exec("Insert Into ItemCode (code, name, spec, color, unit, tysj, cbj) "
                       "Values ('CP001', '螺丝', 'M6', '银', '个', 2.5, 1.0)"));
}

void TestSaleXSDSave::cleanup()
{
    // Cleared here as well as in failedSaveKeepsTyping, so a case that fails before its own reset
    // does not leave later cases failing at the header step.
    NoteSave::setFailingStep({});
    m_fx.reset();
}

std::unique_ptr<TFSaleXSD> TestSaleXSDSave::open()
{
    auto w = std::make_unique<TFSaleXSD>();
    w->show();
    // Lets pending events from showing the window run before the case acts on it.
    QCoreApplication::processEvents();
    return w;
}

void TestSaleXSDSave::typeNote(TFSaleXSD &w)
{
    w.act_xzExecute();
    QVERIFY(w.isEditing());
    // The apostrophe in the name checks that the quote survives the save into xsfh.clientname
    // unchanged.
    w.Qry_Xsfh()->setValue("clientname", QStringLiteral("O'Neil 五金"));
    QVERIFY(typeCell(w, 0, "itemname", QStringLiteral("螺丝")));
    QVERIFY(typeCell(w, 0, "countt", 3));
}

void TestSaleXSDSave::saveNewNoteFromWindow()
{
    auto w = open();
    typeNote(*w);
    action(*w, "act_ok")->trigger();
    QVERIFY2(!w->isEditing(), qPrintable(m_fx->messages().texts().join('|')));
    // Every case that saves expects this same code for the first note of its fresh fixture.
    const QString code = QStringLiteral("XSD-2026-12-14-001");
    QCOMPARE(w->Qry_Xsfh()->value("code").toString(), code);
    QCOMPARE(m_fx->scalar("Select clientname From xsfh Where code = ?", {code}).toString(),
             QStringLiteral("O'Neil 五金"));
    QCOMPARE(
        m_fx->scalar("Select count(*) From xsfh_content Where mainform = ? And itemcode = 'CP001'", {code}).toInt(), 1);
    QCOMPARE(w->qry_xsfh_content()->recordCount(), 1);
    QVERIFY(action(*w, "act_xg")->isEnabled() && action(*w, "act_sc")->isEnabled());
}

void TestSaleXSDSave::failedSaveKeepsTyping()
{
    auto w = open();
    typeNote(*w);
    // Forcing the header step to fail must leave nothing written, neither xsfh nor xsfh_content,
    // and keep the typed header, line and auto-number placeholder. The retry then still gets the
    // first code, so the failed attempt used no number.
    NoteSave::setFailingStep(QStringLiteral("header"));
    QVERIFY(!w->act_okExecute());
    QVERIFY(w->isEditing());
    QCOMPARE(w->Qry_Xsfh()->value("code").toString(), TFSaleXSD::kAutoNumberText);
    QCOMPARE(w->Qry_Xsfh()->value("clientname").toString(), QStringLiteral("O'Neil 五金"));
    QCOMPARE(w->qry_xsfh_content()->recordCount(), 1);
    QCOMPARE(m_fx->scalar("Select count(*) From xsfh_content").toInt(), 0);
    QCOMPARE(m_fx->scalar("Select count(*) From xsfh").toInt(), 0);
    QCOMPARE(m_fx->messages().boxes().last().caption, QStringLiteral("错误"));
    NoteSave::setFailingStep({});
    QVERIFY(w->act_okExecute());
    QCOMPARE(m_fx->scalar("Select code From xsfh").toString(), QStringLiteral("XSD-2026-12-14-001"));
}

void TestSaleXSDSave::afterSaveNewNoteAndSmsHandOff()
{
    QVERIFY(setRow(*m_fx, 1041, "1"));
    QVERIFY(setRow(*m_fx, 1067, "3"));
    QVERIFY(m_fx->exec("Insert Into Client (code, name, MobilPhone) Values ('K1', 'O''Neil 五金', '13800000000')"));
    auto w = open();
    NoteSmsValues handed;
    int calls = 0;
    // Every modal is answered Rejected, so only the SMS dialog is counted and its values copied;
    // any other dialog is dismissed too.
    m_fx->messages().setModalHandler([&](QDialog *d) {
        if (auto *sms = qobject_cast<TFrmSMS *>(d)) {
            handed = sms->values();
            ++calls;
        }
        return int(QDialog::Rejected);
    });
    typeNote(*w);
    w->Qry_Xsfh()->setValue("clientcode", QStringLiteral("K1"));
    w->Qry_Xsfh()->setValue("contactman", QStringLiteral("张三"));
    QVERIFY(w->act_okExecute());
    // Removed right after saving because the handler captures the locals handed and calls by
    // reference.
    m_fx->messages().setModalHandler({});
    QCOMPARE(calls, 1);
    QCOMPARE(handed.noteCode, QStringLiteral("XSD-2026-12-14-001"));
    QCOMPARE(handed.receiver, QStringLiteral("13800000000"));
    QCOMPARE(handed.contact, QStringLiteral("张三"));
    // Row 1067 = 3: a new note is started at once.
    QVERIFY(w->isEditing());
    QCOMPARE(w->Qry_Xsfh()->value("code").toString(), TFSaleXSD::kAutoNumberText);
}

void TestSaleXSDSave::afterSaveWithoutPrintRight_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("told");
    // Each row sets row 1067 to the action's value and expects the saved-note message naming that
    // action.
    QTest::newRow("preview") << "1" << QStringLiteral("单据已保存。您没有打印权限，保存后不能直接预览！");
    QTest::newRow("print") << "2" << QStringLiteral("单据已保存。您没有打印权限，保存后不能直接打印！");
}

// A clerk who may write notes but not print them, with the preview or print after saving: the note is
// saved, and the one box says so and names the action not allowed (not the bare refusal).
void TestSaleXSDSave::afterSaveWithoutPrintRight()
{
    QFETCH(QString, after);
    QFETCH(QString, told);
    QVERIFY(setRow(*m_fx, 1067, after));
    // Positions from Rights::XSGL are 1-based: a right at position 5 sets rights[4]. The print
    // right is left '0'.
    QString rights(24, QLatin1Char('0'));
    for (int pos : {int(Rights::XSGL::Root), int(Rights::XSGL::Sales), int(Rights::XSGL::SalesRead),
                    int(Rights::XSGL::SalesNew), int(Rights::XSGL::SalesEdit)})
        rights[pos - 1] = QLatin1Char('1');
    QVERIFY(m_fx->exec("Insert Into Employee (A_Code, A_Name, A_Flag, A_XSGL) Values ('clerk02', '开单员王小明', 0, ?)",
                       {rights}));
    QVERIFY(m_fx->loginAs(QStringLiteral("clerk02")));
    auto w = open();
    typeNote(*w);
    // Clears earlier messages so the comparison covers only what the save shows.
    m_fx->messages().clear();
    QVERIFY(w->act_okExecute());
    QVERIFY(!w->isEditing());
    QCOMPARE(m_fx->scalar("Select count(*) From xsfh Where code = 'XSD-2026-12-14-001'").toInt(), 1);
    QCOMPARE(m_fx->messages().texts(), QStringList{told});
    QCOMPARE(m_fx->messages().boxes().first().caption, QStringLiteral("提示"));
    QCOMPARE(m_fx->messages().boxes().first().icon, MessageService::Icon::Information);
    QVERIFY(m_fx->messages().modals().isEmpty()); // no preview, no print dialog
}

void TestSaleXSDSave::closeQuestionStopsAtCheck()
{
    auto w = open();
    w->act_xzExecute();
    QVERIFY(typeCell(*w, 0, "itemname", QStringLiteral("螺丝")));
    // Yes to the close question tries to save; with a line but no customer the check stops it,
    // close() returns false and nothing is written. The question itself is the second-to-last box,
    // with caption 系统信息.
    m_fx->messages().queueAnswer(MessageService::Answer::Yes);
    QVERIFY(!w->close());
    QVERIFY(w->isEditing());
    QCOMPARE(m_fx->messages().texts().last(), QStringLiteral("请指定客户名称"));
    QCOMPARE(m_fx->messages().boxes().at(m_fx->messages().boxes().size() - 2).caption, QStringLiteral("系统信息"));
    QCOMPARE(m_fx->scalar("Select count(*) From xsfh").toInt(), 0);
    // No discards the unsaved note and lets the window close.
    m_fx->messages().queueAnswer(MessageService::Answer::No);
    QVERIFY(w->close());
}

void TestSaleXSDSave::deleteAsksAndRemoves()
{
    auto w = open();
    typeNote(*w);
    QVERIFY(w->act_okExecute());
    // No on the delete confirmation keeps the note; Yes later removes the header and its lines
    // together and empties Qry_Xsfh.
    m_fx->messages().queueAnswer(MessageService::Answer::No);
    w->act_scExecute();
    QCOMPARE(m_fx->messages().texts().last(), QStringLiteral("您确定要删除单据编号“XSD-2026-12-14-001”吗？"));
    QCOMPARE(m_fx->scalar("Select count(*) From xsfh").toInt(), 1);
    m_fx->messages().queueAnswer(MessageService::Answer::Yes);
    w->act_scExecute();
    QCOMPARE(m_fx->scalar("Select count(*) From xsfh").toInt()
                 + m_fx->scalar("Select count(*) From xsfh_content").toInt(),
             0);
    QCOMPARE(w->Qry_Xsfh()->recordCount(), 0);
}

void TestSaleXSDSave::stateCommandsFollowRules()
{
    QVERIFY(setRow(*m_fx, 1066, "Y"));
    auto w = open();
    typeNote(*w);
    QVERIFY(w->act_okExecute());
    // The signer prompt answered with blanks changes nothing.
    m_fx->messages().setModalHandler([](QDialog *d) {
        // The static_cast assumes the only modal Act_qh opens is an input dialog.
        static_cast<QInputDialog *>(d)->setTextValue(QStringLiteral("   "));
        return int(QDialog::Accepted);
    });
    action(*w, "Act_qh")->trigger();
    // Text of only spaces counts as no signer, so sh stays 0.
    QCOMPARE(m_fx->scalar("Select sh From xsfh").toInt(), 0);
    m_fx->messages().setModalHandler([](QDialog *d) {
        static_cast<QInputDialog *>(d)->setTextValue(QStringLiteral(" 王 "));
        return int(QDialog::Accepted);
    });
    action(*w, "Act_qh")->trigger();
    // With a signer, sh and dy both become -1 and SignClient keeps " 王 " untrimmed, giving "-1-1 王
    // " when concatenated.
    QCOMPARE(m_fx->scalar("Select sh || dy || SignClient From xsfh").toString(), QStringLiteral("-1-1 王 "));
    // A signed note can no longer be edited, deleted or voided, but payment is still allowed, and
    // the sign action turns into 反签.
    QVERIFY(!action(*w, "act_xg")->isEnabled() && !action(*w, "act_sc")->isEnabled());
    QVERIFY(!action(*w, "Act_zf")->isEnabled() && action(*w, "Act_sk")->isEnabled());
    QCOMPARE(action(*w, "Act_qh")->text(), QStringLiteral("反签"));
    QVERIFY(w->findChild<QWidget *>("Detail_shman")->isVisibleTo(w.get()));
    QVERIFY(!w->findChild<QWidget *>("DetailLabel_zfrq")->isVisibleTo(w.get()));
    QVERIFY(!w->findChild<QWidget *>("Detail_skman")->isVisibleTo(w.get()));
    // Marking payment sets sk to -1, shows Detail_skman and disables the sign/unsign action.
    action(*w, "Act_sk")->trigger();
    QCOMPARE(m_fx->scalar("Select sk From xsfh").toInt(), -1);
    QVERIFY(w->findChild<QWidget *>("Detail_skman")->isVisibleTo(w.get()));
    QVERIFY(!action(*w, "Act_qh")->isEnabled());
}

QTEST_MAIN(TestSaleXSDSave)
#include "tst_salexsdsave.moc"
