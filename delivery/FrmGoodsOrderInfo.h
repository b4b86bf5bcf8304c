#pragma once
#include "shell/SettingsBinder.h"
#include "shell/SystemDialog.h"

#include <QHash>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

// "送货单参数设置": the delivery-note parameters, six tabs of settings rows, the note and statement layout
// that may be made the only default of its class, and the fixed printer for notes. Controls are named
// after their rows ("Chk1062", "Cbo1011", "Spin1074", "Edt1075", ...).
class TFrmGoodsOrderInfo : public TSystemDialog
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("送货单参数设置");
    static inline const QString kSavedMessage = QStringLiteral("送货单参数设置成功！");
    static inline const QString kBadQuantityMessage =
        QStringLiteral("开单时默认数量必须是数字（可带一个小数点），请重新输入！");

    explicit TFrmGoodsOrderInfo(QWidget *owner = nullptr, const QString &actionCaption = kCaption);

    const SettingsBinder &binder() const { return m_binder; }
    QTabWidget *pages() const { return m_pages; }

    // Whether a default quantity may be stored: empty, or digits with at most one point and a digit.
    static bool isQuantityText(const QString &text);

    // "确定(&O)": validates, saves the rows (and the single default layouts) in one transaction, refreshes
    // the cache and the report variables, tells the user and closes. False when nothing was saved.
    bool save();
    // Fills the two layout drop-downs from Report.db (each time their tab is shown, and before saving when
    // it never was); the default layout of each class is chosen.
    void loadLayouts();
    bool layoutsLoaded() const { return m_layoutsLoaded; }

private:
    QWidget *buildFirstTab();
    QWidget *buildSecondTab();
    QWidget *buildFieldsTab();
    QWidget *buildMemoryTab();
    QWidget *buildPrintTab();
    QWidget *buildRemarkTab();
    QCheckBox *check(int row, const QString &caption, bool ticked, QWidget *parent);
    QComboBox *list(int row, const QStringList &items, QWidget *parent);
    void bindRows();
    void relabel();
    void loadPrinters();
    void fillLayouts(QComboBox *combo, const QString &className);

    SettingsBinder m_binder;
    QTabWidget *m_pages = nullptr;
    QHash<int, QCheckBox *> m_checks;
    QHash<int, QComboBox *> m_lists;
    QLineEdit *m_quantity = nullptr;
    QSpinBox *m_maxLines = nullptr;
    QSpinBox *m_addDays = nullptr;
    QHash<int, QLineEdit *> m_edits;
    QComboBox *m_noteLayouts = nullptr;
    QComboBox *m_statementLayouts = nullptr;
    QComboBox *m_printers = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    QComboBox *m_colours = nullptr;
    QRadioButton *m_align[3] = {};
    bool m_layoutsLoaded = false;
};
