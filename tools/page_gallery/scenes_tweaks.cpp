// tools/page_gallery/scenes_tweaks.cpp — the tweaking page's scene: the machine's settings read as on
// Windows XP, where every group of the page exists, and the logon screen's sheet shown (its one group
// of buttons for two values, the logon message's box on the sheet before). CX_GALLERY_TW_SHEET (a
// sheet's index) and CX_GALLERY_TW_VERSION (major * 100 + minor) show another sheet or Windows.
#include <cstdlib>

#include "customization/tweak_page.h"
#include "tools/page_gallery/gallery_scenes.h"

GALLERY_SCENE(L"TForm_TW", [](Form& form, ShellServices&, const std::wstring&) {
    auto* page = dynamic_cast<TForm_TW*>(&form);
    if (!page)
        return;
    auto number = [](const char* name, int fallback) {
        const char* text = std::getenv(name);
        return text && *text ? std::atoi(text) : fallback;
    };
    const int sheet = number("CX_GALLERY_TW_SHEET", 37);
    page->VeskThreadTimer_Starter.Enabled = false;
    page->WindowsVersion = number("CX_GALLERY_TW_VERSION", 501);
    page->AdvToolBarButton_RefreshClick();
    for (int category = 0; category < TForm_TW::kCategoryCount; ++category) {
        const std::vector<int> sheets = page->CategorySheets(category);
        for (size_t tab = 0; tab < sheets.size(); ++tab) {
            if (sheets[tab] != sheet)
                continue;
            page->DorranMouseImage3State1Click(*page->NaviButtons[static_cast<size_t>(category)]);
            page->AdvOfficeTabSet1.SetActiveTabIndex(static_cast<int>(tab));
            page->AdvOfficeTabSet1Change();
            return;
        }
    }
});
