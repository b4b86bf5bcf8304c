#include "system/LookupWindows.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/ReadOnlyGrid.h"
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
    RadioButton1 = new QRadioButton(QStringLiteral("按行政区"), group);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    RadioButton2 = new QRadioButton(QStringLiteral("按邮政编码"), group);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    Edit2 = new QLineEdit(group);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEnabled(false);
    auto *g = new QHBoxLayout(group);
    g->addWidget(RadioButton1);
    g->addWidget(Edit1, 1);
    g->addSpacing(16);
    g->addWidget(RadioButton2);
    g->addWidget(Edit2, 1);

    Qry_TempQuery = new DataSet(Database::kCon1, this);
    Qry_TempQuery->setObjectName(QStringLiteral("Qry_TempQuery"));
    m_model = new DataSetModel(Qry_TempQuery, this);
    DBGridEh1 = ReadOnlyGrid::make(this, QStringLiteral("DBGridEh1"), m_model);
    DBGridEh1->setShowRowNumbers(false);
    DBGridEh1->setAlternatingRowColors(true);
    QPalette pal = DBGridEh1->palette();
    pal.setColor(QPalette::AlternateBase, CalendarMonth::fromBgr(0x80FFFF));
    DBGridEh1->setPalette(pal);
    DBGridEh1->setDefaultRowHeight(18);
    DBGridEh1->setColumns({DBGridColumn::make(QStringLiteral("AreaNo"), QStringLiteral("区号"), 90),
                           DBGridColumn::make(QStringLiteral("Province"), QStringLiteral("省名"), 140),
                           DBGridColumn::make(QStringLiteral("County"), QStringLiteral("县市名"), 140),
                           DBGridColumn::make(QStringLiteral("PostCode"), QStringLiteral("邮政编码"), 90)});

    RzBitBtn2 = new QPushButton(QStringLiteral("刷新"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn2->setAutoDefault(false);
    RzBitBtn1 = new QPushButton(QStringLiteral("返回"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setAutoDefault(false);
    auto *note = new QLabel(QStringLiteral("可根据县（区）名称，查询邮政编码，也可以根据邮政查询所属的区域。"), this);
    note->setWordWrap(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(note, 1);
    bottom->addSpacing(8);
    bottom->addWidget(RzBitBtn2);
    bottom->addWidget(RzBitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(bottom);

    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrmPostCodeQuery::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(RadioButton1, &QRadioButton::clicked, this, &TFrmPostCodeQuery::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TFrmPostCodeQuery::RadioButton2Click);
    connect(Edit1, &QLineEdit::textChanged, this, &TFrmPostCodeQuery::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TFrmPostCodeQuery::Edit2Change);
}

void TFrmPostCodeQuery::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        RzBitBtn2Click();
        // Ready for a region name: what the clerk types at once filters the list.
        Edit1->setFocus();
    }
}

void TFrmPostCodeQuery::RzBitBtn2Click()
{
    Qry_TempQuery->clearFilter();
    Qry_TempQuery->close();
    if (!attachReport(this))
        return;
    try {
        Qry_TempQuery->open(QStringLiteral("Select * From report.PostCode Order By AreaNo"));
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
    }
}

void TFrmPostCodeQuery::RadioButton1Click()
{
    Edit2->clear();
    Edit2->setEnabled(false);
    Edit1->setEnabled(true);
    Edit1->setFocus();
}

void TFrmPostCodeQuery::RadioButton2Click()
{
    Edit1->clear();
    Edit1->setEnabled(false);
    Edit2->setEnabled(true);
    Edit2->setFocus();
}

void TFrmPostCodeQuery::Edit1Change(const QString &text)
{
    filterOn(text, {QStringLiteral("Province"), QStringLiteral("County")});
}

void TFrmPostCodeQuery::Edit2Change(const QString &text) { filterOn(text, {QStringLiteral("PostCode")}); }

// Rows whose `fields` contain the text typed; an empty text shows the whole list again.
void TFrmPostCodeQuery::filterOn(const QString &text, const QStringList &fields)
{
    if (text.isEmpty()) {
        RzBitBtn2Click();
        return;
    }
    if (!Qry_TempQuery->isActive())
        return;
    Qry_TempQuery->setFilter([text, fields](const DataSetRow &row) {
        for (const QString &f : fields)
            if (row.value(f).toString().contains(text, Qt::CaseInsensitive))
                return true;
        return false;
    });
}

void TFrmPostCodeQuery::done(int result)
{
    Qry_TempQuery->close();
    QDialog::done(result);
}

// --- ID numbers -----------------------------------------------------------------------------------

TFrmIDCardQuery::TFrmIDCardQuery(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmIDCardQuery"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(450, 330);

    auto *label = new QLabel(QStringLiteral("请输入身份证号码："), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(30);
    Edit1->setMinimumWidth(200);
    label->setBuddy(Edit1);
    RzBitBtn2 = new QPushButton(QStringLiteral("查询"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn2->setDefault(true);
    RzBitBtn1 = new QPushButton(QStringLiteral("取消"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setAutoDefault(false);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);

    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(Edit1, 1);
    top->addWidget(RzBitBtn2);
    top->addWidget(RzBitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Memo1, 1);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrmIDCardQuery::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmIDCardQuery::RzBitBtn2Click()
{
    Memo1->clear();
    const IdNumber::Reading r = IdNumber::read(Edit1->text());
    if (r.problem != IdNumber::Problem::None) {
        MessageService::information(this, IdNumber::message(r.problem));
        Edit1->setFocus();
        return;
    }
    if (!attachReport(this))
        return;
    QSqlQuery q(Database::con1());
    q.prepare(QStringLiteral("Select DQ From report.IDCard Where BM = ?"));
    q.addBindValue(r.regionCode);
    if (!q.exec()) {
        MessageService::error(this, Database::describeError(q.lastError()));
        return;
    }
    const QString region = q.next() ? q.value(0).toString() : QString();
    Memo1->setPlainText(IdNumber::resultText(r, region));
}
