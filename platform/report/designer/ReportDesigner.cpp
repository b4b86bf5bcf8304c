/*
 * Hosts the report layout designer dialog: a DesignerDocument holds the layout and its undo stack,
 * a DesignerScene draws the current page and tracks the selection, and a PropertyPanel and
 * FieldList sit beside the view. buildUi creates every menu and toolbar action once and files it
 * by object name in m_actions. Each command becomes one DesignerDocument::edit call, whose lambda
 * changes the layout and returns whether anything changed. Layout changes refresh the page tabs,
 * the enabled actions and the expression check. Saving goes either through a caller's SaveCallback
 * (openBytes, design) or to an .rmf file (openFile, saveAs).
 */
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/PageSettingsDialog.h"
#include "platform/report/PreviewPlacement.h"
#include "platform/report/ReportLayoutCheck.h"
#include "platform/report/ReportLayoutIO.h"
#include "platform/report/designer/DesignerDocument.h"
#include "platform/report/designer/DesignerOps.h"
#include "platform/report/designer/DesignerPreview.h"
#include "platform/report/designer/DesignerScene.h"
#include "platform/report/designer/FieldList.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {
// Clipboard format for copied objects; paste() reads only data in this exact format, so text or
// objects copied from other applications are ignored.
const char kObjectsMime[] = "application/x-sale-report-objects";
const QString kFileFilter = QStringLiteral("打印样式文件 (*.rmf)");
// The constructor reads and done() writes this same section, so a change here must keep both in
// step.
const QString kPlaceSection = QStringLiteral("ReportDesigner"); // the window's size in Config.ini

// A function-local static, so one handler is shared by every designer and set through
// setPreviewHandler; while it is empty, preview() falls back to DesignerPreview::show.
ReportDesigner::PreviewHandler &previewHandler()
{
    static ReportDesigner::PreviewHandler handler;
    return handler;
}

// Order of the checkable insert actions in the Insert menu and on the object toolbar; each entry
// becomes an action named "actInsert" plus objectTypeName.
const ReportObjectType kObjectKinds[] = {
    ReportObjectType::Memo,    ReportObjectType::Line,     ReportObjectType::Rectangle, ReportObjectType::Picture,
    ReportObjectType::Barcode, ReportObjectType::CheckBox, ReportObjectType::MoneyBox,  ReportObjectType::Chart};
// Band types offered in the band submenu, in this order; each becomes an action named "actBand"
// plus bandTypeName.
const BandType kBandKinds[] = {BandType::ReportTitle,  BandType::PageHeader,   BandType::ColumnHeader,
                               BandType::MasterData,   BandType::DetailData,   BandType::GroupHeader,
                               BandType::GroupFooter,  BandType::ColumnFooter, BandType::PageFooter,
                               BandType::ReportSummary};
} // namespace

// m_doc is created in the initializer because the scene built next is given it, and buildUi needs
// both the document's undo stack and the scene's grid and ruler settings.
ReportDesigner::ReportDesigner(QWidget *parent) : QDialog(parent), m_doc(new DesignerDocument(this))
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_scene = new DesignerScene(m_doc, this);
    buildUi();
    connect(m_doc, &DesignerDocument::layoutChanged, this, [this] {
        syncTabs();
        updateActions();
    });
    connect(m_doc, &DesignerDocument::modifiedChanged, this, &ReportDesigner::updateTitle);
    connect(m_scene, &DesignerScene::selectionNamesChanged, this, &ReportDesigner::updateActions);
    // A new designer starts with one empty page, so the scene and the page tabs have a page to
    // show before openBytes or openFile runs.
    ReportLayout empty;
    empty.addPage();
    m_doc->reset(empty);
    resize(1200, 800);
    // Opens as the user left it last time on this workstation.
    const PreviewPlacement::WindowPlace place = PreviewPlacement::readWindow(kPlaceSection);
    // The stored size is applied only when one was saved; otherwise the 1200×800 default stays.
    if (place.size)
        resize(*place.size);
    if (place.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Remembers what was applied at opening, so done() writes the place only when the user changed
    // it.
    m_placedSize = size();
    m_placedMaximized = place.maximized;
}

// Stores the window place only when it differs from what was applied at opening. While maximized,
// the restored (normal) size is stored, and it is written only if the maximized flag itself
// changed. Example: opened at 1200×800 and closed maximized, the flags differ, so the normal
// geometry's size is written with maximized set.
void ReportDesigner::done(int result)
{
    const bool maximized = windowState() & Qt::WindowMaximized;
    const QSize normal = maximized ? normalGeometry().size() : size();
    if (maximized != m_placedMaximized || (!maximized && normal != m_placedSize)) {
        PreviewPlacement::WindowPlace place;
        // An invalid or empty normal size falls back to the size remembered at opening, so a bad
        // size is never written.
        place.size = normal.isValid() && !normal.isEmpty() ? normal : m_placedSize;
        place.maximized = maximized;
        PreviewPlacement::writeWindow(kPlaceSection, place);
    }
    QDialog::done(result);
}

ReportDesigner::~ReportDesigner()
{
    // The scene and panel listen to the document; the history refers to it. Take them down first.
    m_doc->undoStack()->clear();
    // The panel is deleted before the view and the scene it edits, and its pointer is cleared once
    // it is gone.
    delete m_panel;
    m_panel = nullptr;
    delete m_view;
    delete m_scene;
}

// Replaces the handler for all designers at once, including any already open, since
// previewHandler() returns one static.
void ReportDesigner::setPreviewHandler(PreviewHandler handler) { previewHandler() = std::move(handler); }

