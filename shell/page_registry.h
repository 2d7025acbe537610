// shell/page_registry.h — every form class the shell knows by name: the pages it hosts (navigation and
// module pages, with module key, fixed or resizeable size and whether the host keeps them alive) and the
// dialogs the translation export creates. Knows no windows; the factories live in page_factory.h.
#pragma once

#include <span>
#include <string>
#include <string_view>

enum class PageKind {
    Navigation,  // one of the five pages of the navigation bar
    Module,      // a tool page hosted in the content panel
    Dialog,      // a form shown on its own (only the translation export creates it from here)
};

struct PageInfo {
    std::wstring_view className;  // "TForm_DC"
    std::wstring_view moduleKey;  // "DC"; empty for classes without a key
    PageKind kind = PageKind::Module;
    bool resizeable = false;
    bool kept = false;  // created once, then kept for the whole run (until freed on purpose)
};

// Every known class, hosted pages first.
[[nodiscard]] std::span<const PageInfo> AllPageClasses();
// The class of that name (compared exactly), or null.
[[nodiscard]] const PageInfo* FindPageClass(std::wstring_view className);
// The class whose module key is `key` (compared exactly), or null.
[[nodiscard]] const PageInfo* FindPageByModuleKey(std::wstring_view key);
// The 52 forms of the translation export, in the order they are harvested.
[[nodiscard]] std::span<const std::wstring_view> TranslationExportForms();

// The current-page label: the module's name for a class with a key, "Unknown?" otherwise; navigation
// pages show the main-menu text, the backups page its own. `moduleName` answers a key's name.
template <class NameOfKey>
std::wstring CurrentPageCaption(const PageInfo* page,
                                NameOfKey&& moduleName,
                                const std::wstring& mainMenuText,
                                const std::wstring& backupsText) {
    if (page && page->kind == PageKind::Navigation && page->className != L"TForm_MainNavi_Backups")
        return mainMenuText;
    if (page && page->className.find(L"Backups") != std::wstring_view::npos)
        return backupsText;
    if (page && !page->moduleKey.empty())
        return moduleName(page->moduleKey);
    return L"Unknown?";
}
