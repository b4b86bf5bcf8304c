/*
 * Tests TFrmGoodsOrderInfo, the delivery-note settings dialog, on the fixture of
 * SettingsWindowTest. Settings are DataBaseInfo rows keyed by numeric ID, set and read with setRow
 * and row. Saving also updates the main window's cached SysParam values and report variables. init
 * gives the main window's report a RecordingPrinterBackend with three printers, the second as
 * default. Default layouts live in a LayoutStore on Report.db, and captions are rebuilt from the
 * SysFields terms.
 */
#include "delivery/FrmGoodsOrderInfo.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrinting.h"
#include "platform/widgets/MessageService.h"
#include "shell/LayoutStore.h"
#include "shell/MainWindow.h"
#include "tests/common/SettingsWindowTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

// The delivery-note settings window: every row it edits, how unreadable rows fall back, the single
// default layouts saved with the rows, the printers and the firm's own words on its captions.
class TestGoodsOrderInfo : public SettingsWindowTest
{
    Q_OBJECT
private slots:
    // Returns early when startFixture failed, so no backend is fitted to a main window that may
    // not exist.
    void init();
    void cleanup();
    void bindsEveryDeliveryRow();
    void roundTrip_data();
    void roundTrip();
    void everyRowKeepsAValidValue();
    void savesRefreshCacheAndReportVariables();
    void badQuantityIsRefused();
    void cancelWritesNothingButLogs();
    void singleDefaultLayoutsInOneTransaction();
    void printersInPrintingOrder();
    void relabelling_data();
    void relabelling();

private:
    // Not owned: RMReport1 owns the backend after the move; kept so tests can change its printer
    // list.
    RecordingPrinterBackend *m_printers = nullptr;
};

void TestGoodsOrderInfo::init()
{
    startFixture();
    if (QTest::currentTestFailed())
        return;
    auto backend = std::make_unique<RecordingPrinterBackend>();
    backend->printers = {QStringLiteral("甲打印机"), QStringLiteral("乙打印机"), QStringLiteral("丙打印机")};
    backend->defaultName = QStringLiteral("乙打印机");
    // The pointer is taken before std::move, because backend is empty afterwards.
    m_printers = backend.get();
    m_main->RMReport1->setPrinterBackend(std::move(backend));
}

void TestGoodsOrderInfo::cleanup() { stopFixture(); }

// The binder must cover exactly 1011, 1024 to 1026, 1046 to 1092, 1102 to 1121 and 1132 to 1137,
// 77 rows in all. Both lists are sorted, so the order of rows() does not matter.
void TestGoodsOrderInfo::bindsEveryDeliveryRow()
{
    TFrmGoodsOrderInfo w;
    QList<int> expected = {1011, 1024, 1025, 1026};
    for (int r = 1046; r <= 1092; ++r)
        expected << r;
    for (int r = 1102; r <= 1121; ++r)
        expected << r;
    for (int r = 1132; r <= 1137; ++r)
        expected << r;
    QList<int> bound = w.binder().rows();
    std::sort(bound.begin(), bound.end());
    QCOMPARE(bound, expected);
}