// Creates an action owned by the dialog and adds it to the dialog, so its shortcut works anywhere
// in the window (WindowShortcut) even when the action is only in a menu. The action is indexed by
// its object name in m_actions, the name every later lookup and updateActions use.
QAction *ReportDesigner::makeAction(const QString &name, const QString &text, const QKeySequence &key)
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    addAction(a);
    m_actions.insert(name, a);
    return a;
}

void ReportDesigner::buildUi()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *menuBar = new QMenuBar(this);
    // A non-native menu bar stays inside the dialog's layout instead of moving to a platform's
    // global menu bar.
    menuBar->setNativeMenuBar(false);
    v->setMenuBar(menuBar);

    // File
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(makeAction(QStringLiteral("actOpen"), QStringLiteral("打开(&O)…"), QKeySequence::Open));
    file->addAction(makeAction(QStringLiteral("actSave"), QStringLiteral("保存(&S)"), QKeySequence::Save));
    file->addAction(makeAction(QStringLiteral("actSaveAs"), QStringLiteral("另存为(&A)…")));
    file->addSeparator();
    file->addAction(
        makeAction(QStringLiteral("actPreview"), QStringLiteral("预览(&V)"), QKeySequence(Qt::CTRL | Qt::Key_P)));
    file->addAction(makeAction(QStringLiteral("actPageSettings"), QStringLiteral("页面设置(&U)…")));
    file->addSeparator();
    file->addAction(makeAction(QStringLiteral("actClose"), QStringLiteral("关闭(&X)")));
    connect(m_actions[QStringLiteral("actOpen")], &QAction::triggered, this, &ReportDesigner::openLayoutFile);
    connect(m_actions[QStringLiteral("actSave")], &QAction::triggered, this, &ReportDesigner::save);
    connect(m_actions[QStringLiteral("actSaveAs")], &QAction::triggered, this, &ReportDesigner::saveAs);
    connect(m_actions[QStringLiteral("actPreview")], &QAction::triggered, this, &ReportDesigner::preview);
    connect(m_actions[QStringLiteral("actPageSettings")], &QAction::triggered, this, &ReportDesigner::pageSettings);
    connect(m_actions[QStringLiteral("actClose")], &QAction::triggered, this, &ReportDesigner::close);

    // Edit
    QMenu *edit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    // Undo and redo come from the document's QUndoStack, so their text and enabled state follow
    // the stack; makeAction is not used here, so they are added and indexed by hand below.
    QAction *undo = m_doc->undoStack()->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_doc->undoStack()->createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("actRedo"));
    // Ctrl+Y as on most desktops, and Ctrl+Shift+Z, whatever the platform's own binding is
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    // Appends the platform's own redo bindings after the two fixed keys, skipping any already
    // present, so each key appears once.
    for (const QKeySequence &k : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(k))
            redoKeys << k;
    redo->setShortcuts(redoKeys);
    // Added to the dialog so their shortcuts fire across the window, like the actions made by
    // makeAction.
    addAction(undo);
    addAction(redo);
    m_actions.insert(undo->objectName(), undo);
    m_actions.insert(redo->objectName(), redo);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addAction(makeAction(QStringLiteral("actCut"), QStringLiteral("剪切(&T)"), QKeySequence::Cut));
    edit->addAction(makeAction(QStringLiteral("actCopy"), QStringLiteral("复制(&C)"), QKeySequence::Copy));
    edit->addAction(makeAction(QStringLiteral("actPaste"), QStringLiteral("粘贴(&P)"), QKeySequence::Paste));
    edit->addAction(makeAction(QStringLiteral("actDelete"), QStringLiteral("删除(&D)"), QKeySequence::Delete));
    edit->addAction(makeAction(QStringLiteral("actSelectAll"), QStringLiteral("全选(&A)"), QKeySequence::SelectAll));
    edit->addSeparator();
    edit->addAction(makeAction(QStringLiteral("actBringToFront"), QStringLiteral("置于顶层")));
    edit->addAction(makeAction(QStringLiteral("actSendToBack"), QStringLiteral("置于底层")));
    connect(m_actions[QStringLiteral("actCut")], &QAction::triggered, this, &ReportDesigner::cutSelection);
    connect(m_actions[QStringLiteral("actCopy")], &QAction::triggered, this, &ReportDesigner::copySelection);
    connect(m_actions[QStringLiteral("actPaste")], &QAction::triggered, this, &ReportDesigner::paste);
    connect(m_actions[QStringLiteral("actDelete")], &QAction::triggered, this, &ReportDesigner::deleteSelection);
    // Select All collects object names from every band of the current page only; objects on other
    // pages stay unselected.
    connect(m_actions[QStringLiteral("actSelectAll")], &QAction::triggered, this, [this] {
        QStringList names;
        if (const ReportPage *p = m_scene->page())
            for (const auto &b : p->bands())
                for (const auto &o : b->objects())
                    names << o->name;
        m_scene->selectObjects(names);
    });
    connect(m_actions[QStringLiteral("actBringToFront")], &QAction::triggered, this, [this] {
        const QStringList names = m_scene->selectedNames();
        // The lambda takes names by reference; edit runs it during this call, while the local list
        // still exists. The DesignerOps result tells edit whether an undo step is recorded.
        m_doc->edit(QStringLiteral("置于顶层"), [&](ReportLayout &l) { return DesignerOps::bringToFront(l, names); });
    });
    connect(m_actions[QStringLiteral("actSendToBack")], &QAction::triggered, this, [this] {
        const QStringList names = m_scene->selectedNames();
        m_doc->edit(QStringLiteral("置于底层"), [&](ReportLayout &l) { return DesignerOps::sendToBack(l, names); });
    });

    // Arrange
    QMenu *arrange = menuBar->addMenu(QStringLiteral("排列(&R)"));
    // The alignment actions come from this table; each entry's text also names the undo step,
    // through act->text().
    const struct
    {
        const char *name;
        const char *text;
        DesignerOps::Align how;
    } aligns[] = {{"actAlignLeft", "左对齐", DesignerOps::Align::Left},
                  {"actAlignRight", "右对齐", DesignerOps::Align::Right},
                  {"actAlignTop", "顶端对齐", DesignerOps::Align::Top},
                  {"actAlignBottom", "底端对齐", DesignerOps::Align::Bottom},
                  {"actAlignHCenter", "水平居中对齐", DesignerOps::Align::HCenter},
                  {"actAlignVCenter", "垂直居中对齐", DesignerOps::Align::VCenter}};
    for (const auto &a : aligns) {
        QAction *act = makeAction(QLatin1String(a.name), QString::fromUtf8(a.text));
        arrange->addAction(act);
        const auto how = a.how;
        // act is captured so the undo step takes the action's text; how is copied out of the table
        // entry.
        connect(act, &QAction::triggered, this, [this, how, act] {
            const QStringList names = m_scene->selectedNames();
            m_doc->edit(act->text(), [&](ReportLayout &l) { return DesignerOps::align(l, names, how); });
        });
    }
    arrange->addSeparator();
    const struct
    {
        const char *name;
        const char *text;
        DesignerOps::SameSize how;
    } sizes[] = {{"actSameWidth", "相同宽度", DesignerOps::SameSize::Width},
                 {"actSameHeight", "相同高度", DesignerOps::SameSize::Height},
                 {"actSameSize", "相同大小", DesignerOps::SameSize::Both}};
    for (const auto &s : sizes) {
        QAction *act = makeAction(QLatin1String(s.name), QString::fromUtf8(s.text));
        arrange->addAction(act);
        const auto how = s.how;
        connect(act, &QAction::triggered, this, [this, how, act] {
            const QStringList names = m_scene->selectedNames();
            m_doc->edit(act->text(), [&](ReportLayout &l) { return DesignerOps::sameSize(l, names, how); });
        });
    }
    arrange->addSeparator();
    // Snap and grid toggles start from the scene's current settings and write straight to the
    // scene; they are not undoable edits.
    QAction *snap = makeAction(QStringLiteral("actSnapToGrid"), QStringLiteral("对齐到网格"));
    snap->setCheckable(true);
    snap->setChecked(m_scene->snapToGrid());
    connect(snap, &QAction::toggled, m_scene, &DesignerScene::setSnapToGrid);
    QAction *grid = makeAction(QStringLiteral("actShowGrid"), QStringLiteral("显示网格"));
    grid->setCheckable(true);
    grid->setChecked(m_scene->showGrid());
    connect(grid, &QAction::toggled, m_scene, &DesignerScene::setShowGrid);
    arrange->addAction(snap);
    arrange->addAction(grid);

    // Insert: bands and objects
    QMenu *insert = menuBar->addMenu(QStringLiteral("插入(&I)"));
    QMenu *bandMenu = insert->addMenu(QStringLiteral("带区"));
    for (BandType t : kBandKinds) {
        QAction *act = makeAction(QStringLiteral("actBand") + bandTypeName(t), DesignerOps::bandCaption(t));
        bandMenu->addAction(act);
        connect(act, &QAction::triggered, this, [this, t] { addBand(t); });
    }
    // ExclusiveOptional allows at most one checked insert kind and also allows none, which is how
    // insert mode is left.
    auto *kinds = new QActionGroup(this);
    kinds->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (ReportObjectType t : kObjectKinds) {
        QAction *act = makeAction(QStringLiteral("actInsert") + objectTypeName(t), DesignerOps::objectCaption(t));
        act->setCheckable(true);
        kinds->addAction(act);
        insert->addAction(act);
        // Unchecking clears the scene's insert kind only while it is still this kind, so that
        // switching kinds never ends with no kind set, whichever order the group sends the two
        // toggles in.
        connect(act, &QAction::toggled, this, [this, t](bool on) {
            if (on)
                m_scene->setInsertKind(t);
            else if (m_scene->insertKind() == t)
                m_scene->setInsertKind(std::nullopt);
        });
    }
    // After the scene places an object, the checked kind is unchecked; the toggled handler above
    // then clears the scene's insert kind, so each insert action places one object.
    connect(m_scene, &DesignerScene::insertFinished, this, [kinds] {
        if (QAction *a = kinds->checkedAction())
            a->setChecked(false);
    });
    insert->addSeparator();
    insert->addAction(makeAction(QStringLiteral("actAddPage"), QStringLiteral("添加页面")));
    insert->addAction(makeAction(QStringLiteral("actDeletePage"), QStringLiteral("删除页面")));
    connect(m_actions[QStringLiteral("actAddPage")], &QAction::triggered, this, &ReportDesigner::addPage);
    connect(m_actions[QStringLiteral("actDeletePage")], &QAction::triggered, this, &ReportDesigner::deletePage);

    // View
    QMenu *viewMenu = menuBar->addMenu(QStringLiteral("查看(&V)"));
    viewMenu->addAction(makeAction(QStringLiteral("actZoomIn"), QStringLiteral("放大"), QKeySequence::ZoomIn));
    viewMenu->addAction(makeAction(QStringLiteral("actZoomOut"), QStringLiteral("缩小"), QKeySequence::ZoomOut));
    viewMenu->addAction(makeAction(QStringLiteral("actZoom100"), QStringLiteral("实际大小")));
    viewMenu->addAction(makeAction(QStringLiteral("actZoomFit"), QStringLiteral("适合页面")));
    viewMenu->addSeparator();
    QAction *rulers = makeAction(QStringLiteral("actShowRulers"), QStringLiteral("显示标尺"));
    rulers->setCheckable(true);
    rulers->setChecked(m_scene->showRulers());
    connect(rulers, &QAction::toggled, m_scene, &DesignerScene::setShowRulers);
    viewMenu->addAction(rulers);

    // Tool bars
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("DesignerToolBar"));
    // The toolbars reuse the menu actions, so enabled and checked states are shared.
    for (const char *n : {"actOpen", "actSave", "actSaveAs", "actPreview", "actPageSettings"})
        tools->addAction(m_actions[QLatin1String(n)]);
    tools->addSeparator();
    tools->addAction(undo);
    tools->addAction(redo);
    tools->addSeparator();
    for (const char *n : {"actCut", "actCopy", "actPaste", "actDelete", "actBringToFront", "actSendToBack"})
        tools->addAction(m_actions[QLatin1String(n)]);
    tools->addSeparator();
    for (const char *n : {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actSameWidth",
                          "actSameHeight", "actSnapToGrid"})
        tools->addAction(m_actions[QLatin1String(n)]);
    tools->addSeparator();
    for (const char *n : {"actZoomIn", "actZoomOut", "actZoomFit"})
        tools->addAction(m_actions[QLatin1String(n)]);
    v->addWidget(tools);
    auto *objectTools = new QToolBar(this);
    objectTools->setObjectName(QStringLiteral("ObjectToolBar"));
    // A separate action carrying bandMenu, so the object toolbar offers the band types as a
    // drop-down.
    auto *bandButton = new QAction(QStringLiteral("带区"), this);
    bandButton->setMenu(bandMenu);
    objectTools->addAction(bandButton);
    objectTools->addSeparator();
    for (ReportObjectType t : kObjectKinds)
        objectTools->addAction(m_actions[QStringLiteral("actInsert") + objectTypeName(t)]);
    v->addWidget(objectTools);

    // Canvas with page tabs | properties over the field list
    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *canvas = new QWidget(split);
    auto *cv = new QVBoxLayout(canvas);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);
    // The tab index mirrors the scene's page index; syncTabs rebuilds the tabs with their signals
    // blocked.
    m_tabs = new QTabBar(canvas);
    m_tabs->setObjectName(QStringLiteral("PageTabs"));
    m_tabs->setShape(QTabBar::RoundedNorth);
    cv->addWidget(m_tabs);
    m_view = new QGraphicsView(m_scene, canvas);
    m_view->setObjectName(QStringLiteral("DesignerView"));
    m_view->setDragMode(QGraphicsView::RubberBandDrag);
    m_view->setRenderHint(QPainter::Antialiasing, true);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setAcceptDrops(true);
    // the rulers stay at the view's edges, so every scroll repaints the whole view
    m_view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    cv->addWidget(m_view, 1);
    // Filled by checkExpressions and hidden while it has no entries.
    m_errors = new QListWidget(canvas);
    m_errors->setObjectName(QStringLiteral("ExpressionErrors"));
    m_errors->setMaximumHeight(90);
    m_errors->setToolTip(QStringLiteral("表达式有错误的对象：出错的表达式打印时为空"));
    cv->addWidget(m_errors);
    // where the pointer is on the paper, in millimetres, to place fields on a measured form
    m_position = new QLabel(canvas);
    m_position->setObjectName(QStringLiteral("CursorPosition"));
    cv->addWidget(m_position);
    // Mouse tracking makes the viewport send MouseMove with no button pressed; eventFilter turns
    // those into the position text.
    m_view->viewport()->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);
    split->addWidget(canvas);
    auto *side = new QSplitter(Qt::Vertical, split);
    m_panel = new PropertyPanel(m_scene, side);
    // Each typing box is filtered by this dialog, so eventFilter can hand undo and redo shortcuts
    // to the designer's actions.
    for (QWidget *box : m_panel->typingBoxes())
        box->installEventFilter(this);
    auto *fieldBox = new QWidget(side);
    auto *fv = new QVBoxLayout(fieldBox);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->addWidget(new QLabel(QStringLiteral("数据字段与变量（双击或拖到页面上插入）"), fieldBox));
    m_fields = new FieldList(fieldBox);
    fv->addWidget(m_fields, 1);
    side->addWidget(m_panel);
    side->addWidget(fieldBox);
    // The properties get three fifths of the side column and the field list two fifths; the canvas
    // gets four fifths of the width.
    side->setStretchFactor(0, 3);
    side->setStretchFactor(1, 2);
    split->addWidget(side);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    v->addWidget(split, 1);

    // Index -1 comes when the bar has no tabs; the scene keeps its page then.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0)
            m_scene->setPageIndex(i);
    });
    connect(m_fields, &FieldList::expressionActivated, this, &ReportDesigner::insertExpression);
    // Zoom in and out multiply the current transform by 1.25 and 0.8, which cancel out, so one
    // step each way returns to the earlier scale; actual size resets it to identity.
    connect(m_actions[QStringLiteral("actZoomIn")], &QAction::triggered, this, [this] { m_view->scale(1.25, 1.25); });
    connect(m_actions[QStringLiteral("actZoomOut")], &QAction::triggered, this, [this] { m_view->scale(0.8, 0.8); });
    connect(m_actions[QStringLiteral("actZoom100")], &QAction::triggered, this, [this] { m_view->resetTransform(); });
    connect(m_actions[QStringLiteral("actZoomFit")], &QAction::triggered, this, &ReportDesigner::zoomToFit);
    // Runs on every layout change, including undo and redo, so the error list always matches the
    // layout shown.
    connect(m_doc, &DesignerDocument::layoutChanged, this, &ReportDesigner::checkExpressions);
}

