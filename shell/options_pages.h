// shell/options_pages.h — the fixed shape of the options dialog: its 33 pages in page-control order
// with their icons, and the eleven categories of the navigation bar with their pages in tab order.
// Knows no windows.
#pragma once

#include <array>
#include <span>
#include <string_view>

struct OptionsPageInfo {
    std::wstring_view name;  // the page's component name
    int icon;                // stripe cell of the 48-pixel icon
    int overlay;             // stripe cell drawn half-size in the lower right corner; -1 none
};

// Index = the page's index in the page control.
inline constexpr std::array<OptionsPageInfo, 33> kOptionsPages = {{
    {L"TabSheet_SKIN", 24, -1},        {L"TabSheet_LANG", 40, -1},        {L"TabSheet_PASSWORD", 54, -1},
    {L"TabSheet_CONTEXTMENU", 66, -1}, {L"TabSheet_OTHER", 22, -1},       {L"TabSheet_OCO1", 84, -1},
    {L"TabSheet_DEFRAG1", 88, -1},     {L"TabShee_DEFRAG2", 30, -1},      {L"TabSheet_IC1", 111, -1},
    {L"TabSheet_IC2", 124, -1},        {L"TabSheet_DC1", 48, 15},         {L"TabSheet_DC2", 49, 16},
    {L"TabSheet_FW1", 94, -1},         {L"TabSheet_Undeleter1", 105, -1}, {L"TabSheet_FA1", 99, -1},
    {L"TabSheet_DEFRAG3", 46, -1},     {L"TabSheet_Overview", 15, -1},    {L"TabSheet_DSP1", 101, -1},
    {L"TabSheet_DSP2", 30, -1},        {L"TabSheet_RC1", 86, -1},         {L"TabSheet_DC3", 22, -1},
    {L"TabSheet_DC4", 47, -1},         {L"TabSheet_DC5", 57, -1},         {L"TabSheet_IC3", 112, -1},
    {L"TabSheet_IC4", 115, -1},        {L"TabSheet_IC5", 114, -1},        {L"TabSheet_IC6", 113, -1},
    {L"TabSheet_RC2", 86, 16},         {L"TabSheet_Backups", 29, -1},     {L"TabSheet_DF1", 206, 48},
    {L"TabSheet_DF2", 206, 49},        {L"TabSheet_DF3", 206, 15},        {L"TabSheet_DF4", 206, 16},
}};

// Page indexes by name, for the category table and the code.
enum OptionsPage : int {
    kPageSkin,
    kPageLang,
    kPagePassword,
    kPageContextMenu,
    kPageOther,
    kPageOco1,
    kPageDefrag1,
    kPageDefrag2,
    kPageIc1,
    kPageIc2,
    kPageDc1,
    kPageDc2,
    kPageFw1,
    kPageUndeleter1,
    kPageFa1,
    kPageDefrag3,
    kPageOverview,
    kPageDsp1,
    kPageDsp2,
    kPageRc1,
    kPageDc3,
    kPageDc4,
    kPageDc5,
    kPageIc3,
    kPageIc4,
    kPageIc5,
    kPageIc6,
    kPageRc2,
    kPageBackups,
    kPageDf1,
    kPageDf2,
    kPageDf3,
    kPageDf4,
};

struct OptionsCategory {
    std::wstring_view captionKey;   // message key of the button's caption
    int icon;                       // 32-pixel stripe cell
    bool visible;                   // 10 and 11 open only over their module
    std::wstring_view moduleClass;  // upper-cased class of the page that opens the dialog on it
    std::array<int, 7> pages;
    int pageCount;
    std::span<const int> Pages() const { return {pages.data(), static_cast<size_t>(pageCount)}; }
};

inline constexpr std::array<OptionsCategory, 11> kOptionsCategories = {{
    {L"MESSAGE_OPTIONS_NAVI1",
     127,
     true,
     L"",
     {kPageSkin, kPageLang, kPagePassword, kPageContextMenu, kPageOverview, kPageOther, kPageBackups},
     7},
    {L"MESSAGE_MODULNAME_OCO", 84, true, L"TFORM_OCO", {kPageOco1}, 1},
    {L"MESSAGE_MODULNAME_DC", 85, true, L"TFORM_DC", {kPageDc1, kPageDc2, kPageDc3, kPageDc4, kPageDc5}, 5},
    {L"MESSAGE_MODULNAME_RC", 86, true, L"TFORM_RC", {kPageRc1, kPageRc2}, 2},
    {L"MESSAGE_MODULNAME_IC",
     87,
     true,
     L"TFORM_IC",
     {kPageIc1, kPageIc3, kPageIc4, kPageIc5, kPageIc6, kPageIc2},
     6},
    {L"MESSAGE_MODULNAME_DEFRAG", 88, true, L"TFORM_DEFRAG", {kPageDefrag1, kPageDefrag2, kPageDefrag3}, 3},
    {L"MESSAGE_MODULNAME_FA", 99, true, L"TFORM_FA", {kPageFa1}, 1},
    {L"MESSAGE_MODULNAME_DS", 101, true, L"TFORM_DSP", {kPageDsp2, kPageDsp1}, 2},
    {L"MESSAGE_MODULNAME_FW", 94, true, L"TFORM_FW", {kPageFw1}, 1},
    {L"MESSAGE_MODULNAME_UNDELETER", 105, false, L"TFORM_UNDELETE", {kPageUndeleter1}, 1},
    {L"MESSAGE_MODULNAME_DF", 206, false, L"TFORM_DF", {kPageDf1, kPageDf2, kPageDf3, kPageDf4}, 4},
}};

// The category (0-based) that opens over a page of this upper-cased class; -1 for none.
[[nodiscard]] constexpr int CategoryForModuleClass(std::wstring_view upperClass) {
    for (size_t i = 0; i < kOptionsCategories.size(); ++i)
        if (!kOptionsCategories[i].moduleClass.empty() && kOptionsCategories[i].moduleClass == upperClass)
            return static_cast<int>(i);
    return -1;
}
