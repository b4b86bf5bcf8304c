#pragma once
#include <QDate>
#include <QDialog>

class QLineEdit;
class QTextBrowser;
class QToolButton;

// "跟踪物流状态": the local tracking page "Express.htm" beside one delivery note's code, customer,
// carrier, waybill number and date, so the clerk can look the shipment up with the carrier.
class TFrmExpressTrack : public QDialog
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("跟踪物流状态");
    static inline const QString kPageFile = QStringLiteral("Express.htm");

    // What the note window hands over.
    struct Note
    {
        QString code;       // 送货单号
        QString clientName; // 客户名称
        QString carrier;    // 快递物流 (托运公司)
        QString waybill;    // 货运单号
        QDate date;         // 送货日期
    };

    explicit TFrmExpressTrack(QWidget *owner = nullptr);
    void setNote(const Note &note);

    // The note window's tracking command: shows the window for `note` modally and frees it.
    static int showForNote(QWidget *owner, const Note &note);

    void RzToolButton9Click(); // "刷新物流"
    void SpeedButton1Click();  // copy the waybill number

private:
    QLineEdit *m_waybillBox = nullptr;  // waybill
    QLineEdit *m_customerBox = nullptr; // customer
    QLineEdit *m_noteCodeBox = nullptr; // note code
    QLineEdit *m_carrierBox = nullptr;  // carrier
    QLineEdit *m_dateBox = nullptr;     // date
    QTextBrowser *m_trackingPage = nullptr;
};
