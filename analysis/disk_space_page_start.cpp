// analysis/disk_space_page_start.cpp — the disk space explorer page's drive box, its start on a drive
// asked for ("-CONTEXTDL <path>" or gDiskSpaceExplorerDrive) and the analysis of the chosen drive.
#include "analysis/disk_space_page.h"

#include <cwctype>

#include "analysis/disk_space_page_internal.h"
#include "analysis/smart_page.h"  // gDiskSpaceExplorerDrive
#include "core/debug_log.h"
#include "interface_kit/messages.h"
#include "shell/page_drive_box.h"
#include "shell/page_flags.h"

using namespace dsp_page;

std::wstring TForm_DSP::SelectedDrive() const {
    return ChosenDriveLetter(DriveComboBoxEx1);
}

bool TForm_DSP::SelectDrive(wchar_t letter) {
    return ChooseDriveLetter(DriveComboBoxEx1, letter);
}

// Runs on the first show only; later shows keep the drive box and any analysis.
void TForm_DSP::FormShow() {
    if (ONSHOW_DONE)
        return;
    ONSHOW_DONE = true;
    // Local drives with a medium: no A:, network, optical or RAM drives.
    FillLocalDriveBox(DriveComboBoxEx1, source_, true);
    // Analyse is enabled only when the engine's library is loaded and the box offers at least one
    // drive.
    AdvToolBarButton_Analyse.SetEnabled(DiskSpaceExplorer->LibraryLoaded() && DriveComboBoxEx1.Count() > 0);
    // The start request is taken by the timer's handler, after the page has been shown.
    VeskThreadTimer_ContextCheck.Enabled = true;
}

void TForm_DSP::VeskThreadTimer_ContextCheckTimer() {
    // Switched off first, so the check runs a single time.
    VeskThreadTimer_ContextCheck.Enabled = false;
    wchar_t letter = 0;
    // Only the first character after "-CONTEXTDL" is used, upper-cased; "-contextdl d:\data" gives
    // D.
    if (StartArguments.size() >= 2 && Upper(StartArguments[0]) == L"-CONTEXTDL" && !StartArguments[1].empty())
        letter = static_cast<wchar_t>(std::towupper(StartArguments[1][0]));
    StartArguments.clear();  // once per page life
    // A letter left in gDiskSpaceExplorerDrive wins over the start argument and is cleared, so it
    // is used once.
    if (gDiskSpaceExplorerDrive != 0) {
        letter = static_cast<wchar_t>(std::towupper(gDiskSpaceExplorerDrive));
        gDiskSpaceExplorerDrive = 0;
    }
    if (letter == 0)
        return;
    // A letter the drive box does not offer is only logged, and no analysis starts.
    if (!SelectDrive(letter)) {
        DebugLog(L"Disk space explorer: drive " + std::wstring(1, letter) + L" asked for is not offered");
        return;
    }
    AdvToolBarButton_AnalyseClick();
}

void TForm_DSP::AdvToolBarButton_AnalyseClick() {
    if (OperationRunning() || !DiskSpaceExplorer->LibraryLoaded())
        return;
    const std::wstring drive = SelectedDrive();
    if (drive.empty())
        return;
    std::int64_t freeBytes = 0, totalBytes = 0;
    // A drive the source cannot size, or one of 0 bytes, gets the no-media warning before anything
    // on the page changes.
    if (!source_.driveSpace(drive[0], freeBytes, totalBytes) || totalBytes <= 0) {
        ShowWarning(MESSAGE_DSP_NO_MEDIA_IN_DRIVE);
        return;
    }
    FillFilterBox();
    Panel_NothingDoneYet.SetVisible(false);
    SetStatus(MESSAGEHTML_DSP_STATUS_SCANNING, 15);
    for (Control* control : {static_cast<Control*>(&JvDirectoryListBox1),
                             static_cast<Control*>(&AdvSplitter1), static_cast<Control*>(&Panel_Rechts)})
        control->SetVisible(false);
    analysed_ = false;
    // The views are detached from their models before the models are cleared.
    VirtualDrawTree_DT.SetModel(nullptr);
    JvDirectoryListBox1.SetModel(nullptr);
    list_.Clear();
    folders_.Clear();
    ProgressBar1.SetPosition(0);
    ProgressBar1.SetVisible(true);
    DriveComboBoxEx1.SetEnabled(false);
    Edit_DSP_Filter.SetText(L"");
    // The root is the source's volume root for the letter, upper-cased and ending in a backslash;
    // "c:\mnt\c" becomes "C:\MNT\C\".
    std::wstring root = Upper(source_.volumeRoot(drive[0]));
    if (root.empty() || root.back() != L'\\')
        root.push_back(L'\\');
    // Kept for the bin check of later deletes.
    analysedLetter_ = drive[0];
    const OperationOutcome outcome = RunLongOperation([&](const OperationHooks& hooks) {
        TDiskSpaceExplorer& dse = *DiskSpaceExplorer;
        // A failed DO_Drive throws only when the reading was not stopped and the engine left an
        // error text.
        if (!dse.DO_Drive(root, hooks) && hooks.Continue() && !dse.LastError.empty())
            throw OperationFailure(dse.LastError);
    });
    DebugLog(L"Disk space explorer: " + root + L" read, " + std::to_wstring(DiskSpaceExplorer->Count()) +
             L" rows, " + std::to_wstring(DiskSpaceExplorer->MemoryBytes() / 1024) + L" KB");
    ProgressBar1.SetVisible(false);
    DriveComboBoxEx1.SetEnabled(true);
    VirtualDrawTree_DT.SetModel(&list_);
    JvDirectoryListBox1.SetModel(&folders_);
    // If the application is closing, the page stops here with analysed_ still false.
    if (gAppClosing.load() != 0)
        return;
    analysed_ = true;
    (void)outcome;  // a failure was shown; a stopped reading shows what was read
    FillFolderList();
    if (DiskSpaceExplorer->Count() > 0)
        (void)TypeIcon(DiskSpaceExplorer->Root());  // the folder list's icon
    for (Control* control :
         {static_cast<Control*>(&AdvGlowButton_Files), static_cast<Control*>(&AdvGlowButton_Folders),
          static_cast<Control*>(&JvDirectoryListBox1), static_cast<Control*>(&AdvSplitter1),
          static_cast<Control*>(&Panel_Rechts)})
        control->SetVisible(true);
    AdvSplitter1.SetLeft(JvDirectoryListBox1.Left() + JvDirectoryListBox1.Width());
    // The folder view starts on the path of the engine's first entry, or on an empty path when
    // nothing was read.
    currentFolder_ = DiskSpaceExplorer->Count() > 0 ? DiskSpaceExplorer->FullPath(0) : std::wstring();
    AdvGlowButton_FoldersClick();
}
