#include "system/SysInitWindow.h"

#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/widgets/MessageService.h"
#include "shell/WaitWindow.h"
#include "system/DataMaintenance.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TFrmSysinitialize::TFrmSysinitialize(QWidget *owner, const QString &actionCaption) : TSystemDialog(owner, actionCaption)
{
    setObjectName(QStringLiteral("FrmSysinitialize"));
    setWindowTitle(kCaption);
    setFixedSize(409, 238);

    RadioButton1 = new QRadioButton(QStringLiteral("保留基础资料，删除所有有的送货数据。"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(32, 24, 350, 22);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("删除基础资料以及所有的送货数据。"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(32, 60, 350, 22);
    RadioButton3 = new QRadioButton(QStringLiteral("删除指定时间的送货数据。"), this);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setGeometry(32, 96, 350, 22);

    auto *label = new QLabel(QStringLiteral("送货日期："), this);
    label->setGeometry(52, 132, 70, 22);
    const QDate today = Clock::instance().today();
    DateTimePicker1 = new QDateEdit(QDate(today.year(), 1, 1), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setGeometry(124, 132, 110, 22);
    DateTimePicker2 = new QDateEdit(QDate(today.year(), 12, 31), this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker2->setGeometry(250, 132, 110, 22);
    auto *dash = new QLabel(QStringLiteral("-"), this);
    dash->setGeometry(238, 132, 10, 22);

    RzBitBtn1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setDefault(true);
    RzBitBtn1->setGeometry(218, 190, 80, 26);
    RzBitBtn2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn2->setGeometry(308, 190, 80, 26);

    for (QRadioButton *b : {RadioButton1, RadioButton2, RadioButton3})
        connect(b, &QRadioButton::toggled, this, &TFrmSysinitialize::RadioButton3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFrmSysinitialize::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    RadioButton3Click();
}

void TFrmSysinitialize::RadioButton3Click()
{
    const bool range = RadioButton3->isChecked();
    DateTimePicker1->setEnabled(range);
    DateTimePicker2->setEnabled(range);
}

void TFrmSysinitialize::RzBitBtn1Click()
{
    if (!MessageService::askYesNo(this, QStringLiteral("您确定要删除选中项目中的数据吗？"), QStringLiteral("询问")))
        return;
    using DataMaintenance::InitChoice;
    const InitChoice choice = RadioButton1->isChecked()   ? InitChoice::Notes
                              : RadioButton2->isChecked() ? InitChoice::Everything
                                                          : InitChoice::NotesInRange;
    QString error;
    bool ok = false;
    {
        WaitBox wait(this, QStringLiteral("数据删除中，请稍后..."));
        QApplication::processEvents();
        ok = DataMaintenance::initialise(Database::con1(), choice, DateTimePicker1->date(), DateTimePicker2->date(),
                                         &error);
    }
    if (ok)
        MessageService::information(this, QStringLiteral("数据删除完毕！"));
    else
        MessageService::error(this, QStringLiteral("数据删除失败，原因：\r") + error);
    accept();
}
