// analysis/disk_space_page_actions.cpp — the disk space explorer page's popup menu: open a file, show
// it or a folder in Explorer, and move rows to the Recycle Bin one by one with their wide paths.
#include "analysis/disk_space_page.h"

#include <shellapi.h>

#include "analysis/disk_space_page_internal.h"
#include "core/files.h"
#include "core/recycle_bin.h"
#include "interface_kit/messages.h"

using namespace dsp_page;

// A path shorter than three characters, or without a colon as its second character, such as a UNC
// path, counts as having no bin. Otherwise only its drive letter decides.
bool DriveHasRecycleBin(const std::wstring& path,
                        const std::function<unsigned(const std::wstring& root)>& driveType) {
    if (path.size() < 3 || path[1] != L':')
        return false;  // network paths have no bin
    // The callback is asked about the root built from the first character, so "D:\Data\x.bin" is
    // asked about "D:\". Only the type kFixed counts as having a bin.
    const unsigned type = driveType(std::wstring{path[0], L':', L'\\'});
    return type == kFixed;
}

// Each path goes to the shell in its own call, so one refused or failed path does not decide the
// others.
DspRecycleReport RecycleEachWithShell(const std::vector<std::wstring>& paths, HWND owner) {
    DspRecycleReport report;
    for (const std::wstring& path : paths) {
        // Once the user has aborted, every later path goes straight to failed without another
        // shell call.
        if (report.aborted) {
            report.failed.push_back(path);
            continue;
        }
        // Alone, as a whole wide path; the shell warns before it would delete for good.
        auto outcome = RecycleWithShell(
            {path}, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_WANTNUKEWARNING | FOF_SILENT, owner);
        // An empty outcome counts as a failure of this path but does not stop the paths after it.
        if (outcome && outcome->aborted)
            report.aborted = true;
        // A path counts as recycled only when the shell returned 0, nothing was aborted and the
        // path is gone from the disk afterwards. A zero result with the file still there lands in
        // failed.
        if (outcome && outcome->shellResult == 0 && !outcome->aborted && !PathExists(path))
            report.recycled.push_back(path);
        else
            report.failed.push_back(path);
    }
    return report;
}

// The popup's open and show items act on this one row. The result is kNoDseEntry when nothing is
// selected.
DseIndex TForm_DSP::FirstSelected() const {
    TreeNodeBase* node = list_.GetFirstSelected();
    return node ? DspList::Data(*node).Entry : kNoDseEntry;
}

// The entries come in selection order, walked with GetFirstSelected and GetNextSelected.
std::vector<DseIndex> TForm_DSP::SelectedEntries() const {
    std::vector<DseIndex> entries;
    for (TreeNodeBase* node = list_.GetFirstSelected(); node; node = list_.GetNextSelected(node))
        entries.push_back(DspList::Data(*node).Entry);
    return entries;
}

// Runs as the menu opens. Open file and show folder need exactly one selected file, open folder
// exactly one folder, and delete any nonempty selection. Items with other names keep their state.
void TForm_DSP::AdvPopupMenu_DSPPopup() {
    const std::size_t selected = list_.SelectedCount();
    const DseIndex first = FirstSelected();
    const bool folder = first != kNoDseEntry && DiskSpaceExplorer->IsFolder(first);
    for (MenuItem& item : AdvPopupMenu_DSP.Items) {
        if (item.name == L"PopUp_OpenFile" || item.name == L"PopUp_ShowFolder")
            item.enabled = selected == 1 && !folder;
        else if (item.name == L"PopUp_OpenFolder")
            item.enabled = selected == 1 && folder;
        else if (item.name == L"PopUp_Delete")
            item.enabled = selected >= 1;
    }
}

void TForm_DSP::PopUp_OpenFileClick() {
    const DseIndex entry = FirstSelected();
    if (entry != kNoDseEntry && !DiskSpaceExplorer->IsFolder(entry))
        source_.openPath(DiskSpaceExplorer->FullPath(entry));
}

// Opens the entry's FolderText rather than the file itself.
void TForm_DSP::PopUp_ShowFolderClick() {
    const DseIndex entry = FirstSelected();
    if (entry != kNoDseEntry && !DiskSpaceExplorer->IsFolder(entry))
        source_.openPath(DiskSpaceExplorer->FolderText(entry));
}

void TForm_DSP::PopUp_OpenFolderClick() {
    const DseIndex entry = FirstSelected();
    if (entry != kNoDseEntry && DiskSpaceExplorer->IsFolder(entry))
        source_.openPath(DiskSpaceExplorer->FullPath(entry));
}

// Sorts the selected paths into three groups. Paths with "*" or "?" are refused and paths on a
// drive without a bin are only reported. Only the rest are asked about and recycled.
void TForm_DSP::PopUp_DeleteClick() {
    const std::vector<DseIndex> entries = SelectedEntries();
    if (entries.empty())
        return;
    std::vector<std::wstring> paths, noBin, wildcards;
    // The bin check is made once, for the letter of the last analysis, not for each path or for
    // the letter now chosen in the drive box.
    const bool bin = DriveHasRecycleBin(std::wstring{analysedLetter_, L':', L'\\'}, source_.driveType);
    for (DseIndex entry : entries) {
        const std::wstring path = DiskSpaceExplorer->FullPath(entry);
        if (path.find_first_of(L"*?") != std::wstring::npos)
            wildcards.push_back(path);
        else if (!bin)
            noBin.push_back(path);
        else
            paths.push_back(path);
    }
    // Puts at most ten paths under the head, one per line, and adds "..." when there are more; 12
    // paths give ten lines and "...".
    auto listed = [](const std::wstring& head, const std::vector<std::wstring>& items) {
        std::wstring text = head;
        for (std::size_t i = 0; i < items.size() && i < 10; ++i)
            text += L"\r\n" + items[i];
        if (items.size() > 10)
            text += L"\r\n...";
        return text;
    };
    if (!wildcards.empty())
        ShowWarning(listed(Label_DSP_RecycleWildcards.Caption(), wildcards));
    if (!noBin.empty())
        ShowWarning(listed(Label_DSP_RecycleNoBin.Caption(), noBin));  // never deleted for good from here
    // With nothing left to recycle, no question is asked.
    if (paths.empty())
        return;
    // Returns before anything is recycled unless the box reports 6.
    if (AskYesOrNo(MESSAGE_DSP_DELETE_ASK_SURE, 7, 6) != 6)
        return;
    const DspRecycleReport report = source_.recycle(paths, Handle());
    std::wstring done = Label_DSP_RecycleDone.Caption();
    // "%1" becomes the number recycled and "%2" the number selected, refused and binless paths
    // included. With 5 selected, 1 wildcard and 3 recycled, the text reads 3 of 5. Only the first
    // occurrence of each is replaced, whatever its case.
    done = ReplaceFirstNoCase(done, L"%1", std::to_wstring(report.recycled.size()));
    done = ReplaceFirstNoCase(done, L"%2", std::to_wstring(paths.size() + noBin.size() + wildcards.size()));
    // Failed paths follow the summary, at most ten of them.
    ShowInfo(report.failed.empty() ? done : listed(done, report.failed));
}
