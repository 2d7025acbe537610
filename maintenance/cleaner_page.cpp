// maintenance/cleaner_page.cpp — the cleaner pages' shared frame and driving protocol.
#include "maintenance/cleaner_page.h"

#include <shellapi.h>

#include <algorithm>

#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/strings_win.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines_view.h"
#include "platform/forms/application.h"
#include "shell/list_filter_row.h"
#include "shell/page_flags.h"
#include "shell/page_layout.h"
#include "shell/page_popup.h"
#include "shell/shell_services.h"

namespace {

// Replaces only the first '%' with key, and a pattern without '%' comes back unchanged. For
// example, "AdvToolBarButton_%_Search" with key "Foo" becomes "AdvToolBarButton_Foo_Search".
std::wstring Named(std::wstring_view pattern, std::wstring_view key) {
    std::wstring name(pattern);
    if (std::size_t at = name.find(L'%'); at != std::wstring::npos)
        name.replace(at, 1, key);
    return name;
}

constexpr int kToolBarHeight = 60;
constexpr int kInfoBarHeight = 56;
constexpr int kNaviWidth = 200;
constexpr int kNaviButtonHeight = 24;

// Stripe cells of the tool bar's image list: back, options, search, delete, stop, select all, select
// none, report, and close (the back button of the modal display, entry 8).
constexpr int kToolBarIcons[] = {75, 23, 15, 14, 7, 20, 21, 12, 67};
// PlaceFilterEdit works out the free room in the tool bar from these same widths, so changing one
// moves the filter edit.
constexpr int kToolButtonWidth = 72;
constexpr int kOptionsButtonWidth = 96;
constexpr int kBackButtonWidth = 124;  // room for the longest translation of "back to overview" on one line

}  // namespace

