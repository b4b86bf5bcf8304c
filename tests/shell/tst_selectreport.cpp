/*
 * Drives the report layout chooser TFrmSelectReport against a LayoutStore kept in the fixture's
 * Report.db. It checks which layout becomes the class default when the dialog closes, and how
 * printing goes through the main window's report engine. It also checks how the developer
 * functions (delete, import, replace, deleting the whole database file) depend on the logged-in
 * user's rights and on confirmation boxes. Each test builds a fresh Chooser, which seeds class "A"
 * with two layouts and marks the first as default. Message boxes are recorded and answered through
 * the fixture's message service, with answers queued before the call that asks.
 */
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLayoutIO.h"
#include "platform/widgets/MessageService.h"
#include "shell/DataModule.h"
#include "shell/LayoutStore.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/PasswordHash.h"
#include "shell/RightsTree.h"
#include "shell/SelectReportLayout.h"
#include "tests/common/HostileLayoutFiles.h"
#include "tests/common/TestFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QTableWidget>
#include <QtTest>

// The layout chooser: the default chosen on closing, printing with the chooser's fix-ups, and the
// developer functions behind rights.
class TestSelectReport : public QObject
{
    Q_OBJECT
private slots:
    void defaultOnClosing();
    void printsWithChosenLayout();
    void developerFunctionsNeedRights();
    void importChecksTheFile();
    void importAndReplaceRefuseHostileFiles();
    void deleteReportDbAsksAndKeepsCopy();
};

namespace {
// Serialises a one-page layout whose report title band, 80 high, holds two memo objects: Memo1 at
// x = memo1Left and Price below it. Passing 600 puts Memo1 far to the right, so printing can show
// whether its designed position survives.
QByteArray layoutBytes(double memo1Left = 10)
{
    ReportLayout layout;
    ReportPage *page = layout.addPage();
    page->name = QStringLiteral("Page1");
    ReportBand *title = page->addBand(BandType::ReportTitle, QStringLiteral("Title"), 80);
    // Each memo is moved into the layout, which takes ownership through the unique_ptr, so m must
    // not be used after the call.
    auto add = [&](const QString &name, const QString &text, QRectF g) {
        auto m = std::make_unique<MemoObject>();
        m->name = name;
        m->setText(text);
        m->geometry = g;
        layout.addObject(title, std::move(m));
    };
    add(QStringLiteral("Memo1"), QStringLiteral("x"), QRectF(memo1Left, 0, 200, 30));
    add(QStringLiteral("Price"), QStringLiteral("单价 12.50"), QRectF(0, 40, 100, 18));
    return ReportLayoutIO::save(layout);
}

// Test fixture for the chooser: a database whose class "A" holds two stored layouts, the first of
// them marked default.
struct Chooser
{
    TestFixture fx;
    // Declared after fx because members are built in declaration order, and the store's file path
    // comes from the fixture.
    LayoutStore store{fx.systemFile(QStringLiteral("Report.db"))};
    // Row ids of the two seeded layouts: first (Memo1 at 600, named 甲) starts as the default and
    // second (Memo1 at 10, named 乙) does not.
    qint64 first = 0, second = 0;
    Chooser()
    {
        // Removes every stored layout of the note and statement classes before seeding.
        for (const QString &cls : {LayoutStore::kClassNote, LayoutStore::kClassStatement})
            for (const StoredLayout &l : store.layouts(cls))
                store.remove(l.id);
        // insert returns an optional id, and dereferencing it assumes the insert succeeded.
        first = *store.insert("A", "甲", layoutBytes(600), "u");
        second = *store.insert("A", "乙", layoutBytes(), "u");
        store.makeDefault("A", first);
    }
    // Adds an employee whose password is the hash of "p", with A_Flag -1 for a super user and 0
    // otherwise, and with xtwh as the rights string. It then logs in as that code and returns true
    // only if both steps succeed.
    bool addUser(const QString &code, bool super, const QString &xtwh)
    {
        return fx.exec(QStringLiteral("Insert Into Employee (A_Code, A_Name, A_PassWord, A_State, A_Flag, A_XTWH, "
                                      "A_JCSJ, A_XSGL) Values (?, ?, ?, 0, ?, ?, '0', '0')"),
                       {code, code, PasswordHash::hash(QStringLiteral("p"), PasswordHash::kMinIterations),
                        super ? -1 : 0, xtwh})
               && fx.loginAs(code);
    }
};
} // namespace

