// tools/page_gallery/scenes_performance.cpp — the performance pages with real data: the startup tuner
// on a machine in miniature of 300 startup entries of every kind (both hives and views, disabled ones,
// shortcuts of both startup folders, quoted, unquoted, missing and RUNDLL32 commands) with a ratings
// file that rates some of them.
#include <windows.h>

#include <shlobj.h>

#include <string>

#include "core/environment.h"
#include "core/registry.h"
#include "core/strings.h"
#include "performance/rate_online_dialog.h"
#include "performance/restore_points_fake.h"
#include "performance/restore_points_page.h"
#include "performance/service_manager_page.h"
#include "performance/shell_link.h"
#include "performance/startup_tuner_page.h"
#include "performance/uninstall_page.h"
#include "tools/page_gallery/gallery_scenes.h"

namespace {

// The scene's machine: a registry key of the gallery's user and folders of the work folder.
StartupTunerSetup GallerySetup(const std::wstring& work) {
    // Every place lives below this key of the current user, so both the machine and the user
    // autostart hives are sub-keys of HKEY_CURRENT_USER.
    const std::wstring base = L"Software\\CX2016 Gallery\\ST";
    StartupTunerSetup setup;
    AutostartPlaces& places = setup.places;
    places.machineRoot = HKEY_CURRENT_USER;
    places.machineSoftware = base + L"\\HKLM\\SOFTWARE";
    places.userRoot = HKEY_CURRENT_USER;
    places.userSoftware = base + L"\\HKU\\SOFTWARE";
    // The entries written below Wow6432Node rely on this flag.
    places.windows64 = true;
    places.commonStartup = work + L"\\st\\Common Startup";
    places.userStartup = work + L"\\st\\User Startup";
    places.programFolder = work + L"\\st\\Program";
    places.exceptionsRoot = HKEY_CURRENT_USER;
    places.exceptionsKey = base + L"\\Product\\Options\\ST_Exceptions";
    places.classesRoot = HKEY_CURRENT_USER;
    places.classesPrefix = base + L"\\HKCR\\";
    setup.dataFolder = work + L"\\st\\Program\\data";
    setup.backupFolder = work + L"\\st\\Program\\Backups";
    setup.productRoot = HKEY_CURRENT_USER;
    setup.productKey = base + L"\\Product";
    setup.serverBase = L"http://127.0.0.1:1";
    return setup;
}

void FillStartupMachine(const StartupTunerSetup& setup) {
    const AutostartPlaces& places = setup.places;
    // Puts the program files in an Apps folder beside the program folder, not inside it.
    const std::wstring apps = ExtractParentPath(places.programFolder) + L"\\Apps";
    // SHCreateDirectoryExW also creates missing parent folders, so the nested work\st paths need
    // no step-by-step creation.
    for (const std::wstring& folder : {places.commonStartup, places.userStartup, setup.dataFolder, apps})
        SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    const wchar_t* names[] = {L"Cloud Sync", L"Updater",  L"Tray Helper",  L"Media Agent", L"Printer Monitor",
                              L"Chat",       L"Launcher", L"Backup Agent", L"Scanner",     L"Game Overlay"};
    std::string ratings;
    std::vector<std::wstring> programs;
    // Makes 30 small programs whose contents differ, so their MD5 digests differ too. A failed
    // write still adds the path to programs.
    for (int i = 0; i < 30; ++i) {
        const std::wstring file = apps + L"\\prog" + std::to_wstring(i) + L".exe";
        HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (out != INVALID_HANDLE_VALUE) {
            const std::string bytes = "MZ gallery program " + std::to_string(i);
            DWORD written = 0;
            WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
            CloseHandle(out);
        }
        programs.push_back(file);
        // Rates 20 of the 30 programs (i % 3 != 2). Each line is md5;;progN.exe;;count;average;
        // for i = 4 that is count 31 and average "4.10", the first four characters of
        // std::to_string(4.1f).
        if (i % 3 != 2) {
            const float averages[] = {1.2f, 4.6f, 3.1f, 2.4f, 4.1f};
            ratings += FileMd5Hex(file) + ";;prog" + std::to_string(i) + ".exe;;" +
                       std::to_string(3 + i * 7) + ";" + std::to_string(averages[i % 5]).substr(0, 4) +
                       "\r\n";
        }
    }
    HANDLE out = CreateFileW((setup.dataFolder + L"\\startup.dat").c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(out, ratings.data(), static_cast<DWORD>(ratings.size()), &written, nullptr);
        CloseHandle(out);
    }
    const std::wstring tail = L"\\Microsoft\\Windows\\CurrentVersion\\Run";
    int made = 0;
    // made and i advance together, so the loop writes entries for i = 0 to 279.
    for (int i = 0; made < 280; ++i, ++made) {
        const std::wstring name = std::wstring(names[i % 10]) + L" " + std::to_wstring(i);
        // Names the entry from the name list and picks its program by index (i*7 + i/10) % 30. For
        // i = 13 that is "Tray Helper 13" running prog2.
        const std::wstring& program = programs[static_cast<std::size_t>((i * 7 + i / 10) % 30)];
        // Even entries go to the machine hive, and every i % 7 == 3 entry goes to the Wow6432Node
        // view.
        const bool machine = i % 2 == 0;
        std::wstring key = (machine ? places.machineSoftware : places.userSoftware) +
                           (i % 7 == 3 ? L"\\Wow6432Node" : L"") + tail;
        // Puts blocks of ten entries in a "not active" sub-key: i 40–49, 90–99, 140–149, 190–199
        // and 240–249, 50 entries in all.
        if ((i / 10) % 5 == 4)
            key += L"\\not active";
        std::wstring command;
        // Picks the command form by (i/10 + i) % 6: for i = 13, (1 + 13) % 6 = 2 gives the
        // unquoted program path with -minimized.
        switch ((i / 10 + i) % 6) {
            case 0:
                command = L"\"" + program + L"\" /background";
                break;
            case 1:
                command = program;
                break;
            case 2:
                command = program + L" -minimized";
                break;
            case 3:
                command = L"rundll32.exe shell32.dll,Control_RunDLL";
                break;
            case 4:
                command = L"C:\\Missing\\gone" + std::to_wstring(i) + L".exe";
                break;
            default:
                command = L"\"" + program + L"\"";
                break;
        }
        RegWriteString(HKEY_CURRENT_USER, key, name, command);
    }
    // Adds 20 shortcuts, odd i to the common and even i to the user startup folder, targeting
    // prog0 to prog19; 280 plus 20 makes the 300 entries.
    for (int i = 0; i < 20; ++i) {
        const std::wstring folder = i % 2 ? places.commonStartup : places.userStartup;
        CreateShortcut(folder + L"\\" + names[i % 10] + L" Link " + std::to_wstring(i) + L".lnk",
                       programs[static_cast<std::size_t>(i)], L"");
    }
}

}  // namespace