// Builds the frame every cleaner page shares, at a fixed 800×480 design size. Names that take key
// give each page its own component names, while the others are the same on every page.
CleanerPage::CleanerPage(ShellServices* shell, std::wstring_view formName, std::wstring_view key)
    : ModulePage(shell, formName),
      AdvToolBar_Main(this, L"AdvToolBar_Main"),
      AdvToolBarButton_Search(this, Named(L"AdvToolBarButton_%_Search", key)),
      AdvToolBarButton_Delete(this, Named(L"AdvToolBarButton_%_Delete", key)),
      AdvToolBarButton_Stop(this, Named(L"AdvToolBarButton_%_Stop", key)),
      AdvToolBarButton_SelectAll(this, Named(L"AdvToolBarButton_%_SelectAll", key)),
      AdvToolBarButton_SelectNone(this, Named(L"AdvToolBarButton_%_SelectNone", key)),
      AdvGlowButton_Report(this, L"AdvGlowButton_Report"),
      AdvGlowButton_Options(this, L"AdvGlowButton_Options"),
      AdvGlowButton_Mainmenu(this, L"AdvGlowButton_Mainmenu"),
      AdvSmoothPanel_InfoBar(this, L"AdvSmoothPanel_InfoBar"),
      Image_InfoBar(this, L"Image_InfoBar"),
      HTMLabel_Status(this, L"HTMLabel_Status"),
      ProgressBar(this, Named(L"ProgressBar_%", key)),
      AdvSmoothPanel_Navi(this, L"AdvSmoothPanel_Navi"),
      Image_NaviBackground(this, L"Image_NaviBackground"),
      Shape_NaviHighlight(this, L"Shape_NaviHighlight"),
      Image_NaviArrow(this, L"Image_NaviArrow"),
      VeskUnicodeSTButton_NaviReport(this, L"VeskUnicodeSTButton_NaviReport"),
      VirtualDrawTree(this, Named(L"VirtualDrawTree_%", key)),
      Panel_Zusammenfassung(this, L"Panel_Zusammenfassung"),
      DorranMouseImage3State_Delete(this, L"DorranMouseImage3State_Delete"),
      Image_Zusammenfassung_Progress(this, L"Image_Zusammenfassung_Progress"),
      VeskThreadTimer_AutoStartSearch(this, L"VeskThreadTimer_AutoStartSearch"),
      key_(key) {
    SetClientSize(800, 480);
    ControlBar = &AdvToolBar_Main;
    InfoBar = &AdvSmoothPanel_InfoBar;
    PageHelpKeyword = std::wstring(key);
    // Only the Stop button is listed to stay enabled while an operation runs.
    KeepEnabledDuringOperation = {&AdvToolBarButton_Stop};

    // Tool bar: the actions, then options and back on the right.
    AdvToolBar_Main.SetAlign(Align::Top);
    AdvToolBar_Main.SetHeight(kToolBarHeight);
    // The buttons leave 8 pixels of the bar's 60.
    ToolBarRow toolBar(AdvToolBar_Main, ImageList_Toolbar, {.height = kToolBarHeight - 8});
    // The last argument is the tool bar image-list entry; ApplyStripeIcons fills the list in
    // kToolBarIcons order, so entry 2 is search, 3 is delete, and so on.
    toolBar.Add(AdvToolBarButton_Search, L"Suchen", kToolButtonWidth, 2);
    toolBar.Add(AdvToolBarButton_Delete, L"Löschen", kToolButtonWidth, 3);
    toolBar.Add(AdvToolBarButton_Stop, L"Stopp", kToolButtonWidth, 4);
    toolBar.Add(AdvToolBarButton_SelectAll, L"Alle", kToolButtonWidth, 5);
    toolBar.Add(AdvToolBarButton_SelectNone, L"Keine", kToolButtonWidth, 6);
    toolBar.Add(AdvGlowButton_Report, L"Bericht", kToolButtonWidth, 7);
    // Everything except Search starts disabled; ShowCounters enables these once there are
    // findings.
    for (Control* button : std::initializer_list<Control*>{
             &AdvToolBarButton_Delete, &AdvToolBarButton_Stop, &AdvToolBarButton_SelectAll,
             &AdvToolBarButton_SelectNone, &AdvGlowButton_Report})
        button->SetEnabled(false);
    // Options and back on the right, captioned from the message table.
    toolBar.AddAtRight(AdvGlowButton_Options, 800 - kBackButtonWidth - 8, kOptionsButtonWidth, 1);
    toolBar.AddAtRight(AdvGlowButton_Mainmenu, 800 - 4, kBackButtonWidth, 0);
    AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
    AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);

    AdvToolBarButton_Search.OnClick = [this](Control&) { SearchClick(); };
    AdvToolBarButton_Delete.OnClick = [this](Control&) { DeleteClick(); };
    // The Stop handler captures nothing from the page.
    AdvToolBarButton_Stop.OnClick = [](Control&) { StopClick(); };
    DorranMouseImage3State_Delete.OnClick = [this](Control&) { DeleteClick(); };
    // With no shell services the click does nothing.
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ShowMainmenu();
    };
    AdvGlowButton_Options.OnClick = [this](Control&) {
        if (Shell())
            Shell()->OpenOptions();
    };

    // Information bar: icon, status text, progress.
    AdvSmoothPanel_InfoBar.SetAlign(Align::Bottom);
    AdvSmoothPanel_InfoBar.SetHeight(kInfoBarHeight);
    Image_InfoBar.SetParent(&AdvSmoothPanel_InfoBar);
    Image_InfoBar.SetBounds(4, 4, 48, 48);
    HTMLabel_Status.SetParent(&AdvSmoothPanel_InfoBar);
    // The status text runs from x = 60 to 330 pixels short of the right edge, which leaves room
    // for the progress bar and counters. It is anchored on all sides so it stretches with the
    // page.
    HTMLabel_Status.SetBounds(60, 4, 800 - 60 - 330, kInfoBarHeight - 8);
    HTMLabel_Status.SetAnchors({true, true, true, true});
    HTMLabel_Status.VAlignCenter = true;
    ProgressBar.SetParent(&AdvSmoothPanel_InfoBar);
    // Anchored right and bottom, and hidden until an operation shows it.
    ProgressBar.SetBounds(800 - 320, kInfoBarHeight - 20, 160, 12);
    ProgressBar.SetAnchors({false, false, true, true});
    ProgressBar.SetVisible(false);

    // Navigation bar on the left; the page adds its group buttons, the summary comes first.
    AdvSmoothPanel_Navi.SetAlign(Align::Left);
    AdvSmoothPanel_Navi.SetWidth(kNaviWidth);
    Image_NaviBackground.SetParent(&AdvSmoothPanel_Navi);
    Image_NaviBackground.SetAlign(Align::Client);
    Image_NaviBackground.Stretch = true;
    Shape_NaviHighlight.SetParent(&AdvSmoothPanel_Navi);
    Shape_NaviHighlight.AutoSize = false;
    Shape_NaviHighlight.Transparent = false;
    Shape_NaviHighlight.SetVisible(false);
    Image_NaviArrow.SetParent(&AdvSmoothPanel_Navi);
    Image_NaviArrow.SetVisible(false);
    VeskUnicodeSTButton_NaviReport.Tag = 1;
    VeskUnicodeSTButton_NaviReport.SetCaption(L"Zusammenfassung");
    // Glyph cell 30 is read back by ApplyStripeIcons; the summary button is kept out of
    // NaviButtons by AddNaviButton.
    AddNaviButton(VeskUnicodeSTButton_NaviReport, 30);
    // The 8-pixel gap between the summary and the group buttons matches the one LayOutNaviButtons
    // leaves.
    naviTop_ += 8;

    // Findings tree and summary share the rest.
    VirtualDrawTree.SetAlign(Align::Client);
    VirtualDrawTree.SelectionMode = TreeSelectionMode::Multi;
    // The page starts on the summary: the tree stays hidden until Navigate picks a group.
    VirtualDrawTree.SetVisible(false);
    Panel_Zusammenfassung.SetAlign(Align::Client);
    Panel_Zusammenfassung.SetColor(RGB(255, 255, 255));
    DorranMouseImage3State_Delete.SetParent(&Panel_Zusammenfassung);
    DorranMouseImage3State_Delete.SetVisible(false);
    Image_Zusammenfassung_Progress.SetParent(&Panel_Zusammenfassung);
    Image_Zusammenfassung_Progress.SetBounds(4, 4, 32, 32);
    Image_Zusammenfassung_Progress.SetVisible(false);

    // The summary draws into the navigation panel and the summary panel and uses the delete and
    // progress images; its strings are set before Init runs.
    zusammenfassung_ = std::make_unique<TCleanerZusammenfassung>(AdvSmoothPanel_Navi, Panel_Zusammenfassung,
                                                                 DorranMouseImage3State_Delete,
                                                                 Image_Zusammenfassung_Progress);
    zusammenfassung_->str_Objects = MESSAGE_IC_ZUSAMMENFASSUNG_OBJECTS;
    zusammenfassung_->str_DeleteButtonCaption = MESSAGE_OCO_DELETENOW_BUTTONTEXT;
    zusammenfassung_->str_NothingFound = MESSAGE_IC_ZUSAMMENFASSUNG_HEADER4;
    zusammenfassung_->str_Status_Searching = MESSAGE_IC_ZUSAMMENFASSUNG_HEADER2;
    zusammenfassung_->str_Status_Deleting = MESSAGE_IC_ZUSAMMENFASSUNG_HEADER3;
    zusammenfassung_->Init();

    // A 150 ms delay that FormShow starts only when AutoStartSearch is set.
    VeskThreadTimer_AutoStartSearch.Interval = 150;
    VeskThreadTimer_AutoStartSearch.Enabled = false;
    VeskThreadTimer_AutoStartSearch.OnTimer = [this](TVeskThreadTimer&) { AutoStartTimer(); };
    // The previous OnShow is chained, so a handler set earlier still runs before FormShow.
    OnShow = [this, previous = OnShow](Form& form) {
        if (previous)
            previous(form);
        FormShow();
    };
    // The summary is rebuilt on resize only when no search or delete runs.
    OnResize = [this](Form&) {
        if (SummaryShown() && !Searching() && !Deleting())
            Update_Zusammenfassung();
    };
}

