#include "delivery/NotePrintData.h"

#include "delivery/NoteDescription.h"
#include "platform/db/DataSetRowReader.h"
#include "platform/db/Database.h"
#include "platform/report/ReportData.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace NotePrintData {

namespace {
// The print data's columns, each with its table's alias: the header is "a", the lines "b".
QString selectList()
{
    QStringList cols;
    for (const NoteDescription::Column *c : NoteDescription::printedColumns())
        cols << (c->table == NoteDescription::Table::Header ? QStringLiteral("a.") : QStringLiteral("b.")) + c->field;
    return cols.join(QStringLiteral(", "));
}
} // namespace

QStringList xsReportFields() { return NoteDescription::printFields(); }

Variables variablesFor(int codedLines, const QString &payment)
{
    const QString p = payment.trimmed();
    const QString tick = QStringLiteral("√");
    return {QString::number(codedLines), p == QStringLiteral("现金") ? tick : QString(),
            p == QStringLiteral("月结") ? tick : QString()};
}

QString noteRowsStatement()
{
    return QStringLiteral("Select ") + selectList()
           + QStringLiteral(" From xsfh As a Inner Join xsfh_content As b On a.code = b.mainform "
                            "Where a.code = ? Order By b.sid");
}

std::shared_ptr<ReportMemoryRows> noteRows(QSqlDatabase db, const QStringList &codes, QString *error)
{
    auto rows = std::make_shared<ReportMemoryRows>(xsReportFields());
    const int width = int(xsReportFields().size());
    // The notes are read under one read transaction of their own (a savepoint nests in one already open):
    // otherwise each note's statement takes SQLite's shared lock, looks for a journal left behind and checks
    // its page cache against the file again, which for a batch of short notes costs more than reading them.
    QSqlQuery readAll(db);
    const bool together = codes.size() > 1 && readAll.exec(QStringLiteral("SAVEPOINT note_print_rows"));
    const auto release = qScopeGuard([&] {
        if (together)
            readAll.exec(QStringLiteral("RELEASE note_print_rows"));
    });
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(noteRowsStatement())) {
        if (error)
            *error = Database::describeError(q.lastError());
        return nullptr;
    }
    for (const QString &code : codes) {
        q.addBindValue(code);
        if (!q.exec()) {
            if (error)
                *error = Database::describeError(q.lastError());
            return nullptr;
        }
        // Straight from the statement: a batch reads some ten lines for each of a thousand notes.
        QSqlError failed;
        DataSetRowReader::read(
            q, width, [&rows](QVariantList &&values) { rows->addRow(values); }, &failed);
        if (failed.type() != QSqlError::NoError) {
            if (error)
                *error = Database::describeError(failed);
            return nullptr;
        }
    }
    return rows;
}

std::shared_ptr<ReportMemoryRows> clientInfo(QSqlDatabase db, const QString &clientCode, QString *error)
{
    auto rows = std::make_shared<ReportMemoryRows>(
        QStringList{QStringLiteral("Zones"), QStringLiteral("City"), QStringLiteral("Citys")});
    QSqlQuery q(db);
    if (!Database::execute(q, QStringLiteral("Select Zones, City, Citys From Client Where Code = ?"), {clientCode},
                           error))
        return nullptr;
    while (q.next())
        rows->addRow({q.value(0), q.value(1), q.value(2)});
    return rows;
}

int prepareNote(QSqlDatabase db, ReportDataRegistry &registry, const QString &code, QString *error)
{
    auto lines = noteRows(db, {code}, error);
    if (!lines)
        return -1;
    QString clientCode, payment;
    int coded = 0;
    const int itemCode = lines->fieldIndex(QStringLiteral("itemcode"));
    for (int r = 0; r < lines->rowCount(); ++r) {
        if (!lines->value(r, itemCode).toString().trimmed().isEmpty())
            ++coded;
    }
    QSqlQuery q(db);
    if (!Database::execute(q, QStringLiteral("Select clientcode, payment From xsfh Where code = ?"), {code}, error))
        return -1;
    if (q.next()) {
        clientCode = q.value(0).toString();
        payment = q.value(1).toString();
    }
    auto client = clientInfo(db, clientCode, error);
    if (!client)
        return -1;
    const Variables v = variablesFor(coded, payment);
    ReportVariables::global().set(QStringLiteral("件数"), v.pieces);
    ReportVariables::global().set(QStringLiteral("现金"), v.cash);
    ReportVariables::global().set(QStringLiteral("月结"), v.monthly);
    registry.registerSource(kXSReport, lines);
    registry.registerSource(kTempClientInfo, client);
    return lines->rowCount();
}

QString printName(const QString &caption, const QString &code)
{
    return QStringLiteral("[") + caption + QStringLiteral("] 单号：") + code;
}

} // namespace NotePrintData
