#include "masterdata/FrmClient.h"

#include "masterdata/ExcelImportWindow.h"
#include "masterdata/MasterRecordStore.h"
#include "masterdata/Pickers.h"
#include "masterdata/QuotationPage.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "shell/BrowseEditController.h"
#include "shell/SettingsService.h"

#include <QBoxLayout>
#include <QTabWidget>

TFrmClient::TFrmClient(QWidget *owner, const QString &caption)
    : TFrmMaster(MasterDescription::customers(), owner, caption)
{
    build();
    TFrmProductImport::hook(this);
}

void TFrmClient::extendLower(QVBoxLayout *v)
{
    QuotationPage::Hooks hooks;
    hooks.masterEmpty = [this] { return list()->isEmpty(); };
    hooks.masterCode = [this] { return list()->value(QStringLiteral("code")).toString(); };
    hooks.ownValues = [this] {
        return QHash<QString, QVariant>{{QStringLiteral("fCCode"), list()->value(QStringLiteral("code"))},
                                        {QStringLiteral("fCName"), list()->value(QStringLiteral("name"))}};
    };
    hooks.pick = Pickers::pickQuotationProducts;
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl_Quotation"));
    m_quotations = new QuotationPage(QuotationPage::Side::Customer, hooks, tabs);
    tabs->addTab(m_quotations, QStringLiteral("客户报价"));
    m_quotations->setLatestFirst(Settings::flag(description().orderRow));
    tabs->setVisible(Settings::flag(SettingsRow::kQuotations));
    connect(m_quotations, &QuotationPage::editingChanged, this, [this] { modes()->refresh(); });
    connect(modes(), &BrowseEditController::modeChanged, tabs,
            [tabs](BrowseEditController::Mode m) { tabs->setEnabled(m == BrowseEditController::Mode::Browse); });
    v->addWidget(tabs, 2);
}

void TFrmClient::afterScroll()
{
    if (m_quotations && !isEditing())
        m_quotations->load();
}

bool TFrmClient::mayReload() const { return !m_quotations || !m_quotations->isEditing(); }

bool TFrmClient::mayClose() { return !m_quotations || m_quotations->closeQuestion(); }

void TFrmClient::storeState()
{
    if (m_quotations)
        MasterRecordStore::writeSetting(Database::con1(), description().orderRow,
                                        m_quotations->latestFirst() ? QStringLiteral("Y") : QStringLiteral("N"));
}
