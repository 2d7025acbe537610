// analysis/disk_doctor_page.cpp — the disk doctor page: engine start with retries, the drive list, the
// two checks with the live cluster map, Stop, and the log.
#include "analysis/disk_doctor_page.h"

#include <windows.h>

#include <shellapi.h>

#include <cwctype>

#include "components/undelete/raw_volume_win.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/forms/application.h"
#include "shell/page_flags.h"
#include "shell/page_layout.h"
#include "shell/retried_start.h"
#include "shell/shell_services.h"

namespace {

// Limits handed to RetriedStartTick together with the counters DEFRAG_INIT_COUNT and
// DEFRAG_INIT_COUNT_NODRIVES: one for start attempts, one for drive reads that come back empty.
constexpr int kMaxInitAttempts = 16;
constexpr int kMaxEmptyDriveReads = 9;
// The row Status value that RunCheck takes as an analysis in progress.
constexpr std::int32_t kAnalysing = 4;
// The toolbar buttons are 8 pixels shorter than the panel that holds them.
constexpr int kToolBarHeight = 70;
constexpr int kInfoBarHeight = 64;

// Used to compare the first argument with "-SAVE" regardless of case.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The first and second arguments after the program name, each empty when missing; the strings are
// copied into the pair before LocalFree releases the array CommandLineToArgvW allocated.
std::pair<std::wstring, std::wstring> ProcessArguments() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::pair<std::wstring, std::wstring> result;
    if (argv) {
        if (argc > 1)
            result.first = argv[1];
        if (argc > 2)
            result.second = argv[2];
        LocalFree(argv);
    }
    return result;
}

// Date and time in the user's short formats, joined by a space; the zeroed buffers leave a part
// empty when its format call fails.
std::wstring NowText() {
    wchar_t date[128] = {}, time[128] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, 128);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, time, 128);
    return std::wstring(date) + L" " + time;
}

}  // namespace