// Each row gives an ID, the stored text and the text expected after a save. Flags keep only an
// upper-case Y; anything else becomes N. A list index that is not a number or is past the list
// falls back to a default.
void TestGoodsOrderInfo::roundTrip_data()
{
    roundTripColumns();
    QTest::newRow("flag Y") << 1062 << "Y"
                            << "Y";
    QTest::newRow("flag lower y") << 1062 << "y"
                                  << "N";
    QTest::newRow("flag empty") << 1047 << ""
                                << "N";
    QTest::newRow("price source") << 1011 << "3"
                                  << "3";
    QTest::newRow("price source text") << 1011 << "x"
                                       << "1";
    QTest::newRow("price source past list") << 1011 << "9"
                                            << "1";
    QTest::newRow("salesman text") << 1091 << "abc"
                                   << "0";
    QTest::newRow("lines") << 1074 << "12"
                           << "12";
    QTest::newRow("lines not a number") << 1074 << "abc"
                                        << "1";
    QTest::newRow("days") << 1073 << "5"
                          << "5";
    QTest::newRow("days negative") << 1073 << "-3"
                                   << "0";
    QTest::newRow("quantity decimal") << 1072 << "2.5"
                                      << "2.5";
    QTest::newRow("quantity ten") << 1072 << "10"
                                  << "10";
    // A quantity written with an exponent is saved as empty text.
    QTest::newRow("quantity exponent") << 1072 << "1e3"
                                       << "";
    QTest::newRow("contract") << 1075 << "HT-01"
                              << "HT-01";
    QTest::newRow("remark CR LF") << 1024 << "第一行\r\n第二行"
                                  << "第一行\r\n第二行";
    QTest::newRow("colour copies") << 1025 << "①白存根②红客户"
                                   << "①白存根②红客户";
    QTest::newRow("alignment") << 1026 << "0"
                               << "0";
    QTest::newRow("alignment text") << 1026 << "z"
                                    << "2";
    QTest::newRow("printer") << 1070 << "2"
                             << "2";
    // 1 is the index of 乙打印机, the backend's default printer.
    QTest::newRow("printer text: default") << 1070 << "x"
                                           << "1";
    QTest::newRow("printer past list: default") << 1070 << "7"
                                                << "1";
    QTest::newRow("line list cost") << 1116 << "N"
                                    << "N";
    QTest::newRow("memory") << 1104 << "Y"
                            << "Y";
}

// Runs the row of the current data tag through the shared helper of SettingsWindowTest.
void TestGoodsOrderInfo::roundTrip() { roundTripRow<TFrmGoodsOrderInfo>(); }

// Valid values survive a save unchanged, every row in its own control; a missing row stays missing.
void TestGoodsOrderInfo::everyRowKeepsAValidValue()
{
    // Opened only to get the binder's list of IDs.
    TFrmGoodsOrderInfo probe;
    QHash<int, QString> values;
    int i = 0;
    for (int id : probe.binder().rows()) {
        // Flag rows alternate N and Y. Other IDs get a value valid for their control: a list
        // index, a number or a text.
        QString v = (i++ % 2) ? QStringLiteral("Y") : QStringLiteral("N");
        if (id == 1011 || id == 1092 || id == 1067)
            v = QStringLiteral("3");
        else if (id == 1091 || id == 1071)
            v = QStringLiteral("2");
        else if (id == 1026 || id == 1070)
            v = QStringLiteral("0");
        else if (id == 1072 || id == 1073 || id == 1074)
            v = QString::number(id - 1060);
        else if ((id >= 1075 && id <= 1079) || id == 1024 || id == 1025)
            v = QStringLiteral("文本%1").arg(id);
        values.insert(id, v);
        setRow(id, v);
    }
    // Deleted before the window opens, to show that a save does not create a row that was missing.
    QVERIFY(m_fx->exec(QStringLiteral("Delete From DataBaseInfo Where ID = 1065")));
    TFrmGoodsOrderInfo w;
    QVERIFY(w.save());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key() != 1065)
            QCOMPARE(row(it.key()), *it);
    QCOMPARE(m_fx->scalar(QStringLiteral("Select count(*) From DataBaseInfo Where ID = 1065")).toInt(), 0);
}

