// The report designer driven headless: a scripted session through mouse, keys, actions and the property
// panel must produce exactly the expected stored bytes; every edit undoes to the bytes before it; saving,
// closing and files behave as a clerk expects.
#include "platform/os/AppPaths.h"
#include "platform/os/IniFile.h"
#include "platform/report/PageSettingsDialog.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportDesignRender.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLayoutIO.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPreviewWindow.h"
#include "platform/report/designer/DesignerDocument.h"
#include "platform/report/designer/DesignerItems.h"
#include "platform/report/designer/DesignerOps.h"
#include "platform/report/designer/DesignerScene.h"
#include "platform/report/designer/FieldList.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGraphicsItem>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QWheelEvent>
#include <QtTest>

using ReportUnits::mmToPx;

namespace {

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void clickWith(QWidget *w, QPoint pos, Qt::KeyboardModifiers mods)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton,
                      Qt::LeftButton, mods);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton,
                        Qt::NoButton, mods);
    QApplication::sendEvent(w, &release);
}

QPoint toView(ReportDesigner &d, QPointF paper) { return d.view()->mapFromScene(paper); }

// Types `text` into the focused editor `w` over what it holds, then presses Enter.
void typeAndEnter(QWidget *w, const QString &text)
{
    w->setFocus();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        spin->selectAll();
    else if (auto *line = qobject_cast<QLineEdit *>(w))
        line->selectAll();
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        edit->selectAll();
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii) {
        QTest::keyClicks(w, text);
    } else { // Chinese comes from the input method as a committed string
        QInputMethodEvent ime;
        ime.setCommitString(text);
        QApplication::sendEvent(w, &ime);
    }
    QTest::keyClick(w, Qt::Key_Return);
}

// Page1 with an A4 sheet, 10 mm margins and a master data band, as a new design starts.
ReportLayout baseLayout(const QString &title = QString())
{
    ReportLayout l;
    l.title = title;
    ReportPage *p = l.addPage();
    p->addBand(BandType::MasterData, QStringLiteral("MasterData1"), 24);
    return l;
}

MemoObject *addMemo(ReportLayout &l, ReportBand *b, const QString &name, QRectF geo, const QString &text = QString())
{
    auto m = std::make_unique<MemoObject>();
    m->name = name;
    m->geometry = geo;
    m->setText(text);
    return static_cast<MemoObject *>(l.addObject(b, std::move(m)));
}

// Two bands with three memos: the ground most edit cases start from.
ReportLayout sampleLayout()
{
    ReportLayout l;
    ReportPage *p = l.addPage();
    ReportBand *title = p->addBand(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 40);
    addMemo(l, title, QStringLiteral("Title"), {100, 8, 200, 24}, QStringLiteral("送货单"));
    ReportBand *master = p->addBand(BandType::MasterData, QStringLiteral("MasterData1"), 24);
    addMemo(l, master, QStringLiteral("Name"), {0, 2, 120, 20}, QStringLiteral("[FSaleXSD.XSReport.\"CpName\"]"));
    addMemo(l, master, QStringLiteral("Money"), {200, 4, 80, 16}, QStringLiteral("[FSaleXSD.XSReport.\"Money\"]"));
    return l;
}

// The designer shown on the sample layout at 100 %.
bool showSampleAt100(ReportDesigner &d)
{
    d.resize(1000, 700);
    d.show();
    if (!QTest::qWaitForWindowExposed(&d) || !d.openBytes(ReportLayoutIO::save(sampleLayout()), "t", nullptr))
        return false;
    d.action("actZoom100")->trigger();
    return true;
}

// The canvas item that draws the named object.
ObjectItem *itemOf(ReportDesigner &d, const QString &name)
{
    for (QGraphicsItem *i : d.scene()->items())
        if (i->type() == ObjectItem::Type && static_cast<ObjectItem *>(i)->name() == name)
            return static_cast<ObjectItem *>(i);
    return nullptr;
}

} // namespace

class TstDesigner : public QObject
{
    Q_OBJECT

private:
    ScriptedMessageService *msg = nullptr;
    ScriptedFileDialogs *files = nullptr;
    QTemporaryDir programDir; // Config.ini: the windows' remembered sizes

private slots:
    void initTestCase()
    {
        QVERIFY(programDir.isValid());
        AppPaths::setProgramDir(programDir.path() + QLatin1Char('/'));
        auto rows = std::make_shared<ReportMemoryRows>(QStringList{"BillNo", "CpName", "Money"});
        rows->addRow({"XS0001", QStringLiteral("螺丝"), 12.5});
        ReportDataRegistry::global().registerSource(QStringLiteral("FSaleXSD.XSReport"), rows);
        ReportDataRegistry::global().registerProvider(QStringLiteral("FClient.Client"), [] { return nullptr; },
                                                      {"Code", "Name", "MobilPhone"});
        ReportVariables::global().set(QStringLiteral("公司名称"), QStringLiteral("翎澈商贸"));
    }

    void init()
    {
        msg = &ScriptedMessageService::installNew();
        files = &ScriptedFileDialogs::installNew();
    }

    // Add a band and a memo with the mouse, drag it, nudge it with the arrows, undo and redo, change its
    // font and fill it from the field list, save: the callback receives exactly the expected layout.
    void scriptedSession()
    {
        QList<QByteArray> saved;
        ReportDesigner d;
        QVERIFY(d.openBytes({}, QStringLiteral("送货单A"), [&](const QByteArray &b, QString *) {
            saved << b;
            return true;
        }));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.pageTabs()->count(), 1);
        QCOMPARE(d.pageTabs()->tabText(0), QStringLiteral("Page1"));

        d.action("actBandMasterData")->trigger();
        const QPointF origin(mmToPx(10), mmToPx(10)); // the band starts at the margins

        // Insert tool, then a click in the band: the memo lands on the grid point next to the click.
        d.action("actInsertMemo")->trigger();
        QVERIFY(d.scene()->insertKind().has_value());
        const QPoint click = toView(d, origin + QPointF(17, 3));
        sendMouse(d.view()->viewport(), QEvent::MouseButtonPress, click, Qt::LeftButton);
        sendMouse(d.view()->viewport(), QEvent::MouseButtonRelease, click, Qt::NoButton);
        QVERIFY(!d.action("actInsertMemo")->isChecked());
        auto *memo = d.document()->layout().find<MemoObject>(QStringLiteral("Memo1"));
        QVERIFY(memo);
        QCOMPARE(memo->geometry, QRectF(16, 0, 96, 20));
        QCOMPARE(d.scene()->selectedNames(), QStringList{"Memo1"});

        // Drag it 41 px right: it snaps to 56.
        const QPoint from = toView(d, origin + QPointF(60, 10));
        sendMouse(d.view()->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        sendMouse(d.view()->viewport(), QEvent::MouseMove, from + QPoint(41, 1), Qt::LeftButton);
        sendMouse(d.view()->viewport(), QEvent::MouseButtonRelease, from + QPoint(41, 1), Qt::NoButton);
        memo = d.document()->layout().find<MemoObject>(QStringLiteral("Memo1"));
        QCOMPARE(memo->geometry, QRectF(56, 0, 96, 20));

        // Three nudges make one undo step.
        const int steps = d.document()->undoStack()->count();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(d.view(), Qt::Key_Right);
        QCOMPARE(d.document()->undoStack()->count(), steps + 1);
        QCOMPARE(d.document()->layout().findObject("Memo1")->geometry.x(), 59.0);
        d.action("actUndo")->trigger();
        QCOMPARE(d.document()->layout().findObject("Memo1")->geometry.x(), 56.0);
        d.action("actRedo")->trigger();
        QCOMPARE(d.document()->layout().findObject("Memo1")->geometry.x(), 59.0);

        // Property panel and field list.
        QCOMPARE(d.scene()->selectedNames(), QStringList{"Memo1"});
        auto *size = d.findChild<QDoubleSpinBox *>("prop_font.size");
        QVERIFY(size && d.propertyPanel()->isShown("font.size"));
        size->setValue(12);
        const QList<QTreeWidgetItem *> hits = d.fieldList()->findItems("BillNo", Qt::MatchRecursive);
        QCOMPARE(hits.size(), 1);
        emit d.fieldList()->itemDoubleClicked(hits.front(), 0);

        // Typed into the text box that still has the focus: saving takes the typed text.
        auto *text = d.findChild<QPlainTextEdit *>("prop_text");
        QVERIFY(text && d.propertyPanel()->isShown("text"));
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, QStringLiteral(" No"));
        QVERIFY(d.isModified());
        d.action("actSave")->trigger();
        QCOMPARE(saved.size(), 1);
        QVERIFY(!d.isModified());