void ReportDesigner::keyPressEvent(QKeyEvent *e)
{
    // The designer has no default button: Enter that an editor did not take does nothing here.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    // Other keys, Escape included, go to QDialog; Escape there calls reject(), which this class
    // routes through close().
    QDialog::keyPressEvent(e);
}

// Answering ShortcutOverride with an ignored event stops the box from claiming the key, so Qt then
// fires the matching shortcut. The viewport is skipped because it is filtered only for mouse
// moves.
bool ReportDesigner::eventFilter(QObject *watched, QEvent *e)
{
    // In a property box whose value was applied (Enter), undo and redo are the designer's: the box does
    // not claim the key for its own text history, so the shortcut reaches the designer's action.
    if (e->type() == QEvent::ShortcutOverride && watched != m_view->viewport()
        && !PropertyPanel::holdsUnappliedTyping(watched)) {
        // The pressed keys are matched against every binding of undo and redo, including the extra
        // redo keys set in buildUi.
        const QKeySequence pressed(static_cast<QKeyEvent *>(e)->keyCombination());
        for (const char *name : {"actUndo", "actRedo"})
            if (m_actions.value(QLatin1String(name))->shortcuts().contains(pressed)) {
                e->ignore();
                return true;
            }
    }
    // The viewport point is mapped to scene coordinates and converted with pxToMm; both values are
    // shown with one decimal place.
    if (watched == m_view->viewport() && e->type() == QEvent::MouseMove) {
        const QPointF at = m_view->mapToScene(static_cast<QMouseEvent *>(e)->position().toPoint());
        m_position->setText(QStringLiteral("横 %1 毫米，纵 %2 毫米")
                                .arg(ReportUnits::pxToMm(at.x()), 0, 'f', 1)
                                .arg(ReportUnits::pxToMm(at.y()), 0, 'f', 1));
    }
    return QDialog::eventFilter(watched, e);
}

