#include "delivery/SaleXSD.h"
#include "masterdata/ClientMultiPicker.h"
#include "masterdata/ClientPicker.h"
#include "masterdata/FrmClient.h"
#include "masterdata/FrmProduct.h"
#include "masterdata/ProductPicker.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/MessageService.h"
#include "shell/NotePickTarget.h"
#include "sms/PhraseBrowser.h"
#include "system/LookupWindows.h"
#include "tests/common/TestFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <memory>

// Every search box of the program, driven by keys: what is typed is what is looked for ("_" and "%" are
// characters like any other), and a pasted page of text is held to the column's width and searched
// without an error.
namespace {
// Three records of each kind: the first holds "_" in every searched text, the second "%", the third
// neither. Their codes end in A, B and C.
bool seed(TestFixture &f)
{
    return f.exec("Insert Into Client (code, name, tel, contactman, address, MobilPhone, Spell, zones, ctype, Flags) "
                  "Values ('KH_A', '华南_五金机电设备有限公司', '020_3861', '张_三', '广州市天河路_1号', "
                  "'139_0001', 'HN_WJ', '广东', '批发', -1), "
                  "('KH%B', '华南%五金机电设备有限公司', '020%3862', '李%四', '广州市天河路%2号', '139%0002', "
                  "'HN%WJ', '广东', '批发', -1), "
                  "('KH0C', '华南五金机电设备有限公司', '0203863', '王五', '广州市天河路3号', '1390003', 'HNWJ', "
                  "'广东', '批发', -1)")
           && f.exec("Insert Into ItemCode (code, name, spec, color, unit, tysj, Spell, BarCode, Flags) Values "
                     "('PE_A', 'PE100_给水管材（国标加厚）', 'DN160_9.5_6000', '蓝_黑', '根', 286.4125, 'PE_GS', "
                     "'6901_1', -1), "
                     "('PE%B', 'PE100%给水管材（国标加厚）', 'DN160%9.5%6000', '蓝%黑', '根', 286.4125, 'PE%GS', "
                     "'6901%2', -1), "
                     "('PE0C', 'PE100给水管材（国标加厚）', 'DN160×9.5×6000', '蓝黑', '根', 286.4125, 'PEGS', "
                     "'69013', -1)")
           && f.exec("Insert Into xsfh (code, clientcode, clientname, tel, address, contactman, handman, orderdate, "
                     "makedate, zf) Values "
                     "('XS_A', 'KH_A', '华南_五金机电设备有限公司', '020_3861', '广州市天河路_1号', '张_三', '赵_六', "
                     "'2026-12-10 00:00:00', '2026-12-10 09:00:00', 0), "
                     "('XS%B', 'KH%B', '华南%五金机电设备有限公司', '020%3862', '广州市天河路%2号', '李%四', '钱%七', "
                     "'2026-12-10 00:00:00', '2026-12-10 09:05:00', 0), "
                     "('XS0C', 'KH0C', '华南五金机电设备有限公司', '0203863', '广州市天河路3号', '王五', '孙八', "
                     "'2026-12-10 00:00:00', '2026-12-10 09:10:00', 0)")
           && f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, spec, color, countt, price, money) "
                     "Values ('XS_A', 'PE_A', 'PE100_给水管材（国标加厚）', 'DN160_9.5_6000', '蓝_黑', 12, "
                     "286.4125, 3436.95), "
                     "('XS%B', 'PE%B', 'PE100%给水管材（国标加厚）', 'DN160%9.5%6000', '蓝%黑', 12, 286.4125, "
                     "3436.95), "
                     "('XS0C', 'PE0C', 'PE100给水管材（国标加厚）', 'DN160×9.5×6000', '蓝黑', 12, 286.4125, 3436.95)")
           && f.exec("Insert Into tSMSPhrase (fName, fType) Values ('您订的货_已发出', '通知'), "
                     "('您订的货%已发出', '通知'), ('您订的货已发出', '通知')");
}

QStringList columnOf(const DataSet *ds, const QString &field)
{
    QStringList out;
    for (int r = 0; ds && r < ds->recordCount(); ++r)
        out << ds->valueAt(r, field).toString();
    return out;
}

