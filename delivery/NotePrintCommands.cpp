/*
 * Runs the note window's print, preview, batch print, Excel export and shipment-tracking commands.
 * Each print path checks the sales print right, then prepareCurrent() reads the current note's
 * saved rows into the global report registry before any layout is used. offerSms is handed to a
 * NotePrintScope around each print. The current note is the row at the list data set's cursor.
 * wire() connects the named actions to these commands and registers their enabling rules with the
 * BrowseEditController.
 */
#include "delivery/NotePrintCommands.h"

#include "delivery/FrmBatchPrint.h"
#include "delivery/NotePrintData.h"
#include "delivery/SaleXSD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/office/GridExcelExport.h"
#include "platform/report/ReportData.h"
#include "platform/widgets/MessageService.h"
#include "shell/BrowseEditController.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/PrintServices.h"
#include "shell/RightsCheck.h"
#include "shell/SelectReportLayout.h"
#include "shell/SettingsService.h"
#include "sms/SingleSmsWindow.h"
#include "system/ExpressTrack.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

namespace NotePrintCommands {

namespace {
// The print data of the current note; the number of rows to print, or -1 after a reported error.
int prepareCurrent(TFSaleXSD &w)
{
    DataSet *list = w.Qry_Xsfh();
    // An inactive or empty list gives an empty code, which is still passed to prepareNote.
    const QString code =
        (list && list->isActive() && !list->isEmpty()) ? list->value(QStringLiteral("code")).toString() : QString();
    // The logged print title is set before the data are read, so it is set even when reading
    // fails.
    LoginContext::instance().PrintName = NotePrintData::printName(w.windowTitle(), code);
    QString error;
    const int rows = NotePrintData::prepareNote(Database::con1(), ReportDataRegistry::global(), code, &error);
    // The error is shown here, so callers only test for -1 and must not report it again.
    if (rows < 0)
        MessageService::error(&w, error);
    return rows;
}

// The single SMS after a print of the shown note, for its saved values and the customer's mobile.
void offerSms(TFSaleXSD &w)
{
    DataSet *list = w.Qry_Xsfh();
    if (!list || !list->isActive() || list->isEmpty())
        return;
    NoteSmsValues v;
    v.contact = list->value(QStringLiteral("contactman")).toString();
    v.noteCode = list->value(QStringLiteral("code")).toString();
    v.noteDate = list->value(QStringLiteral("orderdate")).toDate();
    // Only the mobile number is looked up from the customer code; the other values come from the
    // list row.
    v.receiver = NoteSms::customerMobile(list->value(QStringLiteral("clientcode")).toString());
    NoteSms::offer(NoteSms::Moment::AfterPrint, v, &w);
}

bool listEmpty(TFSaleXSD &w)
{
    DataSet *list = w.Qry_Xsfh();
    return !list || !list->isActive() || list->isEmpty();
}
// The courier-tracking window for the current note, filled from its saved header; no right is needed.
void trackShipment(TFSaleXSD &w)
{
    DataSet *list = w.Qry_Xsfh();
    if (!list || !list->isActive() || list->isEmpty())
        return;
    TFrmExpressTrack::Note note;
    note.code = list->value(QStringLiteral("code")).toString();
    note.clientName = list->value(QStringLiteral("clientname")).toString();
    note.carrier = list->value(QStringLiteral("postname")).toString();
    note.waybill = list->value(QStringLiteral("ExpressNo")).toString();
    note.date = list->value(QStringLiteral("orderdate")).toDate();
    TFrmExpressTrack::showForNote(&w, note);
}
} // namespace

bool printDefault(TFSaleXSD &w, bool print)
{
    if (!RightsCheck::check(Rights::Tree::XSGL, Rights::XSGL::SalesPrint, true, &w))
        return false;
    // Only printing refuses an empty list here; a preview goes on to prepareCurrent with an empty
    // code.
    if (print && listEmpty(w)) {
        MessageService::information(&w, PrintServices::kEmptyMessage);
        return false;
    }
    const int rows = prepareCurrent(w);
    if (rows < 0)
        return false;
    // The scope lives until the function returns, so it spans the PrintDefaultReport call.
    PrintServices::NotePrintScope scope(&w, [&w] { offerSms(w); });
    // True only for Outcome::Done; any other outcome counts as nothing sent.
    return PrintServices::PrintDefaultReport(LayoutStore::kClassNote, rows, print, &w) == PrintServices::Outcome::Done;
}

QString savedWithoutPrintRight(bool print)
{
    return print ? QStringLiteral("单据已保存。您没有打印权限，保存后不能直接打印！")
                 : QStringLiteral("单据已保存。您没有打印权限，保存后不能直接预览！");
}

bool afterSave(TFSaleXSD &w, bool print)
{
    if (!RightsCheck::check(Rights::Tree::XSGL, Rights::XSGL::SalesPrint, false, &w)) {
        MessageService::information(&w, savedWithoutPrintRight(print));
        return false;
    }
    // printDefault checks the right a second time before it prints or previews.
    return printDefault(w, print);
}

bool printChosen(TFSaleXSD &w, bool print)
{
    if (!RightsCheck::check(Rights::Tree::XSGL, Rights::XSGL::SalesPrint, true, &w))
        return false;
    const int rows = prepareCurrent(w);
    if (rows < 0)
        return false;
    PrintServices::NotePrintScope scope(&w, [&w] { offerSms(w); });
    // Returns true once the chooser has opened, whatever the clerk then picks.
    SelectReportLayout::open(LayoutStore::kClassNote, print, rows, &w);
    return true;
}

bool batchPrint(TFSaleXSD &w, bool blank)
{
    if (!RightsCheck::check(Rights::Tree::XSGL, Rights::XSGL::SalesPrint, true, &w))
        return false;
    LayoutStore store;
    // Without a layout store the command ends quietly with false.
    if (!store.exists())
        return false;
    TFrmBatchPrint batch(&w, store);
    DataSet *list = w.Qry_Xsfh();
    // An empty list leaves both number boxes empty.
    const QString code = listEmpty(w) ? QString() : list->value(QStringLiteral("code")).toString();
    batch.startCode->setText(code);
    batch.endCode->setText(code);
    batch.setBlankForms(blank);
    // "Only the default layout" is not kept in the login cache: it is read from the table.
    batch.loadLayouts(Settings::flag(SettingsRow::kOneNoteLayout));
    batch.hidePrices->setChecked(Settings::flag(SettingsRow::kHidePrices));
    // The window runs modally; the command reports true however it was closed.
    MessageService::modal(&batch);
    return true;
}

bool exportList(TFSaleXSD &w)
{
    if (listEmpty(w)) {
        MessageService::information(&w, PrintServices::kEmptyMessage);
        return false;
    }
    // The window title serves as both arguments of the export.
    return ExportGridToExcel(w.listGrid(), w.windowTitle(), w.windowTitle());
}

void wire(TFSaleXSD &w, BrowseEditController &modes, const QHash<QString, QAction *> &actions)
{
    // Action names missing from the map are skipped, so the remaining commands are still wired.
    auto hook = [&](const char *name, auto handler) {
        if (QAction *a = actions.value(QString::fromLatin1(name)))
            QObject::connect(a, &QAction::triggered, &w, handler);
    };
    // Each connection uses the window as its context object, so Qt drops it when the window is
    // destroyed.
    hook("act_dy", [&w] { printDefault(w, true); });
    hook("act_yl", [&w] { printDefault(w, false); });
    hook("Act_xzdy", [&w] { printChosen(w, true); });
    hook("Act_xzyl", [&w] { printChosen(w, false); });
    hook("act_dc", [&w] { exportList(w); });
    hook("Act_pldy", [&w] { batchPrint(w, false); });
    hook("Act_kbdy", [&w] { batchPrint(w, true); });
    hook("Act_track", [&w] { trackShipment(w); });
    // The layout choice stays available while a note is entered (it prints the saved state).
    for (const char *n : {"Act_xzdy", "Act_xzyl", "Act_pldy", "Act_kbdy"}) {
        // This predicate ignores the mode, so these actions stay enabled in every mode.
        if (QAction *a = actions.value(QString::fromLatin1(n)))
            modes.addAction(a, [](BrowseEditController::Mode) { return true; });
    }
    // Tracking reads the saved note: browse mode, with a note in the list.
    if (QAction *a = actions.value(QStringLiteral("Act_track")))
        modes.addAction(a, [&w](BrowseEditController::Mode m) {
            // The list is read each time the predicate is called, so tracking turns off as soon as
            // the list empties.
            DataSet *list = w.Qry_Xsfh();
            return m == BrowseEditController::Mode::Browse && list && list->isActive() && !list->isEmpty();
        });
}

} // namespace NotePrintCommands