// Sets two lists, the salesman and the colour text, then checks the row, the cache and the report
// variable each got it.
void TestGoodsOrderInfo::savesRefreshCacheAndReportVariables()
{
    TFrmGoodsOrderInfo w;
    w.findChild<QComboBox *>(QStringLiteral("Cbo1011"))->setCurrentIndex(2);
    w.findChild<QComboBox *>(QStringLiteral("Cbo1071"))->setCurrentIndex(2);
    w.findChild<QLineEdit *>(QStringLiteral("Edt1077"))->setText(QStringLiteral("张三"));
    w.findChild<QComboBox *>(QStringLiteral("Cbo1025"))->setEditText(QStringLiteral("①白②红"));
    QVERIFY(w.save());
    // Index 2 of Cbo1011 is stored as "2" and reaches the cache at once.
    QCOMPARE(m_main->SysParam(1011), QStringLiteral("2"));
    QCOMPARE(m_main->SysParam(1077), QStringLiteral("张三"));
    QCOMPARE(m_main->SysParam(1071), QString()); // taken at the next login
    QCOMPARE(row(1071), QStringLiteral("2"));
    // The edit text of Cbo1025 becomes the report variable 联色说明.
    QCOMPARE(m_main->reportVariable(QStringLiteral("联色说明")), QStringLiteral("①白②红"));
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void TestGoodsOrderInfo::badQuantityIsRefused()
{
    // Empty text and a plain decimal count as a quantity; a lone point or two points do not.
    QVERIFY(TFrmGoodsOrderInfo::isQuantityText(QStringLiteral("0.5")));
    QVERIFY(TFrmGoodsOrderInfo::isQuantityText(QStringLiteral("")));
    QVERIFY(!TFrmGoodsOrderInfo::isQuantityText(QStringLiteral(".")));
    QVERIFY(!TFrmGoodsOrderInfo::isQuantityText(QStringLiteral("1.2.3")));
    TFrmGoodsOrderInfo w;
    auto *qty = w.findChild<QLineEdit *>(QStringLiteral("Edt1072"));
    QTest::keyClicks(qty, QStringLiteral("1a0.5.2"));
    QCOMPARE(qty->text(), QStringLiteral("10.52")); // the key filter lets digits and one point through
    // setText bypasses the key filter, so only save can catch this text.
    qty->setText(QStringLiteral("1.2.3"));
    // A second edit shows that a refused save writes no row at all.
    w.findChild<QLineEdit *>(QStringLiteral("Edt1075"))->setText(QStringLiteral("不应保存"));
    QVERIFY(!w.save());
    QCOMPARE(m_fx->messages().texts(), QStringList{TFrmGoodsOrderInfo::kBadQuantityMessage});
    QCOMPARE(row(1075), QString());
}

// The window lives in its own scope, so it is destroyed before the rows and the log are read.
void TestGoodsOrderInfo::cancelWritesNothingButLogs()
{
    {
        TFrmGoodsOrderInfo w(nullptr, QStringLiteral("发货单参数设置"));
        w.findChild<QLineEdit *>(QStringLiteral("Edt1075"))->setText(QStringLiteral("HT"));
        w.findChild<QCheckBox *>(QStringLiteral("Chk1062"))->setChecked(false);
        // reject writes neither edit; 1062 keeps its stored Y. The exit is logged under the title
        // given to the constructor.
        w.reject();
    }
    QCOMPARE(row(1075), QString());
    QCOMPARE(row(1062), QStringLiteral("Y"));
    QCOMPARE(m_fx->scalar(QStringLiteral("Select A_Act || ' ' || A_ActLog From SysLog Order By A_ID Desc Limit 1"))
                 .toString(),
             QStringLiteral("退出 发货单参数设置"));
}

// Clears the note-class layouts, adds two and makes the first the default. The statement class's
// default is noted for comparison at the end.
void TestGoodsOrderInfo::singleDefaultLayoutsInOneTransaction()
{
    LayoutStore store(m_fx->systemFile(QStringLiteral("Report.db")));
    for (const StoredLayout &l : store.layouts(LayoutStore::kClassNote))
        QVERIFY(store.remove(l.id));
    const qint64 first = *store.insert(LayoutStore::kClassNote, QStringLiteral("甲"), "x", QStringLiteral("u"));
    const qint64 second = *store.insert(LayoutStore::kClassNote, QStringLiteral("乙"), "x", QStringLiteral("u"));
    QVERIFY(store.makeDefault(LayoutStore::kClassNote, first));
    const auto statementDefault = store.defaultLayout(LayoutStore::kClassStatement);

    // Dereferences the optional, so the note class must have a default whenever this is called.
    auto defaults = [&] { return store.defaultLayout(LayoutStore::kClassNote)->id; };
    {
        // The tab with the drop-downs is never shown: they are read before saving.
        TFrmGoodsOrderInfo w;
        // Layouts are not loaded while their tab is unseen, so ticking Chk1081 keeps the first
        // layout as default.
        QVERIFY(!w.layoutsLoaded());
        w.findChild<QCheckBox *>(QStringLiteral("Chk1081"))->setChecked(true);
        QVERIFY(w.save());
        QCOMPARE(defaults(), first);
    }
    {
        TFrmGoodsOrderInfo w;
        // Showing TabSheet3 loads the layouts into the drop-downs.
        w.pages()->setCurrentWidget(w.findChild<QWidget *>(QStringLiteral("TabSheet3")));
        QVERIFY(w.layoutsLoaded());
        auto *combo = w.findChild<QComboBox *>(QStringLiteral("CboLayoutA"));
        QCOMPARE(combo->currentText(), QStringLiteral("甲"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("乙")));
        w.findChild<QCheckBox *>(QStringLiteral("Chk1081"))->setChecked(true);
        w.findChild<QLineEdit *>(QStringLiteral("Edt1075"))->setText(QStringLiteral("HT"));
        // The chosen layout disappears before saving: neither the rows nor the layouts change.
        QVERIFY(store.remove(second));
        QVERIFY(!w.save());
        QCOMPARE(row(1075), QString());
        QCOMPARE(row(1081), QStringLiteral("Y")); // from the first save
        QCOMPARE(defaults(), first);
    }
    const qint64 third = *store.insert(LayoutStore::kClassNote, QStringLiteral("丙"), "x", QStringLiteral("u"));
    {
        TFrmGoodsOrderInfo w;
        // Loads the drop-downs without showing their tab.
        w.loadLayouts();
        auto *combo = w.findChild<QComboBox *>(QStringLiteral("CboLayoutA"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("丙")));
        QVERIFY(w.save());
    }
    const QList<StoredLayout> notes = store.layouts(LayoutStore::kClassNote);
    // Exactly one note layout is default after the save.
    QCOMPARE(std::count_if(notes.begin(), notes.end(), [](const StoredLayout &l) { return l.isDefault(); }), 1);
    QCOMPARE(defaults(), third);
    // The statement box was not ticked: its class keeps its default.
    QCOMPARE(store.defaultLayout(LayoutStore::kClassStatement).has_value(), statementDefault.has_value());
    if (statementDefault)
        QCOMPARE(store.defaultLayout(LayoutStore::kClassStatement)->id, statementDefault->id);

    // Report.db missing: the drop-downs stay empty and a ticked box changes nothing.
    QVERIFY(m_fx->removeReportDb());
    TFrmGoodsOrderInfo w;
    w.findChild<QCheckBox *>(QStringLiteral("Chk1082"))->setChecked(true);
    QVERIFY(w.save());
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("CboLayoutB"))->count(), 0);
}

