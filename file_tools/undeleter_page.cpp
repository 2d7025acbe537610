/*
 * The page that lists deleted files of the chosen drive and restores the checked ones. The
 * constructor completes the injected UndeletePageSource with the machine's own folder picker,
 * encryption probe and statistics, then builds a toolbar, drive box, filter edit, file tree and
 * info bar, and owns a TUndeleter over rows_. Suchen runs SearchDriveLetters inside
 * RunLongOperation. Wiederherstellen asks for a folder, checks the drive, free space and
 * encryption, then runs UndeleteFiles and reports the counts. Update_Labels recounts the tree for
 * the four counters, and the filter hides rows whose path lacks the typed text. A timer started on
 * the first show can begin a recycler-only search from a start argument.
 */
#include "file_tools/undeleter_page.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "core/environment.h"
#include "core/files.h"
#include "core/folder_picker.h"
#include "core/statistics.h"
#include "core/strings.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines.h"
#include "interface_kit/tree_routines_view.h"
#include "platform/forms/application.h"
#include "platform/graphics/image_decode.h"
#include "shell/info_bar.h"
#include "shell/list_filter_row.h"
#include "shell/live_settings.h"
#include "shell/page_drive_box.h"
#include "shell/page_flags.h"
#include "shell/page_layout.h"
#include "shell/page_popup.h"
#include "shell/shell_services.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr int kToolBarHeight = 70;
constexpr int kInfoBarHeight = 100;
// Bit tested in the file system flags returned by GetVolumeInformationW.
constexpr DWORD kSupportsEncryption = 0x20000;

// Uses std::towupper, so the result follows the C library's current locale.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Every occurrence of `what`, ignoring case.
std::wstring ReplaceNoCase(std::wstring text, const std::wstring& what, const std::wstring& with) {
    // Worked example: "Datei %1 ersetzen?" with "%1" and "C:\x.txt" gives "Datei C:\x.txt
    // ersetzen?". The search resumes after the inserted text, so a replacement that itself
    // contains `what` is not replaced again. The uppercase copy is edited at the same place, which
    // keeps positions in step.
    const std::wstring needle = Upper(what);
    std::wstring upper = Upper(text);
    for (std::size_t at = upper.find(needle); at != std::wstring::npos;
         at = upper.find(needle, at + with.size())) {
        text.replace(at, what.size(), with);
        upper.replace(at, what.size(), Upper(with));
    }
    return text;
}

// Strips spaces and tabs at both ends; all-blank text becomes empty.
std::wstring Trim(const std::wstring& text) {
    const std::size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// Matches the 0 to 4 range that TUndeleter stores; 0 and anything else show as unknown.
const std::wstring& ConditionName(std::int32_t condition) {
    switch (condition) {
        case 1:
            return MESSAGE_UNDELETER_CONDITION_GOOD;
        case 2:
            return MESSAGE_UNDELETER_CONDITION_FAIR;
        case 3:
            return MESSAGE_UNDELETER_CONDITION_POOR;
        case 4:
            return MESSAGE_UNDELETER_CONDITION_LOST;
        default:
            return MESSAGE_UNDELETER_CONDITION_UNKNOWN;
    }
}

std::wstring Fixed(double value, int decimals) {
    wchar_t text[64];
    // The precision comes from the argument; 64 characters hold any value this page formats.
    std::swprintf(text, 64, L"%.*f", decimals, value);
    return text;
}

}  // namespace

// Examples: 512000 bytes gives "500.0 KB", and 5242880 gives "5.00 MB". 1048576000 bytes is
// already shown in GB as "0.98 GB". Only the integer part goes through GroupThousands.
std::wstring UndeleteCheckedSizeText(std::int64_t bytes) {
    const double value = static_cast<double>(bytes);
    if (bytes < 1048576)
        return Fixed(value / 1024.0, 1) + L" KB";
    if (bytes < 1048576000)
        return Fixed(value / 1048576.0, 2) + L" MB";
    const std::wstring text = Fixed(value / 1073741824.0, 2);
    // Always found, because Fixed was asked for two decimals.
    const std::size_t point = text.find(L'.');
    return GroupThousands(text.substr(0, point)) + text.substr(point) + L" GB";
}

