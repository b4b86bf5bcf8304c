// The note window's saving, deleting and state commands: UI wiring around NoteSave and NoteStates.
#include "delivery/SaleXSD.h"
#include "delivery/SaleXSDHeaderEditor.h"
#include "delivery/SaleXSDLineEditor.h"
#include "delivery/SaleXSDListPanel.h"
#include "delivery/SaleXSDMasterLists.h"
#include "shell/SettingsService.h"

#include "delivery/FrmFinalGoodsBatch.h"
#include "delivery/NotePrintCommands.h"
#include "delivery/NoteSave.h"
#include "delivery/NoteStates.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PendingInput.h"
#include "shell/BrowseEditController.h"
#include "shell/LoginContext.h"
#include "shell/RightsCheck.h"
#include "shell/RightsTree.h"
#include "sms/SingleSmsWindow.h"

#include <QAction>
#include <QInputDialog>
#include <algorithm>
#include <optional>

namespace {
using Mode = BrowseEditController::Mode;

const QString kEmpty = QStringLiteral("表记录为空，操作无效！");

NoteStates::Flags flagsOf(const DataSet &list)
{
    return {list.asBool(QStringLiteral("dy")), list.asBool(QStringLiteral("sh")), list.asBool(QStringLiteral("sk")),
            list.asBool(QStringLiteral("zf"))};
}

QVariantMap rowValues(const DataSet &ds, int row)
{
    QVariantMap m;
    const QStringList names = ds.fieldNames();
    for (int f = 0; f < names.size(); ++f)
        m.insert(names.at(f), ds.valueAt(row, f));
    return m;
}
} // namespace

void TFSaleXSD::wireSaveAndStates()
{
    auto act = [this](const char *n) { return m_actions.value(QString::fromLatin1(n)); };
    auto current = [this]() -> std::optional<NoteStates::Flags> {
        if (!m_list->isActive() || m_list->isEmpty())
            return std::nullopt;
        return flagsOf(*m_list);
    };
    // Editing and deleting follow the note's states; the state commands their enabling rules.
    auto editable = [this, current](Mode m) {
        const auto f = current();
        return m == Mode::Browse && (!f || NoteStates::editable(*f));
    };
    m_modes->addAction(act("act_xg"), editable);
    m_modes->addAction(act("act_sc"), editable);
    const struct
    {
        const char *action;
        NoteStates::Command command;
    } states[] = {{"Act_qh", NoteStates::Command::SignBack},
                  {"Act_sk", NoteStates::Command::Paid},
                  {"Act_zf", NoteStates::Command::Void}};
    for (const auto &s : states) {
        QAction *a = act(s.action);
        const NoteStates::Command c = s.command;
        m_modes->addAction(a, [current, c](Mode m) {
            const auto f = current();
            return m == Mode::Browse && f && NoteStates::enabled(c, *f);
        });
        connect(a, &QAction::triggered, this, [this, c] { stateCommand(int(c)); });
    }
    auto refreshCaptions = [this, act, states, current] {
        const auto f = current().value_or(NoteStates::Flags{});
        for (const auto &s : states)
            act(s.action)->setText(NoteStates::caption(s.command, f));
        // The signer, payer and voider details show only for a note in that state.
        m_header->showStateDetails(!isEditing());
        m_modes->refresh();
    };
    connect(m_moreMenu, &QMenu::aboutToShow, this, refreshCaptions);
    connect(m_list, &DataSet::currentRowChanged, this, refreshCaptions);
    connect(m_modes, &BrowseEditController::modeChanged, this, refreshCaptions);
    refreshCaptions();
    connect(act("act_sc"), &QAction::triggered, this, &TFSaleXSD::act_scExecute);
    m_modes->addAction(act("Act_pcl"),
                       [this](Mode m) { return m == Mode::Browse && m_list->isActive() && !m_list->isEmpty(); });
    connect(act("Act_pcl"), &QAction::triggered, this, &TFSaleXSD::Act_pclExecute);
}

void TFSaleXSD::Act_pclExecute()
{
    if (isEditing() || !RightsCheck::check(Rights::Tree::XSGL, Rights::XSGL::SalesBatch, true, this))
        return;
    if (!m_list->isActive() || m_list->isEmpty()) {
        MessageService::information(this, kEmpty);
        return;
    }
    // The notes chosen now, in list order: every row, or the selected rows with the current one.
    QStringList all, selected;
    m_listPanel->chosenNotes(&all, &selected);
    const QString code = m_list->value(QStringLiteral("code")).toString();
    TFrmFinalGoodsBatch batch(this, all, selected, m_settings.flag(SettingsRow::kBatchDelete), m_actionCaption);
    if (MessageService::modal(&batch) != QDialog::Accepted)
        return;
    m_listPanel->clearSelection();
    act_cxExecute();
    m_list->locate(QStringLiteral("code"), code);
    m_modes->refresh();
}