// Each source hook left empty is filled with its system default, so a caller can replace any
// single part (raw volume, file root, file reader, log viewer or log path) and keep the rest.
TForm_DiskDoctor::TForm_DiskDoctor(ShellServices* shell, DiskDoctorSource source)
    : ModulePage(shell, L"Form_DiskDoctor"),
      LOGFile(source.logFile.empty() ? gProgramFolder + L"\\Logfile_DiskDoctor.txt" : source.logFile),
      source_(std::move(source)) {
    if (!source_.openVolume)
        source_.openVolume = [](wchar_t letter) -> std::unique_ptr<BlockReader> {
            return RawVolumeReader::Open(letter);
        };
    if (!source_.fileRoot)
        source_.fileRoot = [](wchar_t letter) { return std::wstring{letter, L':', L'\\'}; };
    if (!source_.makeFiles)
        source_.makeFiles = [] { return std::make_unique<SystemDiskDoctorFiles>(); };
    if (!source_.openLog)
        source_.openLog = [this](const std::wstring& file) {
            ShellExecuteW(Handle(), L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        };
    Build();
    OnCreate = [this](Form&) {
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        ShowState(DiskDoctorState::Starting);
    };
}

// The timer is stopped first so that no start-up tick runs during teardown. The engine's map
// callback is cleared before its actions are stopped, so the engine cannot repaint this page.
// Exceptions are only logged, since they must not leave the destructor.
TForm_DiskDoctor::~TForm_DiskDoctor() {
    VeskThreadTimer1.Enabled = false;
    try {
        if (defrag_) {
            defrag_->OnUpdateClusterMap = nullptr;
            defrag_->Stop_SelectedActions();
        }
        defrag_.reset();
    } catch (...) {
        DebugLog(L"disk doctor: closing failed: " + DescribeException(std::current_exception()));
    }
    Destroy();
}

void TForm_DiskDoctor::Build() {
    SetClientSize(800, 480);
    PageHelpKeyword = L"DISKDOCTOR";
    ControlBar = &AdvPanel_ControlBar;
    InfoBar = &AdvSmoothPanel_InfoBar;
    // Stop is the one control kept enabled while a long operation runs.
    KeepEnabledDuringOperation = {&AdvToolBarButton_Stop};

    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(kToolBarHeight);
    ToolBarRow toolBar(AdvPanel_ControlBar, PngImageList_32, {.gap = 2, .height = kToolBarHeight - 8});
    // The last number is an index into PngImageList_32; ApplyStripeIcons adds those images in the
    // order back, options, refresh, fast check, stop, deep check, log.
    toolBar.Add(AdvGlowButton_Mainmenu, L"Zurück", 84, 0);
    AdvGlowButton_Mainmenu.Tag = 0;
    toolBar.Add(AdvToolBarButton_RefreshDrives, L"Laufwerke neu einlesen", 110, 2);
    toolBar.Add(AdvToolBarButton_FastCheck, L"Jetzt prüfen", 84, 3);
    toolBar.Add(AdvToolBarButton_DeepCheck, L"Intensiv Prüfen", 90, 5);
    toolBar.Add(AdvToolBarButton_Stop, L"Stop", 60, 4);
    toolBar.Add(AdvGlowButton_ShowLogfile, L"Protokoll zeigen", 96, 6);
    // All of these stay disabled until the engine has started; the start-up tick enables refresh,
    // and the drive read then enables the rest.
    for (GlowButton* button : std::initializer_list<GlowButton*>{
             &AdvToolBarButton_RefreshDrives, &AdvToolBarButton_FastCheck, &AdvToolBarButton_DeepCheck,
             &AdvToolBarButton_Stop, &AdvGlowButton_ShowLogfile})
        button->SetEnabled(false);
    const int left = toolBar.Next();
    Label_Drive.SetParent(&AdvPanel_ControlBar);
    Label_Drive.Tag = 1;
    Label_Drive.SetCaption(L"Laufwerk:");
    Label_Drive.SetBounds(left + 12, 8, 200, 16);
    ComboBoxEx_Drives.SetParent(&AdvPanel_ControlBar);
    ComboBoxEx_Drives.SetImages(&ImageList_Drives);
    ComboBoxEx_Drives.SetBounds(left + 12, 28, 200, 24);
    ComboBoxEx_Drives.SetEnabled(false);
    // Texts are kept as hidden label captions; ShowState and Do_Chkdsk read them back and put a
    // number in place of "%1".
    const std::pair<Label*, const wchar_t*> texts[] = {
        {&Label_DD_ProblemsFound,
         L"Die Prüfung hat %1 Probleme gefunden. Jedes steht mit seinem Fehler im Protokoll."},
        {&Label_DD_NoRepair,
         L"Die Prüfung liest nur und hat nichts verändert. Fehler des Dateisystems behebt die Prüfung von "
         L"Windows "
         L"(chkdsk /f), während das Laufwerk nicht verwendet wird."},
        {&Label_DD_LogNotWritten, L"Das Protokoll konnte nicht geschrieben werden:"},
        {&Label_DD_AnalysisTimeout,
         L"Die Analyse der Cluster wurde nach %1 Sekunden abgebrochen; die Dateien wurden trotzdem geprüft."},
    };
    for (const auto& [label, text] : texts) {
        label->Tag = 1;
        label->SetCaption(text);
        label->SetVisible(false);
    }

    AdvSmoothPanel_InfoBar.SetAlign(Align::Bottom);
    AdvSmoothPanel_InfoBar.SetHeight(kInfoBarHeight);
    Image_InfoBar.SetParent(&AdvSmoothPanel_InfoBar);
    Image_InfoBar.SetBounds(8, 8, 48, 48);
    HTMLabel_Status.SetParent(&AdvSmoothPanel_InfoBar);
    HTMLabel_Status.SetBounds(64, 8, 720, 48);
    HTMLabel_Status.SetAnchors({true, true, true, false});
    PaintBox_Clustermap.SetAlign(Align::Client);

    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ShowMainmenu();
    };
    AdvToolBarButton_RefreshDrives.OnClick = [this](Control&) { AdvToolBarButton_RefreshDrivesClick(); };
    AdvToolBarButton_FastCheck.OnClick = [this](Control&) { AdvToolBarButton_FastCheckClick(); };
    AdvToolBarButton_DeepCheck.OnClick = [this](Control&) { AdvToolBarButton_DeepCheckClick(); };
    AdvToolBarButton_Stop.OnClick = [this](Control&) { AdvToolBarButton_StopClick(); };
    AdvGlowButton_ShowLogfile.OnClick = [this](Control&) { AdvGlowButton_ShowLogfileClick(); };
    // The combo box items are added in the order of the drive tree, so its index is walked through
    // the tree to find the matching row. Changes during a check are ignored, which keeps the
    // checked drive selected.
    ComboBoxEx_Drives.OnChange = [this](ComboBox&) {
        if (checking_)
            return;
        const int index = ComboBoxEx_Drives.ItemIndex();
        drives_.ClearSelection();
        TreeNodeBase* node = drives_.GetFirst();
        for (int i = 0; node && i < index; ++i)
            node = drives_.GetNext(node);
        if (node)
            drives_.SetSelected(node, true);
        ShowState(node ? DiskDoctorState::DriveChosen
                       : DiskDoctorState::NoDrive);  // the last result was another's
        OnClusterMapUpdated();
    };

    // Each engine part comes from the source when given, otherwise from the installed library and
    // service; the engine works on the drive tree drives_, which the combo box and SelectedRow
    // read.
    auto library =
        source_.engine.loadLibrary ? source_.engine.loadLibrary() : DefragLibrary::Load(DefragLibraryPath());
    std::unique_ptr<DefragServiceControl> service =
        source_.engine.makeService ? source_.engine.makeService()
                                   : std::make_unique<SystemDefragService>(gProgramFolder, gIsWow64);
    defrag_ = std::make_unique<TDefrag>(drives_, std::move(library), std::move(service));
    if (source_.engine.driveSpace)
        defrag_->GetDriveSpace = source_.engine.driveSpace;
    // The engine hands its window work to the application's queue, together with a weak pointer to
    // its target.
    defrag_->QueueOnGuiThread = [](std::weak_ptr<const void> target, std::function<void()> call) {
        App().Queue(std::move(target), std::move(call));
    };
    defrag_->FLAG_DISKDOCTOR_MODE = true;
    defrag_->Option_Clustermap_verlauf = true;
    defrag_->Option_ShowRemoveAbleDrives = true;
    defrag_->Option_AlignLegend = LegendAlign::alNone;
    ApplySkinClusterMapColors(*defrag_);

    OnResize = [this](Form&) { FormResize(); };
    VeskThreadTimer1.Interval = 150;
    VeskThreadTimer1.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer1Timer(); };
    const auto arguments = source_.engine.arguments ? source_.engine.arguments() : ProcessArguments();
    // When "-SAVE" is the first argument, in any case, the start-up timer never runs, so the
    // engine is not started and the drive controls stay disabled.
    VeskThreadTimer1.Enabled = Upper(arguments.first) != L"-SAVE";
}