// Without a source, every callback is filled in below from the machine itself.
TForm_UNDELETE::TForm_UNDELETE(ShellServices* shell) : TForm_UNDELETE(shell, UndeletePageSource{}) {}

TForm_UNDELETE::TForm_UNDELETE(ShellServices* shell, UndeletePageSource source)
    : ModulePage(shell, L"Form_UNDELETE"), source_(std::move(source)) {
    UseMachineDrives(source_);
    // Only callbacks the caller left empty get defaults, so tests can supply their own.
    if (!source_.askFolder)
        source_.askFolder = [this](const std::wstring& title) {
            return BrowseForFolder(title, L"", Handle());
        };
    if (!source_.supportsEncryption)
        source_.supportsEncryption = [](const std::wstring& root) {
            DWORD flags = 0;
            // True only when the call succeeds and the volume reports the encryption flag.
            return GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
                   (flags & kSupportsEncryption) != 0;
        };
    if (!source_.statsAddToCounter)
        source_.statsAddToCounter = [](const std::wstring& counter, std::int64_t amount) {
            StatsAddToCounter(counter, amount);
        };
    StartArguments = ProgramStartArguments();
    Build();
    // The captions are set only when the form is created; until the first search the status uses
    // stripe cell 2.
    OnCreate = [this](Form&) {
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        Label_Filter.SetCaption(MESSAGE_UNDELETER_FILTERBOX_LABEL);
        Label_FilterHint.SetCaption(MESSAGE_UNDELETER_FILTERBOX_EMPTY_NOTSTARTED);
        AdvDirectoryEdit_Filter.SetText(L"");
        for (Label* label :
             {&Label_Status_Total, &Label_Status_Visible, &Label_Status_Selected, &Label_Status_SelectedMB})
            label->SetCaption(L"");
        SetStatus(MESSAGEHTML_UNDELETER_STARTED, 2);
    };
}

TForm_UNDELETE::~TForm_UNDELETE() {
    // The timer stops and the view lets go of the model before Undeleter_ is destroyed. That
    // destruction clears rows_ and frees the snapshots its rows point into.
    VeskThreadTimer_ContextCheck.Enabled = false;
    VirtualDrawTree_Undeleter.SetModel(nullptr);
    Undeleter_.reset();  // frees the snapshots the rows point into, and the library
}

