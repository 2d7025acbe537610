// tools/page_gallery/scenes_file_tools.cpp — the file tools' pages with real data: the wiper's list
// holds generated files, a folder and a drive's free space; the manipulator shows the join page
// with a split file chosen.
#include <windows.h>

#include <string>

#include "file_tools/file_manipulator_page.h"
#include "file_tools/file_split.h"
#include "file_tools/file_wiper_page.h"
#include "interface_kit/messages.h"
#include "tests/support/fixtures.h"
#include "tools/page_gallery/gallery_scenes.h"

GALLERY_SCENE(L"TForm_FW", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_FW*>(&form);
    if (!page)
        return;
    const std::wstring folder = work + L"\\fw_files";
    CreateDirectoryW(folder.c_str(), nullptr);
    // The folder "Old projects" is dropped onto the page as a single path, next to the four files
    // below.
    MakeFileTree(folder + L"\\Old projects", 40, 2000);
    std::vector<std::wstring> dropped = {folder + L"\\Old projects"};
    for (const wchar_t* name :
         {L"bank statement 2015.pdf", L"passwords.txt", L"tax return.xlsx", L"letter.docx"}) {
        // Each named file holds 4096 bytes of 'x'.
        WriteTestFile(folder + L"\\" + name, std::string(4096, 'x'));
        dropped.push_back(folder + L"\\" + name);
    }
    page->DropPaths(dropped);
    // The engine gets an entry for drive D's free space, captioned with the message text followed
    // by D:\.
    page->Engine().Add_FreeDiskSpace(L'D', MESSAGE_FW_FREEDISKSPACE_DISPLAYTEXT + L" D:\\");
    // The list is refreshed after the paths and the free-space entry are added, so all of them
    // show.
    page->RefreshList();
});

GALLERY_SCENE(L"TForm_FM", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_FM*>(&form);
    if (!page)
        return;
    const std::wstring file = work + L"\\holiday video.avi";
    WriteTestFile(file, std::string(3000000, 'v'));
    SplitRequest request;
    request.file = file;
    // The 3,000,000-byte file with 1,433,600-byte pieces splits into three pieces: 1,433,600,
    // 1,433,600 and 132,800 bytes.
    request.pieceSize = 1433600;
    (void)SplitFile(request, FileToolHooks{}, DefaultCoreFileRoutines());
    page->DorranMouseImage3State1Click(page->DorranMouseImage3State2);
    // The join box gets the first piece's name, and its change handler runs, because SetText alone
    // does not call it.
    page->AdvFileNameEdit_Join.SetText(file + L".part00001");
    page->AdvFileNameEdit_JoinChange();
});
