#pragma once
#include "delivery/NoteHeaderRules.h"
#include "delivery/NoteLineMath.h"
#include "delivery/NoteListQuery.h"
#include "shell/NotePickTarget.h"
#include "shell/SettingsRows.h"
#include "shell/SettingsService.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>

class BrowseEditController;
class DBGrid;
class DataSet;
class QAction;
class QMenu;
class QSplitter;
class SaleXSDHeaderEditor;
class SaleXSDLineEditor;
class SaleXSDListPanel;
class SaleXSDMasterLists;
class QSqlDatabase;
struct NoteSmsValues;
namespace NoteSave {
struct Note;
struct Result;
} // namespace NoteSave

// "送货单管理": the delivery-note window. Left, the note list found by the quick-search conditions;
// right, the current note: header, state boxes, line tool panel and line grid. New, edit and copy put
// the window into edit mode, where the header and the lines are entered; the list is then locked.
// Header and lines are edited in memory (cached) until the note is saved.
//
// One instance at a time (instance()). Settings rows and the firm's terms are read through Settings
// (shell/SettingsService.h); the rows the window keeps as of its opening through settings().
//
// The window is thin: it holds the modes (BrowseEditController), the actions, saving, deleting and the
// state commands, and owns three parts that each keep their own widgets: the list panel
// (SaleXSDListPanel: quick search, note list, moves, list menu), the header editor (SaleXSDHeaderEditor)
// and the line editor (SaleXSDLineEditor). The customers and products they offer are held once
// (SaleXSDMasterLists).
class TFSaleXSD : public QDialog, public NotePickTarget
{
    Q_OBJECT
public:
    inline static const QString kCaption = QStringLiteral("送货单管理");
    inline static const QString kSection = QStringLiteral("FSaleXSD");
    inline static const QString kAutoNumberText = QStringLiteral("系统自动编号");

    // `actionCaption`: the main window's caption of the action, used as title and in the "退出" log row.
    explicit TFSaleXSD(QWidget *owner = nullptr, const QString &actionCaption = QStringLiteral("送货开单"));
    ~TFSaleXSD() override;
    static TFSaleXSD *instance();

    // --- list side ----------------------------------------------------------------------------------
    // "查询(F1)": reruns the list query with the conditions of the quick-search group.
    void act_cxExecute();
    NoteListQuery::Conditions conditions() const;
    // Reloads the lines of the current note (after each move in the list).
    void Qry_XsfhAfterScroll();
    void moveTo(int how);   // 0 first, 1 previous, 2 next, 3 last (browse mode only)
    void clearConditions(); // "清空条件"
    // Shows the current note as stored now, in place (also when the list's conditions would no longer
    // find it); a note deleted meanwhile makes the list query run again.
    void refreshCurrentNote();
    // The list's context menu: the window's own commands under the list's captions.
    QMenu *listMenu() const;

    // --- header ---------------------------------------------------------------------------------------
    bool isEditing() const;
    NoteHeaderRules::Entry entry() const { return m_entry; }
    void act_xzExecute();   // "新增(F2)"
    void act_xgExecute();   // "编辑(F3)"
    void act_canExecute();  // "撤销(F7)" (asks first)
    void Act_copyExecute(); // "复制(F5)"
    bool autoCode() const { return m_autoCode; }
    bool allowEdit() const { return m_allowEdit; }
    QString HandManSource() const { return m_settings.text(SettingsRow::kSalesmanSource); }
    QString BzSource() const { return m_settings.text(SettingsRow::kRemarkSource); }
    // The option rows as they were when the window was shown (rows 1046 ... 1109).
    const Settings::Snapshot &settings() const { return m_settings; }

    // --- lines ----------------------------------------------------------------------------------------
    bool appendLine(); // "追加一行" (the line limit applies)
    void deleteLine(); // "删除一行"
    // Enter in the bar-code box.
    void scanBarCode(const QString &code);
    // The price history of the current line (F3 or the price cell's button).
    void showPriceHistory();
    NoteLineMath::Sums lineSums() const;
    QString moneyWords() const;

