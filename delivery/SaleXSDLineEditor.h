#pragma once
#include "delivery/NoteLineMath.h"
#include "platform/widgets/ScanBox.h"
#include "shell/BrowseEditController.h"
#include "shell/NotePickTarget.h"
#include "shell/SettingsService.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <functional>

class DBGrid;
class DataSet;
class QAction;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;
class SaleXSDMasterLists;

// The note window's lines (SaleXSDLineEditor.cpp, what typing does in SaleXSDLineFill.cpp): the line tool panel (bar
// code, product choice, default quantity, add and remove), the line grid with its product look-ups, and what typing a
// line does: the product fill, the price from the price source, amounts and profit, the line limit and the price
// history.
class SaleXSDLineEditor : public QObject
{
    Q_OBJECT
public:
    // Builds its widgets as children of `window`; `lines` holds the lines of the note shown. `target`
    // is the window: the pickers write into it and its customer code prices the lines. `settings` gives
    // the window's option rows.
    SaleXSDLineEditor(QWidget *window, DataSet *lines, const SaleXSDMasterLists &masters, BrowseEditController &modes,
                      NotePickTarget &target, const Settings::Snapshot &settings);

    QWidget *toolPanel() const { return m_panel; }
    DBGrid *grid() const { return m_grid; }
    // Whether `w` is the line grid or inside it.
    bool isGridWidget(const QWidget *w) const;
    // The grid's own keys while it has the focus: Ctrl+A, Ctrl+D (its menu) and F3 on the price cell;
    // true when the key was used. `overriding`: the key is still a short-cut candidate.
    bool gridKey(QKeyEvent *key, bool overriding);

    // The window's line commands (追加一行, 删除一行, 从列表中选择产品) with their enabling.
    void takeActions(const QHash<QString, QAction *> &actions);
    // Options read when the window is shown: hidden and read-only columns, the default quantity.
    void applyOptions();
    // The option rows applyOptions reads.
    static QList<int> optionRows();
    void applyTerms();
    void loadLayout(const QString &section);
    void saveLayout(const QString &section);
    // The product look-ups over the masters' records and the unit and colour pick lists.
    void openLists();

    // The lines of note `code` (none for a null code).
    void reload(const QVariant &code);
    // The lines of a new note just saved as note `code`: the lines shown become the lines as stored, in
    // place, so the grid repaints only what the save changed. False when they cannot (then reload).
    bool keepSaved(const QString &code);
    // Lines taken into a copied note: values of `fields` per line.
    void copyLines(const QStringList &fields, const QList<QVariantList> &rows);
    void leaveEdit();
    // Footers drawn anew and summaryChanged() sent.
    void refreshSummary();

    bool appendLine();
    void deleteLine();
    // A code scanned into the bar-code box (as if typed there, then Enter): the product of the code as a
    // new line; a refused code stays selected.
    void scanBarCode(const QString &code);
    void showPriceHistory();
    NoteLineMath::Sums sums() const;
    QString moneyWords() const;

    bool hasProduct(const QString &code) const;
    void removeProduct(const QString &code);
    bool appendProduct(const NotePickTarget::Product &p, std::optional<double> quantity);
    QString defaultQuantityText() const;

signals:
    // Lines were added, removed or changed: footers are drawn anew; the window shows the money in words.
    void summaryChanged();
    // A line was posted: the note's totals are due.
    void linePosted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Enter in the bar-code box, in edit mode: the code's product appended, or refused.
    ScanBox::Outcome takeBarCode(const QString &code);
    // Looks the code up and appends its product; false when refused (the window has said why).
    bool addScannedProduct(const QString &code);
    // The columns that name the product of a line: typing one fills the line.
    inline static const QStringList kKeyFields{QStringLiteral("itemcode"), QStringLiteral("itemname"),
                                               QStringLiteral("spec")};

    void buildPanel(QWidget *window);
    void buildGrid(QWidget *window);
    void buildMenu(QWidget *window);
    void wireHandlers();
    void formatFields();
    void onKeyChanged(const QString &field);
    void fill(const NotePickTarget::Product &p, bool setQuantity);
    void recompute();
    bool beforeInsert();
    double priceFor(const QString &productCode, double preset);
    void reportError(const QString &message);

    QWidget *m_window;
    DataSet *m_lines;
    const SaleXSDMasterLists &m_masters;
    BrowseEditController &m_modes;
    NotePickTarget &m_target;
    QWidget *m_panel = nullptr;
    DBGrid *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    QLineEdit *m_barCode = nullptr;
    ScanBox *m_scan = nullptr;
    QLineEdit *m_defaultQty = nullptr;
    QToolButton *m_pickProduct = nullptr;
    QToolButton *m_addLine = nullptr;
    QToolButton *m_removeLine = nullptr;
    const Settings::Snapshot &m_settings;
};