void TestGoodsOrderInfo::printersInPrintingOrder()
{
    // The stored printer is not a number, so the window falls back to the backend's default.
    setRow(1070, QStringLiteral("x"));
    TFrmGoodsOrderInfo w;
    auto *printers = w.findChild<QComboBox *>(QStringLiteral("ComboBox5"));
    QStringList shown;
    for (int i = 0; i < printers->count(); ++i)
        shown << printers->itemText(i);
    // Printers are listed in the backend's order, and the tooltip follows the current item.
    QCOMPARE(shown, m_printers->printers);
    QCOMPARE(printers->currentText(), QStringLiteral("乙打印机"));
    QCOMPARE(printers->toolTip(), QStringLiteral("乙打印机"));
    printers->setCurrentIndex(2);
    QCOMPARE(printers->toolTip(), QStringLiteral("丙打印机"));

    // With no printers at all, save stores -1.
    m_printers->printers.clear();
    TFrmGoodsOrderInfo none;
    QVERIFY(none.save());
    QCOMPARE(row(1070), QStringLiteral("-1"));
}

// position is the 1-based slot in SysFields that holds term; control names the widget, and "#n"
// names item n of a combo box. Spaces in a term are dropped, as "发货 单" shows. A colon after the
// replaced text is lost, leading blanks stay, and an empty term keeps the designed caption.
void TestGoodsOrderInfo::relabelling_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::newRow("title") << 2 << "发货 单"
                           << "LblTitle"
                           << "发货单参数设置";
    QTest::newRow("after saving loses colon") << 2 << "发货单"
                                              << "Lbl1067"
                                              << "发货单保存后";
    QTest::newRow("tab") << 2 << "发货单"
                         << "TabRemark"
                         << "发货单备注及颜色标识";
    QTest::newRow("start list item") << 2 << "发货单"
                                     << "Cbo1071#1"
                                     << "自动新增发货单";
    QTest::newRow("report box") << 1 << "发货"
                                << "Chk1110"
                                << "发货报表客户销售汇总表成本额";
    QTest::newRow("product price source") << 11 << "商品"
                                          << "Lbl1011"
                                          << "商品单价来源";
    QTest::newRow("customer in list item") << 3 << "客 户 "
                                           << "Cbo1092#3"
                                           << "自动提取客户资料中的备注";
    QTest::newRow("customer box") << 3 << "买家"
                                  << "Chk1065"
                                  << "开单时自动更新买家资料";
    QTest::newRow("salesman label") << 10 << "经办人"
                                    << "Lbl1077"
                                    << "开单时默认经办人：";
    QTest::newRow("quantity shown") << 16 << "件数"
                                    << "Chk1052"
                                    << "显示件数";
    QTest::newRow("custom field") << 30 << "批号"
                                  << "Chk1088"
                                  << "显示批号";
    QTest::newRow("cost price two boxes") << 33 << "进价"
                                          << "Chk1116"
                                          << "送货报表明细列表进价";
    QTest::newRow("car number") << 7 << "车牌"
                                << "Chk1102"
                                << "启动记忆车牌功能(开单时自动保存新的车牌)";
    QTest::newRow("salesman source keeps blanks") << 10 << "经办人"
                                                  << "Lbl1091"
                                                  << "  业务员来源：";
    QTest::newRow("empty term keeps design") << 2 << ""
                                             << "LblTitle"
                                             << "送货单参数设置";
}