bool TFSaleXSD::act_okExecute()
{
    if (!isEditing())
        return false;
    NoteSave::Note note;
    int currentLine = -1;
    if (!takeEnteredNote(&note, &currentLine))
        return false;
    QSqlDatabase db = Database::con1();
    if (!passesSaveChecks(db, note, currentLine) || !creditAccepted(db, note))
        return false;
    const NoteSave::Options options{m_settings.flag(SettingsRow::kLearnCustomers),
                                    m_settings.flag(SettingsRow::kUpdateClients),
                                    m_settings.flag(SettingsRow::kLearnProducts)};
    const NoteSave::Result r =
        NoteSave::write(db, LoginContext::instance(), note, options, m_actionCaption, Clock::instance().now());
    if (!r.ok) {
        // Nothing was written; the typing stays and the number box shows what it showed before.
        if (note.isNew && m_autoCode)
            m_list->setValue(QStringLiteral("code"), kAutoNumberText);
        MessageService::error(this, r.error);
        return false;
    }
    // The SMS values are taken before the after-save action may start a new note.
    NoteSmsValues sms;
    const bool wantSms = takeSmsValues(note, r, &sms);
    showNoteAsSaved(note, r);
    runAfterSaveAction();
    if (wantSms)
        NoteSms::offer(NoteSms::Moment::AfterSave, sms, this);
    return true;
}

bool TFSaleXSD::takeEnteredNote(NoteSave::Note *note, int *currentLine)
{
    // What is still in the focused box or the open cell editor is part of the note (F6 and the tool-bar
    // button leave the focus where it is).
    PendingInput::commit(this);
    try {
        // The line being typed is posted first, so its values are part of the note.
        if (m_lines->isEditing()) {
            *currentLine = m_lines->currentRow();
            m_lines->post();
        }
        for (int r = 0; r < m_lines->recordCount(); ++r)
            note->lines << rowValues(*m_lines, r);
    } catch (const DataSetError &e) {
        reportError(e.message());
        return false;
    }
    // Header values as the editors hold them (the current row buffer, not the stored row).
    for (const QString &f : m_list->fieldNames())
        note->header.insert(f, m_list->value(f));
    note->isNew = m_entry != NoteHeaderRules::Entry::Edit;
    note->autoCode = m_autoCode;
    note->editStartCode = note->isNew ? QString() : m_editStartCode;
    return true;
}

bool TFSaleXSD::passesSaveChecks(QSqlDatabase db, const NoteSave::Note &note, int currentLine)
{
    const NoteSave::Stop stop = NoteSave::check(db, note, currentLine);
    if (!stop)
        return true;
    MessageService::information(this, stop.message);
    if (stop.line >= 0) {
        if (stop.kind == NoteSave::Stop::NoLines)
            appendLine();
        else
            m_lines->setCurrentRow(stop.line);
        lineGrid()->setFocus();
    } else {
        m_header->focusField(stop.field);
    }
    return false;
}

bool TFSaleXSD::creditAccepted(QSqlDatabase db, const NoteSave::Note &note)
{
    if (!m_settings.flag(SettingsRow::kCreditWarning))
        return true;
    QString error;
    const auto c = NoteSave::credit(db, note.header.value(QStringLiteral("clientcode")).toString(),
                                    {note.header.value(QStringLiteral("code")).toString(), m_editStartCode},
                                    NoteSave::lineTotal(note.lines), &error);
    if (!c) {
        reportError(error);
        return false;
    }
    return c->within()
           || MessageService::instance().show(this, MessageService::Icon::Information, QStringLiteral("注意"),
                                              c->question(), MessageService::Buttons::YesNo)
                  == MessageService::Answer::Yes;
}

bool TFSaleXSD::takeSmsValues(const NoteSave::Note &note, const NoteSave::Result &r, NoteSmsValues *sms) const
{
    if (!NoteSms::wanted(NoteSms::Moment::AfterSave))
        return false;
    sms->receiver = NoteSms::customerMobile(r.clientCode);
    sms->contact = note.header.value(QStringLiteral("contactman")).toString();
    sms->noteCode = r.code;
    sms->noteDate = note.header.value(QStringLiteral("orderdate")).toDate();
    return true;
}