// Closing the dialog, by cancelling or accepting, saves the selected row as the class default, but
// writes nothing when that row already is the default.
void TestSelectReport::defaultOnClosing()
{
    Chooser c;
    {
        TFrmSelectReport w(nullptr, "A", false, 1, c.store);
        QCOMPARE(w.currentIndex(), 0); // the default is selected on opening
        // Row 1 is the second layout, so cancelling here moves the default from first to second.
        w.selectRow(1);
        w.reject(); // cancelling without printing still makes it the default
    }
    QCOMPARE(c.store.defaultLayout("A")->id, c.second);
    // The old default's flag is cleared to an empty string, which leaves one default per class.
    QCOMPARE(c.store.layout(c.first)->defaultFlag, QString());
    {
        TFrmSelectReport w(nullptr, "A", false, 1, c.store);
        // On reopening, row 1 is preselected because it is now the stored default.
        QCOMPARE(w.currentIndex(), 1);
        const QString before = c.store.layout(c.second)->modifyDate;
        w.accept();
        // Accepting with the default already selected leaves modifyDate unchanged, which shows
        // that no row was rewritten.
        QCOMPARE(c.store.layout(c.second)->modifyDate, before);
    }
    // An empty list: nothing prints and nothing is written.
    TFrmSelectReport empty(nullptr, "B", true, 1, c.store);
    // -1 means no row is selected, because class "B" holds no layouts.
    QCOMPARE(empty.currentIndex(), -1);
    QVERIFY(!empty.RzBitBtn2Click());
    empty.reject();
    QVERIFY(!c.store.defaultLayout("B"));
}

// Prints layout 甲 through the main window's report engine into a recording backend instead of a
// printer. The print dialog is off so the test does not block.
void TestSelectReport::printsWithChosenLayout()
{
    Chooser c;
    TDM1 dm;
    TFMain main;
    auto backend = std::make_unique<RecordingPrinterBackend>();
    // rec is kept as a non-owning pointer so the jobs can be read after the engine takes the
    // backend.
    RecordingPrinterBackend *rec = backend.get();
    main.RMReport1->setPrinterBackend(std::move(backend));
    main.RMReport1->setShowPrintDialog(false);
    // The company name set here must appear among the printed first page's texts.
    LoginContext::instance().CurCompanyName = QStringLiteral("甲贸易公司");
    TFrmSelectReport w(nullptr, "A", true, 1, c.store);
    w.findChild<QCheckBox *>("CheckBox1")->setChecked(true);
    QVERIFY(w.RzBitBtn2Click());
    // One click records exactly one job.
    QCOMPARE(rec->jobs.size(), 1);
    QVERIFY(rec->jobs.front().firstPageTexts.contains(QStringLiteral("甲贸易公司")));
    // The Price memo's text must not be among the first page's texts.
    QVERIFY(!rec->jobs.front().firstPageTexts.contains(QStringLiteral("单价 12.50")));
    // Unlike the default printing, the chooser keeps a "Memo1" far to the right where it was designed.
    QCOMPARE(main.RMReport1->findMemo(QStringLiteral("Memo1"))->geometry.left(), 600.0);
    // The engine's file name is set to the chosen layout's name.
    QCOMPARE(main.RMReport1->fileName(), QStringLiteral("甲"));
}