// Keeps the stripe for SetStatus and fills the image list in the loop's order, which fixes Build's
// image indices 0 to 6; the info-bar picture changes only when the copy succeeds.
void TForm_DiskDoctor::ApplyStripeIcons(const TStripeSkinner& stripe) {
    stripe_ = &stripe;
    PngImageList_32.Clear();
    // Back, options, refresh, fast check, stop, deep check, log.
    for (int cell : {75, 23, 10, 15, 7, 104, 66})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    Bitmap32 picture;
    if (stripe.CopyToPicture(48, picture, 10, false, 1.0f))
        Image_InfoBar.SetPicture(picture);
}

// Without a stripe, or when the copy fails, the earlier picture stays.
void TForm_DiskDoctor::SetStatus(const std::wstring& html, int stripeCell) {
    HTMLabel_Status.SetHTMLText(html);
    HTMLabel_Status.Invalidate();
    Bitmap32 picture;
    if (stripe_ && stripe_->CopyToPicture(48, picture, stripeCell, false, 1.0f))
        Image_InfoBar.SetPicture(picture);
}

// Looks the state up in the table and shows its text and stripe cell. For ProblemsFound the text
// is the hidden caption with "%1" replaced by the current count, so 3 problems give "Die Prüfung
// hat 3 Probleme gefunden. ...". A state missing from the table changes only state_.
void TForm_DiskDoctor::ShowState(DiskDoctorState state) {
    state_ = state;
    std::wstring problems = Label_DD_ProblemsFound.Caption();
    const std::size_t at = problems.find(L"%1");
    if (at != std::wstring::npos)
        problems.replace(at, 2, std::to_wstring(result_.ProblemCount()));
    struct Shown {
        DiskDoctorState state;
        const std::wstring& text;
        int cell;
    };
    const Shown shown[] = {
        {DiskDoctorState::Starting, MESSAGEHTML_DISKDOCTOR_STARTED, 10},
        {DiskDoctorState::NoDrive, MESSAGEHTML_DISKDOCTOR_SELECTDRIVE, 104},
        {DiskDoctorState::DriveChosen, MESSAGEHTML_DISKDOCTOR_STARTED, 104},
        {DiskDoctorState::Checking, MESSAGEHTML_DISKDOCTOR_WORKING, 15},
        {DiskDoctorState::NoProblems, MESSAGEHTML_DISKDOCTOR_DONE_OK, 104},
        {DiskDoctorState::ProblemsFound, problems, 104},
        {DiskDoctorState::Stopped, MESSAGE_ABORTED, 104},
        {DiskDoctorState::Failed, MESSAGEHTML_DISKDOCTOR_DONE_FAILED, 104},
    };
    for (const Shown& row : shown)
        if (row.state == state)
            SetStatus(row.text, row.cell);
}