// Fits the whole paper in the viewport with padding on each side. If pad were 32 and the viewport
// 800×600, the room would be 736×536; for a paper 794×1123, the factors are 0.927 and 0.477, and
// the smaller, 0.477, is used so both sides fit.
void ReportDesigner::zoomToFit()
{
    const QRectF paper = m_scene->paperRect();
    if (paper.isEmpty())
        return;
    // the whole paper with the rulers and a little desk around it
    const double pad = DesignerScene::kRulerWidth + 12;
    const QSizeF room = QSizeF(m_view->viewport()->size()) - QSizeF(2 * pad, 2 * pad);
    // The 0.05 floor keeps the scale positive when the viewport is smaller than the padding and
    // room becomes negative.
    const double factor = std::max(0.05, std::min(room.width() / paper.width(), room.height() / paper.height()));
    // Reset first, so the factor is absolute instead of multiplying the current zoom.
    m_view->resetTransform();
    m_view->scale(factor, factor);
    m_view->centerOn(paper.center());
}

// m11 is the horizontal scale; every zoom action here scales both axes by the same amount, so it
// is the zoom as a whole.
double ReportDesigner::zoom() const { return m_view->transform().m11(); }

// Rebuilds the list from scratch on each layout change and hides it when there are no errors,
// giving the canvas the room.
void ReportDesigner::checkExpressions()
{
    const QStringList errors = ReportLayoutCheck::expressionErrors(m_doc->layout());
    m_errors->clear();
    for (const QString &e : errors)
        m_errors->addItem(QStringLiteral("表达式错误 ") + e);
    m_errors->setVisible(!errors.isEmpty());
}

