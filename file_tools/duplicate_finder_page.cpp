/*
 * Runs the duplicate finder page: it turns stored options and registry lists into a search
 * request, runs TDuplicateFinder::Search inside the page's long operation with throttled hooks,
 * and shows the flat result rows with bold group heads. rows_ is the tree the finder fills and the
 * view draws, so every count, filter and sort works on that one list. Check marks keep the
 * info-bar counts current, and a fully checked group can raise a note. Deleting first asks the
 * warning dialog, then recycles with whole groups confirmed and reports what was left. The
 * dialogs, the request reader and the note are function members set in the constructor and tested
 * for emptiness before each call.
 */
#include "file_tools/duplicate_finder_page.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <memory>

#include "core/environment.h"
#include "core/files.h"
#include "core/product.h"
#include "core/registry.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/form_yes_no.h"
#include "interface_kit/messages.h"
#include "interface_kit/size_texts.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/translation.h"
#include "interface_kit/tree_routines.h"
#include "interface_kit/tree_routines_view.h"
#include "platform/forms/application.h"
#include "platform/forms/canvas.h"
#include "platform/graphics/image_decode.h"
#include "platform/tree_list/text_ellipsis.h"
#include "shell/info_bar.h"
#include "shell/list_filter_row.h"
#include "shell/live_settings.h"
#include "shell/page_flags.h"
#include "shell/page_layout.h"
#include "shell/shell_services.h"

