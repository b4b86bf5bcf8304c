/*
 * Tests the settings layer: the SettingsEncoding parsers and writers for flags, integers,
 * booleans, label styles and colours, plus the SysParamsCache and SysFieldsList containers and
 * caption renaming. It also covers DataBaseInfo row access and SettingsLoader filling a TFMain
 * from a fixture database. The pure functions are table driven through _data slots. The loader
 * tests first write rows with DataBaseInfo::write or SQL, then call LoadSysParams or
 * LoadSysFields, and finally read back the main window's params, actions, report variables and
 * background picture. Several checks round-trip a value through its text form so that parser and
 * writer stay in step.
 */
#include "platform/os/AppPaths.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/SettingsEncoding.h"
#include "shell/SettingsLoader.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

using namespace SettingsEncoding;

// Each slot ending in _data feeds rows to the slot of the same name without the suffix, and QtTest
// runs that slot once per row.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void flags_data();
    void flags();
    void integers_data();
    void integers();
    void booleans_data();
    void booleans();
    void labelStyles_data();
    void labelStyles();
    void colours_data();
    void colours();
    void cacheAndFields();
    void renameCaption_data();
    void renameCaption();

    void dataBaseInfoAccess();
    void loadSysParams_data();
    void loadSysParams();
    void background_data();
    void background();
    void loadSysFields();
    void applyLabelStyle_data();
    void applyLabelStyle();
};

// Only an exact uppercase "Y" is on. Lowercase, a trailing blank and empty text all count as off.
void TestSettings::flags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");
    QTest::newRow("Y") << "Y" << true;
    QTest::newRow("y") << "y" << false;
    QTest::newRow("N") << "N" << false;
    QTest::newRow("Y blank") << "Y " << false;
    QTest::newRow("empty") << "" << false;
}

void TestSettings::flags()
{
    QFETCH(QString, text);
    QFETCH(bool, on);
    QCOMPARE(isFlagOn(text), on);
}

// parseInt accepts decimal text with leading blanks, as well as "$" or "0x" hex, as long as the
// value fits 32 bits. "$FFFFFFFF" comes back as -1, the signed int with all bits set. Nine hex
// digits or 99999999999 overflow and fail, and so do trailing blanks, a bare "$" and fullwidth
// digits.
void TestSettings::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << "30" << true << 30;
    QTest::newRow("negative") << "-7" << true << -7;
    QTest::newRow("leading blanks") << "  12" << true << 12;
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("dollar hex") << "$000000FF" << true << 255;
    QTest::newRow("dollar lower") << "$00ff00" << true << 0xff00;
    QTest::newRow("0x hex") << "0x1F" << true << 31;
    QTest::newRow("full 32 bits") << "$FFFFFFFF" << true << -1;
    QTest::newRow("too big") << "99999999999" << false << 0;
    QTest::newRow("hex too long") << "$1FFFFFFFF" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("dollar only") << "$" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("fullwidth digits") << "３０" << false << 0;
}

void TestSettings::integers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    // Invalid text gives an empty optional, and toInt then returns its fallback, which is -99
    // here.
    const auto v = parseInt(text);
    QCOMPARE(v.has_value(), valid);
    if (valid)
        QCOMPARE(*v, value);
    QCOMPARE(toInt(text, -99), valid ? value : -99);
}

// "-1", "1" and "True" read as true, and "0" and "false" as false. Anything else, including empty
// text, gives the fallback.
void TestSettings::booleans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("value");
    QTest::newRow("-1") << "-1" << false << true;
    QTest::newRow("0") << "0" << true << false;
    QTest::newRow("1") << "1" << false << true;
    QTest::newRow("True") << "True" << false << true;
    QTest::newRow("false") << "false" << true << false;
    QTest::newRow("garbage -> fallback false") << "Y" << false << false;
    QTest::newRow("garbage -> fallback true") << "maybe" << true << true;
    QTest::newRow("empty") << "" << true << true;
}

