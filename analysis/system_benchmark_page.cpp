// analysis/system_benchmark_page.cpp — the system benchmark page.
#include "analysis/system_benchmark_page.h"

#include <objbase.h>
#include <shellapi.h>

#include <chrono>
#include <cmath>

#include "analysis/benchmark_points.h"
#include "analysis/system_information.h"
#include "core/environment.h"
#include "core/environment_rules.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/trim.h"
#include "interface_kit/help_links.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "shell/live_settings.h"
#include "shell/page_tool_bar.h"
#include "shell/shell_services.h"

namespace {

// Rounds with RoundPoints, then drops any fraction through the long long cast before converting to
// text.
std::wstring PointsText(double value) {
    return std::to_wstring(static_cast<long long>(RoundPoints(value)));
}

// The locale's short date and long time of now (what format "c" shows).
std::wstring NowText() {
    // Both buffers hold 80 characters and are formatted for the user's default locale. The date
    // and time are then joined with one space.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t date[80] = {}, clock[80] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 80);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &now, nullptr, clock, 80);
    return std::wstring(date) + L" " + clock;
}

// Converts to the system ANSI code page in two calls: the first measures the needed size, the
// second fills the buffer. Empty input skips both calls, and a failed measurement (size 0) also
// yields an empty string.
std::string ToAnsi(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                            nullptr);
    return out;
}

// Returns an empty text when CoCreateGuid fails. Otherwise StringFromGUID2 writes the braced text
// form, which fits easily in the 64-character buffer.
std::wstring NewGuidText() {
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid)))
        return {};
    wchar_t text[64] = {};
    StringFromGUID2(guid, text, 64);
    return text;
}

// The disk holding the Windows folder, read through the collector on the calling thread.
std::wstring DetectWindowsDisk() {
    // Takes the first character of the Windows folder as its drive letter and falls back to 'C'
    // when that path is empty. The collector's disk list is read synchronously here, so this runs
    // on the page's detection thread, not the UI thread.
    const wchar_t letter = gWindowsFolder.empty() ? L'C' : gWindowsFolder[0];
    TSystemInformation info;
    std::vector<IdeDisk> disks;
    info.Update_IDE(disks);
    return SystemDiskName(disks, letter);
}

}  // namespace

// Gathers processor count, memory, mainboard and CPU name. The count is at least 1. Memory is the
// total physical bytes divided by 1048576 and rounded (8589934592 bytes gives 8192), then passed
// through SnapToMultiple with 64 and 256. If GlobalMemoryStatusEx fails, ramMB keeps its default.
// The CPU name comes from the registry first; the slower collector is asked only when that value
// is blank after trimming.
BenchmarkMachine DetectBenchmarkMachine() {
    BenchmarkMachine machine;
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    machine.cpuCount = system.dwNumberOfProcessors > 0 ? system.dwNumberOfProcessors : 1;
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof(memory);
    if (GlobalMemoryStatusEx(&memory))
        machine.ramMB = SnapToMultiple(
            64, 256,
            static_cast<std::int64_t>(std::nearbyint(static_cast<double>(memory.ullTotalPhys) / 1048576.0)));
    TSystemInformation info;
    info.Update_Mainboard();
    // The mainboard is set when either part is present, so it can carry a stray space; the page
    // trims it before showing it.
    if (!info.Mainboard_Manufacturer.empty() || !info.Mainboard_Modell.empty())
        machine.mainboard = info.Mainboard_Manufacturer + L" " + info.Mainboard_Modell;
    machine.cpu = RegReadString(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                                L"ProcessorNameString");
    if (Trim(machine.cpu).empty()) {
        info.Update_CPU();
        machine.cpu = info.CPU_Name;
    }
    return machine;
}

// Compares only the upper-cased first character of each drive letter. The first disk with a
// matching drive wins, and a match on a disk with empty text still gives "Unknown".
std::wstring SystemDiskName(const std::vector<IdeDisk>& disks, wchar_t letter) {
    const std::wstring wanted = UpperCase(std::wstring(1, letter));
    for (const IdeDisk& disk : disks)
        for (const TTreeData_IDE& drive : disk.drives)
            if (!drive.DriveLetter.empty() && UpperCase(drive.DriveLetter.substr(0, 1)) == wanted)
                return disk.disk.Text.empty() ? L"Unknown" : disk.disk.Text;
    return L"Unknown";
}