void TForm_DiskDoctor::FormResize() {
    OnClusterMapUpdated();
}

// Paints nothing until the engine exists; resizing and choosing a drive both repaint through here.
void TForm_DiskDoctor::OnClusterMapUpdated() {
    if (defrag_)
        PaintDefragClusterMap(PaintBox_Clustermap, *defrag_, drives_);
}

// The drive controls also need a ready engine, and the log button needs an existing log file; Stop
// is enabled exactly when the others are asked to be disabled.
void TForm_DiskDoctor::EnableDriveControls(bool enabled) {
    for (Control* control :
         {static_cast<Control*>(&AdvToolBarButton_RefreshDrives),
          static_cast<Control*>(&AdvToolBarButton_FastCheck),
          static_cast<Control*>(&AdvToolBarButton_DeepCheck), static_cast<Control*>(&ComboBoxEx_Drives)})
        control->SetEnabled(enabled && EngineReady());
    AdvGlowButton_ShowLogfile.SetEnabled(enabled && FileExists(LOGFile));
    AdvToolBarButton_Stop.SetEnabled(!enabled);
}

void TForm_DiskDoctor::SetActionsEnabled(bool enabled) {
    ModulePage::SetActionsEnabled(enabled);
    EnableDriveControls(enabled);
}

// One-shot tick: the timer is switched off at once and switched on again only when
// RetriedStartTick answers TryAgain. The start callback asks the engine to start its service, the
// drive callback reads the drives and reports whether the list is still empty, and errors are
// shown as warnings. Once the engine has started, map updates are painted and refresh is enabled.
void TForm_DiskDoctor::VeskThreadTimer1Timer() {
    VeskThreadTimer1.Enabled = false;
    // A tick handed over late (during a check, or after the start-up was done another way) does nothing.
    if (OperationRunning() || (EngineReady() && !drives_.Empty()))
        return;
    App().ProcessMessages();
    OnClusterMapUpdated();
    const RetriedStartOutcome outcome = RetriedStartTick(
        DEFRAG_INIT_COUNT, DEFRAG_INIT_COUNT_NODRIVES, {kMaxInitAttempts, kMaxEmptyDriveReads},
        [this](std::wstring& error) { return defrag_->Init_DefragService(error); },
        [this] {
            AdvToolBarButton_RefreshDrivesClick();
            return drives_.Empty();
        },
        [this](const std::wstring& error) { ShowWarning(error); });
    if (outcome != RetriedStartOutcome::Started) {
        VeskThreadTimer1.Enabled = outcome == RetriedStartOutcome::TryAgain;
        return;
    }
    defrag_->OnUpdateClusterMap = [this] { OnClusterMapUpdated(); };
    AdvToolBarButton_RefreshDrives.SetEnabled(true);
}