void TForm_UNDELETE::Build() {
    SetClientSize(kWidth, kHeight);
    PageHelpKeyword = L"UNDELETER";
    ControlBar = &AdvPanel_ControlBar;
    InfoBar = &AdvSmoothPanel_InfoBar;
    KeepEnabledDuringOperation = {&AdvToolBarButton_Stop};

    UndeleterPrompts prompts;
    prompts.showError = [this](const std::wstring& text) { ShowError(text); };
    // The root the engine could not read is ignored; one fixed message is shown.
    prompts.showWarning = [this](const std::wstring&) { ShowWarning(MESSAGE_UNDELETER_DRIVEFAILED); };
    prompts.askOverwrite = [this](const std::wstring& target) {
        // Puts the target path into the question's "%1". Only the reply value compared here counts
        // as consent to replace.
        return AskYesOrNo(ReplaceNoCase(MESSAGE_UNDELETER_ASK_OVERWRITEFILE, L"%1", target), 7) == 6;
    };
    // The undeleter keeps a reference to rows_, so it must be destroyed before rows_, as the
    // destructor ensures.
    Undeleter_ = std::make_unique<TUndeleter>(rows_, source_.libraryPath, std::move(prompts));
    if (source_.volumeRoot)
        Undeleter_->VolumeRootOf = source_.volumeRoot;

    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(kToolBarHeight);
    ToolBarRow toolBar(AdvPanel_ControlBar, PngImageList_32, {.gap = 2, .height = kToolBarHeight - 8});
    toolBar.Add(AdvToolBarButton_Refresh, L"Suchen", 60, 3);
    toolBar.Add(AdvToolBarButton_Stop, L"Stop", 56, 5);
    // The drive box between Stop and Restore.
    DriveComboBoxEx1.SetParent(&AdvPanel_ControlBar);
    // The box sits right of Stop; Skip(142) reserves its 130-pixel width plus a margin before
    // Wiederherstellen.
    DriveComboBoxEx1.SetBounds(toolBar.Next() + 4, 22, 130, 24);
    toolBar.Skip(142);
    toolBar.Add(AdvToolBarButton_Undelete, L"Wiederherstellen", 96, 4);
    const int left = toolBar.Next();
    // Stop and Wiederherstellen stay disabled until an operation or a checked row enables them.
    AdvToolBarButton_Stop.SetEnabled(false);
    AdvToolBarButton_Undelete.SetEnabled(false);
    Label_Filter.SetParent(&AdvPanel_ControlBar);
    Label_Filter.SetBounds(left + 8, 6, 196, 16);
    Label_FilterHint.SetParent(&AdvPanel_ControlBar);
    Label_FilterHint.SetBounds(left + 8, 50, 196, 16);
    AdvDirectoryEdit_Filter.SetParent(&AdvPanel_ControlBar);
    AdvDirectoryEdit_Filter.SetBounds(left + 8, 26, 168, 22);
    // The filter is enabled only after a search has found rows.
    AdvDirectoryEdit_Filter.SetEnabled(false);
    AdvDirectoryEdit_FilterButton.SetParent(&AdvPanel_ControlBar);
    AdvDirectoryEdit_FilterButton.SetCaption(L"...");
    AdvDirectoryEdit_FilterButton.SetBounds(left + 178, 26, 26, 22);
    AdvDirectoryEdit_FilterButton.SetEnabled(false);
    ButtonTest.SetParent(&AdvPanel_ControlBar);
    ButtonTest.Tag = 1;
    ButtonTest.SetCaption(L"Papierkorb");
    ButtonTest.SetBounds(left + 8, 52, 80, 16);
    // Hidden; it is pressed from the timer when the program starts with the recycler argument.
    ButtonTest.SetVisible(false);
    int image0 = 0;
    for (GlowButton* button : {&AdvGlowButton_Mainmenu, &AdvGlowButton_Options}) {
        button->SetParent(&AdvPanel_ControlBar);
        button->Layout = GlowLayout::ImageTop;
        button->Images = &PngImageList_32;
        // Indexes 0 and 1 of PngImageList_32, the first two cells that ApplyStripeIcons adds.
        button->ImageIndex = image0++;
        button->SetAnchors({false, true, true, false});
    }
    AdvGlowButton_Mainmenu.SetBounds(kWidth - 114, 4, 110, kToolBarHeight - 8);
    AdvGlowButton_Options.SetBounds(kWidth - 228, 4, 110, kToolBarHeight - 8);

    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ShowMainmenu();
    };
    AdvGlowButton_Options.OnClick = [this](Control&) {
        if (Shell())
            Shell()->OpenOptions();
    };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvToolBarButton_Stop.OnClick = [this](Control&) { AdvToolBarButton_StopClick(); };
    AdvToolBarButton_Undelete.OnClick = [this](Control&) { AdvToolBarButton_UndeleteClick(); };
    ButtonTest.OnClick = [this](Control&) { ButtonTestClick(); };
    AdvDirectoryEdit_Filter.OnChange = [this](Edit&) { AdvDirectoryEdit_FilterChange(); };
    AdvDirectoryEdit_FilterButton.OnClick = [this](Control&) {
        // Cancelling keeps the old text, but the hint and filter are refreshed either way.
        const std::wstring folder = BrowseForExistingFolder(L"", FilterDialogInitialPath(), Handle());
        if (!folder.empty())
            AdvDirectoryEdit_Filter.SetText(folder);
        AdvDirectoryEdit_FilterChange();
    };

    // Information bar: picture, status, the four counters and the progress bar.
    AdvSmoothPanel_InfoBar.SetAlign(Align::Bottom);
    AdvSmoothPanel_InfoBar.SetHeight(kInfoBarHeight);
    Image_InfoBar.SetParent(&AdvSmoothPanel_InfoBar);
    Image_InfoBar.SetBounds(8, 8, 48, 48);
    HTMLabel_Status.SetParent(&AdvSmoothPanel_InfoBar);
    // The bottom edge stays 24 pixels above the panel's.
    HTMLabel_Status.SetBounds(64, 12, 330, kInfoBarHeight - 36);  // clear of the bar's fold button
    HTMLabel_Status.SetAnchors({true, true, true, true});
    ProgressBar1.SetParent(&AdvSmoothPanel_InfoBar);
    ProgressBar1.SetBounds(64, kInfoBarHeight - 22, 440, 12);
    ProgressBar1.SetAnchors({true, false, true, true});
    ProgressBar1.SetVisible(false);
    PlaceInfoCounters(
        AdvSmoothPanel_InfoBar,
        {.left = kWidth - 270,
         .captionWidth = 120,
         .valueLeft = 144,
         .valueWidth = 110,
         .top = 8,
         .step = 21},
        {{Image_Status_Total, Label_Status_TotalDesc, Label_Status_Total, L"Gefunden:"},
         {Image_Status_Visible, Label_Status_VisibleDesc, Label_Status_Visible, L"Angezeigt:"},
         {Image_Status_Selected, Label_Status_SelectedDesc, Label_Status_Selected, L"Markiert:"},
         {Image_Status_SelectedMB, Label_Status_SelectedMBDesc, Label_Status_SelectedMB,
          L"Markierte Größe:"}});

    // The list of deleted files, with the hint over it until the first search.
    VirtualDrawTree_Undeleter.SetAlign(Align::Client);
    VirtualDrawTree_Undeleter.SelectionMode = TreeSelectionMode::Multi;
    VirtualDrawTree_Undeleter.Tag = 1;
    VirtualDrawTree_Undeleter.AddColumn(L"Datei/Ordner", 516);
    VirtualDrawTree_Undeleter.AddColumn(L"Endung", 64);
    VirtualDrawTree_Undeleter.AddColumn(L"Grösse", 80, TextAlignment::Right);
    VirtualDrawTree_Undeleter.AddColumn(L"Status", 100);
    VirtualDrawTree_Undeleter.SetModel(&rows_);
    // Sorting by a column goes through CompareUndeleteRows, the same comparison SortBy uses.
    VirtualDrawTree_Undeleter.SetCompare(rows_, &CompareUndeleteRows);
    VirtualDrawTree_Undeleter.OnGetText = [](TreeNodeBase& node, int column) -> std::wstring {
        const TTreeData_Undelete& row = UndeleteTree::Data(node);
        switch (column) {
            case 0:
                return row.FullPath;
            case 1:
                return row.Extension;
            case 2:
                return UndeleteSizeText(row.Size);
            default:
                return ConditionName(row.Condition);
        }
    };
    // Runs before the state changes, so the node is not yet in the totals; the offsets add or
    // remove it. Example: checking an unchecked 2048-byte row calls Update_Labels(1, 2048).
    // Returning true always allows the change.
    rows_.OnChecking = [this](TreeNodeBase& node, CheckState state) {
        // Only the two plain states count; a mixed state is neither checked nor unchecked.
        const auto size = static_cast<std::int64_t>(UndeleteTree::Data(node).Size);
        if (node.GetCheckState() != CheckState::Checked && state == CheckState::Checked)
            Update_Labels(1, size);
        else if (node.GetCheckState() == CheckState::Checked && state != CheckState::Checked)
            Update_Labels(-1, -size);
        return true;
    };
    PopUpOnRightClick(VirtualDrawTree_Undeleter, *this, AdvPopupMenu_Undelete,
                      [this] { AdvPopupMenu_UndeletePopup(); });
    AdvPopupMenu_Undelete.Images = &PngImageList_16;
    AdvPopupMenu_Undelete.Items = {
        DesignedMenuItem(L"PopUp_MarkSelected", L"Ausgewählte markieren", 0,
                         [this](MenuItem&) { PopUp_MarkSelectedClick(); }),
        DesignedMenuItem(L"PopUp_UnmarkSelected", L"Markierung der ausgewählten aufheben", 1,
                         [this](MenuItem&) { PopUp_UnmarkSelectedClick(); }),
        DesignedMenuItem(L"PopUp_MarkAll", L"Alle markieren", 0, [this](MenuItem&) { PopUp_MarkAllClick(); }),
        DesignedMenuItem(L"PopUp_MarkNone", L"Keine markieren", 1,
                         [this](MenuItem&) { PopUp_MarkNoneClick(); }),
        MenuSeparator(),
        DesignedMenuItem(L"PopUp_SetAsFilter", L"Ordner als Filter verwenden", 2,
                         [this](MenuItem&) { PopUp_SetAsFilterClick(); }),
    };

    PlaceFirstReadingHint(
        *this, Panel_NothingDoneYet, Image_NothingDoneYet, HTMLabel_NothingDoneYet,
        L"<p align=\"center\">Noch keine Suche durchgeführt.<br>Bitte wählen Sie ein Laufwerk und klicken "
        L"Sie auf Suchen.</p>");
    OnResize = [this](Form&) { CentreFirstReadingHint(*this, Panel_NothingDoneYet); };
    // Column 0, the path, takes up the width when the form resizes.
    FitColumnsOnResize(*this, VirtualDrawTree_Undeleter, {0});

    VeskThreadTimer_ContextCheck.Interval = 150;
    VeskThreadTimer_ContextCheck.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_ContextCheckTimer(); };
    // Chains any earlier OnShow before FormShow instead of replacing it.
    OnShow = [this, previous = OnShow](Form& form) {
        if (previous)
            previous(form);
        FormShow();
    };
}