// Rights decide which developer functions the dialog offers. A rights string of 40 '0' characters
// gives none, while Rights::encode of XTWH entry 11 gives Delete but not Import.
void TestSelectReport::developerFunctionsNeedRights()
{
    Chooser c;
    QVERIFY(c.addUser(QStringLiteral("clerk"), false, QString(40, QLatin1Char('0'))));
    TFrmSelectReport w(nullptr, "A", false, 1, c.store);
    // Nothing is offered, yet runFunction is still called below to show that it refuses, says so,
    // and changes nothing.
    QVERIFY(w.allowedFunctions().isEmpty());
    c.fx.messages().clear();
    QVERIFY(!w.runFunction(TFrmSelectReport::DevFunction::Delete));
    QVERIFY(c.fx.messages().texts().join('|').contains(QStringLiteral("您没有该操作权限！")));
    QCOMPARE(c.store.layouts("A").size(), 2);
    // Deleting the whole database file is refused as well, and the file stays in place.
    QVERIFY(!w.deleteReportDb());
    QVERIFY(QFile::exists(c.store.path()));

    QVERIFY(c.addUser(QStringLiteral("keeper"), false, Rights::encode(Rights::Tree::XTWH, {11})));
    TFrmSelectReport w2(nullptr, "A", false, 1, c.store);
    QVERIFY(w2.allowedFunctions().contains(TFrmSelectReport::DevFunction::Delete));
    QVERIFY(!w2.allowedFunctions().contains(TFrmSelectReport::DevFunction::Import));
    // Row 0 is the first seeded layout, which is the current default.
    w2.selectRow(0);
    // asked first: No keeps the layout, Yes deletes it
    const QString name = c.store.layouts("A").front().name;
    c.fx.messages().clear();
    // The queued No answers the confirmation box, so nothing is deleted.
    c.fx.messages().queueAnswer(MessageService::Answer::No);
    QVERIFY(!w2.runFunction(TFrmSelectReport::DevFunction::Delete));
    QCOMPARE(c.store.layouts("A").size(), 2);
    QCOMPARE(c.fx.messages().boxes().size(), 1);
    QCOMPARE(c.fx.messages().boxes().front().text, QStringLiteral("您确定要删除打印样式“%1”吗？").arg(name));
    QCOMPARE(c.fx.messages().boxes().front().buttons, MessageService::Buttons::YesNo);
    QCOMPARE(c.fx.messages().boxes().front().caption, QStringLiteral("提示"));
    // No answer is queued for this second box, and the delete goes ahead.
    QVERIFY(w2.runFunction(TFrmSelectReport::DevFunction::Delete));
    QCOMPARE(c.fx.messages().boxes().size(), 2);
    // One layout remains, and it is the second seeded one.
    QCOMPARE(c.store.layouts("A").size(), 1);
    w2.reject(); // the remaining layout becomes the default
    QCOMPARE(c.store.defaultLayout("A")->id, c.second);
}

// Import takes a file path. It refuses arbitrary bytes written to a .rmf file, and appends a file
// written by layoutBytes.
void TestSelectReport::importChecksTheFile()
{
    Chooser c;
    // Logged in as admin so that Import is allowed.
    QVERIFY(c.fx.loginAdmin());
    TFrmSelectReport w(nullptr, "A", false, 1, c.store);
    const QString foreign = (c.fx.tempDir() + QStringLiteral("foreign.rmf"));
    QFile f(foreign);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("RMF\x01\x02 not a layout of ours");
    f.close();
    QVERIFY(!w.runFunction(TFrmSelectReport::DevFunction::Import, foreign));
    QVERIFY(c.fx.messages().texts().join('|').contains(QStringLiteral("打印样式导入失败！")));
    // The failed import leaves the two seeded layouts untouched.
    QCOMPARE(c.store.layouts("A").size(), 2);

    const QString good = (c.fx.tempDir() + QStringLiteral("新样式.rmf"));
    QFile g(good);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(layoutBytes());
    g.close();
    QVERIFY(w.runFunction(TFrmSelectReport::DevFunction::Import, good));
    QCOMPARE(c.store.layouts("A").size(), 3);
    // The new layout takes the file's base name without the .rmf suffix and is listed last.
    QCOMPARE(c.store.layouts("A").last().name, QStringLiteral("新样式"));
}

