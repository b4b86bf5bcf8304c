#pragma once
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>

class DataSet;

// One column of a DataSet: its name as the query returned it, how grids and editors show it, and typed
// access to its value in the current row (the edit buffer while the data set is being edited).
//
// Values are kept as SQLite stores them: yes/no columns hold -1 and 0 (asBool() treats any non-zero as
// true, setBool() stores -1 or 0), date-times are text 'yyyy-MM-dd HH:mm:ss' (asDateTime() parses it,
// setValue() of a QDate/QDateTime writes it).
class DataSetField
{
public:
    enum class Kind { Data, Calculated };

    const QString &name() const { return m_name; }
    int index() const { return m_index; }
    Kind kind() const { return m_kind; }
    bool isCalculated() const { return m_kind == Kind::Calculated; }
    // Type declared by the column (int, double, QString ...); unknown for expressions.
    QMetaType type() const { return m_type; }
    bool isNumeric() const { return isNumericType(m_type.id()); }
    // The one rule for a numeric type id: integers of any width and floating point (not bool).
    static bool isNumericType(int typeId);
    // The table the column comes from ("" for expressions and calculated fields).
    const QString &tableName() const { return m_table; }

    // Presentation, read by grids and editor bindings.
    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString &label) { m_label = label; }
    int displayWidth() const { return m_width; } // pixels, 0 = let the grid decide
    void setDisplayWidth(int px) { m_width = px; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    bool isReadOnly() const { return m_readOnly || isCalculated(); }
    void setReadOnly(bool r) { m_readOnly = r; }
    int maxLength() const { return m_maxLength; } // characters, 0 = no limit
    void setMaxLength(int n) { m_maxLength = n; }
    // Shown as a tick box in grids; the value is a yes/no (-1/0).
    bool isCheckBox() const { return m_checkBox; }
    void setCheckBox(bool c) { m_checkBox = c; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a) { m_alignment = a; }
    // Turns a value into display text (money formats, dates ...); the default writes numbers without
    // exponent and text as is.
    using Formatter = std::function<QString(const QVariant &)>;
    void setFormatter(Formatter f);
    QString displayText(const QVariant &v) const;

    // Value of the current row.
    QVariant value() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const;
    qint64 asInt() const;
    double asDouble() const;
    bool asBool() const;
    QDateTime asDateTime() const;
    QDate asDate() const { return asDateTime().date(); }
    QString displayText() const { return displayText(value()); }

    // Assignments need the data set in edit or insert state (DataSetError otherwise).
    void setValue(const QVariant &v);
    void setBool(bool b) { setValue(b ? -1 : 0); }
    void clear() { setValue(QVariant()); }

    // Conversions shared with the data set.
    static bool toBool(const QVariant &v);
    static QDateTime toDateTime(const QVariant &v);
    static QString formatDefault(const QVariant &v);
    // A number as plain decimal text: at most fifteen significant digits and ten decimals, no exponent.
    static QString plainDecimal(double value);

private:
    friend class DataSet;
    DataSetField(DataSet *ds, int index, QString name, Kind kind, QMetaType type, QString table)
        : m_ds(ds)
        , m_index(index)
        , m_name(std::move(name))
        , m_kind(kind)
        , m_type(type)
        , m_table(std::move(table))
    {}

    DataSet *m_ds;
    int m_index;
    QString m_name;
    Kind m_kind;
    QMetaType m_type;
    QString m_table;
    QString m_label;
    int m_width = 0;
    int m_maxLength = 0;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_checkBox = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Formatter m_formatter;
};
