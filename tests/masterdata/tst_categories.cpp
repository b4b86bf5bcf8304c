/*
 * Exercises the product-category window, the batch category dialog and the picture box of the
 * product window against a TestFixture that each test builds for itself and logs in as admin.
 * Tables are seeded with SQL through exec, and results are read back with scalar queries. Message
 * boxes and modal dialogs go through the fixture's scripted message service. Answers are queued
 * before the call that asks the question, and a modal handler acts inside an opened dialog and
 * returns its result. texts, boxes and modals then record what was shown.
 */
#include "masterdata/FrmProduct.h"
#include "masterdata/FrmProductType.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PictureBox.h"
#include "shell/FrmShowPicture.h"
#include "tests/common/TestFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImageReader>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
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
    void batchCategoryKeepsSelection();
    void pictures();
    void findTakesTypedText();
};

void TestCategories::categoryWindow()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    TFrmProductType w;
    w.show();
    QVERIFY(w.addNew());
    // Messages are cleared first so the check below sees only what this refused save reported.
    f.messages().clear();
    QVERIFY(!w.save());
    QVERIFY(f.messages().texts().contains("名称不能为空！"));
    // 五金 is saved twice and 电器 once. addNew is called only when the previous save left the window
    // out of editing.
    for (const char *name : {"五金", "五金", "电器"}) {
        if (!w.isEditing())
            QVERIFY(w.addNew());
        w.query()->setValue("A_Name", QString::fromUtf8(name));
        QVERIFY(w.save());
    }
    // Names are not checked for uniqueness.
    QCOMPARE(f.scalar("Select count(*) From tProductType Where A_Name = '五金'").toInt(), 2);
    // This product names 五金 as its parent, so the removal below can show that deleting categories
    // leaves a product's parent text as it was.
    QVERIFY(f.exec("Insert Into ItemCode (code, name, parent) Values ('P1', '杯', '五金')"));
    w.refresh();
    w.grid()->selectAll();
    // The Yes answer is queued before removeRows so the confirmation it asks for is answered; all
    // three category rows then go.
    f.messages().queueAnswer(Answer::Yes);
    QVERIFY(w.removeRows());
    QCOMPARE(f.scalar("Select count(*) From tProductType").toInt(), 0);
    QCOMPARE(f.scalar("Select parent From ItemCode").toString(), QString("五金"));
}

void TestCategories::findTakesTypedText()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec("Insert Into tProductType (A_Name) Values ('五金'), ('文具'), ('电器')"));
    TFrmProductType w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QString typed;
    QString found;
    bool inText = false;
    // The handler runs while Ctrl+F's dialog is open modally, so everything it reads is taken
    // before the dialog closes.
    f.messages().setModalHandler([&](QDialog *d) {
        // The keys go to the dialog's focus widget once the dialog is the active window.
        QWidget *focus = d->focusWidget();
        inText = focus == d->findChild<QLineEdit *>("SearchText");
        // The clerk types at once: Chinese arrives from the input method as one commit, then Enter.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("电器"));
        // sendEvent hands the commit straight to the focus widget, as an input method would, with
        // no key events for the Chinese text.
        QApplication::sendEvent(focus, &commit);
        QTest::keyClick(focus, Qt::Key_Return);
        typed = d->findChild<QLineEdit *>("SearchText")->text();
        // This is read inside the handler, so it is the row that Enter located while the dialog
        // was still open.
        found = w.query()->value("A_Name").toString();
        return int(QDialog::Rejected);
    });
    // Ctrl+F goes to the focused widget, or to the window itself when nothing has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F, Qt::ControlModifier);
    // Exactly one modal dialog must have opened for the key.
    QCOMPARE(f.messages().modals().size(), 1);
    QVERIFY(inText);
    QCOMPARE(typed, QString("电器"));
    QCOMPARE(found, QString("电器"));
}

void TestCategories::batchCategory_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("changed");
    // With search text P the list holds P1 to P3 but not Q4. Checking all changes every listed
    // row; otherwise only the current row, P2, changes.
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
    // Applying before a category is chosen is refused with a message, and nothing is written.
    QVERIFY(!dialog.apply());
    QVERIFY(f.messages().texts().contains("您还没有指定分类！"));
    dialog.category()->setCurrentText("五金");
    dialog.allRows()->setChecked(all);
    // The Yes answer is queued before apply so its confirmation question is answered.
    f.messages().queueAnswer(Answer::Yes);
    QVERIFY(dialog.apply());
    // The ordered subquery makes group_concat join the changed codes in code order, for example
    // "P1,P2,P3".
    QCOMPARE(f.scalar("Select group_concat(code) From (Select code From ItemCode Where parent = '五金' Order By code)")
                 .toString(),
             changed);
    // Note lines keep the category they recorded; the batch is logged.
    QCOMPARE(f.scalar("Select TypeName From xsfh_content").toString(), QString("旧"));
    QCOMPARE(f.scalar("Select count(*) From SysLog Where A_ActLog Like '批量修改产品类别%'").toInt(), 1);
}