// Accepts a stored result only when the total is positive, no part is negative, and the four parts
// add up to the total. The sum is computed in 64 bits so that large parts cannot overflow. For
// example, 100 + 200 + 50 + 0 with total 350 is accepted, but total 351 is rejected. The date is
// trimmed but not checked.
std::optional<StoredBenchmark> ReadStoredBenchmark(HKEY root, const std::wstring& key) {
    StoredBenchmark stored;
    stored.total = RegReadInteger(root, key, L"Benchmark_LastResult");
    if (stored.total <= 0)
        return std::nullopt;
    stored.dhry = RegReadInteger(root, key, L"Benchmark_Last_Dhry");
    stored.whet = RegReadInteger(root, key, L"Benchmark_Last_Whet");
    stored.ram = RegReadInteger(root, key, L"Benchmark_Last_Ram");
    stored.disk = RegReadInteger(root, key, L"Benchmark_Last_Disk");
    if (stored.dhry < 0 || stored.whet < 0 || stored.ram < 0 || stored.disk < 0)
        return std::nullopt;
    const std::int64_t sum = std::int64_t{stored.dhry} + stored.whet + stored.ram + stored.disk;
    if (sum != stored.total)
        return std::nullopt;
    stored.date = Trim(RegReadString(root, key, L"Benchmark_LastDate"));
    return stored;
}

// Build runs first so every control exists before the hooks are set. DetectSystemDisk and
// OpenAddress get default implementations here and can be replaced afterwards. OnCreate fills the
// page by calling the first timer handler directly rather than waiting for the timer.
TForm_SB::TForm_SB(ShellServices* shell) : ModulePage(shell, L"Form_SB"), StoreKey(kProductKey) {
    Build();
    DetectSystemDisk = &DetectWindowsDisk;
    OpenAddress = [this](const std::wstring& address) {
        ShellExecuteW(Shell() ? Shell()->MainWindowHandle() : nullptr, L"open", address.c_str(), nullptr,
                      nullptr, SW_SHOWNORMAL);
    };
    OnCreate = [this](Form&) {
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        HTMLabel_Status.SetHTMLText(MESSAGEHTML_SB_STARTED);
        VeskThreadTimer1Timer();
    };
}

// Both timers are disabled first so TakeSystemDisk cannot fire during teardown. The detection
// thread captures this, so it must be joined before Destroy releases the controls.
TForm_SB::~TForm_SB() {
    VeskThreadTimer1.Enabled = false;
    VeskThreadTimer_Disk.Enabled = false;
    StopDiskDetection();
    Destroy();
}

