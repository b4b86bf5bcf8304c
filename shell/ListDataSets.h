#pragma once
#include <QString>
#include <QStringList>

class DBGrid;
class DataSet;

// The data sets the list layouts print, under the names layouts cite them by ("Window.DataSet"), each
// with the fixed list of its fields. The window that owns a list attaches its live data set while it is
// open; its subsystem registers the name with the report engine, so that the designer lists the fields
// whether the window is open or not. A closed window's data set prints no rows.
namespace ListDataSets {

struct Entry
{
    QString key;
    QStringList fields;
};

// The customers and products windows' lists ("FClient.Client", "FProduct.Product") are their master
// descriptions' `dataSet`: every column the description has a row for.
// Customers window, quotation page: every column of tQuotation.
extern const Entry kQuotation; // "FClient.Quotation"
// SMS phrase book: every column of tSMSPhrase.
extern const Entry kBaseSMS; // "FrmBaseSMS.BaseSMS"
// SMS send log: every column of tSendList (SendDB.db).
extern const Entry kSMSLog; // "FrmSMSSendEvent.SMSLog"
// Operation-log viewer: every column of SysLog and the picture number "Types".
extern const Entry kSysLog; // "FrmSysEvent.SysLog"

// Registers the entry with the report engine's registry: its fields, and the attached data set as the
// live source (none while nothing is attached).
void registerProvider(const Entry &entry);
// The window's live data set for the entry; it is let go when the data set is destroyed, or when
// another data set attaches under the same name. With the window's grid, a layout prints the rows the
// grid shows (its filter applied), as the user sees the list.
void attach(const Entry &entry, DataSet *dataSet, DBGrid *grid = nullptr);
// Lets go of `dataSet` if it is the one attached.
void detach(const Entry &entry, DataSet *dataSet);
DataSet *attached(const Entry &entry);

} // namespace ListDataSets