// Reads all drives anew, refills the combo box in tree order and selects the first item, so index
// 0 maps to the first tree node; with no drives the state becomes NoDrive.
void TForm_DiskDoctor::AdvToolBarButton_RefreshDrivesClick() {
    if (OperationRunning())
        return;
    ShowState(DiskDoctorState::Starting);
    defrag_->Refresh_AllDrives();
    ComboBoxEx_Drives.Clear();
    drives_.ForEach([&](TDefrag::Tree::Node& node) {
        ComboBoxEx_Drives.AddItem(node.Data.DriveLetter + L":\\ " + node.Data.Display, node.Data.ImageIndex);
    });
    if (ComboBoxEx_Drives.Count() > 0)
        ComboBoxEx_Drives.SetItemIndex(0);
    EnableDriveControls(true);
    App().ProcessMessages();
    ShowState(ComboBoxEx_Drives.ItemIndex() >= 0 ? DiskDoctorState::DriveChosen : DiskDoctorState::NoDrive);
    OnClusterMapUpdated();
}

// Walks the tree up to the combo box's index; no selection (-1), or an index past the last node,
// gives nullptr, and then Do_Chkdsk does nothing.
TTreeData_Defrag* TForm_DiskDoctor::SelectedRow() {
    const int index = ComboBoxEx_Drives.ItemIndex();
    TreeNodeBase* node = drives_.GetFirst();
    for (int i = 0; node && i < index; ++i)
        node = drives_.GetNext(node);
    return index >= 0 && node ? &static_cast<TDefrag::Tree::Node*>(node)->Data : nullptr;
}

void TForm_DiskDoctor::AdvToolBarButton_FastCheckClick() {
    Do_Chkdsk(false);
}

void TForm_DiskDoctor::AdvToolBarButton_DeepCheckClick() {
    // The deep check runs only when the answer equals 6, the value also handed to AskYesOrNo.
    if (AskYesOrNo(MESSAGEHTML_DISKDOCTOR_ASK_FULLSCAN_SURE, 6) == 6)
        Do_Chkdsk(true);
}

// Stops both the long operation and the engine's actions, so the analysis wait in RunCheck can
// end; the button stays disabled until the drive controls are enabled again.
void TForm_DiskDoctor::AdvToolBarButton_StopClick() {
    RequestStop();
    AdvToolBarButton_Stop.SetEnabled(false);
    if (defrag_)
        defrag_->Stop_SelectedActions();
}

void TForm_DiskDoctor::AdvGlowButton_ShowLogfileClick() {
    if (FileExists(LOGFile))
        source_.openLog(LOGFile);
}