namespace {

constexpr int kToolBarHeight = 70;
constexpr int kInfoBarHeight = 88;
constexpr int kWidth = 800;
constexpr int kHeight = 480;
// Registry value under the options key; when it holds 1, the note about a fully checked group is
// no longer shown.
constexpr wchar_t kHideAllCheckedValue[] = L"DF_HideAllCheckedInfo";

// Upper-cases each UTF-16 unit on its own with towupper; masks, exceptions, roots and the filter
// all go through it so they compare without regard to case.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Each new search starts after the inserted text, so the replacement is never scanned again; for
// example "%1 of %1" with "%1"→"5" gives "5 of 5".
std::wstring ReplaceAll(std::wstring text, std::wstring_view what, const std::wstring& with) {
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Both the DF lists and the hide-note value are read under this key.
std::wstring OptionsKey() {
    return std::wstring(kProductKey) + L"\\Options";
}

// The page's hooks for the engine: the queue is served at most every 20 ms (the walk asks after every
// entry), while Stop and closing are tested at every step (a Stop pressed in the last pump would else
// go unseen by a search that ends within those 20 ms); the status line is passed on.
OperationHooks ThrottledHooks(const OperationHooks& page) {
    using Clock = std::chrono::steady_clock;
    // Shared through a shared_ptr so every copy of the hook lambda sees the same last pump time
    // and stop flag; once going is false it stays false and the pump is never called again.
    struct State {
        Clock::time_point last{};
        bool going = true;
    };
    auto state = std::make_shared<State>();
    OperationHooks hooks = page;
    // Only a page that supplies a step hook gets the throttled one; otherwise the hooks pass
    // through unchanged.
    if (page.continueAfterStep) {
        hooks.continueAfterStep = [state, pump = page.continueAfterStep] {
            if (gStopRequested.load() != 0 || gAppClosing.load() != 0)
                state->going = false;
            if (!state->going)
                return false;
            const Clock::time_point now = Clock::now();
            // Within 20 ms of the last pump the step just continues: with the last pump at 100 ms,
            // a call at 115 ms returns true and one at 121 ms pumps. last starts at the clock's
            // epoch, so the first call always pumps.
            if (now - state->last < std::chrono::milliseconds(20))
                return true;
            state->last = now;
            state->going = pump();
            return state->going;
        };
    }
    return hooks;
}

// Returns each value name under the key paired with its integer; a key that cannot be enumerated
// gives an empty list, and empty names (the key's default value) are dropped.
std::vector<std::pair<std::wstring, std::int32_t>> StoredList(HKEY root, const std::wstring& key) {
    std::vector<std::pair<std::wstring, std::int32_t>> items;
    std::vector<std::wstring> names;
    if (!RegEnumValueNames(root, key, names))
        return items;
    for (const std::wstring& name : names)
        if (!name.empty())
            items.emplace_back(name, RegReadInteger(root, key, name));
    return items;
}

}  // namespace

// compareSize is off only in name-only mode, and compareContent needs both compareSize and the
// content radio button. Masks and exceptions are stored upper-cased, so the rules can compare them
// with upper-cased names.
DuplicateSearchRequest DuplicateRequestFromOptions(const LiveSettings& settings,
                                                   HKEY root,
                                                   const std::wstring& optionsKey,
                                                   const std::wstring& localDrives) {
    DuplicateSearchRequest request;
    DuplicateSearchSettings& rules = request.settings;
    rules.ignoreWriteProtected = settings.Checked(L"CheckBox_DF_IgnoreWriteProtected", true);
    rules.ignoreSysFiles = settings.Checked(L"CheckBox_DF_IgnoreSysFiles", true);
    rules.ignoreZeroByteFiles = settings.Checked(L"CheckBox_DF_IgnoreZeroByteFiles", false);
    request.nameOnly = settings.Checked(L"RadioButton_DF_Kriterien_NameOnly", false);
    rules.compareSize = !request.nameOnly;
    rules.compareContent =
        rules.compareSize && settings.Checked(L"RadioButton_DF_Kriterien_NameANDSizeANDContent", false);
    // Names in the list under optionsKey\DF\<list> whose value is exactly 1; any other value
    // counts as not ticked.
    auto ticked = [&](const wchar_t* list) {
        std::vector<std::wstring> items;
        for (const auto& [name, value] : StoredList(root, optionsKey + L"\\DF\\" + list))
            if (value == 1)
                items.push_back(name);
        return items;
    };
    if (settings.Checked(L"RadioButton_DF_FileTypes2", false))
        for (const std::wstring& mask : ticked(L"FormateInclude"))
            rules.includeMasks.push_back(Upper(mask));
    if (settings.Checked(L"RadioButton_DF_FileTypes3", false))
        for (const std::wstring& mask : ticked(L"FormateExclude"))
            rules.excludeMasks.push_back(Upper(mask));
    // Value 0 marks a folder exception and 1 a file exception; any other value is ignored.
    for (const auto& [name, image] : StoredList(root, optionsKey + L"\\DF\\Ausnahmen")) {
        if (image == 0)
            rules.folderExceptions.push_back(Upper(name));
        else if (image == 1)
            rules.fileExceptions.push_back(Upper(name));
    }
    std::vector<std::wstring> roots;
    // Chosen folders are used only when SearchIn2 is checked and SearchIn1 is not; any other
    // combination searches every local drive.
    const bool chosenFolders = settings.Checked(L"RadioButton_DF_SearchIn2", false) &&
                               !settings.Checked(L"RadioButton_DF_SearchIn1", true);
    if (chosenFolders) {
        // StoredList dropped empty names, so back() always has a character to test.
        for (std::wstring folder : ticked(L"SearchIn")) {
            if (folder.back() != L'\\')
                folder += L'\\';
            roots.push_back(std::move(folder));
        }
    } else {
        // Each drive letter becomes a root such as "C:\".
        for (wchar_t letter : localDrives)
            roots.push_back(std::wstring(1, static_cast<wchar_t>(std::towupper(letter))) + L":\\");
    }
    // Sorted and made unique without regard to case, so "c:\" and "C:\" become one root and only
    // one spelling remains; equal roots must be next to each other for std::unique, hence the sort
    // first.
    std::sort(roots.begin(), roots.end(),
              [](const std::wstring& a, const std::wstring& b) { return Upper(a) < Upper(b); });
    roots.erase(
        std::unique(roots.begin(), roots.end(),
                    [](const std::wstring& a, const std::wstring& b) { return Upper(a) == Upper(b); }),
        roots.end());
    request.roots = std::move(roots);
    return request;
}

// --- the warning

TForm_DF_Warning::TForm_DF_Warning() : Form(nullptr, L"Form_DF_Warning") {
    Border = BorderStyle::None;
    Position = FormPosition::ScreenCenter;
    StayOnTop = true;
    SetCaption(L"Duplicate Finder");
    SetClientSize(640, 250);
    SetColor(RGB(255, 255, 255));
    Image_Background.SetAlign(Align::Client);
    Image_Background.Stretch = true;
    Image1.SetBounds(16, 16, 64, 64);
    Image1.SetVisible(false);
    // The picture has a band down the left and a large "!" at the right; the texts lie between them.
    HTMLabel_oben.SetBounds(128, 16, 360, 28);
    Font heading;
    heading.bold = true;
    heading.height = -16;
    HTMLabel_oben.SetFont(heading);
    HTMLabel_Mitte.SetBounds(128, 52, 360, 132);
    HTMLabel_unten.SetBounds(128, 192, 280, 48);
    Button_Yes.SetBounds(420, 206, 96, 28);
    Button_No.SetBounds(528, 206, 96, 28);
    // No is also the Cancel button, so Escape answers no.
    Button_No.Cancel = true;
    Button_No.Default = true;
    Button_Yes.OnClick = [this](Control&) { Button_YesClick(); };
    Button_No.OnClick = [this](Control&) { Button_NoClick(); };
    // Enter answers "No" until the user moves to "Yes" on purpose.
    OnShow = [this, previous = OnShow](Form& form) {
        // Whatever OnShow held before is still run before the focus is moved.
        if (previous)
            previous(form);
        Button_No.SetFocus();
    };
    OnCreate = [this](Form&) {
        // OK starts false, so a dialog closed in any way other than Yes reads as no.
        OK = false;
        ComponentTranslatable self(*this);
        TranslateForm(gProgramFolder + L"\\translation", gLanguageName, self);
        // A missing picture leaves the plain white dialog; the warning is shown all the same.
        Image_Background.SetPicture(
            LoadPictureOrBlank(gProgramFolder + L"\\skins\\DuplicateFinder_WARNING.bmp"));
        if (gStripeSkinner)
            Image1.SetPicture(gStripeSkinner->GetOnePngImage(64, 4, false, 1.0f));
        Button_Yes.SetCaption(MESSAGE_YES);
        Button_No.SetCaption(MESSAGE_NO);
        // Sets the texts with a count of 0; the lower text shows the real count once SetTexts is
        // called with it.
        SetTexts(0);
    };
}

TForm_DF_Warning::~TForm_DF_Warning() {
    Destroy();
}

// The lower text's "%1" becomes the number of marked files.
void TForm_DF_Warning::SetTexts(std::size_t markedFiles) {
    HTMLabel_oben.SetHTMLText(MESSAGEHTML_DF_ASKER_SURETODELETE_OBEN);
    HTMLabel_Mitte.SetHTMLText(MESSAGEHTML_DF_ASKER_SURETODELETE_MITTE);
    HTMLabel_unten.SetHTMLText(
        ReplaceAll(MESSAGEHTML_DF_ASKER_SURETODELETE_UNTEN, L"%1", std::to_wstring(markedFiles)));
}

// OK mirrors the modal result; AskDeleteWarning reads it after ShowModal returns.
void TForm_DF_Warning::Button_YesClick() {
    OK = true;
    SetModalResult(kModalOk);
}

void TForm_DF_Warning::Button_NoClick() {
    OK = false;
    SetModalResult(kModalCancel);
}

// --- the page

TForm_DF::TForm_DF(ShellServices* shell) : ModulePage(shell, L"Form_DF"), finder_(rows_) {
    ReadSearchRequest = [this] {
        return DuplicateRequestFromOptions(Settings(), HKEY_LOCAL_MACHINE, OptionsKey(),
                                           GetLocalDriveLetters());
    };
    // Walks the group heads and stops at the first whose every file is checked; only then is the
    // all-checked text put before the middle text. Returns the dialog's OK.
    AskDeleteWarning = [this](std::size_t marked) {
        auto dialog = CreateForm<TForm_DF_Warning>();
        dialog->SetTexts(marked);
        bool wholeGroups = false;
        for (TreeNodeBase* node = rows_.GetFirst(); node && !wholeGroups; node = node->NextSibling())
            wholeGroups = DFResultTree::Data(*node).IsGroupHead && finder_.GroupFullyChecked(node);
        if (wholeGroups)  // the "yes" then also deletes every copy of those files
            dialog->HTMLabel_Mitte.SetHTMLText(MESSAGEHTML_DF_ALLCHEDKED_INFO + L"<br><br>" +
                                               MESSAGEHTML_DF_ASKER_SURETODELETE_MITTE);
        dialog->ShowModal();
        return dialog->OK;
    };
    // Loads the asker background into the global picture once, shows the info box with a remember
    // check box, and returns whether the user ticked it.
    ShowAllCheckedNote = [this] {
        if (gAskerBackground.Empty())
            gAskerBackground = LoadPictureOrBlank(gSkinFolder + L"\\Background_Asker.bmp");
        Bitmap32 picture;
        if (gStripeSkinner)
            picture = gStripeSkinner->GetOnePngImage(64, 3, false, 1.0f);
        bool remember = false;
        ShowInfoBox(picture.Empty() ? nullptr : &picture, MESSAGEHTML_DF_ALLCHEDKED_INFO, gProductTitle,
                    remember, true, MESSAGE_REBOOT_NEEDED_CHECKBOX);
        return remember;
    };
    // The note is wanted unless the stored value is exactly 1.
    AllCheckedNoteWanted = [] {
        return RegReadInteger(HKEY_LOCAL_MACHINE, OptionsKey(), kHideAllCheckedValue) != 1;
    };
    HideAllCheckedNote = [] { RegWriteInteger(HKEY_LOCAL_MACHINE, OptionsKey(), kHideAllCheckedValue, 1); };
    Build();
    OnCreate = [this](Form&) {
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        Label_Filter.SetCaption(MESSAGE_DF_FILTERBOX_LABEL);
        SetStatus(MESSAGEHTML_DF_INFOBAR_START, 3);
        // Fills the four counts from the still empty list.
        Refresh_Status_DF(0, 0);
    };
}

TForm_DF::~TForm_DF() {
    // The timer and the view's model are both let go before the members are destroyed, so neither
    // a tick nor a repaint reads rows_ or finder_ afterwards.
    VeskThreadTimer_UpdateFoundCount.Enabled = false;
    VirtualDrawTree_DF.SetModel(nullptr);
}

void TForm_DF::Build() {
    SetCaption(L"Duplicate Finder");
    SetClientSize(kWidth, kHeight);
    PageHelpKeyword = L"DF";
    ControlBar = &AdvPanel_ControlBar;
    InfoBar = &AdvSmoothPanel_InfoBar;
    // Stop is the control kept usable while an operation runs, so a search can still be stopped.
    KeepEnabledDuringOperation = {&AdvToolBarButton_Stop};

    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(kToolBarHeight);
    ToolBarRow toolBar(AdvPanel_ControlBar, PngImageList_32, {.gap = 2, .height = kToolBarHeight - 8});
    // The last number is an index into PngImageList_32, which ApplyStripeIcons fills in a fixed
    // order.
    toolBar.Add(AdvToolBarButton_Search, L"Suchen", 64, 2);
    toolBar.Add(AdvToolBarButton_Stop, L"Stop", 56, 4);
    toolBar.Add(AdvGlowButton_Delete, L"Löschen", 64, 3);
    toolBar.Add(AdvToolBarButton_SelectNone, L"Keine markieren", 100, 5);
    toolBar.Add(AdvGlowButton_Options, L"Optionen", 70, 1);
    toolBar.AddAtRight(AdvGlowButton_Mainmenu, kWidth - 4, 110, 0);
    Label_Filter.SetParent(&AdvPanel_ControlBar);
    Label_Filter.SetBounds(kWidth - 330, 14, 200, 16);
    Label_Filter.SetAnchors({false, true, true, false});
    AdvEdit_Filter.SetParent(&AdvPanel_ControlBar);
    AdvEdit_Filter.SetBounds(kWidth - 330, 32, 200, 22);
    AdvEdit_Filter.SetAnchors({false, true, true, false});
    // Filter, Stop, Delete and Select-none start disabled; a search or check marks enable them
    // later.
    AdvEdit_Filter.SetEnabled(false);
    AdvToolBarButton_Stop.SetEnabled(false);
    AdvGlowButton_Delete.SetEnabled(false);
    AdvToolBarButton_SelectNone.SetEnabled(false);

    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ShowMainmenu();
    };
    AdvGlowButton_Options.OnClick = [this](Control&) {
        if (Shell())
            Shell()->OpenOptions();
    };
    AdvToolBarButton_Search.OnClick = [this](Control&) { AdvToolBarButton_SearchClick(); };
    AdvToolBarButton_Stop.OnClick = [this](Control&) { AdvToolBarButton_StopClick(); };
    AdvGlowButton_Delete.OnClick = [this](Control&) { AdvGlowButton_DeleteClick(); };
    AdvToolBarButton_SelectNone.OnClick = [this](Control&) { AdvToolBarButton_SelectNoneClick(); };
    AdvEdit_Filter.OnChange = [this](Edit&) { AdvEdit_FilterChange(); };

