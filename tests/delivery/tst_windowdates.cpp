// Every date box of the delivery windows takes a date typed whole, as the note window's do: the clerk
// clicks into the box (the caret wherever it lands, here at its end) and types the eight digits.
#include "delivery/FrmBatchBack.h"
#include "delivery/FrmOldPriceSelect.h"
#include "delivery/FrmSaleFindSelect.h"
#include "delivery/SaleReport.h"
#include "tests/common/TestFixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
using Make = std::function<QWidget *(QLineEdit *target)>;
}
// Registers the factory type with Qt's metatype system so QTest::addColumn<Make> and QFETCH can
// carry it through the data rows.
Q_DECLARE_METATYPE(Make)

class TestWindowDates : public QObject
{
    Q_OBJECT
private slots:
    void typedWhole_data();
    void typedWhole();
};

void TestWindowDates::typedWhole_data()
{
    QTest::addColumn<Make>("make");
    // Each row builds one window. Only the find window is handed the target line edit; the other
    // factories ignore it.
    QTest::newRow("送货报表") << Make([](QLineEdit *) { return new TFSaleXSD_Report(nullptr); });
    QTest::newRow("单据查找") << Make(
        [](QLineEdit *target) { return new TFrmSaleFindSelect(nullptr, TFrmSaleFindSelect::Mode::List, target); });
    QTest::newRow("批量回单录入") << Make([](QLineEdit *) { return new TFrmBatchBack(nullptr); });
    QTest::newRow("历史价格") << Make([](QLineEdit *) {
        return new TFrmOldPriceSelect(nullptr, QStringLiteral("PE-160"), QStringLiteral("KH0001"));
    });
}

void TestWindowDates::typedWhole()
{
    QFETCH(Make, make);
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    QLineEdit target;
    // target is declared before w, so it is destroyed after the window that may have been given a
    // pointer to it.
    std::unique_ptr<QWidget> w(make(&target));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    int boxes = 0;
    for (QDateEdit *box : w->findChildren<QDateEdit *>()) {
        // Boxes a clerk cannot type into are skipped: read-only, disabled, or hidden within the
        // window.
        if (box->isReadOnly() || !box->isEnabled() || !box->isVisibleTo(w.get()))
            continue;
        ++boxes;
        // A known start date makes the result independent of whatever date the window fills in, so
        // 20261215 must replace all of it.
        box->setDate(QDate(2025, 1, 1));
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("20261215"));
        QVERIFY2(box->date() == QDate(2026, 12, 15),
                 qPrintable(box->objectName() + QLatin1String(": ") + box->date().toString(Qt::ISODate)));
    }
    // This fails the row when a window has no typable date box, so an empty loop cannot pass.
    QVERIFY(boxes > 0);
}

QTEST_MAIN(TestWindowDates)
#include "tst_windowdates.moc"
