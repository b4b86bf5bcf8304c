// Keys in an open cell editor of a grid: the keys that edit text act on the typed text, whatever short
// cuts the window has, and the window's commands come back once the editor is closed. Tried on a window
// whose commands claim the keys of its boxes (as every record window does) and on a window with plain
// short cuts.
#include "platform/widgets/CellEditorKeys.h"
#include "platform/widgets/DBGrid.h"
#include "shell/WindowKeyClaim.h"
#include "tests/common/FocusKeys.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QtTest>

namespace {
// A window with an editable grid of quotation-like rows and one command on `key`.
struct GridWindow
{
    QDialog window;
    QStandardItemModel model{0, 2};
    DBGrid *grid = nullptr;
    QAction *command = nullptr;
    int fired = 0;

    GridWindow(const QKeySequence &key, bool claimed)
    {
        model.appendRow({new QStandardItem(QStringLiteral("华南五金建材批发有限公司东莞分公司")),
                         new QStandardItem(QStringLiteral("1234567890.1250"))});
        model.appendRow(
            {new QStandardItem(QStringLiteral("DN160×7.7×4000")), new QStandardItem(QStringLiteral("36.4500"))});
        auto *v = new QVBoxLayout(&window);
        grid = new DBGrid(&window);
        grid->setSourceModel(&model);
        v->addWidget(grid);
        v->addWidget(new QLineEdit(&window));
        command = new QAction(QStringLiteral("命令"), &window);
        command->setShortcut(key);
        window.addAction(command);
        QObject::connect(command, &QAction::triggered, &window, [this] { ++fired; });
        if (claimed)
            new WindowKeyClaim(&window);
        window.resize(600, 300);
        window.show();
        window.activateWindow();
    }

    // The cursor on the first cell of `row` and the focus in the grid, as a click there does.
    void goTo(int row)
    {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, 0));
    }
};

// Typed key by key into whatever has the focus: the first key opens the cell's editor, the others go
// into it.
void type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

QLineEdit *openEditor() { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); }
} // namespace

class TestCellEditorKeys : public QObject
{
    Q_OBJECT

private slots:
    void editingKeysStayInTheEditor_data();
    void editingKeysStayInTheEditor();
    void otherKeysReachTheWindow_data();
    void otherKeysReachTheWindow();
    void editingKeysRule_data();
    void editingKeysRule();
};

void TestCellEditorKeys::editingKeysStayInTheEditor_data()
{
    QTest::addColumn<bool>("claimed");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("typedAfter");
    QTest::addColumn<QString>("text"); // the editor's text after typing "7.5", the key, then `typedAfter`
    const struct
    {
        const char *name;
        QKeySequence key;
        const char *after;
        const char *text;
    } cases[] = {
        {"Ctrl+A selects the typed text", QKeySequence(Qt::CTRL | Qt::Key_A), "12.25", "12.25"},
        {"Home goes to the start", QKeySequence(Qt::Key_Home), "3", "37.5"},
        {"End goes to the end", QKeySequence(Qt::Key_End), "0", "7.50"},
        {"Shift+Home selects to the start", QKeySequence(Qt::SHIFT | Qt::Key_Home), "9", "9"},
        {"Ctrl+Z undoes the typing", QKeySequence(Qt::CTRL | Qt::Key_Z), "", "DN160×7.7×4000"},
    };
    for (const bool claimed : {false, true})
        for (const auto &c : cases)
            QTest::addRow("%s, %s", c.name, claimed ? "claimed window" : "plain window")
                << claimed << c.key << QString::fromLatin1(c.after) << QString::fromUtf8(c.text);
}

void TestCellEditorKeys::editingKeysStayInTheEditor()
{
    QFETCH(bool, claimed);
    QFETCH(QKeySequence, key);
    QFETCH(QString, typedAfter);
    QFETCH(QString, text);
    TestFixture f;
    GridWindow w(key, claimed);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.goTo(1);
    // The first key opens the cell's editor with its text replaced, the others go into it.
    type(QStringLiteral("7.5"));
    QLineEdit *editor = openEditor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("7.5"));
    FocusKeys::press(Qt::Key(key[0].key()), key[0].keyboardModifiers());
    QCOMPARE(w.fired, 0);
    QCOMPARE(openEditor(), editor);
    type(typedAfter);
    QCOMPARE(editor->text(), text);
    // Closed, the value is the cell's; then the same key is the window's command again.
    FocusKeys::press(Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands its text over once it has taken the key
    QCOMPARE(w.model.item(1, 0)->text(), text);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.grid));
    FocusKeys::press(Qt::Key(key[0].key()), key[0].keyboardModifiers());
    QCOMPARE(w.fired, 1);
}

void TestCellEditorKeys::otherKeysReachTheWindow_data()
{
    QTest::addColumn<bool>("claimed");
    QTest::addColumn<QKeySequence>("key");
    for (const bool claimed : {false, true})
        for (const QKeySequence &k :
             {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_D)})
            QTest::addRow("%s, %s", qPrintable(k.toString()), claimed ? "claimed window" : "plain window")
                << claimed << k;
}

// A command key that edits nothing (save, delete a line) works from an open editor as from the grid.
void TestCellEditorKeys::otherKeysReachTheWindow()
{
    QFETCH(bool, claimed);
    QFETCH(QKeySequence, key);
    TestFixture f;
    GridWindow w(key, claimed);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.goTo(0);
    type(QStringLiteral("KH"));
    QVERIFY(openEditor());
    FocusKeys::press(Qt::Key(key[0].key()), key[0].keyboardModifiers());
    QCOMPARE(w.fired, 1);
}

void TestCellEditorKeys::editingKeysRule_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("editing");
    const QList<std::pair<QKeySequence, bool>> keys = {
        {QKeySequence(Qt::CTRL | Qt::Key_A), true},  {QKeySequence(Qt::CTRL | Qt::Key_Z), true},
        {QKeySequence(Qt::CTRL | Qt::Key_C), true},  {QKeySequence(Qt::CTRL | Qt::Key_V), true},
        {QKeySequence(Qt::CTRL | Qt::Key_X), true},  {QKeySequence(Qt::Key_Home), true},
        {QKeySequence(Qt::Key_End), true},           {QKeySequence(Qt::SHIFT | Qt::Key_End), true},
        {QKeySequence(Qt::Key_Delete), true},        {QKeySequence(Qt::Key_Backspace), true},
        {QKeySequence(Qt::CTRL | Qt::Key_S), false}, {QKeySequence(Qt::CTRL | Qt::Key_D), false},
        {QKeySequence(Qt::Key_F3), false},           {QKeySequence(Qt::Key_Escape), false},
        {QKeySequence(Qt::Key_Return), false},       {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L), false},
    };
    for (const auto &[k, editing] : keys)
        QTest::addRow("%s", qPrintable(k.toString())) << k << editing;
}

void TestCellEditorKeys::editingKeysRule()
{
    QFETCH(QKeySequence, key);
    QFETCH(bool, editing);
    const QKeyEvent e(QEvent::KeyPress, key[0].key(), key[0].keyboardModifiers());
    QCOMPARE(CellEditorKeys::isEditingKey(&e), editing);
}

QTEST_MAIN(TestCellEditorKeys)
#include "tst_celleditorkeys.moc"