    // Information bar: picture, status, progress line, and the four counts at the right.
    AdvSmoothPanel_InfoBar.SetAlign(Align::Bottom);
    AdvSmoothPanel_InfoBar.SetHeight(kInfoBarHeight);
    Image_InfoBar.SetParent(&AdvSmoothPanel_InfoBar);
    Image_InfoBar.SetBounds(8, 8, 48, 48);
    HTMLabel_Status.SetParent(&AdvSmoothPanel_InfoBar);
    HTMLabel_Status.SetBounds(64, 6, kWidth - 64 - 250, 56);
    HTMLabel_Status.SetAnchors({true, true, true, true});
    Label_InfoBar_Progress.SetParent(&AdvSmoothPanel_InfoBar);
    Label_InfoBar_Progress.AutoSize = false;
    Label_InfoBar_Progress.SetBounds(64, kInfoBarHeight - 22, kWidth - 64 - 250, 16);
    Label_InfoBar_Progress.SetAnchors({true, false, true, true});
    Label_InfoBar_Progress.SetVisible(false);
    PlaceInfoCounters(
        AdvSmoothPanel_InfoBar,
        {.left = kWidth - 236,
         .captionWidth = 110,
         .valueLeft = 130,
         .valueWidth = 96,
         .top = 6,
         .step = 19,
         .textDrop = 1,
         .rightAlignedValues = true},
        {{Image_DC_Status_Found, Label_Total_DESC, Label_DC_Result_Found, L"Duplikate:"},
         {Image_Status_Visible, Label_DESC_Visible, Label_Status_Visible, L"Sichtbar:"},
         {Image_DC_Status_Selected, Label_DC_Selected_DESC, Label_DC_Result_Selected, L"Markiert:"},
         {Image_DC_Status_Size, Label_DC_MB_DESC, Label_DC_Result_MB, L"Markierte belegen:"}});

