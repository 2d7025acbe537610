// shell/navi_backups_page.cpp — the backups navigation page.
#include "shell/navi_backups_page.h"

#include <shellapi.h>

#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/forms/application.h"
#include "platform/forms/canvas.h"
#include "platform/graphics/image_decode.h"
#include "shell/backup_actions.h"
#include "shell/live_settings.h"
#include "shell/navi_common.h"
#include "shell/shell_services.h"

using namespace navi;

// Builds the backups start page: a left panel with details of the selected backup and restore,
// delete, delete-old and backup-module buttons, and a tree of the ten newest backups on the right.
// Build lays out and wires the controls; OnCreate skins the page, reads the backups through
// Backups, which works on Rows, and starts a 2000 ms timer. Each data change ends in
// Read_Backups_and_RefreshScreen, which rereads, sorts, hides all but ten rows and refreshes the
// details. The timer asks at most once per process, through gAutoDeleteAsked, whether to delete
// old backups, using its own TBackups so the shown list stays untouched until the final refresh.
bool gAutoDeleteAsked = false;

namespace {
// Only the first ten rows after sorting stay visible; the small header still counts all backups.
constexpr int kShownBackups = 10;
constexpr int kRowHeight = 36;

// Returns the first argument after the program path, or empty when there is none or the parse
// fails, and frees the argument block here; a non-empty result stops the automatic delete
// question.
std::wstring ProgramFirstArgument() {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring first = (args && count > 1) ? args[1] : L"";
    if (args)
        LocalFree(args);
    return first;
}
}  // namespace

TForm_MainNavi_Backups::TForm_MainNavi_Backups(ShellServices* shell, std::wstring backupFolder)
    : ModulePage(shell, L"Form_MainNavi_Backups"),
      FirstArgument(ProgramFirstArgument()),
      OptionsKey(std::wstring(kProductKey) + L"\\Options"),
      Backups(Rows, std::move(backupFolder)) {
    Build();
    // Skipped entirely during a translation export run: no skin, no reading of backups, no timer.
    OnCreate = [this](Form&) {
        if (TranslationExportRun())
            return;
        ApplySkin();
        Read_Backups_and_RefreshScreen();
        VeskThreadTimer_AutoDeleteOldBackups.Enabled = true;
    };
    // Stops the timer when the page closes, so no delete question comes from a closed page.
    OnClose = [this](Form&, CloseAction&) { VeskThreadTimer_AutoDeleteOldBackups.Enabled = false; };
}

TForm_MainNavi_Backups::~TForm_MainNavi_Backups() {
    // The timer is turned off and the tree model detached before the members they refer to are
    // destroyed.
    VeskThreadTimer_AutoDeleteOldBackups.Enabled = false;
    VirtualDrawTree_Backups.SetModel(nullptr);
}

