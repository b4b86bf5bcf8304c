/*
 * Dialog offering three deletions: notes only, everything, or notes within a date range, with the
 * date edits enabled only for the range choice. Confirming first keeps a copy of the database and
 * runs DataMaintenance::initialise only when that copy's path comes back non-empty, all under a
 * wait box. The outcome, with the copy's path on success, is reported and the dialog closes either
 * way.
 */
#include "system/SysInitWindow.h"

#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/os/Clock.h"
#include "platform/widgets/DateTyping.h"
#include "platform/widgets/MessageService.h"
#include "shell/WaitWindow.h"
#include "system/DataMaintenance.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TFrmSysinitialize::TFrmSysinitialize(QWidget *owner, const QString &actionCaption) : TSystemDialog(owner, actionCaption)
{
    setObjectName(QStringLiteral("FrmSysinitialize"));
    setWindowTitle(kCaption);
    setFixedSize(409, 238);

    m_allNotes = new QRadioButton(QStringLiteral("保留基础资料，删除所有有的送货数据。"), this);
    m_allNotes->setObjectName(QStringLiteral("allNotes"));
    m_allNotes->setGeometry(32, 24, 350, 22);
    m_allNotes->setChecked(true);
    m_everything = new QRadioButton(QStringLiteral("删除基础资料以及所有的送货数据。"), this);
    m_everything->setObjectName(QStringLiteral("everything"));
    m_everything->setGeometry(32, 60, 350, 22);
    m_notesBetween = new QRadioButton(QStringLiteral("删除指定时间的送货数据。"), this);
    m_notesBetween->setObjectName(QStringLiteral("notesBetween"));
    m_notesBetween->setGeometry(32, 96, 350, 22);

    auto *label = new QLabel(QStringLiteral("送货日期："), this);
    label->setGeometry(52, 132, 70, 22);
    const QDate today = Clock::instance().today();
    // The range defaults to 1 January to 31 December of the current year by the application clock.
    m_fromDate = new QDateEdit(QDate(today.year(), 1, 1), this);
    m_fromDate->setObjectName(QStringLiteral("fromDate"));
    m_fromDate->setCalendarPopup(true);
    m_fromDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_fromDate->setGeometry(124, 132, 110, 22);
    m_toDate = new QDateEdit(QDate(today.year(), 12, 31), this);
    m_toDate->setObjectName(QStringLiteral("toDate"));
    m_toDate->setCalendarPopup(true);
    m_toDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_toDate->setGeometry(250, 132, 110, 22);
    // Dates typed whole, as in the note window.
    DateTyping::install(m_fromDate);
    DateTyping::install(m_toDate);
    auto *dash = new QLabel(QStringLiteral("-"), this);
    dash->setGeometry(238, 132, 10, 22);

    m_okButton = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    m_okButton->setGeometry(218, 190, 80, 26);
    m_cancelButton = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_cancelButton->setObjectName(QStringLiteral("RzBitBtn2"));
    m_cancelButton->setGeometry(308, 190, 80, 26);

    // toggled fires for the button being cleared as well as the one being set, so the handler runs
    // twice per change; it only reads state, so repeats do no harm.
    for (QRadioButton *b : {m_allNotes, m_everything, m_notesBetween})
        connect(b, &QRadioButton::toggled, this, &TFrmSysinitialize::RadioButton3Click);
    connect(m_okButton, &QPushButton::clicked, this, &TFrmSysinitialize::RzBitBtn1Click);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Called once so the date edits start disabled, since "allNotes" is checked.
    RadioButton3Click();
}

void TFrmSysinitialize::RadioButton3Click()
{
    const bool range = m_notesBetween->isChecked();
    m_fromDate->setEnabled(range);
    m_toDate->setEnabled(range);
}

void TFrmSysinitialize::RzBitBtn1Click()
{
    if (!MessageService::askBeforeLoss(this, QStringLiteral("您确定要删除选中项目中的数据吗？"),
                                       QStringLiteral("询问")))
        return;
    using DataMaintenance::InitChoice;
    // Anything other than the first two choices means the date range; both dates are passed
    // whatever the choice.
    const InitChoice choice = m_allNotes->isChecked()     ? InitChoice::Notes
                              : m_everything->isChecked() ? InitChoice::Everything
                                                          : InitChoice::NotesInRange;
    QString error;
    QString safetyCopy;
    bool ok = false;
    {
        WaitBox wait(this, QStringLiteral("数据删除中，请稍后..."));
        // Lets the wait box paint before the blocking work starts.
        QApplication::processEvents();
        // What is deleted can be had back: the database as it was goes to the backup folder first, and
        // nothing is deleted when it cannot be kept.
        safetyCopy = DataMaintenance::keepSafetyCopy(Database::con1(), AppPaths::programDir(),
                                                     DataMaintenance::SafetyCopy::BeforeInitialisation,
                                                     Clock::instance().now(), &error);
        // Short-circuits: no deletion happens without a safety copy, and `error` holds the reason
        // from whichever step failed.
        ok = !safetyCopy.isEmpty()
             && DataMaintenance::initialise(Database::con1(), choice, m_fromDate->date(), m_toDate->date(), &error);
    }
    if (ok)
        MessageService::information(this, QStringLiteral("数据删除完毕！\r删除前的数据已另存为：")
                                              + QDir::toNativeSeparators(safetyCopy));
    else
        MessageService::error(this, QStringLiteral("数据删除失败，原因：\r") + error);
    // The dialog closes after a failure as well as after success.
    accept();
}