CleanerPage::~CleanerPage() {
    // Switched off first, so a tick still queued finds Enabled false and calls no AutoStartTimer
    // on the half-destroyed page.
    VeskThreadTimer_AutoStartSearch.Enabled = false;
    zusammenfassung_.reset();  // the animation thread ends before the controls go
    // The tree's model is detached before the members go.
    VirtualDrawTree.SetModel(nullptr);
}

// Places the button at naviTop_ and advances naviTop_ by 24. The summary button is kept out of
// NaviButtons, so every loop over NaviButtons handles it separately.
void CleanerPage::AddNaviButton(TVeskUnicodeSTButton& button, int glyph) {
    button.SetParent(&AdvSmoothPanel_Navi);
    button.AutoWidth = false;
    button.SetBounds(12, naviTop_, kNaviWidth - 40, kNaviButtonHeight);
    button.SetCursor(IDC_HAND);
    // HelpContext carries the stripe cell that ApplyStripeIcons reads back for the glyph.
    button.HelpContext = glyph;  // the glyph's stripe cell, applied with the stripe
    // The button is captured by reference; it is one of the page's own controls and lives as long
    // as the page.
    button.OnClick = [this, &button](Control&) { Navigate(button); };
    naviTop_ += kNaviButtonHeight;
    if (&button != &VeskUnicodeSTButton_NaviReport)
        NaviButtons.push_back(&button);
}