    VirtualDrawTree_DF.SetAlign(Align::Client);
    VirtualDrawTree_DF.SelectionMode = TreeSelectionMode::Multi;
    VirtualDrawTree_DF.Tag = 1;
    VirtualDrawTree_DF.AddColumn(L"Datei", 650);
    VirtualDrawTree_DF.AddColumn(L"Größe", 120, TextAlignment::Right);
    VirtualDrawTree_DF.SetModel(&rows_);
    VirtualDrawTree_DF.OnDrawCell = [this](TreeCellPaint& paint) { DrawCell(paint); };
    // Clicking the same column again flips the direction; a new column starts ascending. Clicking
    // column 1 twice gives ascending, then descending.
    VirtualDrawTree_DF.OnHeaderClick = [this](TreeListView&, int clicked) {
        sortDirection_ = clicked == sortColumn_ && sortDirection_ == SortDirection::Ascending
                             ? SortDirection::Descending
                             : SortDirection::Ascending;
        sortColumn_ = clicked;
        SortDuplicateRows(rows_, sortColumn_, sortDirection_);
        if (TreeNodeBase* first = rows_.GetFirstSelected())
            VirtualDrawTree_DF.ScrollIntoView(first, true);
        VirtualDrawTree_DF.Invalidate();
    };
    // Runs before the mark changes, so the recount still sees the old state and the offsets add
    // the pending change: marking adds one row and its size, unmarking takes them off, and any
    // other state adds nothing. Returning true lets the change happen.
    rows_.OnChecking = [this](TreeNodeBase& node, CheckState) {
        const std::uint64_t size = DFResultTree::Data(node).Size;
        if (node.GetCheckState() == CheckState::Unchecked)
            Refresh_Status_DF(1, static_cast<std::int64_t>(size));
        else if (node.GetCheckState() == CheckState::Checked)
            Refresh_Status_DF(-1, -static_cast<std::int64_t>(size));
        else
            Refresh_Status_DF(0, 0);
        return true;
    };
    rows_.OnChecked = [this](TreeNodeBase& node) { OnRowChecked(node); };
    FitColumnsOnResize(*this, VirtualDrawTree_DF, {0});

