/*
 * Lists what is to be wiped and runs TFileWiper over it. Build wires the tool bar, the two popup
 * menus, the information bar, the list and two timers. Every list change edits FW.Items(), and
 * RefreshList then rebuilds the rows_ model, the counts and the button states from that vector.
 * Items come from Explorer drops, the folder and file dialogs, the recycle bin, a drive's free
 * space, or the start argument -CONTEXTFWRECYCLE. A start reads the method from the settings, then
 * counts and wipes inside RunLongOperation. A one-second timer turns the position_ and maximum_
 * stored by ShowOperationProgress into elapsed and remaining times.
 */
#include "file_tools/file_wiper_page.h"

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "core/environment.h"
#include "core/proc_binding.h"
#include "file_tools/page_hooks.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/forms/application.h"
#include "platform/graphics/image_decode.h"
#include "shell/info_bar.h"
#include "shell/live_settings.h"
#include "shell/page_drive_box.h"
#include "shell/page_flags.h"
#include "shell/page_layout.h"
#include "shell/page_popup.h"
#include "shell/shell_services.h"

namespace {

constexpr int kToolBarHeight = 70;
constexpr int kInfoBarHeight = 92;

// The search resumes after the inserted text, so a replacement that itself contains `what` is not
// replaced again; "12.50" with "." and "," gives "12,50".
std::wstring ReplaceAll(std::wstring text, std::wstring_view what, const std::wstring& with) {
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Folds with towupper one character at a time, so the start argument is compared regardless of
// case.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// A missing or unreadable path gives false, so DropPaths hands it to Add_File.
bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Asks for the user's decimal separator in a buffer of 7 characters plus the null, and falls back
// to "." when the query fails.
std::wstring DecimalSeparator() {
    wchar_t buffer[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) > 0)
        return buffer;
    return L".";
}

}  // namespace

