// tools/page_gallery/scenes_maintenance.cpp — the cleaner pages with real findings: the drive cleaner
// searches a generated tree of temporary, log and backup files through a category file of the scene.
#include <string>

#include "maintenance/drive_cleaner_page.h"
#include "tests/support/fixtures.h"
#include "tools/page_gallery/gallery_scenes.h"

GALLERY_SCENE(L"TForm_DC", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_DC*>(&form);
    if (!page)
        return;
    const std::wstring junk = work + L"\\dc_junk";
    MakeFileTree(junk, 600, 3000);
    std::string ini = "[ThisINI]\r\nMinVersion=10\r\n";
    const char* categories[][3] = {{"Temporary files", "1", "*.tmp"},
                                   {"Log files", "2", "*.log"},
                                   {"Backups", "3", "*.bak"},
                                   {"Old files", "4", "*.old"}};
    std::string folder;
    for (wchar_t c : junk)
        folder += static_cast<char>(c);
    for (const auto& category : categories)
        ini += std::string("[") + category[0] + "]\r\nID=" + category[1] + "\r\nDir1=" + folder +
               "\r\nFilter1=" + category[2] + "\r\nRecurse1=1\r\n";
    CreateDirectoryW((work + L"\\dc_data").c_str(), nullptr);
    WriteTestFile(work + L"\\dc_data\\dc.ini", ini);
    page->AutoStartSearch = false;
    page->DataFolder = work + L"\\dc_data";
    page->ReloadSettings();
    page->Drives.clear();
    page->SearchClick();
});
