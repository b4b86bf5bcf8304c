#pragma once
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFrmSysEvent;

// "日志属性": one log entry in detail, stepping the viewer's current row with F2 / F3 and copying the
// entry to the clipboard with Ctrl+C. Modal over the viewer.
class TFrmLogProperty : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmLogProperty(TFrmSysEvent *viewer);

    void prior();
    void next();
    void BitBtn3Click(); // copy

    void showEntry();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The window sees F2, F3 and Ctrl+C before its fields do.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_dateBox = nullptr;             // 日期
    QLineEdit *m_typeBox = nullptr;             // 类型
    QLineEdit *m_userCodeBox = nullptr;         // 用户编号
    QLineEdit *m_userNameBox = nullptr;         // 用户名称
    QLineEdit *m_computerBox = nullptr;         // 计算机
    QLineEdit *m_ipAddressBox = nullptr;        // IP地址
    QLineEdit *m_logIdBox = nullptr;            // 日志ID
    QPlainTextEdit *m_descriptionBox = nullptr; // 描述

    bool handleKey(QKeyEvent *event);

    TFrmSysEvent *m_viewer;
};
