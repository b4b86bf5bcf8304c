/*
 * Checks that Sql::likeContains and Sql::containsPattern match typed wildcards and backslashes
 * literally, against a scratch database whose Item table holds m_values. found() is the single
 * path every search case goes through. It also checks that Sql::oneLineText drops control,
 * line-break and direction characters, and that Sql::memoText keeps newlines and tabs while
 * normalising CR and CRLF.
 */
#include "platform/db/SqlConventions.h"
#include "tests/common/ScratchDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// Texts that come from a person or a file: a search text matches only itself, and a text handed in for a
// field of one line holds nothing that breaks the line or turns the text around.
class TestTypedText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void searchMatchesWhatWasTyped_data();
    void searchMatchesWhatWasTyped();
    void longSearchStaysWithinTheDatabasesLimit();
    void oneLineText_data();
    void oneLineText();
    void memoText_data();
    void memoText();

private:
    // Created once in initTestCase and shared by every search case that follows.
    std::unique_ptr<ScratchDatabase> m_db;
    // Values the searches run over: sizes, names and codes as a trader keeps them.
    const QStringList m_values = {
        "DN160×7.7×4000", "DN160_7.7_4000",       "含量95%以上", "含量95以上", "PPR\\20×2.8",
        "PPR20×2.8",      "深圳市南山区翎澈商贸", "A_B%C\\D",    "AxByCzD",    "'; drop table Item; --"};

    QStringList found(const QString &text) const;
};

void TestTypedText::initTestCase()
{
    m_db = std::make_unique<ScratchDatabase>(QStringLiteral("typedtext"));
    QVERIFY(m_db->exec("CREATE TABLE Item(id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE)"));
    // Rows get ids in m_values order, and found sorts by id, so each expected list follows
    // m_values order.
    for (const QString &v : m_values)
        QVERIFY(m_db->exec("INSERT INTO Item(name) VALUES (?)", {v}));
}

QStringList TestTypedText::found(const QString &text) const
{
    QSqlQuery q(m_db->db());
    if (!q.prepare("SELECT name FROM Item WHERE " + Sql::likeContains("name") + " ORDER BY id")) {
        qWarning() << q.lastError().text();
        // A sentinel entry makes a failed query show up as a mismatch, instead of an empty list
        // that would pass the no-match cases.
        return {"<prepare failed>"};
    }
    q.addBindValue(Sql::containsPattern(text));
    if (!q.exec()) {
        qWarning() << q.lastError().text();
        return {"<failed>"};
    }
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void TestTypedText::searchMatchesWhatWasTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("underscore is itself") << "_" << QStringList{"DN160_7.7_4000", "A_B%C\\D"};
    QTest::newRow("percent is itself") << "%" << QStringList{"含量95%以上", "A_B%C\\D"};
    QTest::newRow("backslash is itself") << "\\" << QStringList{"PPR\\20×2.8", "A_B%C\\D"};
    // No value holds two percent signs in a row, so an empty result shows each sign was escaped
    // rather than acting as a wildcard.
    QTest::newRow("two wildcards in a row") << "%%" << QStringList{};
    QTest::newRow("underscore between digits") << "160_7" << QStringList{"DN160_7.7_4000"};
    QTest::newRow("percent inside a word") << "95%以" << QStringList{"含量95%以上"};
    QTest::newRow("all three together") << "_B%C\\" << QStringList{"A_B%C\\D"};
    // The text is bound as a value, so it is only ever compared against stored names.
    QTest::newRow("apostrophe and dashes") << "'; drop" << QStringList{"'; drop table Item; --"};
    QTest::newRow("letter case ignored as before") << "dn160×" << QStringList{"DN160×7.7×4000"};
    QTest::newRow("Chinese anywhere") << "南山区" << QStringList{"深圳市南山区翎澈商贸"};
    QTest::newRow("nothing like it") << "DN110" << QStringList{};
}