// Lays out an 800 by 480 page. All three action buttons start disabled; VeskThreadTimer1Timer
// later enables Start, and Compare follows the presence of a total. Stop is listed so it stays
// enabled while an operation runs, which keeps RequestStop reachable.
void TForm_SB::Build() {
    SetClientSize(800, 480);
    PageHelpKeyword = L"SB";
    ControlBar = &AdvPanel_ControlBar;
    ToolBarRow toolBar =
        StartToolBar(AdvPanel_ControlBar, PngImageList_32, AdvGlowButton_Mainmenu, L"Zurück");
    toolBar.Add(AdvToolBarButton_Start, L"Benchmark starten", 130, 2);
    toolBar.Add(AdvToolBarButton_Stop, L"Anhalten", 90, 4);
    toolBar.Add(AdvToolBarButton_CompareOnline, L"Ergebnis online vergleichen", 170, 3);
    AddHiddenOptionsButton(toolBar, AdvGlowButton_Options, 90, Shell());
    AdvToolBarButton_Start.SetEnabled(false);
    AdvToolBarButton_Stop.SetEnabled(false);
    AdvToolBarButton_CompareOnline.SetEnabled(false);
    KeepEnabledDuringOperation.push_back(&AdvToolBarButton_Stop);

    auto group = [](GroupBox& box, std::wstring_view caption, int x) {
        box.SetBounds(x, 74, 382, 300);
        box.SetCaption(caption);
        box.Tag = 1;
    };
    group(GroupBox_Performance, L"Systemleistung", 12);
    group(GroupBox_Hardware, L"Installierte Hardware", 406);
    // Row index n sits at top 30 + 34 * n, so the fifth row (index 4) is at 166. The caption label
    // spans x 16 to 136, and the value label starts at x 140.
    auto row = [](GroupBox& box, Label& title, std::wstring_view caption, Label& value, int index) {
        const int top = 30 + index * 34;
        title.SetParent(&box);
        title.AutoSize = false;
        title.SetBounds(16, top, 120, 18);
        title.SetCaption(caption);
        title.Tag = 1;
        value.SetParent(&box);
        value.AutoSize = false;
        value.SetBounds(140, top, 228, 18);
        // Value labels change while the page is shown: they paint their own background, so a shorter
        // text never leaves pieces of the longer one behind.
        value.Transparent = false;
    };
    row(GroupBox_Performance, Label_DESC_Dhrystones, L"Integer-Leistung:", Label_Dhrystones, 0);
    row(GroupBox_Performance, Label_DESC_Whetstones, L"Gleitkomma-Leistung:", Label_Whetstones, 1);
    row(GroupBox_Performance, Label_DESC_RAMMark, L"Speicher-Leistung:", Label_RAMMark, 2);
    row(GroupBox_Performance, Label_DESC_Punktzahl, L"Punktzahl:", Label_Punktzahl, 3);
    row(GroupBox_Performance, Label_DESC_LastDate, L"Letzter Test:", Label_LastDate, 4);
    row(GroupBox_Hardware, Label_DESC_CPU, L"Prozessor:", Label_CPU, 0);
    row(GroupBox_Hardware, Label_DESC_Cores, L"Prozessoren:", Label_Cores, 1);
    row(GroupBox_Hardware, Label_DESC_RAM, L"Arbeitsspeicher:", Label_RAM, 2);
    row(GroupBox_Hardware, Label_DESC_Mainboard, L"Mainboard:", Label_Mainboard, 3);
    row(GroupBox_Hardware, Label_DESC_HDD, L"Systemfestplatte:", Label_HDD, 4);
    Font bold = Label_Punktzahl.GetFont();
    bold.bold = true;
    Label_Punktzahl.SetFont(bold);
    Image_CompareOnline.SetParent(&GroupBox_Performance);
    Image_CompareOnline.SetBounds(302, 216, 64, 64);
    Image_Hardware.SetParent(&GroupBox_Hardware);
    Image_Hardware.SetBounds(302, 216, 64, 64);

    AdvSmoothPanel_InfoBar.SetAlign(Align::Bottom);
    AdvSmoothPanel_InfoBar.SetHeight(70);
    InfoBar = &AdvSmoothPanel_InfoBar;
    Image_InfoBar.SetParent(&AdvSmoothPanel_InfoBar);
    Image_InfoBar.SetBounds(10, 11, 48, 48);
    HTMLabel_Status.SetParent(&AdvSmoothPanel_InfoBar);
    // The status width 800 - 68 - 230 = 502 ends at x 570, which leaves room for the progress bar
    // that starts at x 578 (800 - 222).
    HTMLabel_Status.SetBounds(68, 4, 800 - 68 - 230, 62);
    HTMLabel_Status.SetAnchors({true, true, true, true});
    ProgressBar1.SetParent(&AdvSmoothPanel_InfoBar);
    ProgressBar1.SetBounds(800 - 222, 26, 210, 18);
    ProgressBar1.SetAnchors({false, true, true, false});
    ProgressBar1.SetVisible(false);

    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { AdvGlowButton_MainmenuClick(); };
    AdvToolBarButton_Start.OnClick = [this](Control&) { AdvToolBarButton_StartClick(); };
    AdvToolBarButton_Stop.OnClick = [this](Control&) { AdvToolBarButton_StopClick(); };
    AdvToolBarButton_CompareOnline.OnClick = [this](Control&) { AdvToolBarButton_CompareOnlineClick(); };
    // The one-shot fill timer ticks every 150 ms, and the disk timer polls for the detection
    // result every 100 ms. Both stay off until something enables them.
    VeskThreadTimer1.Interval = 150;
    VeskThreadTimer1.Enabled = false;
    VeskThreadTimer1.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer1Timer(); };
    VeskThreadTimer_Disk.Interval = 100;
    VeskThreadTimer_Disk.Enabled = false;
    VeskThreadTimer_Disk.OnTimer = [this](TVeskThreadTimer&) { TakeSystemDisk(); };
}

