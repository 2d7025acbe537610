// tools/page_gallery/scenes_start.cpp — the start page after an overview scan of a generated machine
// (settings below the gallery's own key, old update downloads in the work folder), with two drives and
// the system section filled, and its profile and problems dialogs.
#include <windows.h>

#include <string>

#include "core/registry.h"
#include "platform/forms/application.h"
#include "platform/forms/test_pump.h"
#include "shell/advisor_dialogs.h"
#include "shell/start_page.h"
#include "tests/support/fixtures.h"
#include "tools/page_gallery/gallery_scenes.h"

namespace {

// All simulated machine, product and user settings live below this key in HKEY_CURRENT_USER.
constexpr wchar_t kGalleryStartKey[] = L"Software\\CorvexaGallery\\Start";

AdvisorPlaces GalleryPlaces(const std::wstring& work) {
    AdvisorPlaces places;
    places.machineRoot = places.productRoot = places.userRoot = HKEY_CURRENT_USER;
    places.machinePrefix = std::wstring(kGalleryStartKey) + L"\\HKLM\\";
    places.productKey = std::wstring(kGalleryStartKey) + L"\\Product";
    places.userPrefix = std::wstring(kGalleryStartKey) + L"\\HKCU\\";
    places.redirectUser = false;
    // The Windows folder is inside the work folder, where MakeMachine creates
    // SoftwareDistribution\Download.
    places.windowsFolder = work + L"\\Windows";
    places.windowsMajor = 10;
    // Fixed answers replace machine probes: no process is running, and a hibernation file exists
    // with 3 << 30 bytes, i.e. 3 GiB.
    places.processRunning = [](const std::wstring&) { return false; };
    places.hiberfilExists = [] { return true; };
    places.hiberfilSize = [] { return std::int64_t{3} << 30; };
    return places;
}

// A machine with things to fix: open shares, remote registry on, SSD without its settings, a low
// connection limit and 60 old update downloads.
void MakeMachine(const std::wstring& work) {
    // Every value is written unconditionally, so a second call leaves the same settings as the
    // first.
    const std::wstring base = kGalleryStartKey;
    RegWriteInteger(HKEY_CURRENT_USER,
                    base + L"\\HKLM\\System\\CurrentControlSet\\Services\\lanmanserver\\parameters",
                    L"AutoShareWks", 1);
    for (const wchar_t* service : {L"RemoteRegistry", L"SysMain", L"WSearch"})
        RegWriteInteger(HKEY_CURRENT_USER, base + L"\\HKLM\\SYSTEM\\CurrentControlSet\\Services\\" + service,
                        L"Start", 2);
    const std::wstring profile = base + L"\\Product\\TuningProfile";
    RegWriteInteger(HKEY_CURRENT_USER, profile, L"SSD", 1);
    RegWriteInteger(HKEY_CURRENT_USER, profile, L"Ruhezustand", 2);
    RegWriteInteger(HKEY_CURRENT_USER, profile, L"Indexdienst", 2);
    RegWriteInteger(HKEY_CURRENT_USER, base + L"\\Product", L"ProfilDialogShown_atLeastOnce", 1);
    RegWriteInteger(HKEY_CURRENT_USER,
                    base + L"\\HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
                    L"MaxConnectionsPerServer", 2);
    // An empty work folder writes only the registry part; the TForm_Probleme scene calls it this
    // way.
    if (work.empty())
        return;
    // The levels are created outermost first, because CreateDirectoryW makes one level per call.
    // Folders that already exist are left as they are.
    for (const wchar_t* level : {L"", L"\\Windows", L"\\Windows\\SoftwareDistribution"})
        CreateDirectoryW((work + level).c_str(), nullptr);
    // Creates the 60 old update downloads that CountOldUpdateFiles later counts in the scene body.
    MakeFileTree(work + L"\\Windows\\SoftwareDistribution\\Download", 60, 300000);
}

// The work folder has a fixed name in the temp folder, so the profile dialog's advisor builds the
// same places from the same path.
std::unique_ptr<Form> MakeStartPage(ShellServices* shell) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring work = std::wstring(temp) + L"CorvexaGalleryStart";
    MakeMachine(work);
    auto page = MakePage<TForm_MainNavi_Start>(shell, GalleryPlaces(work));
    // Detection returns fixed machine facts; 16383ull << 20 is 16383 MiB expressed in bytes.
    page->DetectSystemText = [] {
        return SystemSummary(16383ull << 20, L"Vendor(R) Chip(TM) X5-4470 CPU @ 3.30GHz",
                             L"Graphics Adapter 4400", L"Board Maker B85M-D3H");
    };
    // Two fixed drives, so the drive section doesn't depend on the machine's disks.
    page->DetectDrives = [] {
        return std::vector<DriveFacts>{{L"FASTDISK 500GB SATA Device", L"CD", 465, 476940, 34, 0},
                                       {L"ARCHIVE 2TB ATA Device", L"E", 1863, 1907729, 57, 0}};
    };
    return page;
}

}  // namespace

