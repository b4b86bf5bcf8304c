#pragma once
#include "shell/SettingsBinder.h"
#include "shell/SystemDialog.h"

#include <QHash>
#include <QToolButton>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TBillRulesGrid;
class TSysFieldGrid;

// A colour box: shows a 32-bit colour value of the settings (system colours are kept as they are and
// shown in the window colour) and lets the user pick another.
class TColourBox : public QToolButton
{
    Q_OBJECT
public:
    explicit TColourBox(QWidget *parent = nullptr);
    quint32 value() const { return m_value; }
    void setValue(quint32 value);
    QColor shownColour() const;

signals:
    void changed();

private:
    void pick();
    quint32 m_value = 0;
};

// "系统参数设置": numbering rules, update check, backup on exit, log limits, clock synchronisation,
// start-up, background picture, feature switches, the renameable terms, state colours and the key-field
// label style. Rows that cannot be read show their defaults; the terms are saved only when their tab was
// shown; everything is written in one transaction.
class TFrmSysInfo : public TSystemDialog
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("系统参数设置");
    static inline const QString kSavedMessage = QStringLiteral("系统参数设置成功！");
    static inline const QString kNoFolderMessage = QStringLiteral("备份数据存放目录不存在，请重新选择！");
    static inline const QString kSyncDone = QStringLiteral("同步服务器时间成功！");

    explicit TFrmSysInfo(QWidget *owner = nullptr, const QString &actionCaption = kCaption);

    const SettingsBinder &binder() const { return m_binder; }
    QTabWidget *pages() const { return m_pages; }
    TBillRulesGrid *billGrid() const { return m_bills; }
    TSysFieldGrid *termsGrid() const { return m_terms; }
    QLabel *sampleLabel() const { return m_sample; }

    // "确定(&O)". False when nothing was saved (message shown).
    bool save();
    // "立即更新(&U)": sets the clock from the chosen server and tells the user the outcome.
    void syncNow();
    // Opens the terms grid (when its tab is shown).
    void loadTerms();

private:
    QWidget *buildNumberingTab();
    QWidget *buildFirstTab();
    QWidget *buildSecondTab();
    QWidget *buildTermsTab();
    QWidget *buildColoursTab();
    QCheckBox *check(int row, const QString &caption, QWidget *parent);
    void bindRows();
    void applyEnables();
    void updateSample();

    SettingsBinder m_binder;
    QTabWidget *m_pages = nullptr;
    TBillRulesGrid *m_bills = nullptr;
    TSysFieldGrid *m_terms = nullptr;
    QHash<int, QCheckBox *> m_checks;
    QRadioButton *m_restart[3] = {}; // never, monthly, daily
    QLineEdit *m_server = nullptr;
    QLineEdit *m_port = nullptr;
    QLineEdit *m_folder = nullptr;
    QToolButton *m_folderButton = nullptr;
    QSpinBox *m_backupDays = nullptr;
    QLabel *m_daysLabel = nullptr;
    QSpinBox *m_logMax = nullptr;
    QSpinBox *m_logDays = nullptr;
    QRadioButton *m_logKeepDays = nullptr;
    QRadioButton *m_logClearAll = nullptr;
    QComboBox *m_timeServer = nullptr;
    QLabel *m_timeServerLabel = nullptr;
    QPushButton *m_syncButton = nullptr;
    QCheckBox *m_autoStart = nullptr;
    QLineEdit *m_picture = nullptr;
    QRadioButton *m_centred = nullptr;
    QRadioButton *m_stretched = nullptr;
    QHash<int, TColourBox *> m_colours;
    QList<QWidget *> m_stateColourWidgets;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_italic = nullptr;
    QCheckBox *m_underline = nullptr;
    QLabel *m_sample = nullptr;
    bool m_autoStartLoaded = false;
};
