// tools/page_gallery/scenes_options.cpp — the options dialog with filled lists (cookies, user filters,
// exceptions), pictured page by page: besides the gallery's picture of the first page, every one of
// the 33 pages is saved as <gallery folder>\TForm_Options_pages\<category>_<page>.bmp (tools/page-gallery
// leaves them as BMP files; nothing is stored, the dialog only shows the entries).
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/environment.h"
#include "interface_kit/language_choice.h"
#include "interface_kit/messages.h"
#include "platform/forms/application.h"
#include "platform/forms/test_pump.h"
#include "shell/options_dialog.h"
#include "shell/options_pages.h"
#include "tools/page_gallery/gallery_scenes.h"
#include "tools/page_gallery/scenes_capture.h"

GALLERY_SCENE(L"TForm_Options", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* dialog = dynamic_cast<TForm_Options*>(&form);
    if (!dialog)
        return;
    for (const wchar_t* site : {L"example.org", L"mail.example.com", L"bank.example.net"})
        dialog->AddCookie(site);
    for (const wchar_t* mask : {L"*.tmp~", L"*.old", L"backup_*.zip"}) {
        dialog->Edit_DC_UserFilter.SetText(mask);
        dialog->Button_DC_UserFilter_Add.Click();
    }
    dialog->AddDcExceptionFolder(L"C:\\Projects\\");
    dialog->AddDcExceptionFiles({L"C:\\windows\\win.ini"});
    dialog->AddDfExceptionFolder(L"C:\\Photos\\Originals");
    dialog->AddDfSearchFolder(L"C:\\Users\\Public\\Music");
    // The registry optimizer's exceptions as its page lists them (shown only; nothing is saved).
    dialog->ListView_RC_Exceptions.AddRow({MESSAGE_RC_KEY, {L"HKCU", L"Software\\Old Tool", L""}, -1, false});
    dialog->ListView_RC_Exceptions.AddRow(
        {MESSAGE_RC_VALUE,
         {L"HKLM", L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Helper"},
         -1,
         false});
    // The languages beside the program, as the start-up lists them.
    ScanLanguageFiles(gProgramFolder + L"\\Translation");
    dialog->FillLanguageList();

    const std::wstring pages = std::filesystem::path(work).parent_path().wstring() + L"\\TForm_Options_pages";
    CreateDirectoryW(pages.c_str(), nullptr);
    for (size_t c = 0; c < kOptionsCategories.size(); ++c) {
        dialog->ShowCategory(static_cast<int>(c));
        const auto list = kOptionsCategories[c].Pages();
        for (size_t t = 0; t < list.size(); ++t) {
            dialog->AdvOfficeTabSet1.SetActiveTabIndex(static_cast<int>(t));
            dialog->PageControl1.SetActivePageIndex(list[t]);
            PumpFor(150);
            wchar_t prefix[16];
            swprintf(prefix, 16, L"%02zu_%zu_", c + 1, t + 1);
            SaveScreenPicture(dialog->Handle(),
                              pages + L"\\" + prefix +
                                  std::wstring(kOptionsPages[static_cast<size_t>(list[t])].name) + L".bmp");
        }
    }
    dialog->ShowCategory(0);
});
