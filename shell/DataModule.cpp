/*
 * Builds the data module TDM1 and the SalesDbCheck helpers that apply the SalesDB schema constants
 * to Database and DatabaseUpgrade. Construction registers the object as the instance, creates four
 * data sets on con1, then opens con1, brings it up to date and reads the company name. That order
 * matters because DataModuleCreate opens Qry_CpInfo, which must already exist. Each time the two
 * report data sets reset their rows, field display settings are applied to them from static
 * tables.
 */
#include "shell/DataModule.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetField.h"
#include "platform/db/Database.h"
#include "platform/db/SchemaObjects.h"
#include "platform/os/AppPaths.h"
#include "platform/os/VersionMarker.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportDataSetSource.h"
#include "platform/widgets/MessageService.h"
#include "shell/BackupOnExit.h"
#include "shell/DatabaseUpgrade.h"
#include "shell/LoginContext.h"
#include "shell/Settings.h"
#include "shell/SettingsRows.h"
#include "shell/UpdateCheck.h"

#include <DeliveredSchema.h>

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {
// Set by each constructor, so it holds the most recently constructed TDM1. The destructor clears
// it only while it still points at the object being destroyed.
TDM1 *g_dm1 = nullptr;

// Display settings for one field, looked up by name. An empty label keeps the field's own label,
// and a zero width or zero max length leaves that property untouched.
struct FieldSetting
{
    const char *name;
    const char *label;
    int widthChars; // 0: no width given
    bool visible;
    bool readOnly;
    int maxLength; // 0: not a text field
};

// Rough width of one character of the window font, for widths given in characters.
constexpr int kCharPixels = 7;

// Settings for Qry_Report. Entries whose field the current statement does not select are skipped,
// so the table may name more columns than a statement returns.
const FieldSetting kReportFields[] = {
    {"A_ReportName", "样式名称", 30, true, false, 50},
    {"A_Memo", "备注", 20, true, false, 50},
    {"A_ModifyMaker", "修改人员", 0, false, false, 50},
    {"A_ClassName", "功能模块", 0, false, false, 50},
    {"A_ReportContent", "样式文件", 0, false, false, 0},
    {"A_ModifyDate", "修改日期", 0, false, false, 0},
    {"A_ID", "", 0, false, true, 0},
    {"A_Default", "", 0, false, false, 50},
};

// Settings for Qry_ReportAll. Here every field except A_Report is visible, and A_ID is read-only,
// as it is in kReportFields.
const FieldSetting kReportAllFields[] = {
    {"A_Code", "样式编号", 0, true, false, 50},
    {"A_Name", "样式名称", 0, true, false, 50},
    {"A_Report", "", 0, false, false, 0},
    {"A_ModifyMaker", "最后修改人员", 0, true, false, 50},
    {"A_ModifyDate", "最后修改日期", 0, true, false, 0},
    {"A_Memo", "备注", 0, true, false, 50},
    {"A_ID", "", 0, true, true, 0},
};

// Visibility and read-only are set on every field that is found, while label, width and max length
// are set only when given. Example: A_ReportName with 30 characters gets a display width of 30 * 7
// = 210 pixels.
template <std::size_t N> void applyFieldSettings(DataSet *ds, const FieldSetting (&settings)[N])
{
    for (const FieldSetting &f : settings) {
        DataSetField *field = ds->findField(QString::fromLatin1(f.name));
        if (!field)
            continue;
        if (*f.label)
            field->setDisplayLabel(QString::fromUtf8(f.label));
        if (f.widthChars)
            field->setDisplayWidth(f.widthChars * kCharPixels);
        field->setVisible(f.visible);
        field->setReadOnly(f.readOnly);
        if (f.maxLength)
            field->setMaxLength(f.maxLength);
    }
}
} // namespace

