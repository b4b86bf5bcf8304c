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
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr; // from
    QDateEdit *DateTimePicker2 = nullptr; // to
    QPushButton *RzBitBtn1 = nullptr;     // "确定(&O)"
    QPushButton *RzBitBtn2 = nullptr;     // "取消(&C)"
};
