#pragma once
#include <QString>

// What the program knows about the current session: who is logged in, with which rights, for which
// company. One instance for the life of the program; other windows read it.
struct LoginContext
{
    QString CurUserCode;  // the user code as typed at login
    QString CurUserName;  // Employee.A_Name
    QString CurRightXTWH; // rights string: system maintenance
    QString CurRightJCSJ; // rights string: basic data
    QString CurRightXSGL; // rights string: delivery management
    bool IsSuperUser = false;
    QString CurCompanyName; // Company.CPName, read once at start
    QString PrintName;      // title of the document being printed, set before printing
    bool SkipCloseConfirm = true;
    QString AppParmFile; // program folder + "AppParm.ini"

    static LoginContext &instance();
    // Back to the state before any login (tests).
    static void reset();
};
