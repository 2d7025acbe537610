// tools/page_gallery/scenes_oco.cpp — the one-click optimizer runs the three cleaners over data of the
// scene (a browser cache, a junk tree with a category file, a scratch registry) and is pictured while
// the registry optimizer's turn begins (TForm_OCO_running.bmp) and after the run; the registry
// defragmentation analyses hives of the scene through a stand-in of the machine's hive calls and is
// pictured under its wait window (TForm_RegDefrag_analysing.bmp) and with the result.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/registry.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/internet_cleaner_page.h"
#include "maintenance/oco_page.h"
#include "maintenance/reg_defrag_page.h"
#include "maintenance/registry_optimizer_page.h"
#include "platform/forms/application.h"
#include "platform/forms/test_pump.h"
#include "shell/shell_services.h"
#include "tests/support/fixtures.h"
#include "tools/page_gallery/gallery_scenes.h"
#include "tools/page_gallery/scenes_capture.h"

namespace {

// Turns each wchar_t into one char by plain conversion, used for the junk folder path written into
// the INI text.
std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// Points a cleaner page of the optimizer at the scene's data.
void PrepareCleaner(CleanerPage& page, const std::wstring& work, ScratchKey& scratch) {
    if (auto* ic = dynamic_cast<TForm_IC*>(&page)) {
        const std::wstring local = work + L"\\oco_user\\Local\\";
        const std::wstring roaming = work + L"\\oco_user\\Roaming\\";
        ic->UseEngine([=, &scratch](IcFindings& findings) {
            IcEnvironment environment;
            environment.roaming = roaming;
            environment.local = local;
            environment.typedUrlsRoot = scratch.Root();
            environment.typedUrlsKey = scratch.Sub(L"TypedURLs");
            return std::make_unique<TInternetCleaner>(findings, std::move(environment));
        });
    } else if (auto* dc = dynamic_cast<TForm_DC*>(&page)) {
        // Points the settings at the scene's data folder, where MakeOcoData writes dc.ini, then
        // reloads them and empties the drive list.
        dc->DataFolder = work + L"\\oco_data";
        dc->ReloadSettings();
        dc->Drives.clear();
    } else if (auto* rc = dynamic_cast<TForm_RC*>(&page)) {
        RcSystem system;
        // Uses the work path's first character as the drive list, e.g. 'C' for a work folder on
        // C:.
        system.localDrives = std::wstring(1, work[0]);
        system.fontsFolder = work + L"\\oco_fonts";
        RcRoots roots;
        // The three registry roots are sub-keys of the scratch key, each with the third field
        // false.
        roots.machine = {scratch.Root(), scratch.Sub(L"HKLM"), false};
        roots.classes = {scratch.Root(), scratch.Sub(L"HKCR"), false};
        roots.user = {scratch.Root(), scratch.Sub(L"HKCU"), false};
        rc->UseMachine(system, roots);
        rc->BackupFolder = work + L"\\oco_backups";
        rc->ExceptionsFile = work + L"\\oco_rc_exceptions.txt";
    }
}

void MakeOcoData(const std::wstring& work, ScratchKey& scratch) {
    const std::wstring chrome = work + L"\\oco_user\\Local\\Google\\Chrome\\User Data\\Default";
    // Parents come before children because CreateDirectoryW makes one level at a time.
    for (const std::wstring& folder :
         {work + L"\\oco_user", work + L"\\oco_user\\Roaming", work + L"\\oco_user\\Local",
          work + L"\\oco_user\\Local\\Google", work + L"\\oco_user\\Local\\Google\\Chrome",
          work + L"\\oco_user\\Local\\Google\\Chrome\\User Data", chrome, chrome + L"\\Cache",
          work + L"\\oco_data"})
        CreateDirectoryW(folder.c_str(), nullptr);
    // Grows each cache file by 10% with integer division: 900, 990, 1089, 1197 and so on, for 46
    // files named f_004000 to f_004045.
    int size = 900;
    for (int i = 0; i < 46; ++i) {
        WriteTestFile(chrome + L"\\Cache\\f_00" + std::to_wstring(4000 + i),
                      std::string(static_cast<std::size_t>(size), 'x'));
        size = size * 11 / 10;
    }
    MakeFileTree(work + L"\\oco_junk", 900, 2500);
    const std::string junk = Narrow(work + L"\\oco_junk");
    // Two sections point Dir1 at the junk tree, one filtering *.tmp and one *.log, both recursive.
    WriteTestFile(work + L"\\oco_data\\dc.ini",
                  "[ThisINI]\r\nMinVersion=10\r\n[Temporary files]\r\nID=1\r\nDir1=" + junk +
                      "\r\nFilter1=*.tmp\r\nRecurse1=1\r\n[Log files]\r\nID=2\r\nDir1=" + junk +
                      "\r\nFilter1=*.log\r\nRecurse1=1\r\n");
    // Every path written here lies in oco_gone, a folder the scene never creates, so each
    // SharedDLLs value and App Paths default names a file that does not exist.
    const std::wstring shared =
        scratch.Sub(L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
    for (const wchar_t* name :
         {L"msvcr71.dll", L"oldcodec.dll", L"toolbar32.dll", L"viewer.ocx", L"helper.dll"})
        RegWriteInteger(scratch.Root(), shared, work + L"\\oco_gone\\" + name, 1);
    for (const wchar_t* name : {L"photoedit.exe", L"oldgame.exe"})
        RegWriteString(scratch.Root(),
                       scratch.Sub(L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + name,
                       L"", work + L"\\oco_gone\\" + name);
}

// The machine's hive calls stood in for: copies of a given size, and a picture of the wait window
// while the largest hive is saved.
class GalleryHives : public HiveAccess {
public:
    // Path of the wait-window picture; an empty path means no picture is taken.
    std::wstring picture;
    // Checks the _Classes key before the S-1-5 prefix because a user classes key matches both, so
    // it gets 190,000. Only the Software save pauses 400 ms and takes the picture while the save
    // is still running. Keys matching no case get 180,000.
    DWORD Save(HKEY, const std::wstring& key, const std::wstring& file) override {
        std::int64_t size = 180000;
        if (key == L"Software") {
            size = 52000000;
            Sleep(400);
            if (!picture.empty())
                SaveScreenPicture(nullptr, picture);
        } else if (key == L"System") {
            size = 9800000;
        } else if (key.find(L"_Classes") != std::wstring::npos) {
            size = 190000;
        } else if (key.starts_with(L"S-1-5")) {
            size = 1500000;
        }
        // Writes "hive", then one zero byte at size - 1, giving a file of exactly size bytes. A
        // failed stream returns ERROR_WRITE_FAULT.
        std::ofstream out(std::filesystem::path(file), std::ios::binary);
        out << "hive";
        out.seekp(size - 1);
        out.put('\0');
        return out ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
    }
    // CheckLoadable and Replace report success without touching any file.
    DWORD CheckLoadable(const std::wstring&) override { return ERROR_SUCCESS; }
    DWORD Replace(HKEY, const std::wstring&, const std::wstring&, const std::wstring&) override {
        return ERROR_SUCCESS;
    }
};

// Makes a file of exactly size bytes by writing one zero byte at the last offset; size must be at
// least 1.
void MakeSizedFile(const std::wstring& file, std::int64_t size) {
    std::ofstream out(std::filesystem::path(file), std::ios::binary);
    out.seekp(size - 1);
    out.put('\0');
}

}  // namespace

GALLERY_SCENE(
    L"TForm_OCO",
    [](Form& form, ShellServices& shell, const std::wstring& work) {
        auto* page = dynamic_cast<TForm_OCO*>(&form);
        if (!page)
            return;
        // Static so the PreparePage callback, run later for each cleaner, can reach it without a
        // capture. It is made once per process, so a second run reuses the same key.
        static ScratchKey scratch;  // kept for the picture; removed when the gallery ends
        MakeOcoData(work, scratch);
        const std::wstring running = ScenePicturePath(work, L"TForm_OCO_running.bmp");
        HWND window = shell.MainWindowHandle();
        // Runs before each cleaner page of the optimizer. For the registry optimizer it pumps
        // messages for 300 ms so the main window is painted before it is pictured.
        page->PreparePage = [work, running, window](CleanerPage& cleaner) {
            PrepareCleaner(cleaner, work, scratch);
            if (dynamic_cast<TForm_RC*>(&cleaner)) {
                PumpFor(300);
                SaveScreenPicture(window, running);  // the registry optimizer's turn begins
            }
        };
        // The page factory turns AutoStart off, so the run starts only through this start handler,
        // after PreparePage is set.
        page->AdvGlowButton_Dummy_StartClick();
    },
    [](ShellServices* shell) -> std::unique_ptr<Form> {
        auto page = MakePage<TForm_OCO>(shell);
        page->AutoStart = false;
        return page;
    });

GALLERY_SCENE(L"TForm_RegDefrag", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_RegDefrag*>(&form);
    if (!page)
        return;
    // The picture path is set before ownership moves to the page.
    auto hives = std::make_unique<GalleryHives>();
    hives->picture = ScenePicturePath(work, L"TForm_RegDefrag_analysing.bmp");
    page->UseAccess(std::move(hives));
    const std::wstring config = work + L"\\rd_hives";
    CreateDirectoryW(config.c_str(), nullptr);
    page->CopyFolder = work + L"\\RegDefrag";
    page->SettingsRoot = HKEY_CURRENT_USER;
    page->SettingsKey = L"Software\\TestScratch\\cx_gallery_regdefrag";
    // Sets the hint flag in the scratch settings key for the analysis; the key is deleted once the
    // analysis returns.
    RegWriteInteger(HKEY_CURRENT_USER, page->SettingsKey, L"RegDefrag_HideAnalyseHint", 1);
    struct Hive {
        const wchar_t* file;
        const wchar_t* key;
        HKEY root;
        std::int64_t size;
    };
    // Every hive's current size here is larger than the copy GalleryHives saves for its key.
    // SOFTWARE's 67,108,864 bytes, for example, becomes a 52,000,000-byte copy.
    const Hive hives_[] = {
        {L"SAM", L"SAM", HKEY_LOCAL_MACHINE, 262144},
        {L"SECURITY", L"SECURITY", HKEY_LOCAL_MACHINE, 262144},
        {L"DEFAULT", L".DEFAULT", HKEY_USERS, 262144},
        {L"NTUSER.DAT", L"S-1-5-21-3623811015-3361044348-30300820-1001", HKEY_USERS, 2359296},
        {L"USRCLASS.DAT", L"S-1-5-21-3623811015-3361044348-30300820-1001_Classes", HKEY_USERS, 262144},
        {L"SYSTEM", L"System", HKEY_LOCAL_MACHINE, 12582912},
        {L"SOFTWARE", L"Software", HKEY_LOCAL_MACHINE, 67108864},
    };
    std::vector<HiveRow> rows;
    for (const Hive& hive : hives_) {
        // Each row takes its hive file from rd_hives and its copy from CopyFolder, and its backup
        // name is the copy's name plus _CX9backup.
        HiveRow row;
        row.HiveFile = config + L"\\" + hive.file;
        MakeSizedFile(row.HiveFile, hive.size);
        row.DisplayName = RegRootKeyName(hive.root) + L"\\" + hive.key;
        row.CompactFile = page->CopyFolder + L"\\" + hive.file;
        row.BackupFile = row.CompactFile + L"_CX9backup";
        row.CurrentSize = hive.size;
        row.RootKey = hive.root;
        row.Key = hive.key;
        rows.push_back(std::move(row));
    }
    page->UseRows(std::move(rows));
    page->AdvToolBarButton_AnalyseClick();
    RegDeleteKey(HKEY_CURRENT_USER, page->SettingsKey);
});
