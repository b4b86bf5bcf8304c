/*
 * Tests the system parameters window TFrmSysInfo, its rules helper SysInfoRules and its grids, and
 * the company window TFrmCompanyInfo. The fixture m_fx, the main window m_main, setRow/row and the
 * round-trip helpers come from SettingsWindowTest. init starts the fixture, installs scripted file
 * dialogs and points the autostart folder into a temporary directory; cleanup undoes both before
 * stopping the fixture. Most tests set rows, open a window, change widgets found by objectName,
 * and call save() or saveRow(). They then check the database, the main window's cache and the
 * boxes recorded by the fixture's message service, queuing answers before any question is asked.
 */
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PictureBox.h"
#include "shell/FrmCompanyInfo.h"
#include "shell/FrmSysInfo.h"
#include "shell/FrmSysInfoGrids.h"
#include "shell/FrmSysInfoRules.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/PasswordHash.h"
#include "shell/RightsCheck.h"
#include "shell/ShellWindows.h"
#include "tests/common/SettingsWindowTest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using Answer = MessageService::Answer;

// The system parameters window and the company information window.
class TestSettingsWindows : public SettingsWindowTest
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sysRoundTrip_data();
    void sysRoundTrip();
    void sysCacheAndFolder();
    void unreadableSettingsSaveNothing();
    void syncFailureIsTold_data();
    void syncFailureIsTold();
    void numberSample_data();
    void numberSample();
    void numberingGrid();
    void termsOnlyWhenShown();
    void autostartFile();
    void autostartSwitchedOffByDesktop_data();
    void autostartSwitchedOffByDesktop();
    void keyFieldSample();
    void companyCaptionRebuilt();
    void companyLogo();
    void companyRightsAndClosing();
    void dialogTitleBarHasCloseOnly_data();
    void dialogTitleBarHasCloseOnly();

private:
    // Replaced in every init; tests queue the file name a dialog should return before the action
    // that opens it.
    ScriptedFileDialogs *m_files = nullptr;
    // One temporary folder for the whole run; the autostart path points at its "autostart"
    // subfolder, which exists only once something creates it.
    QTemporaryDir m_autostart;
};

void TestSettingsWindows::init()
{
    startFixture();
    // If the fixture could not start, nothing else is installed.
    if (QTest::currentTestFailed())
        return;
    m_files = &ScriptedFileDialogs::installNew();
    // Every autostart file written by these tests lands inside m_autostart.
    SysInfoRules::setAutostartDir(m_autostart.path() + QStringLiteral("/autostart"));
}

void TestSettingsWindows::cleanup()
{
    // Undoes init in reverse: autostart path, file dialogs, then the fixture.
    SysInfoRules::setAutostartDir(QString());
    FileDialogs::install(nullptr);
    stopFixture();
}

