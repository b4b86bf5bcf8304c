#pragma once
#include <QDialog>

class DataSet;
class DataSetModel;
class DBGrid;
class QAction;
class QLineEdit;
class QPlainTextEdit;

// "短信发送记录": the send log, newest first unless "先进先出" is chosen; clear, export, find, filter,
// first/previous/next/last on F1-F4, and the detail window of a row. The log has its own connection,
// let go when the window closes.
class TFrmSMSSendEvent : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSMSSendEvent(QWidget *owner = nullptr);
    ~TFrmSMSSendEvent() override;

    DataSet *log() const { return m_log; }
    DBGrid *grid() const { return m_grid; }
    QAction *action(const QString &name) const;

    void reload();
    void clearLog();
    void showProperties();
    void setNewestFirst(bool on);
    bool newestFirst() const { return m_newestFirst; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    DataSet *m_log = nullptr;
    DataSetModel *m_model = nullptr;
    DBGrid *m_grid = nullptr;
    QList<QAction *> m_actions;
    QAction *m_newest = nullptr;
    QAction *m_oldest = nullptr;
    bool m_newestFirst = true;
};

// "短信属性": the fields of the log window's current row, read-only; F2/F3 move to the previous/next row,
// Ctrl+C copies the row as text.
class TFrmSMSProperty : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSMSProperty(DataSet *log, QWidget *owner = nullptr);
    void showRow();
    // The clipboard text of the row shown.
    QString copyText() const;
    void copyToClipboard();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    DataSet *m_log;
    QLineEdit *m_date, *m_userCode, *m_userName, *m_computer, *m_ip, *m_id, *m_type;
    QPlainTextEdit *m_text;
};