// Runs the parts of a check in order. First the engine's analysis of the drive, watched every 25
// ms until it ends, vanishes or passes analysisLimitMs. Then the raw volume check. Then the walk
// over the files from the drive's root. A stop in any part sets result_.stopped and skips what
// follows.
void TForm_DiskDoctor::RunCheck(TTreeData_Defrag& row, bool deep, const OperationHooks& hooks) {
    // The engine's cluster analysis, painted live; its waits share one time limit.
    const std::uint32_t id = row.ID;
    const DWORD start = GetTickCount();
    DWORD asked = start;
    bool accepted = defrag_->Analyse(id);
    // The row is looked up by ID on every pass, since UpdateStatus may change the tree; a drive
    // that is no longer listed ends the wait.
    auto row_of = [&]() -> const TTreeData_Defrag* {
        for (TreeNodeBase* node = drives_.GetFirst(); node; node = drives_.GetNext(node)) {
            const TTreeData_Defrag& r = static_cast<TDefrag::Tree::Node*>(node)->Data;
            if (r.ID == id)
                return &r;
        }
        return nullptr;
    };
    bool started = false;
    for (;;) {
        // A stop, or the application closing, ends the whole check here; stoppedInAnalysis_ tells
        // Do_Chkdsk to end without a message.
        if (!hooks.Continue() || gAppClosing.load() != 0) {
            defrag_->Stop_SelectedActions();
            result_.stopped = true;
            stoppedInAnalysis_ = true;
            return;
        }
        defrag_->UpdateStatus();  // the rows' states, as the status thread would bring them
        const TTreeData_Defrag* now = row_of();
        if (!now)
            break;
        // The analysis counts as done once it has been seen running and then no longer is. A drive
        // so small that it finished between two looks is recognised by status 0, full progress and
        // files found, but only after the engine accepted a request.
        if (now->Status == kAnalysing) {
            started = true;
        } else if (started) {
            break;
        } else if (accepted && now->Status == 0 && now->Progress >= 100 && now->Files > 0) {
            break;  // a small drive's analysis ended between two looks
        } else if (GetTickCount() - asked >= 250) {
            // Not begun yet: the engine may have been busy with the drive list; ask again.
            asked = GetTickCount();
            // Until the engine accepts, the request is repeated every 250 ms; once any request has
            // been accepted, accepted stays true.
            accepted = defrag_->Analyse(id) || accepted;
        }
        // Checked on every pass; the unsigned DWORD difference stays correct when GetTickCount
        // wraps. A timeout is only noted for the log and the message, and the check goes on with
        // the volume and the files.
        if (GetTickCount() - start >= source_.analysisLimitMs) {
            analysisTimedOut_ = true;
            break;
        }
        Sleep(25);
    }
    // The engine is stopped whichever way the wait ended, before the drive is read raw.
    defrag_->Stop_SelectedActions();

    // The row's drive letter in upper case; an empty letter falls back to C.
    const wchar_t letter =
        row.DriveLetter.empty() ? L'C' : static_cast<wchar_t>(std::towupper(row.DriveLetter[0]));
    // Without a raw reader no metadata or surface check runs, but the files are still checked.
    if (std::unique_ptr<BlockReader> volume = source_.openVolume(letter)) {
        hooks.Status(L"metadata");
        CheckVolume(*volume, deep, hooks, result_);
    } else {
        result_.volumeNote =
            L"File system metadata not checked: the volume cannot be opened for raw reading "
            L"(administrator rights are needed).";
    }
    // A stop during the volume check skips the file walk.
    if (result_.stopped || !hooks.Continue()) {
        result_.stopped = true;
        return;
    }
    std::unique_ptr<DiskDoctorFiles> files = source_.makeFiles();
    CheckFiles(source_.fileRoot(letter), *files, hooks, result_);
}

