#pragma once
#include "shell/MainWindow.h"
#include "tests/common/TestFixture.h"

#include <QtTest>
#include <memory>

// What the tests of the settings windows share: each test on a fresh database with the main window and
// the administrator logged in, the settings rows read and written as they are stored, and the round trip
// of one row as a table row: a stored text, the window opened and saved, the text stored then.
//
//   class TestMyWindow : public SettingsWindowTest { ... };
//   void TestMyWindow::init() { startFixture(); }
//   void TestMyWindow::roundTrip_data() { roundTripColumns(); QTest::newRow(...) << row << stored << saved; }
//   void TestMyWindow::roundTrip() { roundTripRow<TFrmMyWindow>(); }
class SettingsWindowTest : public QObject
{
protected:
    // For init(): the fresh database, the main window, the login.
    void startFixture()
    {
        m_fx = std::make_unique<TestFixture>();
        QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
        m_main = std::make_unique<TFMain>();
        QVERIFY(m_fx->loginAdmin());
    }
    // For cleanup(): the main window goes before its database.
    void stopFixture()
    {
        m_main.reset();
        m_fx.reset();
    }

    QString row(int id) const
    {
        return m_fx->scalar(QStringLiteral("Select A_Value From DataBaseInfo Where ID = ?"), {id}).toString();
    }
    void setRow(int id, const QString &v)
    {
        QVERIFY(m_fx->exec(QStringLiteral("Update DataBaseInfo Set A_Value = ? Where ID = ?"), {v, id}));
    }

    // The columns of a round-trip table: the row, the text stored before the window opens, the text
    // stored after it saved.
    static void roundTripColumns()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
    }
    // One round trip through `Window` (opened as the action opens it, saved with "确定(&O)"): the row holds
    // `saved`, and the one message is the window's own.
    template <typename Window> void roundTripRow()
    {
        QFETCH(int, id);
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        setRow(id, stored);
        Window w;
        QVERIFY(w.save());
        QCOMPARE(row(id), saved);
        QCOMPARE(m_fx->messages().texts(), QStringList{Window::kSavedMessage});
    }

    std::unique_ptr<TestFixture> m_fx;
    std::unique_ptr<TFMain> m_main;
};
