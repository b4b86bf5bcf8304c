// A drop-down's list opens wide enough to show its longest entry whole, never narrower than its box and
// never past the screen's edge.
#include "platform/widgets/DropDownWidth.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QStyle>
#include <QtTest>

namespace {
const QString kLong = QStringLiteral("广州市天河区华南五金机电设备批发商行有限公司");

// The window that holds the shown list of `box`.
QWidget *listWindow(const QComboBox *box)
{
    QWidget *w = box->view();
    while (w && !w->isWindow())
        w = w->parentWidget();
    return w;
}
} // namespace

class TestDropDownWidth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DropDownWidth::install(); }
    void longestEntryShownWhole_data();
    void longestEntryShownWhole();
};

void TestDropDownWidth::longestEntryShownWhole_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("atRightEdge"); // the box sits at the screen's right edge
    const QStringList shortOnes = {"月结", "现金", "转账"};
    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << QStringLiteral("DN%1×7.7×4000").arg(110 + i * 5);
    for (const bool editable : {true, false}) {
        const char *kind = editable ? "typed box" : "choice box";
        QTest::addRow("%s, short entries", kind) << editable << shortOnes << false;
        QTest::addRow("%s, a long name", kind) << editable << (QStringList(shortOnes) << kLong) << false;
        QTest::addRow("%s, a long name among many", kind) << editable << (QStringList(many) << kLong) << false;
        QTest::addRow("%s, a long name, box at the right edge", kind)
            << editable << (QStringList(shortOnes) << kLong) << true;
    }
}

void TestDropDownWidth::longestEntryShownWhole()
{
    QFETCH(bool, editable);
    QFETCH(QStringList, items);
    QFETCH(bool, atRightEdge);
    QWidget window;
    auto *box = new QComboBox(&window);
    box->setEditable(editable);
    box->addItems(items);
    box->setGeometry(10, 10, 110, box->sizeHint().height());
    const QRect screen = window.screen()->availableGeometry();
    window.resize(140, 60);
    window.move(atRightEdge ? screen.right() - 140 : screen.left() + 40, screen.top() + 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->showPopup();
    QWidget *list = listWindow(box);
    QVERIFY(list && list != &window);
    QTRY_VERIFY(list->isVisible());
    QCoreApplication::processEvents();
    QAbstractItemView *view = box->view();
    const QFontMetrics fm = view->fontMetrics();
    // The text is drawn inside the cell's margins, on either side.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (int r = 0; r < box->count(); ++r) {
        const QRect cell = view->visualRect(box->model()->index(r, 0));
        QVERIFY2(cell.width() >= fm.horizontalAdvance(box->itemText(r)) + margins, qPrintable(box->itemText(r)));
    }
    QVERIFY(list->width() >= box->width());
    QVERIFY(list->geometry().right() <= screen.right());
    QVERIFY(list->geometry().left() >= screen.left());
    box->hidePopup();
}

QTEST_MAIN(TestDropDownWidth)
#include "tst_dropdownwidth.moc"