// Kept so SetStatus can change the info picture later. The order of the cells fixes the image
// indexes used by the toolbar and glow buttons.
void TForm_UNDELETE::ApplyStripeIcons(const TStripeSkinner& stripe) {
    stripe_ = &stripe;
    PngImageList_32.Clear();
    for (int cell : {75, 23, 0, 15, 105, 7})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    PngImageList_16.Clear();
    for (int cell : {20, 21, 48})
        stripe.AddOneToImageList(PngImageList_16, cell, false, 1.0f);
    ShowStripeCells(stripe, 16,
                    {{&Image_Status_Total, 59},
                     {&Image_Status_Visible, 60},
                     {&Image_Status_Selected, 20},
                     {&Image_Status_SelectedMB, 61}});
    ShowStripeCells(stripe, 48, {{&Image_InfoBar, 2}});
    ShowFirstReadingPicture(Image_NothingDoneYet, stripe, 105);
}

void TForm_UNDELETE::SetStatus(const std::wstring& html, int stripeCell) {
    HTMLabel_Status.SetHTMLText(html);
    HTMLabel_Status.Invalidate();
    // Before any stripe has been applied, only the text changes.
    if (stripe_)
        ShowStripeCells(*stripe_, 48, {{&Image_InfoBar, stripeCell}});
}

