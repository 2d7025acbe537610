// shell/page_registry.cpp — the class table.
#include "shell/page_registry.h"

#include <array>

namespace {

// Navigation entries never carry a module key and are never resizeable; only whether they are kept
// varies.
constexpr PageInfo Nav(std::wstring_view name, bool kept) {
    return PageInfo{name, L"", PageKind::Navigation, false, kept};
}
// kept defaults to false, so only module lines passed kKept stay alive after their first creation.
constexpr PageInfo Mod(std::wstring_view name, std::wstring_view key, bool resizeable, bool kept = false) {
    return PageInfo{name, key, PageKind::Module, resizeable, kept};
}
// Dialogs have no key and are neither resizeable nor kept.
constexpr PageInfo Dlg(std::wstring_view name) {
    return PageInfo{name, L"", PageKind::Dialog, false, false};
}

// Named flags so each table line reads as words rather than bare true and false.
constexpr bool kResizeable = true;
constexpr bool kFixed = false;
constexpr bool kKept = true;

// Hosted pages come first as AllPageClasses promises: 5 navigation pages, 31 module pages, then 17
// dialogs. TForm_Backups has an empty key, so FindPageByModuleKey never finds it and
// CurrentPageCaption picks it by name; TForm_DSP's key is "DS", not its name's suffix.
constexpr std::array kClasses{
    Nav(L"TForm_MainNavi_Start", kKept),
    Nav(L"TForm_MainNavi_Module", kKept),
    Nav(L"TForm_MainNavi_Favorites", false),
    Nav(L"TForm_MainNavi_Backups", false),
    Nav(L"TForm_MainNavi_Stats", false),
    Mod(L"TForm_OCO", L"OCO", kFixed, kKept),
    Mod(L"TForm_DC", L"DC", kResizeable, kKept),
    Mod(L"TForm_RC", L"RC", kResizeable, kKept),
    Mod(L"TForm_IC", L"IC", kResizeable, kKept),
    Mod(L"TForm_DEFRAG", L"DEFRAG", kResizeable),
    Mod(L"TForm_RegDefrag", L"REGDEFRAG", kFixed),
    Mod(L"TForm_SM", L"SM", kResizeable, kKept),
    Mod(L"TForm_ST", L"ST", kResizeable, kKept),
    Mod(L"TForm_IT", L"IT", kFixed),
    Mod(L"TForm_PM", L"PM", kResizeable),
    Mod(L"TForm_Uninstall", L"UNINSTALL", kResizeable),
    Mod(L"TForm_TW", L"TW", kFixed),
    Mod(L"TForm_AS", L"AS", kFixed),
    Mod(L"TForm_FA", L"FA", kResizeable),
    Mod(L"TForm_IS", L"IS", kResizeable),
    Mod(L"TForm_RIGHTS", L"RIGHTS", kFixed),
    Mod(L"TForm_CM", L"CM", kResizeable),
    Mod(L"TForm_SI", L"SI", kFixed),
    Mod(L"TForm_DSP", L"DS", kResizeable),
    Mod(L"TForm_SB", L"SB", kFixed),
    Mod(L"TForm_HDDBenchmark", L"HDDBENCHMARK", kResizeable),
    Mod(L"TForm_SMART", L"SMART", kFixed),
    Mod(L"TForm_FONTS", L"FONTS", kResizeable),
    Mod(L"TForm_FW", L"FW", kResizeable),
    Mod(L"TForm_UNDELETE", L"UNDELETER", kResizeable),
    Mod(L"TForm_FM", L"FM", kFixed),
    Mod(L"TForm_DiskDoctor", L"DD", kFixed),
    Mod(L"TForm_LNKs", L"LNKS", kResizeable),
    Mod(L"TForm_DF", L"DF", kResizeable),
    Mod(L"TForm_Backups", L"", kResizeable),
    Mod(L"TForm_RestorePoints", L"RP", kResizeable),
    Dlg(L"TForm_CX7"),
    Dlg(L"TForm_Options"),
    Dlg(L"TForm_SkinSelector"),
    Dlg(L"TForm_RateOnline"),
    Dlg(L"TForm_FA_Edit"),
    Dlg(L"TForm_OCO_FirstStart"),
    Dlg(L"TForm_CX_Password"),
    Dlg(L"TForm_PM_Details"),
    Dlg(L"TForm_SMDetails"),
    Dlg(L"TForm_KTRV_ST_CommandLine"),
    Dlg(L"TForm_KTRV_ST_NewEntry"),
    Dlg(L"TForm_CX6_Tasks"),
    Dlg(L"TForm_CX6_EditTask"),
    Dlg(L"TForm_RPNew"),
    Dlg(L"TForm_DF_Warning"),
    Dlg(L"TForm_Probleme"),
    Dlg(L"TForm_CX_Profil"),
};

// The count is part of the type: a 53rd name fails to compile, while one too few leaves an empty
// view at the end. The list holds every registry class except TForm_DF_Warning, in its own harvest
// order rather than the registry's.
constexpr std::array<std::wstring_view, 52> kExportForms{
    L"TForm_MainNavi_Module",
    L"TForm_SkinSelector",
    L"TForm_RegDefrag",
    L"TForm_SMART",
    L"TForm_Backups",
    L"TForm_RateOnline",
    L"TForm_MainNavi_Backups",
    L"TForm_MainNavi_Stats",
    L"TForm_MainNavi_Favorites",
    L"TForm_MainNavi_Start",
    L"TForm_CX7",
    L"TForm_Options",
    L"TForm_AS",
    L"TForm_CM",
    L"TForm_FA",
    L"TForm_FA_Edit",
    L"TForm_FW",
    L"TForm_UNDELETE",
    L"TForm_Uninstall",
    L"TForm_DEFRAG",
    L"TForm_IS",
    L"TForm_IT",
    L"TForm_OCO_FirstStart",
    L"TForm_CX_Password",
    L"TForm_SB",
    L"TForm_TW",
    L"TForm_IC",
    L"TForm_PM",
    L"TForm_PM_Details",
    L"TForm_SM",
    L"TForm_SMDetails",
    L"TForm_ST",
    L"TForm_KTRV_ST_CommandLine",
    L"TForm_KTRV_ST_NewEntry",
    L"TForm_SI",
    L"TForm_DiskDoctor",
    L"TForm_DSP",
    L"TForm_DC",
    L"TForm_CX6_Tasks",
    L"TForm_CX6_EditTask",
    L"TForm_RC",
    L"TForm_OCO",
    L"TForm_DF",
    L"TForm_FONTS",
    L"TForm_LNKs",
    L"TForm_RestorePoints",
    L"TForm_RPNew",
    L"TForm_Probleme",
    L"TForm_CX_Profil",
    L"TForm_RIGHTS",
    L"TForm_FM",
    L"TForm_HDDBenchmark",
};

}  // namespace

std::span<const PageInfo> AllPageClasses() {
    return kClasses;
}

// Linear scan; the returned pointer points into the constexpr table and stays valid for the whole
// run.
const PageInfo* FindPageClass(std::wstring_view className) {
    for (const PageInfo& page : kClasses) {
        if (page.className == className)
            return &page;
    }
    return nullptr;
}

const PageInfo* FindPageByModuleKey(std::wstring_view key) {
    // Without this check an empty key would match the first keyless entry, the start navigation
    // page, instead of returning null.
    if (key.empty())
        return nullptr;
    for (const PageInfo& page : kClasses) {
        if (page.moduleKey == key)
            return &page;
    }
    return nullptr;
}

// The span views static storage, so callers may keep it.
std::span<const std::wstring_view> TranslationExportForms() {
    return kExportForms;
}
