#include "platform/db/DataSet.h"
#include "platform/db/DataSetField.h"
#include "platform/db/Database.h"
#include "platform/widgets/DataBinding.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/WidthLimit.h"
#include "shell/OperationLog.h"
#include "shell/User.h"
#include "shell/UserRules.h"
#include "tests/common/TestFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>

// Texts cut to a column's width keep whole characters, wherever they are cut: an emoji at the limit
// goes as a whole and never leaves half a character (invalid UTF-8) in the database.
class TestWidthLimits : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void userMemo();
    void operationLogText();
    void typedIntoLimitedEdits_data();
    void typedIntoLimitedEdits();

private:
    std::unique_ptr<TestFixture> m_fx;
    QPointer<TFrmUser> m_window;
};

namespace {
const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80");

// What survives a round trip through UTF-8 (a lone surrogate does not).
bool validUtf8(const QString &s) { return QString::fromUtf8(s.toUtf8()) == s; }
} // namespace

void TestWidthLimits::init()
{
    m_fx = std::make_unique<TestFixture>();
    QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
    QVERIFY(m_fx->loginAdmin());
}

void TestWidthLimits::cleanup()
{
    if (m_window) {
        m_fx->messages().queueAnswer(MessageService::Answer::No);
        delete m_window;
    }
    m_fx.reset();
}

void TestWidthLimits::userMemo()
{
    m_window = new TFrmUser;
    m_window->show();
    QVERIFY(m_window->addNew());
    m_window->findChild<QLineEdit *>("DBEdit1")->setText("emoji");
    m_window->findChild<QLineEdit *>("DBEdit2")->setText("表情");
    m_window->findChild<QLineEdit *>("DBEdit3")->setText("pw");
    const QString kept(UserRules::kMemoWidth - 1, QChar(0x5907)); // one unit short of the width
    m_window->findChild<QPlainTextEdit *>("DBMemo1")->setPlainText(kept + kSmile);
    QVERIFY(m_window->save());
    const QString stored = m_fx->scalar("Select A_Memo From Employee Where A_Code = 'emoji'").toString();
    QVERIFY(validUtf8(stored));
    QCOMPARE(stored, kept);
}

void TestWidthLimits::operationLogText()
{
    const QString kept(OperationLog::kColumnWidth - 1, QLatin1Char('x'));
    QString error;
    QVERIFY2(OperationLog::write(OperationLog::kEnter, kept + kSmile, &error), qPrintable(error));
    const QString stored = m_fx->scalar("Select A_ActLog From SysLog Order By A_ID Desc Limit 1").toString();
    QVERIFY(validUtf8(stored));
    QCOMPARE(stored, kept);
}

// An emoji typed or pasted at the limit of a width-limited editor goes as a whole; QLineEdit's own limit
// would keep half of it.
void TestWidthLimits::typedIntoLimitedEdits_data()
{
    QTest::addColumn<bool>("bound"); // a data-aware editor over a text field, or a plain limited edit
    QTest::newRow("plain edit") << false;
    QTest::newRow("editor bound to a text field") << true;
}

void TestWidthLimits::typedIntoLimitedEdits()
{
    QFETCH(bool, bound);
    QLineEdit edit;
    DataSet ds(Database::kCon1);
    if (bound) {
        ds.open(QStringLiteral("Select * From Company"));
        ds.findField(QStringLiteral("CPName"))->setMaxLength(4);
        new LineEditBinding(&edit, &ds, QStringLiteral("CPName"));
    } else {
        limitTextWidth(&edit, 4);
    }
    edit.show();
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    QTest::sendKeyEvent(QTest::KeyAction::Click, &edit, Qt::Key_unknown, kSmile, Qt::NoModifier);
    QCOMPARE(edit.text(), QStringLiteral("abc"));
    edit.clear();
    edit.insert(QStringLiteral("ab") + kSmile + QStringLiteral("cd")); // a paste
    QCOMPARE(edit.text(), QString(QStringLiteral("ab") + kSmile));
    QVERIFY(validUtf8(edit.text()));
}

QTEST_MAIN(TestWidthLimits)
#include "tst_widthlimits.moc"