// Returns the lines as displayed, each with its prefix, not the bare error strings.
QStringList ReportDesigner::expressionErrors() const
{
    QStringList out;
    for (int i = 0; i < m_errors->count(); ++i)
        out << m_errors->item(i)->text();
    return out;
}

// Empty bytes mean a new layout: one blank page carrying title. Otherwise loadBytes parses them;
// on failure a message is shown and false returned before the title, callback and path are
// touched. On success the file path is cleared, so save() goes to the callback.
bool ReportDesigner::openBytes(const QByteArray &bytes, const QString &title, SaveCallback save)
{
    if (bytes.isEmpty()) {
        ReportLayout empty;
        empty.addPage();
        empty.title = title;
        m_doc->reset(empty);
    } else {
        QString error;
        if (!m_doc->loadBytes(bytes, &error)) {
            MessageService::error(this, QStringLiteral("无法打开打印样式：%1").arg(error), QStringLiteral("提示"));
            return false;
        }
    }
    m_title = title;
    m_save = std::move(save);
    m_filePath.clear();
    m_scene->setPageIndex(0);
    m_fields->refresh();
    syncTabs();
    updateTitle();
    return true;
}

// The file's complete base name becomes the title, e.g. "form.v2.rmf" gives "form.v2"; the
// callback is dropped so save() writes back to path.
bool ReportDesigner::openFile(const QString &path)
{
    ReportLayout layout;
    QString error;
    if (!ReportLayoutIO::loadFile(path, &layout, &error)) {
        MessageService::error(this, QStringLiteral("无法打开打印样式：%1").arg(error), QStringLiteral("提示"));
        return false;
    }
    m_doc->reset(layout);
    m_title = QFileInfo(path).completeBaseName();
    m_save = nullptr;
    m_filePath = path;
    m_scene->setPageIndex(0);
    m_fields->refresh();
    syncTabs();
    updateTitle();
    return true;
}

