/*
 * Drives each kind of bound editor the way a user would, and checks both sides of the binding
 * against a DataSet opened on the Note table. makeEditor pairs a widget with its binding. shown
 * reads back what the widget displays as a value the tests can compare. userInput types, chooses,
 * clicks or sets a value. stored reads a column straight from the database, so a test sees what a
 * post actually wrote. init recreates Note with two rows before every test slot, so each slot
 * opens a fresh DataSet, moves between those rows and then edits, posts or cancels.
 */
#include "platform/db/DataSet.h"
#include "platform/widgets/DataBinding.h"
#include "tests/common/ScratchDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

// The editors a window binds: what they show per row, and what the user's input stores.
class TstDataBinding : public QObject
{
    Q_OBJECT
private:
    // Members are initialised in declaration order, so the scratch database exists before m_db
    // takes its connection from it; swapping these two declarations would read the connection
    // before it is made.
    ScratchDatabase m_scratch{QStringLiteral("binding")};
    QSqlDatabase m_db = m_scratch.db();

    // Test data carries a Kind as an int and casts it back. Combo and ComboData are the same
    // widget, editable with the Text mode or not editable with the ItemData mode. Date and
    // DateTime differ in widget class and display format.
    enum Kind { Line, Combo, ComboData, Date, DateTime, Check, Memo };

    // Reads the column of row `sid` through the scratch database rather than the DataSet under
    // test, so the result is what reached the table. The field name is spliced into the SQL text
    // and only the key is bound, so `field` must be a plain column name.
    QVariant stored(const QString &field, int sid)
    {
        return m_scratch.scalar(QString("select %1 from Note where sid = ?").arg(field), {sid});
    }

