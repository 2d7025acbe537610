// tools/page_gallery/scenes_maintenance.cpp — the cleaner pages with real findings: the drive cleaner
// searches a generated tree of temporary, log and backup files through a category file of the scene;
// the registry optimizer searches a scratch registry with broken shared libraries, program paths,
// file types and COM classes; the internet cleaner a user profile of the scene with a browser's cache.
#include <string>

#include "core/registry.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/internet_cleaner_page.h"
#include "maintenance/registry_optimizer_page.h"
#include "tests/support/fixtures.h"
#include "tools/page_gallery/gallery_scenes.h"

GALLERY_SCENE(L"TForm_DC", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_DC*>(&form);
    if (!page)
        return;
    const std::wstring junk = work + L"\\dc_junk";
    // The junk files are generated under dc_junk, which every category below searches.
    MakeFileTree(junk, 600, 3000);
    std::string ini = "[ThisINI]\r\nMinVersion=10\r\n";
    // The first four groups of the shipped category file, whose summary lines describe them.
    const char* categories[][3] = {{"Temporary files", "1", "*.tmp"},
                                   {"Thumbnail cache", "2", "*.log"},
                                   {"Recycle Bin", "3", "*.bak"},
                                   {"Update backups", "4", "*.old"}};
    // Each UTF-16 unit is narrowed to one byte. The path written into the category file is right
    // only while the work folder's path is plain ASCII.
    std::string folder;
    for (wchar_t c : junk)
        folder += static_cast<char>(c);
    // Each category becomes a section. For example, "[Temporary files]" gets ID=1, Dir1 set to the
    // junk folder, Filter1=*.tmp and Recurse1=1, so it searches recursively.
    for (const auto& category : categories)
        ini += std::string("[") + category[0] + "]\r\nID=" + category[1] + "\r\nDir1=" + folder +
               "\r\nFilter1=" + category[2] + "\r\nRecurse1=1\r\n";
    // The data folder is created before the category file is written into it.
    CreateDirectoryW((work + L"\\dc_data").c_str(), nullptr);
    WriteTestFile(work + L"\\dc_data\\dc.ini", ini);
    // The automatic search is off. The settings are reloaded from the scene's data folder and the
    // drive list is cleared. The one search then runs only over the category folders.
    page->AutoStartSearch = false;
    page->DataFolder = work + L"\\dc_data";
    page->ReloadSettings();
    page->Drives.clear();
    page->SearchClick();
});