// The image list is cleared first, so repeated calls replace icons instead of appending. The
// info-bar picture uses infoBarCell_, so a reskin keeps whatever state picture is currently shown.
void TForm_SB::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_32.Clear();
    for (int cell : {75, 23, 103, 31, 7})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    Image_CompareOnline.SetPicture(stripe.GetOnePngImage(64, 31, false, 1.0f));
    Image_Hardware.SetPicture(stripe.GetOnePngImage(64, 128, false, 1.0f));
    Image_InfoBar.SetPicture(stripe.GetOnePngImage(48, infoBarCell_, false, 1.0f));
    Invalidate();
}

void TForm_SB::AdvGlowButton_MainmenuClick() {
    if (Shell())
        Shell()->ShowMainmenu();
}

// The timer disables itself, so each enable gives exactly one fill. Without a DetectMachine hook,
// the default machine values are shown and the CPU count is forced to 1.
void TForm_SB::VeskThreadTimer1Timer() {
    VeskThreadTimer1.Enabled = false;
    ProgressBar1.SetRange(0, 5);
    ProgressBar1.SetPosition(0);
    BenchmarkMachine machine;
    if (DetectMachine)
        machine = DetectMachine();
    CPUCOUNT = machine.cpuCount > 0 ? machine.cpuCount : 1;
    ramsize = machine.ramMB;
    Mainboard = machine.mainboard;
    CPU = machine.cpu;

    // The system disk takes the collector's disk list, which may take a while: a thread of the page
    // reads it, the disk timer takes its answer, and the page stops and joins it before it goes.
    StopDiskDetection();
    Label_HDD.SetCaption(MESSAGE_SB_UNCHECKED);
    if (DetectSystemDisk) {
        diskCancel_ = false;
        // The lambda copies the current DetectSystemDisk, so replacing the hook later does not
        // affect a running detection. An exception yields "Unknown". A cancelled detection never
        // publishes its name.
        diskThread_ = std::thread([this, detect = DetectSystemDisk] {
            std::wstring name = L"Unknown";
            try {
                name = detect();
            } catch (...) {
                name = L"Unknown";
            }
            if (diskCancel_.load())
                return;
            std::lock_guard<std::mutex> lock(diskMutex_);
            diskResult_ = std::move(name);
        });
        VeskThreadTimer_Disk.Enabled = true;
    }

    Label_CPU.SetCaption(Trim(CPU).empty() ? std::wstring(L"Unknown") : Trim(CPU));
    Label_Cores.SetCaption(std::to_wstring(CPUCOUNT));
    Label_Mainboard.SetCaption(Trim(Mainboard));
    Label_RAM.SetCaption(std::to_wstring(ramsize) + L" MB");
    ShowStoredResult();
    AdvToolBarButton_Start.SetEnabled(true);
}

// Resets all labels to their "never" or "unchecked" texts and zeroes the stored values, then fills
// them from a valid stored result if there is one. A part stored as 0 keeps its "unchecked" text.
// Compare is enabled only when a total is known.
void TForm_SB::ShowStoredResult() {
    Label_Punktzahl.SetCaption(MESSAGE_SB_NEVER);
    Label_LastDate.SetCaption(MESSAGE_SB_NEVER);
    Label_Dhrystones.SetCaption(MESSAGE_SB_UNCHECKED);
    Label_Whetstones.SetCaption(MESSAGE_SB_UNCHECKED);
    Label_RAMMark.SetCaption(MESSAGE_SB_UNCHECKED);
    Dhry = Whet = RamMark = DiskMark = Complete = 0;
    if (const std::optional<StoredBenchmark> stored = ReadStoredBenchmark(StoreRoot, StoreKey)) {
        Complete = stored->total;
        Dhry = stored->dhry;
        Whet = stored->whet;
        RamMark = stored->ram;
        DiskMark = stored->disk;
        Label_Punktzahl.SetCaption(std::to_wstring(stored->total));
        Label_LastDate.SetCaption(stored->date);
        if (Dhry != 0)
            Label_Dhrystones.SetCaption(PointsText(Dhry));
        if (Whet != 0)
            Label_Whetstones.SetCaption(PointsText(Whet));
        if (RamMark != 0)
            Label_RAMMark.SetCaption(PointsText(RamMark));
    }
    AdvToolBarButton_CompareOnline.SetEnabled(Complete != 0);
}

