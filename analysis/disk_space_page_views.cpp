// analysis/disk_space_page_views.cpp — the disk space explorer page's two views (the folder list with
// the chosen folder's rows, and every file of the drive), their icons and the extension filter.
#include "analysis/disk_space_page.h"

#include <shellapi.h>

#include <algorithm>

#include "analysis/disk_space_page_internal.h"
#include "interface_kit/messages.h"
#include "platform/forms/application.h"
#include "platform/graphics/icon_bitmap.h"
#include "shell/live_settings.h"

using namespace dsp_page;

namespace {

// Pressed buttons take the colours of their down state. Unpressed buttons fall back to the default
// colour. The button is then invalidated so that it repaints in its new look.
void SetPressedLook(GlowButton& button, bool pressed) {
    GlowAppearance& look = button.Appearance;
    look.Color = pressed ? look.ColorDown : kColorDefault;
    look.ColorTo = pressed ? look.ColorDownTo : kColorDefault;
    look.ColorMirror = pressed ? look.ColorMirrorDown : kColorDefault;
    look.ColorMirrorTo = pressed ? look.ColorMirrorDownTo : kColorDefault;
    button.Invalidate();
}

}  // namespace

int TForm_DSP::TypeIcon(DseIndex entry) {
    // Entries outside the engine's range get no icon.
    if (entry >= DiskSpaceExplorer->Count())
        return -1;
    // Asks the shell by name and attributes alone, so the file need not exist. On success the icon
    // is copied into the type image list and the shell's handle is destroyed. -1 means no icon.
    auto shellIcon = [&](const std::wstring& name, DWORD attributes) {
        SHFILEINFOW info{};
        int index = -1;
        if (SHGetFileInfoW(name.c_str(), attributes, &info, sizeof(info),
                           SHGFI_USEFILEATTRIBUTES | SHGFI_ICON | SHGFI_SMALLICON) &&
            info.hIcon) {
            index = ImageList_Types.Add(BitmapFromIcon(info.hIcon, ImageList_Types.Width()));
            DestroyIcon(info.hIcon);
        }
        return index;
    };
    if (DiskSpaceExplorer->IsFolder(entry)) {
        // folderIcon_ -1 means the shell has not been asked yet. A failed lookup is stored as -2,
        // so the shell is asked only once. Both cases return -1 to the caller.
        if (folderIcon_ == -1)
            folderIcon_ = std::max(-2, shellIcon(L"folder", FILE_ATTRIBUTE_DIRECTORY));
        return folderIcon_ < 0 ? -1 : folderIcon_;
    }
    const std::wstring extension = DiskSpaceExplorer->Extension(entry);
    // A linear search through the extensions seen so far. Failed lookups are cached too, so each
    // extension asks the shell at most once.
    for (const auto& [known, index] : typeIcons_)
        if (known == extension)
            return index;
    const int index = shellIcon(L"file." + extension, FILE_ATTRIBUTE_NORMAL);
    typeIcons_.emplace_back(extension, index);
    return index;
}

void TForm_DSP::FillFolderList() {
    // The bracket batches the updates of the folder list until this method returns.
    TreeUpdateBracket bracket(folders_);
    folders_.Clear();
    TDiskSpaceExplorer& dse = *DiskSpaceExplorer;
    // Entries come in tree order: the parent of each folder is on the stack of open folders.
    std::vector<std::pair<DseIndex, TreeNodeBase*>> open;
    for (DseIndex i = 0; i < dse.Count(); ++i) {
        if (!dse.IsFolder(i))
            continue;
        const DseIndex parent = dse.Parent(i);
        // Pops until the entry's parent is on top of the stack. Example: Q, Music, Docs, Old. Docs
        // pops Music and lands under Q, and Old lands under Docs. When the stack empties, the
        // entry becomes a top-level node.
        while (!open.empty() && open.back().first != parent)
            open.pop_back();
        TreeNodeBase* node = folders_.AddChild(open.empty() ? nullptr : open.back().second, DspRow{i});
        open.emplace_back(i, node);
    }
    // The first node, the drive's root folder, is opened, selected and focused.
    if (TreeNodeBase* top = folders_.GetFirst()) {
        folders_.SetExpanded(top, true);
        folders_.SetSelected(top, true);
        folders_.SetFocusedNode(top);
    }
}