GALLERY_SCENE(L"TForm_ST", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* shown = dynamic_cast<TForm_ST*>(&form);
    if (!shown)
        return;
    // The shown page listed the machine's own entries; it moves to the scene's machine.
    const StartupTunerSetup setup = GallerySetup(work);
    // Clears the entries of any earlier run first. The key must stay equal to the base in
    // GallerySetup.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\CX2016 Gallery\\ST");
    FillStartupMachine(setup);
    // Stops the starter timer before the setup is swapped and refreshed.
    shown->VeskThreadTimer_Starter.Enabled = false;
    shown->UseSetup(setup);
    shown->AdvToolBarButton_RefreshClick();
    shown->Rows.ClearSelection();
    // Selects and focuses the fourth row. With fewer rows none is selected, but the change handler
    // still runs.
    int index = 0;
    for (auto* node = shown->Rows.GetFirst(); node; node = shown->Rows.GetNext(node)) {
        if (++index == 4) {
            shown->Rows.SetSelected(node, true);
            shown->Rows.SetFocusedNode(node);
            break;
        }
    }
    shown->VirtualDrawTree_STChange();
});

GALLERY_SCENE(L"TForm_RateOnline", [](Form& form, ShellServices&, const std::wstring&) {
    if (auto* dialog = dynamic_cast<TForm_RateOnline*>(&form)) {
        dialog->Label_ObjectName.SetCaption(L"Cloud Sync 12");
        dialog->ImageClick(4);
    }
});

