/*
 * Attaches Report.db under the schema "rpt" to a given connection for the object's lifetime, and
 * marks one layout as the only default of its class. The constructor attaches, the destructor
 * detaches only after a successful attach, and makeOnlyDefault runs one check and two updates on
 * that same connection, so they belong to whatever transaction the caller has open.
 */
#include "delivery/FrmGoodsOrderInfoLayouts.h"

#include "platform/db/Database.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
const QString kSchema = QStringLiteral("rpt");
}

ReportDbAttachment::ReportDbAttachment(QSqlDatabase db, const QString &reportDbPath) : m_db(std::move(db))
{
    QSqlQuery q(m_db);
    // The path is bound as a parameter; on failure m_attached stays false and m_error keeps the
    // reason for makeOnlyDefault to report.
    m_attached = Database::execute(q, QStringLiteral("Attach Database ? As ") + kSchema, {reportDbPath}, &m_error);
}

ReportDbAttachment::~ReportDbAttachment()
{
    if (!m_attached)
        return;
    QSqlQuery q(m_db);
    Database::execute(q, QStringLiteral("Detach Database ") + kSchema);
}

bool ReportDbAttachment::makeOnlyDefault(const QString &className, qint64 id, QString *error) const
{
    if (!m_attached) {
        if (error)
            *error = m_error;
        return false;
    }
    QSqlQuery q(m_db);
    if (!Database::execute(q,
                           QStringLiteral("Select count(*) From ") + kSchema
                               + QStringLiteral(".ReportInfo Where A_ClassName = ? And A_ID = ?"),
                           {className, id}, error))
        return false;
    // Exactly one matching row is required: zero means the id is gone or belongs to another class,
    // so no mark is cleared.
    if (!q.next() || q.value(0).toInt() != 1) {
        if (error)
            *error = QStringLiteral("所选的打印样式已不存在，请重新选择！");
        return false;
    }
    // Releases the count result before q is reused for the updates.
    q.finish();
    // Clearing every mark of the class first and then setting the checked row leaves exactly one
    // '1' once both succeed; a false from either update leaves the caller to roll back.
    return Database::execute(q,
                             QStringLiteral("Update ") + kSchema
                                 + QStringLiteral(".ReportInfo Set A_Default = '' Where A_ClassName = ?"),
                             {className}, error)
           && Database::execute(
               q,
               QStringLiteral("Update ") + kSchema
                   + QStringLiteral(".ReportInfo Set A_Default = '1' Where A_ClassName = ? And A_ID = ?"),
               {className, id}, error);
}