void TForm_UNDELETE::ShowOperationProgress(std::int64_t position, std::int64_t maximum) {
    ProgressBar1.Max = maximum;
    ProgressBar1.SetPosition(position);
    ModulePage::ShowOperationProgress(position, maximum);
}

std::wstring TForm_UNDELETE::SelectedDrive() const {
    return ChosenDriveLetter(DriveComboBoxEx1);
}

void TForm_UNDELETE::FormShow() {
    // The drive box: local drives with a size, no network, optical or RAM drives.
    FillLocalDriveBox(DriveComboBoxEx1, source_, false);
    if (!Undeleter_->LibraryLoaded())
        AdvToolBarButton_Refresh.SetEnabled(false);  // the engine reported its missing library
    // The timer starts only on the first show, so the start argument is handled once.
    if (!ONSHOW_DONE) {
        ONSHOW_DONE = true;
        VeskThreadTimer_ContextCheck.Enabled = true;
    }
}

void TForm_UNDELETE::VeskThreadTimer_ContextCheckTimer() {
    // Disabled first so the check runs once per start.
    VeskThreadTimer_ContextCheck.Enabled = false;
    if (!StartArguments.empty() && Upper(StartArguments[0]) == L"-CONTEXTUNDELETERECYCLE")
        ButtonTestClick();
}

void TForm_UNDELETE::ButtonTestClick() {
    // The button is disabled and messages pumped so the change is drawn before the long search
    // starts. The flag is then consumed by the refresh.
    ButtonTest.SetEnabled(false);
    App().ProcessMessages();
    SPECIAL_RECYCLER_MODE = true;
    AdvToolBarButton_RefreshClick();
}

void TForm_UNDELETE::CopyOptionsToEngine() {
    // Read from the live settings before every search and restore; the defaults apply when a box
    // was never stored.
    Undeleter_->Filters.DontShowZeroBytes = Settings().Checked(L"CheckBox_Undeleter_DontShowZeroBytes", true);
    Undeleter_->Filters.DontShowLost = Settings().Checked(L"CheckBox_Undeleter_DontShowLost", false);
    Undeleter_->FLAG_DontShowIcon = Settings().Checked(L"CheckBox_Undeleter_DontShowIcon", false);
    Undeleter_->FLAG_IgnoreFolderStructures =
        Settings().Checked(L"CheckBox_Undeleter_IgnoreFolderStructures", false);
}