void TestSettings::booleans()
{
    QFETCH(QString, text);
    QFETCH(bool, fallback);
    QFETCH(bool, value);
    QCOMPARE(textToBool(text, fallback), value);
    // boolText's output must parse back to the same value.
    QCOMPARE(textToBool(boolText(value)), value);
}

// Each character is one flag, in the order bold, italic, underline, with "1" meaning on. Missing
// or non-digit characters are off, so "1" alone gives bold only.
void TestSettings::labelStyles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::newRow("101") << "101" << true << false << true;
    QTest::newRow("010") << "010" << false << true << false;
    QTest::newRow("empty") << "" << false << false << false;
    QTest::newRow("short") << "1" << true << false << false;
    QTest::newRow("not digits") << "YYY" << false << false << false;
}

void TestSettings::labelStyles()
{
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    const LabelStyle s = labelStyle(text);
    QCOMPARE(s.bold, bold);
    QCOMPARE(s.italic, italic);
    QCOMPARE(s.underline, underline);
    // Writing the style back to text and parsing it again must keep bold and underline.
    const LabelStyle back = labelStyle(labelStyleText(s));
    QCOMPARE(back.bold, bold);
    QCOMPARE(back.underline, underline);
}

// Colour text is a 32-bit integer with red in the lowest byte. "$00123456" gives red 0x56, green
// 0x34 and blue 0x12, and 65280 = 0xFF00 is pure green. "$FF000008", with a non-zero top byte, is
// rejected, as are a non-hex digit and empty text.
void TestSettings::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red") << "$000000FF" << true << QColor(255, 0, 0);
    QTest::newRow("blue") << "$00FF0000" << true << QColor(0, 0, 255);
    QTest::newRow("mixed") << "$00123456" << true << QColor(0x56, 0x34, 0x12);
    QTest::newRow("decimal") << "65280" << true << QColor(0, 255, 0);
    QTest::newRow("system colour") << "$FF000008" << false << QColor();
    QTest::newRow("malformed") << "$00GG0000" << false << QColor();
    QTest::newRow("empty") << "" << false << QColor();
}

void TestSettings::colours()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QColor, colour);
    const auto c = SettingsEncoding::colour(text);
    QCOMPARE(c.has_value(), valid);
    if (valid) {
        QCOMPARE(*c, colour);
        // colourText must write a form that parses back to the same colour.
        QCOMPARE(SettingsEncoding::colour(colourText(*c)), c);
    }
}

void TestSettings::cacheAndFields()
{
    // The cache keeps only a fixed set of row ids, from 1011 to 1127 with gaps such as 1072 and
    // 1081. Calling set with any other id, like 1128, is ignored, and reading that id gives empty
    // text.
    SysParamsCache cache;
    QVERIFY(cache.value(1071).isEmpty());
    cache.set(1071, QStringLiteral("1"));
    cache.set(1128, QStringLiteral("Y")); // not a cached row
    QCOMPARE(cache(1071), QStringLiteral("1"));
    QVERIFY(cache(1128).isEmpty());
    QCOMPARE(SysParamsCache::cachedRows().first(), 1011);
    QCOMPARE(SysParamsCache::cachedRows().last(), 1127);
    QVERIFY(!SysParamsCache::isCached(1072));
    QVERIFY(!SysParamsCache::isCached(1081));
    QVERIFY(SysParamsCache::isCached(1085));

    // The list keeps at most 102 words and is indexed from 1. So of the 110 words assigned,
    // fields(1) is "1" and fields(102) is "102", while indices 0 and 103 give empty text.
    SysFieldsList fields;
    QStringList words;
    for (int i = 1; i <= 110; ++i)
        words << QString::number(i);
    fields.assign(words);
    QCOMPARE(fields.size(), 102);
    QCOMPARE(fields(1), QStringLiteral("1"));
    QCOMPARE(fields(102), QStringLiteral("102"));
    QVERIFY(fields(103).isEmpty());
    QVERIFY(fields(0).isEmpty());
}