void TestSettingsWindows::sysRoundTrip_data()
{
    // Each row gives a parameter row, the text stored before the window opens and the text saving
    // must write back. Texts the window cannot show are rewritten to the window's choice, so "y"
    // becomes "N", "abc" days become "30" and "maybe" becomes "-1".
    roundTripColumns();
    QTest::newRow("never restart") << 1012 << "1"
                                   << "1";
    QTest::newRow("monthly") << 1012 << "2"
                             << "2";
    QTest::newRow("other number: daily") << 1012 << "7"
                                         << "3";
    QTest::newRow("restart not a number") << 1012 << "x"
                                          << "3";
    QTest::newRow("backup flag") << 1027 << "Y"
                                 << "Y";
    QTest::newRow("backup flag lower") << 1027 << "y"
                                       << "N";
    QTest::newRow("backup days") << 1029 << "45"
                                 << "45";
    QTest::newRow("backup days text") << 1029 << "abc"
                                      << "30";
    QTest::newRow("log max no limit") << 1031 << "0"
                                      << "0";
    QTest::newRow("log max text") << 1031 << "many"
                                  << "100";
    QTest::newRow("log days") << 1032 << "7"
                              << "7";
    QTest::newRow("log clear all") << 1033 << "0"
                                   << "0";
    QTest::newRow("log keep days") << 1033 << "-1"
                                   << "-1";
    QTest::newRow("log choice text") << 1033 << "maybe"
                                     << "-1";
    QTest::newRow("colour") << 1093 << "$000000FF"
                            << "$000000FF";
    // A decimal 255 comes back in the eight-digit $ form, $000000FF.
    QTest::newRow("colour decimal") << 1094 << "255"
                                    << "$000000FF";
    QTest::newRow("system colour kept") << 1095 << "$FF000005"
                                        << "$FF000005";
    QTest::newRow("colour text") << 1097 << "red"
                                 << "$00FF0000";
    QTest::newRow("state colours") << 1101 << "Y"
                                   << "Y";
    QTest::newRow("clock") << 1124 << "Y"
                           << "Y";
    QTest::newRow("time server") << 1125 << "pool.example.org"
                                 << "pool.example.org";
    QTest::newRow("bold underline") << 1126 << "101"
                                    << "101";
    // The style text is padded with zeros to three characters ("1" gives "100"), and text that is
    // not digits gives "000".
    QTest::newRow("style short") << 1126 << "1"
                                 << "100";
    QTest::newRow("style text") << 1126 << "xyz"
                                << "000";
    QTest::newRow("label colour") << 1127 << "$00008000"
                                  << "$00008000";
    QTest::newRow("label colour text") << 1127 << "junk"
                                       << "$00000000";
    QTest::newRow("update check") << 1128 << "Y"
                                  << "Y";
    QTest::newRow("picture") << 1129 << "/tmp/bild.jpg"
                             << "/tmp/bild.jpg";
    QTest::newRow("centred") << 1130 << "Y"
                             << "Y";
    QTest::newRow("centred lower") << 1130 << "y"
                                   << "N";
    QTest::newRow("calendar") << 1131 << "Y"
                              << "Y";
    QTest::newRow("batch back lower") << 1138 << "y"
                                      << "N";
    QTest::newRow("quotations") << 1143 << "N"
                                << "N";
    QTest::newRow("server") << 1146 << "http://upd.example"
                            << "http://upd.example";
    QTest::newRow("port") << 1147 << "8080"
                          << "8080";
}

// SettingsWindowTest drives the whole round trip for TFrmSysInfo with the current data row.
void TestSettingsWindows::sysRoundTrip() { roundTripRow<TFrmSysInfo>(); }

void TestSettingsWindows::sysCacheAndFolder()
{
    // A folder that no longer exists shows the program's own, which saving makes.
    setRow(1030, m_fx->programFile(QStringLiteral("gone")));
    // Removed so that saving is what has to create the program's Backup folder.
    QDir(m_fx->programFile(QStringLiteral("Backup"))).removeRecursively();
    {
        TFrmSysInfo w;
        auto *folder = w.findChild<QLineEdit *>(QStringLiteral("Edt1030"));
        // cleanPath makes separators and trailing slashes irrelevant to the comparison.
        QCOMPARE(QDir::cleanPath(folder->text()), QDir::cleanPath(m_fx->programFile(QStringLiteral("Backup"))));
        w.findChild<QSpinBox *>(QStringLiteral("Spin1029"))->setValue(12);
        w.findChild<QComboBox *>(QStringLiteral("Cbo1125"))->setEditText(QStringLiteral("t.example"));
        QVERIFY(w.save());
        QVERIFY(QFileInfo(m_fx->programFile(QStringLiteral("Backup"))).isDir());
        QCOMPARE(QDir::cleanPath(row(1030)), QDir::cleanPath(m_fx->programFile(QStringLiteral("Backup"))));
        // Saving updates the main window's cache at once for 1029, while 1125 stays out of it.
        QCOMPARE(m_main->SysParam(1029), QStringLiteral("12"));
        QCOMPARE(m_main->SysParam(1125), QString()); // taken at the next login
    }
    // Any other missing folder stops the saving on the first parameters tab.
    m_fx->messages().clear();
    TFrmSysInfo w;
    w.findChild<QLineEdit *>(QStringLiteral("Edt1030"))->setText(m_fx->programFile(QStringLiteral("nowhere")));
    w.findChild<QSpinBox *>(QStringLiteral("Spin1029"))->setValue(99);
    // The second window changes 1029 to 99 and points 1030 at a folder that does not exist.
    QVERIFY(!w.save());
    QCOMPARE(m_fx->messages().texts(), QStringList{TFrmSysInfo::kNoFolderMessage});
    // The window switches to page 1 so the offending field is visible.
    QCOMPARE(w.pages()->currentIndex(), 1);
    // Still 12 from the first save: the refused save wrote none of its rows.
    QCOMPARE(row(1029), QStringLiteral("12"));
    // Unlike the Backup folder, a folder the user typed is never created.
    QVERIFY(!QFileInfo::exists(m_fx->programFile(QStringLiteral("nowhere"))));
}