void TestCategories::batchCategoryKeepsSelection()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    QVERIFY(f.exec("Insert Into tProductType (A_Name) Values ('五金')"));
    QVERIFY(f.exec("Insert Into ItemCode (code, name) Values ('P1', 'a'), ('P2', 'b'), ('P3', 'c'), ('P4', 'd'), "
                   "('P5', 'e')"));
    TFrmProduct w;
    w.resize(1000, 700);
    w.show();
    DBGrid *grid = w.grid();
    // The clerk clicks the first product and Ctrl-clicks two more.
    const int column = grid->horizontalHeader()->logicalIndex(0);
    auto click = [&](int shownRow, Qt::KeyboardModifiers mods) {
        // visualRect is invalid when the cell is not laid out, so the click point is checked
        // before use.
        const QRect r = grid->visualRect(grid->model()->index(shownRow, column));
        QVERIFY(r.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, r.center());
    };
    click(0, Qt::NoModifier);
    click(2, Qt::ControlModifier);
    click(3, Qt::ControlModifier);
    // The selection is recorded before the batch so it can be compared afterwards, order included.
    const QList<int> chosen = grid->selectedSourceRows();
    QCOMPARE(chosen.size(), 3);
    // Only the batch dialog is acted on; any other modal is rejected. Yes is queued for the
    // confirmation that OK raises, and the dialog's own result becomes the exec result.
    f.messages().setModalHandler([&](QDialog *d) {
        auto *batch = qobject_cast<TFrmProductTypeBatch *>(d);
        if (!batch)
            return int(QDialog::Rejected);
        batch->category()->setCurrentText("五金");
        f.messages().queueAnswer(Answer::Yes);
        batch->findChild<QPushButton *>("Button_Ok")->click();
        return batch->result();
    });
    // The signal is emitted directly instead of clicking a control. The handler above runs inside
    // this call.
    emit w.batchCategoryRequested();
    // Shown rows 0, 2 and 3 are P1, P3 and P4, so only they get the category; P2 and P5 keep none.
    QCOMPARE(f.scalar("Select group_concat(code) From (Select code From ItemCode Where parent = '五金' Order By code)")
                 .toString(),
             QString("P1,P3,P4"));
    // The three rows are still selected, in the order they were picked.
    QCOMPARE(grid->selectedSourceRows(), chosen);
    // The selection model must still hold three whole rows after the grid is refreshed.
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 3);
}

void TestCategories::pictures()
{
    TestFixture f;
    QVERIFY(f.loginAdmin());
    const QString good = f.tempDir() + "good.png";
    // The data covers four cases: P1 is a readable 40×20 PNG, P2 a .jpg holding plain text, P3 a
    // path never created, and P4 an empty path.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(good, "PNG"));
    const QString bad = f.tempDir() + "bad.jpg";
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    // The three placeholders are bound in order: good, bad, missing.
    QVERIFY(f.exec("Insert Into ItemCode (code, name, PicPath) Values ('P1', 'a', ?), ('P2', 'b', ?), ('P3', 'c', ?)",
                   {good, bad, f.tempDir() + "missing.jpg"}));
    QVERIFY(f.exec("Insert Into ItemCode (code, name, PicPath) Values ('P4', 'd', '')"));
    TFrmProduct w;
    w.show();
    // The window opens on a row whose picture loads, with no notice.
    QVERIFY(w.picture()->hasPicture());
    QCOMPARE(w.picture()->notice(), QString());
    // Messages are cleared so the final boxes check covers only the browsing below.
    f.messages().clear();
    // A picture that cannot be shown says so in the box, naming the file; no box interrupts browsing.
    QVERIFY(w.list()->locate("code", "P2"));
    QVERIFY(!w.picture()->hasPicture());
    // An unreadable file is named by its file name alone, while a missing file (next) is named by
    // its full path.
    QCOMPARE(w.picture()->notice(), QStringLiteral("无法读取图片（文件已损坏或不是支持的图片格式）：bad.jpg"));
    QVERIFY(w.list()->locate("code", "P3"));
    QVERIFY(!w.picture()->hasPicture());
    QCOMPARE(w.picture()->notice(), QStringLiteral("找不到图片文件：") + f.tempDir() + "missing.jpg");
    // No picture asked for: an empty box, no notice.
    QVERIFY(w.list()->locate("code", "P4"));
    QCOMPARE(w.picture()->notice(), QString());
    QVERIFY(w.list()->locate("code", "P1"));
    QCOMPARE(w.picture()->notice(), QString());
    QVERIFY(w.picture()->hasPicture());
    QVERIFY(f.messages().boxes().isEmpty());

    // The viewer copy is JPEG data in a file of its own, readable only by the user.
    const QString a = TFrmShowPicture::writeViewerCopy(image);
    const QString b = TFrmShowPicture::writeViewerCopy(image);
    QVERIFY(!a.isEmpty() && a != b);
    QCOMPARE(QImageReader(a).format(), QByteArray("jpeg"));
    // Masking with group and other read bits must leave nothing, so only the owner can read the
    // copy.
    QCOMPARE(QFile::permissions(a) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // writeViewerCopy leaves its files behind, so they are removed here.
    QFile::remove(a);
    QFile::remove(b);
}

QTEST_MAIN(TestCategories)
#include "tst_categories.moc"