GALLERY_SCENE(
    L"TForm_MainNavi_Start",
    [](Form& form, ShellServices&, const std::wstring&) {
        auto& page = static_cast<TForm_MainNavi_Start&>(form);
        // Waits up to 5000 ms for detection before driving the scan stages by hand.
        PumpUntil([&] { return page.DetectionDone(); }, 5000);
        // The scan's own stages over the generated machine (the cleaner pages stay out of the picture).
        OverviewScan& scan = page.Scan;
        // Started and running are set before the first repaint, so the status shows a scan in
        // progress while the stages run.
        page.Wartungs_Scan_SetNew();
        scan.ScanStatus.ScanStarted = scan.ScanStatus.ScanRunning = true;
        page.Wartungs_Scan_RepaintStatus();
        page.Advisor.FindSecurityVorschlaege();
        // After each finder runs, its list size is shown for its category: 3 for security, 2 for
        // optimize and 1 for clean-up.
        page.Wartungs_Scan_ShowCategoryResult(3, static_cast<int>(page.Advisor.VorschlaegeSecurity.size()));
        page.Advisor.FindOptimizeVorschlaege(true, false, false);
        page.Wartungs_Scan_ShowCategoryResult(2, static_cast<int>(page.Advisor.VorschlaegeOptimize.size()));
        std::int64_t bytes = 0;
        // Returns the file count and fills bytes. Both go into a hand-made OLD_BACKUPS suggestion,
        // e.g. the 60 files from MakeMachine give Header2 "60".
        const int files = page.Advisor.CountOldUpdateFiles(bytes);
        auto old = std::make_unique<TVorschlag>();
        old->ID = L"OLD_BACKUPS";
        old->Bytes = bytes;
        old->Header2 = std::to_wstring(files);
        // The unique_ptr is moved into Offer, so the clean-up list owns the suggestion.
        page.Advisor.Offer(page.Advisor.VorschlaegeCleanUp, std::move(old));
        page.Wartungs_Scan_ShowCategoryResult(1, static_cast<int>(page.Advisor.VorschlaegeCleanUp.size()));
        // Every category's end flag and ScanDone are set before the timer event and repaint, so
        // both see a finished scan.
        scan.ScanStatus.ScanEnd_CleanUp = scan.ScanStatus.ScanEnd_Optimize =
            scan.ScanStatus.ScanEnd_Security = true;
        scan.ScanStatus.ScanStarted = scan.ScanStatus.ScanRunning = false;
        scan.ScanStatus.ScanDone = true;
        page.Wartungs_Scan_TimerEvent();
        page.Wartungs_Scan_RepaintStatus();
        App().ProcessMessages();
    },
    MakeStartPage);

GALLERY_SCENE(
    L"TForm_CX_Profil",
    [](Form&, ShellServices&, const std::wstring&) {},
    [](ShellServices*) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // Static, so the advisor outlives the factory call and the pointer the dialog holds stays
        // valid.
        static MaintenanceAdvisor advisor(GalleryPlaces(std::wstring(temp) + L"CorvexaGalleryStart"));
        return std::unique_ptr<Form>(CreateForm<TForm_CX_Profil>(&advisor));
    });

GALLERY_SCENE(
    L"TForm_Probleme",
    [](Form& form, ShellServices&, const std::wstring&) {
        // Static, so the list pointer given to the dialog survives the scene lambda.
        static VorschlagList* list = nullptr;
        auto& dialog = static_cast<TForm_Probleme&>(form);
        // An empty Windows folder: this advisor reads only the registry settings that
        // MakeMachine(L"") writes next.
        static MaintenanceAdvisor advisor(GalleryPlaces(L""));
        MakeMachine(L"");
        advisor.FindOptimizeVorschlaege(true, false, false);
        list = &advisor.VorschlaegeOptimize;
        dialog.CreateVorschlaege(list);
        // The click handler runs only when there is more than one suggestion.
        if (list->size() > 1)
            dialog.DorranMouseImage3State_VorClick();
    },
    [](ShellServices*) { return std::unique_ptr<Form>(CreateForm<TForm_Probleme>(nullptr)); });
