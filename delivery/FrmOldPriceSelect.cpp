/*
 * Dialog listing past delivery-note lines of one product (date, customer, price, quantity),
 * filtered by a period and optionally by the note's customer. The constructor builds the widgets
 * and connects the find button and both radio buttons to search; the first show centres the
 * window, picks the customer filter when a customer was given, and runs the first search. choose
 * stores the current row's price in m_price and accepts, after which the caller reads chosenPrice.
 * Finishing the dialog by any route closes the query.
 */
#include "delivery/FrmOldPriceSelect.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DateTyping.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/ReadOnlyGrid.h"
#include "platform/widgets/WindowPlacement.h"
#include "shell/DisplayFormats.h"
#include "shell/Money.h"
#include "shell/PeriodMenu.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TFrmOldPriceSelect::TFrmOldPriceSelect(QWidget *owner, const QString &productCode, const QString &customerCode)
    : QDialog(owner)
    , m_productCode(productCode)
    , m_customerCode(customerCode)
{
    setObjectName(QStringLiteral("FrmOldPriceSelect"));
    setWindowTitle(QStringLiteral("历史价格选择"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The result set is owned by the dialog and reads through the kCon1 connection.
    m_query = new DataSet(Database::kCon1, this);
    m_query->setObjectName(QStringLiteral("Qry_OldPrice"));

    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("检索条件"), this);
    auto *g = new QHBoxLayout(group);
    g->addWidget(new QLabel(QStringLiteral("送货日期："), group));
    m_from = new QDateEdit(group);
    m_to = new QDateEdit(group);
    for (QDateEdit *d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        DateTyping::install(d);
    }
    g->addWidget(m_from);
    g->addWidget(new QLabel(QStringLiteral("至"), group));
    g->addWidget(m_to);
    m_period = new TPeriodButton(m_from, m_to, group);
    g->addWidget(m_period);
    m_all = new QRadioButton(QStringLiteral("按所有客户"), group);
    m_all->setObjectName(QStringLiteral("RadioButton1"));
    // Starts on all customers; showEvent switches to the current customer when a code was passed.
    m_all->setChecked(true);
    m_current = new QRadioButton(QStringLiteral("按当前客户"), group);
    m_current->setObjectName(QStringLiteral("RadioButton2"));
    g->addWidget(m_all);
    g->addWidget(m_current);
    v->addWidget(group);

    m_grid = ReadOnlyGrid::make(this, QStringLiteral("DBGridEh1"), m_query);
    DBGridColumn price = DBGridColumn::make(QStringLiteral("Price"), QStringLiteral("价格"), 90);
    DBGridColumn quantity = DBGridColumn::make(QStringLiteral("Countt"), QStringLiteral("数量"), 80);
    price.fitValues = quantity.fitValues = true;
    m_grid->setColumns({DBGridColumn::make(QStringLiteral("OrderDate"), QStringLiteral("送货日期"), 100),
                        DBGridColumn::make(QStringLiteral("ClientName"), QStringLiteral("客户名称"), 200), price,
                        quantity});
    // A double-click on a row acts like "确定(&O)".
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TFrmOldPriceSelect::choose);
    v->addWidget(m_grid, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("Button_OK"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("Button_Cancel"));
    auto *find = new QPushButton(QStringLiteral("检索(&F)"), this);
    find->setObjectName(QStringLiteral("Button_Find"));
    buttons->addWidget(find);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFrmOldPriceSelect::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(find, &QPushButton::clicked, this, &TFrmOldPriceSelect::search);
    // Clicking either radio button searches again at once, with no need for "检索(&F)".
    connect(m_all, &QRadioButton::clicked, this, &TFrmOldPriceSelect::search);
    connect(m_current, &QRadioButton::clicked, this, &TFrmOldPriceSelect::search);
    // Runs on accept and on reject alike, so the rows are released whenever the dialog ends.
    connect(this, &QDialog::finished, m_query, &DataSet::close);

    // Presets the period before any search; the first search waits for showEvent.
    m_period->choose(PeriodRange::Period::ThisMonth);
    resize(640, 420);
    // Fixing the size after the resize keeps the dialog at 640 by 420.
    setFixedSize(size());
}

void TFrmOldPriceSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs each time the dialog is shown; the setup below only on the first.
    if (m_shown)
        return;
    m_shown = true;
    WindowPlacement::centre(this);
    if (!m_customerCode.isEmpty())
        m_current->setChecked(true);
    else
        m_current->hide();
    search();
}

void TFrmOldPriceSelect::search()
{
    QString sql = QStringLiteral("Select A.OrderDate, A.ClientName, B.Price, B.Countt From xsfh As A "
                                 "Inner Join xsfh_content As B On A.code = B.mainform Where 1 = 1");
    QVariantList binds;
    // Without a range there is no date filter. The upper bound is the day after "to" with "<", so
    // a row stamped at any time on the last chosen day still falls inside.
    if (const auto r = m_period->range()) {
        sql += QStringLiteral(" And A.orderdate >= ? And A.orderdate < ?");
        binds << Sql::dateText(r->from) << Sql::dateText(r->to.addDays(1));
    }
    sql += QStringLiteral(" And B.itemcode = ?");
    binds << m_productCode;
    // The customer filter needs both the radio button and a non-empty code, since m_current is
    // only hidden, not removed.
    if (m_current->isChecked() && !m_customerCode.isEmpty()) {
        sql += QStringLiteral(" And A.clientcode = ?");
        binds << m_customerCode;
    }
    sql += QStringLiteral(" Order By B.sid");
    try {
        // Closing first drops the old rows; if open throws, the error is shown and the query stays
        // closed, leaving the grid empty.
        m_query->close();
        m_query->open(sql, binds);
        // Display formatters are set again after each open; a missing field is simply skipped.
        if (DataSetField *f = m_query->findField(QStringLiteral("OrderDate")))
            f->setFormatter(DisplayFormats::storedDate);
        if (DataSetField *f = m_query->findField(QStringLiteral("Price")))
            f->setFormatter(DisplayFormats::price);
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
    }
}

void TFrmOldPriceSelect::choose()
{
    // With no open query or no row, m_price stays unset and chosenPrice returns no value, yet the
    // dialog still accepts; a Null price is handed back as 0.0.
    if (m_query->isActive() && !m_query->isEmpty())
        m_price = m_query->value(QStringLiteral("Price")).isNull() ? 0.0 : m_query->asDouble(QStringLiteral("Price"));
    accept();
}
