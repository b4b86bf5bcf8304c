/*
 * Builds and previews batch prints of delivery notes or of blank forms. BatchPrintData holds the
 * helpers: note codes from an inclusive range query or a typed list, memory rows for blank forms,
 * and the print title trimmed to fit the operation log's column. On OK, TFrmBatchPrint gathers
 * either blank-form rows, which are also written to the layout store's file, or note rows. It
 * checks them with BatchLayoutChoice::printable and sets LoginContext's PrintName. It then
 * registers the rows under NotePrintData::kXSReport and passes the chosen layout and print options
 * to BatchLayoutChoice::prepare. updateEnabling keeps the inputs matched to the blank, range or
 * list mode.
 */
#include "delivery/FrmBatchPrint.h"

#include "delivery/BlankForms.h"
#include "delivery/FrmSaleFindSelect.h"
#include "delivery/NotePrintData.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"
#include "shell/OperationLog.h"
#include "shell/PrintFixups.h"
#include "shell/PrintServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <functional>

namespace BatchPrintData {

// Both bounds are trimmed and compared as text with the database's string ordering, bounds
// included; on a failed query the empty list comes back with the error filled.
QStringList codesInRange(QSqlDatabase db, const QString &from, const QString &to, QString *error)
{
    QStringList codes;
    QSqlQuery q(db);
    if (!Database::execute(q, QStringLiteral("Select code From xsfh Where code >= ? And code <= ? Order By code"),
                           {from.trimmed(), to.trimmed()}, error))
        return codes;
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}

QStringList codesInList(const QString &text)
{
    QStringList codes;
    // Splits on any run of ASCII or full-width commas and semicolons, apostrophes and whitespace;
    // e.g. "A1，A2;;'A1' A3" gives A1, A2, A3, with the repeated A1 dropped.
    for (const QString &c : text.split(QRegularExpression(QStringLiteral("[,，;；'\\s]+")), Qt::SkipEmptyParts)) {
        if (!codes.contains(c))
            codes << c;
    }
    return codes;
}

std::shared_ptr<ReportMemoryRows> blankRows(const QStringList &numbers, int copies, const QString &user)
{
    const QStringList fields = NotePrintData::xsReportFields();
    auto rows = std::make_shared<ReportMemoryRows>(fields);
    // Field positions are looked up by name in the note report's field list, so every row has the
    // same layout as note rows.
    const int code = int(fields.indexOf(QStringLiteral("code")));
    const int maker = int(fields.indexOf(QStringLiteral("username")));
    // Numbered forms get one form per number and ignore the copy count; e.g. three numbers with
    // copies set to 5 give three forms.
    const int forms = numbers.isEmpty() ? copies : int(numbers.size());
    for (int i = 0; i < forms; ++i) {
        QVariantList v;
        for (int f = 0; f < fields.size(); ++f)
            v << QVariant();
        // Each form is a group of its own; unnumbered forms are told apart by a blank of growing length.
        v[code] = numbers.isEmpty() ? QString(i + 1, u' ') : numbers.at(i);
        v[maker] = user;
        rows->addRow(v);
    }
    return rows;
}

QStringList printedCodes(const ReportMemoryRows &rows)
{
    QStringList codes;
    QSet<QString> seen;
    const int code = rows.fieldIndex(QStringLiteral("code"));
    // When the rows have no code field the loop does not run and the list is empty.
    for (int r = 0; code >= 0 && r < rows.rowCount(); ++r) {
        const QString c = rows.value(r, code).toString();
        if (!seen.contains(c)) {
            seen.insert(c);
            codes << c;
        }
    }
    return codes;
}

namespace {
// Measured on the text PrintServices would log, not on the title itself.
bool fitsTheLog(const QString &printName)
{
    return PrintServices::printLogText(printName).size() <= OperationLog::kColumnWidth;
}

// "first至last" under `titled`; when that does not fit the log, the last number is written from where it
// starts to differ from the first, its number part whole ("XSD-2026-12-14-001至004").
QString span(const QStringList &codes, const std::function<QString(const QString &)> &titled)
{
    // Callers pass at least one code: notesPrintName returns early on an empty list and
    // blankPrintName calls this only with numbers.
    const QString &first = codes.first();
    const QString &last = codes.last();
    if (codes.size() == 1)
        return titled(first);
    const QString whole = titled(first + QStringLiteral("至") + last);
    if (fitsTheLog(whole))
        return whole;
    // E.g. "XS-0120" and "XS-0135" share "XS-01"; backing off over the trailing digits leaves
    // "XS-", so the result is "XS-0120至0135".
    qsizetype common = 0;
    while (common < first.size() && common < last.size() && first.at(common) == last.at(common))
        ++common;
    while (common > 0 && last.at(common - 1).isDigit())
        --common;
    return titled(first + QStringLiteral("至") + last.mid(common));
}
} // namespace

QString notesPrintName(const QString &caption, const QStringList &codes, bool range)
{
    const auto titled = [&caption](const QString &text) { return NotePrintData::printName(caption, text); };
    // With no codes the title carries an empty number text.
    if (codes.isEmpty())
        return titled(QString());
    if (range)
        return span(codes, titled);
    const QString all = titled(codes.join(QLatin1Char(',')));
    // A list too long for the log falls back to the first code and the count, e.g. five codes give
    // "A1等5张".
    return fitsTheLog(all) ? all : titled(codes.first() + QStringLiteral("等%1张").arg(codes.size()));
}

QString blankPrintName(const QString &caption, const QStringList &numbers, int copies)
{
    const QString blank = QStringLiteral("[") + caption + QStringLiteral("] 空白单据");
    if (numbers.isEmpty())
        return blank + QStringLiteral("%1张").arg(copies);
    return span(numbers, [&blank](const QString &text) { return blank + QStringLiteral(" 单号：") + text; });
}

} // namespace BatchPrintData