void CleanerPage::ApplyStripeIcons(const TStripeSkinner& stripe) {
    // The list is cleared before refilling, so the entry numbers given to toolBar.Add keep
    // matching kToolBarIcons order.
    ImageList_Toolbar.Clear();
    for (int cell : kToolBarIcons)
        stripe.AddOneToImageList(ImageList_Toolbar, cell, false, 1.0f);
    Bitmap32 picture;
    // When CopyToPicture fails, the control keeps its previous picture.
    if (stripe.CopyToPicture(48, picture, 85, false, 1.0f))
        Image_InfoBar.SetPicture(picture);
    if (stripe.CopyToPicture(16, picture, 192, false, 1.0f)) {
        Image_NaviArrow.SetPicture(picture);
        Image_NaviArrow.SetBounds(0, 0, 16, 16);
    }
    auto glyph = [&](TVeskUnicodeSTButton& button) {
        Bitmap32 cell;
        if (stripe.CopyToPicture(16, cell, button.HelpContext, false, 1.0f))
            button.SetGlyph(cell);
    };
    glyph(VeskUnicodeSTButton_NaviReport);
    for (TVeskUnicodeSTButton* button : NaviButtons)
        glyph(*button);
    const SkinValues& skin = gSkin.Values();
    // The mask drops the top byte of the skin value and keeps the RGB part of a COLORREF.
    Shape_NaviHighlight.SetColor(skin.Color(L"Navi_resizeable", L"Selector_ColorFrom") & 0xFFFFFF);
    if (gSkin.HasPicture(L"Navi_Top_tiled.bmp"))
        Image_NaviBackground.SetPicture(gSkin.Picture(L"Navi_Top_tiled.bmp"));
}

void CleanerPage::Navigate(TVeskUnicodeSTButton& sender) {
    const SkinValues& skin = gSkin.Values();
    const COLORREF normal = skin.Color(L"Navi_resizeable", L"FontColor_Normal") & 0xFFFFFF;
    const COLORREF down = skin.Color(L"Navi_resizeable", L"FontColor_Down") & 0xFFFFFF;
    // The current choice gets a bold font in the Down colour and is disabled. Every other button
    // gets the Normal colour and is underlined only while hovered.
    auto style = [&](TVeskUnicodeSTButton& button) {
        const bool current = &button == &sender;
        Font font = button.GetFont();
        font.underline = false;
        font.bold = current;
        font.color = current ? down : normal;
        button.SetFont(font);
        Font hot = font;
        hot.underline = !current;
        button.SetFontHOT(hot);
        button.SetEnabled(!current);  // the current choice cannot be clicked again
    };
    style(VeskUnicodeSTButton_NaviReport);
    for (TVeskUnicodeSTButton* button : NaviButtons)
        style(*button);
    // The highlight extends 2 pixels around the button, and the arrow sits 6 pixels from the
    // panel's right edge.
    Shape_NaviHighlight.SetBounds(4, sender.Top() - 2, kNaviWidth - 8, sender.Height() + 4);
    Shape_NaviHighlight.SetVisible(true);
    Image_NaviArrow.SetBounds(kNaviWidth - 16 - 6, sender.Top() + 4, 16, 16);
    Image_NaviArrow.SetVisible(true);
    current_ = &sender;
    const bool summary = &sender == &VeskUnicodeSTButton_NaviReport;
    Panel_Zusammenfassung.SetVisible(summary);
    VirtualDrawTree.SetVisible(!summary);
    SelectGroupOf(sender);
    Refresh_Status();
    if (summary)
        Update_Zusammenfassung();
    else if (OnResize)
        OnResize(*this);  // the tree's columns fit the room it has now that it shows
}