// The service manager on Wine's own services, some of them rated by a ratings file of the scene and
// the shipped list of services that are never changed.
GALLERY_SCENE(L"TForm_SM", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_SM*>(&form);
    if (!page)
        return;
    page->VeskThreadTimer_Starter.Enabled = false;
    ServiceManagerSetup setup;
    setup.dataFolder = work + L"\\sm_data";
    SHCreateDirectoryExW(nullptr, setup.dataFolder.c_str(), nullptr);
    setup.places.ratingsFile = setup.dataFolder + L"\\services.dat";
    setup.places.backupFolder = work + L"\\sm_backups";
    setup.productRoot = HKEY_CURRENT_USER;
    setup.productKey = L"Software\\CX2016 Gallery\\SM";
    setup.serverBase = L"http://127.0.0.1:1";
    std::string ratings;
    // Rates services in snapshot order, skipping every third (i % 3 == 2). Each line is
    // name;count;average; i = 4 gives count 47 and "4.1".
    const char* averages[] = {"1.2", "4.6", "3.1", "2.4", "4.1", "1.4"};
    int i = 0;
    for (const ServiceSnapshotEntry& service : ReadServiceSnapshot(false)) {
        if (i % 3 != 2)
            ratings += std::string(service.name.begin(), service.name.end()) + ";" +
                       std::to_string(3 + i * 11) + ";" + averages[i % 6] + "\r\n";
        ++i;
    }
    // A failed create leaves no ratings file; the page is still set up and refreshed.
    HANDLE out =
        CreateFileW(setup.places.ratingsFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(out, ratings.data(), static_cast<DWORD>(ratings.size()), &written, nullptr);
        CloseHandle(out);
    }
    page->UseSetup(setup);
    page->AdvToolBarButton_RefreshClick();
    // Selects the third row when the list has one.
    if (auto* node = page->Rows.GetFirst()) {
        node = page->Rows.GetNext(page->Rows.GetNext(node));
        if (node) {
            page->Rows.SetSelected(node, true);
            page->Rows.SetFocusedNode(node);
        }
    }
    page->VirtualDrawTree_SMChange();
});

GALLERY_SCENE(L"TForm_SMDetails", [](Form& form, ShellServices&, const std::wstring&) {
    auto* dialog = dynamic_cast<TForm_SMDetails*>(&form);
    if (!dialog)
        return;
    const std::vector<ServiceSnapshotEntry> snapshot = ReadServiceSnapshot(false);
    // The service with the most relations (Wine's services may have none), described when possible.
    const ServiceSnapshotEntry* shown = nullptr;
    // Keeps the first service, then switches to one with more relations, or to one with equal
    // relations while the kept one has no description. If A and B both have none, and only B has a
    // description, B is shown. An empty snapshot returns with the dialog unfilled.
    std::size_t most = 0;
    for (const ServiceSnapshotEntry& service : snapshot) {
        const ServiceDetailsLists lists = ServiceDetails(snapshot, service.name);
        const std::size_t relations = lists.dependsOn.size() + lists.dependentBy.size();
        if (!shown || relations > most || (relations == most && shown->description.empty())) {
            shown = &service;
            most = relations;
        }
    }
    if (!shown)
        return;
    // Reads the lists again for the chosen service, because the loop keeps only its count.
    const ServiceDetailsLists lists = ServiceDetails(snapshot, shown->name);
    dialog->Label_DienstName.SetCaption(shown->displayName);
    dialog->Label_DienstID.SetCaption(shown->name);
    dialog->Memo1.SetText(shown->description);
    for (const std::wstring& name : lists.dependsOn)
        dialog->ListBox1.AddItem(name);
    for (const std::wstring& name : lists.dependentBy)
        dialog->ListBox2.AddItem(name);
});