void TFrmBatchPrint::loadLayouts(bool onlyDefault) { m_layouts.load(onlyDefault); }

TFrmBatchPrint::TFrmBatchPrint(QWidget *owner, const LayoutStore &store)
    : QDialog(owner)
    , m_layouts(this, store, LayoutStore::kClassNote)
{
    setObjectName(QStringLiteral("FrmBatchPrint"));
    setWindowTitle(QStringLiteral("批量打印"));
    // The combo box is owned and filled by m_layouts; the public pointer only exposes it.
    layoutBox = m_layouts.box();
    loadLayouts(false);
    rangeMode = new QRadioButton(QStringLiteral("按单号范围"), this);
    listMode = new QRadioButton(QStringLiteral("按指定单号"), this);
    // Range mode is the starting mode; updateEnabling at the end of the constructor enables its
    // boxes.
    rangeMode->setChecked(true);
    startCode = new QLineEdit(this);
    endCode = new QLineEdit(this);
    codeList = new QLineEdit(this);
    m_blankReportBox = new QCheckBox(QStringLiteral("打印空白报表"), this);
    m_blankReportBox->setObjectName(QStringLiteral("blankReportBox"));
    numberBlanks = new QCheckBox(QStringLiteral("空白报表中打印单据编号"), this);
    copies = new QSpinBox(this);
    copies->setRange(1, 999);
    hidePrices = new QCheckBox(QStringLiteral("不显示价格"), this);
    // The three buttons come from the layout choice, so the note and statement dialogs share them.
    const auto [clear, ok, cancel] = m_layouts.makeButtons();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("报表名称"), layoutBox);
    auto *modes = new QHBoxLayout;
    modes->addWidget(rangeMode);
    modes->addWidget(listMode);
    form->addRow(QStringLiteral("批量打印模式"), modes);
    form->addRow(QStringLiteral("起始编号："),
                 TFrmSaleFindSelect::withPicker(startCode, TFrmSaleFindSelect::Mode::Start));
    form->addRow(QStringLiteral("结束编号："), TFrmSaleFindSelect::withPicker(endCode, TFrmSaleFindSelect::Mode::End));
    form->addRow(QStringLiteral("单据编号："),
                 TFrmSaleFindSelect::withPicker(codeList, TFrmSaleFindSelect::Mode::List));
    form->addRow(m_blankReportBox);
    form->addRow(numberBlanks);
    form->addRow(QStringLiteral("打印份数(1-999)："), copies);
    form->addRow(hidePrices);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttons);

    connect(rangeMode, &QRadioButton::toggled, this, &TFrmBatchPrint::updateEnabling);
    connect(m_blankReportBox, &QCheckBox::toggled, this, &TFrmBatchPrint::updateEnabling);
    // Clear empties only the number boxes; the mode, blank options and layout stay as they are.
    connect(clear, &QPushButton::clicked, this, [this] {
        startCode->clear();
        endCode->clear();
        codeList->clear();
    });
    // Called through a lambda so the button's checked argument is not taken as showPreview, which
    // stays true.
    connect(ok, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });
    updateEnabling();
}