// Uses the fixed kNaviButtonHeight, and moves the highlight and arrow only when the current button
// is visible.
void CleanerPage::LayOutNaviButtons() {
    // The visible buttons one under the other, the summary first; hidden ones leave no gap.
    int top = 8;
    auto place = [&](TVeskUnicodeSTButton& button) {
        if (!button.Visible())
            return;
        button.SetBounds(12, top, kNaviWidth - 40, kNaviButtonHeight);
        if (&button == current_) {
            Shape_NaviHighlight.SetBounds(4, top - 2, kNaviWidth - 8, kNaviButtonHeight + 4);
            Image_NaviArrow.SetBounds(kNaviWidth - 16 - 6, top + 4, 16, 16);
        }
        top += kNaviButtonHeight;
    };
    place(VeskUnicodeSTButton_NaviReport);
    top += 8;
    for (TVeskUnicodeSTButton* button : NaviButtons)
        place(*button);
    AdvSmoothPanel_Navi.Invalidate();
}

void CleanerPage::PlaceFilterEdit(Control& edit) {
    // Between the last action button and the options button, anchored with the latter.
    const int left = 4 + 6 * (kToolButtonWidth + 4) + 4;
    const int right = 800 - kBackButtonWidth - kOptionsButtonWidth - 8 - 8;
    edit.SetParent(&AdvToolBar_Main);
    edit.SetBounds(left, (kToolBarHeight - 22) / 2, right - left, 22);
    edit.SetAnchors({false, true, true, false});
}

// Each pair adds a caption label named after the value label plus "_DESC", owned by the page
// through Adopt. Counters fill two per row: the first at x 550, the second at x 675, and the third
// at x 550 on the row at y 28.
void CleanerPage::PlaceCounters(std::initializer_list<std::pair<Label*, const wchar_t*>> counters) {
    // Two columns of caption and number at the information bar's right; the progress bar before them.
    constexpr int kColumn = 125, kCaption = 68, kValue = 54;
    int i = 0;
    for (const auto& [value, caption] : counters) {
        const int left = 800 - 2 * kColumn + (i % 2) * kColumn;
        const int top = 8 + (i / 2) * 20;
        Label& label = Adopt(std::make_unique<Label>(this, value->Name() + L"_DESC"));
        // The leftmost caption label is remembered so that ShowProgressBar can end the status text
        // before it.
        if (i == 0)
            firstCounter_ = &label;
        label.SetParent(&AdvSmoothPanel_InfoBar);
        label.Tag = 1;
        label.AutoSize = false;
        label.Alignment = TextAlignment::Right;
        label.SetCaption(caption);
        label.SetBounds(left, top, kCaption, 18);
        label.SetAnchors({false, true, true, false});
        value->SetParent(&AdvSmoothPanel_InfoBar);
        value->AutoSize = false;
        value->SetBounds(left + kCaption + 4, top, kValue, 18);
        value->SetAnchors({false, true, true, false});
        ++i;
    }
    // The progress bar moves left of the counters, starting at 800 − 250 − 170 = 380 and ending at
    // 540.
    ProgressBar.SetBounds(800 - 2 * kColumn - 170, 22, 160, 12);
    // Hiding the bar also sizes the status text up to the first counter.
    ShowProgressBar(false);
}

void CleanerPage::ShowCounters(Label& found,
                               Label& selected,
                               Label& visible,
                               std::size_t foundCount,
                               int selectedCount,
                               int visibleCount) {
    // These actions need findings and no running operation.
    const bool actions = foundCount > 0 && !OperationRunning();
    for (Control* control :
         {static_cast<Control*>(&AdvToolBarButton_SelectAll),
          static_cast<Control*>(&AdvToolBarButton_SelectNone),
          static_cast<Control*>(&AdvToolBarButton_Delete), static_cast<Control*>(&AdvGlowButton_Report)})
        control->SetEnabled(actions);
    // Select all and none also need the tree shown with visible rows, and Delete also needs a
    // selection.
    if (SummaryShown() || visibleCount == 0) {
        AdvToolBarButton_SelectAll.SetEnabled(false);
        AdvToolBarButton_SelectNone.SetEnabled(false);
    }
    if (selectedCount <= 0)
        AdvToolBarButton_Delete.SetEnabled(false);
    found.SetCaption(std::to_wstring(foundCount));
    selected.SetCaption(std::to_wstring(selectedCount));
    visible.SetCaption(std::to_wstring(visibleCount));
}

