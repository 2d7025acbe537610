/*
 * Holds a fixed table of 35 modules. Each row maps a key to its name text, icon index, two
 * description lines, the way it opens (a page, the task planner, the options, or nothing) and the
 * page class. Lookups scan the table for an exact key. ModuleToOpen first upper-cases the key and
 * drops rows that open nothing. Favourites and start counts live as values under the statistics
 * location in the registry, and GetMostUsedModules combines the two.
 */
#include "shell/module_catalogue.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>

#include "core/registry.h"
#include "core/statistics.h"
#include "interface_kit/messages.h"

// GetModuleName returns this for a row whose name pointer is null, which is the TASKPLANER row.
std::wstring gTaskplanerName = L"Taskplaner";

namespace {
using O = ModuleOpener;

// clang-format off
const std::array<ModuleEntry, 35> kCatalogue = {{
    {L"OCO", &MESSAGE_MODULNAME_OCO, 84, &MESSAGE_MODULE_OCO1, &MESSAGE_MODULE_OCO2, O::Page, L"TForm_OCO", false},
    {L"DC", &MESSAGE_MODULNAME_DC, 85, &MESSAGE_MODULE_DC1, &MESSAGE_MODULE_DC2, O::Page, L"TForm_DC", true},
    {L"RC", &MESSAGE_MODULNAME_RC, 86, &MESSAGE_MODULE_RC1, &MESSAGE_MODULE_RC2, O::Page, L"TForm_RC", true},
    {L"IC", &MESSAGE_MODULNAME_IC, 87, &MESSAGE_MODULE_IC1, &MESSAGE_MODULE_IC2, O::Page, L"TForm_IC", true},
    {L"DEFRAG", &MESSAGE_MODULNAME_DEFRAG, 88, &MESSAGE_MODULE_DEFRAG1, &MESSAGE_MODULE_DEFRAG2, O::Page, L"TForm_DEFRAG", true},
    {L"REGDEFRAG", &MESSAGE_MODULNAME_REGDEFRAG, 196, &MESSAGE_MODULE_REGDEFRAG1, &MESSAGE_MODULE_REGDEFRAG2, O::Page, L"TForm_RegDefrag", false},
    {L"SM", &MESSAGE_MODULNAME_SM, 89, &MESSAGE_MODULE_SM1, &MESSAGE_MODULE_SM2, O::Page, L"TForm_SM", true},
    {L"ST", &MESSAGE_MODULNAME_ST, 90, &MESSAGE_MODULE_ST1_CX9, &MESSAGE_MODULE_ST2_CX9, O::Page, L"TForm_ST", true},
    {L"IT", &MESSAGE_MODULNAME_IT, 92, &MESSAGE_MODULE_IT1, &MESSAGE_MODULE_IT2, O::Page, L"TForm_IT", false},
    {L"PM", &MESSAGE_MODULNAME_PM, 91, &MESSAGE_MODULE_PM1, &MESSAGE_MODULE_PM2, O::Page, L"TForm_PM", true},
    {L"UNINSTALL", &MESSAGE_MODULNAME_UNINSTALL, 100, &MESSAGE_MODULE_UNINSTALL1, &MESSAGE_MODULE_UNINSTALL2, O::Page, L"TForm_Uninstall", true},
    {L"TW", &MESSAGE_MODULNAME_TW, 96, &MESSAGE_MODULE_TW1, &MESSAGE_MODULE_TW2, O::Page, L"TForm_TW", false},
    {L"AS", &MESSAGE_MODULNAME_AS, 93, &MESSAGE_MODULE_AS1, &MESSAGE_MODULE_AS2, O::Page, L"TForm_AS", false},
    {L"FA", &MESSAGE_MODULNAME_FA, 99, &MESSAGE_MODULE_FA1, nullptr, O::Page, L"TForm_FA", true},
    {L"IS", &MESSAGE_MODULNAME_IS, 97, &MESSAGE_MODULE_IS1, &MESSAGE_MODULE_IS2, O::Page, L"TForm_IS", true},
    {L"CM", &MESSAGE_MODULNAME_CM, 98, &MESSAGE_MODULE_CM1, &MESSAGE_MODULE_CM2, O::Page, L"TForm_CM", true},
    {L"RIGHTS", &MESSAGE_MODULNAME_RIGHTS, 52, &MESSAGE_MODULE_USERRIGHTS1, &MESSAGE_MODULE_USERRIGHTS2, O::Page, L"TForm_RIGHTS", false},
    {L"SI", &MESSAGE_MODULNAME_SI, 102, &MESSAGE_MODULE_SI1, &MESSAGE_MODULE_SI2, O::Page, L"TForm_SI", false},
    {L"DS", &MESSAGE_MODULNAME_DS, 101, &MESSAGE_MODULE_DS1, &MESSAGE_MODULE_DS2, O::Page, L"TForm_DSP", true},
    {L"DSP", &MESSAGE_MODULNAME_DS, -1, nullptr, nullptr, O::Nothing, L"", false},
    {L"SB", &MESSAGE_MODULNAME_SB, 103, &MESSAGE_MODULE_SB1, &MESSAGE_MODULE_SB2, O::Page, L"TForm_SB", false},
    {L"SMART", &MESSAGE_MODULNAME_SMART, 197, &MESSAGE_MODULE_SMART1, &MESSAGE_MODULE_SMART2, O::Page, L"TForm_SMART", false},
    {L"FONTS", &MESSAGE_MODULNAME_FONTS, 203, &MESSAGE_MODULE_FONTS1, &MESSAGE_MODULE_FONTS2, O::Page, L"TForm_FONTS", true},
    {L"HDDBENCHMARK", &MESSAGE_MODULNAME_HDDBENCHMARK, 218, &MESSAGE_MODULE_HDDBENCHMARK1, &MESSAGE_MODULE_HDDBENCHMARK2, O::Page, L"TForm_HDDBenchmark", true},
    {L"FW", &MESSAGE_MODULNAME_FW, 94, &MESSAGE_MODULE_FW1, &MESSAGE_MODULE_FW2, O::Page, L"TForm_FW", true},
    {L"FM", &MESSAGE_MODULNAME_FM, 219, &MESSAGE_MODULE_FM1, &MESSAGE_MODULE_FM2, O::Page, L"TForm_FM", false},
    {L"DD", &MESSAGE_MODULNAME_DD, 104, &MESSAGE_MODULE_DD1, &MESSAGE_MODULE_DD2, O::Page, L"TForm_DiskDoctor", false},
    {L"UNDELETER", &MESSAGE_MODULNAME_UNDELETER, 105, &MESSAGE_MODULE_UNDELETER1, &MESSAGE_MODULE_UNDELETER2, O::Page, L"TForm_UNDELETE", true},
    {L"LNKS", &MESSAGE_MODULNAME_LNKS, 205, &MESSAGE_MODULE_LNKS1, &MESSAGE_MODULE_LNKS2, O::Page, L"TForm_LNKs", true},
    {L"DF", &MESSAGE_MODULNAME_DF, 206, &MESSAGE_MODULE_DOUBLEFINDER1, &MESSAGE_MODULE_DOUBLEFINDER2, O::Page, L"TForm_DF", true},
    {L"RP", &MESSAGE_MODULNAME_RP, 204, &MESSAGE_MODULE_RESTOREPOINTS1, &MESSAGE_MODULE_RESTOREPOINTS2, O::Page, L"TForm_RestorePoints", true},
    {L"BACKUPS", &MESSAGE_MODULE_BACKUPS, 29, &MESSAGE_MODULE_BACKUPS1, &MESSAGE_MODULE_BACKUPS2, O::Page, L"TForm_Backups", true},
    {L"TASKPLANER", nullptr, 55, &MESSAGE_MODULE_TASKPLANER1, &MESSAGE_MODULE_TASKPLANER2, O::TaskPlanner, L"", false},
    {L"OPTIONS", &MESSAGE_MODULE_OPTIONS, 23, &MESSAGE_MODULE_OPTIONS1, &MESSAGE_MODULE_OPTIONS2, O::Options, L"", false},
    {L"RATGEBER", &MESSAGE_MODULE_RATGEBER, 40, &MESSAGE_MODULE_RATGEBER1, &MESSAGE_MODULE_RATGEBER2, O::Nothing, L"", false},
}};
// clang-format on

HKEY Root() {
    // Every favourite and start-count key below sits under the root hive given by the statistics
    // location.
    return GetStatsLocation().root;
}
std::wstring FavouritesKey() {
    return GetStatsLocation().productKey + L"\\Stats\\Favorites";
}
std::wstring StartsKey() {
    return GetStatsLocation().productKey + L"\\Stats_ModuleStarts";
}
}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const ModuleEntry> ModuleCatalogue() {
    return kCatalogue;
}

