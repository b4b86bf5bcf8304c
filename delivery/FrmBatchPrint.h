#pragma once
#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>

#include "delivery/BatchLayoutChoice.h"
#include "shell/LayoutStore.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class ReportMemoryRows;

// What the batch printing prints: the notes of a range or of a list (note numbers as bound values), or
// blank forms (only the number and the user filled).
namespace BatchPrintData {
QStringList codesInRange(QSqlDatabase db, const QString &from, const QString &to, QString *error = nullptr);
// A list of numbers separated by commas, semicolons or blanks, apostrophes dropped, each kept once, in order.
QStringList codesInList(const QString &text);
std::shared_ptr<ReportMemoryRows> blankRows(const QStringList &numbers, int copies, const QString &user);
// The numbers of the notes in `rows`, in print order, each once.
QStringList printedCodes(const ReportMemoryRows &rows);
// The print title a batch is logged under, naming what went to the printer within the log's width:
// "[caption] 单号：" followed by the one note, "first至last" for a range, the numbers for a list ("first等n张"
// when they do not fit). Blank forms: "[caption] 空白单据 单号：first至last" when numbered, else
// "[caption] 空白单据n张".
QString notesPrintName(const QString &caption, const QStringList &codes, bool range);
QString blankPrintName(const QString &caption, const QStringList &numbers, int copies);
} // namespace BatchPrintData

// "批量打印": previews many notes at once on a chosen note layout, or blank forms pre-numbered with the
// numbers the next notes will get. Printing goes from the preview.
class TFrmBatchPrint : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBatchPrint(QWidget *owner, const LayoutStore &store = LayoutStore());

    // Fills "报表名称" with the note layouts, only the default one when `onlyDefault` (settings row 1081).
    void loadLayouts(bool onlyDefault);
    // "打印空白报表" as the window opens.
    void setBlankForms(bool blank);

    QComboBox *layoutBox = nullptr;    // "报表名称"
    QRadioButton *rangeMode = nullptr; // "按单号范围"
    QRadioButton *listMode = nullptr;  // "按指定单号"
    QLineEdit *startCode = nullptr;    // "起始编号："
    QLineEdit *endCode = nullptr;      // "结束编号："
    QLineEdit *codeList = nullptr;     // "单据编号："
    QCheckBox *numberBlanks = nullptr; // "空白报表中打印单据编号"
    QSpinBox *copies = nullptr;        // "打印份数(1-999)："
    QCheckBox *hidePrices = nullptr;   // "不显示价格"

    // "确定(&O)": builds the data and prepares the chosen layout; previews unless `showPreview` is false
    // (tests and the benchmark read the prepared report). False with a message when nothing can print.
    bool RzBitBtn2Click(bool showPreview = true);
    void updateEnabling();

private:
    QCheckBox *m_blankReportBox = nullptr; // "打印空白报表"
    BatchLayoutChoice m_layouts;
};
