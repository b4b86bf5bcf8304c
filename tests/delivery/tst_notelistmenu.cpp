#include "delivery/SaleXSD.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>
#include <memory>

// The note list's context menu as the clerk meets it: a right-click on a note opens the window's own
// commands, enabled by the note's states; a note voided from it stays listed so 弃废 can take it back.
namespace {
// Notes of this month in every state combination the commands allow: printed, signed back (printed),
// signed back and paid, void.
bool seed(TestFixture &f)
{
    return f.exec("Insert Into xsfh (code, clientcode, clientname, orderdate, makedate, dy, sh, sk, zf, postname, "
                  "ExpressNo) Values "
                  "('XSD-2026-12-01-001', 'KH001', '华南五金', '2026-12-01 00:00:00', '2026-12-01 09:00:00', 0, 0, 0, "
                  "0, '', ''), "
                  "('XSD-2026-12-02-001', 'KH001', '华南五金', '2026-12-02 00:00:00', '2026-12-02 09:00:00', -1, 0, 0, "
                  "0, '', ''), "
                  "('XSD-2026-12-03-001', 'KH001', '华南五金', '2026-12-03 00:00:00', '2026-12-03 09:00:00', -1, -1, "
                  "0, 0, '', ''), "
                  "('XSD-2026-12-04-001', 'KH001', '华南五金', '2026-12-04 00:00:00', '2026-12-04 09:00:00', -1, -1, "
                  "-1, 0, '', ''), "
                  "('XSD-2026-12-05-001', 'KH001', '华南五金', '2026-12-05 00:00:00', '2026-12-05 09:00:00', 0, 0, 0, "
                  "-1, '', '')")
           && f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, price, zk, money) Values "
                     "('XSD-2026-12-01-001', 'CP001', '螺丝', 2, 2.5, 100, 5)");
}

// The menu as text: "caption" for an enabled entry, "(caption)" for a disabled one, "—" for a separator.
QStringList entries(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator())
            out << QStringLiteral("—");
        else
            out << (a->isEnabled() ? a->text() : QLatin1Char('(') + a->text() + QLatin1Char(')'));
    }
    return out;
}
} // namespace

class TestNoteListMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void entriesFollowTheNote_data();
    void entriesFollowTheNote();
    void noMenuWhileEditing();
    void menuCommandsAreTheWindowsOwn();
    void voidedNoteStaysListed();

private:
    std::unique_ptr<TestFixture> m_fx;
    std::unique_ptr<TFSaleXSD> open();
    // A right-click on the cell of `column` in the list row of `code` (or on the empty list): the menu it
    // opened, or null. The note number lies in the frozen columns, the delivery date not.
    QMenu *rightClick(TFSaleXSD &w, const QString &code, const QString &column = QStringLiteral("code"));
    // Clicks the menu's entry with this caption.
    void choose(QMenu *menu, const QString &caption);
};

void TestNoteListMenu::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(m_fx->loginAdmin());
    QVERIFY(seed(*m_fx));
}

void TestNoteListMenu::cleanup() { m_fx.reset(); }

std::unique_ptr<TFSaleXSD> TestNoteListMenu::open()
{
    auto w = std::make_unique<TFSaleXSD>();
    w->show();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("note window not active");
    return w;
}

QMenu *TestNoteListMenu::rightClick(TFSaleXSD &w, const QString &code, const QString &column)
{
    DBGrid *g = w.listGrid();
    QPoint at = g->viewport()->rect().center();
    if (!code.isEmpty()) {
        const int row = w.Qry_Xsfh()->findRow(QStringLiteral("code"), {code});
        if (row < 0)
            return nullptr;
        int shown = 0;
        while (shown < g->model()->rowCount() && g->sourceRowAt(shown) != row)
            ++shown;
        const QModelIndex cell = g->model()->index(shown, g->logicalColumnAt(g->findColumn(column)));
        g->scrollTo(cell); // as the user scrolls to a column out of sight
        at = g->visualRect(cell).center();
    }
    // What a right-click delivers to the widget under the mouse (the frozen columns lie over the grid):
    // the press on the row, then the context menu request.
    const QPoint inGrid = g->viewport()->mapTo(g, at);
    QWidget *under = g->childAt(inGrid);
    if (!under)
        return nullptr;
    const QPoint local = under->mapFrom(g, inGrid);
    QTest::mouseClick(under, Qt::RightButton, {}, local);
    QContextMenuEvent request(QContextMenuEvent::Mouse, local, under->mapToGlobal(local));
    QApplication::sendEvent(under, &request);
    QMenu *menu = w.listMenu();
    return menu && menu->isVisible() ? menu : nullptr;
}

