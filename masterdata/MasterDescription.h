#pragma once
#include "shell/ListDataSets.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What makes one master-data window (customers, products) different from the other: the frame
// (TFrmMaster) reads everything it needs from this description.
struct MasterDescription
{
    // A table that keeps copies of the master row: on every save of an edited row the copies of the old
    // code are rewritten (target column = value of the master field).
    struct Cascade
    {
        QString table;
        QString keyColumn;                      // the copy of the code
        QList<QPair<QString, QString>> columns; // target column, master field
    };
    // Money: an amount (a credit limit), shown with 2 decimals; Price: a unit price or cost, shown with the
    // decimals it has (at least 2, up to 4).
    enum class Kind { Text, PickList, Memo, Check, Money, Price };
    // One column of the table, once: its editor on a detail page, its column in the list grid, its
    // mapping list in the Excel import. The window, the grid, the designer's fields and the import all
    // read these rows; built with the calls below, e.g.
    //   Row("TaxNumber").edit("税    号：").onPage(1).inGrid("税号", 70).hidden().imported()
    struct Row
    {
        QString field;
        // The editor: its label ("" for none), kind, pick list (Options.A_Type, "tProductType" for the
        // categories), the width typed text is cut to and the detail page.
        QString label;
        Kind kind = Kind::Text;
        QString pickType;
        int maxLength = 50;
        int page = 0;
        // The list grid: its title ("" for no column), width, hidden at first, a value at its widest (the
        // column is made wide enough to show it whole).
        QString title;
        int width = 80;
        bool gridHidden = false;
        QString widest;
        // The Excel import's mapping list: its label ("" when the import does not offer the column).
        QString importLabel;

        explicit Row(const char *column) : field(QString::fromLatin1(column)) {}
        Row edit(const char *caption, Kind k = Kind::Text, const QString &list = {}) const;
        Row chars(int width) const; // what the editor takes (text and pick lists)
        Row onPage(int p) const;
        Row inGrid(const char *caption, int pixels) const;
        Row hidden() const;
        Row widestValue(const QString &value) const;
        Row imported(const char *caption = nullptr) const; // the import's label; default: the editor's
    };
    struct ImportField
    {
        QString label;  // "产品编号：", "地    址：" ...
        QString column; // "code", "address" ...
        bool numeric = false;
    };
    struct SearchBox
    {
        QString column;
        QString label;
    };

    QString table;          // "Client", "ItemCode"
    QString formName;       // Config.ini section and objectName
    QString caption;        // designed caption
    QString actionName;     // the main window's action (its caption is used in log texts)
    QString layoutCode;     // list layout
    QString numberingClass; // BillInfo.A_ClassName
    QString codeWord;       // in log texts: " 客户编码："
    QString nameWord;       // in log texts: " 客户名称："
    QString inUseWord;      // opens the in-use refusal: "客户编号：", "产品编码："
    QString codeCaption;    // "客户编号" (messages)
    QString nameCaption;    // "客户名称"
    QString recordWord;     // "客户" (messages: "更新所有客户的助记码")
    QString spellField;     // "spell" / "Spell"
    QString probeTable;     // in-use probe: a row here with probeColumn = code refuses the delete
    QString probeColumn;
    QString quotationColumn; // tQuotation column holding the code: deleted with the row
    QString deleteOneQuestion;
    int orderRow = 0; // settings row: quotations latest first
    int rightNew = 0, rightEdit = 0, rightDelete = 0, rightPrint = 0, rightDesign = 0;
    QStringList pages;
    QList<SearchBox> searchBoxes;
    // Every column of the table, the editors' order on their pages being the rows' order.
    QList<Row> rows;
    // The list grid's order; rows with a grid column it does not name follow in their own order.
    QStringList gridOrder;
    // The import's mapping lists in the order of the group; imported rows it does not name follow.
    QStringList importOrder;
    QString dataSetName; // the designer's name of the list: formName + "." + dataSetName

    // Derived from the rows (never listed by hand): the rows with a detail editor, the rows with a grid
    // column in the grid's order, the import's mapping lists and the designer's fields of the list.
    QList<Row> fields;
    QList<Row> columns;
    QList<ImportField> importFields;
    ListDataSets::Entry dataSet;
    QList<Cascade> cascades;
    QList<QPair<int, QString>> terms; // custom term number, field it renames (label and grid title)

    // The width the window's editor gives `column` (letter case ignored), which typed text is cut to; 0 where
    // the window sets none (memo, money and check fields, columns without an editor).
    int typedWidth(const QString &column) const;
    // The kind of the field behind a list column (letter case ignored); Text where no field is described.
    Kind kindOf(const QString &column) const;
    // Whether the window edits `column` in a box of several lines (a memo); every other text is one line.
    bool holdsLines(const QString &column) const;

    static const MasterDescription &customers();
    static const MasterDescription &products();
};