    // --- NotePickTarget -------------------------------------------------------------------------------
    void applyCustomer(const Customer &c, bool keyedByName = false) override;
    bool hasProduct(const QString &code) const override;
    void removeProduct(const QString &code) override;
    bool appendProduct(const Product &p, std::optional<double> quantity) override;
    QString customerCode() const override;
    QString defaultQuantityText() const override;

    // --- what other windows reach ---------------------------------------------------------------------
    DataSet *Qry_Xsfh() const { return m_list; }
    DataSet *qry_xsfh_content() const { return m_lines; }
    DBGrid *listGrid() const;
    DBGrid *lineGrid() const;
    QSplitter *splitter() const { return m_splitter; }
    // The product of ItemCode with this code / name / spec (exact, case-sensitive), if any.
    std::optional<Product> findProduct(const QString &field, const QString &value) const;

    // --- saving, deleting and states (SaleXSDSave.cpp) -----------------------------------------------
    // "存盘(F6)": saves the note being entered; false when a check stopped it or it failed. When row 1041
    // asks for it, the single SMS for the saved note is offered afterwards.
    bool act_okExecute();
    void act_scExecute();  // "删除(F4)"
    void Act_pclExecute(); // "批处理": the batch window on the list's notes

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Construction (SaleXSDActions.cpp): the actions, the tool bar and the modes of every part.
    void buildActions();
    void registerModes();
    void FormCreate();
    // The option rows read when the window is shown, and the firm's terms on every part.
    void LoadNoteOptions();
    // The note's totals from its lines; the money in words and the enabling after a change of the lines.
    void updateTotals();
    void refreshLineSummary();
    void enterEdit(NoteHeaderRules::Entry entry);
    void leaveEdit();
    // Saving, deleting and states (SaleXSDSave.cpp).
    void wireSaveAndStates();
    void stateCommand(int command);
    // The steps of "存盘(F6)", in their order: the note as entered (the line being typed posted first;
    // `currentLine` is that line, -1 for none); the checks, each stopping with its message where the cursor
    // goes; the credit-limit question; after the write, the SMS values the note offers, the note shown as
    // stored, and the action the settings ask for after a save.
    bool takeEnteredNote(NoteSave::Note *note, int *currentLine);
    bool passesSaveChecks(QSqlDatabase db, const NoteSave::Note &note, int currentLine);
    bool creditAccepted(QSqlDatabase db, const NoteSave::Note &note);
    bool takeSmsValues(const NoteSave::Note &note, const NoteSave::Result &r, NoteSmsValues *sms) const;
    void showNoteAsSaved(const NoteSave::Note &note, const NoteSave::Result &r);
    void runAfterSaveAction();
    // The list's row being entered or edited given up (after a save, the note shown as stored instead).
    void dropListEdit();
    void reportError(const QString &message);

    QString m_actionCaption;
    bool m_autoCode = false;
    bool m_allowEdit = false;
    QString m_editStartCode;
    NoteHeaderRules::Entry m_entry = NoteHeaderRules::Entry::None;
    Settings::Snapshot m_settings;
    bool m_firstShow = true;
    int m_splitterDefault = 409;

    BrowseEditController *m_modes = nullptr;
    DataSet *m_list = nullptr;  // Qry_Xsfh: the notes found; its current row is the header
    DataSet *m_lines = nullptr; // qry_xsfh_content: the lines of the current note
    SaleXSDMasterLists *m_masters = nullptr;
    SaleXSDListPanel *m_listPanel = nullptr;
    SaleXSDHeaderEditor *m_header = nullptr;
    SaleXSDLineEditor *m_lineEditor = nullptr;
    QSplitter *m_splitter = nullptr;

    QHash<QString, QAction *> m_actions; // by objectName
    QMenu *m_moreMenu = nullptr;
};
