#pragma once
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
    struct Field
    {
        QString field;
        QString label;
        Kind kind = Kind::Text;
        QString pickType; // Options.A_Type for PickList, "tProductType" for the category list
        int maxLength = 50;
        int page = 0; // detail page
    };
    struct Column
    {
        QString field;
        QString title;
        int width = 80;
        bool hidden = false;
        QString widest; // a value at its widest: the column is made at least wide enough to show it whole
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
    QList<Field> fields;
    QList<Column> columns;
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
