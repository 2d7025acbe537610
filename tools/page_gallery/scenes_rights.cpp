// tools/page_gallery/scenes_rights.cpp — the user-rights manager with accounts whose hives the scene
// makes (saved from a gallery key, with a few restrictions set), this machine's control-panel applets
// and the "System" category shown.
#include <windows.h>

#include <string>

#include "core/environment.h"
#include "core/registry.h"
#include "core/system_routines.h"
#include "customization/rights_page.h"
#include "platform/forms/application.h"
#include "tools/page_gallery/gallery_scenes.h"

namespace {

// The scene body writes the work folder here, and the users callback reads it when the page asks
// for its users rather than when the factory builds the setup.
std::wstring gRightsWork;

// A hive file with some restrictions, saved from a gallery key.
void MakeHive(const std::wstring& file) {
    // Everything is written under one gallery key, deleted first, so values left from an earlier
    // run can't reach the saved hive.
    const std::wstring base = L"Software\\CX2016 Gallery\\RIGHTS";
    RegDeleteTreeW(HKEY_CURRENT_USER, base.c_str());
    const std::wstring explorer =
        base + L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
    const std::wstring system = base + L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
    RegWriteInteger(HKEY_CURRENT_USER, system, L"DisableTaskMgr", 1);
    RegWriteInteger(HKEY_CURRENT_USER, explorer, L"NoCDBurning", 1);
    RegWriteInteger(HKEY_CURRENT_USER, explorer, L"DisallowRun", 1);
    // The four programs become values named "1" to "4" under DisallowRun, numbered from i + 1.
    const wchar_t* programs[] = {L"regedit.exe", L"cmd.exe", L"poker.exe", L"chat.exe"};
    for (int i = 0; i < 4; ++i)
        RegWriteString(HKEY_CURRENT_USER, explorer + L"\\DisallowRun", std::to_wstring(i + 1), programs[i]);
    RegWriteString(HKEY_CURRENT_USER, base + L"\\Control Panel\\don't load", L"desk.cpl", L"no");
    // Creates only the file's parent folder, e.g. work\rights for work\rights\NTUSER.DAT.
    // CreateDirectoryW makes a single level, so work itself must already exist.
    CreateDirectoryW(file.substr(0, file.find_last_of(L'\\')).c_str(), nullptr);
    // RegSaveKeyW needs the backup privilege enabled in the process token.
    SetProcessPrivilege(L"SeBackupPrivilege", true);
    HKEY key = nullptr;
    // If the key can't be opened, no hive file is written.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, base.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegSaveKeyW(key, file.c_str(), nullptr);
        RegCloseKey(key);
    }
}

}  // namespace

GALLERY_SCENE(
    L"TForm_RIGHTS",
    [](Form& form, ShellServices&, const std::wstring& work) {
        auto* page = dynamic_cast<TForm_RIGHTS*>(&form);
        if (!page)
            return;
        gRightsWork = work;
        // The hive must exist before the starter handler runs, because both listed users point at
        // this file.
        MakeHive(work + L"\\rights\\NTUSER.DAT");
        // With the timer off, calling its handler once runs the start at once, so the picture does
        // not depend on timer timing.
        page->VeskThreadTimer_Starter.Enabled = false;
        page->VeskThreadTimer_StarterTimer();
        // Passes the third category button to the click handler, which selects the category the
        // scene shows.
        page->DorranMouseImage3State1Click(page->DorranMouseImage3State3);
        App().ProcessMessages();
    },
    [](ShellServices* shell) -> std::unique_ptr<Form> {
        RightsPageSetup setup;
        // Both users share one hive file, so they show the same restrictions.
        setup.users = [] {
            TRightsUserEntry child;
            child.UserName = L"kids";
            child.FullName = L"Kinder";
            child.SidText = L"S-1-5-21-29-29-29-1003";
            child.HiveFile = gRightsWork + L"\\rights\\NTUSER.DAT";
            TRightsUserEntry admin;
            admin.UserName = L"Administrator";
            admin.IsAdmin = true;
            admin.SidText = L"S-1-5-21-29-29-29-500";
            admin.HiveFile = child.HiveFile;
            return std::vector<TRightsUserEntry>{child, admin};
        };
        setup.backupFolder = gRightsWork + L"\\rights_backups";
        auto page = MakePage<TForm_RIGHTS>(shell, std::move(setup));
        // AutoStart off and a disabled starter timer keep the page idle until the scene body
        // starts it.
        page->AutoStart = false;
        page->VeskThreadTimer_Starter.Enabled = false;
        return page;
    });