void TForm_MainNavi_Backups::Build() {
    SetClientSize(826, 491);
    PageHelpKeyword = L"backups";
    Image1.SetAlign(Align::Client);

    VeskLabelGDIP_BigHeader.SetBounds(312, 14, 300, 28);
    Font big = VeskLabelGDIP_BigHeader.GetFont();
    big.height = -22;
    VeskLabelGDIP_BigHeader.SetFont(big);
    VeskLabelGDIP_SmallHeader.SetBounds(312, 44, 300, 18);

    // Left: the selected backup, then the management buttons.
    AdvSmoothPanel1.SetBounds(12, 14, 284, 300);
    AdvSmoothPanel2.SetBounds(12, 326, 284, 154);
    VeskLabelGDIP_Header1.SetParent(&AdvSmoothPanel1);
    VeskLabelGDIP_Header1.SetBounds(12, 10, 260, 20);
    VeskLabelGDIP_Header1.SetCaption(L"Gewähltes Backup:");
    Font header = VeskLabelGDIP_Header1.GetFont();
    header.height = -15;
    header.bold = true;
    VeskLabelGDIP_Header1.SetFont(header);
    VeskLabelGDIP_Header2.SetFont(header);
    Image_SelectedBackup.SetParent(&AdvSmoothPanel1);
    Image_SelectedBackup.SetBounds(12, 40, 32, 32);
    int y = 40;
    // Stacks the seven detail labels: Selected1 sits beside the 32-pixel icon at (52, 48) and y
    // then grows by 40, the others are full width and 24 apart, so Selected2 to Selected7 land at
    // y 80, 104, 128, 152, 176 and 200.
    for (TVeskLabelGDIP* label : DetailLabels()) {
        label->SetParent(&AdvSmoothPanel1);
        label->SetAutoWidth(false);
        label->SetEndEllipsis(true);
        const bool first = label == &VeskLabelGDIP_Selected1;
        label->SetBounds(first ? 52 : 12, first ? y + 8 : y, first ? 220 : 260, 18);
        y += first ? 40 : 24;
    }
    Font name = VeskLabelGDIP_Selected1.GetFont();
    name.bold = true;
    VeskLabelGDIP_Selected1.SetFont(name);
    VeskLabelGDIP_Selected1.SetAutoWidth(false);
    // Overrides the loop's bounds for the start state with nothing selected;
    // VirtualDrawTree_BackupsChange switches between these and the loop's (52, 48, 220, 18).
    VeskLabelGDIP_Selected1.SetBounds(12, 50, 260, 36);  // the no-selection text needs two lines
    VeskUnicodeSTButton_Restore.SetParent(&AdvSmoothPanel1);
    VeskUnicodeSTButton_Restore.SetBounds(12, 264, 130, 24);
    VeskUnicodeSTButton_Restore.SetCaption(L"Wiederherstellen");
    VeskUnicodeSTButton_Delete.SetParent(&AdvSmoothPanel1);
    VeskUnicodeSTButton_Delete.SetBounds(160, 264, 110, 24);
    VeskUnicodeSTButton_Delete.SetCaption(L"Löschen");

    VeskLabelGDIP_Header2.SetParent(&AdvSmoothPanel2);
    VeskLabelGDIP_Header2.SetBounds(12, 10, 260, 20);
    VeskLabelGDIP_Header2.SetCaption(L"Backups verwalten");
    Image_Box1.SetParent(&AdvSmoothPanel2);
    Image_Box1.SetBounds(208, 40, 64, 64);
    struct OldButton {
        TVeskUnicodeSTButton* button;
        const wchar_t* caption;
    };
    const OldButton oldButtons[] = {
        {&VeskUnicodeSTButton_DeleteOldBackups_7days, L"Backups älter als 7 Tage löschen"},
        {&VeskUnicodeSTButton_DeleteOldBackups_14days, L"Backups älter als 14 Tage löschen"},
        {&VeskUnicodeSTButton_DeleteOldBackups_30days, L"Backups älter als 30 Tage löschen"},
    };
    // The buttons go to y 38, 64 and 90; y ends at 116, so the backup-module button lands at 122.
    y = 38;
    for (const OldButton& old : oldButtons) {
        old.button->SetParent(&AdvSmoothPanel2);
        old.button->SetBounds(12, y, 200, 22);
        old.button->SetCaption(old.caption);
        // All three buttons share one handler, which picks 7, 14 or 30 days from the sender.
        old.button->OnClick = [this](Control& sender) {
            VeskUnicodeSTButton_DeleteOldBackups_7daysClick(sender);
        };
        y += 26;
    }
    VeskUnicodeSTButton_BackupModule.SetParent(&AdvSmoothPanel2);
    VeskUnicodeSTButton_BackupModule.SetBounds(12, y + 6, 240, 22);
    VeskUnicodeSTButton_BackupModule.SetCaption(L"Backup-Verwaltung aufrufen");

    // Design texts the language files translate.
    for (Component* text : std::initializer_list<Component*>{
             &VeskLabelGDIP_Header1, &VeskLabelGDIP_Header2, &VeskUnicodeSTButton_Restore,
             &VeskUnicodeSTButton_Delete, &VeskUnicodeSTButton_DeleteOldBackups_7days,
             &VeskUnicodeSTButton_DeleteOldBackups_14days, &VeskUnicodeSTButton_DeleteOldBackups_30days,
             &VeskUnicodeSTButton_BackupModule})
        text->Tag = 1;

    // Right: the ten newest backups.
    VirtualDrawTree_Backups.SetBounds(312, 70, 500, 410);
    VirtualDrawTree_Backups.ShowHeader = false;
    VirtualDrawTree_Backups.SelectionMode = TreeSelectionMode::Single;
    VirtualDrawTree_Backups.AddColumn(L"Modul", 230);
    VirtualDrawTree_Backups.AddColumn(L"Beschreibung", 266);
    // The row height is set on the model before the model is attached to the tree.
    Rows.DefaultNodeHeight = kRowHeight;
    VirtualDrawTree_Backups.SetModel(&Rows);
    VirtualDrawTree_Backups.SetCompare(Rows, &TBackups::Compare);
    VirtualDrawTree_Backups.OnDrawCell = [this](TreeCellPaint& paint) { DrawRow(paint); };
    VirtualDrawTree_Backups.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_BackupsChange(); };

    VeskUnicodeSTButton_Restore.OnClick = [this](Control&) { VeskUnicodeSTButton_RestoreClick(); };
    VeskUnicodeSTButton_Delete.OnClick = [this](Control&) { VeskUnicodeSTButton_DeleteClick(); };
    VeskUnicodeSTButton_BackupModule.OnClick = [this](Control&) { VeskUnicodeSTButton_BackupModuleClick(); };

    // The timer stays off until OnCreate enables it, then ticks every 2000 ms until its handler or
    // OnClose turns it off.
    VeskThreadTimer_AutoDeleteOldBackups.Interval = 2000;
    VeskThreadTimer_AutoDeleteOldBackups.Enabled = false;
    VeskThreadTimer_AutoDeleteOldBackups.OnTimer = [this](TVeskThreadTimer&) {
        VeskThreadTimer_AutoDeleteOldBackupsTimer();
    };
}

