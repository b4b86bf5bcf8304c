#pragma once
#include <QDate>

// What the reports window hands to the batch statement window: its period and its three state boxes.
struct BatchStatementSetup
{
    QDate from;
    QDate to;
    bool printed = false;
    bool signedBack = false;
    bool paid = false;
};
