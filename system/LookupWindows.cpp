/*
 * Two modal look-ups over the report database attached to the con1 connection. The post code
 * window opens report.PostCode into a DataSet and shows it in a read-only grid through a
 * DataSetModel. Typing in either box sets a row filter on the open set, and an empty box reloads
 * the whole table. The list loads on the first show and the set is closed when the dialog ends.
 * The ID window checks the number with IdNumber::read, then finds the region for its first six
 * digits in report.IDCard. Both windows attach the report database before each query and stop
 * after an error message if that fails.
 */
#include "system/LookupWindows.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/ReadOnlyGrid.h"
#include "platform/widgets/WidthLimit.h"
#include "system/CalendarMonth.h"
#include "system/IdNumber.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
constexpr int kRegionWidth = 9;
constexpr int kPostCodeWidth = 6;

// On failure it shows the error text filled in by attachReportDb and returns false, and callers
// then leave without querying.
bool attachReport(QWidget *owner)
{
    QString error;
    if (Database::attachReportDb(Database::con1(), &error))
        return true;
    MessageService::error(owner, error);
    return false;
}
} // namespace

// --- post codes -----------------------------------------------------------------------------------

TFrmPostCodeQuery::TFrmPostCodeQuery(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPostCodeQuery"));
    setWindowTitle(kCaption);
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(542, 346);

    auto *group = new QGroupBox(QStringLiteral("查询条件"), this);
    m_byRegion = new QRadioButton(QStringLiteral("按行政区"), group);
    m_byRegion->setObjectName(QStringLiteral("RadioButton1"));
    // Region search is the default. Only one of the two boxes is enabled at a time, and the radio
    // buttons swap them.
    m_byRegion->setChecked(true);
    m_regionBox = new QLineEdit(group);
    m_regionBox->setObjectName(QStringLiteral("Edit1"));
    m_byPostCode = new QRadioButton(QStringLiteral("按邮政编码"), group);
    m_byPostCode->setObjectName(QStringLiteral("RadioButton2"));
    m_postCodeBox = new QLineEdit(group);
    m_postCodeBox->setObjectName(QStringLiteral("Edit2"));
    m_postCodeBox->setEnabled(false);
    // No longer than the columns searched (county 9, province 8, post code 6 characters).
    limitTextWidth(m_regionBox, kRegionWidth);
    limitTextWidth(m_postCodeBox, kPostCodeWidth);
    auto *g = new QHBoxLayout(group);
    g->addWidget(m_byRegion);
    g->addWidget(m_regionBox, 1);
    g->addSpacing(16);
    g->addWidget(m_byPostCode);
    g->addWidget(m_postCodeBox, 1);

    Qry_TempQuery = new DataSet(Database::kCon1, this);
    Qry_TempQuery->setObjectName(QStringLiteral("Qry_TempQuery"));
    m_model = new DataSetModel(Qry_TempQuery, this);
    m_postCodeGrid = ReadOnlyGrid::make(this, QStringLiteral("DBGridEh1"), m_model);
    m_postCodeGrid->setShowRowNumbers(false);
    m_postCodeGrid->setAlternatingRowColors(true);
    QPalette pal = m_postCodeGrid->palette();
    pal.setColor(QPalette::AlternateBase, CalendarMonth::fromBgr(0x80FFFF));
    m_postCodeGrid->setPalette(pal);
    m_postCodeGrid->setDefaultRowHeight(18);
    // The field names must match report.PostCode, because filterOn reads Province, County and
    // PostCode by the same names.
    m_postCodeGrid->setColumns({DBGridColumn::make(QStringLiteral("AreaNo"), QStringLiteral("区号"), 90),
                                DBGridColumn::make(QStringLiteral("Province"), QStringLiteral("省名"), 140),
                                DBGridColumn::make(QStringLiteral("County"), QStringLiteral("县市名"), 140),
                                DBGridColumn::make(QStringLiteral("PostCode"), QStringLiteral("邮政编码"), 90)});

    m_refreshButton = new QPushButton(QStringLiteral("刷新"), this);
    m_refreshButton->setObjectName(QStringLiteral("RzBitBtn2"));
    // With auto-default off, Enter typed in a search box clicks neither Refresh nor Return.
    m_refreshButton->setAutoDefault(false);
    m_returnButton = new QPushButton(QStringLiteral("返回"), this);
    m_returnButton->setObjectName(QStringLiteral("RzBitBtn1"));
    m_returnButton->setAutoDefault(false);
    auto *note = new QLabel(QStringLiteral("可根据县（区）名称，查询邮政编码，也可以根据邮政查询所属的区域。"), this);
    note->setWordWrap(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(note, 1);
    bottom->addSpacing(8);
    bottom->addWidget(m_refreshButton);
    bottom->addWidget(m_returnButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_postCodeGrid, 1);
    layout->addLayout(bottom);

    connect(m_refreshButton, &QPushButton::clicked, this, &TFrmPostCodeQuery::RzBitBtn2Click);
    connect(m_returnButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_byRegion, &QRadioButton::clicked, this, &TFrmPostCodeQuery::RadioButton1Click);
    connect(m_byPostCode, &QRadioButton::clicked, this, &TFrmPostCodeQuery::RadioButton2Click);
    connect(m_regionBox, &QLineEdit::textChanged, this, &TFrmPostCodeQuery::Edit1Change);
    connect(m_postCodeBox, &QLineEdit::textChanged, this, &TFrmPostCodeQuery::Edit2Change);
}

void TFrmPostCodeQuery::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list is loaded on the first show, not in the constructor. Showing the dialog again keeps
    // its list and filter.
    if (!m_shownOnce) {
        m_shownOnce = true;
        RzBitBtn2Click();
        // Ready for a region name: what the clerk types at once filters the list.
        m_regionBox->setFocus();
    }
}

