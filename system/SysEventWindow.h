#pragma once
#include "shell/ListLayoutRun.h"
#include "system/SysLogRules.h"

#include <QPointer>
#include <QWidget>

class DBGrid;
class DataSet;
class DataSetModel;
class QAction;

// "系统日志记录": browses the operation log (SysLog) newest or oldest first, with find, filter, export,
// a detail window and clearing. Single instance, not modal; frees itself when closed.
class TFrmSysEvent : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("系统日志记录");
    // The list layout the log prints on.
    static inline const QString kLayoutCode = QStringLiteral("S001");

    // `actionCaption`: the caption of the main window's action, written with the "退出" log row.
    explicit TFrmSysEvent(QWidget *owner = nullptr, const QString &actionCaption = QStringLiteral("系统日志查询"));
    ~TFrmSysEvent() override;

    DataSet *query() const { return Qry_SysLog; }
    DBGrid *grid() const { return m_logGrid; }
    bool newestFirst() const;
    // The entry of the current row as the grid shows it.
    SysLogRules::Entry currentEntry() const;

    void Action1Execute();        // "清除"
    void Action2Execute();        // "预览"
    void Action3Execute();        // "设计"
    void Action4Execute();        // "导出"
    void Action5Execute();        // "打印"
    void Action6Execute();        // "刷新"
    void find();                  // "查找"
    void filter();                // "过滤"
    void setNewestFirst(bool on); // "后进先出" / "先进先出"
    void showProperties();        // "属性"
    // 0 first, 1 prior, 2 next, 3 last, over the rows the grid shows.
    bool moveTo(int how);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *m_newestFirst = nullptr; // "后进先出"
    QAction *m_oldestFirst = nullptr; // "先进先出"

    bool printAllowed();
    void runLayout(ListLayoutRun::Mode mode);
    void updateNavigation();

    QString m_actionCaption;
    bool m_shownOnce = false;
    DataSet *Qry_SysLog = nullptr;
    DataSetModel *m_model = nullptr;
    DBGrid *m_logGrid = nullptr;
    QAction *m_nav[4] = {};
};

// The open viewer, or null.
inline QPointer<TFrmSysEvent> FrmSysEvent;
