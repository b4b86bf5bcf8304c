#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class DataSet;
class HttpFetcher;

// Whether a SalesDB is one this program can work with once it is brought up to date: a version (PRAGMA
// user_version) no newer than the program's own and every table the delivered database has had since its
// first version. The one rule for the file the program starts on and for a backup about to be restored over
// it. False with a plain Chinese `error` naming `shownFile` (default: the file checked).
namespace SalesDbCheck {
bool isUsable(QSqlDatabase db, QString *error, const QString &shownFile = QString());
// The same for a file that is not open: opened on a connection of its own and closed again.
bool isUsableFile(const QString &file, QString *error, const QString &shownFile = QString());
// Whether the open database `db` holds only the schema objects the delivered SalesDB has (of any version:
// the version-1 scripts and every upgrade script): no trigger, view, table or index of its own. Such an
// object in a file handed in would run its own statements at the next save or read. False with the clerk's
// text naming `shownFile` and the objects.
bool hasOnlyDeliveredObjects(QSqlDatabase db, QString *error, const QString &shownFile = QString());
// Brings the file up to date (its upgrade scripts, after a snapshot in the backup folder) and checks that it
// has every table and column of the program's schema: what start-up does before anything reads the file.
bool bringUpToDate(QSqlDatabase db, QString *error, const QString &shownFile = QString());
bool bringFileUpToDate(const QString &file, QString *error, const QString &shownFile = QString());
} // namespace SalesDbCheck

// The data module: the program's two database connections and the queries many windows share. One
// instance (DM1) lives from start-up to the end of the program.
//
// Creating it opens con1 on SalesDB.db and reads the company name into the login context; a failure is
// shown as "连接数据库失败，原因：" and leaves con1 closed, which start-up takes as the signal to end.
class TDM1 : public QObject
{
    Q_OBJECT
public:
    explicit TDM1(QObject *parent = nullptr);
    ~TDM1() override;

    // The one instance, or nullptr before start-up created it / after it was destroyed.
    static TDM1 *instance();

    QSqlDatabase con1() const;
    QSqlDatabase con2() const;
    bool isCon1Connected() const;

    // Whether the text at `url` equals the file version of Sale in the program folder.
    enum class VersionState { Latest, NewVersion, Failed };
    VersionState IsLatestVersion(const QString &url, HttpFetcher &http, QString *error = nullptr) const;
    static constexpr int kHttpTimeoutMs = 5000;

    // Shared data sets on con1:
    //   Qry_TempQuery  scratch query of every window: set the statement right before each use;
    //   Qry_CpInfo     "select * from company", opened at creation; report layouts cite it as
    //                  DM1.Rmd_CpInfo (Rmd_CpInfo() is the same data set);
    //   Qry_Report     layouts of Report.db's ReportInfo, statement set by the printing code (the caller
    //                  attaches Report.db first); labels, widths and visibility of its fields are applied
    //                  on every open;
    //   Qry_ReportAll  "Select * From tReportInfo", the list and summary layouts; likewise.
    DataSet *Qry_TempQuery = nullptr;
    DataSet *Qry_CpInfo = nullptr;
    DataSet *Qry_Report = nullptr;
    DataSet *Qry_ReportAll = nullptr;
    DataSet *Rmd_CpInfo() const { return Qry_CpInfo; }
    // Reads the company row again into Qry_CpInfo, so that everything prepared from now on prints the
    // company data as saved (the company window calls it after saving). False when it could not be read;
    // the data set then stays as it was.
    bool reloadCompany(QString *error = nullptr);

    // The text of the connection failure, empty when con1 opened.
    const QString &connectError() const { return m_connectError; }

private:
    void DataModuleCreate();
    void createDataSets();
    QString m_connectError;
};