// A negative value shows as zero, and hours are not wrapped: 3725 gives "01:02:05" and 360000
// gives "100:00:00".
std::wstring FormatWipeTime(std::int64_t seconds) {
    if (seconds < 0)
        seconds = 0;
    wchar_t text[32];
    std::swprintf(text, 32, L"%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

// Uses the default core routines and passes no bin-emptying function, so FW keeps its own default.
TForm_FW::TForm_FW(ShellServices* shell) : TForm_FW(shell, DefaultCoreFileRoutines(), nullptr) {}

TForm_FW::TForm_FW(ShellServices* shell, CoreFileRoutines core, std::function<void()> emptyRecycleBins)
    : ModulePage(shell, L"Form_FW"), FW(std::move(core)) {
    // An empty function leaves TFileWiper's default EmptyRecycleBins in place.
    if (emptyRecycleBins)
        FW.EmptyRecycleBins = std::move(emptyRecycleBins);
    StartArguments = ProgramStartArguments();
    Build();
    // Captions, status and the first list fill wait until the form is created.
    OnCreate = [this](Form&) {
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        Label_TimeDesc1.SetCaption(MESSAGE_FWEXE_TIMEDESC1);
        Label_TimeDesc2.SetCaption(MESSAGE_FWEXE_TIMEDESC2);
        Label_FW_Progress.SetCaption(L"");
        SetStatus(MESSAGEHTML_FW_STATUS_DEFAULT);
        RefreshList();
    };
}

TForm_FW::~TForm_FW() {
    // Both timers are stopped first, so no tick reaches the page while it is being torn down, and
    // the tree is detached from rows_.
    VeskThreadTimer_CountTime.Enabled = false;
    VeskThreadTimer_ContextCheck.Enabled = false;
    if (HandleAllocated())
        DragAcceptFiles(Handle(), FALSE);
    VirtualDrawTree_FW.SetModel(nullptr);
}

void TForm_FW::Build() {
    SetClientSize(826, 491);
    PageHelpKeyword = L"FW";
    ControlBar = &AdvPanel_ControlBar;
    InfoBar = &AdvSmoothPanel_InfoBar;
    KeepEnabledDuringOperation = {&AdvToolBarButton_FW_Stop};

    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(kToolBarHeight);
    ToolBarRow toolBar(AdvPanel_ControlBar, PngImageList_32, {.gap = 2, .height = kToolBarHeight - 8});
    // The last argument indexes PngImageList_32, whose ten pictures ApplyStripeIcons adds in this
    // order: 0 and 1 for the two right-hand buttons, 2 to 9 for these.
    toolBar.Add(AdvToolBarButton_FW_Start, L"Vernichten", 64, 2);
    toolBar.Add(AdvToolBarButton_FW_Stop, L"Stop", 56, 3);
    toolBar.Add(AdvToolBarButton_FW_DeleteList, L"Liste löschen", 72, 4);
    toolBar.Add(AdvToolBarButton_FW_DeleteSelectedFromList, L"Aus Liste entfernen", 96, 5);
    toolBar.Add(AdvToolBarButton_FW_AddFolder3, L"Ordner", 56, 6);
    toolBar.Add(AdvToolBarButton_FW_AddFiles3, L"Datei(en)", 62, 7);
    toolBar.Add(AdvToolBarButton_FW_AddRecycleBin, L"Papierkorb", 72, 8);
    toolBar.Add(AdvGlowButton_FreeSpace, L"Freier Speicherplatz", 90, 9);
    toolBar.AddAtRight(AdvGlowButton_Mainmenu, 826 - 4, 110, 0);
    toolBar.AddAtRight(AdvGlowButton_Options, 826 - 118, 110, 1);
    // Both start disabled: RefreshList enables Stop's neighbours as the list fills, and selection
    // enables removal.
    AdvToolBarButton_FW_Stop.SetEnabled(false);
    AdvToolBarButton_FW_DeleteSelectedFromList.SetEnabled(false);

    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ShowMainmenu();
    };
    AdvGlowButton_Options.OnClick = [this](Control&) {
        if (Shell())
            Shell()->OpenOptions();
    };
    AdvToolBarButton_FW_Start.OnClick = [this](Control&) { AdvToolBarButton_FW_StartClick(); };
    AdvToolBarButton_FW_Stop.OnClick = [this](Control&) { AdvToolBarButton_FW_StopClick(); };
    AdvToolBarButton_FW_DeleteList.OnClick = [this](Control&) { AdvToolBarButton_FW_DeleteListClick(); };
    AdvToolBarButton_FW_DeleteSelectedFromList.OnClick = [this](Control&) {
        AdvToolBarButton_FW_DeleteSelectedFromListClick();
    };
    AdvToolBarButton_FW_AddFolder3.OnClick = [this](Control&) { AdvToolBarButton_FW_AddFolder3Click(); };
    AdvToolBarButton_FW_AddFiles3.OnClick = [this](Control&) { AdvToolBarButton_FW_AddFiles3Click(); };
    AdvToolBarButton_FW_AddRecycleBin.OnClick = [this](Control&) {
        AdvToolBarButton_FW_AddRecycleBinClick();
    };
    AdvGlowButton_FreeSpace.OnClick = [this](Control&) { AdvGlowButton_FreeSpaceClick(); };

    // Information bar: picture, status, counts, progress and the two times.
    AdvSmoothPanel_InfoBar.SetAlign(Align::Bottom);
    AdvSmoothPanel_InfoBar.SetHeight(kInfoBarHeight);
    Image_FW.SetParent(&AdvSmoothPanel_InfoBar);
    Image_FW.SetBounds(8, 8, 48, 48);
    HTMLabel_FW_Status.SetParent(&AdvSmoothPanel_InfoBar);
    HTMLabel_FW_Status.SetBounds(64, 6, 420, kInfoBarHeight - 12);
    HTMLabel_FW_Status.SetAnchors({true, true, true, true});
    // The counters sit 320 pixels left of the right edge of the 826-pixel design width.
    const int column = 826 - 320;
    // PlaceInfoCounters returns the top below its three rows, and the progress bar goes just under
    // it.
    const int top = PlaceInfoCounters(
        AdvSmoothPanel_InfoBar,
        {.left = column, .captionWidth = 80, .valueLeft = 104, .valueWidth = 60, .top = 8, .step = 22},
        {{Image_FW_Status_Files, Label_FW_FilesDesc, Label_FW_Files, L"Dateien:"},
         {Image_FW_Status_Folders, Label_FW_FoldersDesc, Label_FW_Folders, L"Ordner:"},
         {Image_FW_Status_Progress, Label_FW_ProgressDesc, Label_FW_Progress, L"Fortschritt:"}});
    ProgressBar_FW.SetParent(&AdvSmoothPanel_InfoBar);
    ProgressBar_FW.SetBounds(column, top + 2, 160, 12);
    ProgressBar_FW.SetAnchors({false, true, true, false});
    ProgressBar_FW.SetVisible(false);
    const int timeColumn = column + 172;
    int timeTop = 8;
    // Each pair puts its caption at timeTop and its value 16 pixels lower, and the next pair
    // starts 40 pixels down. All four stay hidden until a wipe starts.
    for (auto* pair : {&Label_TimeDesc1, &Label_TimeDesc2}) {
        pair->SetParent(&AdvSmoothPanel_InfoBar);
        pair->SetBounds(timeColumn, timeTop, 140, 16);
        pair->SetAnchors({false, true, true, false});
        pair->SetVisible(false);
        Label& value = pair == &Label_TimeDesc1 ? Label_Time1 : Label_Time2;
        value.SetParent(&AdvSmoothPanel_InfoBar);
        value.SetBounds(timeColumn, timeTop + 16, 140, 16);
        value.SetAnchors({false, true, true, false});
        value.SetVisible(false);
        timeTop += 40;
    }

    // The list, with the placeholder over it while it is empty.
    VirtualDrawTree_FW.SetAlign(Align::Client);
    VirtualDrawTree_FW.SelectionMode = TreeSelectionMode::Multi;
    VirtualDrawTree_FW.Tag = 1;
    VirtualDrawTree_FW.AddColumn(L"Datei / Ordner", 826 - 32);
    VirtualDrawTree_FW.SetModel(&rows_);
    VirtualDrawTree_FW.Images = &PngImageList_16;
    // FullPath also carries the display text of recycle-bin and free-space items, so one column
    // serves every type.
    VirtualDrawTree_FW.OnGetText = [](TreeNodeBase& node, int) { return FwTree::Data(node).FullPath; };
    // These indexes point into PngImageList_16 as ApplyStripeIcons fills it. Free space, and any
    // unknown type, gets 5.
    VirtualDrawTree_FW.OnGetImageIndex = [](TreeNodeBase& node) {
        switch (FwTree::Data(node).Typ) {
            case kWipeItemFile:
                return 6;
            case kWipeItemFolder:
                return 7;
            case kWipeItemRecycleBin:
                return 8;
            default:
                return 5;
        }
    };
    VirtualDrawTree_FW.OnSelectionChange = [this](TreeListView&) {
        // While Stop is enabled a run is going on, and a selection must not re-enable removal.
        if (!AdvToolBarButton_FW_Stop.Enabled())
            AdvToolBarButton_FW_DeleteSelectedFromList.SetEnabled(rows_.SelectedCount() > 0);
    };
    VirtualDrawTree_FW.OnKeyDown = [this](Control&, WORD vk, UINT, bool& handled) {
        // The Delete key acts only when the button is enabled, so it never edits the list during a
        // run.
        if (vk == VK_DELETE && AdvToolBarButton_FW_DeleteSelectedFromList.Enabled()) {
            AdvToolBarButton_FW_DeleteSelectedFromListClick();
            handled = true;
        }
    };
    // The menu entries copy the enabled state of their tool-bar buttons each time the menu opens.
    PopUpOnRightClick(VirtualDrawTree_FW, *this, AdvPopupMenu_FW, [this] {
        for (MenuItem& item : AdvPopupMenu_FW.Items) {
            if (item.name == L"MenuItem_FW_AddFolder")
                item.enabled = AdvToolBarButton_FW_AddFolder3.Enabled();
            else if (item.name == L"MenuItem_FW_AddFiles")
                item.enabled = AdvToolBarButton_FW_AddFiles3.Enabled();
            else if (item.name == L"MenuItem_FW_DeleteList")
                item.enabled = AdvToolBarButton_FW_DeleteList.Enabled();
            else if (item.name == L"MenuItem_FW_RemoveFromList")
                item.enabled = AdvToolBarButton_FW_DeleteSelectedFromList.Enabled();
            else if (item.name == L"MenuItem_FW_Wipe")
                item.enabled = AdvToolBarButton_FW_Start.Enabled();
        }
    });
    AdvPopupMenu_FW.Images = &PngImageList_16;
    AdvPopupMenu_FW.Items = {
        DesignedMenuItem(L"MenuItem_FW_AddFolder", L"Ordner hinzufügen", 0,
                         [this](MenuItem&) { AdvToolBarButton_FW_AddFolder3Click(); }),
        DesignedMenuItem(L"MenuItem_FW_AddFiles", L"Dateien hinzufügen", 1,
                         [this](MenuItem&) { AdvToolBarButton_FW_AddFiles3Click(); }),
        MenuSeparator(),
        DesignedMenuItem(L"MenuItem_FW_DeleteList", L"Liste löschen", 2,
                         [this](MenuItem&) { AdvToolBarButton_FW_DeleteListClick(); }),
        DesignedMenuItem(L"MenuItem_FW_RemoveFromList", L"Aus Liste entfernen", 3,
                         [this](MenuItem&) { AdvToolBarButton_FW_DeleteSelectedFromListClick(); }),
        MenuSeparator(),
        DesignedMenuItem(L"MenuItem_FW_Wipe", L"Vernichten", 4,
                         [this](MenuItem&) { AdvToolBarButton_FW_StartClick(); }),
    };
    AdvPopupMenu_FreeSpace.Images = &PngImageList_16;

    Panel_NothingDoneYet.SetParent(&VirtualDrawTree_FW);
    Panel_NothingDoneYet.SetColor(RGB(255, 255, 255));
    Panel_NothingDoneYet.SetBounds(0, 0, 420, 200);
    Image_NothingDoneYet.SetParent(&Panel_NothingDoneYet);
    Image_NothingDoneYet.SetBounds(0, 0, 420, 128);
    Image_NothingDoneYet.Center = true;
    HTMLabel_NothingDoneYet.SetParent(&Panel_NothingDoneYet);
    HTMLabel_NothingDoneYet.Tag = 1;
    HTMLabel_NothingDoneYet.SetBounds(76, 136, 344, 60);  // under the picture, about centred
    HTMLabel_NothingDoneYet.SetHTMLText(
        L"<p align=\"center\">Noch keine Objekte zum Vernichten ausgewählt.<br>Bitte verwenden Sie die "
        L"Schaltflächen oben im Fenster.</p>");
    // The list area is the client height minus both bars. At 826×491 that is 329 pixels, so the
    // 420×200 placeholder lands at (203, 64).
    OnResize = [this](Form&) {
        VirtualDrawTree_FW.Column(0).Width = std::max(100, ClientSize().width - 32);
        VirtualDrawTree_FW.ColumnsChanged();
        const int listWidth = ClientSize().width,
                  listHeight = ClientSize().height - kToolBarHeight - kInfoBarHeight;
        Panel_NothingDoneYet.SetBounds(std::max(0, (listWidth - 420) / 2),
                                       std::max(0, (listHeight - 200) / 2), 420, 200);
    };

    // The time display refreshes once a second at below-normal priority. The context check fires
    // once, 150 ms after the first show, and then disables itself.
    VeskThreadTimer_CountTime.Interval = 1000;
    VeskThreadTimer_CountTime.ThreadPriority = THREAD_PRIORITY_BELOW_NORMAL;
    VeskThreadTimer_CountTime.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_CountTimeTimer(); };
    VeskThreadTimer_ContextCheck.Interval = 150;
    VeskThreadTimer_ContextCheck.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_ContextCheckTimer(); };
    // Any earlier OnShow handler still runs. Drag registration needs the window handle, so it and
    // the context check run only on the first show.
    OnShow = [this, previous = OnShow](Form& form) {
        if (previous)
            previous(form);
        if (!shownOnce_) {
            shownOnce_ = true;
            DragAcceptFiles(Handle(), TRUE);
            // An elevated program gets drops from Explorer only through the privilege filter.
            // Windows 7 and later; bound at run time so the program still starts on XP.
            using FilterFn = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
            if (auto filter = BindProc<FilterFn>(L"user32.dll", "ChangeWindowMessageFilterEx")) {
                filter(Handle(), WM_DROPFILES, MSGFLT_ALLOW, nullptr);
                filter(Handle(), 0x0049 /* WM_COPYGLOBALDATA */, MSGFLT_ALLOW, nullptr);
            }
            VeskThreadTimer_ContextCheck.Enabled = true;
        }
    };

    // Deleting the dummies does not check for a stop, so Stop is disabled and the status shows
    // their count. Messages are pumped so the change appears while the loop runs.
    FW.OnDeleteDummyCrappyFiles = [this](TFileWiper&, int count) {
        AdvToolBarButton_FW_Stop.SetEnabled(false);
        SetStatus(ReplaceAll(MESSAGEHTML_FW_STATUS_WIPE_DELETECRAPPYFILES, L"%1", std::to_wstring(count)));
        App().ProcessMessages();
    };
    FW.OnDeleteDummyCrappyFilesDone = [this](TFileWiper&, int) {
        // Stop becomes usable again once the dummies are gone.
        AdvToolBarButton_FW_Stop.SetEnabled(true);
        SetStatus(MESSAGEHTML_FW_STATUS_WIPE);
        App().ProcessMessages();
    };
}

