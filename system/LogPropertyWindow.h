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
    QLineEdit *DBEdit1 = nullptr;      // 日期
    QLineEdit *DBEdit2 = nullptr;      // 类型
    QLineEdit *DBEdit3 = nullptr;      // 用户编号
    QLineEdit *DBEdit4 = nullptr;      // 用户名称
    QLineEdit *DBEdit5 = nullptr;      // 计算机
    QLineEdit *DBEdit6 = nullptr;      // IP地址
    QLineEdit *DBEdit7 = nullptr;      // 日志ID
    QPlainTextEdit *DBMemo1 = nullptr; // 描述

    bool handleKey(QKeyEvent *event);

    TFrmSysEvent *m_viewer;
};
