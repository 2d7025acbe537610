// tools/page_gallery/scenes_finders.cpp — the duplicate finder with the groups of a generated tree of
// photos, songs and documents copied about (some marked), its warning, and the broken shortcut finder
// over start-menu and desktop folders of shortcuts the scene makes (present, deleted and unreachable
// targets), one invalid row selected.
#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <string>

#include "core/com_ptr.h"
#include "file_tools/duplicate_finder_page.h"
#include "file_tools/link_checker_page.h"
#include "tests/support/fixtures.h"
#include "tests/support/shortcuts.h"
#include "tools/page_gallery/gallery_scenes.h"

GALLERY_SCENE(L"TForm_DF", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_DF*>(&form);
    if (!page)
        return;
    const std::wstring root = work + L"\\df";
    struct Copy {
        const wchar_t* name;
        std::size_t bytes;
        // Each name is written once into every folder listed. The copies in one entry therefore
        // have equal size and content.
        std::initializer_list<const wchar_t*> folders;
    };
    const Copy copies[] = {
        {L"IMG_2041.jpg", 2456311, {L"Pictures\\Holiday 2015", L"Desktop\\from camera", L"Backup\\Pictures"}},
        {L"IMG_2042.jpg", 2388170, {L"Pictures\\Holiday 2015", L"Backup\\Pictures"}},
        {L"Summer Song.mp3", 5210334, {L"Music\\Album", L"Downloads", L"Backup\\Music"}},
        {L"Invoice 2016-03.pdf", 88412, {L"Documents\\Invoices", L"Downloads"}},
        {L"setup_tool.exe", 1433600, {L"Downloads", L"Downloads\\old", L"Desktop"}},
        {L"readme.txt", 2210, {L"Downloads\\tool", L"Documents"}},
    };
    for (const Copy& copy : copies) {
        // The content is the name's first character repeated. For example, setup_tool.exe is
        // 1,433,600 bytes of 's'. IMG_2041.jpg and IMG_2042.jpg share 'I' but differ in size.
        const std::string bytes(copy.bytes, static_cast<char>(copy.name[0]));
        for (const wchar_t* folder : copy.folders)
            WriteTestFile(root + L"\\" + folder + L"\\" + copy.name, bytes);
    }
    // letter.docx exists once, so it has no duplicate.
    WriteTestFile(root + L"\\Documents\\letter.docx", std::string(20000, 'l'));
    // The page reads this request instead of its own. The request searches only the generated root
    // and compares contents as well.
    page->ReadSearchRequest = [root] {
        DuplicateSearchRequest request;
        request.roots = {root + L"\\"};
        request.settings.compareContent = true;
        return request;
    };
    // The note about all rows being checked is turned off.
    page->ShowAllCheckedNote = [] { return false; };
    page->AdvToolBarButton_SearchClick();
    int marked = 0;
    for (TreeNodeBase* node = page->Rows().GetFirst(); node; node = node->NextSibling()) {
        const TTreeData_DF& row = DFResultTree::Data(*node);
        // Short-circuiting means marked grows only for non-head rows whose folder contains
        // \Backup\. The first three such rows are checked. The Backup folders hold copies of
        // IMG_2041, IMG_2042 and Summer Song.
        if (!row.IsGroupHead && row.Folder.find(L"\\Backup\\") != std::wstring::npos && marked++ < 3)
            page->Rows().SetCheckState(node, CheckState::Checked);
    }
    // The second top-level row is selected. This expects the search to have produced at least two
    // rows.
    page->Rows().SetSelected(page->Rows().GetFirst()->NextSibling(), true);
});

GALLERY_SCENE(L"TForm_DF_Warning", [](Form& form, ShellServices&, const std::wstring&) {
    // The warning dialog's texts are set with the count 3.
    if (auto* dialog = dynamic_cast<TForm_DF_Warning*>(&form))
        dialog->SetTexts(3);
});

GALLERY_SCENE(L"TForm_LNKs", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_LNKs*>(&form);
    if (!page)
        return;
    // The COM apartment is held for the whole scene while the shortcuts are made.
    ComApartment apartment;
    const std::wstring programs = work + L"\\lnk\\Programs", menu = work + L"\\lnk\\Start Menu\\Programs",
                       desktop = work + L"\\lnk\\Desktop";
    for (const wchar_t* app : {L"Editor\\editor.exe", L"Photo Viewer\\viewer.exe", L"Old Game\\game.exe",
                               L"Mail\\mail.exe", L"Old Tool\\tool.exe"})
        WriteTestFile(programs + L"\\" + app, "MZ");
    // Each CreateDirectoryW makes only one level, so parents are created before their children.
    CreateDirectoryW((work + L"\\lnk\\Start Menu").c_str(), nullptr);
    CreateDirectoryW(menu.c_str(), nullptr);
    CreateDirectoryW((menu + L"\\Accessories").c_str(), nullptr);
    CreateDirectoryW(desktop.c_str(), nullptr);
    MakeShortcut(menu + L"\\Editor.lnk", programs + L"\\Editor\\editor.exe");
    MakeShortcut(menu + L"\\Accessories\\Photo Viewer.lnk", programs + L"\\Photo Viewer\\viewer.exe");
    MakeShortcut(menu + L"\\Old Game.lnk", programs + L"\\Old Game\\game.exe");
    MakeShortcut(menu + L"\\Mail.lnk", programs + L"\\Mail\\mail.exe");
    MakeShortcut(desktop + L"\\Old Tool.lnk", programs + L"\\Old Tool\\tool.exe");
    MakeShortcut(desktop + L"\\Editor.lnk", programs + L"\\Editor\\editor.exe");
    MakeShortcut(desktop + L"\\Programs.lnk", programs);
    // This target points at a path on drive Q: outside the generated tree.
    MakeShortcut(desktop + L"\\Install from CD.lnk", L"Q:\\setup.exe");
    // The targets are deleted after their shortcuts are made. This leaves Old Game in the menu
    // folder and Old Tool on the desktop pointing at missing files.
    DeleteFileW((programs + L"\\Old Game\\game.exe").c_str());
    DeleteFileW((programs + L"\\Old Tool\\tool.exe").c_str());
    // Of the five location choices, only indexes 1 and 3 are used, mapped to the menu and desktop
    // folders. Each location keeps its index.
    page->Locations = [menu, desktop](const bool chosen[5]) {
        std::vector<LinkLocation> locations;
        if (chosen[1])
            locations.push_back({menu, 1});
        if (chosen[3])
            locations.push_back({desktop, 3});
        return locations;
    };
    // The automatic search is marked as done, so the explicit refresh runs the only search.
    page->AutoStartSearch_Done = true;
    page->AdvToolBarButton_RefreshClick();
    // The first top-level row whose target is invalid is checked and selected, and the walk stops
    // there.
    for (TreeNodeBase* node = page->Rows().GetFirst(); node; node = node->NextSibling()) {
        if (!LNKTree::Data(*node).Valid) {
            page->Rows().SetCheckState(node, CheckState::Checked);
            page->Rows().SetSelected(node, true);
            break;
        }
    }
    page->VirtualDrawTree_LNKsChange();
});