// The developer's append and replace take no hostile file: each is refused with its reason and the
// stored layouts stay exactly as they were.
void TestSelectReport::importAndReplaceRefuseHostileFiles()
{
    Chooser c;
    QVERIFY(c.fx.loginAdmin());
    // Writes each hostile sample file into the temp dir. The list must not be empty, or the loops
    // below would prove nothing.
    const QList<HostileLayoutFiles::File> files = HostileLayoutFiles::write(c.fx.tempDir());
    QVERIFY(!files.isEmpty());
    // Joins the id, name, hex of the stored bytes and modifyDate of every layout in class "A", so
    // a change to any of these fields shows as a difference.
    const auto snapshot = [&] {
        QStringList out;
        for (const StoredLayout &l : c.store.layouts("A"))
            out << QString::number(l.id) + l.name + QString::fromLatin1(l.content.toHex()) + l.modifyDate;
        return out;
    };
    const QStringList before = snapshot();
    TFrmSelectReport w(nullptr, "A", false, 1, c.store);
    // Row 1 is selected so that Replace has a target layout.
    w.selectRow(1);
    for (const auto f : {TFrmSelectReport::DevFunction::Import, TFrmSelectReport::DevFunction::Replace}) {
        // The function's caption is part of the expected failure message.
        const QString word = TFrmSelectReport::functionCaption(f);
        for (const HostileLayoutFiles::File &file : files) {
            c.fx.messages().clear();
            // Peak memory is read before and after each attempt, so a file that inflates memory
            // while being parsed fails. The limit is 64 × 1024 × 1024 = 67108864 bytes.
            const qint64 peak = HostileLayoutFiles::peakMemory();
            QVERIFY(!w.runFunction(f, file.path));
            QVERIFY2(HostileLayoutFiles::peakMemory() - peak < 64LL * 1024 * 1024, qPrintable(file.name));
            // Each refusal shows exactly one box.
            QCOMPARE(c.fx.messages().boxes().size(), 1);
            const QString text = c.fx.messages().texts().front();
            // The message must start with "打印样式", the caption and "失败！" followed by a newline, and
            // must contain the file's own reason somewhere.
            QVERIFY2(text.startsWith(QStringLiteral("打印样式") + word + QStringLiteral("失败！\n"))
                         && text.contains(file.reason),
                     qPrintable(file.name + QStringLiteral(": ") + text));
            // Compared after every file, so the failing row names the sample that changed the
            // store.
            QCOMPARE(snapshot(), before);
        }
    }
}

// Deleting the whole Report.db asks first. No keeps the file; Yes removes it but leaves a copy at
// the same path plus ".bak".
void TestSelectReport::deleteReportDbAsksAndKeepsCopy()
{
    Chooser c;
    QVERIFY(c.fx.loginAdmin());
    TFrmSelectReport w(nullptr, "A", false, 1, c.store);
    c.fx.messages().queueAnswer(MessageService::Answer::No);
    QVERIFY(!w.deleteReportDb());
    QVERIFY(QFile::exists(c.store.path()));
    c.fx.messages().queueAnswer(MessageService::Answer::Yes);
    QVERIFY(w.deleteReportDb());
    QVERIFY(!QFile::exists(c.store.path()));
    QVERIFY(QFile::exists(c.store.path() + QStringLiteral(".bak")));
    w.reject(); // closing with the file gone writes nothing
}

QTEST_MAIN(TestSelectReport)
#include "tst_selectreport.moc"
