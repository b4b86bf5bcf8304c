#include "platform/db/RowStore.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetRowReader.h"
#include "platform/db/Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace {
quint64 bitsOf(double d)
{
    quint64 b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

double realOf(quint64 b)
{
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}
} // namespace

RowStore::RowStore(const QString &connectionName, QObject *parent) : QObject(parent), m_connectionName(connectionName)
{}

QSqlQuery RowStore::run(const QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    if (!db.isValid() || !db.isOpen())
        throw DataSetError(QStringLiteral("数据库连接未打开。"));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DataSetError(Database::describeError(q.lastError()));
    for (const QVariant &v : params)
        q.addBindValue(v);
    if (!q.exec())
        throw DataSetError(Database::describeError(q.lastError()));
    const QSqlRecord rec = q.record();
    if (m_names.isEmpty()) {
        for (int c = 0; c < rec.count(); ++c)
            m_names << rec.fieldName(c);
    } else if (rec.count() != m_names.size()) {
        throw DataSetError(QStringLiteral("追加的记录与数据集的字段不符。"));
    }
    return q;
}

void RowStore::readRows(QSqlQuery &q, const std::function<void(QList<QVariant> &&)> &row)
{
    const int columns = int(m_names.size());
    QSqlError error;
    if (!DataSetRowReader::read(q, columns, row, &error)) {
        while (q.next()) {
            QList<QVariant> values;
            values.reserve(columns);
            for (int c = 0; c < columns; ++c)
                values << q.value(c);
            row(std::move(values));
        }
        error = q.lastError();
    }
    if (error.isValid())
        throw DataSetError(Database::describeError(error));
}

void RowStore::open(const QString &sql, const QVariantList &params)
{
    openOn(QSqlDatabase::database(m_connectionName, true), sql, params);
}

void RowStore::openOn(const QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    close();
    m_sql = sql;
    m_params = params;
    QSqlQuery q = run(db, sql, params);
    const qsizetype columns = m_names.size();
    auto newRow = [this, columns] {
        m_cells.resize(m_cells.size() + columns);
        m_kinds.resize(m_kinds.size() + columns);
        return qsizetype(m_rows++) * columns;
    };
    // Straight from SQLite's cells where the driver allows it: the text goes into the buffer as it is
    // decoded, no value is made for it first.
    QStringDecoder utf8(QStringDecoder::Utf8);
    qsizetype first = 0;
    QSqlError error;
    const bool direct = DataSetRowReader::readCells(
        q, int(columns),
        [&](int column, const DataSetRowReader::Cell &c) {
            if (column == 0)
                first = newRow();
            const qsizetype cell = first + column;
            using Kind = DataSetRowReader::Cell::Kind;
            switch (c.kind) {
            case Kind::Null:
                put(cell, QVariant(QMetaType::fromType<QString>()));
                break;
            case Kind::Whole:
                put(cell, QVariant(qlonglong(c.whole)));
                break;
            case Kind::Real:
                put(cell, QVariant(c.real));
                break;
            case Kind::Blob:
                put(cell, QVariant(QByteArray(c.data, c.size)));
                break;
            case Kind::Text: {
                const qsizetype at = m_text.size();
                m_text.resize(at + c.size); // never more UTF-16 units than UTF-8 bytes
                QChar *end = utf8.appendToBuffer(m_text.data() + at, QByteArrayView(c.data, c.size));
                const qsizetype size = end - (m_text.constData() + at);
                m_text.truncate(at + size);
                m_cells[cell] = (quint64(at) << 32) | quint64(quint32(size));
                m_kinds[cell] = RowStore::Kind::Text;
                break;
            }
            }
        },
        &error);
    if (!direct) {
        readRows(q, [&](QList<QVariant> &&values) {
            const qsizetype at = newRow();
            for (qsizetype c = 0; c < columns; ++c)
                put(at + c, values.at(c));
        });
    } else if (error.isValid()) {
        close();
        throw DataSetError(Database::describeError(error));
    }
    // What was grown by doubling is given back: the rows stay as long as the window.
    m_cells.shrink_to_fit();
    m_kinds.shrink_to_fit();
    m_text.squeeze();
    m_active = true;
}

