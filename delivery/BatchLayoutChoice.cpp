/*
 * Gives the batch print windows their layout box and the steps around printing with the chosen
 * layout. load fills the box and keeps the listed layouts in m_layouts, and chosen reads that list
 * at the box's current index. printable checks the rows that were read, and prepare hands the
 * layout to the main window's report engine. Each failing step tells the user why over the window
 * and then returns false or nullptr, so callers only have to stop.
 */
#include "delivery/BatchLayoutChoice.h"

#include "platform/report/ReportData.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/MessageService.h"
#include "shell/LayoutBox.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/PrintServices.h"
#include "shell/SettingsService.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>

// The box is parented to the window, which deletes it with itself; it stays empty until load runs.
BatchLayoutChoice::BatchLayoutChoice(QDialog *window, const LayoutStore &store, const QString &layoutClass)
    : m_window(window)
    , m_store(store)
    , m_class(layoutClass)
    , m_box(new QComboBox(window))
{}

void BatchLayoutChoice::load(bool onlyDefault)
{
    QString error;
    // The kept list is replaced on every call, so indexes always refer to the latest fill.
    m_layouts = LayoutBox::fill(m_box, m_store, m_class, onlyDefault, &error);
    if (!error.isEmpty())
        MessageService::error(m_window, error);
}

const StoredLayout *BatchLayoutChoice::chosen() const
{
    const int index = m_box->currentIndex();
    // An empty box (index -1), an index past the list, or no main window all end in the same
    // message.
    if (!TFMain::instance() || index < 0 || index >= m_layouts.size()) {
        MessageService::information(m_window, PrintServices::kNoLayoutMessage);
        return nullptr;
    }
    // The pointer is into m_layouts, so it stays valid only until the next load replaces the list.
    return &m_layouts[index];
}

bool BatchLayoutChoice::printable(const ReportMemoryRows *rows, const QString &error) const
{
    // Null rows means the read failed, and the message shown is the caller's own text.
    if (!rows) {
        MessageService::error(m_window, error);
        return false;
    }
    if (rows->rowCount() == 0) {
        MessageService::information(m_window, PrintServices::kEmptyMessage);
        return false;
    }
    return true;
}

bool BatchLayoutChoice::prepare(const StoredLayout &layout, PrintFixups::Options fix, bool showPreview) const
{
    TFMain *main = TFMain::instance();
    if (!main)
        return false;
    // `fix` is taken by value, so setting the company name and overlay row here leaves the
    // caller's options untouched.
    fix.companyName = LoginContext::instance().CurCompanyName;
    fix.row1026 = Settings::text(SettingsRow::kOverlayAlignment);
    QString error;
    if (!PrintServices::prepareLayout(*main->RMReport1, layout, fix, m_window, showPreview, &error)) {
        MessageService::error(m_window, error);
        return false;
    }
    return true;
}

BatchLayoutChoice::Buttons BatchLayoutChoice::makeButtons() const
{
    const auto [ok, cancel] = DialogButtons::okCancel(m_window);
    // Being the default button, OK is the one pressed by Enter.
    ok->setDefault(true);
    return {new QPushButton(QStringLiteral("清除(&D)"), m_window), ok, cancel};
}