        ReportLayout expected = baseLayout(QStringLiteral("送货单A"));
        MemoObject *m = addMemo(expected, expected.findBand("MasterData1"), "Memo1", {59, 0, 96, 20},
                                QStringLiteral("[FSaleXSD.XSReport.\"BillNo\"] No"));
        m->font.pointSize = 12;
        QCOMPARE(QString::fromUtf8(saved.front()), QString::fromUtf8(ReportLayoutIO::save(expected)));

        // Undo all the way back: the empty design again.
        while (d.document()->undoStack()->canUndo())
            d.action("actUndo")->trigger();
        ReportLayout empty;
        empty.title = QStringLiteral("送货单A");
        empty.addPage();
        QCOMPARE(d.layoutBytes(), ReportLayoutIO::save(empty));
        QVERIFY(msg->boxes().isEmpty());
    }

    // Redo answers Ctrl+Y as well as Ctrl+Shift+Z, pressed in the canvas like any other key.
    void redoKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
    }
    void redoKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ReportDesigner d;
        QVERIFY(
            d.openBytes(ReportLayoutIO::save(sampleLayout()), "t", [](const QByteArray &, QString *) { return true; }));
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.view()->setFocus();
        const QByteArray before = d.layoutBytes();
        d.scene()->selectObjects({"Name"});
        QTest::keyClick(d.view(), Qt::Key_Right);
        const QByteArray moved = d.layoutBytes();
        QVERIFY(moved != before);
        QTest::keyClick(d.view(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(d.layoutBytes(), before);
        QTest::keyClick(d.view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(d.layoutBytes(), moved);
        QVERIFY(d.action("actRedo")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    }

    // Made smaller, the paper leaves objects past its edge: they are named when the paper changes and again
    // on saving, which still saves. Objects within the paper are not named.
    void objectsPastPaperEdgeNamed()
    {
        ReportLayout l = sampleLayout(); // A4, 10 mm margins
        addMemo(l, l.findBand("MasterData1"), "Total", {604, 2, 100, 20},
                QStringLiteral("合计金额（大写）")); // within A4's 794 px
        QList<QByteArray> saved;
        ReportDesigner d;
        QVERIFY(d.openBytes(ReportLayoutIO::save(l), "t", [&](const QByteArray &b, QString *) {
            saved << b;
            return true;
        }));
        QVERIFY(DesignerOps::objectsOutsidePaper(d.document()->layout()).isEmpty());
        msg->setModalHandler([](QDialog *dlg) {
            dlg->findChild<QComboBox *>("cbPaper")->setCurrentText(QStringLiteral("A5")); // 148 mm = 559 px
            return int(QDialog::Accepted);
        });
        d.pageSettings();
        QCOMPARE(d.document()->layout().pages().front()->pageWidthMm(), 148.0);
        QCOMPARE(msg->boxes().size(), 1);
        QCOMPARE(msg->boxes().front().caption, QStringLiteral("提示"));
        const QString told = msg->boxes().front().text;
        // named by what the clerk sees on the canvas and where it sits, not by its internal name
        QVERIFY2(told.contains(QStringLiteral("文本“合计金额（大写）”（左 169.8 毫米，上 21.1 毫米）"))
                     && !told.contains("Total") && !told.contains("Money") && !told.contains(QStringLiteral("送货单")),
                 qPrintable(told));

        QVERIFY(d.save());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(msg->boxes().size(), 2);
        QCOMPARE(msg->boxes().last().text, told);

        // moved back onto the paper: nothing to say any more
        d.scene()->selectObjects({"Total"});
        QVERIFY(d.propertyPanel()->applyObjectProperty("left", 80.0)); // millimetres
        QVERIFY(DesignerOps::objectsOutsidePaper(d.document()->layout()).isEmpty());
        QVERIFY(d.save());
        QCOMPARE(msg->boxes().size(), 2);
    }

    void objectsOutsidePaperByEdge_data()
    {
        QTest::addColumn<QRectF>("geometry"); // in the data band, which starts at the 10 mm margins
        QTest::addColumn<bool>("outside");
        const double w = mmToPx(148) - mmToPx(10); // room right of the band's origin on A5
        QTest::newRow("inside") << QRectF(0, 0, 100, 20) << false;
        QTest::newRow("touches the right edge") << QRectF(w - 100, 0, 100, 20) << false;
        QTest::newRow("past the right edge") << QRectF(w - 99, 0, 100, 20) << true;
        QTest::newRow("left of the paper") << QRectF(-mmToPx(10) - 5, 0, 100, 20) << true;
        QTest::newRow("past the bottom") << QRectF(0, mmToPx(210), 100, 20) << true;
        QTest::newRow("line along the edge") << QRectF(0, 10, w, 0) << false;
    }
    void objectsOutsidePaperByEdge()
    {
        QFETCH(QRectF, geometry);
        QFETCH(bool, outside);
        ReportLayout l = baseLayout();
        ReportPage *p = l.pages().front().get();
        PaperSize::standard(QStringLiteral("A5"), &p->paper);
        addMemo(l, l.findBand("MasterData1"), "Memo1", geometry);
        QCOMPARE(DesignerOps::objectsOutsidePaper(l), outside ? QStringList{"Memo1"} : QStringList());
        QCOMPARE(DesignerOps::outsidePaperMessage(l, DesignerOps::objectsOutsidePaper(l)).isEmpty(), !outside);
    }

    // The handles resize with the mouse (snapped), the band's bottom edge sets its height; each is one step.
    void mouseResizeAndBandHeight()
    {
        ReportDesigner d;
        QVERIFY(d.openBytes(ReportLayoutIO::save(sampleLayout()), "t", nullptr));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.scene()->selectObjects({"Name"});
        const ReportPage &p = *d.scene()->page();
        const QPointF master = DesignerOps::bandOrigin(p, 1);
        QWidget *vp = d.view()->viewport();
        const QPoint corner = toView(d, master + QPointF(120, 22)); // bottom-right handle of "Name"
        sendMouse(vp, QEvent::MouseButtonPress, corner, Qt::LeftButton);
        sendMouse(vp, QEvent::MouseMove, corner + QPoint(30, -3), Qt::LeftButton);
        sendMouse(vp, QEvent::MouseButtonRelease, corner + QPoint(30, -3), Qt::NoButton);
        QCOMPARE(d.document()->layout().findObject("Name")->geometry, QRectF(0, 2, 152, 14));
        QCOMPARE(d.document()->undoStack()->count(), 1);

        const QPoint edge = toView(d, master + QPointF(400, 24)); // bottom edge of the 24 px data band
        sendMouse(vp, QEvent::MouseButtonPress, edge, Qt::LeftButton);
        sendMouse(vp, QEvent::MouseMove, edge + QPoint(0, 15), Qt::LeftButton);
        sendMouse(vp, QEvent::MouseButtonRelease, edge + QPoint(0, 15), Qt::NoButton);
        QCOMPARE(d.document()->layout().findBand("MasterData1")->height, 40.0);
        QCOMPARE(d.document()->undoStack()->count(), 2);
    }

    // Every kind of edit undoes to the very bytes before it and redoes to the bytes after it.
    void undoRestoresBytes_data()
    {
        QTest::addColumn<QString>("edit");
        for (const char *e : {"addBand", "deleteObjects", "deleteBand", "alignLeft", "alignBottom", "sameWidth",
                              "toFront", "toBack", "paste", "cut", "rename", "frameAndColor", "bandDataSet",
                              "pageSettings", "addPage", "moveAcrossBands", "resizeKeys", "loadFile"})
            QTest::newRow(e) << QString::fromLatin1(e);
    }
    void undoRestoresBytes()
    {
        QFETCH(QString, edit);
        ReportDesigner d;
        QVERIFY(
            d.openBytes(ReportLayoutIO::save(sampleLayout()), "t", [](const QByteArray &, QString *) { return true; }));
        const QByteArray before = d.layoutBytes();
        DesignerScene *s = d.scene();
        auto titleBand = [&] {
            return DesignerOps::bandIndexOf(*s->page(), d.document()->layout().findBand("ReportTitle1"));
        };
        QTemporaryDir dir;

        if (edit == "addBand") {
            QCOMPARE(d.addBand(BandType::PageFooter), 2);
            QCOMPARE(d.addBand(BandType::PageHeader), 1); // between the title and the data
        } else if (edit == "deleteObjects") {
            s->selectObjects({"Name", "Money"});
            QVERIFY(d.deleteSelection());
            QVERIFY(!d.document()->layout().findObject("Money"));
        } else if (edit == "deleteBand") {
            s->selectBand(titleBand());
            msg->queueAnswer(MessageService::Answer::Yes);
            QVERIFY(d.deleteSelection());
            QVERIFY(!d.document()->layout().findObject("Title"));
        } else if (edit == "alignLeft" || edit == "alignBottom") {
            s->selectObjects({"Money", "Name"});
            d.action(edit == "alignLeft" ? "actAlignLeft" : "actAlignBottom")->trigger();
            const QRectF n = d.document()->layout().findObject("Name")->geometry;
            QCOMPARE(edit == "alignLeft" ? n.left() : n.bottom(), edit == "alignLeft" ? 200.0 : 20.0);
        } else if (edit == "sameWidth") {
            s->selectObjects({"Name", "Money"});
            d.action("actSameWidth")->trigger();
            QCOMPARE(d.document()->layout().findObject("Money")->geometry.width(), 120.0);
        } else if (edit == "toFront" || edit == "toBack") {
            s->selectObjects({edit == "toFront" ? "Name" : "Money"});
            d.action(edit == "toFront" ? "actBringToFront" : "actSendToBack")->trigger();
            const auto &objs = d.document()->layout().findBand("MasterData1")->objects();
            QCOMPARE(objs.front()->name, QStringLiteral("Money"));
        } else if (edit == "paste" || edit == "cut") {
            s->selectObjects({"Name", "Money"});
            if (edit == "cut")
                QVERIFY(d.cutSelection());
            else
                d.copySelection();
            s->selectBand(titleBand());
            const QStringList pasted = d.paste();
            QCOMPARE(pasted, edit == "cut" ? QStringList({"Name", "Money"}) : QStringList({"Name1", "Money1"}));
            QCOMPARE(d.document()->layout().findObject(pasted.front())->geometry, QRectF(8, 10, 120, 20));
            QCOMPARE(s->selectedNames(), pasted);
        } else if (edit == "rename") {
            s->selectObjects({"Name"});
            QVERIFY(d.propertyPanel()->applyObjectProperty("name", "CpName"));
            QCOMPARE(s->selectedNames(), QStringList{"CpName"});
        } else if (edit == "frameAndColor") {
            s->selectObjects({"Name", "Money"});
            QVERIFY(d.propertyPanel()->applyObjectProperty("frame.bottom", true));
            QVERIFY(d.propertyPanel()->applyObjectProperty("font.color", QColor(Qt::red)));
            QCOMPARE(d.document()->undoStack()->count(), 2);
            for (const char *n : {"Name", "Money"}) {
                auto *m = d.document()->layout().find<MemoObject>(n);
                QCOMPARE(m->frame.sides, int(ReportFrame::Bottom));
                QCOMPARE(m->font.color, QColor(Qt::red));
            }
        } else if (edit == "bandDataSet") {
            s->selectBand(DesignerOps::bandIndexOf(*s->page(), d.document()->layout().findBand("MasterData1")));
            auto *box = d.findChild<QComboBox *>("prop_band.dataSet");
            QVERIFY(box && d.propertyPanel()->isShown("band.dataSet"));
            QVERIFY(box->findText("FSaleXSD.XSReport") >= 0);
            QVERIFY(d.propertyPanel()->applyBandProperty("band.dataSet", "FSaleXSD.XSReport"));
            QCOMPARE(d.document()->layout().findBand("MasterData1")->dataSet, QStringLiteral("FSaleXSD.XSReport"));
        } else if (edit == "pageSettings") {
            msg->setModalHandler([](QDialog *dlg) {
                auto *paper = dlg->findChild<QComboBox *>("cbPaper");
                paper->setCurrentText(QStringLiteral("自定义"));
                dlg->findChild<QDoubleSpinBox *>("sbWidth")->setValue(241);
                dlg->findChild<QDoubleSpinBox *>("sbHeight")->setValue(93);
                dlg->findChild<QRadioButton *>("rbLandscape")->setChecked(true);
                dlg->findChild<QDoubleSpinBox *>("sbMarginLeft")->setValue(5);
                return int(QDialog::Accepted);
            });
            d.pageSettings();
            const ReportPage *p = d.document()->layout().pages().front().get();
            QCOMPARE(p->paper.name, QStringLiteral("Custom"));
            QCOMPARE(p->pageWidthMm(), 241.0); // a wide custom page is landscape already: it stays wide
            QCOMPARE(p->pageHeightMm(), 93.0);
            QCOMPARE(p->marginLeft, 5.0);
        } else if (edit == "addPage") {
            QCOMPARE(d.addPage(), 1);
            QCOMPARE(d.pageTabs()->count(), 2);
            QCOMPARE(d.pageTabs()->tabText(1), QStringLiteral("Page2"));
        } else if (edit == "moveAcrossBands") {
            // Dragged 48 px down from the 40 px title band, "Title" now belongs to the data band below,
            // at the same place on the paper.
            s->selectObjects({"Title"});
            ObjectItem *item = nullptr;
            for (QGraphicsItem *i : s->items())
                if (i->type() == ObjectItem::Type && static_cast<ObjectItem *>(i)->name() == "Title")
                    item = static_cast<ObjectItem *>(i);
            QVERIFY(item);
            item->setPos(item->pos() + QPointF(3, 47)); // snaps to the grid: (104, 56) in the title band
            s->commitMoves();
            QCOMPARE(d.document()->undoStack()->count(), 1);
            const ReportObject *t = d.document()->layout().findObject("Title");
            QCOMPARE(t->band()->name, QStringLiteral("MasterData1"));
            QCOMPARE(t->geometry, QRectF(104, 16, 200, 24));
            QCOMPARE(s->selectedNames(), QStringList{"Title"});
        } else if (edit == "resizeKeys") {
            s->selectObjects({"Name"});
            QTest::keyClick(d.view(), Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(d.view(), Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier);
            QCOMPARE(d.document()->layout().findObject("Name")->geometry.size(), QSizeF(121, 28));
        } else if (edit == "loadFile") {
            ReportLayout other = baseLayout("other");
            const QString path = dir.filePath("other.rmf");
            QString error;
            QVERIFY(ReportLayoutIO::saveFile(other, path, &error));
            files->queueAnswer(path);
            QVERIFY(d.openLayoutFile());
            QCOMPARE(d.layoutBytes(), ReportLayoutIO::save(other));
        }

        const QByteArray after = d.layoutBytes();
        QVERIFY(after != before);
        QVERIFY(d.isModified());
        while (d.document()->undoStack()->canUndo())
            d.document()->undoStack()->undo();
        QCOMPARE(d.layoutBytes(), before);
        QVERIFY(!d.isModified());
        while (d.document()->undoStack()->canRedo())
            d.document()->undoStack()->redo();
        QCOMPARE(d.layoutBytes(), after);
        QCOMPARE(msg->pendingAnswers(), 0);
    }

    // Align against the first picked object by position on the paper, even across bands.
    void alignAcrossBands_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QRectF>("expected"); // "Name" afterwards, in its own band
        // Title: paper x 100+m, band 0 at y m; Name: band 1 at y m+40.
        QTest::newRow("left") << int(DesignerOps::Align::Left) << QRectF(100, 2, 120, 20);
        QTest::newRow("right") << int(DesignerOps::Align::Right) << QRectF(180, 2, 120, 20);
        QTest::newRow("top") << int(DesignerOps::Align::Top) << QRectF(0, -32, 120, 20);
        QTest::newRow("bottom") << int(DesignerOps::Align::Bottom) << QRectF(0, -28, 120, 20);
        QTest::newRow("hcenter") << int(DesignerOps::Align::HCenter) << QRectF(140, 2, 120, 20);
        QTest::newRow("vcenter") << int(DesignerOps::Align::VCenter) << QRectF(0, -30, 120, 20);
    }
    void alignAcrossBands()
    {
        QFETCH(int, how);
        QFETCH(QRectF, expected);
        ReportLayout l = sampleLayout();
        QVERIFY(DesignerOps::align(l, {"Title", "Name"}, DesignerOps::Align(how)));
        QCOMPARE(l.findObject("Name")->geometry, expected);
        QCOMPARE(l.findObject("Title")->geometry, QRectF(100, 8, 200, 24));
        QVERIFY(!DesignerOps::align(l, {"Title"}, DesignerOps::Align(how))); // one object: nothing to do
    }

    void bandPlacementAndHitTest()
    {
        ReportLayout l = baseLayout();
        QCOMPARE(DesignerOps::addBand(l, 0, BandType::PageFooter), 1);
        QCOMPARE(DesignerOps::addBand(l, 0, BandType::ReportTitle), 0);
        QCOMPARE(DesignerOps::addBand(l, 0, BandType::GroupHeader), 1);
        QCOMPARE(DesignerOps::addBand(l, 0, BandType::ReportSummary), 3);
        QStringList names;
        for (const auto &b : l.pages().front()->bands())
            names << b->name;
        QCOMPARE(names, QStringList({"ReportTitle1", "GroupHeader1", "MasterData1", "ReportSummary1", "PageFooter1"}));
        const ReportPage &p = *l.pages().front();
        const double top = mmToPx(10);
        QCOMPARE(DesignerOps::bandOrigin(p, 2), QPointF(mmToPx(10), top + 80));
        QCOMPARE(DesignerOps::bandAt(p, top + 39.9), 0);
        QCOMPARE(DesignerOps::bandAt(p, top + 40), 1);
        QCOMPARE(DesignerOps::bandAt(p, top + 1000), 4);
        QCOMPARE(DesignerOps::bandAt(p, 0), 0);
    }

    // The field list offers every registered data set's fields and the variables; a double click with no
    // memo selected makes a new memo; a drop on a memo adds to its text, elsewhere makes a memo there.
    void fieldList()
    {
        ReportDesigner d;
        QVERIFY(d.openBytes(ReportLayoutIO::save(sampleLayout()), "t", nullptr));
        FieldList *fl = d.fieldList();
        QStringList tops;
        for (int i = 0; i < fl->topLevelItemCount(); ++i)
            tops << fl->topLevelItem(i)->text(0);
        QVERIFY(tops.contains("FSaleXSD.XSReport"));
        QVERIFY(tops.contains("FClient.Client")); // listed even while its window has no rows
        QVERIFY(tops.contains(QStringLiteral("变量")));
        QTreeWidgetItem *client = fl->findItems("FClient.Client", Qt::MatchExactly).front();
        QStringList fields;
        for (int i = 0; i < client->childCount(); ++i)
            fields << client->child(i)->text(0);
        QCOMPARE(fields, QStringList({"Code", "Name", "MobilPhone"}));
        QCOMPARE(FieldList::expressionOf(client->child(2)), QStringLiteral("[FClient.Client.\"MobilPhone\"]"));
        QTreeWidgetItem *var = fl->findItems(QStringLiteral("公司名称"), Qt::MatchRecursive).front();
        QCOMPARE(FieldList::expressionOf(var), QStringLiteral("[\"公司名称\"]"));
        QScopedPointer<QMimeData> mime(fl->mimeData({var}));
        QCOMPARE(QString::fromUtf8(mime->data(kExpressionMime)), QStringLiteral("[\"公司名称\"]"));

        // Nothing selected: a new memo in the current band.
        d.scene()->selectBand(1);
        emit fl->itemDoubleClicked(var, 0);
        QCOMPARE(d.scene()->selectedNames(), QStringList{"Memo1"});
        QCOMPARE(d.document()->layout().find<MemoObject>("Memo1")->text(), QStringLiteral("[\"公司名称\"]"));
        QCOMPARE(d.document()->layout().findObject("Memo1")->band()->name, QStringLiteral("MasterData1"));

        // Dropped on "Money": appended to its text; on free paper: a memo there.
        const ReportPage &p = *d.scene()->page();
        const QPointF master = DesignerOps::bandOrigin(p, 1);
        d.scene()->dropExpression(QStringLiteral("[\"公司名称\"]"), master + QPointF(210, 10));
        QCOMPARE(d.document()->layout().find<MemoObject>("Money")->text(),
                 QStringLiteral("[FSaleXSD.XSReport.\"Money\"][\"公司名称\"]"));
        d.scene()->dropExpression(QStringLiteral("[FClient.Client.\"Code\"]"), master + QPointF(400, 3));
        auto *dropped = d.document()->layout().find<MemoObject>("Memo2");
        QVERIFY(dropped);
        QCOMPARE(dropped->geometry.topLeft(), QPointF(400, 0));
    }

    // Closing with unsaved changes asks "是否保存当前修改？": Cancel stays, No discards, Yes saves (and a
    // refused save keeps the window open). Esc takes the same way.
    void closeAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveWorks");
        QTest::addColumn<bool>("viaEsc");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("saves");
        QTest::newRow("cancel") << int(MessageService::Answer::Cancel) << true << false << false << 0;
        QTest::newRow("no") << int(MessageService::Answer::No) << true << false << true << 0;
        QTest::newRow("yes") << int(MessageService::Answer::Yes) << true << false << true << 1;
        QTest::newRow("yes, save refused") << int(MessageService::Answer::Yes) << false << false << false << 1;
        QTest::newRow("esc, cancel") << int(MessageService::Answer::Cancel) << true << true << false << 0;
        QTest::newRow("esc, yes") << int(MessageService::Answer::Yes) << true << true << true << 1;
    }
    void closeAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, saveWorks);
        QFETCH(bool, viaEsc);
        QFETCH(bool, closed);
        QFETCH(int, saves);
        int calls = 0;
        ReportDesigner d;
        QVERIFY(d.openBytes(ReportLayoutIO::save(sampleLayout()), "t", [&](const QByteArray &, QString *error) {
            ++calls;
            *error = QStringLiteral("数据库只读");
            return saveWorks;
        }));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.scene()->selectObjects({"Name"});
        QVERIFY(d.deleteSelection());
        msg->queueAnswer(MessageService::Answer(answer));
        if (viaEsc)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        QCOMPARE(msg->boxes().front().text, QStringLiteral("是否保存当前修改？"));
        QCOMPARE(msg->boxes().front().caption, QStringLiteral("系统信息"));
        QCOMPARE(msg->boxes().front().buttons, MessageService::Buttons::YesNoCancel);
        QCOMPARE(d.isVisible(), !closed);
        QCOMPARE(calls, saves);
        if (!saveWorks) {
            QCOMPARE(msg->boxes().size(), 2);
            QVERIFY(msg->boxes().at(1).text.contains(QStringLiteral("数据库只读")));
            QVERIFY(d.isModified());
        }

        // Unchanged: closes without asking.
        ReportDesigner clean;
        QVERIFY(clean.openBytes(ReportLayoutIO::save(sampleLayout()), "t", nullptr));
        clean.show();
        msg->clear();
        clean.close();
        QVERIFY(!clean.isVisible());
        QVERIFY(msg->boxes().isEmpty());
    }

    // Damaged or foreign bytes are refused with a message; nothing is opened.
    void refusesBadBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("foreign") << QByteArray("ReportMachine Report File 3.0\x1a\x01\x02", 32);
        QTest::newRow("damaged") << (ReportLayoutIO::signature() + "<layout version=\"1\"><page");
    }
    void refusesBadBytes()
    {
        QFETCH(QByteArray, bytes);
        bool called = false;
        const int rc = ReportDesigner::design(nullptr, bytes, "x", [&](const QByteArray &, QString *) {
            called = true;
            return true;
        });
        QCOMPARE(rc, int(QDialog::Rejected));
        QVERIFY(msg->modals().isEmpty());
        QCOMPARE(msg->boxes().size(), 1);
        QCOMPARE(msg->boxes().front().icon, MessageService::Icon::Error);
        QVERIFY(!called);
    }

    // "另存为" writes the chosen .rmf (extension added when missing); the caller's layout stays unsaved.
    // A layout opened from a file saves back to it.
    void saveAsAndFiles()
    {
        QTemporaryDir dir;
        ReportDesigner d;
        QVERIFY(d.openBytes(ReportLayoutIO::save(sampleLayout()), QStringLiteral("送货单A"),
                            [](const QByteArray &, QString *) { return true; }));
        d.scene()->selectObjects({"Money"});
        QVERIFY(d.deleteSelection());
        files->queueAnswer(dir.filePath("copy"));
        QVERIFY(d.saveAs());
        QCOMPARE(files->requests().front().kind, ScriptedFileDialogs::Kind::Save);
        QVERIFY(files->requests().front().filter.contains("*.rmf"));
        QCOMPARE(files->requests().front().dir, QStringLiteral("送货单A.rmf"));
        QFile f(dir.filePath("copy.rmf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), d.layoutBytes());
        QVERIFY(d.isModified());

        // Opened from that file, without a callback: "保存" writes the file.
        ReportDesigner e;
        QVERIFY(e.openFile(dir.filePath("copy.rmf")));
        e.scene()->selectObjects({"Name"});
        QVERIFY(e.propertyPanel()->applyObjectProperty("wordWrap", false));
        QVERIFY(e.save());
        QVERIFY(!e.isModified());
        ReportLayout back;
        QString error;
        QVERIFY(ReportLayoutIO::loadFile(dir.filePath("copy.rmf"), &back, &error));
        QVERIFY(!back.find<MemoObject>("Name")->wordWrap);

        // A damaged file offered to "打开" changes nothing.
        QFile bad(dir.filePath("bad.rmf"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a layout");
        bad.close();
        const QByteArray before = e.layoutBytes();
        files->queueAnswer(bad.fileName());
        QVERIFY(!e.openLayoutFile());
        QCOMPARE(e.layoutBytes(), before);
        QVERIFY(msg->texts().last().startsWith(QStringLiteral("打印样式打开失败！")));
    }

    // Refused property values change nothing: a taken name, an unknown choice, margins wider than the paper.
    void refusedValues()
    {
        ReportDesigner d;
        QVERIFY(d.openBytes(ReportLayoutIO::save(sampleLayout()), "t", nullptr));
        d.scene()->selectObjects({"Name"});
        QVERIFY(!d.propertyPanel()->applyObjectProperty("name", "money")); // names ignore case
        QCOMPARE(msg->boxes().size(), 1);
        QVERIFY(!d.propertyPanel()->applyObjectProperty("hAlign", 7));
        QVERIFY(!d.propertyPanel()->applyObjectProperty("barcode.type", 1)); // a memo has none
        QVERIFY(!d.isModified());
        QVERIFY(!d.propertyPanel()->isShown("barcode.type"));
        QVERIFY(d.propertyPanel()->isShown("text"));

        PageSettingsDialog dlg;
        dlg.load(*d.document()->layout().pages().front());
        dlg.findChild<QDoubleSpinBox *>("sbMarginLeft")->setValue(150);
        dlg.findChild<QDoubleSpinBox *>("sbMarginRight")->setValue(60);
        QString error;
        QVERIFY(!dlg.validate(&error));
        dlg.findChild<QRadioButton *>("rbLandscape")->setChecked(true); // 297 mm wide now
        QVERIFY(dlg.validate(&error));
    }

    // The preview prepares the current design with the registered rows; a caller may put its own
    // preview (its engine with its print hooks) in place.
    void previewShowsPreparedPages()
    {
        ReportLayout l = sampleLayout();
        l.findBand("MasterData1")->dataSet = QStringLiteral("FSaleXSD.XSReport");
        ReportDesigner d;
        QVERIFY(d.openBytes(ReportLayoutIO::save(l), QStringLiteral("送货单A"), nullptr));
        QStringList seen;
        msg->setModalHandler([&](QDialog *dlg) {
            seen << dlg->objectName() << dlg->findChild<QLabel *>("pageLabel")->text();
            return int(QDialog::Rejected);
        });
        d.action("actPreview")->trigger();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.front(), QStringLiteral("ReportPreview"));
        QVERIFY2(seen.back().contains("1"), qPrintable(seen.back()));
        QVERIFY(msg->boxes().isEmpty());

        QStringList handed;
        ReportDesigner::setPreviewHandler([&](QWidget *, const ReportLayout &layout, const QString &title) {
            handed << title << layout.findObject("Money")->band()->dataSet;
        });
        d.preview();
        ReportDesigner::setPreviewHandler(nullptr);
        QCOMPARE(handed, QStringList({QStringLiteral("送货单A"), "FSaleXSD.XSReport"}));
    }

    // Laying fields out on a pre-printed form: millimetres in the panel, Enter commits, the wheel leaves
    // values alone until clicked into, zoom to fit, the scanned form shown but kept out of the print.
    void preprintedFormTools()
    {
        ReportDesigner d;
        d.resize(1000, 700);
        d.show();
        QVERIFY(d.openBytes(ReportLayoutIO::save(sampleLayout()), "t", nullptr));
        d.scene()->selectObjects({"Money"});
        auto *left = d.findChild<QDoubleSpinBox *>("prop_left");
        QVERIFY(left && d.propertyPanel()->isShown("left"));
        QCOMPARE(left->value(), 62.92); // 200 layout pixels right of the 10 mm margin
        // typed and committed with Enter, in millimetres from the paper's edge
        left->setFocus();
        left->selectAll();
        QTest::keyClicks(left, "30");
        QTest::keyClick(left, Qt::Key_Return);
        QCOMPARE(d.document()->layout().findObject("Money")->geometry.x(), mmToPx(30) - mmToPx(10));
        QVERIFY(d.propertyPanel()->applyObjectProperty("height", 5.0));
        QCOMPARE(d.document()->layout().findObject("Money")->geometry.height(), mmToPx(5));
        // the shown value again changes nothing (no rounding drift, no undo step)
        const int steps = d.document()->undoStack()->count();
        QVERIFY(!d.propertyPanel()->applyObjectProperty("height", 5.0));
        QCOMPARE(d.document()->undoStack()->count(), steps);

        // the memo's text: Enter commits, Shift+Enter breaks the line
        auto *text = d.findChild<QPlainTextEdit *>("prop_text");
        text->setFocus();
        text->selectAll();
        QTest::keyClicks(text, "A");
        QTest::keyClick(text, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(text, "B");
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(static_cast<MemoObject *>(d.document()->layout().findObject("Money"))->text(), QString("A\nB"));

        // the wheel over a box the user has not clicked into changes nothing
        auto *size = d.findChild<QDoubleSpinBox *>("prop_font.size");
        d.view()->setFocus();
        const double before = size->value();
        QWheelEvent wheel(QPointF(5, 5), QPointF(size->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(size, &wheel);
        QCOMPARE(size->value(), before);
        auto *hAlign = d.findChild<QComboBox *>("prop_hAlign");
        const int index = hAlign->currentIndex();
        QApplication::sendEvent(hAlign, &wheel);
        QCOMPARE(hAlign->currentIndex(), index);
        QCOMPARE(size->focusPolicy(), Qt::StrongFocus);

        // zoom to fit shows the whole paper
        d.action("actZoom100")->trigger();
        d.view()->scale(3, 3);
        d.action("actZoomFit")->trigger();
        const QRect paper = d.view()->mapFromScene(d.scene()->paperRect()).boundingRect();
        QVERIFY2(d.view()->viewport()->rect().contains(paper), qPrintable(QString("%1").arg(d.zoom())));
        QVERIFY(d.action("actShowRulers")->isChecked());
        // the pointer's place on the paper in millimetres
        d.action("actZoom100")->trigger();
        QMouseEvent move(QEvent::MouseMove, QPointF(toView(d, {96, 192})), QPointF(), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(d.view()->viewport(), &move);
        QCOMPARE(d.findChild<QLabel *>("CursorPosition")->text(), QStringLiteral("横 25.4 毫米，纵 50.8 毫米"));

        // the batch options show on the bands they work on
        d.scene()->selectBand(0); // the title band
        QVERIFY(!d.propertyPanel()->isShown("band.resetPageNumbers"));
        QVERIFY(!d.propertyPanel()->isShown("band.printAtBottom"));
        d.scene()->selectBand(1); // the master data band
        QVERIFY(d.propertyPanel()->isShown("band.fillEmptyRows"));
        QVERIFY(!d.propertyPanel()->isShown("band.repeatOnEveryPage"));
        QVERIFY(d.propertyPanel()->applyBandProperty("band.height", 10.0));
        QCOMPARE(d.document()->layout().findBand("MasterData1")->height, mmToPx(10));
    }

    void expressionErrorsListedByObject()
    {
        ReportLayout l = sampleLayout();
        static_cast<MemoObject *>(l.findObject("Title"))->setText("合计[SUM(]");
        ReportDesigner d;
        QVERIFY(d.openBytes(ReportLayoutIO::save(l), "t", nullptr));
        QCOMPARE(d.expressionErrors().size(), 1);
        QVERIFY2(d.expressionErrors().front().contains(QStringLiteral("Title：[SUM(]")),
                 qPrintable(d.expressionErrors().front()));
        QVERIFY(!d.findChild<QWidget *>("ExpressionErrors")->isHidden());
        d.scene()->selectObjects({"Title"});
        QVERIFY(d.propertyPanel()->applyObjectProperty("text", QStringLiteral("合计[SUM(Money)]")));
        QVERIFY(d.expressionErrors().isEmpty());
        QVERIFY(d.findChild<QWidget *>("ExpressionErrors")->isHidden());
    }

    void pageSettingsOffsetAndBackground()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath("form.png");
        QImage form(40, 20, QImage::Format_RGB32);
        form.fill(Qt::blue);
        QVERIFY(form.save(picture));
        ReportLayout l = sampleLayout();
        PageSettingsDialog dlg;
        dlg.load(*l.pages()[0]);
        dlg.findChild<QDoubleSpinBox *>("sbOffsetLeft")->setValue(-2.5);
        dlg.findChild<QDoubleSpinBox *>("sbOffsetTop")->setValue(1.5);
        files->queueAnswer(picture);
        QTest::mouseClick(dlg.findChild<QPushButton *>("btnLoadBackground"), Qt::LeftButton);
        QVERIFY(dlg.store(*l.pages()[0]));
        const ReportPage &p = *l.pages()[0];
        QCOMPARE(p.printOffsetLeft, -2.5);
        QCOMPARE(p.printOffsetTop, 1.5);
        QCOMPARE(p.background().size(), QSize(40, 20));

        // prepared: the page carries both, yet painting it (print, PDF, pictures) shows no background
        ReportEngine engine;
        engine.setLayout(l);
        QVERIFY(engine.prepare());
        const PreparedPage &page = engine.prepared().pages.front();
        QCOMPARE(page.printOffsetMm, QPointF(-2.5, 1.5));
        QVERIFY(!page.background.isNull());
        const QImage printed = ReportPainter::renderPage(page, 30);
        QCOMPARE(printed.pixelColor(printed.width() / 2, printed.height() - 5), QColor(Qt::white));

        // the preview shows it, and lists what the layout got wrong
        static_cast<MemoObject *>(engine.layout().findObject("Title"))->setText("[1 +]");
        QVERIFY(engine.prepare());
        std::unique_ptr<ReportPreviewWindow> w(engine.createPreview());
        auto *list = w->findChild<QListWidget *>("warningList");
        QVERIFY(list && !list->isHidden());
        QVERIFY2(list->item(0)->text().contains(QStringLiteral("Title：[1 +]")), qPrintable(list->item(0)->text()));
        QWidget *view = w->findChild<QWidget *>("pageView");
        w->setZoom(0.5);
        const QImage shown = view->grab().toImage();
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() - 20).blue()
                     > shown.pixelColor(shown.width() / 2, shown.height() - 20).red(),
                 true);
    }

    // 左 and 上 are measured from the paper's edge, as the rulers and the status bar measure: typed 21 mm,
    // the memo's left edge is 21 mm from the paper's edge (11 mm into the band beside the 10 mm margin),
    // and the pointer on that edge reads 21 mm.
    void leftAndTopFromPaperEdge()
    {
        ReportDesigner d;
        QVERIFY(showSampleAt100(d));
        d.scene()->selectObjects({"Name"}); // master data band: 10 mm margin, 40 px title band above
        auto *left = d.findChild<QDoubleSpinBox *>("prop_left");
        auto *top = d.findChild<QDoubleSpinBox *>("prop_top");
        QCOMPARE(left->value(), 10.0); // at the band's left edge: 10 mm from the paper's
        QCOMPARE(top->value(), 21.11); // 10 mm + 40 px + 2 px

        typeAndEnter(left, "21");
        typeAndEnter(top, "30");
        const ReportObject *name = d.document()->layout().findObject("Name");
        QCOMPARE(name->geometry.x(), mmToPx(21) - mmToPx(10)); // stored as before: from the margin
        QCOMPARE(name->geometry.y(), mmToPx(30) - mmToPx(10) - 40);
        QCOMPARE(name->band()->name, QStringLiteral("MasterData1"));
        QCOMPARE(DesignerOps::paperRect(name).topLeft(), QPointF(mmToPx(21), mmToPx(30)));
        QCOMPARE(left->value(), 21.0);
        QCOMPARE(top->value(), 30.0);

        // the canvas draws it there, and the pointer on its top-left corner reads the same numbers
        ObjectItem *item = itemOf(d, "Name");
        QVERIFY(item);
        QCOMPARE(item->paperRect().topLeft(), QPointF(mmToPx(21), mmToPx(30)));
        d.view()->scale(4, 4); // a screen pixel is then well under the 0.1 mm shown
        d.view()->centerOn(QPointF(mmToPx(21), mmToPx(30)));
        QMouseEvent move(QEvent::MouseMove, QPointF(toView(d, {mmToPx(21), mmToPx(30)})), QPointF(), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(d.view()->viewport(), &move);
        QCOMPARE(d.findChild<QLabel *>("CursorPosition")->text(), QStringLiteral("横 21.0 毫米，纵 30.0 毫米"));
        // the rulers count from the paper's top-left corner, which is the scene's origin
        QCOMPARE(d.scene()->paperRect().topLeft(), QPointF(0, 0));

        // a stored layout keeps its meaning: saved and read back, the memo is where it was
        ReportLayout back;
        QString error;
        QVERIFY(ReportLayoutIO::load(d.layoutBytes(), &back, &error));
        QCOMPARE(back.findObject("Name")->geometry.x(), mmToPx(11));
    }

    void enterAppliesOnlyTheValue_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::newRow("left") << "prop_left"
                              << "40";
        QTest::newRow("width") << "prop_width"
                               << "35";
        QTest::newRow("font size") << "prop_font.size"
                                   << "14";
        QTest::newRow("name") << "prop_name"
                              << "Amount";
        QTest::newRow("text") << "prop_text" << QStringLiteral("金额");
        QTest::newRow("format") << "prop_format"
                                << "#,##0.00";
    }

    // Enter after a value applies the value and nothing else: no colour chooser, no other dialog, the
    // designer stays open.
    void enterAppliesOnlyTheValue()
    {
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        ReportDesigner d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(d.openBytes(ReportLayoutIO::save(sampleLayout()), "t", nullptr));
        d.scene()->selectObjects({"Money"});
        auto *w = d.findChild<QWidget *>(editor);
        QVERIFY2(w && w->isVisible(), qPrintable(editor));
        QStringList dialogs;
        msg->setModalHandler([&](QDialog *dlg) {
            dialogs << dlg->objectName();
            return int(QDialog::Rejected);
        });
        const int steps = d.document()->undoStack()->count();
        typeAndEnter(w, typed);
        QCOMPARE(dialogs, QStringList());
        QVERIFY(msg->boxes().isEmpty());
        QVERIFY(d.isVisible());
        QCOMPARE(d.document()->undoStack()->count(), steps + 1);
        const QString shownName = editor == "prop_name" ? typed : QStringLiteral("Money");
        QVERIFY(d.document()->layout().findObject(shownName));
    }

    void undoKeysInPropertyBox_data() { enterAppliesOnlyTheValue_data(); }

    // A value applied with Enter is undone by Ctrl+Z and redone by Ctrl+Y while the focus is still in its
    // box; typing not yet applied is the box's own: Ctrl+Z takes it back and leaves the design alone.
    void undoKeysInPropertyBox()
    {
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        ReportDesigner d;
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QVERIFY(d.openBytes(ReportLayoutIO::save(sampleLayout()), "t", nullptr));
        d.scene()->selectObjects({"Money"});
        auto *w = d.findChild<QWidget *>(editor);
        QVERIFY2(w && w->isVisible(), qPrintable(editor));
        const QByteArray before = d.layoutBytes();
        typeAndEnter(w, typed);
        const QByteArray applied = d.layoutBytes();
        QVERIFY(applied != before);
        QVERIFY(QApplication::focusWidget() == w || w->isAncestorOf(QApplication::focusWidget()));
        QWidget *focus = QApplication::focusWidget();

        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(d.layoutBytes(), before);
        QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(d.layoutBytes(), applied);

        // Typed but not applied: Ctrl+Z works on the box's text, the design keeps the applied value. (Undoing
        // a new name leaves the object unselected: it is chosen again under its name.)
        d.scene()->selectObjects({editor == "prop_name" ? typed : QStringLiteral("Money")});
        w->setFocus();
        focus = QApplication::focusWidget();
        const int steps = d.document()->undoStack()->index();
        QTest::keyClick(focus, Qt::Key_End);
        QTest::keyClick(focus, Qt::Key_Backspace);
        QVERIFY(PropertyPanel::holdsUnappliedTyping(focus));
        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(d.document()->undoStack()->index(), steps);
        QCOMPARE(d.layoutBytes(), applied);
        QVERIFY(!PropertyPanel::holdsUnappliedTyping(focus));
        // With the typing taken back, the next Ctrl+Z is the designer's again.
        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(d.layoutBytes(), before);
        QVERIFY(msg->boxes().isEmpty());
    }

    // Tab in the text box leaves it (the text is taken, without a tab in it).
    void tabLeavesTextBox()
    {
        ReportDesigner d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(d.openBytes(ReportLayoutIO::save(sampleLayout()), "t", nullptr));
        d.scene()->selectObjects({"Money"});
        auto *text = d.findChild<QPlainTextEdit *>("prop_text");
        text->setFocus();
        QVERIFY(text->hasFocus());
        text->selectAll();
        QTest::keyClicks(text, "12,500.068");
        QTest::keyClick(text, Qt::Key_Tab);
        QVERIFY(!text->hasFocus());
        QCOMPARE(static_cast<MemoObject *>(d.document()->layout().findObject("Money"))->text(), QString("12,500.068"));
    }

    void orientationOfCustomPage_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<double>("paperWidth");
        QTest::addColumn<double>("paperHeight");
        QTest::addColumn<bool>("storedLandscape");
        QTest::addColumn<bool>("shownLandscape");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QSizeF>("page");
        QTest::newRow("210x93 stays wide")
            << "Custom" << 210.0 << 93.0 << false << true << "rbLandscape" << QSizeF(210, 93);
        QTest::newRow("210x93 upright") << "Custom" << 210.0 << 93.0 << false << true << "rbPortrait"
                                        << QSizeF(93, 210);
        QTest::newRow("241x140 stored turned")
            << "Custom" << 140.0 << 241.0 << true << true << "rbLandscape" << QSizeF(241, 140);
        QTest::newRow("tall custom turned")
            << "Custom" << 100.0 << 180.0 << false << false << "rbLandscape" << QSizeF(180, 100);
        QTest::newRow("A4 turned") << "A4" << 210.0 << 297.0 << false << false << "rbLandscape" << QSizeF(297, 210);
        QTest::newRow("A4 on its side stays")
            << "A4" << 210.0 << 297.0 << true << true << "rbLandscape" << QSizeF(297, 210);
    }

    // The dialog shows a page as it prints: a custom page wider than tall shows as 横向, and choosing
    // 横向 keeps it wide; 纵向 stands it up. Chosen with the keyboard: Space on the focused button.
    void orientationOfCustomPage()
    {
        QFETCH(QString, paper);
        QFETCH(double, paperWidth);
        QFETCH(double, paperHeight);
        QFETCH(bool, storedLandscape);
        QFETCH(bool, shownLandscape);
        QFETCH(QString, press);
        QFETCH(QSizeF, page);
        ReportPage p(QStringLiteral("Page1"));
        p.paper.name = paper;
        p.paper.widthMm = paperWidth;
        p.paper.heightMm = paperHeight;
        p.landscape = storedLandscape;
        p.marginLeft = p.marginRight = p.marginTop = p.marginBottom = 5;
        PageSettingsDialog dlg;
        dlg.load(p);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.findChild<QRadioButton *>("rbLandscape")->isChecked(), shownLandscape);
        QCOMPARE(dlg.findChild<QDoubleSpinBox *>("sbWidth")->value(), p.pageWidthMm());
        QCOMPARE(dlg.findChild<QDoubleSpinBox *>("sbHeight")->value(), p.pageHeightMm());
        auto *button = dlg.findChild<QRadioButton *>(press);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(button->isChecked());
        QString error;
        QVERIFY2(dlg.validate(&error), qPrintable(error));
        dlg.store(p);
        QCOMPARE(QSizeF(p.pageWidthMm(), p.pageHeightMm()), page);
        // opened again, it shows the same
        PageSettingsDialog again;
        again.load(p);
        QCOMPARE(again.findChild<QRadioButton *>("rbLandscape")->isChecked(), page.width() > page.height());
        QCOMPARE(again.findChild<QDoubleSpinBox *>("sbWidth")->value(), page.width());
    }

    // A page loaded and stored unchanged is not changed (no undo step from merely opening the dialog).
    void pageSettingsUnchangedStoresNothing_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::newRow("custom upright wide") << false;
        QTest::newRow("custom stored turned") << true;
    }
    void pageSettingsUnchangedStoresNothing()
    {
        QFETCH(bool, landscape);
        ReportPage p(QStringLiteral("Page1"));
        p.paper.name = QStringLiteral("Custom");
        p.paper.widthMm = landscape ? 93 : 210;
        p.paper.heightMm = landscape ? 210 : 93;
        p.landscape = landscape;
        PageSettingsDialog dlg;
        dlg.load(p);
        QVERIFY(!dlg.store(p));
        QCOMPARE(p.landscape, landscape);
    }

    // Shift+click adds objects to the selection; a plain click selects one alone again.
    void shiftClickExtendsSelection()
    {
        ReportDesigner d;
        QVERIFY(showSampleAt100(d));
        const QPointF band = DesignerOps::bandOrigin(*d.scene()->page(), 1);
        const QPoint name = toView(d, band + QPointF(60, 12));   // inside "Name" (0, 2, 120, 20)
        const QPoint money = toView(d, band + QPointF(240, 12)); // inside "Money" (200, 4, 80, 16)
        const QPoint title = toView(d, DesignerOps::bandOrigin(*d.scene()->page(), 0) + QPointF(200, 20));
        QWidget *vp = d.view()->viewport();
        clickWith(vp, name, Qt::NoModifier);
        QCOMPARE(d.scene()->selectedNames(), QStringList{"Name"});
        clickWith(vp, money, Qt::ShiftModifier);
        QStringList both = d.scene()->selectedNames();
        both.sort();
        QCOMPARE(both, (QStringList{"Money", "Name"}));
        clickWith(vp, title, Qt::ShiftModifier);
        QCOMPARE(d.scene()->selectedNames().size(), 3);
        clickWith(vp, money, Qt::ShiftModifier); // extends, never drops
        QCOMPARE(d.scene()->selectedNames().size(), 3);
        QVERIFY(d.action("actAlignLeft")->isEnabled());
        // the three move together with the keys, as one step
        const QRectF before = d.document()->layout().findObject("Title")->geometry;
        d.view()->setFocus();
        QTest::keyClick(d.view(), Qt::Key_Right);
        QCOMPARE(d.document()->layout().findObject("Title")->geometry.x(), before.x() + 1);
        QCOMPARE(d.document()->layout().findObject("Name")->geometry.x(), 1.0);
        clickWith(vp, toView(d, band + QPointF(61, 12)), Qt::NoModifier);
        QCOMPARE(d.scene()->selectedNames(), QStringList{"Name"});
    }

    // The designer opens at the size and state the user left it in.
    void remembersSizeAndMaximised()
    {
        {
            ReportDesigner d;
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.resize(930, 610);
            d.close();
        }
        const IniFile ini(AppPaths::programFile("Config.ini"));
        QCOMPARE(ini.readInteger("ReportDesigner", "Width"), 930);
        {
            ReportDesigner d;
            QCOMPARE(d.size(), QSize(930, 610));
            QVERIFY(!(d.windowState() & Qt::WindowMaximized));
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.setWindowState(Qt::WindowMaximized);
            QTest::keyClick(&d, Qt::Key_Escape); // closes (nothing to save)
            QVERIFY(!d.isVisible());
        }
        {
            ReportDesigner d;
            QVERIFY(d.windowState() & Qt::WindowMaximized);
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.setWindowState(Qt::WindowNoState);
            d.resize(930, 610); // the size it had before (a window manager restores it by itself)
            d.close();
        }
        ReportDesigner d;
        QVERIFY(!(d.windowState() & Qt::WindowMaximized));
        QCOMPARE(d.size(), QSize(930, 610));
    }

    // A file that is no layout: the message speaks of opening ("打开"), the design stays as it was.
    void badFileSaysOpen()
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath("bad.rmf");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ReportMachine Report File 3.0\x1a\x01\x02");
        f.close();
        ReportDesigner d;
        QVERIFY(d.openBytes(ReportLayoutIO::save(sampleLayout()), "t", nullptr));
        const QByteArray before = d.layoutBytes();
        files->queueAnswer(bad);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.view()->setFocus();
        QTest::keyClick(d.view(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(msg->boxes().size(), 1);
        QVERIFY2(msg->boxes().front().text.startsWith(QStringLiteral("打印样式打开失败！")),
                 qPrintable(msg->boxes().front().text));
        QVERIFY(!msg->boxes().front().text.contains(QStringLiteral("导入")));
        QCOMPARE(d.layoutBytes(), before);
    }

    // The canvas paints an object with the very call that prints it: a memo, a money box and a bar code
    // drawn by their designer items match, pixel for pixel, the same objects on the prepared page
    // painted as the printer gets it.
    void designerPaintsWhatPrints_data()
    {
        QTest::addColumn<QString>("object");
        QTest::newRow("memo") << "Spec";
        QTest::newRow("money box") << "Amount";
        QTest::newRow("bar code") << "Code";
        QTest::newRow("long number memo") << "Total";
    }
    void designerPaintsWhatPrints()
    {
        QFETCH(QString, object);
        ReportLayout l;
        ReportPage *p = l.addPage();
        p->marginLeft = p->marginTop = 0; // whole layout pixels on the page: the same pixel grid
        ReportBand *band = p->addBand(BandType::ReportTitle, QStringLiteral("ReportTitle1"), 200);
        MemoObject *spec = addMemo(l, band, "Spec", {20, 10, 200, 24}, QStringLiteral("螺纹钢 1.2×1250×2500"));
        spec->frame.sides = ReportFrame::All;
        spec->hAlign = ReportHAlign::Center;
        MemoObject *total = addMemo(l, band, "Total", {240, 10, 100, 24}, QStringLiteral("11,000,312.50"));
        total->frame.sides = ReportFrame::All;
        total->hAlign = ReportHAlign::Right;
        auto money = std::make_unique<MoneyBoxObject>();
        money->name = "Amount";
        money->geometry = QRectF(20, 50, 280, 40);
        money->expression = "11000312.5";
        money->frame.sides = ReportFrame::All;
        l.addObject(band, std::move(money));
        auto code = std::make_unique<BarcodeObject>();
        code->name = "Code";
        code->geometry = QRectF(20, 110, 240, 60);
        code->expression = "XS20261214001";
        code->frame.sides = ReportFrame::All;
        l.addObject(band, std::move(code));

        ReportEngine engine;
        engine.setLayout(l);
        QVERIFY(engine.prepare());
        const QImage printed = ReportPainter::renderPage(engine.prepared().pages.front(), 96);
        const QRect box = l.findObject(object)->geometry.toRect();
        const QImage fromPage = printed.copy(box);

        ReportDesigner d;
        QVERIFY(d.openBytes(ReportLayoutIO::save(l), "t", nullptr));
        ObjectItem *item = itemOf(d, object);
        QVERIFY(item && !item->isSelected());
        QImage onCanvas(box.size(), QImage::Format_RGB32);
        onCanvas.setDotsPerMeterX(printed.dotsPerMeterX());
        onCanvas.setDotsPerMeterY(printed.dotsPerMeterY());
        onCanvas.fill(Qt::white);
        {
            QPainter painter(&onCanvas);
            QStyleOptionGraphicsItem option;
            item->paint(&painter, &option, nullptr);
        }
        int differing = 0;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                differing += onCanvas.pixel(x, y) != fromPage.pixel(x, y);
        QVERIFY2(differing == 0,
                 qPrintable(QString("%1 of %2 pixels differ").arg(differing).arg(box.width() * box.height())));
        // something was drawn at all
        QVERIFY(onCanvas != QImage(box.size(), QImage::Format_RGB32));
        // and the design-time primitives are the printed ones
        const auto prims = ReportDesignRender::primitives(*l.findObject(object), QPointF(0, 0));
        int printedCount = 0;
        for (const auto &item : engine.prepared().pages.front().items)
            printedCount += item.objectName == object;
        QCOMPARE(int(prims.size()), printedCount);
    }

    // What the designer shows of data it does not have: a field as written, sample bars for a bar code
    // bound to a field, hidden objects faint.
    void designerShowsExpressionsAsWritten()
    {
        ReportLayout l = sampleLayout();
        auto code = std::make_unique<BarcodeObject>();
        code->name = "Code";
        code->geometry = QRectF(300, 0, 200, 40);
        code->expression = "[FSaleXSD.XSReport.\"BillNo\"]";
        l.addObject(l.findBand("ReportTitle1"), std::move(code));
        const auto memo = ReportDesignRender::primitives(*l.findObject("Name"), QPointF(10, 10));
        QCOMPARE(memo.size(), size_t(1));
        QCOMPARE(std::get<PrimText>(memo.front().data).text, QStringLiteral("[FSaleXSD.XSReport.\"CpName\"]"));
        QCOMPARE(std::get<PrimText>(memo.front().data).rect.topLeft(), QPointF(10, 10 + ReportUnits::pxToMm(2)));
        const auto bars = ReportDesignRender::primitives(*l.findObject("Code"), QPointF(0, 0));
        bool sample = false;
        for (const auto &pr : bars)
            if (const auto *b = std::get_if<PrimBarcode>(&pr.data))
                sample = !b->data.isEmpty();
        QVERIFY(sample);
        l.findObject("Name")->visible = false;
        QVERIFY(!ReportDesignRender::primitives(*l.findObject("Name"), QPointF(0, 0)).empty());
    }
};

QTEST_MAIN(TstDesigner)
#include "tst_designer.moc"