void TestSettingsWindows::unreadableSettingsSaveNothing()
{
    // With DataBaseInfo renamed away, the window's read fails while it is built, which shows
    // exactly one box.
    QVERIFY(m_fx->exec(QStringLiteral("Alter Table DataBaseInfo Rename To Hidden")));
    TFrmSysInfo w;
    QCOMPARE(m_fx->messages().boxes().size(), 1); // the read error
    w.billGrid()->setCell(0, TBillRulesGrid::Prefix, QStringLiteral("NEW"));
    // A window that could not read its settings refuses to save even a grid change.
    QVERIFY(!w.save());
    QVERIFY(m_fx->exec(QStringLiteral("Alter Table Hidden Rename To DataBaseInfo")));
    // The table is renamed back first so the check can see that BillInfo still holds the delivered
    // prefix.
    QCOMPARE(m_fx->scalar(QStringLiteral("Select A_CodePre From BillInfo Where A_ClassName = 'A'")).toString(),
             QStringLiteral("XSD"));
    QCOMPARE(w.result(), int(QDialog::Rejected));
}

void TestSettingsWindows::syncFailureIsTold_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("message");
    // Nothing serves the time protocol on this machine: the connection is refused.
    QTest::newRow("refused") << "127.0.0.1"
                             << QStringLiteral(
                                    "同步失败！服务器：127.0.0.1\r\n原因：服务器拒绝连接（该服务器没有提供时间服务）。"
                                    "\r\n请尝试更换服务器或稍后再试。");
    // A server of only blanks counts as no server, which gets its own message instead of a
    // connection attempt.
    QTest::newRow("no server") << "  "
                               << QStringLiteral(
                                      "同步失败！没有指定时间服务器，请在“服务器：”中选择或输入一个时间服务器。");
}

// The box names the server asked and why it failed.
void TestSettingsWindows::syncFailureIsTold()
{
    QFETCH(QString, server);
    QFETCH(QString, message);
    // Row 1124 is set to Y before the window opens, so the window starts with it switched on.
    setRow(1124, QStringLiteral("Y"));
    TFrmSysInfo w;
    w.findChild<QComboBox *>(QStringLiteral("Cbo1125"))->setEditText(server);
    w.syncNow();
    QCOMPARE(m_fx->messages().texts(), QStringList{message});
    QCOMPARE(m_fx->messages().boxes().first().icon, MessageService::Icon::Error);
    // The sync button must be enabled again after the failure so the user can retry.
    QVERIFY(w.findChild<QPushButton *>(QStringLiteral("RzBitBtn3"))->isEnabled());
}

void TestSettingsWindows::numberSample_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("sample"); // "-" + nothing: unchanged
    QTest::newRow("year-month-day") << "XSD"
                                    << "年-月-日"
                                    << "001"
                                    << "XSD-2014-01-01-001";
    // Without a prefix no leading dash is written; the date is followed by a dash and the mask.
    QTest::newRow("no prefix") << ""
                               << "年月日"
                               << "0001"
                               << "20140101-0001";
    // Without a rule the prefix is joined straight to the mask, with no dash: XSD + 001.
    QTest::newRow("no rule") << "XSD"
                             << ""
                             << "001"
                             << "XSD001";
    QTest::newRow("month day") << "CP"
                               << "月日"
                               << "00001"
                               << "CP-0101-00001";
    QTest::newRow("month-day") << "KH"
                               << "月-日"
                               << "001"
                               << "KH-01-01-001";
    // A rule outside the known forms gives no sample at all, which "-" marks here.
    QTest::newRow("unknown rule") << "XSD"
                                  << "季度"
                                  << "001"
                                  << "-";
}