std::vector<TVeskLabelGDIP*> TForm_MainNavi_Backups::DetailLabels() {
    return {&VeskLabelGDIP_Selected1, &VeskLabelGDIP_Selected2, &VeskLabelGDIP_Selected3,
            &VeskLabelGDIP_Selected4, &VeskLabelGDIP_Selected5, &VeskLabelGDIP_Selected6,
            &VeskLabelGDIP_Selected7};
}

void TForm_MainNavi_Backups::ApplySkin() {
    const SkinValues& skin = gSkin.Values();
    SmoothFill fill;
    fill.Color = SkinColour(L"VorlagePanel", L"ColorFrom");
    fill.ColorTo = SkinColour(L"VorlagePanel", L"ColorTo");
    AdvSmoothPanel1.Fill = fill;
    AdvSmoothPanel2.Fill = fill;

    const Bitmap32 background = gSkin.Picture(L"bgmain.bmp");
    Image1.SetPicture(background);
    const Rect& tree = VirtualDrawTree_Backups.Bounds();
    // The tree's background is the piece of the page background that the tree covers; with the
    // header hidden the extra offset is 0.
    const int top =
        tree.top + (VirtualDrawTree_Backups.ShowHeader ? VirtualDrawTree_Backups.HeaderHeight : 0);
    Bitmap32 behind = CutPicture(background, tree.left, top, tree.width, tree.height);
    // BIG_backups.png is centred on that piece: a 500-wide cut and a 200-wide picture give x =
    // 150. If either image is empty, as with a missing file or an empty skin, the blend is
    // skipped.
    if (const Bitmap32 big = LoadPictureOrBlank(gProgramFolder + L"\\skins\\BIG_backups.png");
        !big.Empty() && !behind.Empty())
        BlendOver(behind, big, (behind.Width() - big.Width()) / 2, (behind.Height() - big.Height()) / 2);
    VirtualDrawTree_Backups.SetBackground(std::move(behind));

    treeFontColour_ = SkinColour(L"StartScreens", L"FontColor_Tree");
    ApplyStartScreenLabelColours(*this);
    const COLORREF link = SkinColour(L"StartScreens", L"LinkColorPanel");
    const COLORREF linkShadow = SkinColour(L"StartScreens", L"LinkColorPanel_Shadow");
    const bool linkUseShadow = skin.Integer(L"StartScreens", L"LinkColorPanel_UseShadow") != 0;
    // Link-style buttons take the skin's link colour, are underlined only in the hot font, and get
    // the shadow colour and shadow switch from the skin.
    for (TVeskUnicodeSTButton* button :
         {&VeskUnicodeSTButton_Restore, &VeskUnicodeSTButton_Delete,
          &VeskUnicodeSTButton_DeleteOldBackups_7days, &VeskUnicodeSTButton_DeleteOldBackups_14days,
          &VeskUnicodeSTButton_DeleteOldBackups_30days, &VeskUnicodeSTButton_BackupModule}) {
        Font font = button->GetFont();
        font.color = link;
        button->SetFont(font);
        Font hot = font;
        hot.underline = true;
        button->SetFontHOT(hot);
        button->SetShadowColor(linkShadow);
        button->SetShadow(linkUseShadow);
    }
    ApplyBigHeaderColour(VeskLabelGDIP_BigHeader);
    ApplyBigHeaderColour(VeskLabelGDIP_SmallHeader);
    ApplyGroupHeaderColour(VeskLabelGDIP_Header1);
    ApplyGroupHeaderColour(VeskLabelGDIP_Header2);
}