// What the box of one window takes, how the window runs its search and what it then lists.
struct Box
{
    QLineEdit *edit = nullptr;
    int width = 0;                       // the column's width the box is held to
    bool runsOnEnter = true;             // false: the list follows every key
    std::function<QStringList()> listed; // the codes listed (the first letter after the stem: A, B, C)
};

// The codes end in the letter that tells the record: KH_A -> "A".
QStringList records(const QStringList &codes)
{
    QStringList out;
    for (const QString &c : codes)
        out << c.right(1);
    return out;
}

void typeInto(const Box &box, const QString &text)
{
    box.edit->setFocus();
    box.edit->selectAll();
    QTest::keyClick(box.edit, Qt::Key_Backspace);
    QTest::keyClicks(box.edit, text);
    if (box.runsOnEnter)
        QTest::keyClick(box.edit, Qt::Key_Return);
}

// Pastes `text` with Ctrl+V as a clerk pastes a copied page.
void pasteInto(const Box &box, const QString &text)
{
    box.edit->setFocus();
    box.edit->selectAll();
    QTest::keyClick(box.edit, Qt::Key_Backspace);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box.edit, Qt::Key_V, Qt::ControlModifier);
    if (box.runsOnEnter)
        QTest::keyClick(box.edit, Qt::Key_Return);
}

struct FakeNote : NotePickTarget
{
    void applyCustomer(const Customer &, bool) override {}
    bool hasProduct(const QString &) const override { return false; }
    void removeProduct(const QString &) override {}
    bool appendProduct(const Product &, std::optional<double>) override { return true; }
    QString customerCode() const override { return {}; }
    QString defaultQuantityText() const override { return {}; }
};
} // namespace

class TestSearchBoxes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typedTextMatchesItself_data();
    void typedTextMatchesItself();
    void postCodeBoxesMatchWhatWasTyped();

private:
    std::unique_ptr<TestFixture> m_fx;
    std::unique_ptr<QWidget> m_window;
    FakeNote m_note;
    Box open(const QString &window, const QString &box);
};

void TestSearchBoxes::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(m_fx->loginAdmin());
    QVERIFY(seed(*m_fx));
}

void TestSearchBoxes::cleanup()
{
    m_window.reset();
    m_fx.reset();
}

// Opens `window` and finds its search box `box`: the master windows' boxes by their column, the note
// window's by their object name, the pickers' and the phrase list's single box by "text".
Box TestSearchBoxes::open(const QString &window, const QString &box)
{
    Box b;
    if (window == "customers" || window == "products") {
        auto *w = window == "customers" ? static_cast<TFrmMaster *>(new TFrmClient)
                                        : static_cast<TFrmMaster *>(new TFrmProduct);
        m_window.reset(w);
        const MasterDescription &d = w->description();
        for (int i = 0; i < d.searchBoxes.size(); ++i)
            if (d.searchBoxes.at(i).column == box) {
                b.edit = w->searchBox(i);
                b.width = d.typedWidth(box);
            }
        b.listed = [w] { return records(columnOf(w->list(), "code")); };
    } else if (window == "notes") {
        auto *w = new TFSaleXSD;
        m_window.reset(w);
        QWidget *editor = w->findChild<QWidget *>("Search_" + box);
        auto *combo = qobject_cast<QComboBox *>(editor);
        b.edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(editor);
        b.width = box == "itemname" ? 100 : 50;
        b.listed = [w] { return records(columnOf(w->Qry_Xsfh(), "code")); };
    } else if (window == "customer picker") {
        auto *p = new TFrmSelectClient(nullptr, m_note);
        m_window.reset(p);
        b.edit = p->searchBox();
        b.width = 50;
        b.listed = [p] { return records(columnOf(p->rows(), "code")); };
    } else if (window == "product picker") {
        auto *p = new TFrmSelectProduct(nullptr, &m_note, nullptr);
        m_window.reset(p);
        b.edit = p->searchBox();
        b.width = 100; // the name's width, the widest column it searches
        b.listed = [p] { return records(columnOf(p->rows(), "code")); };
    } else if (window == "customer multi-picker") {
        auto *p = new TFrmCustomerSelect(nullptr, {});
        m_window.reset(p);
        b.edit = p->searchBox();
        b.width = 50;
        b.listed = [p] { return records(columnOf(p->rows(), "code")); };
    } else if (window == "phrases") {
        auto *p = new PhraseBrowser;
        m_window.reset(p);
        b.edit = p->searchEdit();
        b.width = 500;
        b.runsOnEnter = false;
        b.listed = [p] {
            QStringList out;
            for (const QString &phrase : columnOf(p->phrases(), "fName"))
                out << (phrase.contains('_') ? "A" : phrase.contains('%') ? "B" : "C");
            return out;
        };
    }
    m_window->show();
    QCoreApplication::processEvents();
    return b;
}