// Returns false after drawing the progress line while a search or delete runs, and true once the
// result header or the nothing-found line is laid out.
bool CleanerPage::PaintSummaryTop(std::size_t found, const std::wstring* sizeText, bool deletingNow) {
    TCleanerZusammenfassung& summary = Zusammenfassung();
    if (Searching() || Deleting()) {
        summary.Update_PaintSearch_or_Delete(4, deletingNow);
        DorranMouseImage3State_Delete.SetVisible(false);
        return false;
    }
    if (found > 0) {
        Image_Zusammenfassung_Progress.SetVisible(false);
        // %1 becomes the number found, and OCO_DELETE_DONE picks the wording for items already
        // deleted.
        summary.AddHeader(4, 44, -16,
                          FillPlaceholder(OCO_DELETE_DONE ? MESSAGE_IC_ZUSAMMENFASSUNG_HEADER1_DELETED
                                                          : MESSAGE_IC_ZUSAMMENFASSUNG_HEADER1,
                                          L"%1", std::to_wstring(found)));
        if (sizeText) {
            // From the top of its place, so that a translation wrapped onto a second line stays above the
            // groups instead of running into the line above.
            HtmlLabel& line = summary.AddHeader(
                38, 26, -11,
                FillPlaceholder(OCO_DELETE_DONE ? MESSAGE_IC_ZUSAMMENFASSUNG_HEADER1_DELETED_SMALL
                                                : MESSAGE_IC_ZUSAMMENFASSUNG_HEADER1_SMALL,
                                L"%1", *sizeText));
            line.VAlignCenter = false;
        }
    } else {
        summary.Update_PaintNothingFound(4);
    }
    // The delete button shows only when there are findings and checked items.
    if (found > 0 && CheckedCount() > 0)
        summary.Update_PaintDeleteButton(4);
    else
        DorranMouseImage3State_Delete.SetVisible(false);
    return true;
}

void CleanerPage::SaveAndOpenReport(const std::wstring& text) {
    // The report goes to key + "_export.txt" in the program folder. The old file is deleted first,
    // so empty text leaves no stale report behind.
    const std::wstring file = gProgramFolder + L"\\" + key_ + L"_export.txt";
    DeleteFileW(file.c_str());
    if (text.empty())
        return;
    // The file gets the bytes WideToAnsi returns, with no byte-order mark.
    const std::string bytes = WideToAnsi(text);
    HANDLE out =
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // Counts as saved only when the file opened and the whole buffer was written.
    const bool ok = out != INVALID_HANDLE_VALUE &&
                    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    if (!ok) {
        ShowError(FillPlaceholder(MESSAGE_IC_REPORT_NOT_SAVED_CX16, L"%1", file));
        return;
    }
    // Opened with the shell's "open" verb, that is, the file type's default program.
    ShellExecuteW(Handle(), L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// The callback sets each item's enabled flag from the predicate. menu is captured by reference, so
// it must outlive the tree's popup hook.
void CleanerPage::PopUpOnRightClick(PopupMenu& menu, std::function<bool(const MenuItem&)> enabled) {
    ::PopUpOnRightClick(VirtualDrawTree, *this, menu, [&menu, enabled = std::move(enabled)] {
        for (MenuItem& item : menu.Items)
            item.enabled = enabled(item);
    });
}

void CleanerPage::FitColumnsOnResize(std::vector<int> columns) {
    ::FitColumnsOnResize(*this, VirtualDrawTree, std::move(columns));
}

void CleanerPage::ShowProgressBar(bool shown) {
    ProgressBar.SetVisible(shown);
    // The status text takes the bar's room while no bar is shown.
    const int right = shown || !firstCounter_ ? ProgressBar.Left() : firstCounter_->Left();
    HTMLabel_Status.SetWidth(std::max(0, right - 10 - HTMLabel_Status.Left()));
}

void CleanerPage::SetStatus(const std::wstring& html) {
    HTMLabel_Status.SetHTMLText(html);
    HTMLabel_Status.Invalidate();
}

void CleanerPage::FinishSummary(int bottom) {
    // When FinishLayout reports true, the summary is built once more.
    if (zusammenfassung_->FinishLayout(bottom))
        Update_Zusammenfassung();
}

void CleanerPage::AddSummaryLine(int& y,
                                 int glyph,
                                 const std::wstring& title,
                                 const std::wstring& description,
                                 int count,
                                 const std::wstring& button) {
    zusammenfassung_->AddTo_Zusammenfassung(
        y, glyph, L"<b><FONT color=\"%col%\">" + title + L"</FONT></b><br>" + description, count, button);
    // Each summary line takes 40 pixels; y is advanced for the caller.
    y += 40;
}

std::wstring CleanerPage::ReportHead(std::wstring_view what, std::size_t found) {
    // The current date and time in the locale's short date and long time.
    wchar_t date[128] = {}, time[128] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, 128);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, time, 128);
    return L"Report created: " + std::wstring(date) + L" " + time + L"\r\n" + std::wstring(what) + L" " +
           std::to_wstring(found) + L"\r\n\r\n";
}