// The comparison is exact and case-sensitive, and the first match wins. An unknown key gives
// nullptr.
const ModuleEntry* FindModuleEntry(std::wstring_view key) {
    for (const ModuleEntry& entry : kCatalogue)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

// An unknown key gives an empty string.
std::wstring GetModuleName(std::wstring_view key) {
    const ModuleEntry* entry = FindModuleEntry(key);
    if (!entry)
        return {};
    return entry->name ? *entry->name : gTaskplanerName;
}

// -1 means no icon. The DSP row stores -1 as well, so it cannot be told apart from an unknown key.
int GetModuleIconIndex(std::wstring_view key) {
    const ModuleEntry* entry = FindModuleEntry(key);
    return entry ? entry->icon : -1;
}

// Both outputs are cleared first, so an unknown key or a null line leaves them empty. For example,
// FA has no second line, so its description stays empty.
void GetModuleTitleAndDescription(std::wstring_view key, std::wstring& title, std::wstring& description) {
    title.clear();
    description.clear();
    if (const ModuleEntry* entry = FindModuleEntry(key)) {
        if (entry->line1)
            title = *entry->line1;
        if (entry->line2)
            description = *entry->line2;
    }
}

// The text is looked up by built name: "DC" asks for MESSAGEHTML_MODULE_DESC_DC. An empty key or
// DSP returns empty without any lookup, and a missing message also gives an empty string.
std::wstring GetModuleLongDescription(std::wstring_view key) {
    if (key.empty() || key == L"DSP")
        return {};
    const std::wstring* text = FindMessage(L"MESSAGEHTML_MODULE_DESC_" + std::wstring(key));
    return text ? *text : std::wstring();
}

// Matching is case-insensitive: "dc" finds the DC row. Unknown keys and rows whose opener is
// Nothing (DSP, RATGEBER) give nullptr, so a button with such a key does nothing.
const ModuleEntry* ModuleToOpen(std::wstring_view key) {
    std::wstring upper(key);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
    const ModuleEntry* entry = FindModuleEntry(upper);
    return entry && entry->opener != ModuleOpener::Nothing ? entry : nullptr;
}

// An empty key is rejected without touching the registry. A key counts as a favourite when its
// value exists, whatever data it holds.
bool Favorites_IsFavorite(const std::wstring& key) {
    return !key.empty() && RegValueExists(Root(), FavouritesKey(), key);
}

std::int32_t Favorites_Count() {
    return static_cast<std::int32_t>(RegValueCount(Root(), FavouritesKey()));
}

// remove chooses between deleting the value and writing 1. The result of the registry call is
// passed back, and an empty key fails up front.
bool Favorites_Set(const std::wstring& key, bool remove) {
    if (key.empty())
        return false;
    if (remove)
        return RegDeleteValue(Root(), FavouritesKey(), key);
    return RegWriteInteger(Root(), FavouritesKey(), key, 1);
}

bool Favorites_Clear() {
    // The delete's own result is ignored. Success is judged by the key being absent afterwards, so
    // clearing a key that never existed reports true.
    RegDeleteKey(Root(), FavouritesKey());
    return !RegKeyExists(Root(), FavouritesKey());
}

// The names of the values are the favourite module keys.
std::vector<std::wstring> Favorites_Names() {
    std::vector<std::wstring> names;
    RegEnumValueNames(Root(), FavouritesKey(), names);
    return names;
}

std::vector<ModuleStartCount> GetMostUsedModules() {
    std::vector<std::wstring> names;
    RegEnumValueNames(Root(), StartsKey(), names);
    std::vector<ModuleStartCount> list;
    for (const std::wstring& name : names) {
        // Only values named like "DC_Count" are used, and the key is the text before the first
        // "_Count": "DC_Count" gives "DC". Other values are skipped.
        const std::size_t at = name.find(L"_Count");
        if (at == std::wstring::npos)
            continue;
        std::wstring key = name.substr(0, at);
        // Favourites are left out, so the list holds only modules that are not favourites.
        if (Favorites_IsFavorite(key))
            continue;
        list.push_back(
            {std::move(key), static_cast<std::uint32_t>(RegReadInteger(Root(), StartsKey(), name))});
    }
    // Sorting is by count, highest first. The stable sort keeps registry order among equal counts:
    // DC 5, RC 5, IC 9 gives IC, DC, RC.
    std::stable_sort(list.begin(), list.end(),
                     [](const ModuleStartCount& a, const ModuleStartCount& b) { return a.count > b.count; });
    return list;
}
