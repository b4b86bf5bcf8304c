#pragma once
#include <QSqlDatabase>
#include <QString>

// Choosing the one default note or statement layout from the delivery-note settings: the change to
// Report.db is written in the same transaction as the settings rows, by attaching Report.db to the
// settings connection for as long as the object lives.
class ReportDbAttachment
{
public:
    ReportDbAttachment(QSqlDatabase db, const QString &reportDbPath);
    ~ReportDbAttachment();
    ReportDbAttachment(const ReportDbAttachment &) = delete;
    ReportDbAttachment &operator=(const ReportDbAttachment &) = delete;

    bool isAttached() const { return m_attached; }
    QString errorText() const { return m_error; }

    // Inside the caller's transaction: makes layout `id` the only default of `className` (its other
    // layouts lose the mark). False with `error` when the layout is not one of the class, so a class is
    // never left without a default.
    bool makeOnlyDefault(const QString &className, qint64 id, QString *error) const;

private:
    QSqlDatabase m_db;
    bool m_attached = false;
    QString m_error;
};