void TForm_UNDELETE::AdvToolBarButton_RefreshClick() {
    // No second operation can start, and nothing runs without the library.
    if (OperationRunning() || !Undeleter_->LibraryLoaded())
        return;
    gStopRequested = 0;
    for (Label* label :
         {&Label_Status_Total, &Label_Status_Visible, &Label_Status_Selected, &Label_Status_SelectedMB})
        label->SetCaption(L"");
    AdvToolBarButton_Refresh.SetEnabled(false);
    AdvToolBarButton_Undelete.SetEnabled(false);
    DriveComboBoxEx1.SetEnabled(false);
    SetStatus(MESSAGEHTML_UNDELETER_SEARCHING, 15);
    Panel_NothingDoneYet.SetVisible(false);
    CopyOptionsToEngine();
    std::wstring letters;
    // Recycler mode searches every letter in the drive box and lists recycler files only. With an
    // empty box no search runs and the filter stays off.
    if (SPECIAL_RECYCLER_MODE) {
        SPECIAL_RECYCLER_MODE = false;
        letters = DriveBoxLetters(DriveComboBoxEx1);
        Undeleter_->Filters.RecyclerFilesOnly = !letters.empty();
    } else if (!SelectedDrive().empty()) {
        // The "X:\" form is reduced to its letter by SearchDriveLetters.
        letters = SelectedDrive() + L":\\";
    }
    // RunLongOperation locks the module switch, disables the page's actions but Stop and pumps.
    RunLongOperation([&](const OperationHooks& hooks) {
        if (!letters.empty())
            Undeleter_->SearchDriveLetters(letters, hooks);
    });
    // The recycler filter is reset so the next normal search lists every file.
    Undeleter_->Filters.RecyclerFilesOnly = false;
    gStopRequested = 0;
    // When the application is closing, the controls are left as they are.
    if (gAppClosing.load() != 0)
        return;
    AdvToolBarButton_Stop.SetEnabled(false);
    AdvToolBarButton_Refresh.SetEnabled(true);
    DriveComboBoxEx1.SetEnabled(true);
    Update_Labels(0, 0);
    if (!rows_.Empty()) {
        SetStatus(MESSAGEHTML_UNDELETER_SELECTFILES, 2);
        Label_FilterHint.SetCaption(MESSAGE_UNDELETER_FILTERBOX_EMPTY_STARTED);
        Label_FilterHint.SetVisible(true);
        // Disabled while the text is emptied, so the OnChange from SetText skips Apply_Filter.
        AdvDirectoryEdit_Filter.SetEnabled(false);  // no filtering while the text is emptied
        AdvDirectoryEdit_Filter.SetText(L"");
        AdvDirectoryEdit_Filter.SetEnabled(true);
        AdvDirectoryEdit_FilterButton.SetEnabled(true);
    } else {
        SetStatus(MESSAGEHTML_UNDELETER_STARTED, 2);
        ShowInfo(MESSAGE_UNDELETER_NOTHINGFOUND);
    }
    VirtualDrawTree_Undeleter.Invalidate();
}

void TForm_UNDELETE::AdvToolBarButton_StopClick() {
    // Stop is disabled at once so it is not requested twice. Pumping messages lets the running
    // operation see the request.
    RequestStop();
    AdvToolBarButton_Stop.SetEnabled(false);
    App().ProcessMessages();
}