    // The empty filter box says what it is for (the edit's cue text, once it has its window).
    OnShow = [this, previous = OnShow](Form& form) {
        if (previous)
            previous(form);
        // wParam TRUE keeps the cue text shown even while the box has the focus.
        SendMessageW(AdvEdit_Filter.Handle(), EM_SETCUEBANNER, TRUE,
                     reinterpret_cast<LPARAM>(MESSAGE_DF_FILTERBOX_EMPTY_NOTSTARTED.c_str()));
    };

    // While a search runs, the found count is read from the finder every 500 ms.
    VeskThreadTimer_UpdateFoundCount.Interval = 500;
    VeskThreadTimer_UpdateFoundCount.OnTimer = [this](TVeskThreadTimer&) {
        VeskThreadTimer_UpdateFoundCountTimer();
    };
}

void TForm_DF::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_32.Clear();
    // The order of these cells sets the toolbar image indexes 0 to 5 used in Build.
    for (int cell : {75, 23, 15, 14, 7, 21})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    ShowStripeCells(stripe, 48, {{&Image_InfoBar, 3}});
    ShowStripeCells(stripe, 16,
                    {{&Image_DC_Status_Found, 59},
                     {&Image_Status_Visible, 60},
                     {&Image_DC_Status_Selected, 20},
                     {&Image_DC_Status_Size, 61}});
}

