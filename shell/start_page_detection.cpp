// shell/start_page_detection.cpp — the start page's system detection: the facts gathered on a
// thread of the page, handed over to the GUI thread and shown in the information bar.
#include "shell/start_page.h"

#include "analysis/smart_run.h"
#include "analysis/system_information.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "platform/forms/application.h"
#include "shell/navi_common.h"

using namespace navi;

// --- the real detection

std::wstring DetectSystemTextNow() {
    TSystemInformation info;
    info.Update_OS();
    info.Update_Memory();
    info.Update_Display();
    info.Update_Mainboard();
    const std::wstring cpu = RegReadString(
        HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"ProcessorNameString");
    return SystemSummary(info.Memory.ullTotalPhys, cpu, info.VideoCard_Name, info.Mainboard_Modell);
}

std::vector<DriveFacts> DetectDrivesNow() {
    std::vector<DriveFacts> drives;
    if (RegReadInteger(HKEY_LOCAL_MACHINE, kProductKey, L"SkipSMARTScanOnOverviewPage") != 0)
        return drives;
    // The page's own tree and engine: the drive health page keeps its own, so the two never meet.
    SmartDriveTree tree;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    GetVersionExW(&version);
    const bool win8 =
        version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 2);
    RunDriveHealth(tree, win8,
                   ReadHealthSettings(HKEY_LOCAL_MACHINE, std::wstring(kProductKey) + L"\\Options"));
    for (const TTreeData_SMART& record : tree)
        drives.push_back({record.Model, record.Partitions, record.SizeGB, record.SizeMB, record.Temperature,
                          record.AttributesFailed});
    return drives;
}

// --- detection

void TForm_MainNavi_Start::StartDetection(bool drivesOnly) {
    if (detection_.joinable() || TranslationExportRun())
        return;
    AdvCircularProgress_SMART.SetVisible(true);
    stopDetection_ = std::make_shared<std::atomic<bool>>(false);
    detectionFinished_ = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<const void> token = deliveryToken_;
    // The thread holds only what it was given: the stop flag, its own copies of the detection
    // routines, and the token; the page is reached only through calls tied to the token.
    detection_ = std::thread([this, token, stop = stopDetection_, finished = detectionFinished_,
                              system = drivesOnly ? std::function<std::wstring()>() : DetectSystemText,
                              drives = DetectDrives] {
        const HRESULT ole = OleInitialize(nullptr);
        try {
            if (system && !stop->load()) {
                std::wstring text = system();
                if (!stop->load())
                    App().Synchronize(token, [this, text] { DeliverSystemText(text); });
            }
            if (drives && !stop->load()) {
                std::vector<DriveFacts> found = drives();
                if (!stop->load())
                    App().Synchronize(token, [this, found] { DeliverDriveStatus(found); });
            }
        } catch (...) {
            DebugLog(L"StartScreen: the system detection failed");
        }
        if (SUCCEEDED(ole))
            OleUninitialize();
        finished->store(true);
    });
}

void TForm_MainNavi_Start::StopDetection() {
    stopDetection_->store(true);
    if (!detection_.joinable())
        return;
    // A call the thread handed over and still waits for is dropped with its token, which releases it.
    deliveryToken_.reset();
    App().DropOrphanedCalls();
    // The thread ends at its next step. A system call that never returns (a WMI provider that hangs)
    // must not hold the program's end: after a while the thread is left to the process's end; it
    // holds nothing of the page.
    for (int waited = 0; waited < DetectionJoinMs && !detectionFinished_->load(); waited += 10)
        Sleep(10);
    if (detectionFinished_->load()) {
        detection_.join();
    } else {
        DebugLog(L"StartScreen: the system detection did not end; left to the end of the process");
        detection_.detach();
    }
    deliveryToken_ = std::make_shared<const int>(0);
}

void TForm_MainNavi_Start::RescanDrives() {
    // The drive part again, off the GUI thread as the first time; never while the first run is busy.
    if (detection_.joinable()) {
        if (!detectionFinished_->load())
            return;
        detection_.join();
    }
    for (auto& status : Image_Smart_Status)
        status->SetVisible(false);
    DorranMouseImage3State_SMART.SetVisible(false);
    DetectionDoneTick = 0;
    StartDetection(true);
}

void TForm_MainNavi_Start::DeliverSystemText(const std::wstring& text) {
    HTMLabel_SystemInfo.SetHTMLText(text);
    DorranMouseImage3State_SystemInfo.SetVisible(true);
}

void TForm_MainNavi_Start::DeliverDriveStatus(const std::vector<DriveFacts>& drives) {
    AdvCircularProgress_SMART.SetVisible(false);
    DorranMouseImage3State_SMART.SetVisible(!drives.empty());
    for (auto& status : Image_Smart_Status)
        status->SetVisible(false);
    DriveSectionTexts texts;
    texts.size = MESSAGE_SMART_TREE_SIZE;
    texts.partitions = MESSAGE_SMART_TREE_PARTITIONS_CX9;
    texts.none = MESSAGE_NONE;
    const DriveSection section = BuildDriveSection(drives, texts, [](const std::wstring& name) {
        constexpr std::size_t kMax = 24;  // about 150 pixels of the section's font
        return name.size() <= kMax ? name : name.substr(0, kMax - 1) + L"\u2026";
    });
    for (std::size_t i = 0; i < section.icons.size(); ++i) {
        Image& icon = *Image_Smart_Status[i];
        icon.SetPicture(SmartIcon(section.icons[i]));
        icon.SetTop(Image_Smart_Status[0]->Top() + static_cast<int>(i) * section.iconStep);
        icon.SetVisible(true);
    }
    HTMLabel_SMART_PleaseWait.SetHTMLText(section.html);
    DetectionDoneTick = GetTickCount();
    DebugLog(L"StartScreen: detection done " + std::to_wstring(DetectionDoneTick - FirstShownTick) +
             L" ms after showing");
}