void TForm_FW::ApplyStripeIcons(const TStripeSkinner& stripe) {
    // The order of the calls fixes the indexes that the tool bar, the menus and the list use, so
    // inserting a picture shifts every later index.
    PngImageList_32.Clear();
    const int plain32[] = {75, 23, 94, 7};
    for (int cell : plain32)
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    stripe.CombineToImageList(PngImageList_32, 51, 14, false, 0.75f, 0, 0);
    stripe.CombineToImageList(PngImageList_32, 51, 16, false, 0.75f, 0, 0);
    stripe.CombineToImageList(PngImageList_32, 48, 17, false, 0.75f, 0, 0);
    stripe.CombineToImageList(PngImageList_32, 49, 17, false, 0.75f, 0, 0);
    stripe.CombineToImageList(PngImageList_32, 187, 17, false, 0.75f, 0, 0);
    stripe.AddOneToImageList(PngImageList_32, 85, false, 1.0f);
    // Menus 0..5, then the list's file, folder and recycle-bin pictures (6..8; 5 is free space).
    PngImageList_16.Clear();
    // Four combined pictures (0 to 3) and five plain cells (4 to 8) give the 16-pixel list its
    // nine entries.
    stripe.CombineToImageList(PngImageList_16, 48, 17, false, 0.75f, 0, 0);
    stripe.CombineToImageList(PngImageList_16, 49, 17, false, 0.75f, 0, 0);
    stripe.CombineToImageList(PngImageList_16, 51, 14, false, 0.75f, 0, 0);
    stripe.CombineToImageList(PngImageList_16, 51, 16, false, 0.75f, 0, 0);
    for (int cell : {94, 47, 49, 48, 187})
        stripe.AddOneToImageList(PngImageList_16, cell, false, 1.0f);
    ShowStripeCells(stripe, 48, {{&Image_FW, 94}});
    ShowStripeCells(
        stripe, 16,
        {{&Image_FW_Status_Files, 49}, {&Image_FW_Status_Folders, 48}, {&Image_FW_Status_Progress, 71}});
    ShowFirstReadingPicture(Image_NothingDoneYet, stripe, 94);
}

