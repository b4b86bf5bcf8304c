#pragma once
#include <QDialog>
#include <QString>

#include "shell/LayoutStore.h"

class QCheckBox;
class QLabel;
class QTableWidget;

// The layout chooser "格式选择": prints or previews the data its opener prepared with one of the class's
// stored layouts, optionally without prices; the layout selected when it closes becomes the class's
// default. Developer keys: Ctrl+Alt+R offers designing, importing, replacing and deleting layouts to the
// users holding those rights; Ctrl+Alt+D removes Report.db (super users, after asking, keeping a copy).
class TFrmSelectReport : public QDialog
{
    Q_OBJECT
public:
    enum class DevFunction { Design, Import, Replace, Delete };

    TFrmSelectReport(QWidget *owner, const QString &className, bool print, qint64 rowCount,
                     const LayoutStore &store = LayoutStore());

    QString className() const { return m_class; }
    const QList<StoredLayout> &layouts() const { return m_layouts; }
    // What the green title names ("送货单" or the firm's term for it, "对账单").
    void setDocumentName(const QString &name);
    // "不显示单价和金额" as the chooser opens.
    void setHidePrices(bool hide);
    int currentIndex() const;
    void selectRow(int row);

    // "确定(&O)" / double click: print or preview with the selected layout. The window stays open.
    bool RzBitBtn2Click();
    // The functions the logged-in user may run (super users all; others by their system rights:
    // design and replace 10, import 9, delete 11).
    QList<DevFunction> allowedFunctions() const;
    // Runs one; refused with the rights message when not allowed. Import and replace read `file`
    // (asked for when empty) and refuse anything that does not load as a layout.
    bool runFunction(DevFunction f, const QString &file = QString());
    // Ctrl+Alt+D.
    bool deleteReportDb();

    static QString functionCaption(DevFunction f);

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reload(qint64 selectId = 0);
    void makeSelectedDefault();

    QLabel *m_kindLabel = nullptr;
    QCheckBox *m_hidePricesBox = nullptr; // "不显示单价和金额"
    QTableWidget *m_layoutList = nullptr;

    QString m_class;
    bool m_print;
    qint64 m_rowCount;
    LayoutStore m_store;
    QList<StoredLayout> m_layouts;
    bool m_closed = false;
};

namespace SelectReportLayout {
// The main window's service: the chooser on the class's layouts, shown modally. Nothing when Report.db
// is missing (the user is told there is no layout).
void open(const QString &className, bool print, qint64 rowCount, QWidget *owner);
} // namespace SelectReportLayout