std::wstring CleanerPage::ReportNumber(std::size_t number) {
    std::wstring text = std::to_wstring(number);
    // Pads to four digits: 7 becomes "#0007", and 12345 stays "#12345".
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), L'0');
    return L"#" + text;
}

void CleanerPage::SetActionsEnabled(bool enabled) {
    ModulePage::SetActionsEnabled(enabled);
    for (TVeskUnicodeSTButton* button : NaviButtons)
        button->SetEnabled(enabled);
    // The group buttons are all enabled. The summary button's state is set to the opposite of
    // SummaryShown, except when it is already enabled and the summary is not shown, in which case
    // it is left alone.
    if (enabled) {
        // The current navigation choice stays disabled.
        if (!VeskUnicodeSTButton_NaviReport.Enabled() || SummaryShown())
            VeskUnicodeSTButton_NaviReport.SetEnabled(!SummaryShown());
    }
}

void CleanerPage::ShowOperationProgress(std::int64_t position, std::int64_t maximum) {
    ProgressBar.Max = maximum;
    ProgressBar.SetPosition(position);
    // The taskbar progress is passed on only when WantsTaskbarProgress says so.
    if (WantsTaskbarProgress())
        ModulePage::ShowOperationProgress(position, maximum);
}

void CleanerPage::ShowOperationStatus(std::wstring_view text) {
    SetStatus(std::wstring(text));
}

void CleanerPage::SearchClick() {
    // Ignored while the Search button is disabled or another operation runs.
    if (!AdvToolBarButton_Search.Enabled() || OperationRunning())
        return;
    SEARCH_COMPLETE = false;
    searching_ = true;
    BeforeSearch();
    ProgressBar.Min = 0;
    ProgressBar.SetPosition(0);
    ShowProgressBar(true);
    Update_Zusammenfassung();  // the searching line
    // searching_ stays set for the whole of RunLongOperation and is cleared only once it returns.
    RunLongOperation([this](const OperationHooks& hooks) { RunSearch(hooks); });
    searching_ = false;
    if (gAppClosing.load() != 0)
        return;  // no end steps while the program closes
    ShowProgressBar(false);
    AfterSearch();
    Refresh_Status();
    Update_Filter_ComboBoxen();
    Update_Zusammenfassung();
    // Set last, so WaitForSearchComplete returns only after all the end steps; it stays false when
    // the program closes mid-search.
    SEARCH_COMPLETE = true;
}