void TForm_DSP::SetCurrentFolder(const std::wstring& path) {
    // The path is stored even if the tree does not hold it. The refresh at the end then leaves the
    // list unchanged.
    currentFolder_ = path;
    const DseIndex entry = DiskSpaceExplorer->FindRootNodeForDir(path);
    if (entry != kNoDseEntry) {
        // Follow in the folder list: its row selected and its parents open.
        for (TreeNodeBase* node = folders_.GetFirst(); node; node = folders_.GetNext(node)) {
            if (DspList::Data(*node).Entry != entry)
                continue;
            for (TreeNodeBase* up = node->Parent(); up; up = up->Parent())
                folders_.SetExpanded(up, true);
            folders_.ClearSelection();
            folders_.SetSelected(node, true);
            folders_.SetFocusedNode(node);
            JvDirectoryListBox1.ScrollIntoView(node, true);
            break;
        }
    }
    // The list is refilled from currentFolder_ in every case. In the file view that refill returns
    // at once.
    JvDirectoryListBox1Change();
}

void TForm_DSP::FillList(const std::vector<DseIndex>& rows) {
    TreeUpdateBracket bracket(list_);
    list_.Clear();
    for (DseIndex entry : rows)
        list_.AddChild(nullptr, DspRow{entry});
}

void TForm_DSP::SortList() {
    // Without a sort column chosen by the user, the list is sorted by column 4 in ascending
    // direction. Otherwise the user's column and direction are kept.
    const int column = VirtualDrawTree_DT.SortColumn() >= 0 ? VirtualDrawTree_DT.SortColumn() : 4;
    VirtualDrawTree_DT.SortTree(column, VirtualDrawTree_DT.SortColumn() >= 0
                                            ? VirtualDrawTree_DT.CurrentSortDirection()
                                            : SortDirection::Ascending);
}

void TForm_DSP::AdvGlowButton_FoldersClick() {
    // Both view buttons do nothing until a drive has been analysed.
    if (!analysed_)
        return;
    DiskSpaceExplorer->FLAG_SHOW_FULLPATH = false;
    VirtualDrawTree_DT.Column(1).Visible = true;
    VirtualDrawTree_DT.Column(2).Visible = true;
    VirtualDrawTree_DT.ColumnsChanged();
    SetPressedLook(AdvGlowButton_Folders, true);
    SetPressedLook(AdvGlowButton_Files, false);
    for (Control* control :
         {static_cast<Control*>(&Label_DSP_FilterDESC), static_cast<Control*>(&ComboBox_DSP_Filter),
          static_cast<Control*>(&Label_DSP_TypedFilterDESC), static_cast<Control*>(&Edit_DSP_Filter),
          static_cast<Control*>(&JvDirectoryListBox1), static_cast<Control*>(&AdvSplitter1),
          static_cast<Control*>(&Label_DSP_ChartDESC), static_cast<Control*>(&ComboBox_DSP_Chart)})
        control->SetVisible(true);
    // The chart panel and its splitter follow the stored chart mode. Mode None keeps them hidden.
    Panel_Chart.SetVisible(ChartMode() != DspChartMode::None);
    AdvSplitter2.SetVisible(ChartMode() != DspChartMode::None);
    fileView_ = false;
    // Refills from the folder stored before, so switching back returns to the folder the view last
    // showed.
    JvDirectoryListBox1Change();
    Resized();
}