// Every occurrence of word is replaced, and then blanks are removed from the result, even when the
// word is absent. An empty replacement leaves the caption untouched, blanks included.
void TestSettings::renameCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");
    QTest::newRow("plain") << "客户资料"
                           << "客户"
                           << "会员"
                           << "会员资料";
    QTest::newRow("blank removed") << "客户资料"
                                   << "客户"
                                   << "大 客户"
                                   << "大客户资料";
    QTest::newRow("empty keeps") << "客 户资料"
                                 << "客户"
                                 << ""
                                 << "客 户资料";
    QTest::newRow("word absent, blanks go") << "产品 类别"
                                            << "客户"
                                            << "会员"
                                            << "产品类别";
    QTest::newRow("every occurrence") << "送货送货"
                                      << "送货"
                                      << "发货"
                                      << "发货发货";
}

void TestSettings::renameCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, word);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    // The free function is called with :: because inside this member the test slot of the same
    // name would hide it.
    QCOMPARE(::renameCaption(caption, word, replacement), result);
}

void TestSettings::dataBaseInfoAccess()
{
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    // The text with a quote, a semicolon and a comment marker must be stored and read back
    // character for character.
    QVERIFY(DataBaseInfo::write(fx.db(), 1071, QStringLiteral("x'; drop table DataBaseInfo; --")));
    QCOMPARE(DataBaseInfo::value(fx.db(), 1071).value_or(QString()), QStringLiteral("x'; drop table DataBaseInfo; --"));
    QString error;
    QVERIFY(!DataBaseInfo::write(fx.db(), 999999, QStringLiteral("v"), &error)); // never inserts
    // A failed write fills the optional error string.
    QVERIFY(!error.isEmpty());
    QVERIFY(!DataBaseInfo::value(fx.db(), 999999).has_value());
    // With a list of ids, read returns only the ids that have rows, so 999999 is left out.
    const auto rows = DataBaseInfo::read(fx.db(), {1128, 1146, 1147, 999999});
    QVERIFY(rows.contains(1128));
    QVERIFY(!rows.contains(999999));
    // Without a list, read returns every row, and the fixture holds more than 100.
    QVERIFY(DataBaseInfo::read(fx.db()).size() > 100);
}

// Runs the loader once as an ordinary user and once as a super user.
void TestSettings::loadSysParams_data()
{
    QTest::addColumn<bool>("superUser");
    QTest::newRow("ordinary user") << false;
    QTest::newRow("super user") << true;
}

void TestSettings::loadSysParams()
{
    QFETCH(bool, superUser);
    TestFixture fx;
    QVERIFY(fx.isValid());
    // The values of rows 1024 and 1025 are later read back as report variables rather than as
    // params.
    const QList<QPair<int, QString>> values = {{1011, "2"},      {1026, "1"},      {1071, "1"}, {1127, "$000000FF"},
                                               {1024, "备注甲"}, {1025, "联色乙"}, {1138, "N"}, {1139, "Y"},
                                               {1140, "y"},      {1141, "Y"},      {1142, "N"}, {1131, "Y"}};
    for (const auto &v : values)
        QVERIFY(DataBaseInfo::write(fx.db(), v.first, v.second));
    // Row 1125 is deleted so the loader finds no row for it.
    QVERIFY(fx.exec(QStringLiteral("Delete From DataBaseInfo Where ID = 1125")));

    TFMain main;
    // Preset before loading; the loader must leave it alone because its row is missing.
    main.SysParams().set(1125, QStringLiteral("kept"));
    int calendars = 0;
    // Counts how often loading calls the calendar hook; exactly one call is expected.
    main.openCalendarHook = [&calendars] { ++calendars; };
    QVERIFY(SettingsLoader::LoadSysParams(main, fx.db(), superUser));

    QCOMPARE(main.SysParam(1011), QStringLiteral("2"));
    QCOMPARE(main.SysParam(1071), QStringLiteral("1"));
    QCOMPARE(main.SysParam(1127), QStringLiteral("$000000FF"));
    QCOMPARE(main.SysParam(1125), QStringLiteral("kept")); // missing row leaves the entry
    QVERIFY(main.SysParam(1024).isEmpty());                // goes to the report variable instead
    QCOMPARE(main.reportVariable(QStringLiteral("送货备注")), QStringLiteral("备注甲"));
    QCOMPARE(main.reportVariable(QStringLiteral("联色说明")), QStringLiteral("联色乙"));
    QCOMPARE(calendars, 1);

    // Expected enabled state of each action for an ordinary user. A super user gets all of them
    // enabled, and every action stays visible either way.
    const QMap<QString, bool> enabled = {{"Act_BatchBack", false},
                                         {"Act_SysInit", true},
                                         {"Act_SysLog", false},
                                         {"Act_PrintStyle", true},
                                         {"Act_Compression", false}};
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it) {
        QAction *a = main.action(it.key());
        QVERIFY(a);
        QCOMPARE(a->isEnabled(), superUser || it.value());
        QVERIFY(a->isVisible());
    }
}