void TestNoteListMenu::choose(QMenu *menu, const QString &caption)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == caption) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return;
        }
    }
    QFAIL(qPrintable("no entry " + caption));
}

void TestNoteListMenu::entriesFollowTheNote_data()
{
    QTest::addColumn<QString>("code"); // empty: the list is empty
    QTest::addColumn<QStringList>("menu");
    const QString sep = QStringLiteral("—");
    auto menu = [&](const QString &edit, const QString &sign, const QString &paid, const QString &voided,
                    const QString &rest) {
        QStringList m{QStringLiteral("新增单据"),
                      edit,
                      QString(edit).replace(QStringLiteral("修改"), QStringLiteral("删除")),
                      sep,
                      QStringLiteral("打印预览"),
                      QStringLiteral("打印"),
                      sep,
                      sign,
                      paid,
                      voided,
                      sep};
        m << rest.split(QLatin1Char('|'));
        m.insert(m.size() - 1, sep);
        return m;
    };
    const QString tail = QStringLiteral("批处理|跟踪物流状况");
    QTest::newRow("new note") << "XSD-2026-12-01-001" << menu("修改单据", "签回", "(收款)", "作废", tail);
    QTest::newRow("printed") << "XSD-2026-12-02-001" << menu("修改单据", "签回", "(收款)", "作废", tail);
    QTest::newRow("signed back") << "XSD-2026-12-03-001" << menu("(修改单据)", "反签", "收款", "(作废)", tail);
    QTest::newRow("signed back and paid")
        << "XSD-2026-12-04-001" << menu("(修改单据)", "(反签)", "反收", "(作废)", tail);
    QTest::newRow("void") << "XSD-2026-12-05-001" << menu("(修改单据)", "(签回)", "(收款)", "弃废", tail);
    // Edit and delete stay as the tool bar has them (the command itself says the list is empty).
    QTest::newRow("empty list") << "" << menu("修改单据", "(签回)", "(收款)", "(作废)", "(批处理)|(跟踪物流状况)");
}

void TestNoteListMenu::entriesFollowTheNote()
{
    QFETCH(QString, code);
    QFETCH(QStringList, menu);
    if (code.isEmpty())
        QVERIFY(m_fx->exec("Delete From xsfh"));
    auto w = open();
    // Void notes are listed only with 已作废 ticked.
    if (code.endsWith(QLatin1String("05-001"))) {
        w->findChild<QCheckBox *>(QStringLiteral("CheckBox_zf"))->setChecked(true);
        QTest::keyClick(w->listGrid(), Qt::Key_F1);
    }
    QMenu *opened = rightClick(*w, code);
    QVERIFY(opened);
    if (!code.isEmpty())
        QCOMPARE(w->Qry_Xsfh()->value("code").toString(), code);
    QCOMPARE(entries(opened), menu);
    opened->close();
}

