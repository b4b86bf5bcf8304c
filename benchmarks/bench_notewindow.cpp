// Saving from the note window on 1,000,000 notes / 5,000,000 lines with 100,000 customers and 100,000
// products: what the clerk waits for, from F6 pressed in the focused editor of a new 20-line note until
// the window has painted (the note saved, its row in the list and current, its lines shown, the
// drop-downs up to date, events delivered until no paint is pending), median of 50 saves. Beside it, as
// the bound, the save service alone on the same database with the same kind of note (each note with a
// customer and products of its own, as each of the window's notes has), and the ratio.
// Also: a product code typed key by key into a line cell (each key's time beside the same fill as a
// finished edit), and the window's opening (time beside a bare read of the same rows, and the heap it
// keeps beside the size of those rows' text). The machine's load is printed with the figures, and, for
// information, the processor time the window's thread spent on F6 and on the painting.
// Build: cmake --build build --target bench_notewindow; run: build/benchmarks/bench_notewindow
// The shared large database is copied first (the extra customers and products go into the copy only).
#include "benchmarks/LargeProgram.h"
#include "benchmarks/LargeSalesDb.h"
#include "benchmarks/MachineLoad.h"
#include "benchmarks/RawSqlite.h"
#include "delivery/NoteSave.h"
#include "delivery/SaleXSD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/GrowingBlock.h"
#include "platform/db/RowStore.h"
#include "platform/os/Clock.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"
#include "shell/Settings.h"
#include "shell/SettingsEncoding.h"
#include "shell/SettingsRows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>
#include <vector>

using Timer = RawSqlite::Clock;
using RawSqlite::msSince;

namespace {
constexpr int kCustomers = 100'000;
constexpr int kProducts = 100'000;
constexpr int kLines = 20;
constexpr int kSaves = 50;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

int count(QSqlDatabase db, const QString &table)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("Select count(*) From ") + table) && q.next() ? q.value(0).toInt() : -1;
}

// The product codes of the generated database: "CP00000" ...
QString productCode(int i) { return QStringLiteral("CP%1").arg(i % 5000, 5, 10, QLatin1Char('0')); }

// Sets a line value as a finished cell edit does.
void setCell(TFSaleXSD &w, int row, const QString &field, const QVariant &value)
{
    DBGrid *g = w.lineGrid();
    QAbstractItemModel *m = g->model();
    m->setData(m->index(row, g->logicalColumnAt(g->findColumn(field))), value, Qt::EditRole);
}

// Counts the paints Qt delivers, so that a wait can run until none is pending.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint || e->type() == QEvent::UpdateRequest)
            ++paints;
        return false;
    }
};

// Delivers pending events until a round delivers no paint: the window is drawn as the clerk sees it.
void settlePaints(PaintCounter &counter)
{
    do {
        counter.paints = 0;
        QApplication::processEvents();
    } while (counter.paints > 0);
}

QWidget *focused(QWidget *window)
{
    QWidget *f = QApplication::focusWidget();
    return f ? f : window;
}

// Bytes the program's heap has handed out and not taken back (small blocks and mapped ones), and the
// mappings the row stores' large blocks have of their own.
double heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) + double(GrowingBlockMemory::mappedBytes());
}

// Pages the kernel gave the process for the first time so far (minor faults, every thread).
long pageFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

double residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 1, 1).toDouble() * 4096;
}

// The processor time this thread has used, in ms: all of it, and the part spent in the kernel. Beside
// the wall-clock figures it shows what the window itself costs, whatever the machine's load and disk.
struct ThreadTime
{
    double all = 0, kernel = 0;
    static ThreadTime now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        return {double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6,
                double(u.ru_stime.tv_sec) * 1e3 + double(u.ru_stime.tv_usec) / 1e3};
    }
    ThreadTime operator-(const ThreadTime &o) const { return {all - o.all, kernel - o.kernel}; }
};