DeleteOutcome CleanerPage::DeleteClick() {
    // Cleared first so that an earlier run's problem text does not remain.
    deleteProblem_.clear();
    if (OperationRunning() || !BeforeDelete())
        return DeleteOutcome::NotRun;
    deleting_ = true;
    ProgressBar.Min = 0;
    ProgressBar.SetPosition(0);
    ShowProgressBar(true);
    Update_Zusammenfassung();  // the deleting line
    const OperationOutcome outcome = RunLongOperation([this](const OperationHooks& hooks) {
        try {
            RunDelete(hooks);
        } catch (...) {
            // Records a description of the exception and rethrows it, so RunLongOperation still
            // sees the failure.
            deleteProblem_ = DescribeException(std::current_exception());
            throw;
        }
    });
    deleting_ = false;
    if (gAppClosing.load() != 0)
        return DeleteOutcome::Stopped;
    ShowProgressBar(false);
    AfterDelete();
    Refresh_Status();
    Update_Filter_ComboBoxen();
    Update_Zusammenfassung();
    // Busy, or any outcome not listed here, maps to NotRun.
    switch (outcome) {
        case OperationOutcome::Completed:
            return DeleteOutcome::Deleted;
        case OperationOutcome::Stopped:
            return DeleteOutcome::Stopped;
        case OperationOutcome::Failed:
            return DeleteOutcome::Failed;
        case OperationOutcome::Busy:
            break;
    }
    return DeleteOutcome::NotRun;
}

void CleanerPage::FormShow() {
    if (AutoStartSearch)
        VeskThreadTimer_AutoStartSearch.Enabled = true;
}

void CleanerPage::AutoStartTimer() {
    // Switched off first so the auto start fires once. AutoStartSearch is cleared so that a later
    // show does not start again, and OCO_MODE suppresses the search itself.
    VeskThreadTimer_AutoStartSearch.Enabled = false;
    if (!AutoStartSearch)
        return;
    AutoStartSearch = false;
    if (!OCO_MODE)
        SearchClick();
}

void CleanerPage::CloseWindowNow() {
    // Does nothing unless the page is shown modally.
    if (Modal())
        SetModalResult(kModalOk);
}

// Saves the back button's caption, image and handler, the position, the border, the parent and the
// bounds. It then turns the button into a close button, shows the page modally and restores
// everything afterwards.
void CleanerPage::ShowAsDialog() {
    // What the dialog changes, put back afterwards.
    const std::wstring caption = AdvGlowButton_Mainmenu.Caption();
    const int imageIndex = AdvGlowButton_Mainmenu.ImageIndex;
    const std::function<void(Control&)> handler = AdvGlowButton_Mainmenu.OnClick;
    const FormPosition position = Position;
    const BorderStyle border = Border;
    WinControl* parent = Parent();
    const Rect bounds = Bounds();

    AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU);
    AdvGlowButton_Mainmenu.ImageIndex = 8;
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { CloseWindowNow(); };
    if (parent) {
        // The handle is destroyed before detaching, so the modal form gets a new top-level window;
        // after the dialog it is destroyed again, to be re-created as a child at the saved bounds.
        DestroyHandle();
        SetParent(nullptr);
    }
    Position = FormPosition::OwnerCenter;
    Border = BorderStyle::Sizeable;
    ShowModal();
    Hide();

    AdvGlowButton_Mainmenu.SetCaption(caption);
    AdvGlowButton_Mainmenu.ImageIndex = imageIndex;
    AdvGlowButton_Mainmenu.OnClick = handler;
    Position = position;
    Border = border;
    if (parent) {
        DestroyHandle();
        SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
        SetParent(parent);
        Show();
    }
}

// Pumps messages every 50 ms until the search completes or a stop or program close is requested,
// then returns whether the search completed.
bool WaitForSearchComplete(const CleanerPage& page) {
    while (gStopRequested.load() == 0 && gAppClosing.load() == 0 && !page.SEARCH_COMPLETE) {
        Sleep(50);
        App().ProcessMessages();
    }
    return page.SEARCH_COMPLETE;
}

bool Vorschlag_IsHidden(const std::wstring& suggestionId) {
    // The value name is upper-cased. A suggestion counts as hidden only if the value exists and
    // equals 1, so a missing value or any other number means shown.
    const std::wstring key = std::wstring(kProductKey) + L"\\Options\\hide_Vorschlag";
    const std::wstring name = UpperCase(suggestionId);
    return RegValueExists(HKEY_LOCAL_MACHINE, key, name) &&
           RegReadInteger(HKEY_LOCAL_MACHINE, key, name) == 1;
}