void TForm_DSP::AdvGlowButton_FilesClick() {
    if (!analysed_)
        return;
    // Names are shown with full paths, and the two columns are hidden. The filter box and typed
    // filter stay visible, so a filter can still be applied in this view.
    DiskSpaceExplorer->FLAG_SHOW_FULLPATH = true;
    VirtualDrawTree_DT.Column(1).Visible = false;
    VirtualDrawTree_DT.Column(2).Visible = false;
    VirtualDrawTree_DT.ColumnsChanged();
    SetPressedLook(AdvGlowButton_Files, true);
    SetPressedLook(AdvGlowButton_Folders, false);
    for (Control* control :
         {static_cast<Control*>(&JvDirectoryListBox1), static_cast<Control*>(&AdvSplitter1),
          static_cast<Control*>(&Label_DSP_ChartDESC), static_cast<Control*>(&ComboBox_DSP_Chart),
          static_cast<Control*>(&Panel_Chart), static_cast<Control*>(&AdvSplitter2)})
        control->SetVisible(false);
    fileView_ = true;
    // Every file of the drive; with a filter in force only those that pass.
    std::vector<DseIndex> files = DiskSpaceExplorer->Copy_All_Files();
    if (!DiskSpaceExplorer->CURRENT_FILTER.empty())
        std::erase_if(files, [this](DseIndex i) { return !DiskSpaceExplorer->IsVisible(i); });
    FillList(files);
    SortList();
    Resized();
}

void TForm_DSP::JvDirectoryListBox1Change() {
    if (!analysed_ || fileView_)
        return;
    const DseIndex node = DiskSpaceExplorer->FindRootNodeForDir(currentFolder_);
    if (node == kNoDseEntry)
        return;  // not in the analysed tree: the list stays as it is
    // With a filter in force the second argument is true. The tests then expect the matching files
    // from every level below the folder rather than its direct children.
    FillList(DiskSpaceExplorer->Copy_Visible_Children(node, !DiskSpaceExplorer->CURRENT_FILTER.empty()));
    SortList();
    Resized();
}

void TForm_DSP::VirtualDrawTree_DTDblClick() {
    const DseIndex entry = FirstSelected();
    // Ignored in the file view, with no selection, and on file rows.
    if (entry == kNoDseEntry || fileView_ || !DiskSpaceExplorer->IsFolder(entry))
        return;
    SetCurrentFolder(DiskSpaceExplorer->FullPath(entry));
}

// --- the filter

void TForm_DSP::FillFilterBox() {
    // The flag makes the filter change handler return at once while the box is refilled.
    READING_SETTINGS_NOW = true;
    ComboBox_DSP_Filter.Clear();
    for (const std::wstring* text :
         {&MESSAGE_DSP_FILTER_ALL, &MESSAGE_DSP_FILTER_AUDIO, &MESSAGE_DSP_FILTER_VIDEO,
          &MESSAGE_DSP_FILTER_PICS, &MESSAGE_DSP_FILTER_ARCHIVES, &MESSAGE_DSP_FILTER_DOCUMENTS,
          &MESSAGE_DSP_FILTER_APPS})
        ComboBox_DSP_Filter.AddItem(*text);
    LiveSettings& settings = Settings();
    const std::wstring ownName = settings.EditText(L"Edit_DSP_Name_OwnGroup", L"");
    const std::wstring ownFormats = settings.EditText(L"Edit_DSP_Formate_OwnGroup", L"");
    // The eighth item, the user's own group, is added only if it is switched on and both its name
    // and its formats are set. Its index maps to the last entry of kGroups.
    if (settings.Checked(L"CheckBox_DSP_ShowOwnGroup", false) && !ownName.empty() && !ownFormats.empty())
        ComboBox_DSP_Filter.AddItem(ownName);
    ComboBox_DSP_Filter.SetItemIndex(0);
    READING_SETTINGS_NOW = false;
}