void TForm_DF::SetStatus(const std::wstring& html, int stripeCell) {
    HTMLabel_Status.SetHTMLText(html);
    HTMLabel_Status.Invalidate();
    if (gStripeSkinner)
        ShowStripeCells(*gStripeSkinner, 48, {{&Image_InfoBar, stripeCell}});
}

void TForm_DF::ShowOperationStatus(std::wstring_view text) {
    Label_InfoBar_Progress.SetCaption(std::wstring(text));
}

// In name-only mode the exact byte count is shown; otherwise a formatted size.
std::wstring TForm_DF::SizeText(std::uint64_t bytes) const {
    if (nameOnly_)
        return std::to_wstring(bytes);
    return FormatFileSize(static_cast<std::int64_t>(bytes));
}

// Column 0 shows a head as its name with the file count and a file row as its full path; column 1
// shows the group's summed bytes for a head and the file's size for a file. Heads are drawn bold
// and the previous font is restored afterwards.
void TForm_DF::DrawCell(TreeCellPaint& paint) {
    const TTreeData_DF& row = DFResultTree::Data(paint.node);
    std::wstring text;
    if (paint.column == 0) {
        text = row.IsGroupHead ? row.Name + L" (" + std::to_wstring(row.Count) + L" " +
                                     MESSAGE_DF_HEADER_ADDON_DUPLICATECOUNT + L")"
                               : row.Folder + row.Name;
    } else {
        text = SizeText(row.IsGroupHead ? row.GroupBytes : row.Size);
    }
    const Font previous = paint.canvas.CurrentFont();
    if (row.IsGroupHead) {
        Font bold = previous;
        bold.bold = true;
        paint.canvas.SetFont(bold);
    }
    // White text only for a row that is both selected and focused.
    const COLORREF color = paint.selected && paint.focused ? RGB(255, 255, 255) : RGB(0, 0, 0);
    const Rect& r = paint.contentRect;
    text = ShortenWithEllipsis(paint.canvas.Dc(), text, r.width);
    int x = r.left;
    if (paint.column == 1) {
        SIZE extent{};
        GetTextExtentPoint32W(paint.canvas.Dc(), text.c_str(), static_cast<int>(text.size()), &extent);
        // Right-aligns with a 4-pixel margin, but never left of the cell: in a 120-pixel cell,
        // 60-pixel text starts at left+56.
        x = std::max(r.left, r.left + r.width - static_cast<int>(extent.cx) - 4);
    }
    paint.canvas.TextOut(x, r.top + 1, text, color);
    if (row.IsGroupHead)
        paint.canvas.SetFont(previous);
}

