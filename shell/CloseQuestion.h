#pragma once
#include <QString>
#include <functional>

class QWidget;

// The question a maintenance window asks when it is closed while an entry is being edited:
// "是否保存当前修改？" (caption "系统信息", Yes/No/Cancel). Yes saves and keeps the window open when the save
// fails; No drops the entry; Cancel keeps the window open. Returns true when the window may close.
// `drop` runs after No and after a successful Yes; it should do nothing when the entry is no longer
// being edited.
namespace CloseQuestion {

// `text` replaces the question for a window that words it its own way.
bool settle(QWidget *owner, const std::function<bool()> &save, const std::function<void()> &drop,
            const QString &text = QStringLiteral("是否保存当前修改？"));

} // namespace CloseQuestion