void TForm_FW::SetStatus(const std::wstring& html) {
    HTMLabel_FW_Status.SetHTMLText(html);
    HTMLabel_FW_Status.Invalidate();
}

void TForm_FW::RefreshList() {
    // The rows are rebuilt from FW.Items() on every call, so no row outlives a list change.
    rows_.Clear();
    for (const TTreeData_FW& item : FW.Items())
        rows_.AddChild(nullptr, item);
    int files = 0, others = 0;
    FW.Count_Items(files, others);
    Label_FW_Files.SetCaption(std::to_wstring(files));
    Label_FW_Folders.SetCaption(std::to_wstring(others));
    const bool any = !FW.Items().empty();
    // During a run the buttons keep the state that the start handling gave them, and only the
    // counts and the placeholder change.
    if (!Running()) {
        AdvToolBarButton_FW_Start.SetEnabled(any);
        AdvToolBarButton_FW_DeleteList.SetEnabled(any);
        AdvToolBarButton_FW_DeleteSelectedFromList.SetEnabled(false);
    }
    Panel_NothingDoneYet.SetVisible(!any);
    VirtualDrawTree_FW.Invalidate();
}

void TForm_FW::SetListButtonsEnabled(bool enabled) {
    // Covers only the four add buttons; Start and Delete List follow the list in RefreshList.
    for (GlowButton* button :
         {static_cast<GlowButton*>(&AdvToolBarButton_FW_AddFolder3),
          static_cast<GlowButton*>(&AdvToolBarButton_FW_AddFiles3),
          static_cast<GlowButton*>(&AdvToolBarButton_FW_AddRecycleBin), &AdvGlowButton_FreeSpace})
        button->SetEnabled(enabled);
}

