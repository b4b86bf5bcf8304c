#pragma once
#include "shell/RightsTree.h"
#include <QString>

class QWidget;

// The rights test every window runs before an operation: a super user passes; anyone else needs "1"
// at the position, and otherwise is told "您没有该操作权限！" (caption "提示").
namespace RightsCheck {

inline const QString kNoRightMessage = QStringLiteral("您没有该操作权限！");

// Tests `pos` in `rights` for the user of the login context.
bool check(int pos, const QString &rights, bool showMsg = true, QWidget *owner = nullptr);
// The same with the user's own string of the tree.
bool check(Rights::Tree tree, int pos, bool showMsg = true, QWidget *owner = nullptr);

} // namespace RightsCheck
