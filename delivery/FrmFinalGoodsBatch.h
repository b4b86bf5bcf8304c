#pragma once
#include "delivery/NoteStates.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QRadioButton;

// "批量处理": one state change (or deleting) for every note of the note window's list, or for the
// selected ones. Each note is changed in its own transaction after its states are read again, so a
// note another workstation changed meanwhile is judged as it is now; deleting logs "删除" per note.
class TFrmFinalGoodsBatch : public QDialog
{
    Q_OBJECT
public:
    // `allCodes`: the list's notes in list order; `selectedCodes`: the selected ones with the current
    // note (the order of the list). `withDelete`: "批删除" is offered.
    TFrmFinalGoodsBatch(QWidget *owner, const QStringList &allCodes, const QStringList &selectedCodes, bool withDelete,
                        const QString &logCaption);

    QComboBox *ComboBox1() const { return m_ops; }
    QRadioButton *allRows() const { return m_all; }
    // "确定(&O)": asks, runs the operation and closes; stays open when the question is declined or the
    // right is missing.
    void RzBitBtn2Click();
    // Notes actually changed by the last run.
    int changedCount() const { return m_changed; }

private:
    QStringList m_allCodes, m_selectedCodes;
    QString m_logCaption;
    QComboBox *m_ops = nullptr;
    QRadioButton *m_all = nullptr, *m_selected = nullptr;
    int m_changed = 0;
};
