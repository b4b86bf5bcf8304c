#pragma once
#include "shell/LayoutStore.h"

#include <QString>
#include <functional>

class QWidget;
class ReportEngine;
class TFMain;
namespace PrintFixups {
struct Options;
}

// The printing services every window uses: print or preview a prepared data set with the default
// layout of a class, the printer choice of the settings, the print log, and saving a design into the row
// it came from.
namespace PrintServices {

inline const QString kNoLayoutMessage = QStringLiteral("该模块没有设置打印样式，请设置样式后在执行打印操作！");
inline const QString kEmptyMessage = QStringLiteral("表记录为空，操作无效！");

enum class Outcome { Done, NoLayout, Empty, Failed };

// The engine's printer entry for settings rows 1069/1070: -1 when the layout's own choice stays (1069 not
// "Y"); else the installed printer counted from 0 by row 1070 (0 when not a whole number), after the
// engine's two entries of its own. An entry past the list prints on the default printer.
int printerIndex(const QString &row1069, const QString &row1070);

// The log text of a print job.
QString printLogText(const QString &printName);

// Loads `layout` into `engine` (its name naming the job) and applies the fix-ups. False with `error`
// set when the stored bytes are refused.
bool loadLayout(ReportEngine &engine, const StoredLayout &layout, QString *error = nullptr);

// Loads `layout` (as loadLayout), applies the fix-ups `fix`, prepares the report and, when `preview`,
// shows the preview modally over `owner`. False with `error` set when a step fails.
bool prepareLayout(ReportEngine &engine, const StoredLayout &layout, const PrintFixups::Options &fix, QWidget *owner,
                   bool preview, QString *error = nullptr);

struct DefaultPrint
{
    QString className;
    qint64 rowCount = 0; // rows of the data set to print
    bool print = true;   // false: preview
    QWidget *owner = nullptr;
};
// The default printing: the class's default layout, the fix-ups of the default printing, the print
// dialog exactly when row 1068 is "Y", then print or preview. A missing Report.db or a class without
// default layout both tell the user there is no layout, rather than doing nothing.
Outcome printDefault(ReportEngine &engine, const LayoutStore &store, const DefaultPrint &request,
                     QString *error = nullptr);

// The main window's print service on RMReport1, with its messages.
Outcome PrintDefaultReport(const QString &className, qint64 rowCount, bool print, QWidget *owner = nullptr);

// Opens the designer on a stored layout; saving writes back into that row of that store only.
int designStoredLayout(QWidget *owner, const LayoutStore &store, const StoredLayout &layout);

// The SMS offer after a print of the note shown in the note window. The note window marks its own
// prints with a NotePrintScope that carries its offer; each job that goes out whole within the scope
// (also from the preview's print button) makes the offer when row 1041 asks for it.
using SmsOffer = std::function<void()>;
class NotePrintScope
{
public:
    NotePrintScope(QWidget *noteWindow, SmsOffer offer);
    ~NotePrintScope();
    NotePrintScope(const NotePrintScope &) = delete;
    NotePrintScope &operator=(const NotePrintScope &) = delete;
};
// Whether a print that starts now is a print of the shown note (what the offer waits for).
bool inNotePrint();

// The hooks of the main window's engines: printer choice, print log, SMS offer. Called once.
void install(TFMain &main);

} // namespace PrintServices
