// shell/module_catalogue.h — every module and general function by its short key ("DC", "SMART",
// "OPTIONS"): translated name, icon of the skin's stripe, two summary lines, long description and how
// it opens. Also the favourites store (Stats\Favorites, at most four set by the module page) and the
// list of the most-started modules. Window-free; the main window fires the openers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How a module key opens from the main window.
enum class ModuleOpener {
    Nothing,      // "RATGEBER", "DSP" and unknown keys
    Page,         // its page class (ChangeModule)
    Options,      // the settings dialog
    TaskPlanner,  // the task-planner menu item
};

struct ModuleEntry {
    std::wstring_view key;
    std::wstring* name;  // message-table text; null for the task planner (gTaskplanerName)
    int icon;            // stripe cell; -1 none
    std::wstring* line1;
    std::wstring* line2;  // null: always empty
    ModuleOpener opener;
    std::wstring_view className;  // the page opened (ModuleOpener::Page)
    bool resizeable;
};

// The task planner's name: "Taskplaner" until the module page sets the translated menu caption.
extern std::wstring gTaskplanerName;

// Stripe cells that belong to no key.
inline constexpr int kFavouriteStarIcon = 82;
inline constexpr int kNeutralModuleIcon = 189;

// Every entry, grouped as the module page groups them.
[[nodiscard]] std::span<const ModuleEntry> ModuleCatalogue();
// The entry whose key equals `key` exactly (case included), or null.
[[nodiscard]] const ModuleEntry* FindModuleEntry(std::wstring_view key);

// Empty for an unknown key (compared exactly).
[[nodiscard]] std::wstring GetModuleName(std::wstring_view key);
// -1 for an unknown key and for "DSP".
[[nodiscard]] int GetModuleIconIndex(std::wstring_view key);
// Both empty for an unknown key.
void GetModuleTitleAndDescription(std::wstring_view key, std::wstring& title, std::wstring& description);
// MESSAGEHTML_MODULE_DESC_<key>; empty when there is none.
[[nodiscard]] std::wstring GetModuleLongDescription(std::wstring_view key);
// What OpenModule fires for `key`, upper-cased first; null for keys that open nothing.
[[nodiscard]] const ModuleEntry* ModuleToOpen(std::wstring_view key);

// --- favourites (value names under Stats\Favorites; registry names ignore case)
[[nodiscard]] bool Favorites_IsFavorite(const std::wstring& key);
[[nodiscard]] std::int32_t Favorites_Count();
// `remove` deletes the value, otherwise writes DWORD 1 (creating the key).
bool Favorites_Set(const std::wstring& key, bool remove);
// Deletes the whole favourites key; true when it is gone.
bool Favorites_Clear();
// The favourites' value names in the registry's order.
[[nodiscard]] std::vector<std::wstring> Favorites_Names();
inline constexpr int kMaxFavourites = 4;

// A module with its start count.
struct ModuleStartCount {
    std::wstring key;
    std::uint32_t count = 0;
};
// The started modules (<KEY>_Count under Stats_ModuleStarts) that are no favourites, most started
// first (equal counts keep the registry's order).
[[nodiscard]] std::vector<ModuleStartCount> GetMostUsedModules();