void TForm_FW::DropPaths(const std::vector<std::wstring>& paths) {
    // Drops are ignored during a run or while Stop is enabled. Duplicates are refused by the Add_*
    // calls, and the list refreshes once after all paths.
    if (Running() || AdvToolBarButton_FW_Stop.Enabled())
        return;
    for (const std::wstring& path : paths) {
        if (path.empty())
            continue;
        if (IsFolder(path))
            FW.Add_Folder(path);
        else
            FW.Add_File(path);
    }
    RefreshList();
}

LRESULT TForm_FW::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DROPFILES) {
        HDROP drop = reinterpret_cast<HDROP>(wp);
        std::vector<std::wstring> paths;
        // Index 0xFFFFFFFF makes DragQueryFileW return the number of dropped files.
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            wchar_t path[MAX_PATH + 1] = {};
            if (DragQueryFileW(drop, i, path, MAX_PATH) > 0)
                paths.emplace_back(path);
        }
        // The drop handle is released before the list changes.
        DragFinish(drop);
        DropPaths(paths);
        return 0;
    }
    return ModulePage::HandleMessage(msg, wp, lp);
}

void TForm_FW::AdvToolBarButton_FW_AddFolder3Click() {
    if (Running())
        return;
    BROWSEINFOW info{};
    info.hwndOwner = Handle();
    // BIF_RETURNONLYFSDIRS limits the choice to file-system folders that SHGetPathFromIDListW can
    // turn into a path.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    if (PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info)) {
        wchar_t path[MAX_PATH] = {};
        if (SHGetPathFromIDListW(list, path))
            FW.Add_Folder(path);
        // The ID list is freed whether or not the path conversion succeeded.
        CoTaskMemFree(list);
    }
    RefreshList();
}