// Runs a stack-allocated designer modally; when the bytes fail to load, the dialog is never shown
// and Rejected is returned.
int ReportDesigner::design(QWidget *owner, const QByteArray &bytes, const QString &title, SaveCallback save)
{
    ReportDesigner designer(owner);
    if (!designer.openBytes(bytes, title, std::move(save)))
        return QDialog::Rejected;
    return MessageService::modal(&designer);
}

QByteArray ReportDesigner::layoutBytes() const { return m_doc->bytes(); }

bool ReportDesigner::isModified() const { return m_doc->isModified(); }

// The title is the fixed caption, then " - " and the layout title when there is one, then " *"
// while the document is modified.
void ReportDesigner::updateTitle()
{
    QString t = QStringLiteral("报表设计");
    if (!m_title.isEmpty())
        t += QStringLiteral(" - ") + m_title;
    if (m_doc->isModified())
        t += QStringLiteral(" *");
    setWindowTitle(t);
}

// Removes extra tabs from the end, then renames the existing tabs and appends the missing ones, so
// tab i names page i. Signals are blocked so the rebuild does not emit currentChanged and move the
// scene to another page; the scene's page is selected at the end.
void ReportDesigner::syncTabs()
{
    const auto &pages = m_doc->layout().pages();
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > int(pages.size()))
        m_tabs->removeTab(m_tabs->count() - 1);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (int(i) >= m_tabs->count())
            m_tabs->addTab(pages[i]->name);
        else
            m_tabs->setTabText(int(i), pages[i]->name);
    }
    m_tabs->setCurrentIndex(m_scene->pageIndex());
}

// One selected object enables cut, copy and ordering; align and same-size need at least two
// objects. Delete is also enabled for a selected band. Delete page needs two pages, so the layout
// always keeps at least one.
void ReportDesigner::updateActions()
{
    const int n = int(m_scene->selectedNames().size());
    for (const char *a : {"actCut", "actCopy", "actBringToFront", "actSendToBack"})
        m_actions[QLatin1String(a)]->setEnabled(n > 0);
    m_actions[QStringLiteral("actDelete")]->setEnabled(n > 0 || m_scene->isBandSelected());
    for (const char *a : {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actAlignHCenter",
                          "actAlignVCenter", "actSameWidth", "actSameHeight", "actSameSize"})
        m_actions[QLatin1String(a)]->setEnabled(n > 1);
    m_actions[QStringLiteral("actDeletePage")]->setEnabled(m_doc->layout().pages().size() > 1);
}

// ---- commands -------------------------------------------------------------------------------------

bool ReportDesigner::writeFile(const QString &path)
{
    // Writes the current layout to path and reports ReportLayoutIO's error text on failure; it
    // does not mark the document saved, callers do that.
    QString error;
    if (!ReportLayoutIO::saveFile(m_doc->layout(), path, &error)) {
        MessageService::error(this, QStringLiteral("打印样式保存失败！\n%1").arg(error), QStringLiteral("提示"));
        return false;
    }
    return true;
}

bool ReportDesigner::save()
{
    // Commits pending typing first, so a value typed but not applied is part of what is saved.
    m_panel->commitPending();
    // With neither a callback nor a file path there is no target, so Save becomes Save As.
    if (!m_save && m_filePath.isEmpty())
        return saveAs();
    // Passes -1, where pageSettings passes one page's index.
    tellOutsidePaper(-1); // saved all the same: the user may mean to move them later
    if (m_save) {
        QString error;
        // An empty error text from the callback shows the short message without a detail line.
        if (!m_save(m_doc->bytes(), &error)) {
            MessageService::error(this,
                                  error.isEmpty() ? QStringLiteral("打印样式保存失败！")
                                                  : QStringLiteral("打印样式保存失败！\n%1").arg(error),
                                  QStringLiteral("提示"));
            return false;
        }
        // Marked saved only after success, so a failed save keeps the title's asterisk and the
        // prompt on closing.
        m_doc->setSaved();
        return true;
    }
    if (!writeFile(m_filePath))
        return false;
    m_doc->setSaved();
    return true;
}

bool ReportDesigner::saveAs()
{
    m_panel->commitPending();
    // Proposes the current path, else the title plus ".rmf", or a default name plus ".rmf" when
    // the title is empty.
    const QString proposed = !m_filePath.isEmpty()
                                 ? m_filePath
                                 : (m_title.isEmpty() ? QStringLiteral("新样式") : m_title) + QStringLiteral(".rmf");
    QString path = FileDialogs::instance().getSaveFileName(this, QStringLiteral("另存为"), proposed, kFileFilter);
    if (path.isEmpty())
        return false;
    // ".rmf" is appended only when the name has no suffix: "report" becomes "report.rmf", while
    // "report.txt" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".rmf");
    tellOutsidePaper(-1);
    if (!writeFile(path))
        return false;
    // A layout of the caller's stays unsaved there: the file is only a copy. A file layout now lives in
    // the new file.
    if (!m_save) {
        m_filePath = path;
        m_title = QFileInfo(path).completeBaseName();
        m_doc->setSaved();
        updateTitle();
    }
    return true;
}