void RowStore::close()
{
    m_active = false;
    m_names.clear();
    m_rows = 0;
    m_cells = {};
    m_kinds = {};
    m_text = QString();
    m_later = QString();
    m_others.clear();
}

void RowStore::put(qsizetype cell, const QVariant &v)
{
    Kind kind = Kind::Other;
    quint64 bits = 0;
    if (v.isNull() && v.typeId() != QMetaType::QString) {
        kind = Kind::Null;
    } else {
        switch (v.typeId()) {
        case QMetaType::LongLong:
            kind = Kind::Whole;
            bits = quint64(v.toLongLong());
            break;
        case QMetaType::Double:
            kind = Kind::Real;
            bits = bitsOf(v.toDouble());
            break;
        case QMetaType::QString: {
            const QString *s = static_cast<const QString *>(v.constData());
            if (s->isNull()) {
                kind = Kind::Null;
                break;
            }
            kind = Kind::Text;
            // Texts read after the opening go to a buffer of their own: the opening's is full.
            QString &buffer = m_active ? m_later : m_text;
            const quint64 start = quint64(buffer.size()) | (m_active ? kLater : 0);
            bits = (start << 32) | quint64(quint32(s->size()));
            buffer += *s;
            break;
        }
        default:
            bits = quint64(m_others.size());
            m_others << v;
        }
    }
    m_cells[cell] = bits;
    m_kinds[cell] = kind;
}

int RowStore::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RowStore::valueAt(int row, int field) const
{
    if (row < 0 || row >= m_rows || field < 0 || field >= m_names.size())
        return {};
    const qsizetype cell = qsizetype(row) * m_names.size() + field;
    const quint64 bits = m_cells[cell];
    switch (m_kinds[cell]) {
    case Kind::Null:
        return QVariant(QMetaType::fromType<QString>()); // NULL, as the row reader gives it
    case Kind::Whole:
        return QVariant(qlonglong(bits));
    case Kind::Real:
        return QVariant(realOf(bits));
    case Kind::Text:
        return QVariant(viewAt(row, field).toString());
    case Kind::Other:
        return m_others.value(qsizetype(bits));
    }
    return {};
}

QString RowStore::textAt(int row, int field) const
{
    if (row < 0 || row >= m_rows || field < 0 || field >= m_names.size())
        return {};
    const qsizetype cell = qsizetype(row) * m_names.size() + field;
    return m_kinds[cell] == Kind::Text ? viewAt(row, field).toString() : valueAt(row, field).toString();
}

QStringView RowStore::viewAt(int row, int field) const
{
    if (row < 0 || row >= m_rows || field < 0 || field >= m_names.size())
        return {};
    const qsizetype cell = qsizetype(row) * m_names.size() + field;
    if (m_kinds[cell] != Kind::Text)
        return {};
    const quint64 bits = m_cells[cell];
    const quint64 start = bits >> 32;
    return QStringView(start & kLater ? m_later : m_text)
        .sliced(qsizetype(start & ~kLater), qsizetype(bits & 0xffffffffu));
}

int RowStore::findText(int field, QStringView text) const
{
    if (field < 0 || field >= m_names.size())
        return -1;
    for (int r = 0; r < m_rows; ++r) {
        const Kind kind = m_kinds[qsizetype(r) * m_names.size() + field];
        if (kind == Kind::Text ? viewAt(r, field) == text : textAt(r, field) == text)
            return r;
    }
    return -1;
}

QList<int> RowStore::mergeRows(const QString &sql, const QVariantList &params,
                               const std::function<int(const QVariantList &values)> &heldRow)
{
    if (!m_active)
        throw DataSetError(QStringLiteral("数据集未打开。"));
    QList<int> changed;
    const int held = m_rows;
    QSqlQuery q = run(QSqlDatabase::database(m_connectionName, true), sql, params);
    readRows(q, [&](QList<QVariant> &&values) {
        int row = heldRow(values);
        if (row < 0 || row >= held) {
            row = m_rows++;
            m_cells.resize(qsizetype(m_rows) * m_names.size());
            m_kinds.resize(qsizetype(m_rows) * m_names.size());
        }
        // A replaced text stays in the buffer unused: a save changes a few rows of a list read once.
        for (qsizetype c = 0; c < m_names.size(); ++c)
            put(qsizetype(row) * m_names.size() + c, values.at(c));
        changed << row;
    });
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}