void TestSettings::background_data()
{
    // Row 1129 holds a picture path and row 1130 its display mode. Uppercase "Y" shows the own
    // picture unstretched, lowercase "y" stretches it, and a missing file falls back to the
    // program's Background.jpg, stretched. With no path and no default picture, nothing is shown.
    QTest::addColumn<QString>("row1129");
    QTest::addColumn<bool>("defaultPicture");
    QTest::addColumn<QString>("row1130");
    QTest::addColumn<QSize>("expected"); // picture size shown, empty: none
    QTest::addColumn<bool>("stretch");
    QTest::newRow("own picture, Y") << "own.png" << true << "Y" << QSize(30, 20) << false;
    QTest::newRow("own picture, y stretches") << "own.png" << true << "y" << QSize(30, 20) << true;
    QTest::newRow("missing file, default") << "missing.png" << true << "N" << QSize(40, 10) << true;
    QTest::newRow("nothing") << "" << false << "Y" << QSize() << false;
}

void TestSettings::background()
{
    QFETCH(QString, row1129);
    QFETCH(bool, defaultPicture);
    QFETCH(QString, row1130);
    QFETCH(QSize, expected);
    QFETCH(bool, stretch);
    TestFixture fx;
    QVERIFY(fx.isValid());
    QImage own(30, 20, QImage::Format_RGB32);
    own.fill(Qt::red);
    QVERIFY(own.save(fx.tempDir() + "own.png"));
    // Removed first so the default picture exists only in rows that ask for it.
    QFile::remove(fx.programFile("Background.jpg"));
    if (defaultPicture) {
        QImage def(40, 10, QImage::Format_RGB32);
        def.fill(Qt::blue);
        QVERIFY(def.save(fx.programFile("Background.jpg"), "JPG"));
    }
    // An empty row1129 writes an empty path rather than the bare temp dir.
    QVERIFY(DataBaseInfo::write(fx.db(), 1129, row1129.isEmpty() ? QString() : fx.tempDir() + row1129));
    QVERIFY(DataBaseInfo::write(fx.db(), 1130, row1130));
    TFMain main;
    SettingsLoader::LoadSysParams(main, fx.db(), false);
    // QSize() is invalid, so the no-picture row is compared against a 0x0 picture.
    QCOMPARE(main.findChild<TBackgroundPicture *>("Image1")->picture().size(),
             expected.isValid() ? expected : QSize(0, 0));
    if (expected.isValid())
        QCOMPARE(main.findChild<TBackgroundPicture *>("Image1")->stretch(), stretch);

    // Proportional pictures are only scaled down, and centred.
    TBackgroundPicture pic;
    // Unstretched, the 200x100 image keeps its size in a 400x300 area and is centred at
    // ((400-200)/2, (300-100)/2) = (100, 100). In a 100x300 area it is halved to 100x50 and
    // centred at y = (300-50)/2 = 125. Stretched, it fills the whole area.
    QImage img(200, 100, QImage::Format_RGB32);
    pic.setPicture(img);
    pic.setStretch(false);
    QCOMPARE(pic.targetRect(QSize(400, 300)), QRect(100, 100, 200, 100));
    QCOMPARE(pic.targetRect(QSize(100, 300)), QRect(0, 125, 100, 50));
    pic.setStretch(true);
    QCOMPARE(pic.targetRect(QSize(100, 300)), QRect(0, 0, 100, 300));
}