void TForm_FW::AdvToolBarButton_FW_AddFiles3Click() {
    if (Running())
        return;
    // 64K characters leave room for a long multi-selection, which ends in a double null.
    std::vector<wchar_t> buffer(64 * 1024, L'\0');
    OPENFILENAMEW open{};
    open.lStructSize = sizeof(open);
    open.hwndOwner = Handle();
    open.lpstrFilter = L"*.*\0*.*\0";
    open.lpstrFile = buffer.data();
    open.nMaxFile = static_cast<DWORD>(buffer.size());
    open.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&open))
        return;
    // One name: the full path; several: the folder, then the names, each ending in a null.
    std::vector<std::wstring> parts;
    // "C:\Docs", "a.txt", "b.txt" followed by two nulls gives three parts, which are added as
    // C:\Docs\a.txt and C:\Docs\b.txt.
    for (const wchar_t* at = buffer.data(); *at; at += std::wcslen(at) + 1)
        parts.emplace_back(at);
    if (parts.size() == 1) {
        FW.Add_File(parts[0]);
    } else {
        for (std::size_t i = 1; i < parts.size(); ++i)
            FW.Add_File(parts[0] + L"\\" + parts[i]);
    }
    RefreshList();
}

void TForm_FW::AdvToolBarButton_FW_AddRecycleBinClick() {
    if (Running())
        return;
    std::vector<std::wstring> files;
    // The bin is added only when it holds files, and Add_RecycleBin refuses a second bin item.
    FW.RecycleBin_GetFiles(files);
    if (files.empty()) {
        ShowInfo(MESSAGE_FW_RECYLEBIN_EMPTY);
        return;
    }
    FW.Add_RecycleBin(MESSAGE_FW_DISPLAYTEXT);
    RefreshList();
}

void TForm_FW::AdvPopupMenu_FreeSpacePopup() {
    AdvPopupMenu_FreeSpace.Items.clear();
    // Lists B: to Z:, removable and fixed drives only. An entry is disabled when its caption is
    // already listed, and this caption format must match AddFreeSpaceOf's so that Exists finds it.
    for (wchar_t letter = L'B'; letter <= L'Z'; ++letter) {
        const std::wstring root = std::wstring(1, letter) + L":\\";
        const UINT type = GetDriveTypeW(root.c_str());
        if (type != DRIVE_REMOVABLE && type != DRIVE_FIXED)
            continue;
        MenuItem item;
        item.caption = MESSAGE_FW_FREEDISKSPACE_DISPLAYTEXT + L" " + root;
        item.imageIndex = 5;
        item.enabled = FW.Exists(item.caption, kWipeItemFreeSpace) == nullptr;
        item.onClick = [this, letter](MenuItem&) { AddFreeSpaceOf(letter); };
        AdvPopupMenu_FreeSpace.Items.push_back(std::move(item));
    }
}