void TForm_DSP::ComboBox_DSP_FilterChange() {
    if (READING_SETTINGS_NOW || !analysed_)
        return;
    const int index = ComboBox_DSP_Filter.ItemIndex();
    if (index < 0)
        return;
    if (index == 0) {
        // Item 0 removes the filtering and refreshes whichever view is shown.
        DiskSpaceExplorer->ShowAllNodes();
        if (fileView_)
            AdvGlowButton_FilesClick();
        else
            JvDirectoryListBox1Change();
        return;
    }
    static const wchar_t* const kGroups[] = {L"Edit_DSP_Audio",           L"Edit_DSP_Video", L"Edit_DSP_Bild",
                                             L"Edit_DSP_Archive",         L"Edit_DSP_Docs",  L"Edit_DSP_Apps",
                                             L"Edit_DSP_Formate_OwnGroup"};
    static const wchar_t* const kDefaults[] = {L"MP3 ; OGG ; WAV ; MID ; WMA",
                                               L"AVI ; MPG ; MPEG ; RM ; WMV ; MOV ; VOB",
                                               L"BMP ; JPG ; JPEG ; PNG ; GIF ; PSD ; TGA ; TIF",
                                               L"ZIP ; RAR ; CAB ; 7Z ; ACE ; GZIP ; TAR",
                                               L"DOC ; XLS ; XLM ; PPT ; RTF ; HTM ; HTML",
                                               L"EXE ; COM ; BAT ; DLL ; OCX",
                                               L""};
    // Item 1 maps to the audio group at position 0. Indexes past the table are ignored.
    const std::size_t group = static_cast<std::size_t>(index - 1);
    if (group >= std::size(kGroups))
        return;
    // The stored setting, or the default text, is split into extensions before filtering. Example:
    // "MP3 ; OGG ; WAV ; MID ; WMA" gives five extensions.
    Auswertung(Read_Filter_From_Edit(Settings().EditText(kGroups[group], kDefaults[group])));
}

void TForm_DSP::Edit_DSP_FilterKeyPress(wchar_t& key) {
    if (key != L'\r' || !analysed_)
        return;
    // Setting the key to 0 swallows the Enter.
    key = 0;
    // One typed extension: "*.zip" and "zip" alike; the text is not split at ";".
    std::wstring text = Upper(Edit_DSP_Filter.Text());
    // The prefix "*." is removed only at the start. "*.zip" becomes "ZIP", while "zip;rar" stays
    // the single extension "ZIP;RAR", which matches no file.
    if (text.rfind(L"*.", 0) == 0)
        text.erase(0, 2);
    if (text.empty())
        return;
    READING_SETTINGS_NOW = true;
    // The group box shows no item while a typed filter is active. The flag keeps the change
    // handler from resetting the filter.
    ComboBox_DSP_Filter.SetItemIndex(-1);
    READING_SETTINGS_NOW = false;
    Auswertung({text});
}

void TForm_DSP::Auswertung(const std::vector<std::wstring>& list) {
    std::wstring text;
    // Builds the same CRLF-joined form as CURRENT_FILTER, so an unchanged filter is detected and
    // not applied again.
    for (const std::wstring& extension : list)
        text += extension + L"\r\n";
    TDiskSpaceExplorer& dse = *DiskSpaceExplorer;
    if (text == dse.CURRENT_FILTER)
        return;
    // The tree is detached and the rows are dropped before filtering. Repaints that the progress
    // hook lets through via ProcessMessages then cannot draw rows from the old filter.
    VirtualDrawTree_DT.SetModel(nullptr);
    list_.Clear();
    // The progress bar runs from 0 to the number of engine entries, matching the positions the
    // filter reports.
    ProgressBar_Auswertung.Max = static_cast<std::int64_t>(dse.Count());
    ProgressBar_Auswertung.SetPosition(0);
    ProgressBar_Auswertung.SetVisible(true);
    SetStatus(MESSAGEHTML_DSP_STATUS_FILTERING, 15);
    OperationHooks hooks;
    hooks.showProgress = [this](std::int64_t position, std::int64_t) {
        ProgressBar_Auswertung.SetPosition(position);
        App().ProcessMessages();
    };
    dse.ApplyFilter(list, hooks);
    ProgressBar_Auswertung.SetVisible(false);
    // The model is attached again. The shown view is then rebuilt from the new filter.
    VirtualDrawTree_DT.SetModel(&list_);
    if (fileView_)
        AdvGlowButton_FilesClick();
    else
        JvDirectoryListBox1Change();
}