namespace SalesDbCheck {

bool isUsable(QSqlDatabase db, QString *error, const QString &shownFile)
{
    // The base tables and version are checked against the delivered SalesDB constants, and
    // checkContents's own error text is passed through.
    return Database::checkContents(db, DeliveredSchema::kSalesDBBaseTables, DeliveredSchema::kSalesDBVersion, error,
                                   shownFile);
}

bool hasOnlyDeliveredObjects(QSqlDatabase db, QString *error, const QString &shownFile)
{
    QList<SchemaObjects::Object> present;
    QString why;
    // If the schema cannot be read, the file counts as unusable and the read's reason becomes the
    // error.
    if (!SchemaObjects::read(db, &present, &why)) {
        if (error)
            *error = why;
        return false;
    }
    // foreign() keeps the objects that are present but missing from the delivered list; an empty
    // result means the file holds nothing extra.
    const QList<SchemaObjects::Object> extra = SchemaObjects::foreign(present, DeliveredSchema::kSalesDBObjects);
    if (extra.isEmpty())
        return true;
    // The message names the file in native separators, falling back to the connection's database
    // name when shownFile is empty.
    if (error)
        *error = QStringLiteral("数据库文件“%1”含有本系统的数据库没有的对象：%2。这些对象会在保存或读取数据时执行"
                                "不属于本系统的操作，不能使用。")
                     .arg(QDir::toNativeSeparators(shownFile.isEmpty() ? db.databaseName() : shownFile),
                          SchemaObjects::describe(extra));
    return false;
}

bool isUsableFile(const QString &file, QString *error, const QString &shownFile)
{
    // checkFileWith supplies a connection on the file. The lambda captures shownFile by reference,
    // which holds because the call completes before this function returns.
    return Database::checkFileWith(
        file, [&shownFile](QSqlDatabase db, QString *why) { return isUsable(db, why, shownFile); }, error);
}

bool bringUpToDate(QSqlDatabase db, QString *error, const QString &shownFile)
{
    return DatabaseUpgrade::prepare(db, DatabaseUpgrade::Kind::SalesDB, error, shownFile);
}

bool bringFileUpToDate(const QString &file, QString *error, const QString &shownFile)
{
    return DatabaseUpgrade::prepareFile(file, DatabaseUpgrade::Kind::SalesDB, error, shownFile);
}

} // namespace SalesDbCheck

TDM1::TDM1(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM1"));
    // Because this is set before the data sets and the connection, instance() already returns this
    // object during the rest of construction.
    g_dm1 = this;
    createDataSets();
    DataModuleCreate();
}

TDM1::~TDM1()
{
    // Every connection is closed when the module goes, not only con1.
    Database::closeAll();
    if (g_dm1 == this)
        g_dm1 = nullptr;
}

TDM1 *TDM1::instance() { return g_dm1; }

QSqlDatabase TDM1::con1() const { return Database::con1(); }
QSqlDatabase TDM1::con2() const { return Database::con2(); }

bool TDM1::isCon1Connected() const
{
    // contains() is checked first, so database() is asked only for a connection that was added;
    // passing false means the check never opens it.
    return QSqlDatabase::contains(Database::kCon1) && QSqlDatabase::database(Database::kCon1, false).isOpen();
}

void TDM1::createDataSets()
{
    // Each data set is parented to this module, so it is destroyed with it, and all of them run on
    // con1.
    auto make = [this](const char *name) {
        auto *ds = new DataSet(Database::kCon1, this);
        ds->setObjectName(QString::fromLatin1(name));
        return ds;
    };
    Qry_TempQuery = make("Qry_TempQuery");
    Qry_CpInfo = make("Qry_CpInfo");
    Qry_CpInfo->setSql(QStringLiteral("select * from company"));
    // Layouts cite the company data as DM1.Rmd_CpInfo.
    ReportDataSetSource::registerDataSet(ReportDataRegistry::global(), QStringLiteral("DM1.Rmd_CpInfo"), Qry_CpInfo);
    Qry_Report = make("Qry_Report");
    Qry_ReportAll = make("Qry_ReportAll");
    Qry_ReportAll->setSql(QStringLiteral("Select * From tReportInfo"));
    // Every open rebuilds the fields: give them their labels again each time.
    connect(Qry_Report, &DataSet::rowsReset, this, [this] { applyFieldSettings(Qry_Report, kReportFields); });
    connect(Qry_ReportAll, &DataSet::rowsReset, this, [this] { applyFieldSettings(Qry_ReportAll, kReportAllFields); });
}