void TFSaleXSD::showNoteAsSaved(const NoteSave::Note &note, const NoteSave::Result &r)
{
    // A new note's row stays in the list until the drop-downs know the note's customer and products;
    // then it shows the note as stored, in its place, so the list changes by that row only. Its lines
    // become the lines as stored where they are; otherwise they are shown once, as saved, when this
    // function returns.
    const bool placing = note.isNew && m_listPanel->canPlaceSavedNote();
    const bool linesKept = placing && m_lineEditor->keepSaved(r.code);
    std::optional<ControlsFreezer> linesShownOnce;
    if (!linesKept)
        linesShownOnce.emplace(*m_lines);
    {
        ScrollHandlerGuard scroll(*m_list, ScrollHandlerGuard::AttachOnly);
        if (!linesKept) {
            m_lines->cancel();
            m_lines->cancelUpdates();
        }
        if (!placing)
            dropListEdit();
    }
    leaveEdit();
    // Customers and products the save added or renamed appear in the drop-downs at once; the rest of
    // the lists and the other notes are not read again.
    QStringList productCodes;
    for (const QVariantMap &line : std::as_const(note.lines))
        productCodes << line.value(QStringLiteral("itemcode")).toString();
    const SaleXSDMasterLists::Saved saved = m_masters->takeSaved(r.clientCode, productCodes);
    m_header->followCustomers(saved);
    m_listPanel->followSearchLists(saved.clientRows, saved.productRows);
    bool placed = false;
    if (placing) {
        ScrollHandlerGuard scroll(*m_list, ScrollHandlerGuard::AttachOnly);
        placed = m_listPanel->placeSavedNote(r.code);
        if (!placed)
            dropListEdit();
    }
    if (placed && linesKept)
        m_listPanel->updateNavigation();
    else if (placed)
        Qry_XsfhAfterScroll(); // its lines as saved
    else
        m_listPanel->showSavedNote(r.code, note.isNew);
    m_modes->refresh();
}

void TFSaleXSD::runAfterSaveAction()
{
    const int after = m_settings.text(SettingsRow::kAfterSave).trimmed().toInt();
    if (after == 1 || after == 2)
        NotePrintCommands::afterSave(*this, after == 2);
    else if (after == 3)
        act_xzExecute();
}

void TFSaleXSD::dropListEdit()
{
    m_list->cancel();
    // Nothing else is pending after the cancel as a rule; reverting would rebuild the whole list.
    if (m_list->updatesPending())
        m_list->cancelUpdates();
}

void TFSaleXSD::act_scExecute()
{
    if (isEditing() || !RightsCheck::check(Rights::Tree::XSGL, Rights::XSGL::SalesDelete, true, this))
        return;
    if (!m_list->isActive() || m_list->isEmpty()) {
        MessageService::information(this, kEmpty);
        return;
    }
    const QString code = m_list->value(QStringLiteral("code")).toString();
    if (!MessageService::askBeforeLoss(this, QStringLiteral("您确定要删除单据编号“") + code + QStringLiteral("”吗？")))
        return;
    QString error;
    if (!NoteSave::remove(Database::con1(), LoginContext::instance(), code, m_actionCaption, &error)) {
        MessageService::error(this, error);
        return;
    }
    m_listPanel->clearSelection();
    act_cxExecute();
}

void TFSaleXSD::stateCommand(int command)
{
    const auto c = NoteStates::Command(command);
    if (isEditing() || !RightsCheck::check(Rights::Tree::XSGL, NoteStates::rightFor(c), true, this))
        return;
    if (!m_list->isActive() || m_list->isEmpty())
        return;
    const NoteStates::Flags seen = flagsOf(*m_list);
    QString signer;
    if (c == NoteStates::Command::SignBack && !seen.signedBack && m_settings.flag(SettingsRow::kSignerAsked)) {
        QInputDialog box(this);
        box.setWindowTitle(QStringLiteral("送货单签回"));
        box.setLabelText(QStringLiteral("客签人："));
        box.setObjectName(QStringLiteral("SignerInput"));
        if (MessageService::modal(&box) != QDialog::Accepted || box.textValue().trimmed().isEmpty())
            return;
        signer = box.textValue();
    }
    const QString code = m_list->value(QStringLiteral("code")).toString();
    const NoteStates::Outcome o = NoteStates::runCommand(
        Database::con1(), code, c, seen, LoginContext::instance().CurUserName, Clock::instance().now(), signer);
    if (!o.ok)
        MessageService::error(this, o.error);
    // Show what is stored now (after our change, or another workstation's), in place.
    refreshCurrentNote();
    m_modes->refresh();
}