void TestNoteListMenu::noMenuWhileEditing()
{
    auto w = open();
    w->listGrid()->setFocus();
    QTest::keyClick(w->listGrid(), Qt::Key_F3);
    QVERIFY(w->isEditing());
    QVERIFY(!rightClick(*w, QStringLiteral("XSD-2026-12-01-001")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
}

void TestNoteListMenu::menuCommandsAreTheWindowsOwn()
{
    auto w = open();
    // One command behind both captions: the entry triggers the window's action, which follows it.
    auto *edit = w->findChild<QAction *>(QStringLiteral("act_xg"));
    int edits = 0;
    connect(edit, &QAction::triggered, this, [&edits] { ++edits; });
    QMenu *menu = rightClick(*w, QStringLiteral("XSD-2026-12-01-001"));
    QVERIFY(menu);
    choose(menu, QStringLiteral("修改单据"));
    QCOMPARE(edits, 1);
    QVERIFY(w->isEditing());
    QCOMPARE(w->Qry_Xsfh()->value("code").toString(), QStringLiteral("XSD-2026-12-01-001"));
    m_fx->messages().queueAnswer(MessageService::Answer::Yes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QVERIFY(!w->isEditing());
    // The state entries are the 更多 menu's own actions; no action of the window appears twice in a menu.
    QStringList names;
    for (QAction *a : w->listMenu()->actions())
        if (!a->isSeparator())
            names << a->objectName();
    QCOMPARE(names, (QStringList{"List_act_xz", "List_act_xg", "List_act_sc", "List_act_yl", "List_act_dy", "Act_qh",
                                 "Act_sk", "Act_zf", "Act_pcl", "List_Act_track"}));
    QCOMPARE(w->findChildren<QAction *>(QStringLiteral("Act_zf")).size(), 1);
}

void TestNoteListMenu::voidedNoteStaysListed()
{
    auto w = open();
    const QString code = QStringLiteral("XSD-2026-12-02-001"); // printed
    const int rows = w->Qry_Xsfh()->recordCount();
    QMenu *menu = rightClick(*w, code, QStringLiteral("orderdate"));
    QVERIFY(menu);
    choose(menu, QStringLiteral("作废"));
    QCOMPARE(m_fx->scalar("Select zf || '/' || dy || '/' || zfman From xsfh Where code = ?", {code}).toString(),
             QStringLiteral("-1/0/") + TestFixture::kAdminName);
    // Still listed, in its place, showing its new state.
    QCOMPARE(w->Qry_Xsfh()->recordCount(), rows);
    QCOMPARE(w->Qry_Xsfh()->value("code").toString(), code);
    QVERIFY(w->Qry_Xsfh()->asBool("zf"));
    QVERIFY(!w->Qry_Xsfh()->asBool("dy"));
    QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("DBCheckBox_zf"))->isChecked());
    QVERIFY(w->findChild<QWidget *>(QStringLiteral("Detail_zfman"))->isVisibleTo(w.get()));
    QVERIFY(!w->findChild<QAction *>(QStringLiteral("act_xg"))->isEnabled());

    // The mistake taken back at once.
    menu = rightClick(*w, code);
    QVERIFY(menu);
    QVERIFY(entries(menu).contains(QStringLiteral("弃废")));
    choose(menu, QStringLiteral("弃废"));
    QCOMPARE(m_fx->scalar("Select zf || '/' || dy || '/' || coalesce(zfman, '') From xsfh Where code = ?", {code})
                 .toString(),
             QStringLiteral("0/0/"));
    QCOMPARE(w->Qry_Xsfh()->recordCount(), rows);
    QVERIFY(!w->Qry_Xsfh()->asBool("zf"));
    QVERIFY(w->findChild<QAction *>(QStringLiteral("act_xg"))->isEnabled());

    // Voided again, the next query leaves it out, as the list's conditions say.
    QVERIFY(rightClick(*w, code));
    choose(w->listMenu(), QStringLiteral("作废"));
    QTest::keyClick(w->listGrid(), Qt::Key_F1);
    QCOMPARE(w->Qry_Xsfh()->recordCount(), rows - 1);
    QCOMPARE(w->Qry_Xsfh()->findRow(QStringLiteral("code"), {code}), -1);
    QVERIFY(m_fx->messages().texts().isEmpty());
}

QTEST_MAIN(TestNoteListMenu)
#include "tst_notelistmenu.moc"
