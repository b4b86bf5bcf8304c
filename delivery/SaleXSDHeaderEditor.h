#pragma once
#include "delivery/SaleXSDMasterLists.h"
#include "shell/BrowseEditController.h"
#include "shell/NotePickTarget.h"
#include "shell/SettingsService.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <functional>

class DataSet;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// The note window's header: the header boxes bound to the current row of the note list, their labels,
// the money in words, the state boxes, the maker and state details below the lines, the customer fill
// (a customer chosen or typed fills address, contact, payment ...) and the learning of typed values
// into the pick lists.
class SaleXSDHeaderEditor : public QObject
{
    Q_OBJECT
public:
    // Builds its boxes as children of `window`; `list` is the note list whose current row is the header,
    // `settings` the window's option rows, `target` the window the customer picker writes into.
    SaleXSDHeaderEditor(QWidget *window, DataSet *list, const SaleXSDMasterLists &masters, BrowseEditController &modes,
                        NotePickTarget &target, const Settings::Snapshot &settings);

    QWidget *headerBox() const;
    QWidget *stateBox() const;
    QWidget *detailsBox() const { return m_details; }
    // Whether `w` is a box of the header (Enter there moves on to the next box).
    bool isHeaderBox(const QWidget *w) const;

    // Gives the header's widgets to `modes`: editors typed into in edit mode, the customer button in
    // edit mode only, the number box after `numberBox`.
    void registerModes(std::function<bool(BrowseEditController::Mode)> numberBox);
    // The customer drop-downs over the masters' records and the header's pick lists.
    void openLists();
    // After a save: the customer records changed or added.
    void followCustomers(const SaleXSDMasterLists::Saved &saved);

    // "新增": a new header row with its defaults; false when none was added.
    bool startNew(bool autoCode, const QString &autoText);
    // "复制": a new header row with `values` (the copied fields); false when none was added.
    bool startCopy(const QHash<QString, QVariant> &values, bool autoCode, const QString &autoText);
    // Writes a customer into the header being entered.
    void applyCustomer(const NotePickTarget::Customer &c);
    QString customerCode() const;
    void focusCustomer();
    // Gives the focus to the box of `field`; false when the header has none.
    bool focusField(const QString &field);
    void setMoneyWords(const QString &text);
    // The signer, payer and voider details show only for a note in that state, and only while browsing.
    void showStateDetails(bool browsing);

    // The firm's terms on the labels and the group, the key labels' style; the state boxes' colours.
    void applyTerms();
    void applyStateColours();

private:
    void build(QWidget *window);
    void buildStates(QWidget *window);
    void buildDetails(QWidget *window);
    void bind();
    void wireHandlers();
    void fillNew(bool autoCode, const QString &autoText);
    void onClientChanged(bool byName);
    QComboBox *combo(const QString &field) const;

    QWidget *m_window;
    DataSet *m_list;
    const SaleXSDMasterLists &m_masters;
    BrowseEditController &m_modes;
    NotePickTarget &m_target;
    const Settings::Snapshot &m_settings;
    QGroupBox *m_headerGroup = nullptr;
    QGroupBox *m_stateGroup = nullptr;
    QWidget *m_details = nullptr;
    QToolButton *m_pickCustomer = nullptr;
    QHash<QString, QWidget *> m_header;      // editor by column
    QHash<QString, QLabel *> m_headerLabels; // label by column
    QLineEdit *m_moneyWords = nullptr;
    QCheckBox *m_stateBoxes[4] = {};
};
