#pragma once

// The rows of the settings table DataBaseInfo. Each row is declared once, in SettingsRowList.h: its name,
// number, delivered text and whether the settings cache keeps it. Code names a row only by its constant
// here (SettingsRow::kPriceSource), never by its number. How a row's text is read (flag, -1/0, number,
// colour) is in SettingsEncoding; where a window reads it from (login cache or table) is Settings::text
// (SettingsService.h), the one reader of a row.
namespace SettingsRow {

// Whether the main window's settings cache (SysParamsCache) keeps a row.
enum class Cache {
    // Not kept: read from the table when a window asks.
    No,
    // The login fills it; it changes in the cache only at the next login.
    Login,
    // The login fills it, and the settings window that edits it refreshes it when it saves.
    LoginAndSave,
};

struct Declaration
{
    int id;
    const char *name;
    const char *delivered;
    Cache cache;
};

#define SETTINGS_ROW(name, id, delivered, cache) inline constexpr int name = id;
#include "shell/SettingsRowList.h"
#undef SETTINGS_ROW

// Every declared row, in the list's order.
inline constexpr Declaration kDeclared[] = {
#define SETTINGS_ROW(name, id, delivered, cache) {id, #name, delivered, Cache::cache},
#include "shell/SettingsRowList.h"
#undef SETTINGS_ROW
};

// The declaration of row `id`; nullptr for a number no row has.
constexpr const Declaration *declaration(int id)
{
    for (const Declaration &d : kDeclared)
        if (d.id == id)
            return &d;
    return nullptr;
}

// Families the code walks through in order.
inline constexpr int kSmsTemplates[] = {kSmsFirstTemplate, kSmsSecondTemplate, kSmsThirdTemplate, kSmsFourthTemplate};
// Printed, signed back, paid, void.
inline constexpr int kStateBackgrounds[] = {kBackgroundPrinted, kBackgroundSignedBack, kBackgroundPaid,
                                            kBackgroundVoid};
inline constexpr int kStateTexts[] = {kTextPrinted, kTextSignedBack, kTextPaid, kTextVoid};
inline constexpr int kLearning[] = {kLearnCarNumbers, kLearnSalesmen, kLearnCustomers, kLearnProducts,
                                    kLearnColours,    kLearnPayments, kLearnCarriers,  kLearnUnits};

} // namespace SettingsRow
