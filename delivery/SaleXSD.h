#pragma once
#include "delivery/NoteHeaderRules.h"
#include "delivery/NoteLineMath.h"
#include "delivery/NoteListQuery.h"
#include "delivery/SaleXSDDropLists.h"
#include "shell/NotePickTarget.h"
#include "shell/SettingsEncoding.h"
#include "shell/SettingsRows.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>

class BrowseEditController;
class DBGrid;
class DataSet;
class DataSetModel;
class LookupRows;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;
class TPeriodButton;

// "送货单管理": the delivery-note window. Left, the note list found by the quick-search conditions;
// right, the current note: header, state boxes, line tool panel and line grid. New, edit and copy put
// the window into edit mode, where the header and the lines are entered; the list is then locked.
// Header and lines are edited in memory (cached) until the note is saved.
//
// One instance at a time (instance()). Settings rows and the firm's terms are read through Settings
// (shell/SettingsService.h); the rows the window keeps as of its opening through option().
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
    QMenu *listMenu() const { return m_listMenu; }

    // --- header ---------------------------------------------------------------------------------------
    bool isEditing() const;
    NoteHeaderRules::Entry entry() const { return m_entry; }
    void act_xzExecute();   // "新增(F2)"
    void act_xgExecute();   // "编辑(F3)"
    void act_canExecute();  // "撤销(F7)" (asks first)
    void Act_copyExecute(); // "复制(F5)"
    bool autoCode() const { return m_autoCode; }
    bool allowEdit() const { return m_allowEdit; }
    QString HandManSource() const { return m_options.value(SettingsRow::kSalesmanSource); }
    QString BzSource() const { return m_options.value(SettingsRow::kRemarkSource); }
    // The option value read when the window was shown (rows 1046 ... 1109), and whether it is a set flag.
    QString option(int row) const { return m_options.value(row); }
    bool optionOn(int row) const { return SettingsEncoding::isFlagOn(m_options.value(row)); }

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
    DBGrid *listGrid() const { return m_listGrid; }
    DBGrid *lineGrid() const { return m_lineGrid; }
    QSplitter *splitter() const { return m_splitter; }
    // The product of ItemCode with this code / name / spec (exact, case-sensitive), if any.
    std::optional<Product> findProduct(const QString &field, const QString &value) const;

    // "存盘(F6)" runs saveHook (act_okExecute unless replaced); true when the note was saved.
    std::function<bool(TFSaleXSD &)> saveHook;
    // --- saving, deleting and states (SaleXSDSave.cpp) -----------------------------------------------
    bool act_okExecute();  // saves the note being entered; false when a check stopped it or it failed
    void act_scExecute();  // "删除(F4)"
    void N16Click();       // "签回" / "反签"
    void N17Click();       // "收款" / "反收"
    void N18Click();       // "作废" / "弃废"
    void Act_pclExecute(); // "批处理": the batch window on the list's notes
    // What the single-SMS window gets after a save when row 1041 is "1".
    struct SmsHandOff
    {
        QString mobile, contact, code;
        QDate orderDate;
    };
    // Filled by the SMS subsystem; until then nothing opens after a save.
    std::function<void(TFSaleXSD &, const SmsHandOff &)> smsHook;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Construction (SaleXSDLayout.cpp).
    void buildActions();
    QWidget *buildSearchGroup();
    QWidget *buildListSide();
    QWidget *buildNoteSide();
    QWidget *buildHeaderGroup();
    QWidget *buildLinePanel();
    void buildLineGrid();
    void buildListGrid();
    void bindHeader();
    void registerModes();
    void FormCreate();
    // Options and terms (SaleXSDOptions.cpp).
    void LoadNoteOptions();
    void ApplyFieldCaptions();
    // Lists and data (SaleXSDList.cpp).
    void openDropLists();
    void fillLookupLists(); // the customer and product drop-downs from Qry_Dropclient and Qry_DropProduct
    // After a save: the customer and the products the note names are read again, with what was added
    // to Client and ItemCode since they were read; only those records change in the drop-downs.
    void takeSavedMasters(const QString &clientCode, const QStringList &productCodes);
    // The drop-downs and search boxes take these rows of Qry_Dropclient and Qry_DropProduct (changed
    // or added after the last).
    void showMasterRows(const QList<int> &clientRows, const QList<int> &productRows);
    // The saved note's row in the list: added (a new note) or read again in place, and made current.
    void showSavedNote(const QString &code, bool added);
    void refillCombo(QComboBox *box, const QStringList &values);
    void reportError(const QString &message);
    void updateNavigation();
    void buildListMenu();
    void formatListFields();
    void formatLineFields();
    void reloadLines(const QVariant &code);
    void refreshLineSummary();
    // Header (SaleXSDHeader.cpp).
    void enterEdit(NoteHeaderRules::Entry entry);
    void leaveEdit();
    void fillNewHeader();
    void onClientChanged(bool byName);
    void learn(const QString &type, const QString &value, int row, QComboBox *list);
    void wireHeaderHandlers();
    // Saving, deleting and states (SaleXSDSave.cpp).
    void wireSaveAndStates();
    void stateCommand(int command);
    // Lines (SaleXSDLines.cpp).
    void wireLineHandlers();
    void onLineKeyChanged(const QString &field);
    void fillLine(const Product &p, bool setQuantity);
    void recomputeLine();
    void updateTotals();
    bool beforeLineInsert();
    double priceFor(const QString &productCode, double preset);
    void onEllipsis(int row, const QString &field);

    QString m_actionCaption;
    bool m_autoCode = false;
    bool m_allowEdit = false;
    QString m_editStartCode;
    NoteHeaderRules::Entry m_entry = NoteHeaderRules::Entry::None;
    QHash<int, QString> m_options;
    bool m_firstShow = true;
    int m_splitterDefault = 409;

    BrowseEditController *m_modes = nullptr;
    DataSet *m_list = nullptr;
    DataSet *m_lines = nullptr;
    DataSet *m_clients = nullptr;        // Qry_Dropclient
    DataSet *m_products = nullptr;       // Qry_DropProduct
    QList<DropListRows> m_customerDrops; // the header's customer drop-downs, in their shapes' order
    QList<DropListRows> m_productDrops;  // the line grid's product drop-downs
    // Their records as the boxes and the line grid's cell editors show them (one set per shape).
    QList<LookupRows *> m_customerRecords;
    QList<LookupRows *> m_productRecords;
    DataSetModel *m_listModel = nullptr;
    DataSetModel *m_lineModel = nullptr;
    DBGrid *m_listGrid = nullptr;
    DBGrid *m_lineGrid = nullptr;
    QSplitter *m_splitter = nullptr;
    QTabWidget *m_tabs = nullptr;

    QHash<QString, QAction *> m_actions; // by objectName
    QMenu *m_moreMenu = nullptr;
    QMenu *m_lineMenu = nullptr;
    QMenu *m_listMenu = nullptr;

    // Quick search.
    QGroupBox *m_searchGroup = nullptr;
    QHash<QString, QWidget *> m_search; // by the list column searched
    QDateEdit *m_orderFrom = nullptr, *m_orderTo = nullptr, *m_makeFrom = nullptr, *m_makeTo = nullptr;
    TPeriodButton *m_orderPeriod = nullptr, *m_makePeriod = nullptr;
    QCheckBox *m_stateSearch[4] = {};
    QHash<QString, QLabel *> m_searchLabels; // by column

    // Header.
    QGroupBox *m_headerGroup = nullptr;
    QHash<QString, QWidget *> m_header;      // editor by column
    QHash<QString, QLabel *> m_headerLabels; // label by column
    QLineEdit *m_moneyWords = nullptr;
    QCheckBox *m_stateBoxes[4] = {};
    QGroupBox *m_stateGroup = nullptr;

    // Line tool panel.
    QLineEdit *m_barCode = nullptr;
    QLineEdit *m_defaultQty = nullptr;
    QToolButton *m_pickProduct = nullptr;
    QToolButton *m_addLine = nullptr;
    QToolButton *m_removeLine = nullptr;
};
