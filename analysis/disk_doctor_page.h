// analysis/disk_doctor_page.h — TForm_DiskDoctor, the disk doctor's page: the drives of the
// defragmentation engine (TDefrag in disk-doctor mode) with the live cluster map of the chosen drive,
// and a read-only check in two strengths. The fast check lets the engine analyse the drive's
// clusters, checks the NTFS metadata through the volume engine and reads every file through to its
// end; the deep check also reads every sector of the volume. Every file that cannot be read and every
// folder that cannot be listed is reported with the system's error, in the log Logfile_DiskDoctor.txt
// that the page writes and offers. Nothing is repaired: the check never writes to the drive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "analysis/disk_doctor.h"
#include "interface_kit/vesk_thread_timer.h"
#include "maintenance/cluster_map_box.h"
#include "maintenance/defrag_client.h"
#include "maintenance/defrag_page.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/label.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "shell/module_page.h"

// What the page checks and where it writes; tests and the gallery give folders, fakes and images.
struct DiskDoctorSource {
    DefragEngineSource engine;  // library, service, drive space, arguments
    std::function<std::unique_ptr<BlockReader>(wchar_t letter)> openVolume;  // raw reading; null: none
    std::function<std::wstring(wchar_t letter)> fileRoot;                    // where the walk starts: "X:\"
    std::function<std::unique_ptr<DiskDoctorFiles>()> makeFiles;             // the file-reading interface
    std::function<void(const std::wstring& file)> openLog;                   // the shell's "open"
    std::wstring logFile;              // <program folder>\Logfile_DiskDoctor.txt
    unsigned analysisLimitMs = 20000;  // the cluster analysis's time limit
};

// What the information bar tells: the page's state, or the end of the last check.
enum class DiskDoctorState {
    Starting,       // the engine is being started
    NoDrive,        // the drive list is empty
    DriveChosen,    // a drive is chosen, no check yet (or another drive chosen since)
    Checking,       // a check runs
    NoProblems,     // the last check found nothing
    ProblemsFound,  // the last check found problems (listed in the log)
    Stopped,        // the last check was stopped
    Failed,         // the last check could not be run
};

class TForm_DiskDoctor : public ModulePage {
public:
    explicit TForm_DiskDoctor(ShellServices* shell, DiskDoctorSource source = {});
    ~TForm_DiskDoctor() override;

    // --- handlers
    void VeskThreadTimer1Timer();
    void AdvToolBarButton_RefreshDrivesClick();
    void AdvToolBarButton_FastCheckClick();
    void AdvToolBarButton_DeepCheckClick();
    void AdvToolBarButton_StopClick();
    void AdvGlowButton_ShowLogfileClick();
    void OnClusterMapUpdated();
    void Do_Chkdsk(bool deep);

    [[nodiscard]] bool EngineReady() const { return defrag_ != nullptr && defrag_->ServiceInitDone; }
    TDefrag::Tree& Drives() { return drives_; }
    TDefrag& DEFRAG() { return *defrag_; }
    [[nodiscard]] const DiskDoctorResult& LastResult() const { return result_; }
    [[nodiscard]] bool AnalysisTimedOut() const { return analysisTimedOut_; }
    [[nodiscard]] std::wstring StatusText() const { return HTMLabel_Status.HTMLText(); }
    [[nodiscard]] DiskDoctorState State() const { return state_; }
    // The information bar's text and picture for `state` (the problem count from the last result).
    void ShowState(DiskDoctorState state);
    const std::wstring LOGFile;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    ToolBarButton AdvToolBarButton_RefreshDrives{this, L"AdvToolBarButton_RefreshDrives"};
    ToolBarButton AdvToolBarButton_FastCheck{this, L"AdvToolBarButton_FastCheck"};
    ToolBarButton AdvToolBarButton_DeepCheck{this, L"AdvToolBarButton_DeepCheck"};
    ToolBarButton AdvToolBarButton_Stop{this, L"AdvToolBarButton_Stop"};
    GlowButton AdvGlowButton_ShowLogfile{this, L"AdvGlowButton_ShowLogfile"};
    Label Label_Drive{this, L"Label_Drive"};
    ComboBox ComboBoxEx_Drives{this, L"ComboBoxEx_Drives"};
    ClusterMapBox PaintBox_Clustermap{this, L"PaintBox_Clustermap"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    TVeskThreadTimer VeskThreadTimer1{this, L"VeskThreadTimer1"};
    // Texts of the closing boxes, translated with the page.
    Label Label_DD_ProblemsFound{this, L"Label_DD_ProblemsFound"};
    Label Label_DD_NoRepair{this, L"Label_DD_NoRepair"};
    Label Label_DD_LogNotWritten{this, L"Label_DD_LogNotWritten"};
    Label Label_DD_AnalysisTimeout{this, L"Label_DD_AnalysisTimeout"};
    ImageList PngImageList_32{32, 32};
    ImageList ImageList_Drives{16, 16};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;
    void SetActionsEnabled(bool enabled) override;

private:
    void Build();
    void SetStatus(const std::wstring& html, int stripeCell);
    void FormResize();
    void EnableDriveControls(bool enabled);
    TTreeData_Defrag* SelectedRow();
    void RunCheck(TTreeData_Defrag& row, bool deep, const OperationHooks& hooks);

    DiskDoctorSource source_;
    TDefrag::Tree drives_;
    std::unique_ptr<TDefrag> defrag_;
    int DEFRAG_INIT_COUNT = 0;
    int DEFRAG_INIT_COUNT_NODRIVES = 0;
    DiskDoctorResult result_;
    bool analysisTimedOut_ = false;
    bool stoppedInAnalysis_ = false;
    bool checking_ = false;
    DiskDoctorState state_ = DiskDoctorState::Starting;
    const TStripeSkinner* stripe_ = nullptr;
};