// Loads a file into the current design as one undoable edit instead of a reset; the title, file
// path and callback stay as they were.
bool ReportDesigner::openLayoutFile()
{
    const QString path = FileDialogs::instance().getOpenFileName(this, QStringLiteral("打开"), QString(),
                                                                 kFileFilter + QStringLiteral(";;所有文件 (*)"));
    if (path.isEmpty())
        return false;
    ReportLayout loaded;
    QString error;
    if (!ReportLayoutIO::loadFile(path, &loaded, &error)) {
        MessageService::error(this, QStringLiteral("打印样式打开失败！\n%1").arg(error), QStringLiteral("提示"));
        return false;
    }
    // A file with no pages gets one, so the scene always has a page to show.
    if (loaded.pages().empty())
        loaded.addPage();
    // The selection is cleared before the swap, since the old names may be missing from the loaded
    // layout.
    m_scene->selectObjects({});
    // Undoable like any edit, and saved through the same callback as the design it replaces.
    m_doc->edit(QStringLiteral("载入样式"), [&](ReportLayout &l) {
        l = loaded;
        return true;
    });
    m_scene->setPageIndex(0);
    syncTabs();
    return true;
}

void ReportDesigner::preview()
{
    m_panel->commitPending();
    // The shared handler, when set, takes the current layout and title; otherwise the built-in
    // preview is used.
    if (previewHandler())
        previewHandler()(this, m_doc->layout(), m_title);
    else
        DesignerPreview::show(this, m_doc->layout(), m_title);
}

// The dialog result is first stored into a copy (probe), which checks it and the name before any
// edit is made. A name used by another page is refused; keeping the page's own name is fine. Only
// then does one edit store the dialog into the real page at the remembered index, and the
// outside-paper notice appears only when that edit changed something.
void ReportDesigner::pageSettings()
{
    const ReportPage *page = m_scene->page();
    if (!page)
        return;
    PageSettingsDialog dlg(this);
    dlg.load(*page);
    if (MessageService::modal(&dlg) != QDialog::Accepted)
        return;
    const int index = m_scene->pageIndex();
    ReportPage probe(*page);
    if (!dlg.store(probe))
        return;
    if (ReportPage *other = m_doc->layout().page(probe.name); other && other != page) {
        MessageService::warning(this, QStringLiteral("页面名称“%1”已被使用，请重新输入！").arg(probe.name),
                                QStringLiteral("提示"));
        return;
    }
    if (m_doc->edit(QStringLiteral("页面设置"), [&](ReportLayout &l) { return dlg.store(*l.pages()[size_t(index)]); }))
        tellOutsidePaper(index);
}

// Shows a notice only when DesignerOps builds a non-empty message for the objects found outside
// the paper.
void ReportDesigner::tellOutsidePaper(int pageIndex)
{
    const QString text =
        DesignerOps::outsidePaperMessage(m_doc->layout(), DesignerOps::objectsOutsidePaper(m_doc->layout(), pageIndex));
    if (!text.isEmpty())
        MessageService::information(this, text, QStringLiteral("提示"));
}

// Adds a band of type to the current page as one undo step; returns its index or -1, and selects
// it on success.
int ReportDesigner::addBand(BandType type)
{
    const int pageIndex = m_scene->pageIndex();
    int index = -1;
    m_doc->edit(QStringLiteral("插入") + DesignerOps::bandCaption(type), [&](ReportLayout &l) {
        index = DesignerOps::addBand(l, pageIndex, type);
        return index >= 0;
    });
    if (index >= 0)
        m_scene->selectBand(index);
    return index;
}

// bandPos is relative to the band's top-left corner and is shifted by bandOrigin to a page
// position: origin (0,120) and bandPos (10,5) give (10,125). A missing page or out-of-range band
// returns an empty name.
QString ReportDesigner::addObject(ReportObjectType kind, int bandIndex, QPointF bandPos)
{
    const ReportPage *p = m_scene->page();
    if (!p || bandIndex < 0 || bandIndex >= int(p->bands().size()))
        return {};
    return m_scene->addObjectAt(kind, DesignerOps::bandOrigin(*p, bandIndex) + bandPos);
}

// Selected objects come first; only with no objects selected does a selected band get deleted.
// Confirmation is asked only when the band holds objects, and the band selection is cleared after
// deletion.
bool ReportDesigner::deleteSelection()
{
    const QStringList names = m_scene->selectedNames();
    if (!names.isEmpty())
        return m_doc->edit(QStringLiteral("删除"),
                           [&](ReportLayout &l) { return DesignerOps::removeObjects(l, names); });
    const ReportPage *p = m_scene->page();
    const int band = m_scene->currentBand();
    if (!m_scene->isBandSelected() || !p || band < 0 || band >= int(p->bands().size()))
        return false;
    const ReportBand &b = *p->bands()[size_t(band)];
    if (!b.objects().empty()
        && !MessageService::askBeforeLoss(this, QStringLiteral("确定要删除带区“%1”及其中的全部对象吗？").arg(b.name),
                                          QStringLiteral("提示")))
        return false;
    const int pageIndex = m_scene->pageIndex();
    const bool done = m_doc->edit(QStringLiteral("删除带区"),
                                  [&](ReportLayout &l) { return DesignerOps::removeBand(l, pageIndex, band); });
    if (done)
        m_scene->selectBand(-1);
    return done;
}

// Nothing is put on the clipboard when copyObjects returns no data; QClipboard takes ownership of
// the QMimeData.
void ReportDesigner::copySelection()
{
    const QByteArray data = DesignerOps::copyObjects(m_doc->layout(), m_scene->selectedNames());
    if (data.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kObjectsMime), data);
    QApplication::clipboard()->setMimeData(mime);
}