void TestSettingsWindows::numberSample()
{
    QFETCH(QString, prefix);
    QFETCH(QString, rule);
    QFETCH(QString, mask);
    QFETCH(QString, sample);
    // A fixed date makes every sample reproducible; the result is an optional string.
    const auto s = SysInfoRules::numberSample(prefix, rule, mask, QDate(2014, 1, 1));
    if (sample == QLatin1String("-"))
        QVERIFY(!s);
    else
        QCOMPARE(s.value_or(QString()), sample);
}

void TestSettingsWindows::numberingGrid()
{
    {
        TFrmSysInfo w;
        TBillRulesGrid *g = w.billGrid();
        QCOMPARE(g->rowCount(), 3);
        // setToday fixes the date the grid uses for samples.
        g->setToday(QDate(2026, 12, 14));
        // Changing either the rule or the prefix recomputes the Sample column at once.
        g->setCell(0, TBillRulesGrid::Rule, QStringLiteral("年月日"));
        QCOMPARE(g->item(0, TBillRulesGrid::Sample)->text(), QStringLiteral("XSD-20261214-001"));
        g->setCell(0, TBillRulesGrid::Prefix, QStringLiteral("SD"));
        QCOMPARE(g->item(0, TBillRulesGrid::Sample)->text(), QStringLiteral("SD-20261214-001"));
        // The delivered classes stay.
        g->setCurrentCell(1, 0);
        // Delivered rows cannot be deleted: deleteCurrent returns false and the row count stays 3.
        QVERIFY(!g->deleteCurrent());
        QCOMPARE(g->rowCount(), 3);
        g->addRule();
        // The added row gets a prefix but no rule, so its stored sample is the prefix plus mask,
        // TH001.
        g->setCell(3, TBillRulesGrid::Name, QStringLiteral("退货单"));
        g->setCell(3, TBillRulesGrid::Prefix, QStringLiteral("TH"));
        QVERIFY(w.save());
    }
    QCOMPARE(m_fx->scalar(QStringLiteral("Select A_CodePre || '|' || A_CodeRule || '|' || A_CodeSample From BillInfo "
                                         "Where A_ClassName = 'A'"))
                 .toString(),
             QStringLiteral("SD|年月日|SD-20261214-001"));
    QCOMPARE(m_fx->scalar(QStringLiteral("Select A_CodeSample From BillInfo Where A_BillName = ?"),
                          {QStringLiteral("退货单")})
                 .toString(),
             QStringLiteral("TH001"));
    // An added class can be deleted again, after the question.
    m_fx->messages().clear();
    TFrmSysInfo w;
    // Row 3 is the class added above; deleting it asks a question, so Ok is queued first.
    w.billGrid()->setCurrentCell(3, 0);
    m_fx->messages().queueAnswer(Answer::Ok);
    QVERIFY(w.billGrid()->deleteCurrent());
    QVERIFY(w.save());
    // Back to the three delivered classes once the deletion is saved.
    QCOMPARE(m_fx->scalar(QStringLiteral("Select count(*) From BillInfo")).toInt(), 3);
}

void TestSettingsWindows::termsOnlyWhenShown()
{
    // The action caption is recorded first, to show that a save with the terms grid unloaded
    // leaves it alone.
    const QString before = m_main->action(QStringLiteral("Act_Client"))->text();
    {
        TFrmSysInfo w;
        // The terms grid loads only when its page is shown; saving without it writes no terms.
        QVERIFY(!w.termsGrid()->isLoaded());
        QVERIFY(w.save());
    }
    QCOMPARE(m_main->action(QStringLiteral("Act_Client"))->text(), before);
    TFrmSysInfo w;
    // Showing page 3 loads the terms grid.
    w.pages()->setCurrentIndex(3);
    QVERIFY(w.termsGrid()->isLoaded());
    w.termsGrid()->item(2, 2)->setText(QStringLiteral("客 户"));
    w.termsGrid()->item(1, 2)->setText(QStringLiteral("发货单"));
    QVERIFY(w.save());
    // The term is stored as typed, inner blank included.
    QCOMPARE(m_fx->scalar(QStringLiteral("Select fNameB From tSysField Where fCode = '003'")).toString(),
             QStringLiteral("客 户"));
    // The main window's captions are rebuilt from the saved terms, and the blank does not appear
    // there.
    QCOMPARE(m_main->action(QStringLiteral("Act_Client"))->text(), QStringLiteral("客户资料"));
    QCOMPARE(m_main->action(QStringLiteral("Act_SalesParam"))->text(), QStringLiteral("发货单参数设置"));
    // The main window's term list is refreshed by the save too.
    QCOMPARE(m_main->SysFields().at(2), QStringLiteral("发货单"));
}

