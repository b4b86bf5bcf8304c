// The records of the multi-column drop-downs: one set shown by several boxes, changed record by record,
// the exact look-up of a first text that a bound box runs at every change of its value, and the matches
// offered while the user types, found through an index and identical to a scan of every record.
#include "platform/widgets/ContainsIndex.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/LookupMatches.h"
#include "platform/widgets/LookupRows.h"
#include "platform/widgets/TextCellDelegate.h"
#include "tests/common/DelegatePixels.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>
#include <optional>

namespace {
// Customers of a drop-down: codes that share their start, names of 15 characters and more.
QList<QStringList> fourCustomers()
{
    return {{"KH00012", "上海浦东新区张江高科技园区精密五金制品有限公司"},
            {"KH00120", "江苏省苏州市工业园区不锈钢制品厂"},
            {"KH00121", "浙江省宁波市北仑区紧固件贸易公司"},
            {"KH00300", "广东省东莞市长安镇模具配件商行"}};
}
} // namespace

class TstLookupRows : public QObject
{
    Q_OBJECT
private:
    static QList<QStringList> sample()
    {
        return {{"CP001", "螺丝"}, {"CP002", "螺母"}, {"CP001", "螺丝(旧)"}, {"CP003", "垫片"}};
    }

    // Codes as a trader keeps them: mixed case, Chinese, empty, letters whose case folds unusually,
    // characters outside the basic plane, and a NUL kept in a text.
    static QStringList codes()
    {
        return {QStringLiteral("CP-2024-000138"),
                QStringLiteral("cp-2024-000139"),
                QStringLiteral("Cp-2024-001380"),
                QString(),
                QStringLiteral("不锈钢六角螺栓M12X80-304材质A2-70"),
                QStringLiteral("螺栓M12x80"),
                QStringLiteral("Straße-7"),
                QStringLiteral("STRASSE-7"),
                QStringLiteral("ΣΊΣΥΦΟΣ"),
                QStringLiteral("σίσυφος"),
                QStringLiteral("İstanbul-01"),
                QStringLiteral("istanbul-02"),
                QString::fromUtf16(u"\U00010400\U00010401-区"),
                QStringLiteral("A") + QChar(0) + QStringLiteral("B-7"),
                QStringLiteral("ǅ-双字母"),
                QStringLiteral("cp")};
    }

    // The records as a box's owner keeps them: the model holds a copy (setRows), or reads them here where
    // they are kept (readFrom) and is told of each change made to them.
    struct Kept
    {
        QList<QStringList> rows;
        void show(LookupRows &model, bool readThrough)
        {
            if (!readThrough) {
                model.setRows(rows);
                return;
            }
            model.readFrom(int(rows.size()), [this](int r, int c) {
                return c < rows.at(r).size() ? QStringView(rows.at(r).at(c)) : QStringView();
            });
        }
        void insert(LookupRows &model, int i, const QStringList &row)
        {
            rows.insert(i, row);
            model.insertRecord(i, row);
        }
        void set(LookupRows &model, int i, const QStringList &row)
        {
            rows[i] = row;
            model.setRow(i, row);
        }
        void remove(LookupRows &model, int i)
        {
            rows.removeAt(i);
            model.removeRecord(i);
        }
    };