void TForm_FW::AdvGlowButton_FreeSpaceClick() {
    if (Running())
        return;
    AdvPopupMenu_FreeSpacePopup();
    // The menu opens under the button's lower-left corner, converted from control-bar client to
    // screen coordinates.
    POINT at{AdvGlowButton_FreeSpace.Left(),
             AdvGlowButton_FreeSpace.Top() + AdvGlowButton_FreeSpace.Height()};
    ClientToScreen(AdvPanel_ControlBar.Handle(), &at);
    AdvPopupMenu_FreeSpace.Popup(Handle(), at.x, at.y);
}

void TForm_FW::AddFreeSpaceOf(wchar_t drive) {
    // The letter is upper-cased so the caption matches the one the popup menu builds.
    drive = static_cast<wchar_t>(std::towupper(drive));
    const std::wstring caption =
        MESSAGE_FW_FREEDISKSPACE_DISPLAYTEXT + L" " + std::wstring(1, drive) + L":\\";
    if (FW.Exists(caption, kWipeItemFreeSpace))
        return;
    // On the Windows drive the user is only informed; the item is still added.
    if (!gWindowsFolder.empty() && std::towupper(gWindowsFolder[0]) == drive) {
        if (Shell())
            Shell()->Show_Info(MESSAGEHTML_FW_INFO_WIPEFREESPACE_WINDRV);
        else
            ShowInfo(MESSAGEHTML_FW_INFO_WIPEFREESPACE_WINDRV);
    }
    FW.Add_FreeDiskSpace(drive, caption);
    RefreshList();
}

void TForm_FW::AdvToolBarButton_FW_DeleteListClick() {
    if (Running() || FW.Items().empty())
        return;
    // Only a Yes answer (IDYES, 6) clears the list.
    if (AskYesOrNo(MESSAGE_FW_SURETODELETELIST, 7) != 6)
        return;
    FW.Items().clear();
    RefreshList();
}

void TForm_FW::AdvToolBarButton_FW_DeleteSelectedFromListClick() {
    if (Running())
        return;
    // Type and path pairs are collected first because RefreshList rebuilds the rows. Every item
    // matching a pair is removed.
    std::vector<std::pair<std::int32_t, std::wstring>> selected;
    for (TreeNodeBase* node = rows_.GetFirstSelected(); node; node = rows_.GetNextSelected(node))
        selected.emplace_back(FwTree::Data(*node).Typ, FwTree::Data(*node).FullPath);
    auto& items = FW.Items();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const TTreeData_FW& item) {
                                   return std::find(selected.begin(), selected.end(),
                                                    std::make_pair(item.Typ, item.FullPath)) !=
                                          selected.end();
                               }),
                items.end());
    RefreshList();
}

void TForm_FW::AdvToolBarButton_FW_StopClick() {
    // Stop is disabled at once so a second click does nothing, and the messages are pumped so that
    // shows.
    RequestStop();
    AdvToolBarButton_FW_Stop.SetEnabled(false);
    App().ProcessMessages();
}

void TForm_FW::ShowOperationProgress(std::int64_t position, std::int64_t maximum) {
    // Kept for the time estimate of the count timer.
    position_ = position;
    maximum_ = maximum;
    ProgressBar_FW.Max = maximum;
    ProgressBar_FW.SetPosition(position);
    ModulePage::ShowOperationProgress(position, maximum);
}

void TForm_FW::VeskThreadTimer_CountTimeTimer() {
    // The labels freeze while a stop is pending.
    if (!Running() || gStopRequested.load() != 0)
        return;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - starttime_)
            .count();
    Label_Time1.SetCaption(FormatWipeTime(elapsed));
    if (position_ > 0 && maximum_ > 0) {
        // Linear estimate: with maximum_ 1000, position_ 250 and 60 s elapsed, total is 240 s, so
        // 180 s shows as "00:03:00". The remainder wraps every 24 hours.
        const double total =
            static_cast<double>(maximum_) * static_cast<double>(elapsed) / static_cast<double>(position_);
        const auto remaining = static_cast<std::int64_t>(total) - elapsed;
        Label_Time2.SetCaption(FormatWipeTime(remaining % 86400));
        wchar_t percent[32];
        std::swprintf(percent, 32, L"%.2f",
                      static_cast<double>(position_) * 100.0 / static_cast<double>(maximum_));
        Label_FW_Progress.SetCaption(ReplaceAll(percent, L".", DecimalSeparator()) + L"%");
    }
}

