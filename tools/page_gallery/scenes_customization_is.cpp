// tools/page_gallery/scenes_customization_is.cpp — the icon saver page with real data: save points
// written as the engine writes them (a few desktops of different sizes and days, one old ANSI file).
#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "core/local_time.h"
#include "customization/icon_saver_page.h"
#include "tests/support/fixtures.h"
#include "tools/page_gallery/gallery_scenes.h"

GALLERY_SCENE(L"TForm_IS", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_IS*>(&form);
    if (!page)
        return;
    // The page's timer is switched off before the save points are written, and the list is then
    // filled by the explicit refresh below rather than by the timer.
    page->VeskThreadTimer1.Enabled = false;
    const std::wstring folder = work + L"\\IconSaver";
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    const wchar_t* captions[] = {L"Computer", L"Recycle Bin", L"Documents", L"Browser",
                                 L"Mail",     L"Photos",      L"Music",     L"Projects",
                                 L"Notes",    L"Calculator",  L"Games",     L"Downloads"};
    struct Point {
        const wchar_t* name;
        int icons;
        double daysAgo;
    };
    const Point points[] = {{L"Home", 12, 0.2},
                            {L"Office layout", 9, 3.5},
                            {L"Before the cleanup", 11, 12.1},
                            {L"Presentation (projector)", 5, 30.7},
                            {L"Two monitors", 12, 64.3}};
    const double now = LocalNowAsDateTime();
    for (const Point& point : points) {
        std::vector<TDesktopIconInfo> icons;
        for (int i = 0; i < point.icons; ++i)
            icons.push_back({captions[i], {20 + (i / 6) * 90, 20 + (i % 6) * 90}});
        // The save time is now minus daysAgo in date-time days. For example, 3.5 dates "Office
        // layout" three and a half days back.
        const std::wstring text = SavePointText(icons, point.name, now - point.daysAgo);
        // The file starts with the UTF-16 little-endian byte order mark. The wide text's raw bytes
        // follow, two per wchar_t on Windows.
        std::string bytes = "\xFF\xFE";
        bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        WriteTestFile(folder + L"\\" + point.name + L".ini", bytes);
    }
    // The page is pointed at the folder before the refresh, so the refresh lists the five files
    // just written.
    page->UseFolder(folder);
    page->AdvToolBarButton_RefreshClick();
    page->AdvEdit1.SetText(L"My desktop");
    // The first row, if the list has one, is selected and focused. The change handler then shows
    // that row's details.
    if (auto* first = page->Rows.GetFirst()) {
        page->Rows.SetSelected(first, true);
        page->Rows.SetFocusedNode(first);
    }
    page->VirtualDrawTree_ISChange();
});