GALLERY_SCENE(L"TForm_RC", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_RC*>(&form);
    if (!page)
        return;
    // The scratch key is static, so it outlives the scene and the registry data stays in place for
    // the picture.
    static ScratchKey scratch;  // kept for the picture; removed when the gallery ends
    const std::wstring files = work + L"\\rc_files";
    CreateDirectoryW(files.c_str(), nullptr);
    const HKEY root = scratch.Root();
    auto machine = [&](const std::wstring& key) { return scratch.Sub(L"HKLM\\" + key); };
    auto classes = [&](const std::wstring& key) { return scratch.Sub(L"HKCR\\" + key); };
    // The shared library values name files under rc_files\Common, which the scene never creates.
    for (const wchar_t* name : {L"msvcr71.dll", L"oldcodec.dll", L"toolbar32.dll", L"viewer.ocx"})
        RegWriteInteger(root, machine(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"),
                        files + L"\\Common\\" + name, 1);
    // The default value of each App Paths key points at a program under rc_files\Programs, which
    // is not created either.
    for (const wchar_t* name : {L"photoedit.exe", L"oldgame.exe", L"setup_helper.exe"})
        RegWriteString(root, machine(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + name,
                       L"", files + L"\\Programs\\" + name);
    // Each extension names a class for which no key is written.
    const wchar_t* types[][2] = {{L".pxd", L"PhotoEdit.Document"}, {L".sav", L"OldGame.Save"}};
    for (const auto& type : types)
        RegWriteString(root, classes(type[0]), L"", type[1]);
    const wchar_t* servers[][2] = {{L"{4B1E0A31-0000-4C3A-9C2B-0000000000A1}", L"Old Viewer Control"},
                                   {L"{4B1E0A31-0000-4C3A-9C2B-0000000000A2}", L"Toolbar Helper"},
                                   {L"{4B1E0A31-0000-4C3A-9C2B-0000000000A3}", L"Codec Filter"}};
    // Each CLSID gets a name and an InprocServer32 path to a library file that does not exist.
    for (const auto& server : servers) {
        RegWriteString(root, classes(L"CLSID\\") + server[0], L"", server[1]);
        RegWriteString(root, classes(L"CLSID\\") + server[0] + L"\\InprocServer32", L"",
                       files + L"\\Common\\" + server[1] + L".dll");
    }
    RcSystem system;
    // The only local drive is the work folder's drive letter, its first character.
    system.localDrives = std::wstring(1, work[0]);
    system.fontsFolder = files + L"\\Fonts";
    RcRoots roots;
    roots.machine = {root, scratch.Sub(L"HKLM"), false};
    roots.classes = {root, scratch.Sub(L"HKCR"), false};
    roots.user = {root, scratch.Sub(L"HKCU"), false};
    page->AutoStartSearch = false;
    page->UseMachine(system, roots);
    // The exceptions file path is set before the search, which runs once on SearchClick.
    page->ExceptionsFile = work + L"\\rc_exceptions.txt";
    page->SearchClick();
    // The page switches to the first group's view.
    page->Navigate(*page->GroupButtons[0]);  // the findings' two-line rows
});

GALLERY_SCENE(L"TForm_IC", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_IC*>(&form);
    if (!page)
        return;
    const std::wstring roaming = work + L"\\ic_user\\Roaming\\";
    const std::wstring local = work + L"\\ic_user\\Local\\";
    const std::wstring chrome = local + L"Google\\Chrome\\User Data\\Default";
    // The folders are listed parent before child, because CreateDirectoryW makes only one level.
    for (const std::wstring& folder :
         {work + L"\\ic_user", roaming, local, local + L"Google", local + L"Google\\Chrome",
          local + L"Google\\Chrome\\User Data", chrome, chrome + L"\\Cache", chrome + L"\\Local Storage"})
        CreateDirectoryW(folder.c_str(), nullptr);
    const wchar_t* cached[] = {L"data_0",   L"data_1",   L"data_2",   L"data_3", L"index",     L"f_000a1c",
                               L"f_000a1d", L"f_000b02", L"logo.png", L"app.js", L"style.css", L"news.html"};
    // Each cache file is half again as large as the one before, in integers: 700, 1050, 1575,
    // 2362, 3543 bytes and so on, over twelve files.
    int size = 700;
    for (const wchar_t* name : cached) {
        WriteTestFile(chrome + L"\\Cache\\" + name, std::string(static_cast<std::size_t>(size), 'x'));
        size = size * 3 / 2;
    }
    for (const wchar_t* site :
         {L"http_www.example.com_0.localstorage", L"https_mail.example.org_0.localstorage"})
        WriteTestFile(chrome + L"\\Local Storage\\" + site, std::string(4096, 'x'));
    page->AutoStartSearch = false;
    // The engine factory builds the cleaner on the scene's profile folders. It uses a typed-URL
    // key name under the scratch area instead of the user's own.
    page->UseEngine([&](IcFindings& findings) {
        IcEnvironment environment;
        environment.roaming = roaming;
        environment.local = local;
        environment.typedUrlsKey = L"Software\\TestScratch\\cx_gallery_no_typed_urls";
        return std::make_unique<TInternetCleaner>(findings, std::move(environment));
    });
    // The search runs once, explicitly, because the automatic search was turned off above.
    page->SearchClick();
});