void TForm_FW::VeskThreadTimer_ContextCheckTimer() {
    // Runs once. It adds the bin and starts only for that argument, and starts only if the bin had
    // files.
    VeskThreadTimer_ContextCheck.Enabled = false;
    if (StartArguments.empty() || Upper(StartArguments[0]) != L"-CONTEXTFWRECYCLE")
        return;
    AdvToolBarButton_FW_AddRecycleBinClick();
    if (!FW.Items().empty())
        AdvToolBarButton_FW_StartClick();
}

void TForm_FW::AdvToolBarButton_FW_StartClick() {
    if (Running() || FW.Items().empty())
        return;
    if (AskYesOrNo(MESSAGE_FW_SURETOWIPE, 7) != 6)
        return;
    // The method of the options dialog; DoD 5220.22-M (7 passes) when nothing is stored.
    int method = 0;
    // Later checks override earlier ones. With nothing stored only Methode2 defaults to checked,
    // so the method becomes 2.
    if (Settings().Checked(L"RadioButton_FW_Methode0", false))
        method = 1;
    if (Settings().Checked(L"RadioButton_FW_Methode2", true))
        method = 2;
    if (Settings().Checked(L"RadioButton_FW_Methode3", false))
        method = 3;
    FW.USE_WIPE_METHOD = method;
    int errors = 0, wiped = 0;
    bool stopped = false;
    position_ = maximum_ = 0;
    SetListButtonsEnabled(false);
    ProgressBar_FW.SetVisible(false);
    SetStatus(MESSAGEHTML_FW_STATUS_PREPARING);
    const OperationOutcome outcome = RunLongOperation([&](const OperationHooks& hooks) {
        FW.Hooks = ThrottledPageHooks(hooks);
        std::int64_t files = 0, size = 0, blocks = 0;
        // A stop during counting sets stopped and skips Wipe entirely.
        if (!FW.Prepare_CountFiles_and_TotalSize(files, size, blocks, FW.Hooks) || !FW.Hooks.Continue()) {
            stopped = true;
            return;
        }
        // The bar's maximum is the block count from the counting pass, so Wipe's steps fill it.
        ProgressBar_FW.Max = blocks;
        ProgressBar_FW.SetPosition(0);
        ProgressBar_FW.SetVisible(true);
        SetStatus(MESSAGEHTML_FW_STATUS_WIPE);
        Label_Time1.SetCaption(L"00:00:00");
        Label_Time2.SetCaption(L"00:00:00");
        Label_FW_Progress.SetCaption(L"");
        for (Label* label : {&Label_TimeDesc1, &Label_Time1, &Label_TimeDesc2, &Label_Time2})
            label->SetVisible(true);
        // The start time is set just before the timer starts, so the first tick measures from
        // zero.
        starttime_ = std::chrono::steady_clock::now();
        VeskThreadTimer_CountTime.Enabled = true;
        FW.Wipe(errors, wiped);
        VeskThreadTimer_CountTime.Enabled = false;
        stopped = FW.Stopped();
    });
    VeskThreadTimer_CountTime.Enabled = false;
    // Hooks are cleared so FW keeps nothing from the finished operation.
    FW.Hooks = {};
    // While the program is closing, no control is touched.
    if (gAppClosing.load() != 0)
        return;
    for (Label* label : {&Label_TimeDesc1, &Label_Time1, &Label_TimeDesc2, &Label_Time2})
        label->SetVisible(false);
    Label_FW_Progress.SetCaption(L"");
    SetListButtonsEnabled(true);
    AdvToolBarButton_FW_Stop.SetEnabled(false);
    ProgressBar_FW.SetVisible(false);
    SetStatus(MESSAGEHTML_FW_STATUS_DEFAULT);
    RefreshList();
    LastErrors = errors;
    LastFilesWiped = wiped;
    // Failed and Busy runs show no result, though their counts are kept.
    if (outcome == OperationOutcome::Failed || outcome == OperationOutcome::Busy)
        return;
    auto counts = [&](const std::wstring& text) {
        // %1 becomes the wiped count and %2 the errors. A run with nothing wiped and no errors
        // shows no message.
        return ReplaceAll(ReplaceAll(text, L"%1", std::to_wstring(wiped)), L"%2", std::to_wstring(errors));
    };
    if (stopped || outcome == OperationOutcome::Stopped)
        ShowInfo(counts(MESSAGE_FW_RESULT_ABORT));
    else if (errors > 0)
        ShowWarning(counts(MESSAGE_FW_RESULT_ERRORS));
    else if (wiped > 0)
        ShowInfo(counts(MESSAGE_FW_RESULT_ALLDONE));
}