// Ignores its argument; every icon is taken through StripeIcon.
void TForm_MainNavi_Backups::ApplyStripeIcons(const TStripeSkinner&) {
    VeskUnicodeSTButton_Delete.SetGlyph(StripeIcon(14, 16));
    VeskUnicodeSTButton_Restore.SetGlyph(StripeIcon(11, 16));
    VeskUnicodeSTButton_BackupModule.SetGlyph(StripeIcon(29, 16));
    for (TVeskUnicodeSTButton* button :
         {&VeskUnicodeSTButton_DeleteOldBackups_7days, &VeskUnicodeSTButton_DeleteOldBackups_14days,
          &VeskUnicodeSTButton_DeleteOldBackups_30days})
        button->SetGlyph(StripeIcon(51, 16));
    Image_Box1.SetPicture(StripeIcon(29, 64, 0.2f));
}

void TForm_MainNavi_Backups::Read_Backups_and_RefreshScreen() {
    Backups.Read_Backups();
    VeskLabelGDIP_BigHeader.SetCaption(MESSAGE_MAIN_BACKUPS_HEADER_CX10);
    VeskLabelGDIP_SmallHeader.SetCaption(
        FillPlaceholder(MESSAGE_MAIN_BACKUPS_HEADER2_CX10, L"%1", std::to_wstring(Rows.TotalCount())));
    // Sorted by the store's column and direction before visibility is set, so the first ten rows
    // are the first ten in that order.
    VirtualDrawTree_Backups.SortTree(Backups.SortColumn, Backups.Direction);
    int shown = 0;
    // ++shown <= 10 makes nodes 1 to 10 visible and hides every later one: the eleventh gives 11
    // <= 10, which is false.
    for (TreeNodeBase* node = Rows.GetFirst(); node; node = Rows.GetNext(node))
        Rows.SetVisible(node, ++shown <= kShownBackups);
    // Refreshes the detail panel, which may now have no selection.
    VirtualDrawTree_BackupsChange();
}