// The uninstall manager on 2,000 entries of both hives and views below a key of the gallery's user:
// publishers, versions, dates, sizes, Windows Installer products and entries whose uninstaller is gone.
GALLERY_SCENE(L"TForm_Uninstall", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_Uninstall*>(&form);
    if (!page)
        return;
    page->VeskThreadTimer_Starter.Enabled = false;
    const std::wstring base = L"Software\\CX2016 Gallery\\UNINSTALL";
    RegDeleteTreeW(HKEY_CURRENT_USER, base.c_str());
    const std::wstring tail = L"\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    const wchar_t* publishers[] = {
        L"Acme Software", L"Contoso Ltd.",         L"Fabrikam", L"Northwind Traders",
        L"Tailspin Toys", L"Wide World Importers", L"Litware"};
    const wchar_t* products[] = {L"Photo Studio", L"Office Tools",  L"Media Player",  L"PDF Reader",
                                 L"Backup Suite", L"Game Launcher", L"Driver Helper", L"Cloud Drive",
                                 L"Code Editor",  L"Archiver"};
    const std::wstring existing = gSystemFolder + L"\\notepad.exe";
    // Writes 2,000 entries: 1,333 in the machine hive (i % 3 != 0) and every i % 4 == 1 entry
    // below Wow6432Node.
    for (int i = 0; i < 2000; ++i) {
        const bool machine = i % 3 != 0;
        std::wstring key = base + (machine ? L"\\HKLM\\SOFTWARE" : L"\\HKU\\SOFTWARE") +
                           (i % 4 == 1 ? L"\\Wow6432Node" : L"") + tail + L"\\Entry" + std::to_wstring(i);
        // For i = 12 the name is "Media Player 2013 (12)".
        const std::wstring name = std::wstring(products[i % 10]) + L" " + std::to_wstring(2016 - i % 9) +
                                  L" (" + std::to_wstring(i) + L")";
        RegWriteString(HKEY_CURRENT_USER, key, L"DisplayName", name);
        RegWriteString(HKEY_CURRENT_USER, key, L"Publisher", publishers[i % 7]);
        RegWriteString(HKEY_CURRENT_USER, key, L"DisplayVersion",
                       std::to_wstring(1 + i % 12) + L".0." + std::to_wstring(i));
        // Builds yyyymmdd with months 01–09 and days 10–18; i = 12 gives "20150413".
        RegWriteString(HKEY_CURRENT_USER, key, L"InstallDate",
                       L"20" + std::to_wstring(10 + i % 7) + L"0" + std::to_wstring(1 + i % 9) + L"1" +
                           std::to_wstring(i % 9));
        // i = 12 gives an EstimatedSize of 95,028.
        RegWriteInteger(HKEY_CURRENT_USER, key, L"EstimatedSize", (i * 7919) % 4000000);
        RegWriteString(HKEY_CURRENT_USER, key, L"DisplayIcon", existing + L",0");
        // 154 entries (i % 13 == 5) name an uninstaller that does not exist. The others run
        // notepad.exe of the system folder, which also serves as every entry's icon.
        RegWriteString(HKEY_CURRENT_USER, key, L"UninstallString",
                       i % 13 == 5 ? L"C:\\Program Files\\Gone\\unins" + std::to_wstring(i) + L".exe"
                                   : L"\"" + existing + L"\" /uninstall");
    }
    UninstallPageSetup setup;
    setup.places = UninstallPlacesBelow(HKEY_CURRENT_USER, base + L"\\HKLM\\SOFTWARE", HKEY_CURRENT_USER,
                                        base + L"\\HKU\\SOFTWARE", true);
    setup.backupFolder = work + L"\\uninstall_backups";
    page->UseSetup(setup);
    page->AdvToolBarButton_RefreshClick();
    // Moves up to four rows on and stops at the last row if the list is shorter, so any non-empty
    // list gets a selection.
    if (auto* node = page->Rows.GetFirst()) {
        for (int i = 0; i < 4 && page->Rows.GetNext(node); ++i)
            node = page->Rows.GetNext(node);
        page->Rows.SetSelected(node, true);
        page->Rows.SetFocusedNode(node);
    }
    page->VirtualDrawTree_UNINSTALLChange();
});

// The restore points page on System Restore in memory (Wine has none): a few weeks of points.
GALLERY_SCENE(L"TForm_RestorePoints", [](Form& form, ShellServices&, const std::wstring&) {
    auto* page = dynamic_cast<TForm_RestorePoints*>(&form);
    if (!page)
        return;
    page->VeskThreadTimer_Starter.Enabled = false;
    auto access = std::make_unique<FakeRestorePoints>();
    const wchar_t* descriptions[] = {L"Windows Update",           L"Installed Photo Studio 2016",
                                     L"Before the driver update", L"Scheduled checkpoint",
                                     L"Removed Game Launcher",    L"Installed Office Tools"};
    // Makes 14 valid points numbered 101 to 114, with descriptions cycling from the second one.
    // Creation times step by 2.5 plus 0, 0.137 or 0.274 by i % 3, so they rise unevenly: 5.274 for
    // i = 2, 7.5 for i = 3.
    for (int i = 1; i <= 14; ++i) {
        TRestorePoint point;
        point.SequenceNumber = 100 + i;
        point.Description = descriptions[i % 6];
        point.dtCreationTime = 42370.0 + i * 2.5 + (i % 3) * 0.137;
        point.Valid = true;
        access->points.push_back(point);
    }
    // The page takes ownership of the in-memory points before the refresh reads them.
    page->UseAccess(std::move(access));
    page->AdvToolBarButton_RefreshClick();
    if (TreeNodeBase* first = page->Rows.GetFirst()) {
        page->Rows.SetSelected(first, true);
        page->Rows.SetFocusedNode(first);
    }
    page->VirtualDrawTree_RPChange();
});
