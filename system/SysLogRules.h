#pragma once
#include <QString>
#include <QStringList>

// Rules of the operation-log viewer that need no window.
namespace SysLogRules {

// Picture index of a log row by its action word: 40 进入, 41 退出, 44 删除, 9 打印, 8 导出, 7 导入,
// 42 审核, 43 反审, 39 any other word (compared exactly).
int imageIndex(const QString &act);

// The statement listing the log, newest first or oldest first.
QString listSql(bool newestFirst);

struct Entry
{
    QString dateTime, act, code, name, host, ip, id, text;
};
// The entry as the detail window copies it to the clipboard: eight labelled lines, each ending in CR LF.
QString clipboardText(const Entry &e);

} // namespace SysLogRules