// Every slot before position is empty, so only the term under test changes any caption.
void TestGoodsOrderInfo::relabelling()
{
    QFETCH(int, position);
    QFETCH(QString, term);
    QFETCH(QString, control);
    QFETCH(QString, caption);
    // Worked example: position 3 gives the terms "", "" and term.
    QStringList terms;
    for (int i = 1; i <= position; ++i)
        terms << (i == position ? term : QString());
    m_main->SysFields().assign(terms);
    TFrmGoodsOrderInfo w;
    // The part before '#', or the whole name when there is no '#'.
    const QString name = control.section(QLatin1Char('#'), 0, 0);
    QWidget *c = w.findChild<QWidget *>(name);
    QVERIFY(c);
    QString shown;
    // A combo item is read by its index, a label or button by its text, and any other widget by
    // its tab's title in the pages.
    if (control.contains(QLatin1Char('#')))
        shown = qobject_cast<QComboBox *>(c)->itemText(control.section(QLatin1Char('#'), 1).toInt());
    else if (auto *l = qobject_cast<QLabel *>(c))
        shown = l->text();
    else if (auto *b = qobject_cast<QAbstractButton *>(c))
        shown = b->text();
    else
        shown = w.pages()->tabText(w.pages()->indexOf(c));
    QCOMPARE(shown, caption);
}

QTEST_MAIN(TestGoodsOrderInfo)
#include "tst_goodsorderinfo.moc"