void TestSettingsWindows::autostartFile()
{
    // The file lies in the autostart folder set in init and ends in .desktop.
    const QString file = SysInfoRules::autostartFile();
    QVERIFY(file.endsWith(QStringLiteral("/autostart/翎澈送货单管理系统 V2014.desktop")));
    {
        TFrmSysInfo w;
        auto *box = w.findChild<QCheckBox *>(QStringLiteral("ChkAutoRun"));
        // No entry exists yet in the fresh temporary folder, so the box starts unticked.
        QVERIFY(!box->isChecked());
        box->setChecked(true);
        QVERIFY(w.save());
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // Exec must name this program's executable path, followed by a newline.
    QVERIFY(text.contains(QStringLiteral("Exec=") + QCoreApplication::applicationFilePath() + QLatin1Char('\n')));
    f.close();
    TFrmSysInfo w;
    auto *box = w.findChild<QCheckBox *>(QStringLiteral("ChkAutoRun"));
    // A new window reads the box state back from the file.
    QVERIFY(box->isChecked());
    box->setChecked(false);
    QVERIFY(w.save());
    // Unticking and saving deletes the file instead of writing a switched-off entry.
    QVERIFY(!QFileInfo::exists(file));
}

void TestSettingsWindows::autostartSwitchedOffByDesktop_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("shownOn");
    const QString head =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=翎澈送货单管理系统 V2014\nExec=/opt/sale/Sale\n");
    // Hidden=true and X-GNOME-Autostart-enabled=false in the Desktop Entry group count as off; the
    // same keys in another group are ignored.
    QTest::newRow("plain entry") << head << true;
    QTest::newRow("hidden by the desktop") << head + QStringLiteral("Hidden=true\n") << false;
    QTest::newRow("switched off in the session") << head + QStringLiteral("X-GNOME-Autostart-enabled=false\n") << false;
    QTest::newRow("switched on in the session") << head + QStringLiteral("X-GNOME-Autostart-enabled=true\n") << true;
    QTest::newRow("another group's key") << head + QStringLiteral("[Desktop Action New]\nHidden=true\n") << true;
}