// Swapping under the lock empties diskResult_, so each result is taken only once. The thread has
// already released the lock after publishing, so the join right after is short. Returns false
// while no answer is waiting.
bool TForm_SB::TakeSystemDisk() {
    std::optional<std::wstring> result;
    {
        std::lock_guard<std::mutex> lock(diskMutex_);
        result.swap(diskResult_);
    }
    if (!result)
        return false;
    VeskThreadTimer_Disk.Enabled = false;
    if (diskThread_.joinable())
        diskThread_.join();
    HDD = *result;
    Label_HDD.SetCaption(Trim(HDD));
    return true;
}

bool TForm_SB::WaitForSystemDisk(int milliseconds) {
    // Polls every 10 ms, checking at 0, 10, ... up to the full wait. A 100 ms wait therefore makes
    // 11 checks, and the loop also sleeps after the last failed check.
    for (int waited = 0; waited <= milliseconds; waited += 10) {
        if (TakeSystemDisk())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The cancel flag is set before joining. A thread that was already past its check may still have
// stored a name, so the reset after the join discards it.
void TForm_SB::StopDiskDetection() {
    diskCancel_ = true;
    if (diskThread_.joinable())
        diskThread_.join();
    std::lock_guard<std::mutex> lock(diskMutex_);
    diskResult_.reset();
}

// Stop is always the inverse of the other actions. Compare is re-enabled only when a total exists,
// so enabling actions never offers a comparison without a result.
void TForm_SB::SetActionsEnabled(bool enabled) {
    ModulePage::SetActionsEnabled(enabled);
    AdvToolBarButton_Stop.SetEnabled(!enabled);
    if (enabled)
        AdvToolBarButton_CompareOnline.SetEnabled(Complete != 0);
}

void TForm_SB::ShowOperationProgress(std::int64_t position, std::int64_t maximum) {
    ModulePage::ShowOperationProgress(position, maximum);
    // Both values are narrowed to int for the progress bar.
    ProgressBar1.SetRange(0, static_cast<int>(maximum));
    ProgressBar1.SetPosition(static_cast<int>(position));
}

void TForm_SB::AdvToolBarButton_StopClick() {
    RequestStop();
}

// Ignored while an operation runs. The warning is skipped only when the option value is 1; any
// answer other than 6 cancels the start, and ticking the box stores 1 so later starts skip the
// warning. The previous results are kept in before, and runComplete_ is cleared, so only a run
// that reached StoreResult counts as done.
void TForm_SB::AdvToolBarButton_StartClick() {
    if (OperationRunning())
        return;
    const std::wstring options = StoreKey + L"\\Options";
    if (RegReadInteger(StoreRoot, options, L"SB_Hide_Message_RunningApps") != 1 && Shell()) {
        bool remember = false;
        const int answer = Shell()->AskYesOrNo_Custom(MESSAGEHTML_SB_MAKESURETOCLOSERUNNINGAPPS,
                                                      MESSAGE_REBOOT_NEEDED_CHECKBOX, 103, 6, true, remember);
        if (answer != 6)
            return;
        if (remember)
            RegWriteInteger(StoreRoot, options, L"SB_Hide_Message_RunningApps", 1);
    }
    HTMLabel_Status.SetHTMLText(MESSAGEHTML_SB_WORKING);
    infoBarCell_ = 71;
    if (gStripeSkinner)
        Image_InfoBar.SetPicture(gStripeSkinner->GetOnePngImage(48, infoBarCell_, false, 1.0f));
    ProgressBar1.SetRange(0, 60);
    ProgressBar1.SetPosition(0);
    ProgressBar1.SetVisible(true);
    for (Label* label : {&Label_Dhrystones, &Label_Whetstones, &Label_RAMMark, &Label_Punktzahl})
        label->SetCaption(MESSAGE_SB_UNCHECKED);
    const double before[] = {Dhry, Whet, RamMark, DiskMark, Complete};
    Dhry = Whet = RamMark = DiskMark = Complete = 0;
    runComplete_ = false;

    const OperationOutcome outcome =
        RunLongOperation([this](const OperationHooks& hooks) { RunPhases(hooks); });

    ProgressBar1.SetVisible(false);
    infoBarCell_ = 2;
    if (gStripeSkinner)
        Image_InfoBar.SetPicture(gStripeSkinner->GetOnePngImage(48, infoBarCell_, false, 1.0f));
    // A run counts as done only when the operation completed and RunPhases set runComplete_. A
    // failed run shows the start message; a stopped run shows the stopped message.
    if (outcome == OperationOutcome::Completed && runComplete_) {
        HTMLabel_Status.SetHTMLText(MESSAGEHTML_SB_DONE);
    } else {
        // An incomplete run stores nothing: the page shows the stored result again.
        Dhry = before[0];
        Whet = before[1];
        RamMark = before[2];
        DiskMark = before[3];
        Complete = before[4];
        ShowStoredResult();
        HTMLabel_Status.SetHTMLText(outcome == OperationOutcome::Failed ? MESSAGEHTML_SB_STARTED
                                                                        : MESSAGEHTML_SB_STOPPED_CX16);
    }
    AdvToolBarButton_CompareOnline.SetEnabled(Complete != 0);
    AdvToolBarButton_Start.SetEnabled(true);
}

void TForm_SB::RunPhases(const OperationHooks& hooks) {
    // Uses 20 seconds per phase unless PhaseSeconds is positive. The phases start at offsets 0, s
    // and 2s, with 3s as the maximum; at 20 seconds that gives 0, 20, 40 and 60, matching the 0 to
    // 60 progress range. Each phase returns without storing anything when stopped, and throws
    // OperationFailure when it measured no average rate.
    const double seconds = PhaseSeconds > 0 ? PhaseSeconds : 20;
    const auto offset = [&](int phase) { return static_cast<std::int64_t>(std::llround(seconds * phase)); };
    const std::int64_t maximum = offset(3);
    const std::wstring cores = L" (" + std::to_wstring(CPUCOUNT) + L" " + MESSAGE_SB_CORES + L")";

    PhaseOutcome integer = RunBenchmarkPhase([this] { return RunDhrystone(10000, Clock).Rate(); }, seconds,
                                             Clock, hooks, offset(0), maximum);
    if (integer.stopped)
        return;
    if (!integer.AverageRate())
        throw OperationFailure(MESSAGE_SB_NOT_MEASURED_CX16);
    Dhry = KernelPoints(*integer.AverageRate(), CPUCOUNT);
    Label_Dhrystones.SetCaption(PointsText(Dhry) + cores);
    Label_Dhrystones.Repaint();

    PhaseOutcome floating = RunBenchmarkPhase(
        [this]() -> std::optional<double> {
            const std::optional<double> rate = RunWhetstone(false, 10000, Clock).Rate();
            if (!rate)
                return std::nullopt;
            // The Whetstone rate is multiplied by 100 before KernelPoints turns it into points.
            return *rate * 100;
        },
        seconds, Clock, hooks, offset(1), maximum);
    if (floating.stopped)
        return;
    if (!floating.AverageRate())
        throw OperationFailure(MESSAGE_SB_NOT_MEASURED_CX16);
    Whet = KernelPoints(*floating.AverageRate(), CPUCOUNT);
    Label_Whetstones.SetCaption(PointsText(Whet) + cores);
    Label_Whetstones.Repaint();

    PhaseOutcome memory = RunBenchmarkPhase(
        []() -> std::optional<double> {
            BenchmarkMemoryRound();
            return 1.0;
        },
        seconds, Clock, hooks, offset(2), maximum);
    if (memory.stopped)
        return;
    if (!memory.AverageRate())
        throw OperationFailure(MESSAGE_SB_NOT_MEASURED_CX16);
    // The memory points count the rounds of a 20-second phase; a shorter phase is scaled to it.
    const double rounds = static_cast<double>(memory.rounds) * 20.0 / seconds;
    RamMark = MemoryPoints(static_cast<std::uint64_t>(std::llround(rounds)));
    Label_RAMMark.SetCaption(PointsText(RamMark));

    // No disk phase runs, so the disk part is 0 and the total comes from the other three parts.
    // runComplete_ is set only after StoreResult has written everything.
    DiskMark = 0;
    Complete = TotalPoints(Dhry, Whet, RamMark);
    Label_Punktzahl.SetCaption(PointsText(Complete));
    StoreResult();
    runComplete_ = true;
}

void TForm_SB::StoreResult() {
    // The date is taken once, so the registry and the label show the same text. Each part is
    // rounded with RoundPoints and narrowed to 32 bits before it is written.
    const std::wstring date = NowText();
    RegWriteInteger(StoreRoot, StoreKey, L"Benchmark_LastResult",
                    static_cast<std::int32_t>(RoundPoints(Complete)));
    RegWriteInteger(StoreRoot, StoreKey, L"Benchmark_Last_Dhry",
                    static_cast<std::int32_t>(RoundPoints(Dhry)));
    RegWriteInteger(StoreRoot, StoreKey, L"Benchmark_Last_Whet",
                    static_cast<std::int32_t>(RoundPoints(Whet)));
    RegWriteInteger(StoreRoot, StoreKey, L"Benchmark_Last_Ram",
                    static_cast<std::int32_t>(RoundPoints(RamMark)));
    RegWriteInteger(StoreRoot, StoreKey, L"Benchmark_Last_Disk",
                    static_cast<std::int32_t>(RoundPoints(DiskMark)));
    RegWriteString(StoreRoot, StoreKey, L"Benchmark_LastDate", date);
    Label_LastDate.SetCaption(date);
}

// A random identifier made once per installation and kept in the product key: the comparison never
// sends an identifier of the machine or of Windows.
std::wstring TForm_SB::ComparisonId() {
    // A blank value after trimming triggers a new GUID. If GUID creation fails, an empty id is
    // written, and the next call tries again.
    std::wstring id = Trim(RegReadString(StoreRoot, StoreKey, L"Benchmark_ComparisonId"));
    if (id.empty()) {
        id = NewGuidText();
        RegWriteString(StoreRoot, StoreKey, L"Benchmark_ComparisonId", id);
    }
    return id;
}

ComparisonFields TForm_SB::ComparisonFieldList() {
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version));
#pragma GCC diagnostic pop
    // The OS text is built from the reported major and minor version, but gIsWin10 overrides it to
    // "10.0". PartnerID is sent as 0 when the registry holds no such value.
    std::wstring os =
        std::to_wstring(version.dwMajorVersion) + L"." + std::to_wstring(version.dwMinorVersion);
    if (gIsWin10)
        os = L"10.0";
    std::uint32_t partner = 0;
    if (RegValueExists(StoreRoot, StoreKey, L"PartnerID"))
        partner = static_cast<std::uint32_t>(RegReadInteger(StoreRoot, StoreKey, L"PartnerID"));
    return {
        {L"uniqueid", ComparisonId()},
        {L"cpu", CPU},
        {L"mainboard", Mainboard},
        {L"ram", std::to_wstring(ramsize)},
        {L"harddisk", HDD},
        {L"points_cpu", PointsText(Dhry + Whet)},
        {L"points_ram", PointsText(RamMark)},
        {L"points_hd", PointsText(DiskMark)},
        {L"points_total", PointsText(Complete)},
        {L"OS", os},
        {L"CX_Version", kProductVersion},
        {L"Language", GetLanguageLocaleCode()},
        {L"PartnerID", std::to_wstring(partner)},
        {L"ProductID", kLinkProductId},
    };
}

void TForm_SB::AdvToolBarButton_CompareOnlineClick() {
    // Needs a total and no running operation. The privacy question must be answered 6 to continue.
    // The field text is converted to the ANSI code page before the address is built, and the
    // address is opened through the replaceable OpenAddress hook.
    if (Complete == 0 || OperationRunning())
        return;
    if (AskYesOrNo(MESSAGE_SB_DATENSCHUTZ_CX16, 6) != 6)
        return;
    const std::wstring text = ComparisonText(ComparisonFieldList());
    const std::wstring address = ComparisonAddress(kComparisonServer, kSystemComparisonPath, ToAnsi(text));
    if (OpenAddress)
        OpenAddress(address);
}