void TestSettings::loadSysFields()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    // The third term (客户) gets a word with a blank; the 11th (产品) and the 1st (送货) too; 2nd stays.
    QVERIFY(fx.exec(QStringLiteral("Update tSysField Set fNameB = ''")));
    // Picks the nth row in fCode order, counting from 1 and hence using offset n-1, and sets its
    // fNameB.
    auto setNth = [&](int n, const QString &word) {
        return fx.exec(QStringLiteral("Update tSysField Set fNameB = ? Where fID = (Select fID From tSysField "
                                      "Order By fCode Limit 1 Offset ?)"),
                       {word, n - 1});
    };
    QVERIFY(setNth(3, QStringLiteral("会 员")));
    QVERIFY(setNth(11, QStringLiteral("商品")));
    QVERIFY(setNth(1, QStringLiteral("发货")));

    TFMain main;
    QVERIFY(SettingsLoader::LoadSysFields(main, fx.db()));
    // The loaded word keeps its blank; only the captions built from it drop blanks.
    QCOMPARE(main.SysFields().at(3), QStringLiteral("会 员"));
    QVERIFY(main.SysFields().at(2).isEmpty());
    // Each caption has its term replaced and its blanks removed, while the sales parameter caption
    // is expected to keep its original text.
    QCOMPARE(main.action("Act_Client")->text(), QStringLiteral("会员资料"));
    QCOMPARE(main.action("Act_Product")->text(), QStringLiteral("商品资料"));
    QCOMPARE(main.action("Act_Class")->text(), QStringLiteral("商品类别"));
    QCOMPARE(main.action("Act_Sales")->text(), QStringLiteral("发货开单"));
    QCOMPARE(main.action("Act_SaleReport")->text(), QStringLiteral("发货报表"));
    QCOMPARE(main.action("Act_SalesParam")->text(), QStringLiteral("送货单参数设置"));
}

// Row 1126 holds the bold, italic and underline digits and row 1127 the colour. A colour that does
// not parse leaves the label's ordinary window-text colour.
void TestSettings::applyLabelStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QColor>("expected"); // invalid: the ordinary text colour
    QTest::newRow("101 red") << "101"
                             << "$000000FF" << true << false << true << QColor(Qt::red);
    QTest::newRow("empty") << ""
                           << "$00FF0000" << false << false << false << QColor(Qt::blue);
    QTest::newRow("malformed colour") << "010"
                                      << "red" << false << true << false << QColor();
}

void TestSettings::applyLabelStyle()
{
    QFETCH(QString, style);
    QFETCH(QString, colour);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(QColor, expected);
    TestFixture fx;
    TFMain main;
    main.SysParams().set(1126, style);
    main.SysParams().set(1127, colour);
    QLabel label;
    // The font starts opposite to the expected bold and italic, so the test sees ApplyLabelStyle
    // set each of them in both directions.
    QFont f = label.font();
    f.setBold(!bold);
    f.setItalic(!italic);
    label.setFont(f);
    main.ApplyLabelStyle(&label);
    QCOMPARE(label.font().bold(), bold);
    QCOMPARE(label.font().italic(), italic);
    QCOMPARE(label.font().underline(), underline);
    // With no expected colour, the label must show the application palette's WindowText colour for
    // a label.
    const QColor want = expected.isValid() ? expected : QApplication::palette(&label).color(QPalette::WindowText);
    QCOMPARE(label.palette().color(QPalette::WindowText), want);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