void TForm_UNDELETE::AdvToolBarButton_UndeleteClick() {
    if (OperationRunning() || CountCheckedNodes(rows_) == 0)
        return;
    const std::wstring folder = source_.askFolder(MESSAGE_UNDELETER_ASKFOLDER_TITLE);
    if (folder.empty())
        return;
    // The target's drive letter, compared with the drives the checked rows come from. Restoring
    // onto a source drive needs a second yes.
    const wchar_t letter = static_cast<wchar_t>(std::towupper(folder[0]));
    if (Undeleter_->GetDrivesUndeleterWillUndeleteFrom().find(letter) != std::wstring::npos &&
        AskYesOrNo(MESSAGE_UNDELETER_SURE_SAMEDRIVE, 7) != 6)
        return;
    // The probe gets the root, for example "E:\" from "E:\Gerettet".
    const bool encryption = folder.size() >= 3 && source_.supportsEncryption(folder.substr(0, 3));
    std::int64_t checkedItems = 0, checkedBytes = 0;
    Undeleter_->GetCurrent_Checked_Values(checkedItems, checkedBytes);
    std::int64_t freeBytes = 0, totalBytes = 0;
    // The space check runs only when driveSpace succeeds. The checked bytes are the stream sizes
    // listed by the search.
    if (source_.driveSpace(letter, freeBytes, totalBytes) && freeBytes < checkedBytes) {
        ShowWarning(MESSAGE_UNDELETER_NOTENOUGHSPACE);
        return;
    }
    bool anyEncrypted = false;
    // The same encryption bit as TUndeleter's kEncrypted. The question comes only when the target
    // lacks encryption support.
    rows_.ForEach([&](UndeleteTree::Node& node) {
        if (node.GetCheckState() == CheckState::Checked && node.Data.FileRecord &&
            (node.Data.FileRecord->Attr & 0x4000) != 0)
            anyEncrypted = true;
    });
    if (anyEncrypted && !encryption && AskYesOrNo(MESSAGE_UNDELETER_CANT_RESTORE_ENCRYPTEDHERE, 7) != 6)
        return;
    CopyOptionsToEngine();
    AdvToolBarButton_Refresh.SetEnabled(false);
    AdvToolBarButton_Undelete.SetEnabled(false);
    DriveComboBoxEx1.SetEnabled(false);
    SetStatus(MESSAGEHTML_UNDELETER_UNDELETING, 105);
    ProgressBar1.SetPosition(0);
    ProgressBar1.SetVisible(true);
    RunLongOperation(
        [&](const OperationHooks& hooks) { Undeleter_->UndeleteFiles(folder, encryption, hooks); });
    gStopRequested = 0;
    if (gAppClosing.load() != 0)
        return;
    Update_Labels(0, 0);
    AdvToolBarButton_Refresh.SetEnabled(true);
    AdvToolBarButton_Stop.SetEnabled(false);
    DriveComboBoxEx1.SetEnabled(true);
    ProgressBar1.SetVisible(false);
    SetStatus(rows_.Empty() ? MESSAGEHTML_UNDELETER_STARTED : MESSAGEHTML_UNDELETER_SELECTFILES, 2);
    const std::int32_t restored = Undeleter_->Result_Files_Restored;
    const std::int32_t failed = Undeleter_->Result_Files_Failed;
    // Only restored files are added to the statistics, not failed or kept ones.
    source_.statsAddToCounter(L"Files_undeleted", restored);
    // %1 is the restored count, %2 the trimmed target folder, %3 the failed count.
    auto fill = [&](const std::wstring& text) {
        return ReplaceNoCase(
            ReplaceNoCase(ReplaceNoCase(text, L"%1", std::to_wstring(restored)), L"%2", Trim(folder)), L"%3",
            std::to_wstring(failed));
    };
    // Example: 0 failed gives information, 0 restored with 3 failed gives an error, anything else
    // a warning. Rows kept by a refused overwrite count as neither.
    if (failed == 0)
        ShowInfo(fill(MESSAGE_UNDELETER_DONE_NOERRORS));
    else if (restored == 0)
        ShowError(fill(MESSAGE_UNDELETER_DONE_ALLERRORS));
    else
        ShowWarning(fill(MESSAGE_UNDELETER_DONE_SOMEERRORS));
    VirtualDrawTree_Undeleter.Invalidate();
}