// Recounts the whole list on every call; the offsets add a change not yet applied, as OnChecking
// passes. With 3 checked rows worth 300 bytes, unmarking a 100-byte row shows 2 and 200. Shown
// values are clamped at 0, and Delete needs at least one mark and no running operation.
void TForm_DF::Refresh_Status_DF(std::int32_t offsetSelected, std::int64_t offsetSelectedBytes) {
    AdvToolBarButton_SelectNone.SetEnabled(!rows_.Empty() && !OperationRunning());
    std::int64_t found = 0, visible = 0, marked = 0, markedBytes = 0;
    for (TreeNodeBase* node = rows_.GetFirst(); node; node = node->NextSibling()) {
        const TTreeData_DF& row = DFResultTree::Data(*node);
        if (!row.IsGroupHead) {
            ++found;
            if (node->IsVisible())
                ++visible;
        }
        if (node->IsChecked()) {
            ++marked;
            markedBytes += static_cast<std::int64_t>(row.Size);
        }
    }
    marked += offsetSelected;
    markedBytes += offsetSelectedBytes;
    Label_Status_Visible.SetCaption(std::to_wstring(visible));
    AdvGlowButton_Delete.SetEnabled(marked > 0 && !OperationRunning());
    Label_DC_Result_Found.SetCaption(std::to_wstring(found));
    Label_DC_Result_Selected.SetCaption(std::to_wstring(std::max<std::int64_t>(0, marked)));
    Label_DC_Result_MB.SetCaption(FormatFileSize(std::max<std::int64_t>(0, markedBytes)));
}

void TForm_DF::OnRowChecked(TreeNodeBase& node) {
    Refresh_Status_DF(0, 0);
    // The note is considered only when this row is now checked and its whole group is checked.
    if (!node.IsChecked() || !finder_.GroupFullyChecked(&node))
        return;
    if (AllCheckedNoteWanted && !AllCheckedNoteWanted())
        return;
    // Counts each time the note is about to be shown; if the user ticks remember, the hide value
    // is stored so the note stops appearing.
    ++AllCheckedNotes;
    if (ShowAllCheckedNote && ShowAllCheckedNote() && HideAllCheckedNote)
        HideAllCheckedNote();
}

void TForm_DF::AdvToolBarButton_SelectNoneClick() {
    // Only visible rows are unmarked; rows hidden by the filter keep their marks.
    UncheckAllVisibleNodes(rows_, false);
    Refresh_Status_DF(0, 0);
    VirtualDrawTree_DF.Invalidate();
}

void TForm_DF::AdvEdit_FilterChange() {
    // Changes while the box is disabled, as during a search, do not filter.
    if (AdvEdit_Filter.Enabled())
        ApplyNameFilter();
}

// Shows rows whose own Name contains the filter without regard to case, so a head matches on its
// own name; an empty filter shows every row. The bracket groups the visibility changes into one
// update.
void TForm_DF::ApplyNameFilter() {
    if (rows_.Empty())
        return;
    const std::wstring filter = Upper(AdvEdit_Filter.Text());
    {
        TreeUpdateBracket bracket(rows_);
        for (TreeNodeBase* node = rows_.GetFirst(); node; node = node->NextSibling())
            rows_.SetVisible(node, filter.empty() || Upper(DFResultTree::Data(*node).Name).find(filter) !=
                                                         std::wstring::npos);
    }
    Refresh_Status_DF(0, 0);
    VirtualDrawTree_DF.Invalidate();
}

void TForm_DF::VeskThreadTimer_UpdateFoundCountTimer() {
    Label_DC_Result_Found.SetCaption(std::to_wstring(finder_.DuplicatesFoundCount()));
}

void TForm_DF::AdvToolBarButton_StopClick() {
    RequestStop();
    AdvToolBarButton_Stop.SetEnabled(false);
}