// Checks the selected drive, fast or deep, through RunLongOperation, then writes the log, sets the
// status bar and shows one message for the end.
void TForm_DiskDoctor::Do_Chkdsk(bool deep) {
    if (OperationRunning() || !defrag_)
        return;
    TTreeData_Defrag* row = SelectedRow();
    if (!row)
        return;
    // The old log is deleted first, so after a failed write the log button, which needs the file,
    // stays disabled instead of opening an earlier log.
    DeleteFileW(LOGFile.c_str());
    // Results and flags of the last check are cleared, so ShowState(Checking) and a later problem
    // count start from zero.
    result_ = {};
    analysisTimedOut_ = false;
    stoppedInAnalysis_ = false;
    checking_ = true;
    ShowState(DiskDoctorState::Checking);
    defrag_->Option_AlignLegend = LegendAlign::alRight;
    defrag_->OnUpdateClusterMap = [this] { OnClusterMapUpdated(); };
    OnClusterMapUpdated();
    const std::wstring drive = row->DriveLetter + L":\\";
    const std::wstring started = NowText();
    TTreeData_Defrag copy = *row;  // rows may be refreshed meanwhile
    const OperationOutcome outcome =
        RunLongOperation([&](const OperationHooks& hooks) { RunCheck(copy, deep, hooks); });
    checking_ = false;
    // When the application is closing, nothing is written or shown.
    if (gAppClosing.load() != 0)
        return;
    // An operation that ended by a stop counts as stopped even when RunCheck itself did not set
    // the flag.
    if (outcome == OperationOutcome::Stopped)
        result_.stopped = true;
    std::wstring log = DiskDoctorLogText(result_, drive, deep, started);
    // Appended after the log's closing lines; the limit is shown in whole seconds, so 90500 ms
    // gives 90.
    if (analysisTimedOut_)
        log += L"The cluster analysis did not end within " + std::to_wstring(source_.analysisLimitMs / 1000) +
               L" seconds and was stopped; the file check ran after it.\r\n";
    const bool written = WriteDiskDoctorLog(LOGFile, log);
    EnableDriveControls(true);
    // The bar keeps the check's end until another drive is chosen.
    if (outcome == OperationOutcome::Failed)
        ShowState(DiskDoctorState::Failed);
    else if (result_.stopped)
        ShowState(DiskDoctorState::Stopped);
    else
        ShowState(result_.ProblemCount() > 0 ? DiskDoctorState::ProblemsFound : DiskDoctorState::NoProblems);
    // A failed operation gets no further message.
    if (outcome == OperationOutcome::Failed)
        return;  // the error was shown
    // A log that cannot be written is reported with its path, and the result message still
    // follows.
    if (!written)
        ShowError(Label_DD_LogNotWritten.Caption() + L"\r\n" + LOGFile);
    std::wstring timeout;
    if (analysisTimedOut_) {
        timeout = Label_DD_AnalysisTimeout.Caption();
        const std::size_t at = timeout.find(L"%1");
        if (at != std::wstring::npos)
            timeout.replace(at, 2, std::to_wstring(source_.analysisLimitMs / 1000));
    }
    // Problems are shown as a warning with the count, the timeout note when there is one and the
    // read-only note; a clean run gets the same notes as information.
    if (result_.stopped) {
        if (!stoppedInAnalysis_)  // a stop during the analysis ends quietly
            ShowInfo(MESSAGE_ABORTED);
    } else if (result_.ProblemCount() > 0) {
        std::wstring text = Label_DD_ProblemsFound.Caption();
        const std::size_t at = text.find(L"%1");
        if (at != std::wstring::npos)
            text.replace(at, 2, std::to_wstring(result_.ProblemCount()));
        ShowWarning(text + L"\r\n\r\n" + (timeout.empty() ? L"" : timeout + L"\r\n\r\n") +
                    Label_DD_NoRepair.Caption());
    } else {
        ShowInfo(MESSAGEHTML_DISKDOCTOR_DONE_OK + L"<br><br>" +
                 (timeout.empty() ? L"" : timeout + L"<br><br>") + Label_DD_NoRepair.Caption());
    }
}