// The offsets correct for a check that OnChecking has not yet applied. The other callers pass
// zeros after the tree has settled.
void TForm_UNDELETE::Update_Labels(std::int32_t Offset_Selected, std::int64_t Offset_SelectedMB) {
    std::int64_t checkedItems = 0, checkedBytes = 0;
    Undeleter_->GetCurrent_Checked_Values(checkedItems, checkedBytes);
    std::size_t visible = 0;
    rows_.ForEachNode([&](TreeNodeBase& node) { visible += node.IsVisible() ? 1 : 0; });
    const std::int64_t checked = checkedItems + Offset_Selected;
    Label_Status_Total.SetCaption(std::to_wstring(rows_.TotalCount()));
    Label_Status_Selected.SetCaption(std::to_wstring(checked));
    Label_Status_Visible.SetCaption(std::to_wstring(visible));
    // Stays disabled while an operation runs, even with rows checked.
    AdvToolBarButton_Undelete.SetEnabled(checked > 0 && !OperationRunning());
    Label_Status_SelectedMB.SetCaption(UndeleteCheckedSizeText(checkedBytes + Offset_SelectedMB));
}

void TForm_UNDELETE::AdvDirectoryEdit_FilterChange() {
    // The hint shows only over an empty edit. Filtering waits until the edit is enabled.
    Label_FilterHint.SetVisible(AdvDirectoryEdit_Filter.Text().empty());
    if (AdvDirectoryEdit_Filter.Enabled())
        Apply_Filter();
}

void TForm_UNDELETE::Apply_Filter() {
    // A case-insensitive substring test: filter "d:\fotos\" keeps "D:\Fotos\a.jpg". An empty
    // filter shows every row.
    const std::wstring filter = Upper(AdvDirectoryEdit_Filter.Text());
    rows_.BeginUpdate();
    rows_.ForEachNode([&](TreeNodeBase& node) {
        rows_.SetVisible(&node, filter.empty() || Upper(UndeleteTree::Data(node).FullPath).find(filter) !=
                                                      std::wstring::npos);
    });
    rows_.EndUpdate();
    // The visible count in the labels follows the new filter.
    Update_Labels(0, 0);
}

std::wstring TForm_UNDELETE::FilterDialogInitialPath() const {
    const std::wstring text = AdvDirectoryEdit_Filter.Text();
    // The text is used only if it starts like "X:\". Otherwise the selected drive's root, or an
    // empty path when no drive is chosen.
    if (text.size() < 3 || text.compare(1, 2, L":\\") != 0)
        return SelectedDrive().empty() ? std::wstring{} : SelectedDrive() + L":\\";
    return text;
}

void TForm_UNDELETE::AdvPopupMenu_UndeletePopup() {
    std::size_t visible = 0;
    rows_.ForEachNode([&](TreeNodeBase& node) { visible += node.IsVisible() ? 1 : 0; });
    const std::size_t selected = rows_.SelectedCount();
    for (MenuItem& item : AdvPopupMenu_Undelete.Items) {
        // The filter item needs exactly one selected row, because PopUp_SetAsFilterClick takes
        // only the first selected.
        if (item.name == L"PopUp_MarkSelected" || item.name == L"PopUp_UnmarkSelected")
            item.enabled = selected > 0;
        else if (item.name == L"PopUp_MarkAll" || item.name == L"PopUp_MarkNone")
            item.enabled = visible > 0;
        else if (item.name == L"PopUp_SetAsFilter")
            item.enabled = selected == 1;
    }
}

void TForm_UNDELETE::PopUp_MarkAllClick() {
    CheckAllVisibleNodes(rows_, false);
    // The counters are recounted from the tree after the bulk change.
    Update_Labels(0, 0);
}

void TForm_UNDELETE::PopUp_MarkNoneClick() {
    UncheckAllVisibleNodes(rows_, false);
    Update_Labels(0, 0);
}

void TForm_UNDELETE::PopUp_MarkSelectedClick() {
    CheckAllVisibleNodes(rows_, true);
    Update_Labels(0, 0);
}

void TForm_UNDELETE::PopUp_UnmarkSelectedClick() {
    UncheckAllVisibleNodes(rows_, true);
    Update_Labels(0, 0);
}

void TForm_UNDELETE::PopUp_SetAsFilterClick() {
    TreeNodeBase* node = rows_.GetFirstSelected();
    if (!node)
        return;
    const std::wstring& path = UndeleteTree::Data(*node).FullPath;
    const std::size_t slash = path.rfind(L'\\');
    // Keeps the folder with its trailing backslash, so "C:\Temp\a.txt" sets "C:\Temp\". A path
    // without a backslash is used whole.
    AdvDirectoryEdit_Filter.SetText(slash == std::wstring::npos ? path : path.substr(0, slash + 1));
    AdvDirectoryEdit_FilterChange();
}
