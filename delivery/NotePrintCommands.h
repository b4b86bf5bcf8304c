#pragma once
#include <QHash>
#include <QString>

class BrowseEditController;
class QAction;
class TFSaleXSD;

// The note window's printing and export commands: print and preview with the default layout, print and
// preview with a chosen layout, and the Excel export of the note list. The print data are the saved
// state of the current note.
namespace NotePrintCommands {

// Connects the commands to the window's actions and gives them their enabling rules: print, preview and
// export in browse mode only, the layout-choice commands always.
void wire(TFSaleXSD &window, BrowseEditController &modes, const QHash<QString, QAction *> &actions);

// Prints (`print`) or previews the current note with the default layout. False when nothing went out.
bool printDefault(TFSaleXSD &window, bool print);
// The action after a save (preview or print with the default layout). A clerk without the print right is
// told that the note is saved and which action was not allowed (savedWithoutPrintRight), not the bare
// refusal, which would read as if the save had failed.
bool afterSave(TFSaleXSD &window, bool print);
QString savedWithoutPrintRight(bool print);
// Prepares the current note and opens the layout chooser.
bool printChosen(TFSaleXSD &window, bool print);
// "批量打印" / "打印空白单据": the batch printing window on the current note's number or for blank forms.
bool batchPrint(TFSaleXSD &window, bool blank);
// "导出(F9)": the note list to Excel.
bool exportList(TFSaleXSD &window);

} // namespace NotePrintCommands
