/*
 * Links the stored layouts to the main window's report engines. printDefault finds a class's
 * default layout, loads it, applies the default-printing fix-ups and prints or previews it.
 * PrintDefaultReport runs that on RMReport1 and turns each outcome into a message. install sets
 * engine hooks that pick the printer before a job and log each print. NotePrintScope and
 * inNotePrint share file-level state with the print hook, so a job started while a scope is alive
 * can make the note window's SMS offer.
 */
#include "shell/PrintServices.h"

#include "platform/report/ReportEngine.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/OperationLog.h"
#include "shell/PrintFixups.h"
#include "shell/SettingsEncoding.h"
#include "shell/SettingsService.h"

#include <QPointer>

namespace PrintServices {

namespace {
// These hold the latest scope's window and offer; a nested scope overwrites them, and they stay
// until the count drops back to 0.
SmsOffer g_smsOffer;
QPointer<QWidget> g_noteWindow;
int g_noteDepth = 0;
} // namespace

int printerIndex(const QString &row1069, const QString &row1070)
{
    if (!SettingsEncoding::isFlagOn(row1069))
        return -1;
    bool ok = false;
    const int n = row1070.trimmed().toInt(&ok);
    // Example: "Y" with "3" gives 5 and "Y" with "x" gives 2; a row 1069 that is not on gives -1
    // whatever row 1070 holds.
    return (ok ? n : 0) + 2;
}

QString printLogText(const QString &printName) { return printName + QStringLiteral(" 打印成功！"); }

// Only loads the bytes and names the job; prepareLayout and printDefault apply the fix-ups
// afterwards.
bool loadLayout(ReportEngine &engine, const StoredLayout &layout, QString *error)
{
    if (!engine.loadFromBytes(layout.content, error))
        return false;
    engine.setFileName(layout.name);
    return true;
}

bool prepareLayout(ReportEngine &engine, const StoredLayout &layout, const PrintFixups::Options &fix, QWidget *owner,
                   bool preview, QString *error)
{
    if (!loadLayout(engine, layout, error))
        return false;
    PrintFixups::apply(engine, fix);
    return engine.prepare(error) && (!preview || engine.showPreview(owner, true, error));
}

Outcome printDefault(ReportEngine &engine, const LayoutStore &store, const DefaultPrint &request, QString *error)
{
    if (!store.exists())
        return Outcome::NoLayout;
    QString why;
    const auto layout = store.defaultLayout(request.className, &why);
    if (!layout) {
        // An empty reason means the class has no default layout; a non-empty one is a read
        // failure, passed on to the caller.
        if (!why.isEmpty()) {
            if (error)
                *error = why;
            return Outcome::Failed;
        }
        return Outcome::NoLayout;
    }
    // Checked only after the layout is found, so a class without a layout reports NoLayout even
    // for an empty data set.
    if (request.rowCount <= 0)
        return Outcome::Empty;
    if (!loadLayout(engine, *layout, error))
        return Outcome::Failed;
    PrintFixups::Options fix;
    fix.companyName = LoginContext::instance().CurCompanyName;
    fix.row1026 = Settings::text(SettingsRow::kOverlayAlignment);
    fix.alignOverlay = request.className == LayoutStore::kClassNote;
    fix.resetFarLeft = true;
    PrintFixups::apply(engine, fix);
    engine.setShowPrintDialog(Settings::flag(SettingsRow::kPrintDialog));
    // Printing without the dialog streams the pages to the printer as they are prepared; the dialog and
    // the preview want the prepared pages first (the dialog offers their page range).
    const bool streamed = request.print && !engine.showPrintDialog();
    if (!streamed && !engine.prepare(error))
        return Outcome::Failed;
    const bool ok = request.print ? engine.print(request.owner, error) : engine.showPreview(request.owner, true, error);
    return ok ? Outcome::Done : Outcome::Failed;
}

Outcome PrintDefaultReport(const QString &className, qint64 rowCount, bool print, QWidget *owner)
{
    TFMain *main = TFMain::instance();
    if (!main || !main->RMReport1)
        return Outcome::Failed;
    QString error;
    const Outcome out = printDefault(*main->RMReport1, LayoutStore(), {className, rowCount, print, owner}, &error);
    switch (out) {
    case Outcome::NoLayout:
        MessageService::information(owner, kNoLayoutMessage);
        break;
    case Outcome::Empty:
        MessageService::information(owner, kEmptyMessage);
        break;
    case Outcome::Failed:
        // Failures that left no text show nothing.
        if (!error.isEmpty())
            MessageService::error(owner, error);
        break;
    case Outcome::Done:
        break;
    }
    return out;
}

int designStoredLayout(QWidget *owner, const LayoutStore &store, const StoredLayout &layout)
{
    // Path and id are copied into the save callback, which opens its own LayoutStore on each save
    // and so does not hold on to `store` or `layout`; the user name is read at save time.
    const QString path = store.path();
    const qint64 id = layout.id;
    return ReportDesigner::design(
        owner, layout.content, layout.name, [path, id](const QByteArray &bytes, QString *error) {
            return LayoutStore(path).saveContent(id, bytes, LoginContext::instance().CurUserName, error);
        });
}

NotePrintScope::NotePrintScope(QWidget *noteWindow, SmsOffer offer)
{
    g_noteWindow = noteWindow;
    g_smsOffer = std::move(offer);
    ++g_noteDepth;
}

NotePrintScope::~NotePrintScope()
{
    // Scopes nest by count; only the end of the outermost one clears the window and the offer.
    if (--g_noteDepth == 0) {
        g_noteWindow = nullptr;
        g_smsOffer = nullptr;
    }
}

// QPointer becomes null when the note window is destroyed, which ends note printing even inside a
// live scope.
bool inNotePrint() { return g_noteDepth > 0 && g_noteWindow; }

void install(TFMain &main)
{
    main.RMReport1->onLoadReportSetting = [](ReportEngine &engine) {
        const int index =
            printerIndex(Settings::text(SettingsRow::kFixedPrinter), Settings::text(SettingsRow::kFixedPrinterName));
        if (index >= 0)
            engine.setPrinterIndex(index);
    };
    main.RMReport1->onPrintReport = [](ReportEngine &) {
        OperationLog::write(OperationLog::kPrint, printLogText(LoginContext::instance().PrintName));
        // The offer runs only inside a live note scope, only when the settings want an SMS after
        // printing, and only when an offer was given.
        if (inNotePrint() && Settings::smsWanted(Settings::SmsMoment::AfterPrint) && g_smsOffer)
            g_smsOffer();
    };
    // RMReportAll only logs: it gets no printer hook and makes no SMS offer.
    main.RMReportAll->onPrintReport = [](ReportEngine &) {
        OperationLog::write(OperationLog::kPrint, printLogText(LoginContext::instance().PrintName));
    };
}

} // namespace PrintServices