void TFrmPostCodeQuery::RzBitBtn2Click()
{
    // Dropping the filter and closing first means a refresh always shows the full table. If
    // attaching then fails, the grid is left empty.
    Qry_TempQuery->clearFilter();
    Qry_TempQuery->close();
    if (!attachReport(this))
        return;
    try {
        // On an error the set stays closed, so filterOn ignores typing until the next successful
        // refresh.
        Qry_TempQuery->open(QStringLiteral("Select * From report.PostCode Order By AreaNo"));
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
    }
}

void TFrmPostCodeQuery::RadioButton1Click()
{
    // Clearing a box that held text fires Edit2Change with an empty text. That reloads the full
    // list, so switching modes also drops the old filter.
    m_postCodeBox->clear();
    m_postCodeBox->setEnabled(false);
    m_regionBox->setEnabled(true);
    m_regionBox->setFocus();
}

void TFrmPostCodeQuery::RadioButton2Click()
{
    m_regionBox->clear();
    m_regionBox->setEnabled(false);
    m_postCodeBox->setEnabled(true);
    m_postCodeBox->setFocus();
}

void TFrmPostCodeQuery::Edit1Change(const QString &text)
{
    // Region text matches either the province or the county, so part of a province name lists all
    // of its counties.
    filterOn(text, {QStringLiteral("Province"), QStringLiteral("County")});
}

void TFrmPostCodeQuery::Edit2Change(const QString &text) { filterOn(text, {QStringLiteral("PostCode")}); }

// Rows whose `fields` contain the text typed; an empty text shows the whole list again.
void TFrmPostCodeQuery::filterOn(const QString &text, const QStringList &fields)
{
    // An empty box reloads from the database instead of only lifting the filter.
    if (text.isEmpty()) {
        RzBitBtn2Click();
        return;
    }
    // If the set never opened, typed text is ignored.
    if (!Qry_TempQuery->isActive())
        return;
    // The filter keeps copies of text and fields because it is used after this call returns. The
    // match is a case-insensitive substring test on each row.
    Qry_TempQuery->setFilter([text, fields](const DataSetRow &row) {
        for (const QString &f : fields)
            if (row.value(f).toString().contains(text, Qt::CaseInsensitive))
                return true;
        return false;
    });
}

void TFrmPostCodeQuery::done(int result)
{
    // Closing happens on every way out, Esc and Return included, since reject also ends in done().
    Qry_TempQuery->close();
    QDialog::done(result);
}

// --- ID numbers -----------------------------------------------------------------------------------

TFrmIDCardQuery::TFrmIDCardQuery(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmIDCardQuery"));
    setWindowTitle(kCaption);
    // The window gets only a title, a system menu and a close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(450, 330);

    auto *label = new QLabel(QStringLiteral("请输入身份证号码："), this);
    m_idNumberBox = new QLineEdit(this);
    m_idNumberBox->setObjectName(QStringLiteral("Edit1"));
    // Thirty characters leave room for spaces around the number, which read trims. Anything still
    // longer than 18 characters fails with Length.
    m_idNumberBox->setMaxLength(30);
    m_idNumberBox->setMinimumWidth(200);
    label->setBuddy(m_idNumberBox);
    m_queryButton = new QPushButton(QStringLiteral("查询"), this);
    m_queryButton->setObjectName(QStringLiteral("RzBitBtn2"));
    // As the default button, Query runs when Enter is pressed in the number box.
    m_queryButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("RzBitBtn1"));
    m_cancelButton->setAutoDefault(false);
    m_resultText = new QPlainTextEdit(this);
    m_resultText->setObjectName(QStringLiteral("Memo1"));
    m_resultText->setReadOnly(true);

    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(m_idNumberBox, 1);
    top->addWidget(m_queryButton);
    top->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_resultText, 1);
    connect(m_queryButton, &QPushButton::clicked, this, &TFrmIDCardQuery::RzBitBtn2Click);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmIDCardQuery::RzBitBtn2Click()
{
    // The result is cleared first, so a number that fails the check leaves nothing from the
    // previous one.
    m_resultText->clear();
    const IdNumber::Reading r = IdNumber::read(m_idNumberBox->text());
    if (r.problem != IdNumber::Problem::None) {
        MessageService::information(this, IdNumber::message(r.problem));
        m_idNumberBox->setFocus();
        return;
    }
    if (!attachReport(this))
        return;
    QSqlQuery q(Database::con1());
    // The region code is bound as an int. With no matching row the region is empty, and the result
    // is still shown.
    q.prepare(QStringLiteral("Select DQ From report.IDCard Where BM = ?"));
    q.addBindValue(r.regionCode);
    if (!q.exec()) {
        MessageService::error(this, Database::describeError(q.lastError()));
        return;
    }
    const QString region = q.next() ? q.value(0).toString() : QString();
    m_resultText->setPlainText(IdNumber::resultText(r, region));
}