    // Builds the editor of `kind`, bound to `field`.
    QWidget *makeEditor(Kind kind, DataSet &ds, const QString &field)
    {
        switch (kind) {
        case Line: {
            // Every editor is created without a parent; the caller owns the returned widget (the
            // tests hold it in a unique_ptr or on the stack).
            auto *e = new QLineEdit;
            new LineEditBinding(e, &ds, field);
            return e;
        }
        case Combo:
        case ComboData: {
            auto *c = new QComboBox;
            // Only the text-mode combo is editable, which gives it the line edit that userInput
            // types into; the item-data combo is driven by choosing an item.
            c->setEditable(kind == Combo);
            // The two item texts are the payment texts of rows 1 and 2, and their data 1 and 2 are
            // those rows' paykind values. Either mode therefore finds a matching item on both
            // rows.
            c->addItem("现金", 1);
            c->addItem("月结", 2);
            new ComboBoxBinding(c, &ds, field,
                                kind == Combo ? ComboBoxBinding::Mode::Text : ComboBoxBinding::Mode::ItemData);
            return c;
        }
        case Date:
        case DateTime: {
            // QDateEdit derives from QDateTimeEdit, so both variants share one pointer type, one
            // binding class and one reading path in shown.
            QDateTimeEdit *d = kind == Date ? new QDateEdit : new QDateTimeEdit;
            d->setDisplayFormat(kind == Date ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm:ss");
            new DateEditBinding(d, &ds, field);
            return d;
        }
        case Check: {
            auto *b = new QCheckBox;
            new CheckBoxBinding(b, &ds, field);
            return b;
        }
        case Memo: {
            auto *m = new QPlainTextEdit;
            new MemoBinding(m, &ds, field);
            return m;
        }
        }
        // Reached only for an int outside Kind, which the test data never supplies.
        return nullptr;
    }

    QVariant shown(Kind kind, QWidget *w)
    {
        // Each case casts back to the class makeEditor built for that Kind, so `w` must come from
        // makeEditor with the same kind.
        switch (kind) {
        case Line:
            return static_cast<QLineEdit *>(w)->text();
        case Combo:
            return static_cast<QComboBox *>(w)->currentText();
        case ComboData:
            return static_cast<QComboBox *>(w)->currentData();
        case Date:
            // A date editor shows no time, so its date is rendered at midnight in the column's own
            // text form. Row 1's '2024-05-06 00:00:00' compares equal, and row 2's '2024-07-08
            // 09:10:11' is expected as '2024-07-08 00:00:00'.
            return static_cast<QDateTimeEdit *>(w)->date().startOfDay().toString("yyyy-MM-dd HH:mm:ss");
        case DateTime:
            return static_cast<QDateTimeEdit *>(w)->dateTime().toString("yyyy-MM-dd HH:mm:ss");
        case Check:
            return static_cast<QCheckBox *>(w)->isChecked();
        case Memo:
            return static_cast<QPlainTextEdit *>(w)->toPlainText();
        }
        return {};
    }

    // What a user does; input is finished (Enter, choice, click) unless `finish` is false.
    void userInput(Kind kind, QWidget *w, const QVariant &input, bool finish = true)
    {
        switch (kind) {
        case Line: {
            auto *e = static_cast<QLineEdit *>(w);
            // Selecting first makes the typed keys replace the whole text instead of appending to
            // what the row already shows.
            e->selectAll();
            QTest::keyClicks(e, input.toString());
            if (finish)
                QTest::keyClick(e, Qt::Key_Return);
            break;
        }
        case Combo: {
            auto *c = static_cast<QComboBox *>(w);
            c->lineEdit()->selectAll();
            QTest::keyClicks(c->lineEdit(), input.toString());
            if (finish)
                QTest::keyClick(c->lineEdit(), Qt::Key_Return);
            break;
        }
        case ComboData: {
            auto *c = static_cast<QComboBox *>(w);
            // A programmatic setCurrentIndex does not emit activated, which Qt reserves for user
            // choices, so the signal is emitted by hand to stand in for the user picking the item.
            c->setCurrentIndex(c->findData(input));
            emit c->activated(c->currentIndex());
            break;
        }
        case Date:
        case DateTime:
            // Date editors and memos have no finishing step here: the value is set directly.
            static_cast<QDateTimeEdit *>(w)->setDateTime(input.toDateTime());
            break;
        case Check:
            // A click toggles the box, so `input` is ignored for Check. Two calls toggle it back.
            static_cast<QCheckBox *>(w)->click();
            break;
        case Memo:
            static_cast<QPlainTextEdit *>(w)->setPlainText(input.toString());
            break;
        }
    }

private slots:
    void initTestCase() { QVERIFY(m_scratch.isOpen()); }

    void init()
    {
        // Dropping and recreating the table before every slot keeps one slot's posts from reaching
        // the next; the two rows are the only data the tests assume.
        QVERIFY(m_scratch.exec("DROP TABLE IF EXISTS Note"));
        QVERIFY(m_scratch.exec("CREATE TABLE Note(sid INTEGER PRIMARY KEY, code TEXT, payment TEXT, paykind INTEGER, "
                               "orderdate TEXT, flags INTEGER, bz TEXT, total REAL)"));
        // Row 1 has a value in every column and flags -1 (checked). Row 2 has flags 0, and bz and
        // total NULL, so the editors also see empty and unchecked values.
        QVERIFY(m_scratch.exec(
            "INSERT INTO Note VALUES (1, 'N1', '现金', 1, '2024-05-06 00:00:00', -1, 'line1\nline2', 12.5), "
            "(2, 'N2', '月结', 2, '2024-07-08 09:10:11', 0, NULL, NULL)"));
    }

    // A refresh that finds the editor showing the value already changes nothing in it (no text set again,
    // no repaint): refreshes come with every change of state.
    void refreshShowingTheSameLeavesTheEditor_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("field");
        QTest::newRow("line edit") << int(Line) << "code";
        QTest::newRow("editable combo") << int(Combo) << "payment";
        QTest::newRow("combo item data") << int(ComboData) << "paykind";
        QTest::newRow("date and time") << int(DateTime) << "orderdate";
    }
    void refreshShowingTheSameLeavesTheEditor()
    {
        QFETCH(int, kind);
        QFETCH(QString, field);
        const Kind k = Kind(kind);
        DataSet ds(m_db);
        ds.open("select * from Note order by sid");
        std::unique_ptr<QWidget> w(makeEditor(k, ds, field));
        // Row 2 is made current, so that prior can later return to row 1, whose value differs in
        // every field listed in the data.
        ds.next();
        const QVariant before = shown(k, w.get());
        QList<std::shared_ptr<QSignalSpy>> spies;
        // These are the signals that setting the same text, index or date again would emit; any
        // count above zero means the binding rewrote the widget.
        if (auto *e = qobject_cast<QLineEdit *>(w.get()))
            spies << std::make_shared<QSignalSpy>(e, &QLineEdit::textChanged)
                  << std::make_shared<QSignalSpy>(e, &QLineEdit::cursorPositionChanged);
        if (auto *c = qobject_cast<QComboBox *>(w.get()))
            spies << std::make_shared<QSignalSpy>(c, &QComboBox::currentIndexChanged)
                  << std::make_shared<QSignalSpy>(c, &QComboBox::editTextChanged);
        if (auto *d = qobject_cast<QDateTimeEdit *>(w.get()))
            spies << std::make_shared<QSignalSpy>(d, &QDateTimeEdit::dateTimeChanged);
        // Every row of the data builds a line edit, a combo or a date editor, so at least one spy
        // must have been attached.
        QVERIFY(!spies.isEmpty());
        // Entering an edit, cancelling it and refreshing the record each change the DataSet's
        // state, which is what triggers a refresh of the bound editors.
        QVERIFY(ds.edit());
        ds.cancel();
        ds.refreshRecord();
        for (const auto &spy : std::as_const(spies))
            QCOMPARE(spy->count(), 0);
        QCOMPARE(shown(k, w.get()), before);
        // A value that differs is shown.
        ds.prior();
        QVERIFY(shown(k, w.get()) != before);
    }

