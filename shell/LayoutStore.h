#pragma once
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The stored note ("A") and statement ("B") layouts: the rows of ReportInfo in Report.db. Every write
// names the row it changes by its key, so a design is always saved into the row it was loaded from.
struct StoredLayout
{
    qint64 id = 0;
    QString className;
    QString name;
    QString memo;
    QString defaultFlag;
    QByteArray content;
    QString modifyDate;
    QString modifyMaker;
    bool isDefault() const { return defaultFlag == QLatin1String("1"); }
};

class LayoutStore
{
public:
    static inline const QString kClassNote = QStringLiteral("A");
    static inline const QString kClassStatement = QStringLiteral("B");

    // `path` defaults to Report.db in the system folder.
    explicit LayoutStore(QString path = QString());
    QString path() const { return m_path; }
    // Whether the file is there (it is never created here).
    bool exists() const;

    // The layouts of a class in the order the database keeps them.
    QList<StoredLayout> layouts(const QString &className, QString *error = nullptr) const;
    // The first layout of the class marked default; nullopt when none (or on an error, `error` set).
    std::optional<StoredLayout> defaultLayout(const QString &className, QString *error = nullptr) const;
    std::optional<StoredLayout> layout(qint64 id, QString *error = nullptr) const;

    // A design saved back into its own row, with the date and the user who changed it.
    bool saveContent(qint64 id, const QByteArray &content, const QString &user, QString *error = nullptr) const;
    // Makes `id` the only default of its class; both statements in one transaction. Nothing is written
    // when the row already is the default.
    bool makeDefault(const QString &className, qint64 id, QString *error = nullptr) const;
    // A layout file added as a new row; the new row's key, or nullopt.
    std::optional<qint64> insert(const QString &className, const QString &name, const QByteArray &content,
                                 const QString &user, QString *error = nullptr) const;
    bool replace(qint64 id, const QString &className, const QString &name, const QByteArray &content,
                 const QString &user, QString *error = nullptr) const;
    bool remove(qint64 id, QString *error = nullptr) const;

private:
    QSqlDatabase db(QString *error) const;
    QList<StoredLayout> select(const QString &where, const QVariantList &values, QString *error) const;
    QString m_path;
};