void TFrmBatchPrint::setBlankForms(bool blank) { m_blankReportBox->setChecked(blank); }

// Blank mode disables number entry and both mode buttons and enables numbering and copies, the
// only inputs blank forms use.
void TFrmBatchPrint::updateEnabling()
{
    const bool blank = m_blankReportBox->isChecked();
    rangeMode->setEnabled(!blank);
    listMode->setEnabled(!blank);
    startCode->setEnabled(!blank && rangeMode->isChecked());
    endCode->setEnabled(!blank && rangeMode->isChecked());
    codeList->setEnabled(!blank && listMode->isChecked());
    numberBlanks->setEnabled(blank);
    copies->setEnabled(blank);
}

bool TFrmBatchPrint::RzBitBtn2Click(bool showPreview)
{
    const StoredLayout *layout = m_layouts.chosen();
    if (!layout)
        return false;
    QString error;
    std::shared_ptr<ReportMemoryRows> rows;
    const bool blank = m_blankReportBox->isChecked();
    const QString user = LoginContext::instance().CurUserName;
    QStringList numbers; // of the blank forms, when numbered
    if (blank) {
        if (numberBlanks->isChecked()) {
            // One number per copy, for today's date; an empty result means failure, with the
            // reason in error.
            numbers = BlankForms::nextNumbers(Database::con1(), copies->value(), Clock::instance().today(), &error);
            if (numbers.isEmpty()) {
                MessageService::error(this, error);
                return false;
            }
        }
        // The forms are kept as scratch rows of Report.db too, as layouts of other tools read them there.
        const QString connection = QStringLiteral("batchprint");
        // The file is opened under its own connection name; if the open fails, the fill is
        // skipped, and the connection is closed in both cases.
        const bool filled = Database::open(connection, m_layouts.store().path(), &error)
                            && BlankForms::fill(QSqlDatabase::database(connection, false), numbers, user,
                                                &error); // unnumbered forms leave no rows (Code is the key)
        Database::close(connection);
        if (!filled) {
            MessageService::error(this, error);
            return false;
        }
        // The report rows are built from the same numbers and copy count, independent of what the
        // file received.
        rows = BatchPrintData::blankRows(numbers, copies->value(), user);
    } else {
        // A blank start would take every note up to the end, a blank list nothing at all: ask for them.
        const auto missing = [this](QLineEdit *box, const QString &text) {
            if (!box->text().trimmed().isEmpty())
                return false;
            MessageService::information(this, text);
            box->setFocus();
            return true;
        };
        // In range mode the end box is checked only when the start is present, so only the first
        // missing box is reported and focused.
        if (rangeMode->isChecked() ? missing(startCode, QStringLiteral("请输入起始编号。"))
                                         || missing(endCode, QStringLiteral("请输入结束编号。"))
                                   : missing(codeList, QStringLiteral("请指定筛选编号。")))
            return false;
        const QStringList codes =
            rangeMode->isChecked()
                ? BatchPrintData::codesInRange(Database::con1(), startCode->text(), endCode->text(), &error)
                : BatchPrintData::codesInList(codeList->text());
        // Only the range query can set error; parsing a list never does.
        if (!error.isEmpty()) {
            MessageService::error(this, error);
            return false;
        }
        rows = NotePrintData::noteRows(Database::con1(), codes, &error);
    }
    // Validation of the rows and of any error from building them is left to the layout choice,
    // which returns false when nothing can print.
    if (!m_layouts.printable(rows.get(), error))
        return false;
    // What the print log names when the preview prints: what this batch holds, not the note printed last.
    LoginContext::instance().PrintName =
        blank ? BatchPrintData::blankPrintName(windowTitle(), numbers, copies->value())
              : BatchPrintData::notesPrintName(windowTitle(), BatchPrintData::printedCodes(*rows),
                                               rangeMode->isChecked());
    // The rows are made available under the note report's data-set name for the layout prepared
    // below.
    ReportDataRegistry::global().registerSource(NotePrintData::kXSReport, rows);
    PrintFixups::Options fix;
    // Hiding prices applies to notes only; in blank mode the box is ignored.
    fix.hidePrices = hidePrices->isChecked() && !blank;
    if (blank) {
        const bool printNumber = numberBlanks->isChecked();
        // The numbering choice is captured by value so the layout change does not read the
        // checkbox when it runs.
        fix.layoutChanges = [printNumber](ReportEngine &engine) { BlankForms::clearFigures(engine, printNumber); };
    }
    return m_layouts.prepare(*layout, fix, showPreview);
}