    void followsRowsAndStoresInput_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("shownRow1");
        QTest::addColumn<QVariant>("shownRow2");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("storedAfter");
        QTest::newRow("line edit") << int(Line) << "code" << QVariant("N1") << QVariant("N2") << QVariant("X9")
                                   << QVariant("X9");
        QTest::newRow("line edit, number")
            << int(Line) << "total" << QVariant("12.5") << QVariant("") << QVariant("3.25") << QVariant(3.25);
        QTest::newRow("editable combo") << int(Combo) << "payment" << QVariant("现金") << QVariant("月结")
                                        << QVariant("cheque") << QVariant("cheque");
        QTest::newRow("combo item data") << int(ComboData) << "paykind" << QVariant(1) << QVariant(2) << QVariant(1)
                                         << QVariant(1);
        QTest::newRow("date") << int(Date) << "orderdate" << QVariant("2024-05-06 00:00:00")
                              << QVariant("2024-07-08 00:00:00") << QVariant(QDateTime(QDate(2025, 1, 2), QTime(0, 0)))
                              << QVariant("2025-01-02 00:00:00");
        QTest::newRow("date and time") << int(DateTime) << "orderdate" << QVariant("2024-05-06 00:00:00")
                                       << QVariant("2024-07-08 09:10:11")
                                       << QVariant(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)))
                                       << QVariant("2025-01-02 03:04:05");
        QTest::newRow("check box") << int(Check) << "flags" << QVariant(true) << QVariant(false) << QVariant()
                                   << QVariant(-1);
        QTest::newRow("memo") << int(Memo) << "bz" << QVariant("line1\nline2") << QVariant("") << QVariant("a\nb")
                              << QVariant("a\nb");
    }
    void followsRowsAndStoresInput()
    {
        QFETCH(int, kind);
        QFETCH(QString, field);
        QFETCH(QVariant, shownRow1);
        QFETCH(QVariant, shownRow2);
        QFETCH(QVariant, input);
        QFETCH(QVariant, storedAfter);
        const Kind k = Kind(kind);
        DataSet ds(m_db);
        ds.open("select * from Note order by sid");
        std::unique_ptr<QWidget> w(makeEditor(k, ds, field));
        // Right after open the first row is current without any move. Values are compared as text
        // because shown yields text, numbers or booleans depending on the kind.
        QCOMPARE(shown(k, w.get()).toString(), shownRow1.toString());
        ds.next();
        QCOMPARE(shown(k, w.get()).toString(), shownRow2.toString());

        int handlerCalls = 0;
        // The handler counts field-change notifications, so exactly one is expected per finished
        // input, even when the input is several keystrokes.
        ds.setFieldChangeHandler(field, [&](DataSetField &) { ++handlerCalls; });
        userInput(k, w.get(), input);
        QCOMPARE(ds.state(), DataSet::State::Edit); // the first input started the edit
        QVERIFY(ds.post());
        QCOMPARE(handlerCalls, 1);
        QCOMPARE(stored(field, 2).toString(), storedAfter.toString());
        // Only the 'line edit, number' row expects a double: text typed into the REAL column total
        // must reach the table as a number, while the other kinds keep their stored type.
        QCOMPARE(stored(field, 2).typeId() == QMetaType::Double, storedAfter.typeId() == QMetaType::Double);

        // Cancelling puts the stored value back into the editor.
        const QVariant before = shown(k, w.get());
        // Starts another edit after the post. Check toggles back, ComboData picks item 2, which
        // differs from the 1 just posted, and the other kinds repeat their input. The text editors
        // then get unfinished 'zzz', so the cancel has a visible difference to undo.
        userInput(k, w.get(), k == Check ? QVariant() : QVariant(k == ComboData ? QVariant(2) : input), true);
        if (k == Line || k == Memo || k == Combo) {
            userInput(k, w.get(), "zzz", false);
            QVERIFY(shown(k, w.get()) != before);
        }
        ds.cancel();
        QCOMPARE(shown(k, w.get()), before);
    }

    // Text still being typed when the window saves by short cut is not lost.
    void unfinishedInputIsPosted()
    {
        DataSet ds(m_db);
        ds.open("select * from Note order by sid");
        QLineEdit code;
        new LineEditBinding(&code, &ds, "code");
        QPlainTextEdit memo;
        new MemoBinding(&memo, &ds, "bz");
        // Text is typed without Return and the memo is set without any finishing step. The post
        // must still collect both from the widgets into row 1, the row current since open.
        userInput(Line, &code, "typed", false);
        memo.setPlainText("memo text");
        QVERIFY(ds.post());
        QCOMPARE(stored("code", 1).toString(), QString("typed"));
        QCOMPARE(stored("bz", 1).toString(), QString("memo text"));
    }

    void autoEditOffRefusesInput()
    {
        DataSet ds(m_db);
        ds.open("select * from Note order by sid");
        QLineEdit code;
        auto *b = new LineEditBinding(&code, &ds, "code");
        // With auto-edit off the binding must not switch the DataSet into Edit on its own; the
        // program has to call edit first.
        b->setAutoEdit(false);
        // DataBinding::of finds the binding attached to a widget, here the same object that was
        // constructed for it.
        QCOMPARE(DataBinding::of(&code), b);
        userInput(Line, &code, "nope");
        QCOMPARE(ds.state(), DataSet::State::Browse);
        // The refused keystrokes are not kept: the editor shows the stored value of row 1 again.
        QCOMPARE(code.text(), QString("N1"));
        ds.edit();
        userInput(Line, &code, "yes");
        // Once edit is called, the same typing reaches the edit buffer.
        QCOMPARE(ds.asString("code"), QString("yes"));

        // Program code assigning the field updates the editor; formatted while browsing.
        ds.fieldByName("total")->setFormatter(
            [](const QVariant &v) { return QString("￥%1").arg(v.toDouble(), 0, 'f', 2); });
        QLineEdit total;
        new LineEditBinding(&total, &ds, "total");
        // The DataSet is still in the edit started above, so the new binding shows the raw value
        // 12.5 without the formatter.
        QCOMPARE(total.text(), QString("12.5")); // plain while editing
        ds.setValue("total", 7);
        QCOMPARE(total.text(), QString("7"));
        ds.post();
        // Posting returns to browsing, so the formatter applies: 7 becomes the currency sign
        // followed by 7.00.
        QCOMPARE(total.text(), QString("￥7.00"));
        ds.close();
        // Closing leaves no current row, and the editor is emptied.
        QCOMPARE(total.text(), QString());
    }
};

// QTEST_MAIN builds a widget application, which the editors under test need; the other test file
// runs without one.
QTEST_MAIN(TstDataBinding)
#include "tst_databinding.moc"