void TDM1::DataModuleCreate()
{
    // Closing first means openCon1 starts with no con1 open.
    Database::close(Database::kCon1);
    // Copies a killed restore or backup left behind (each as large as the database), and the download of a
    // killed update (as large as the program), go first.
    BackupOnExit::removeLeftovers(AppPaths::programDir());
    UpdateCheck::removeAbandonedDownloads(AppPaths::programDir());
    QString error;
    // A file that is not a database of this system, or of a newer version, is refused here with a plain
    // reason, rather than letting the login fail on a missing table; an older one is brought up to date
    // first, and refused as it was when that fails.
    const bool usable = Database::openCon1(&error) && SalesDbCheck::bringUpToDate(Database::con1(), &error);
    // A connection that opened but failed the upgrade is closed here, so isCon1Connected reports
    // false.
    if (!usable)
        Database::close(Database::kCon1);
    if (usable) {
        // Stale partial backups are removed only when a backup folder is set and not blank.
        const QString backupFolder =
            DataBaseInfo::read(Database::con1(), {SettingsRow::kBackupFolder}).value(SettingsRow::kBackupFolder);
        if (!backupFolder.trimmed().isEmpty())
            BackupOnExit::removeStalePartials(backupFolder);
        QSqlQuery q(Database::con1());
        // Only the first row's CPName is taken. An empty Company table leaves the name unchanged
        // but still counts as success.
        if (q.exec(QStringLiteral("Select CPName From Company"))) {
            if (q.next())
                LoginContext::instance().CurCompanyName = q.value(0).toString();
            try {
                // A failure to open the company data set is swallowed rather than shown.
                Qry_CpInfo->open();
            } catch (const DataSetError &) {
                // Layouts then show no company data; the start goes on.
            }
            // Success returns here, before the error message below.
            return;
        }
        // The start goes on without a company name.
        error = Database::describeError(q.lastError());
    } else {
        // Only a connection or upgrade failure is kept, so connectError stays empty when con1
        // opened but the company query failed.
        m_connectError = error;
    }
    // The same message reports both failures, with the reason placed after a carriage return.
    MessageService::error(nullptr, QStringLiteral("连接数据库失败，原因：") + QLatin1Char('\r') + error,
                          QStringLiteral("错误"));
}

bool TDM1::reloadCompany(QString *error)
{
    try {
        // An open data set is queried again and a closed one is opened, so the first save also
        // works when opening at start-up failed.
        if (Qry_CpInfo->isActive())
            Qry_CpInfo->requery();
        else
            Qry_CpInfo->open();
        return true;
    } catch (const DataSetError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

TDM1::VersionState TDM1::IsLatestVersion(const QString &url, HttpFetcher &http, QString *error) const
{
    // Gives up after kHttpTimeoutMs (5 s); any failure of the fetch returns Failed with its
    // reason.
    const HttpFetcher::Result r = http.get(QUrl(url), kHttpTimeoutMs);
    if (!r.ok) {
        if (error)
            *error = r.error;
        return VersionState::Failed;
    }
    const QString own = VersionMarker::getFileVersion(AppPaths::programFile(QStringLiteral("Sale")));
    // The downloaded text is decoded as UTF-8 and compared with the file version of the installed
    // Sale program; any difference counts as NewVersion.
    return UpdateCheck::sameVersion(QString::fromUtf8(r.body), own) ? VersionState::Latest : VersionState::NewVersion;
}