// The box shows whether the program really starts with the desktop: an entry the desktop switched off
// counts as off, and ticking the box writes an entry that starts it again.
void TestSettingsWindows::autostartSwitchedOffByDesktop()
{
    QFETCH(QString, entry);
    QFETCH(bool, shownOn);
    // init only sets the path, so the folder is made before the entry is written.
    QVERIFY(QDir().mkpath(SysInfoRules::autostartDir()));
    QFile f(SysInfoRules::autostartFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(entry.toUtf8());
    f.close();
    TFrmSysInfo w;
    auto *box = w.findChild<QCheckBox *>(QStringLiteral("ChkAutoRun"));
    QCOMPARE(box->text(), QStringLiteral("登录桌面时自动启动系统"));
    QCOMPARE(box->isChecked(), shownOn);
    box->setChecked(true);
    QVERIFY(w.save());
    QVERIFY(SysInfoRules::isAutoRun());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // After ticking, the entry is either rewritten with this program's Exec line or, when it
    // already counted as on, left exactly as it was.
    QVERIFY(text.contains(QStringLiteral("Exec=") + QCoreApplication::applicationFilePath() + QLatin1Char('\n'))
            || (shownOn && text == entry));
}

void TestSettingsWindows::keyFieldSample()
{
    // The three style characters are read in order as bold, italic and underline, so "011" is
    // italic and underlined but not bold.
    setRow(1126, QStringLiteral("011"));
    setRow(1127, QStringLiteral("$000000FF"));
    TFrmSysInfo w;
    QLabel *sample = w.sampleLabel();
    QVERIFY(!sample->font().bold());
    QVERIFY(sample->font().italic());
    QVERIFY(sample->font().underline());
    // $000000FF shows as pure red, so the lowest byte of the $ value is the red part.
    QCOMPARE(sample->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    w.findChild<QCheckBox *>(QStringLiteral("ChkBold"))->setChecked(true);
    // The sample label follows the bold box at once, before any save.
    QVERIFY(sample->font().bold());
    // The colour groups follow the state-colour box.
    auto *colour = w.findChild<TColourBox *>(QStringLiteral("Colour1093"));
    QVERIFY(!colour->isEnabled());
    w.findChild<QCheckBox *>(QStringLiteral("Chk1101"))->setChecked(true);
    QVERIFY(colour->isEnabled());
}

// Two names in a row show that a second edit and save rebuilds the caption again, also replacing a
// title set by hand.
void TestSettingsWindows::companyCaptionRebuilt()
{
    LoginContext::instance().CurCompanyName = QStringLiteral("我的公司");
    m_main->setWindowTitle(QStringLiteral("另有标题"));
    for (const QString &name : {QStringLiteral("甲公司"), QStringLiteral("甲公司二")}) {
        TFrmCompanyInfo w;
        w.startEdit();
        QVERIFY(w.isEditing());
        QLineEdit *e = w.edit(QStringLiteral("CPName"));
        e->setText(name);
        // setText alone does not emit textEdited, so the signal is emitted by hand as typing
        // would.
        emit e->textEdited(name); // as typed
        QVERIFY(w.saveRow());
        // The title, the login context and the Company row must all change with the save.
        QCOMPARE(m_main->windowTitle(), TFMain::captionFor(name));
        QCOMPARE(LoginContext::instance().CurCompanyName, name);
        QCOMPARE(m_fx->scalar(QStringLiteral("Select CPName From Company")).toString(), name);
    }
    // captionFor puts the company name before a fixed title, separated by one space.
    QCOMPARE(TFMain::captionFor(QStringLiteral("乙")), QStringLiteral("乙 送货单管理系统 V2014"));
}

void TestSettingsWindows::companyLogo()
{
    QTemporaryDir dir;
    const QString jpg = dir.filePath(QStringLiteral("logo.jpg"));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(jpg, "JPEG"));
    QFile f(jpg);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file's exact bytes, so the later comparisons prove the JPEG is stored and saved out
    // without being re-encoded.
    const QByteArray bytes = f.readAll();
    {
        TFrmCompanyInfo w;
        QVERIFY(!w.picture()->hasPicture());
        QCOMPARE(w.picture()->toolTip(), QStringLiteral("双击导入图片"));
        // The save-as button is enabled only while a picture is shown.
        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("RzBitBtn5"))->isEnabled());
        w.startEdit();
        // The scripted dialog returns this file when chooseLogo asks for one.
        m_files->queueAnswer(jpg);
        w.chooseLogo();
        QVERIFY(w.picture()->hasPicture());
        QVERIFY(w.saveRow());
    }
    QCOMPARE(m_fx->scalar(QStringLiteral("Select CPLogo From Company")).toByteArray(), bytes);
    {
        // Chosen and cancelled: the stored logo stays when a text is changed and saved afterwards.
        TFrmCompanyInfo w;
        QVERIFY(w.picture()->hasPicture());
        QCOMPARE(w.picture()->toolTip(), QStringLiteral("双击查看大图"));
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("RzBitBtn5"))->isEnabled());
        w.startEdit();
        // Both deleting the logo and cancelling the edit ask a question, so an Ok is queued for
        // each.
        m_fx->messages().queueAnswer(Answer::Ok);
        w.deleteLogo();
        QVERIFY(!w.picture()->hasPicture());
        m_fx->messages().queueAnswer(Answer::Ok);
        w.cancelEdit();
        // Cancelling restores the picture deleted during the edit.
        QVERIFY(w.picture()->hasPicture());
        w.startEdit();
        QTest::keyClicks(w.edit(QStringLiteral("CPTel")), QStringLiteral("123"));
        // Saving a text change afterwards must keep the stored logo bytes untouched.
        QVERIFY(w.saveRow());
        // Saved as: the stored JPEG itself.
        const QString copy = dir.filePath(QStringLiteral("copy.jpg"));
        m_files->queueAnswer(copy);
        w.saveLogoAs();
        QFile c(copy);
        QVERIFY(c.open(QIODevice::ReadOnly));
        QCOMPARE(c.readAll(), bytes);
    }
    QCOMPARE(m_fx->scalar(QStringLiteral("Select CPLogo From Company")).toByteArray(), bytes);
    TFrmCompanyInfo w;
    w.startEdit();
    m_fx->messages().queueAnswer(Answer::Ok);
    w.deleteLogo();
    QVERIFY(w.saveRow());
    // Deleting the logo and saving stores NULL and leaves no notice in the picture box.
    QVERIFY(m_fx->scalar(QStringLiteral("Select CPLogo From Company")).isNull());
    QCOMPARE(w.picture()->notice(), QString());

    // A stored logo that is no readable picture: the box says so, and there is nothing to save as.
    QVERIFY(m_fx->exec(QStringLiteral("Update Company Set CPLogo = ?"), {QByteArray("\xff\xd8 not a picture")}));
    TFrmCompanyInfo damaged;
    // Bytes that do not decode as an image give no picture, a notice in the box and a disabled
    // save-as button.
    QVERIFY(!damaged.picture()->hasPicture());
    QCOMPARE(damaged.picture()->notice(), QStringLiteral("无法读取图片（图片数据已损坏或格式不受支持）"));
    QVERIFY(!damaged.findChild<QPushButton *>(QStringLiteral("RzBitBtn5"))->isEnabled());
}