// Copies first, then removes the same names as one undo step; with no selection it returns false
// and leaves the clipboard as it was.
bool ReportDesigner::cutSelection()
{
    copySelection();
    const QStringList names = m_scene->selectedNames();
    return !names.isEmpty() && m_doc->edit(QStringLiteral("剪切"), [&](ReportLayout &l) {
        return DesignerOps::removeObjects(l, names);
    });
}

// Pastes into the current band, or band 0 when none is current, offset by one grid step on both
// axes: a grid of 5 shifts the copies by (5,5). The pasted names become the selection and are
// returned; the list is empty when nothing was pasted.
QStringList ReportDesigner::paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(QLatin1String(kObjectsMime)))
        return {};
    const QByteArray data = mime->data(QLatin1String(kObjectsMime));
    const ReportPage *p = m_scene->page();
    int band = m_scene->currentBand();
    if (!p || p->bands().empty()) {
        MessageService::information(this, QStringLiteral("请先插入带区！"), QStringLiteral("提示"));
        return {};
    }
    if (band < 0 || band >= int(p->bands().size()))
        band = 0;
    const int pageIndex = m_scene->pageIndex();
    const double step = m_scene->gridSize();
    QStringList names;
    m_doc->edit(QStringLiteral("粘贴"), [&](ReportLayout &l) {
        names = DesignerOps::pasteObjects(l, pageIndex, band, data, QPointF(step, step));
        return !names.isEmpty();
    });
    m_scene->selectObjects(names);
    return names;
}

void ReportDesigner::insertExpression(const QString &expression)
{
    // Commits pending typing first, so appending to the memo does not conflict with an edit still
    // in its text box.
    m_panel->commitPending();
    const QStringList names = m_scene->selectedNames();
    // With exactly one memo selected, the expression is appended to its text as one undo step.
    if (names.size() == 1)
        if (auto *memo = dynamic_cast<const MemoObject *>(m_doc->layout().findObject(names.front()))) {
            const QString name = memo->name;
            m_doc->edit(QStringLiteral("插入字段"), [&](ReportLayout &l) {
                // The lambda looks the memo up by name in the layout it is given, instead of
                // reusing the pointer found on the current layout.
                auto *m = static_cast<MemoObject *>(l.findObject(name));
                m->setText(m->text() + expression, false);
                return true;
            });
            return;
        }
    const ReportPage *p = m_scene->page();
    if (!p || p->bands().empty()) {
        MessageService::information(this, QStringLiteral("请先插入带区！"), QStringLiteral("提示"));
        return;
    }
    // Otherwise a new memo holding the expression is placed at the top-left corner of the current
    // band, or of band 0.
    int band = m_scene->currentBand();
    if (band < 0 || band >= int(p->bands().size()))
        band = 0;
    m_scene->addObjectAt(ReportObjectType::Memo, DesignerOps::bandOrigin(*p, band), expression);
}

// Appends a page as one undo step and returns its index; the tabs are synced again after
// setPageIndex, so the selected tab follows the new page.
int ReportDesigner::addPage()
{
    int index = -1;
    m_doc->edit(QStringLiteral("添加页面"), [&](ReportLayout &l) {
        l.addPage();
        index = int(l.pages().size()) - 1;
        return true;
    });
    m_scene->setPageIndex(index);
    syncTabs();
    return index;
}

// Refuses when only one page is left or the index is out of range, and asks before deleting.
bool ReportDesigner::deletePage()
{
    const auto &pages = m_doc->layout().pages();
    const int index = m_scene->pageIndex();
    if (pages.size() < 2 || index < 0 || index >= int(pages.size()))
        return false;
    if (!MessageService::askBeforeLoss(this, QStringLiteral("确定要删除页面“%1”吗？").arg(pages[size_t(index)]->name),
                                       QStringLiteral("提示")))
        return false;
    // The scene moves to the previous page before the page is removed, so it never shows the
    // removed page; deleting page 0 stays at 0, which afterwards is the former second page.
    m_scene->setPageIndex(std::max(0, index - 1));
    m_doc->edit(QStringLiteral("删除页面"), [&](ReportLayout &l) {
        l.takePage(l.pages()[size_t(index)].get());
        return true;
    });
    syncTabs();
    return true;
}

// ---- closing ----------------------------------------------------------------------------------------

void ReportDesigner::reject()
{
    // Escape and other reject paths go through close(), so the save prompt in closeEvent runs;
    // m_closing, set only by closeEvent, lets its own call through without looping.
    if (m_closing)
        QDialog::reject();
    else
        close();
}

// Commits pending typing, then asks Yes/No/Cancel when modified. Cancel, or Yes with a failed
// save, keeps the dialog open; No closes without saving. The dialog then ends as Rejected through
// QDialog::reject, which passes through done() and so stores the window place.
void ReportDesigner::closeEvent(QCloseEvent *e)
{
    m_panel->commitPending();
    if (m_doc->isModified()) {
        const auto answer =
            MessageService::instance().show(this, MessageService::Icon::Question, QStringLiteral("系统信息"),
                                            QStringLiteral("是否保存当前修改？"), MessageService::Buttons::YesNoCancel);
        if (answer == MessageService::Answer::Cancel || (answer == MessageService::Answer::Yes && !save())) {
            e->ignore();
            return;
        }
    }
    m_closing = true;
    QDialog::reject();
    m_closing = false;
    e->accept();
}
