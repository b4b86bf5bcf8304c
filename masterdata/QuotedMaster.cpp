/*
 * Adds the quotation page below a master list and ties it to that list. The hooks read the list's
 * current row for the emptiness test and the code, take the copied values from the subclass's
 * quotationOwnValues, and open the picker of the other side. The page reloads after each list move
 * while the master is not editing; the master refuses reloads and asks before closing while the
 * page has pending rows, and the page's order is stored as Y or N in the description's settings
 * row.
 */
#include "masterdata/QuotedMaster.h"

#include "masterdata/MasterRecordStore.h"
#include "masterdata/Pickers.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "shell/BrowseEditController.h"
#include "shell/SettingsService.h"

#include <QBoxLayout>
#include <QTabWidget>

TFrmQuotedMaster::TFrmQuotedMaster(const MasterDescription &description, QWidget *owner, const QString &caption,
                                   QuotationPage::Side side)
    : TFrmMaster(description, owner, caption)
    , m_side(side)
{}

void TFrmQuotedMaster::extendLower(QVBoxLayout *v)
{
    QuotationPage::Hooks hooks;
    hooks.masterEmpty = [this] { return list()->isEmpty(); };
    hooks.masterCode = [this] { return list()->value(QStringLiteral("code")).toString(); };
    hooks.ownValues = [this] { return quotationOwnValues(); };
    hooks.pick =
        m_side == QuotationPage::Side::Customer ? Pickers::pickQuotationProducts : Pickers::pickQuotationCustomers;
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl_Quotation"));
    m_quotations = new QuotationPage(m_side, hooks, tabs);
    tabs->addTab(m_quotations, QStringLiteral("客户报价"));
    // The page is still in browse mode here, so applying the saved order also performs its first
    // load.
    m_quotations->setLatestFirst(Settings::flag(description().orderRow));
    tabs->setVisible(Settings::flag(SettingsRow::kQuotations));
    // When the page enters or leaves edit mode the master's controller refreshes, so its own
    // actions reflect the page's pending rows.
    connect(m_quotations, &QuotationPage::editingChanged, this, [this] { modes()->refresh(); });
    connect(modes(), &BrowseEditController::modeChanged, tabs,
            [tabs](BrowseEditController::Mode m) { tabs->setEnabled(m == BrowseEditController::Mode::Browse); });
    v->addWidget(tabs, 2);
}

void TFrmQuotedMaster::afterScroll()
{
    // The page follows the list only while neither the master nor the page is editing; load itself
    // refuses when the page is.
    if (m_quotations && !isEditing())
        m_quotations->load();
}

bool TFrmQuotedMaster::mayReload() const { return !m_quotations || !m_quotations->isEditing(); }

bool TFrmQuotedMaster::mayClose() { return !m_quotations || m_quotations->closeQuestion(); }

void TFrmQuotedMaster::storeState()
{
    if (m_quotations)
        MasterRecordStore::writeSetting(Database::con1(), description().orderRow,
                                        m_quotations->latestFirst() ? QStringLiteral("Y") : QStringLiteral("N"));
}