    static QList<int> scan(const QStringList &texts, const QString &part)
    {
        QList<int> out;
        for (int i = 0; i < texts.size(); ++i)
            if (texts.at(i).contains(part, Qt::CaseInsensitive))
                out << i;
        return out;
    }

private slots:
    // The first record of a text is found, also after changes the index cannot follow in place, by reading
    // the records and through the index.
    void findsTheFirstRecordOfAText_data()
    {
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<bool>("readThrough");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        for (const bool indexed : {false, true})
            for (const bool readThrough : {false, true}) {
                const QString mode = QLatin1String(readThrough ? ", read where kept" : ", held")
                                     + QLatin1String(indexed ? ", indexed" : ", read");
                QTest::newRow(qPrintable(QStringLiteral("as read") + mode))
                    << indexed << readThrough << QStringLiteral("") << QStringLiteral("CP001") << 0;
                QTest::newRow(qPrintable(QStringLiteral("unknown") + mode))
                    << indexed << readThrough << QStringLiteral("") << QStringLiteral("CP009") << -1;
                QTest::newRow(qPrintable(QStringLiteral("case counts") + mode))
                    << indexed << readThrough << QStringLiteral("") << QStringLiteral("cp001") << -1;
                QTest::newRow(qPrintable(QStringLiteral("added at the end") + mode))
                    << indexed << readThrough << QStringLiteral("append") << QStringLiteral("CP004") << 4;
                QTest::newRow(qPrintable(QStringLiteral("added at the end, same text as an earlier") + mode))
                    << indexed << readThrough << QStringLiteral("append") << QStringLiteral("CP002") << 1;
                QTest::newRow(qPrintable(QStringLiteral("inserted before the first") + mode))
                    << indexed << readThrough << QStringLiteral("insert") << QStringLiteral("CP004") << 0;
                QTest::newRow(qPrintable(QStringLiteral("inserted moves the others") + mode))
                    << indexed << readThrough << QStringLiteral("insert") << QStringLiteral("CP003") << 4;
                QTest::newRow(qPrintable(QStringLiteral("first renamed: the second of its text") + mode))
                    << indexed << readThrough << QStringLiteral("rename") << QStringLiteral("CP001") << 2;
                QTest::newRow(qPrintable(QStringLiteral("first renamed: its new text") + mode))
                    << indexed << readThrough << QStringLiteral("rename") << QStringLiteral("CP010") << 0;
                QTest::newRow(qPrintable(QStringLiteral("first removed") + mode))
                    << indexed << readThrough << QStringLiteral("remove") << QStringLiteral("CP001") << 1;
                QTest::newRow(qPrintable(QStringLiteral("first removed moves the others") + mode))
                    << indexed << readThrough << QStringLiteral("remove") << QStringLiteral("CP003") << 2;
            }
    }
    void findsTheFirstRecordOfAText()
    {
        QFETCH(bool, indexed);
        QFETCH(bool, readThrough);
        QFETCH(QString, change);
        QFETCH(QString, text);
        QFETCH(int, row);
        LookupRows rows({"产品编号", "产品名称"});
        // Records read where they are kept have moved already when the views are told of an insert or a
        // removal, which the tester's look at the rows around it before the change cannot allow for.
        std::optional<QAbstractItemModelTester> tester;
        if (!readThrough || (change != "insert" && change != "remove"))
            tester.emplace(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Kept kept{sample()};
        kept.show(rows, readThrough);
        // Indexed: looked up and left idle until the index is built, before the change. Else the
        // look-ups after the change read the records.
        if (indexed) {
            QCOMPARE(rows.find("CP003"), 3);
            QTRY_VERIFY(rows.indexedForFinding());
        }
        if (change == "append")
            kept.insert(rows, rows.rowCount(), {"CP004", "弹簧"});
        else if (change == "insert")
            kept.insert(rows, 0, {"CP004", "弹簧"});
        else if (change == "rename")
            kept.set(rows, 0, {"CP010", "螺丝"});
        else if (change == "remove")
            kept.remove(rows, 0);
        for (int r = 0; r < rows.rowCount(); ++r)
            QCOMPARE(rows.index(r, 1).data().toString(), kept.rows.at(r).at(1));
        QCOMPARE(rows.find(text), row);
        // What a bound box asks the model.
        const QModelIndexList hits =
            rows.match(rows.index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchCaseSensitive);
        QCOMPARE(hits.isEmpty() ? -1 : hits.first().row(), row);
    }

    // The index finds exactly the texts a scan with QString::contains ignoring case finds, in order.
    void containsIndexMatchesTheScan_data()
    {
        QTest::addColumn<bool>("readThrough");
        QTest::addColumn<QString>("part");
        const QStringList parts{"",       "c",         "C",     "cp",       "CP-2024-00013",
                                "000138", "2024-0013", "m12X8", "螺栓",     "304材质",
                                "区",     "ß",         "SS",    "strasse",  "σ",
                                "ς",      "ΣΊΣ",       "İ",     "i",        "ǆ",
                                "Ǆ",      "-7",        "7",     "无此编号", "CP-2024-000138-更长的文字"};
        QStringList all = parts;
        all << QString::fromUtf16(u"\U00010429") << QStringLiteral("a") + QChar(0) + QStringLiteral("b")
            << QString(QChar(0));
        for (const bool readThrough : {false, true})
            for (int i = 0; i < all.size(); ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1 \"%2\"%3")
                                             .arg(i)
                                             .arg(i < parts.size() ? all.at(i) : QStringLiteral("outside / NUL"))
                                             .arg(readThrough ? ", read where kept" : "")))
                    << readThrough << all.at(i);
    }
    void containsIndexMatchesTheScan()
    {
        QFETCH(bool, readThrough);
        QFETCH(QString, part);
        ContainsIndex index;
        for (const QString &c : codes())
            index.add(c);
        QCOMPARE(index.matching(part), scan(codes(), part));
        // Looked for a few at a time, each search going on where the last one stopped: the same texts.
        for (const int most : {1, 2, 5}) {
            QList<int> pieces;
            int from = 0, searches = 0;
            while (from < index.count() && searches++ <= index.count()) {
                const QList<int> piece = index.matching(part, from, most, &from);
                QVERIFY(piece.size() <= most);
                pieces += piece;
            }
            QCOMPARE(pieces, scan(codes(), part));
        }
        // Through the records of a drop-down, also after changes.
        LookupRows rows({"产品编号"});
        Kept kept;
        for (const QString &c : codes())
            kept.rows << QStringList{c};
        kept.show(rows, readThrough);
        QCOMPARE(rows.containing(part), scan(codes(), part));
        kept.insert(rows, rows.rowCount(), {"CP-2024-000138-末"});
        kept.insert(rows, 0, {"ss-首"});
        kept.set(rows, 5, {"cP-改"});
        kept.remove(rows, 3);
        QStringList now;
        for (int r = 0; r < rows.rowCount(); ++r)
            now << rows.firstText(r);
        QCOMPARE(rows.containing(part), scan(now, part));
    }

    // Typing into a box over many records: the list of matches offers every matching record in order
    // (handed over as it scrolls), and Enter takes the exact match even where it lies far down.
    void typedTextOffersEveryMatch()
    {
        LookupRows rows({"产品编号", "产品名称"});
        QList<QStringList> records;
        QStringList firsts;
        for (int i = 0; i < 3000; ++i) {
            const QString code = QStringLiteral("%1%2").arg(i % 3 ? "CP" : "cp").arg(i * 7, 6, 10, QLatin1Char('0'));
            records << QStringList{code, QStringLiteral("不锈钢六角螺栓第%1号").arg(i)};
            firsts << code;
        }
        records << QStringList{"Cp0", "最后一个"};
        firsts << "Cp0";
        rows.setRows(records);
        QComboBox box;
        LookupBox::apply(&box, {{{"产品编号", 15}, {"产品名称", 30}}, &rows, true});
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.lineEdit()->setFocus();
        QTest::keyClicks(box.lineEdit(), "cP0");
        QAbstractItemView *popup = LookupBox::matchPopup(&box);
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        QAbstractItemModel *shown = box.completer()->completionModel();
        while (shown->canFetchMore({}))
            shown->fetchMore({});
        const QList<int> expected = scan(firsts, "cP0");
        QVERIFY(expected.size() > 1000);
        QCOMPARE(shown->rowCount(), expected.size());
        for (int r = 0; r < shown->rowCount(); r += 97)
            QCOMPARE(shown->index(r, 0).data().toString(), firsts.at(expected.at(r)));
        QCOMPARE(shown->index(shown->rowCount() - 1, 1).data().toString(), QStringLiteral("最后一个"));
        // The box's own list, never laid out while hidden, has the columns of the list of matches.
        auto *list = qobject_cast<QTreeView *>(box.view());
        auto *matches = qobject_cast<QTreeView *>(popup);
        QVERIFY(list && matches);
        QVERIFY(list->columnWidth(1) > list->columnWidth(0));
        QCOMPARE(list->columnWidth(0), matches->columnWidth(0));
        QCOMPARE(list->columnWidth(1), matches->columnWidth(1));

        // Typed again from the start: the exact match, the very last record, is the one Enter takes.
        box.lineEdit()->clear();
        QTest::keyClicks(box.lineEdit(), "cp0");
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(LookupBox::matchForEnter(&box).data().toString(), QStringLiteral("Cp0"));
        QTest::keyClicks(box.lineEdit(), "00014");
        QCOMPARE(LookupBox::matchForEnter(&box).data().toString(), QStringLiteral("CP000014"));
        QCOMPARE(LookupBox::matchForEnter(&box).siblingAtColumn(1).data().toString(),
                 QStringLiteral("不锈钢六角螺栓第2号"));
    }

    // Records indexed for typing while the program is idle, a step at a time, and changed while the index
    // is not complete: every match is the one a scan of the records finds.
    void indexMadeWhileIdleFollowsChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("none") << QString();
        QTest::newRow("added at the end") << QStringLiteral("append");
        QTest::newRow("inserted before others") << QStringLiteral("insert");
        QTest::newRow("renamed") << QStringLiteral("rename");
        QTest::newRow("removed") << QStringLiteral("remove");
    }
    void indexMadeWhileIdleFollowsChanges()
    {
        QFETCH(QString, change);
        Kept kept;
        for (int i = 0; i < 30000; ++i)
            kept.rows << QStringList{QStringLiteral("%1-%2").arg(i % 2 ? "BP" : "bp").arg(i, 6, 10, QLatin1Char('0')),
                                     QStringLiteral("不锈钢六角螺栓第%1号").arg(i)};
        LookupRows rows({"产品编号", "产品名称"});
        kept.show(rows, true);
        QVERIFY(!rows.indexedForTyping());
        rows.indexWhenIdle();
        // Not at once: the window that asks is shown first.
        QCoreApplication::processEvents();
        QVERIFY(!rows.indexedForTyping());
        QTRY_VERIFY_WITH_TIMEOUT(rows.indexedForTyping() || change.isEmpty(), 5000);
        if (change == QLatin1String("append"))
            kept.insert(rows, rows.rowCount(), {"BP-末尾-000138", "最后一个"});
        else if (change == QLatin1String("insert"))
            kept.insert(rows, 7, {"bp-插入-000138", "插入的"});
        else if (change == QLatin1String("rename"))
            kept.set(rows, 12, {"XX-改名", "改名的"});
        else if (change == QLatin1String("remove"))
            kept.remove(rows, 138);
        rows.indexWhenIdle();
        QTRY_VERIFY_WITH_TIMEOUT(rows.indexedForTyping(), 5000);
        QStringList firsts;
        for (const QStringList &r : std::as_const(kept.rows))
            firsts << r.at(0);
        for (const QString &part : {QStringLiteral("b"), QStringLiteral("BP-0001"), QStringLiteral("000138"),
                                    QStringLiteral("改名"), QStringLiteral("-")})
            QCOMPARE(rows.containing(part), scan(firsts, part));
    }

    // The list a drop-down shows draws its text cells its own quicker way; on screen they are what the style
    // draws, the current row too.
    // The list of matches draws its text cells the quicker way too; on screen they are what the completer's
    // own delegate draws, the row under the cursor too.
    void matchesLookAsTheCompleterDrawsThem()
    {
        LookupRows rows({"客户编号", "客户名称"});
        rows.setRows(fourCustomers());
        QComboBox box;
        box.setEditable(true);
        LookupBox::apply(&box, {{{"客户编号", 10}, {"客户名称", 12}}, &rows, true});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.lineEdit()->setFocus();
        QTest::keyClicks(box.lineEdit(), "KH00");
        QCoreApplication::processEvents();
        QAbstractItemView *popup = box.completer()->popup();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QVERIFY(popup->model()->rowCount() > 1);
        popup->setCurrentIndex(popup->model()->index(1, 0));
        // The delegate the completer gave the list, which the box's own replaced.
        QAbstractItemDelegate *ours = popup->itemDelegate();
        QVERIFY(qobject_cast<MatchListDelegate *>(ours));
        QAbstractItemDelegate *completers = nullptr;
        for (auto *d : popup->findChildren<QStyledItemDelegate *>())
            if (!qobject_cast<MatchListDelegate *>(d))
                completers = d;
        QVERIFY(completers);
        QVERIFY(drawnBy(popup, ours) == drawnBy(popup, completers));
    }

    void listLooksAsTheStyleDrawsIt()
    {
        LookupRows rows({"客户编号", "客户名称"});
        rows.setRows(fourCustomers());
        QComboBox box;
        box.setEditable(true);
        LookupBox::apply(&box, {{{"客户编号", 10}, {"客户名称", 12}}, &rows, true});
        QAbstractItemView *list = box.view();
        list->setCurrentIndex(list->model()->index(1, 0));
        box.show();
        box.showPopup();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QStyledItemDelegate plain;
        QVERIFY(drawnBy(list, list->itemDelegate()) == drawnBy(list, &plain));
    }

    // A value the program puts into a box while another widget has the focus, and a record renamed then,
    // leave the box with the same matches as if they had been found at once: seen when the box takes the
    // focus, and taken by Enter.
    void valueShownWithoutTheFocusKeepsItsMatches()
    {
        LookupRows rows({"客户编号", "客户名称"});
        rows.setRows(fourCustomers());
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *other = new QLineEdit(&window);
        auto *box = new QComboBox(&window);
        box->setEditable(true);
        layout->addWidget(other);
        layout->addWidget(box);
        LookupBox::apply(box, {{{"客户编号", 15}, {"客户名称", 30}}, &rows, true});
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QVERIFY(other->hasFocus());

        {
            const LookupCompleter::Quietly quietly(box);
            box->setCurrentIndex(1);
        }
        LookupBox::setRow(box, 2, {"KH00122", "浙江省宁波市北仑区紧固件贸易公司"});
        QCOMPARE(box->currentText(), QStringLiteral("KH00120"));
        QCOMPARE(LookupBox::matchForEnter(box).siblingAtColumn(1).data().toString(),
                 QStringLiteral("江苏省苏州市工业园区不锈钢制品厂"));

        {
            const LookupCompleter::Quietly quietly(box);
            box->setCurrentIndex(0);
        }
        box->lineEdit()->setFocus();
        QVERIFY(box->lineEdit()->hasFocus());
        QAbstractItemModel *shown = box->completer()->completionModel();
        QCOMPARE(shown->rowCount(), 1);
        QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("KH00012"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(box->lineEdit()->text(), QStringLiteral("KH0001"));
        QCOMPARE(LookupBox::matchForEnter(box).data().toString(), QStringLiteral("KH00012"));
    }

    // Two boxes over one set show its records and their titles; a change shows in both, and each keeps
    // the text it shows.
    void boxesShareTheRecords()
    {
        LookupRows rows({"产品编号", "产品名称"});
        rows.setRows(sample());
        const LookupList list{{{"产品编号", 15}, {"产品名称", 30}}, &rows, true};
        QComboBox a, b;
        LookupBox::apply(&a, list);
        LookupBox::apply(&b, list);
        QCOMPARE(a.model(), &rows);
        QCOMPARE(b.model(), &rows);
        QCOMPARE(a.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("产品名称"));
        a.setEditText("CP0");
        b.setEditText("CP002");
        LookupBox::insertRow(&a, 0, {"CP000", "新产品"});
        LookupBox::setRow(&a, 2, {"CP002", "螺母(新)"});
        QCOMPARE(b.count(), 5);
        QCOMPARE(b.model()->index(2, 1).data().toString(), QStringLiteral("螺母(新)"));
        QCOMPARE(a.currentText(), QStringLiteral("CP0"));
        QCOMPARE(b.currentText(), QStringLiteral("CP002"));
        LookupBox::removeRow(&b, 0);
        QCOMPARE(a.count(), 4);
        QCOMPARE(a.currentText(), QStringLiteral("CP0"));
    }
};

QTEST_MAIN(TstLookupRows)
#include "tst_lookuprows.moc"