void TestSettingsWindows::companyRightsAndClosing()
{
    {
        // In edit mode without a change: closes without a question.
        TFrmCompanyInfo w;
        w.startEdit();
        // Without a change in edit mode, closing shows no box at all.
        w.reject();
        QVERIFY(m_fx->messages().boxes().isEmpty());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }
    {
        // A change and "No": nothing written.
        TFrmCompanyInfo w;
        w.startEdit();
        QTest::keyClicks(w.edit(QStringLiteral("CPFax")), QStringLiteral("88"));
        // Cancel to the save question keeps the window open and editing; No then closes without
        // writing.
        m_fx->messages().queueAnswer(Answer::Cancel);
        w.reject();
        QVERIFY(w.isEditing()); // Cancel keeps it open
        m_fx->messages().queueAnswer(Answer::No);
        w.reject();
        QCOMPARE(m_fx->messages().texts().last(), QStringLiteral("信息已发生变化，是否保存当前修改？"));
        QCOMPARE(m_fx->scalar(QStringLiteral("Select CPFax From Company")).toString(), QString());
    }
    // A user who can log in with password "p" but is denied editing the company information.
    QVERIFY(m_fx->exec(QStringLiteral("Insert Into Employee (A_Code, A_Name, A_PassWord, A_State, A_Flag, A_XTWH, "
                                      "A_JCSJ, A_XSGL) Values ('u1', 'u1', ?, 0, 0, '1110', '0', '0')"),
                       {PasswordHash::hash(QStringLiteral("p"), PasswordHash::kMinIterations)}));
    QVERIFY(m_fx->loginAs(QStringLiteral("u1")));
    m_fx->messages().clear();
    TFrmCompanyInfo w;
    w.startEdit();
    // startEdit is refused and says why with one box.
    QVERIFY(!w.isEditing());
    QCOMPARE(m_fx->messages().texts(), QStringList{RightsCheck::kNoRightMessage});
}

void TestSettingsWindows::dialogTitleBarHasCloseOnly_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("system parameters") << "Act_SysSet";
    QTest::newRow("company information") << "Act_CoInfo";
}

// Opened from the main window, the settings dialogs ask the window system for a title bar with the close
// button only, and keep the size their contents asked for.
void TestSettingsWindows::dialogTitleBarHasCloseOnly()
{
    QFETCH(QString, action);
    // Registering the windows is what lets the main window's actions open these dialogs.
    Shell::registerWindows(*m_main);
    Qt::WindowFlags flags;
    QSize smallest, largest;
    QString opened;
    // Stands in for running each modal dialog: it shows it so the window flags and sizes apply,
    // records them and rejects the dialog.
    m_fx->messages().setModalHandler([&](QDialog *d) {
        d->show();
        opened = d->objectName();
        flags = d->windowFlags();
        smallest = d->minimumSize();
        largest = d->maximumSize();
        return int(QDialog::Rejected);
    });
    m_main->action(action)->trigger();
    QVERIFY(!opened.isEmpty());
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes mean the dialog cannot be resized away from its contents'
    // size.
    QCOMPARE(smallest, largest);
}

// QTEST_MAIN provides main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestSettingsWindows)
#include "tst_settingswindows.moc"
