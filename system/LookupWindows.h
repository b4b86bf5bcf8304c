#pragma once
#include <QDialog>

class DBGrid;
class DataSet;
class DataSetModel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "邮政编码查询": the post codes with their telephone area codes (Report.db, table PostCode), filtered
// by region name or by post code as the user types. Modal.
class TFrmPostCodeQuery : public QDialog
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("邮政编码查询");
    explicit TFrmPostCodeQuery(QWidget *owner = nullptr);

    DataSet *query() const { return Qry_TempQuery; }

    void RzBitBtn2Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void Edit1Change(const QString &text);
    void Edit2Change(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QRadioButton *m_byRegion = nullptr;   // "按行政区"
    QRadioButton *m_byPostCode = nullptr; // "按邮政编码"
    QLineEdit *m_regionBox = nullptr;     // region
    QLineEdit *m_postCodeBox = nullptr;   // post code
    DBGrid *m_postCodeGrid = nullptr;
    QPushButton *m_refreshButton = nullptr; // "刷新"
    QPushButton *m_returnButton = nullptr;  // "返回"

    void filterOn(const QString &text, const QStringList &fields);

    DataSet *Qry_TempQuery = nullptr;
    DataSetModel *m_model = nullptr;
    bool m_shownOnce = false;
};

// "身份证校验": checks the form of a resident ID number and shows the region of issue, the birth date and
// the sex it encodes. Modal.
class TFrmIDCardQuery : public QDialog
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("身份证校验");
    explicit TFrmIDCardQuery(QWidget *owner = nullptr);

    void RzBitBtn2Click();

private:
    QLineEdit *m_idNumberBox = nullptr;
    QPushButton *m_queryButton = nullptr;  // "查询"
    QPushButton *m_cancelButton = nullptr; // "取消"
    QPlainTextEdit *m_resultText = nullptr;
};
