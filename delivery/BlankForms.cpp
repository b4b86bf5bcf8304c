#include "delivery/BlankForms.h"

#include "delivery/NotePrintData.h"
#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportTemplate.h"
#include "shell/BillNumbering.h"

#include <QSet>
#include <QSqlQuery>

namespace BlankForms {

QStringList nextNumbers(QSqlDatabase db, int count, const QDate &today, QString *error)
{
    QStringList numbers;
    if (count <= 0)
        return numbers;
    Transaction tr(db);
    if (!tr.isActive()) {
        if (error)
            *error = Database::describeError(tr.errorText());
        return {};
    }
    // A stand-in made on `today` at noon, so the restarts by day and month count it like a saved note.
    const QString made = Sql::dateTimeText(QDateTime(today, QTime(12, 0)));
    QSqlQuery q(db);
    for (int i = 0; i < count; ++i) {
        const auto r =
            BillNumbering::draw(db, BillNumbering::kRestartRow, QStringLiteral("A"), QStringLiteral("xsfh"), today);
        if (!r.ok) {
            if (error)
                *error = r.error;
            return {};
        }
        numbers << r.code;
        if (i + 1 < count
            && !Database::execute(q, QStringLiteral("Insert Into xsfh (code, makedate, orderdate) Values (?, ?, ?)"),
                                  {r.code, made, made}, error))
            return {};
    }
    tr.rollback(); // nothing is reserved
    return numbers;
}

bool fill(QSqlDatabase reportDb, const QStringList &numbers, const QString &user, QString *error)
{
    Transaction tr(reportDb);
    if (!tr.isActive()) {
        if (error)
            *error = Database::describeError(tr.errorText());
        return false;
    }
    QSqlQuery q(reportDb);
    if (!Database::execute(q, QStringLiteral("Delete From Xsfh_Content1"), {}, error))
        return false;
    for (const QString &n : numbers) {
        if (!Database::execute(q, QStringLiteral("Insert Into Xsfh_Content1 (Code, UserName) Values (?, ?)"), {n, user},
                               error))
            return false;
    }
    if (!tr.commit()) {
        if (error)
            *error = Database::describeError(tr.errorText());
        return false;
    }
    return true;
}

namespace {
// Texts that compute a figure from the note's data: on a form without data they would print 0.00 or the
// words for zero.
bool computesFigure(const QString &text)
{
    static const QStringList functions{QStringLiteral("SUM("), QStringLiteral("COUNT("), QStringLiteral("AVG("),
                                       QStringLiteral("FORMATFLOAT("), QStringLiteral("大写金额(")};
    for (const QString &f : functions)
        if (text.contains(f, Qt::CaseInsensitive))
            return true;
    return false;
}

// What a memo prints on a blank form: its own words ("合计金额（大写）：", "小写："), without the figures
// its expressions and bound field would give, and without a currency sign that only led into a figure.
QString captionsOf(const MemoObject &m)
{
    if (!m.dataField.isEmpty())
        return QString();
    if (m.isLiteral())
        return m.text();
    QString out;
    for (const ReportTemplate::Segment &segment : m.compiled().segments()) {
        if (!segment.expr) {
            out += segment.text;
            continue;
        }
        while (out.endsWith(u'￥') || out.endsWith(u'¥') || out.endsWith(u'$'))
            out.chop(1);
    }
    return out.trimmed().isEmpty() ? QString() : out;
}
} // namespace

void clearFigures(ReportEngine &engine, bool printNumber)
{
    QSet<QString> memos{QStringLiteral("DetailNotes"), QStringLiteral("SumMoneyN"),  QStringLiteral("SumMoneyC"),
                        QStringLiteral("SumMoneyN1"),  QStringLiteral("SumMoneyC1"), QStringLiteral("Price"),
                        QStringLiteral("Money")};
    QSet<QString> rowMemos; // cells of the line rows: left empty
    QStringList unbind{QStringLiteral("BarCode")};
    for (const auto &page : engine.layout().pages()) {
        for (const auto &band : page->bands()) {
            // The line rows stay as ruled frames; their texts (line numbers, counts, prices) go.
            const bool lineBand = (band->type == BandType::MasterData || band->type == BandType::DetailData)
                                  && band->dataSet.compare(NotePrintData::kXSReport, Qt::CaseInsensitive) == 0;
            for (const auto &o : band->objects()) {
                if (const auto *m = dynamic_cast<const MemoObject *>(o.get())) {
                    if (lineBand)
                        rowMemos.insert(m->name);
                    else if (!m->isLiteral() && computesFigure(m->text()))
                        memos.insert(m->name);
                } else if (o->type() == ReportObjectType::MoneyBox) {
                    unbind << o->name;
                }
            }
        }
    }
    for (const QString &name : rowMemos)
        engine.clearMemo(name);
    // The totals keep their captions for the figures written in by hand; memos the layout lacks are passed
    // over.
    for (const QString &name : memos)
        if (const auto *m = engine.layout().find<MemoObject>(name); m && !rowMemos.contains(name))
            engine.setMemoText(name, captionsOf(*m));
    for (const QString &name : unbind)
        engine.unbindField(name);
    if (!printNumber)
        engine.setMemoText(QStringLiteral("FBillNo"), QStringLiteral("NO．"));
}

} // namespace BlankForms
