#include "masterdata/FrmProduct.h"
#include "masterdata/FrmProductType.h"
#include "masterdata/FrmShowPicture.h"
#include "masterdata/PictureBox.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/TestFixture.h"

#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using Answer = MessageService::Answer;

class TestCategories : public QObject
{
    Q_OBJECT

private slots:
    void categoryWindow();
    void batchCategory_data();
    void batchCategory();
    void pictures();
};

void TestCategories::categoryWindow()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    TFrmProductType w;
    w.show();
    QVERIFY(w.addNew());
    f.messages().clear();
    QVERIFY(!w.save());
    QVERIFY(f.messages().texts().contains("名称不能为空！"));
    for (const char *name : {"五金", "五金", "电器"}) {
        if (!w.isEditing())
            QVERIFY(w.addNew());
        w.query()->setValue("A_Name", QString::fromUtf8(name));
        QVERIFY(w.save());
    }
    // Names are not checked for uniqueness.
    QCOMPARE(f.scalar("Select count(*) From tProductType Where A_Name = '五金'").toInt(), 2);
    QVERIFY(f.exec("Insert Into ItemCode (code, name, parent) Values ('P1', '杯', '五金')"));
    w.refresh();
    w.grid()->selectAll();
    f.messages().queueAnswer(Answer::Yes);
    QVERIFY(w.removeRows());
    QCOMPARE(f.scalar("Select count(*) From tProductType").toInt(), 0);
    QCOMPARE(f.scalar("Select parent From ItemCode").toString(), QString("五金"));
}

void TestCategories::batchCategory_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("changed");
    QTest::newRow("listed rows") << true << "P1,P2,P3";
    QTest::newRow("current row only") << false << "P2";
}

void TestCategories::batchCategory()
{
    QFETCH(bool, all);
    QFETCH(QString, changed);
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec("Insert Into tProductType (A_Name) Values ('五金')"));
    QVERIFY(f.exec("Insert Into ItemCode (code, name) Values ('P1', 'a'), ('P2', 'b'), ('P3', 'c'), ('Q4', 'd')"));
    QVERIFY(f.exec("Insert Into xsfh_content (itemcode, TypeName) Values ('P2', '旧')"));
    TFrmProduct w;
    w.show();
    w.searchBox(0)->setText("P");
    w.search();
    QVERIFY(w.list()->locate("code", "P2"));
    TFrmProductTypeBatch dialog(&w);
    f.messages().clear();
    QVERIFY(!dialog.apply());
    QVERIFY(f.messages().texts().contains("您还没有指定分类！"));
    dialog.category()->setCurrentText("五金");
    dialog.allRows()->setChecked(all);
    f.messages().queueAnswer(Answer::Yes);
    QVERIFY(dialog.apply());
    QCOMPARE(f.scalar("Select group_concat(code) From (Select code From ItemCode Where parent = '五金' Order By code)")
                 .toString(),
             changed);
    // Note lines keep the category they recorded; the batch is logged.
    QCOMPARE(f.scalar("Select TypeName From xsfh_content").toString(), QString("旧"));
    QCOMPARE(f.scalar("Select count(*) From SysLog Where A_ActLog Like '批量修改产品类别%'").toInt(), 1);
}

void TestCategories::pictures()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    const QString good = f.tempDir() + "good.png";
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(good, "PNG"));
    const QString bad = f.tempDir() + "bad.jpg";
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    QVERIFY(f.exec("Insert Into ItemCode (code, name, PicPath) Values ('P1', 'a', ?), ('P2', 'b', ?), ('P3', 'c', ?)",
                   {good, bad, f.tempDir() + "missing.jpg"}));
    TFrmProduct w;
    w.show();
    QVERIFY(w.picture()->hasPicture());
    f.messages().clear();
    QVERIFY(w.list()->locate("code", "P2"));
    QVERIFY(!w.picture()->hasPicture());
    QVERIFY(w.list()->locate("code", "P3"));
    QVERIFY(!w.picture()->hasPicture());
    QVERIFY(f.messages().boxes().isEmpty());

    // The viewer copy is JPEG data in a file of its own, readable only by the user.
    const QString a = TFrmShowPicture::writeViewerCopy(image);
    const QString b = TFrmShowPicture::writeViewerCopy(image);
    QVERIFY(!a.isEmpty() && a != b);
    QCOMPARE(QImageReader(a).format(), QByteArray("jpeg"));
    QCOMPARE(QFile::permissions(a) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QFile::remove(a);
    QFile::remove(b);
}

QTEST_MAIN(TestCategories)
#include "tst_categories.moc"