void TestTypedText::searchMatchesWhatWasTyped()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QCOMPARE(found(typed), expected);
}

// The boxes hold a column's width at most, but the pattern itself must never be what the database refuses:
// a text of 20,000 wildcard characters, each escaped, is still a pattern SQLite takes.
void TestTypedText::longSearchStaysWithinTheDatabasesLimit()
{
    // Each underscore gains a backslash and the text is wrapped in percent signs. That makes 20000
    // characters become 40002, still under SQLite's default LIKE pattern length limit of 50000
    // bytes.
    QCOMPARE(found(QString(20000, u'_')), QStringList{});
    QCOMPARE(found(QString(100, u'%')), QStringList{});
    QCOMPARE(Sql::containsPattern("a_b%c\\d"), QStringLiteral("%a\\_b\\%c\\\\d%"));
    QCOMPARE(Sql::likeContains("a.clientname"), QStringLiteral("a.clientname like ? escape '\\'"));
}

void TestTypedText::oneLineText_data()
{
    QTest::addColumn<QString>("handedIn");
    QTest::addColumn<QString>("kept");
    QTest::newRow("plain text stays") << "华南五金机电设备有限公司"
                                      << "华南五金机电设备有限公司";
    QTest::newRow("tab") << "DN160\t×7.7"
                         << "DN160×7.7";
    QTest::newRow("line breaks of every kind") << "螺丝\r\nM6\n镀锌\r垫片"
                                               << "螺丝M6镀锌垫片";
    // The literal is split because a hex escape consumes every following hex digit. "\x01"
    // followed directly by "0" would otherwise parse as one escape.
    QTest::newRow("C0 controls, DEL and C1") << QString("K\x01"
                                                        "0\x1B"
                                                        "1\x7F"
                                                        "2")
                                                    + QChar(0x85) + QChar(0x9F) + "3"
                                             << "K0123";
    QTest::newRow("right-to-left override")
        << QString("单价") + QChar(0x202E) + "00.521" + QChar(0x202C) << "单价00.521";
    QTest::newRow("isolates and marks") << QString(QChar(0x2066)) + "PE100" + QChar(0x2069) + QChar(0x200F)
                                               + QChar(0x200E) + QChar(0x061C)
                                        << "PE100";
    QTest::newRow("line and paragraph separators") << QString("甲") + QChar(0x2028) + "乙" + QChar(0x2029) << "甲乙";
    // The zero-width joiner inside the emoji is kept, while the direction marks in the row above
    // are removed.
    QTest::newRow("emoji and joiner stay")
        << QString::fromUtf8("👨‍🔧 维修") << QString::fromUtf8("👨‍🔧 维修");
    QTest::newRow("blanks stay") << "  M8 × 40  "
                                 << "  M8 × 40  ";
}

void TestTypedText::oneLineText()
{
    QFETCH(QString, handedIn);
    QFETCH(QString, kept);
    QCOMPARE(Sql::oneLineText(handedIn), kept);
}

void TestTypedText::memoText_data()
{
    QTest::addColumn<QString>("handedIn");
    QTest::addColumn<QString>("kept");
    QTest::newRow("lines and tabs stay") << "第一行\n\t第二行"
                                         << "第一行\n\t第二行";
    QTest::newRow("CRLF and CR become LF") << "甲\r\n乙\r丙"
                                           << "甲\n乙\n丙";
    // A bell, a vertical tab and a right-to-left override all go, while the line and tab kept in
    // the first row show that only these controls are dropped.
    QTest::newRow("other controls go") << QString("送\x07货") + QChar(0x202E) + "备注\x0B"
                                       << "送货备注";
}

void TestTypedText::memoText()
{
    QFETCH(QString, handedIn);
    QFETCH(QString, kept);
    QCOMPARE(Sql::memoText(handedIn), kept);
}

QTEST_GUILESS_MAIN(TestTypedText)
#include "tst_typedtext.moc"
