// The company renamed in the company window: every print prepared afterwards in the same run carries the
// saved data, whichever way the layout cites it (the company data set, the report variable, "Memo1").
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLayoutIO.h"
#include "platform/report/ReportModel.h"
#include "platform/widgets/MessageService.h"
#include "shell/DataModule.h"
#include "shell/FrmCompanyInfo.h"
#include "shell/LayoutStore.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/PrintFixups.h"
#include "shell/PrintServices.h"
#include "tests/common/TestFixture.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The ways a layout prints the company: its data set's columns, the variable, and "Memo1" (filled by the
// print fix-ups).
QByteArray companyLayout()
{
    ReportLayout layout;
    ReportPage *page = layout.addPage();
    ReportBand *title = page->addBand(BandType::ReportTitle, QStringLiteral("Title"), 120);
    auto add = [&](const QString &name, const QString &text, double y) {
        auto m = std::make_unique<MemoObject>();
        m->name = name;
        m->setText(text);
        m->geometry = QRectF(0, y, 400, 20);
        layout.addObject(title, std::move(m));
    };
    add(QStringLiteral("Memo1"), QStringLiteral("设计时的公司"), 0);
    add(QStringLiteral("ByDataSet"), QStringLiteral("[DM1.Rmd_CpInfo.\"CPName\"]"), 25);
    add(QStringLiteral("Phone"), QStringLiteral("电话：[DM1.Rmd_CpInfo.\"CPTel\"]"), 50);
    add(QStringLiteral("ByVariable"), QStringLiteral("[\"公司名称\"]"), 75);
    return ReportLayoutIO::save(layout);
}

// Types `text` into the focused line edit as a Chinese input method commits it.
void commitText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(edit, &e);
}

} // namespace

class TestCompanyPrint : public QObject
{
    Q_OBJECT
private slots:
    void renamedCompanyPrintsAtOnce();
};

void TestCompanyPrint::renamedCompanyPrintsAtOnce()
{
    TestFixture fx;
    QVERIFY(
        fx.exec("Update Company Set CPName = ?, CPTel = ?", {QStringLiteral("旧名商贸"), QStringLiteral("0571-1111")}));
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    StoredLayout stored;
    stored.name = QStringLiteral("送货单");
    stored.content = companyLayout();

    auto printedTexts = [&] {
        PrintFixups::Options fix;
        fix.companyName = LoginContext::instance().CurCompanyName;
        QString error;
        if (!PrintServices::prepareLayout(*main.RMReport1, stored, fix, nullptr, false, &error))
            qWarning("%s", qPrintable(error));
        return main.RMReport1->prepared().isEmpty() ? QStringList() : main.RMReport1->prepared().pages.front().texts();
    };
    QStringList texts = printedTexts();
    QCOMPARE(texts.count(QStringLiteral("旧名商贸")), 3);

    // renamed twice in one run: each save shows in the very next print
    QString old = QStringLiteral("旧名商贸");
    for (const QString &name : {QStringLiteral("新名贸易有限公司"), QStringLiteral("再改名公司")}) {
        TFrmCompanyInfo w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("RzBitBtn2")), Qt::LeftButton); // 编辑
        QVERIFY(w.isEditing());
        commitText(w.edit(QStringLiteral("CPName")), name);
        commitText(w.edit(QStringLiteral("CPTel")), QStringLiteral("0571-2222"));
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("RzBitBtn1")), Qt::LeftButton); // 保存
        QVERIFY(!w.isEditing());
        QCOMPARE(fx.scalar("Select CPName From Company").toString(), name);

        texts = printedTexts();
        QVERIFY2(texts.count(name) == 3, qPrintable(texts.join(u'|')));
        QVERIFY2(!texts.contains(old), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("电话：0571-2222")), qPrintable(texts.join(u'|')));
        old = name;
    }
    QVERIFY(fx.messages().boxes().isEmpty());
}

QTEST_MAIN(TestCompanyPrint)
#include "tst_companyprint.moc"
