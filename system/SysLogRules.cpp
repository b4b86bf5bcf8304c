/*
 * Pure helpers for the log viewer: the icon index of an action word, the list query in either
 * order, and the clipboard text of one entry.
 */
#include "system/SysLogRules.h"

#include <QHash>

namespace SysLogRules {

int imageIndex(const QString &act)
{
    static const QHash<QString, int> indexes = {
        {QStringLiteral("进入"), 40}, {QStringLiteral("退出"), 41}, {QStringLiteral("删除"), 44},
        {QStringLiteral("打印"), 9},  {QStringLiteral("导出"), 8},  {QStringLiteral("导入"), 7},
        {QStringLiteral("审核"), 42}, {QStringLiteral("反审"), 43},
    };
    // Any word not in the table, including an empty one, gets 39.
    return indexes.value(act, 39);
}

QString listSql(bool newestFirst)
{
    // true gives "Select * From SysLog Order By A_ID Desc"; false leaves the order ascending.
    return QStringLiteral("Select * From SysLog Order By A_ID") + (newestFirst ? QStringLiteral(" Desc") : QString());
}

QString clipboardText(const Entry &e)
{
    const QString crlf = QStringLiteral("\r\n");
    QString s;
    s += QStringLiteral("    日期:\t") + e.dateTime + crlf;
    s += QStringLiteral("    类型:\t") + e.act + crlf;
    s += QStringLiteral("用户编号:\t") + e.code + crlf;
    s += QStringLiteral("用户名称:\t") + e.name + crlf;
    s += QStringLiteral("计 算 机:\t") + e.host + crlf;
    s += QStringLiteral("  IP地址:\t") + e.ip + crlf;
    s += QStringLiteral("  日志ID:\t") + e.id + crlf;
    // The description goes on its own line after its label, since it can be long.
    s += QStringLiteral("    描述:") + crlf + e.text + crlf;
    return s;
}

} // namespace SysLogRules