void TestSearchBoxes::typedTextMatchesItself_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    for (const char *column : {"code", "name", "tel", "contactman"})
        QTest::addRow("customers %s", column) << "customers" << column;
    for (const char *column : {"code", "name", "spec", "color"})
        QTest::addRow("products %s", column) << "products" << column;
    for (const char *column : {"code", "clientcode", "clientname", "tel", "address", "contactman", "handman",
                               "itemcode", "itemname", "spec", "color"})
        QTest::addRow("notes %s", column) << "notes" << column;
    for (const char *picker : {"customer picker", "product picker", "customer multi-picker", "phrases"})
        QTest::addRow("%s", picker) << picker << "text";
}

void TestSearchBoxes::typedTextMatchesItself()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    const Box b = open(window, box);
    QVERIFY2(b.edit, qPrintable(window + " " + box));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_fx->messages().clear();

    typeInto(b, "_");
    QCOMPARE(b.listed(), QStringList{"A"});
    typeInto(b, "%");
    QCOMPARE(b.listed(), QStringList{"B"});
    typeInto(b, "%%");
    QCOMPARE(b.listed(), QStringList{});

    // A copied page: Chinese, underscores and per cent signs, 20,000 characters.
    QString page;
    while (page.size() < 20000)
        page += QStringLiteral("深圳市南山区_科技园%翎澈商贸有限公司；");
    page.truncate(20000);
    pasteInto(b, page);
    QCOMPARE(b.edit->text(), page.left(b.width));
    QCOMPARE(b.listed(), QStringList{});
    QVERIFY2(m_fx->messages().texts().isEmpty(), qPrintable(m_fx->messages().texts().join('|')));
}

// The post-code look-up filters the rows it has read: a typed "_" or "%" is looked for as it is, and the
// boxes hold no more than the columns they search.
void TestSearchBoxes::postCodeBoxesMatchWhatWasTyped()
{
    TFrmPostCodeQuery w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    DataSet *q = w.query();
    QVERIFY(q->recordCount() >= 4);
    auto *region = w.findChild<QLineEdit *>("Edit1");
    region->setFocus();
    QTest::keyClicks(region, "_");
    QCOMPARE(q->recordCount(), 0);
    region->clear();
    QInputMethodEvent chinese;
    chinese.setCommitString(QStringLiteral("北京"));
    QApplication::sendEvent(region, &chinese);
    QCOMPARE(q->recordCount(), 2);
    region->clear();
    QApplication::clipboard()->setText(QString(20000, u'京'));
    QTest::keyClick(region, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(region->text().size(), 9);
    QCOMPARE(q->recordCount(), 0);
    auto *postCode = w.findChild<QLineEdit *>("Edit2");
    QTest::mouseClick(w.findChild<QWidget *>("RadioButton2"), Qt::LeftButton);
    QTest::keyClicks(postCode, "%");
    QCOMPARE(q->recordCount(), 0);
    postCode->clear();
    QTest::keyClicks(postCode, "1000001234");
    QCOMPARE(postCode->text(), QStringLiteral("100000"));
    QCOMPARE(q->recordCount(), 1);
}

QTEST_MAIN(TestSearchBoxes)
#include "tst_searchboxes.moc"