constexpr double kMB = 1024.0 * 1024.0;
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A copy of the shared database: the benchmark adds customers and products and saves notes.
    const LargeProgram program(LargeProgram::Data::ScratchCopy);
    if (!program.ok())
        return 1;
    ScriptedMessageService &messages = program.messages();
    const QDateTime now = Clock::instance().now();
    QSqlDatabase db = Database::con1();

    // Customers and products up to 100,000 each, one statement each.
    const int haveCustomers = count(db, QStringLiteral("Client"));
    const int haveProducts = count(db, QStringLiteral("ItemCode"));
    if (haveCustomers < 0 || haveProducts < 0)
        return 1;
    if (haveCustomers < kCustomers
        && !exec(db, QStringLiteral(
                         "INSERT INTO Client (code, name, address, tel, contactman, ywgd, simple, postcode, Flags) "
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "SELECT printf('BK%06d', i), '基准客户' || i, '深圳市南山区' || i || '号', "
                         "printf('0755-%08d', i), '联系人' || (i % 97), '业务员' || (i % 20), '月结', "
                         "'物流' || (i % 10), -1 FROM n")
                         .arg(kCustomers - haveCustomers)))
        return 1;
    if (haveProducts < kProducts
        && !exec(db, QStringLiteral(
                         "INSERT INTO ItemCode (code, name, spec, color, unit, parent, tysj, cbj, BarCode, Flags) "
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "SELECT printf('BP%06d', i), '基准产品' || i, 'B' || (i % 300), '颜色' || (i % 12), "
                         "'件', '类别' || (i % 40), 20 + (i % 100), 12 + (i % 100) * 0.5, "
                         "printf('68%011d', i), -1 FROM n")
                         .arg(kProducts - haveProducts)))
        return 1;

    // --- opening the window ---------------------------------------------------------------------------
    // In the program the login and main windows are up before the note window opens, so Qt's fonts, style,
    // picture readers and window system are made by then: a small window shown first makes them here, and the opening
    // timed below is the note window's own.
    {
        QWidget before;
        auto *layout = new QVBoxLayout(&before);
        layout->addWidget(new QLabel(QStringLiteral("送货单 客户 产品名称 规格 DN110×5.3×6000 ￥1,234,567.89")));
        layout->addWidget(new QLineEdit(QStringLiteral("KH00001 基准客户 0755-00000001")));
        auto *button = new QToolButton;
        button->setIcon(before.style()->standardIcon(QStyle::SP_DialogSaveButton)); // the picture readers
        layout->addWidget(button);
        before.show();
        if (!QTest::qWaitForWindowExposed(&before))
            std::fprintf(stderr, "the first window is not shown\n");
    }
    const QString loadBefore = MachineLoad::text();
    const double heapBefore = heapInUse(), residentBefore = residentBytes();
    const double cpuBefore = RawSqlite::processCpuMs();
    const long faultsBefore = pageFaults();
    const auto opening = Timer::now();
    timespec openedAt{};
    clock_gettime(CLOCK_MONOTONIC, &openedAt);
    auto *window = new TFSaleXSD(nullptr);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        std::fprintf(stderr, "the note window is not active\n");
    const double open = msSince(opening);
    // Every thread of the process: the products are read on a thread of their own.
    const double openCpu = RawSqlite::processCpuMs() - cpuBefore;
    const long openFaults = pageFaults() - faultsBefore;
    const double heapKept = heapInUse() - heapBefore, residentKept = residentBytes() - residentBefore;
    // The clerk starts typing a moment after the window shows; the work it leaves for idle time (the
    // drop-downs' indexes, the cell editors made ahead) is done by then, as the event loop runs.
    QTest::qWait(1500);
    const double heapIdle = heapInUse() - heapBefore;
    // The bound of the opening: the statements the window ran (the month's list, the customers, the
    // products) stepped again with SQLite's own interface on a connection of their own, every value of
    // every row read (numbers as numbers, text decoded to UTF-16 as the program holds it), nothing kept;
    // the processor time and the wall-clock time, best of three. For information the same rows read by
    // a bare forward-only QSqlQuery and into data sets. Then, untimed, the size of those rows' text as
    // the program holds text (UTF-16, a number as its digits).
    struct Statement
    {
        QString sql;
        QVariantList params;
    };
    std::vector<Statement> statements;
    for (const char *name : {"Qry_Xsfh", "Qry_Dropclient", "Qry_DropProduct"}) {
        // The note list is a data set; the customers and products are held in row stores.
        if (const DataSet *set = window->findChild<DataSet *>(QString::fromLatin1(name)))
            statements.push_back({set->sql(), set->params()});
        else if (const RowStore *store = window->findChild<RowStore *>(QString::fromLatin1(name)))
            statements.push_back({store->sql(), store->params()});
        else {
            std::fprintf(stderr, "no rows %s in the note window\n", name);
            return 1;
        }
    }
    double boundCpu = 1e12, boundWall = 1e12, bySqliteCpu = 1e12, keptCpu = 1e12;
    qint64 openRows = 0, keptBytes = 0;
    long boundFaults = 0;
    // The rows kept by each pass stay until the last pass, so that each pass writes to memory as fresh as
    // the window's (memory given back and asked for again at once is cheaper).
    std::vector<std::unique_ptr<RawSqlite::KeptRows>> keptByPass;
    for (int pass = 0; pass < 3; ++pass) {
        double cpu = 0, wall = 0, sqliteCpu = 0, keptPassCpu = 0;
        openRows = 0;
        auto &kept = keptByPass.emplace_back(std::make_unique<RawSqlite::KeptRows>());
        for (const Statement &st : statements) {
            qint64 checksum = 0, rows = 0;
            const double c = RawSqlite::processCpuMs();
            const long f = pageFaults();
            wall += RawSqlite::passDecoding(program.file(), st.sql, st.params, &checksum, &rows);
            cpu += RawSqlite::processCpuMs() - c;
            if (pass == 0)
                boundFaults += pageFaults() - f;
            openRows += rows;
            // The same with SQLite converting each text to UTF-16 itself (information: it costs more).
            const double u = RawSqlite::processCpuMs();
            RawSqlite::pass(program.file(), st.sql, st.params, true, &checksum);
            sqliteCpu += RawSqlite::processCpuMs() - u;
            // The same rows kept, as the window must (information: the least work for what it holds).
            const double k = RawSqlite::processCpuMs();
            RawSqlite::passKept(program.file(), st.sql, st.params, *kept);
            keptPassCpu += RawSqlite::processCpuMs() - k;
        }
        keptBytes = kept->bytes();
        keptCpu = std::min(keptCpu, keptPassCpu);
        boundCpu = std::min(boundCpu, cpu);
        boundWall = std::min(boundWall, wall);
        bySqliteCpu = std::min(bySqliteCpu, sqliteCpu);
    }
    keptByPass.clear();
    // "--opening-only": the opening and its bound, nothing else (for a profiler's record: the opening
    // starts at the time printed).
    if (app.arguments().contains(QStringLiteral("--opening-only"))) {
        // The monotonic clock at the start, as a profiler's time filter takes it (seconds.microseconds).
        std::printf("opening from %ld.%06ld: processor time %.2f ms, wall clock %.2f ms, heap +%.1f MB, after "
                    "indexing +%.1f MB; bound %.2f ms; ratio %.2f; the rows kept (%.1f MB) %.2f ms, ratio %.2f\n",
                    long(openedAt.tv_sec), long(openedAt.tv_nsec / 1000), openCpu, open, heapKept / kMB, heapIdle / kMB,
                    boundCpu, openCpu / boundCpu, double(keptBytes) / kMB, keptCpu, openCpu / keptCpu);
        return 0;
    }
    double queryRead = 0, openDataSets = 0, rowsText = 0;
    for (const Statement &st : statements) {
        const auto t = Timer::now();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(st.sql);
        for (const QVariant &v : st.params)
            q.addBindValue(v);
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(st.sql), qPrintable(q.lastError().text()));
            return 1;
        }
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c)
                q.value(c);
        queryRead += msSince(t);
        if (!q.exec())
            return 1;
        while (q.next())
            for (int c = 0; c < columns; ++c)
                rowsText += 2.0 * double(q.value(c).toString().size());
        // The same statement into a data set, as the note list is read.
        const auto d = Timer::now();
        DataSet read(db);
        read.open(st.sql, st.params);
        openDataSets += msSince(d);
    }
    const int listed = window->Qry_Xsfh()->recordCount();

    // --- the window's save ------------------------------------------------------------------------------
    PaintCounter paints;
    app.installEventFilter(&paints);
    std::vector<double> save, settle, seen, saveTime, saveKernel, settleTime;
    for (int s = 0; s < kSaves; ++s) {
        // F2 by keyboard; the customer and the 20 lines are filled as finished edits do (not timed).
        QTest::keyClick(focused(window), Qt::Key_F2);
        if (!window->isEditing()) {
            std::fprintf(stderr, "F2 did not start a note\n");
            return 1;
        }
        window->Qry_Xsfh()->setValue(QStringLiteral("clientcode"),
                                     QStringLiteral("KH%1").arg(s % 2000, 5, 10, QLatin1Char('0')));
        for (int l = 0; l < kLines; ++l) {
            if (l > 0 && !window->appendLine()) {
                std::fprintf(stderr, "no line %d\n", l);
                return 1;
            }
            setCell(*window, l, QStringLiteral("itemcode"), productCode(s * kLines + l));
            setCell(*window, l, QStringLiteral("countt"), 1 + l % 5);
        }
        // The focus in the last line's quantity cell, where the clerk typed last.
        DBGrid *g = window->lineGrid();
        g->setFocus();
        g->setCurrentIndex(g->model()->index(kLines - 1, g->logicalColumnAt(g->findColumn(QStringLiteral("countt")))));
        settlePaints(paints);

        const ThreadTime before = ThreadTime::now();
        const auto t = Timer::now();
        QTest::keyClick(focused(window), Qt::Key_F6);
        save.push_back(msSince(t));
        const ThreadTime saved = ThreadTime::now();
        if (window->isEditing()) {
            std::fprintf(stderr, "F6 did not save: %s\n", qPrintable(messages.texts().join(QLatin1Char('|'))));
            return 1;
        }
        // What follows before the clerk sees it: the list, the lines and the footers painted.
        const auto p = Timer::now();
        settlePaints(paints);
        settle.push_back(msSince(p));
        seen.push_back(msSince(t));
        const ThreadTime painted = ThreadTime::now();
        saveTime.push_back((saved - before).all);
        saveKernel.push_back((saved - before).kernel);
        settleTime.push_back((painted - saved).all);
    }
    // --- a product code typed into a line's code cell, Enter taking it, until the line is filled ---------
    // Each line of a new note: the cursor put on the code cell, the code typed key by key (the grid opens
    // the drop-down editor at the first key, the matches drop down), Enter in the list of matches, and
    // events delivered until the line shows the product's name. Beside it, as the bound, the same lines
    // filled as finished cell edits: the product fill without the editor.
    std::vector<double> typed, filled, keys;
    DataSet *lines = window->qry_xsfh_content();
    for (int pass = 0; pass < 2; ++pass) {
        QTest::keyClick(focused(window), Qt::Key_F2);
        window->Qry_Xsfh()->setValue(QStringLiteral("clientcode"), QStringLiteral("KH00001"));
        for (int l = 0; l < kLines; ++l) {
            if (l > 0 && !window->appendLine())
                return 1;
            DBGrid *g = window->lineGrid();
            g->setFocus();
            g->setCurrentIndex(g->model()->index(l, g->logicalColumnAt(g->findColumn(QStringLiteral("itemcode")))));
            settlePaints(paints);
            // Codes of the added products, spread over the list ("BP000138" ...; at least 90,000 were added).
            const QString code =
                QStringLiteral("BP%1").arg(1 + (137 + (pass * kLines + l) * 4111) % 90000, 6, 10, QLatin1Char('0'));
            const auto t = Timer::now();
            if (pass == 0) {
                // Each key to the widget that has the focus then (the grid, then the editor it opened), and
                // events delivered until none is pending: what the clerk waits for after each key.
                for (const QChar c : code) {
                    const auto k = Timer::now();
                    QTest::keyClicks(focused(window), QString(c));
                    QApplication::processEvents();
                    keys.push_back(msSince(k));
                }
                QWidget *f = focused(window);
                auto *box = qobject_cast<QComboBox *>(f) ? qobject_cast<QComboBox *>(f)
                                                         : qobject_cast<QComboBox *>(f->parentWidget());
                QAbstractItemView *popup = box ? LookupBox::matchPopup(box) : nullptr;
                QTest::keyClick(popup && popup->isVisible() ? static_cast<QWidget *>(popup) : f, Qt::Key_Return);
            } else {
                setCell(*window, l, QStringLiteral("itemcode"), code);
            }
            for (int spins = 0; spins < 1000 && lines->valueAt(l, QStringLiteral("itemname")).toString().isEmpty();
                 ++spins)
                QApplication::processEvents();
            (pass == 0 ? typed : filled).push_back(msSince(t));
            if (lines->valueAt(l, QStringLiteral("itemname")).toString().isEmpty()) {
                std::fprintf(stderr, "the typed code %s did not fill line %d (it holds \"%s\")\n", qPrintable(code), l,
                             qPrintable(lines->valueAt(l, QStringLiteral("itemcode")).toString()));
                return 1;
            }
            setCell(*window, l, QStringLiteral("countt"), 1);
        }
        QTest::keyClick(focused(window), Qt::Key_F6);
        if (window->isEditing()) {
            std::fprintf(stderr, "F6 did not save: %s\n", qPrintable(messages.texts().join(QLatin1Char('|'))));
            return 1;
        }
    }
    const int listedAfter = window->Qry_Xsfh()->recordCount();
    const QString current = window->Qry_Xsfh()->value(QStringLiteral("code")).toString();
    delete window;

    // --- the bound: the save service alone, the same kind of note on the same database ----------------------
    // Twice: with the keeping options off, and with the options the window passes (read from the same
    // settings rows), the header carrying the customer's texts as the window's header does.
    const QHash<int, QString> rows = DataBaseInfo::read(
        db, {SettingsRow::kLearnCustomers, SettingsRow::kUpdateClients, SettingsRow::kLearnProducts});
    const NoteSave::Options asWindow{SettingsEncoding::isFlagOn(rows.value(SettingsRow::kLearnCustomers)),
                                     SettingsEncoding::isFlagOn(rows.value(SettingsRow::kUpdateClients)),
                                     SettingsEncoding::isFlagOn(rows.value(SettingsRow::kLearnProducts))};
    std::vector<double> service, serviceAsWindow;
    for (int s = 0; s < 2 * kSaves; ++s) {
        const bool withOptions = s % 2 == 1;
        // Customers and products no earlier save of this run has used, as each of the window's saves did:
        // a note's first insert next to a key of the freshly built indexes splits its page, and a later
        // one next to the same key finds room, so reusing the window's keys would make the bound cheaper.
        const int fresh = kSaves + s;
        const QString clientCode = QStringLiteral("KH%1").arg(fresh % 2000, 5, 10, QLatin1Char('0'));
        NoteSave::Note n;
        n.autoCode = true;
        n.header = {{QStringLiteral("code"), NoteSave::kAutoNumberText},
                    {QStringLiteral("clientcode"), clientCode},
                    {QStringLiteral("clientname"), QStringLiteral("客户%1有限公司").arg(fresh % 2000)},
                    {QStringLiteral("orderdate"), now.date()},
                    {QStringLiteral("makedate"), now},
                    {QStringLiteral("Total"), 200.0}};
        if (withOptions) {
            QSqlQuery c(db);
            c.prepare(QStringLiteral("Select name, tel, address, contactman, simple, ywgd, postcode, CarNumber "
                                     "From Client Where code = ?"));
            c.addBindValue(clientCode);
            if (c.exec() && c.next()) {
                const char *fields[] = {"clientname", "tel",     "address",  "contactman",
                                        "payment",    "handman", "postname", "CarNumber"};
                for (int i = 0; i < 8; ++i)
                    n.header.insert(QString::fromLatin1(fields[i]), c.value(i).toString());
            }
        }
        for (int l = 0; l < kLines; ++l)
            n.lines << QVariantMap{
                {QStringLiteral("itemcode"), productCode(fresh * kLines + l)},
                {QStringLiteral("itemname"), QStringLiteral("产品%1").arg((fresh * kLines + l) % 5000)},
                {QStringLiteral("countt"), 1.0 + l % 5},
                {QStringLiteral("price"), 10.0},
                {QStringLiteral("money"), 10.0 * (1 + l % 5)},
                {QStringLiteral("cbj"), 6.0}};
        const auto t = Timer::now();
        const NoteSave::Stop stop = NoteSave::check(db, n);
        const NoteSave::Result r = NoteSave::write(db, LoginContext::instance(), n,
                                                   withOptions ? asWindow : NoteSave::Options{false, false, false},
                                                   QStringLiteral("送货开单"), now);
        (withOptions ? serviceAsWindow : service).push_back(msSince(t));
        if (stop || !r.ok) {
            std::fprintf(stderr, "save failed: %s %s\n", qPrintable(stop.message), qPrintable(r.error));
            return 1;
        }
    }

    const double windowSave = median(save), bound = median(serviceAsWindow);
    const double painted = median(seen), oneKey = median(keys),
                 slowestKey = *std::max_element(keys.begin(), keys.end());
    std::printf("Note window on %d notes / %d lines, %d customers, %d products (list of this month: %d notes, "
                "%d after the saves, current %s):\n",
                LargeSalesDb::kNotes, LargeSalesDb::kNotes * LargeSalesDb::kLinesPerNote, kCustomers, kProducts, listed,
                listedAfter, qPrintable(current));
    std::printf("  new %d-line note (F2 and F6 by keyboard, lines filled as finished cell edits)\n", kLines);
    std::printf("  before the opening %s, at the end %s\n", qPrintable(loadBefore), qPrintable(MachineLoad::text()));
    std::printf("  F6 until the window has painted, median of %d %8.2f ms (what the clerk sees; target < 20, %s)\n",
                kSaves, painted, MachineLoad::kQuiet);
    std::printf("  of it F6 to browse mode, median of %d       %8.2f ms (information)\n", kSaves, windowSave);
    std::printf("  the save service alone, options off, median of %d %8.2f ms (information)\n", kSaves,
                median(service));
    std::printf("  bound: the save service alone with the window's options (keep customers %s, update customers %s, "
                "keep products %s), median of %d %8.2f ms\n",
                asWindow.keepNewClients ? "on" : "off", asWindow.updateClients ? "on" : "off",
                asWindow.keepNewProducts ? "on" : "off", kSaves, bound);
    std::printf("  ratio painted / service                    %8.2f (browse mode / service %.2f)\n", painted / bound,
                windowSave / bound);
    std::printf("  of it painting (until none pending), median %8.2f ms\n", median(settle));
    std::printf("  processor time of the window's thread (information): F6 to browse mode %.2f ms (of it in the "
                "kernel %.2f ms), painting %.2f ms; medians of %d\n",
                median(saveTime), median(saveKernel), median(settleTime), kSaves);
    std::printf("  a product code typed into a line cell: each key until its events are delivered, median of %d keys "
                "%6.2f ms, slowest %.2f ms (target < 5, %s)\n",
                int(keys.size()), oneKey, slowestKey, MachineLoad::kQuiet);
    std::printf("  of them the window's first key in a code cell %8.2f ms (target < 5, %s)\n", keys.front(),
                MachineLoad::kQuiet);
    std::printf("  bound: the same lines filled as finished cell edits (no editor), median of %d %8.2f ms; "
                "ratio key / fill %.2f\n",
                kLines, median(filled), oneKey / median(filled));
    std::printf("  the whole code typed, Enter, until the line is filled, median of %d %8.2f ms (information)\n",
                kLines, median(typed));
    std::printf("  opening the window (created, shown): processor time of the process %8.2f ms, wall clock %.2f ms; "
                "pages given by the kernel %ld (the bound's first pass %ld; information)\n",
                openCpu, open, openFaults, boundFaults);
    std::printf("  bound: its %lld rows (list, customers, products) stepped with SQLite's interface, every value read, "
                "text decoded to UTF-16, best of 3: processor time %8.2f ms, wall clock %.2f ms\n",
                openRows, boundCpu, boundWall);
    std::printf("  ratio opening / bound in processor time      %8.2f (target <= 1.5, %s); wall clock %.2f "
                "(information: the window's painting waits for the machine under load)\n",
                openCpu / boundCpu, MachineLoad::kUnderLoad, open / boundWall);
    std::printf(
        "  the same rows kept as well (text in one UTF-16 block, a cell a value, %.1f MB in fresh memory), best "
        "of 3: processor time %.2f ms; ratio opening / that %.2f (information: the bound above keeps nothing, "
        "and memory written for the first time is what the window pays beyond it)\n",
        double(keptBytes) / kMB, keptCpu, openCpu / keptCpu);
    std::printf("  the same rows with SQLite converting the text (sqlite3_column_text16) %.2f ms of processor time, "
                "by a bare forward-only QSqlQuery %.2f ms, into data sets %.2f ms of wall clock (information)\n",
                bySqliteCpu, queryRead, openDataSets);
    std::printf("  memory the opening keeps: heap in use +%.1f MB as it shows, +%.1f MB once the drop-downs' idle "
                "indexing has run (resident +%.1f MB); the rows' text %.1f MB; ratio heap / text %.2f, after the "
                "indexing %.2f (target <= 2 after the indexing, a ratio of sizes: holds under load)\n",
                heapKept / kMB, heapIdle / kMB, residentKept / kMB, rowsText / kMB, heapKept / rowsText,
                heapIdle / rowsText);
    return 0;
}