void TForm_MainNavi_Backups::DrawRow(TreeCellPaint& paint) {
    const TTreeData_Backup& data = BackupTree::Data(paint.node);
    const Rect& r = paint.cellRect;
    // Selected rows get the selection fill and text colour; the others draw transparently over the
    // tree background in the skin's tree colour.
    if (paint.selected)
        paint.canvas.FillRect(r, VirtualDrawTree_Backups.SelectionColor);
    const COLORREF colour = paint.selected ? VirtualDrawTree_Backups.SelectionTextColor : treeFontColour_;
    SetBkMode(paint.canvas.Dc(), TRANSPARENT);
    SetTextColor(paint.canvas.Dc(), colour);
    if (paint.column == 0) {
        int icon = -1;
        const std::wstring caption = TBackups::ModuleCaption(data, icon);
        // The icon is drawn only when ModuleCaption reported one (index 0 or above); the text
        // starts 36 pixels in either way, 11 pixels below the row top.
        if (icon >= 0)
            paint.canvas.Draw(r.left, r.top + 2, StripeIcon(icon, 32));
        paint.canvas.DrawText(Rect{r.left + 36, r.top + 11, r.width - 36, r.height - 11}, caption,
                              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    } else {
        paint.canvas.DrawText(Rect{r.left, r.top + 11, r.width, r.height - 11}, TBackups::Description(data),
                              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
}

void TForm_MainNavi_Backups::VirtualDrawTree_BackupsChange() {
    const TTreeData_Backup* data = Backups.FirstSelected();
    const std::vector<TVeskLabelGDIP*> labels = DetailLabels();
    // No selection: hides restore, delete and the icon, moves Selected1 back to its two-line area,
    // and shows either the no-backups text or the none-selected text.
    if (!data) {
        VeskUnicodeSTButton_Delete.SetVisible(false);
        VeskUnicodeSTButton_Restore.SetVisible(false);
        Image_SelectedBackup.SetVisible(false);
        VeskLabelGDIP_Selected1.SetBounds(12, 50, 260, 36);
        VeskLabelGDIP_Selected1.SetCaption(Rows.TotalCount() == 0 ? MESSAGEHTML_BACKUP_NOBACKUPS
                                                                  : MESSAGE_MAIN_BACKUPS_NONESELECTED);
        // Starts at 1, so Selected1 keeps the message just set.
        for (std::size_t i = 1; i < labels.size(); ++i)
            labels[i]->SetCaption(L"");
        return;
    }
    VeskUnicodeSTButton_Delete.SetVisible(true);
    VeskUnicodeSTButton_Restore.SetVisible(true);
    Image_SelectedBackup.SetVisible(true);
    VeskUnicodeSTButton_Delete.Invalidate();

    int icon = -1;
    const std::wstring name = TBackups::ModuleCaption(*data, icon);
    if (icon >= 0)
        Image_SelectedBackup.SetPicture(StripeIcon(icon, 32));
    VeskLabelGDIP_Selected1.SetBounds(52, 48, 220, 18);
    VeskLabelGDIP_Selected1.SetCaption(name);
    // Backups whose Action is AUTO show their Display text; all others show their description.
    VeskLabelGDIP_Selected2.SetCaption(data->Action == L"AUTO" ? data->Display
                                                               : TBackups::Description(*data));
    VeskLabelGDIP_Selected3.SetCaption(FillPlaceholder(MESSAGE_MAIN_BACKUPS_SELECTED1, L"%1", data->User));
    const std::uint32_t days = Backups.Get_Days_since_Backup(*data);
    VeskLabelGDIP_Selected4.SetCaption(
        MESSAGE_MAIN_BACKUPS_SELECTED2 + L" " + TBackups::DateText(*data) + L" " +
        (days == 0 ? MESSAGE_BACKUPS_TODAY
                   : FillPlaceholder(MESSAGE_BACKUPS_DAYS, L"%1", std::to_wstring(days))));
    VeskLabelGDIP_Selected5.SetCaption(MESSAGE_MAIN_BACKUPS_SELECTED3 + L" " + TBackups::SizeText(*data));
    std::int32_t keys = 0, values = 0, files = 0;
    Backups.Get_Details(*data, keys, values, files);
    VeskLabelGDIP_Selected6.SetCaption(MESSAGE_MAIN_BACKUPS_SELECTED6 + L" " + std::to_wstring(keys) +
                                       L" ; " + MESSAGE_MAIN_BACKUPS_SELECTED7 + L" " +
                                       std::to_wstring(values));
    std::wstring fileLine = MESSAGE_MAIN_BACKUPS_SELECTED8 + L" " + std::to_wstring(files);
    // A damaged backup gets the damage note appended to its file line.
    if (data->Damage != BackupDamage::None)
        fileLine += L"  " + MESSAGE_BACKUPS_DAMAGED_CX16;
    VeskLabelGDIP_Selected7.SetCaption(fileLine);
}

void TForm_MainNavi_Backups::VeskUnicodeSTButton_RestoreClick() {
    // The list is reread only when the restore reports success.
    if (RestoreSelectedBackups(*this, Shell(), Backups, Settings()))
        Read_Backups_and_RefreshScreen();
}

void TForm_MainNavi_Backups::VeskUnicodeSTButton_DeleteClick() {
    // Delete needs a selection, and the list is reread only when the delete reports success.
    if (Backups.FirstSelected() && DeleteSelectedBackups(*this, Backups, Settings()))
        Read_Backups_and_RefreshScreen();
}

void TForm_MainNavi_Backups::VeskUnicodeSTButton_DeleteOldBackups_7daysClick(Control& sender) {
    // No backups, so no question is asked.
    if (Rows.Empty())
        return;
    // Any sender other than the 7-day and 14-day buttons counts as 30 days.
    const int days = &sender == &VeskUnicodeSTButton_DeleteOldBackups_7days    ? 7
                     : &sender == &VeskUnicodeSTButton_DeleteOldBackups_14days ? 14
                                                                               : 30;
    const std::uint32_t old = Backups.Get_OldCount(days);
    // The count of old backups fills the question; only answer 6 goes on, and 6 is also the
    // default button passed.
    if (AskYesOrNo(FillPlaceholder(MESSAGE_BACKUPS_ASK_DELETE_OLD, L"%1", std::to_wstring(old)), 6) != 6)
        return;
    {
        // Groups the tree changes: selection switches to Multi so Select_OldBackups can mark
        // several rows, and back to Single before the bracket closes; the reread comes after it.
        TreeUpdateBracket bracket(Rows);
        VirtualDrawTree_Backups.SelectionMode = TreeSelectionMode::Multi;
        Backups.Select_OldBackups(days);
        // The recycle-bin choice is read from the live settings at each delete, with false as the
        // default.
        Backups.FLAG_USE_RECYCLEBIN = Settings().Checked(L"CheckBox_Backups_UseRecycleBin", false);
        if (!Backups.Delete_Selected_Backups())
            ShowError(MESSAGE_BACKUPS_NOT_DELETED_CX16);
        VirtualDrawTree_Backups.SelectionMode = TreeSelectionMode::Single;
    }
    Read_Backups_and_RefreshScreen();
}

void TForm_MainNavi_Backups::VeskUnicodeSTButton_BackupModuleClick() {
    if (Shell())
        Shell()->ChangeModule(L"TForm_Backups", true);
}

void TForm_MainNavi_Backups::VeskThreadTimer_AutoDeleteOldBackupsTimer() {
    // While another page is shown, the timer keeps running and the check repeats at the next tick.
    if (OtherPageShown && OtherPageShown())
        return;
    // From here on the timer stays off on this page, and gAutoDeleteAsked limits the question to
    // once per process, even for a newly made page.
    VeskThreadTimer_AutoDeleteOldBackups.Enabled = false;
    if (gAutoDeleteAsked)
        return;
    gAutoDeleteAsked = true;
    // A program started with an argument asks no automatic question.
    if (!FirstArgument.empty())
        return;
    constexpr wchar_t kAsk[] = L"CheckBox_Backups_Ask_Before_AutoDelete";
    // An ask flag stored as 0 in the registry, as a previous don't-ask-again writes it, ends the
    // check even when the live setting says otherwise.
    if (RegValueExists(OptionsRoot, OptionsKey, kAsk) && RegReadInteger(OptionsRoot, OptionsKey, kAsk) == 0)
        return;
    LiveSettings& settings = Settings();
    // The live setting defaults to asking.
    if (!settings.Checked(kAsk, true))
        return;
    // "Never" means never: no question (and nothing deleted) while it is chosen.
    if (settings.Checked(L"RadioButton_Backups_AutoDelete_Never", false))
        return;
    // A separate tree and store on the same folder, so counting and selecting old backups leave
    // the page's rows and selection alone; Now is copied so both count days from the same moment.
    BackupTree rows;
    TBackups store(rows, Backups.Folder());
    store.Now = Backups.Now;
    store.Read_Backups();
    // With neither 7 nor 14 chosen, the limit is 30 days.
    const int days = settings.Checked(L"RadioButton_Backups_AutoDelete_7", false)    ? 7
                     : settings.Checked(L"RadioButton_Backups_AutoDelete_14", false) ? 14
                                                                                     : 30;
    const std::uint32_t old = store.Get_OldCount(days);
    if (old == 0)
        return;
    std::wstring text = FillPlaceholder(MESSAGEHTML_BACKUPS_ASK_AUTODELETE_OLD, L"%1", std::to_wstring(old));
    text = FillPlaceholder(std::move(text), L"%2", std::to_wstring(days));
    bool dontAskAgain = false;
    // Without a shell the answer is 7, which deletes nothing.
    const int answer = Shell() ? Shell()->AskYesOrNo_Custom(text, MESSAGE_BACKUPS_ASK_AUTODELETE_OLD_CHECKBOX,
                                                            29, 6, true, dontAskAgain)
                               : 7;
    // Don't ask again turns asking off; with answer 7 it also chooses Never.
    if (dontAskAgain) {
        settings.SetChecked(kAsk, false);
        if (answer == 7)
            settings.SetChecked(L"RadioButton_Backups_AutoDelete_Never", true);
        // Stored at once, as the options dialog stores its controls.
        static constexpr const wchar_t* kGroup[] = {
            L"RadioButton_Backups_AutoDelete_30", L"RadioButton_Backups_AutoDelete_14",
            L"RadioButton_Backups_AutoDelete_7", L"RadioButton_Backups_AutoDelete_Never"};
        std::wstring chosen;
        // chosen becomes the last checked radio button in kGroup order, and answer 7 forces Never;
        // the value name joins the first and last group names with a hyphen.
        for (const wchar_t* name : kGroup)
            if (settings.Checked(name, false))
                chosen = name;
        if (answer == 7)
            chosen = kGroup[3];
        if (!chosen.empty())
            RegWriteString(OptionsRoot, OptionsKey, std::wstring(kGroup[0]) + L"-" + kGroup[3], chosen);
        // Written as 0, so the registry check near the top ends the next run early.
        RegWriteInteger(OptionsRoot, OptionsKey, kAsk, 0);
    }
    // Only answer 6 deletes: the separate store selects the old rows and applies the recycle-bin
    // choice, then the page's own list is reread.
    if (answer == 6) {
        store.Select_OldBackups(days);
        store.FLAG_USE_RECYCLEBIN = settings.Checked(L"CheckBox_Backups_UseRecycleBin", false);
        if (!store.Delete_Selected_Backups())
            ShowError(MESSAGE_BACKUPS_NOT_DELETED_CX16);
        // The list shows what is left (the deleted ones cannot be restored any more).
        Read_Backups_and_RefreshScreen();
    }
}
