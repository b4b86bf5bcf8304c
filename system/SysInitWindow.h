#pragma once
#include "shell/SystemDialog.h"

class QDateEdit;
class QPushButton;
class QRadioButton;

// "系统初始化": deletes the delivery notes, or the notes with the base data and the log, or the notes of
// a date range, in one transaction.
class TFrmSysinitialize : public TSystemDialog
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("系统初始化");
    explicit TFrmSysinitialize(QWidget *owner = nullptr, const QString &actionCaption = kCaption);

    void RadioButton3Click();
    void RzBitBtn1Click();

private:
    QRadioButton *m_allNotes = nullptr;
    QRadioButton *m_everything = nullptr;
    QRadioButton *m_notesBetween = nullptr;
    QDateEdit *m_fromDate = nullptr;       // from
    QDateEdit *m_toDate = nullptr;         // to
    QPushButton *m_okButton = nullptr;     // "确定(&O)"
    QPushButton *m_cancelButton = nullptr; // "取消(&C)"
};
