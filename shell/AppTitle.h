#pragma once
#include <QString>

// The application title, set first of all at start-up; the login and exit log entries, the desktop
// shortcut and the tray hint read it.
inline const QString kAppTitle = QStringLiteral("翎澈送货单管理系统 V2014");