void TForm_DF::AdvToolBarButton_SearchClick() {
    if (OperationRunning())
        return;
    // Without a request reader the search runs with a default request.
    const DuplicateSearchRequest request = ReadSearchRequest ? ReadSearchRequest() : DuplicateSearchRequest{};
    nameOnly_ = request.nameOnly;
    // The rows are cleared here, before the search starts, so the counts show zero at once.
    rows_.Clear();
    Refresh_Status_DF(0, 0);
    AdvEdit_Filter.SetEnabled(false);
    AdvToolBarButton_Stop.SetEnabled(true);
    Label_InfoBar_Progress.SetCaption(L"");
    Label_InfoBar_Progress.SetVisible(true);
    SetStatus(MESSAGEHTML_DF_INFOBAR_PLEASEWAIT, 71);
    const OperationOutcome outcome = RunLongOperation([&](const OperationHooks& hooks) {
        VeskThreadTimer_UpdateFoundCount.Enabled = true;
        // The page's hooks are wrapped so the queue is pumped at most every 20 ms during the walk.
        totals_ = finder_.Search(request.roots, request.settings, ThrottledHooks(hooks));
        VeskThreadTimer_UpdateFoundCount.Enabled = false;
        // When the application is closing, nothing more is done to the controls.
        if (gAppClosing.load() != 0)
            return;
        Label_InfoBar_Progress.SetVisible(false);
        // A column chosen before the search is applied again to the new rows; sortColumn_ below 0
        // leaves the order of finding.
        if (sortColumn_ >= 0) {
            SetStatus(MESSAGEHTML_DF_INFOBAR_SORTING, 71);
            App().ProcessMessages();
            SortDuplicateRows(rows_, sortColumn_, sortDirection_);
        }
    });
    // Switched off here too, so it is off however the operation ended.
    VeskThreadTimer_UpdateFoundCount.Enabled = false;
    if (gAppClosing.load() != 0)
        return;
    Label_InfoBar_Progress.SetVisible(false);
    AdvToolBarButton_Stop.SetEnabled(false);
    AdvEdit_Filter.SetEnabled(!rows_.Empty());
    Refresh_Status_DF(0, 0);
    if (outcome == OperationOutcome::Failed)
        SetStatus(MESSAGEHTML_DF_INFOBAR_START, 3);
    else
        SetStatus(
            rows_.Empty() ? MESSAGEHTML_DF_INFOBAR_DONE_FOUNDNOTHING : MESSAGEHTML_DF_INFOBAR_DONE_FOUND, 3);
    // The filter box's current text is applied to the new rows.
    ApplyNameFilter();
    VirtualDrawTree_DF.Invalidate();
}

void TForm_DF::AdvGlowButton_DeleteClick() {
    if (OperationRunning())
        return;
    const std::size_t checked = CountCheckedNodes(rows_);
    if (checked == 0)
        return;
    if (!AskDeleteWarning || !AskDeleteWarning(checked))
        return;
    // The warning named the groups whose every copy is marked, so its "yes" covers them.
    SetStatus(MESSAGEHTML_DF_INFOBAR_DELETING, 71);
    App().ProcessMessages();
    // True, because the warning already named the groups whose every copy is marked; with that
    // confirmation no group is left alone as whole.
    recycle_ = finder_.RecycleChecked(true, OperationHooks{});
    Refresh_Status_DF(0, 0);
    AdvEdit_Filter.SetEnabled(!rows_.Empty());
    VirtualDrawTree_DF.Invalidate();
    SetStatus(rows_.Empty() ? MESSAGEHTML_DF_INFOBAR_DONE_FOUNDNOTHING : MESSAGEHTML_DF_INFOBAR_DONE_FOUND,
              3);
    // For example 5 recycled, 1 failed and 2 changed give "%1"=5 and "%2"=3, followed by up to ten
    // of the paths that were not recycled.
    const std::uint64_t notRecycled = recycle_.failed + recycle_.changed + recycle_.wholeGroups;
    auto show = [this](const std::wstring& text, bool error) {
        if (Shell())
            error ? Shell()->Show_Error(text) : Shell()->Show_Info(text);
        else
            error ? ShowError(text) : ShowInfo(text);
    };
    if (notRecycled == 0) {
        show(ReplaceAll(MESSAGEHTML_DF_DELETE_DONE_OK, L"%1", std::to_wstring(recycle_.recycled)), false);
        return;
    }
    std::wstring text =
        ReplaceAll(ReplaceAll(MESSAGEHTML_DF_DELETE_DONE_ERROR, L"%1", std::to_wstring(recycle_.recycled)),
                   L"%2", std::to_wstring(notRecycled));
    constexpr std::size_t kNamed = 10;
    for (std::size_t i = 0; i < recycle_.notRecycled.size() && i < kNamed; ++i)
        text += L"<br>" + recycle_.notRecycled[i];
    show(text, true);
}
