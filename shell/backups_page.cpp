/*
 * Builds the backups page: a toolbar, a drop-down of age limits for deleting old backups, an info
 * bar with counts, and a multi-select tree that shows Rows through the TBackups store Backups. The
 * store reads, sorts, restores and deletes the backups, while the tree asks it for cell text,
 * icons and sort order. A refresh rereads the store, sorts, selects the first row and updates the
 * status. Every selection change enables the buttons and writes the info text. Restore, delete and
 * delete-old end in a refresh whenever the list may have changed.
 */
#include "shell/backups_page.h"

#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "shell/backup_actions.h"
#include "shell/live_settings.h"
#include "shell/navi_common.h"
#include "shell/shell_services.h"

namespace {
// Replaces only the first occurrence and returns the text unchanged when the placeholder is
// missing. For example, "%1 days" with "7" gives "7 days".
std::wstring ReplaceFirst(std::wstring text, std::wstring_view what, const std::wstring& with) {
    if (const size_t at = text.find(what); at != std::wstring::npos)
        text.replace(at, what.size(), with);
    return text;
}
}  // namespace

// Backups receives Rows, so Rows must be declared before Backups in the class, since members are
// initialised in declaration order.
TForm_Backups::TForm_Backups(ShellServices* shell, std::wstring backupFolder)
    : ModulePage(shell, L"Form_Backups"), Backups(Rows, std::move(backupFolder)) {
    Build();
    // During a translation export the page stays unfilled. Otherwise the two buttons tagged 0 get
    // their captions from the message table, and the first refresh reads the backups.
    OnCreate = [this](Form&) {
        if (navi::TranslationExportRun())
            return;
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        AdvToolBarButton_RefreshClick();
    };
}

// Detaches the tree from Rows so that the tree points at no row model while the members are
// destroyed.
TForm_Backups::~TForm_Backups() {
    VirtualDrawTree_Backups.SetModel(nullptr);
}

void TForm_Backups::Build() {
    SetClientSize(826, 491);
    PageHelpKeyword = L"backups";
    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(60);
    ControlBar = &AdvPanel_ControlBar;
    // Lays the buttons out left to right, 4 pixels apart. Restore sits at 4, Refresh at 118,
    // Delete at 218, delete-old at 306, Options at 460 and the way back at 548, before it is
    // moved.
    int left = 4;
    auto place = [&](GlowButton& button, std::wstring_view caption, int width) {
        button.SetParent(&AdvPanel_ControlBar);
        button.SetBounds(left, 4, width, 52);
        button.SetCaption(caption);
        button.Layout = GlowLayout::ImageTop;
        button.Tag = 1;
        left += width + 4;
    };
    place(AdvToolBarButton_Restore, L"Wiederherstellen", 110);
    place(AdvToolBarButton_Refresh, L"Aktualisieren", 96);
    place(AdvGlowButton_Delete, L"Löschen", 84);
    place(AdvGlowButton_DeleteOld, L"Alte Backups löschen", 150);
    place(AdvGlowButton_Options, L"Optionen", 84);
    place(AdvGlowButton_Mainmenu, L"Zurück zur Übersicht", 150);
    // The way back sits at the right end, as on every module page.
    AdvGlowButton_Mainmenu.SetBounds(800 - 154, 4, 150, 52);
    AdvGlowButton_Mainmenu.SetAnchors({false, true, true, false});
    AdvGlowButton_Options.SetVisible(false);
    AdvGlowButton_Options.Tag = 0;  // captions from the message table
    AdvGlowButton_Mainmenu.Tag = 0;
    // Both stay disabled until VirtualDrawTree_BackupsChange sees a selection.
    AdvToolBarButton_Restore.SetEnabled(false);
    AdvGlowButton_Delete.SetEnabled(false);

    // All three items share radio group 0. The 14-day item starts checked, matching the fallback
    // in DeleteOldDays.
    auto radio = [this](const wchar_t* name, const wchar_t* caption, bool checked) {
        MenuItem item;
        item.name = name;
        item.caption = caption;
        item.checked = checked;
        item.radioGroup = 0;
        item.tag = 1;
        return item;
    };
    AdvPopupMenu_BackupsDropDown.Items = {radio(L"Menu_DeleteOld_7days", L"Älter als 7 Tage", false),
                                          radio(L"Menu_DeleteOld_14days", L"Älter als 14 Tage", true),
                                          radio(L"Menu_DeleteOld_30days", L"Älter als 30 Tage", false)};
    AdvGlowButton_DeleteOld.DropDownMenu = &AdvPopupMenu_BackupsDropDown;

    AdvSmoothPanel_InfoBar.SetAlign(Align::Bottom);
    AdvSmoothPanel_InfoBar.SetHeight(70);
    InfoBar = &AdvSmoothPanel_InfoBar;
    HTMLabel_Status.SetParent(&AdvSmoothPanel_InfoBar);
    HTMLabel_Status.SetBounds(64, 6, 560, 60);
    Image_InfoBar.SetParent(&AdvSmoothPanel_InfoBar);
    Image_InfoBar.SetBounds(8, 11, 48, 48);
    Image_Status_Total.SetParent(&AdvSmoothPanel_InfoBar);
    Image_Status_Total.SetBounds(660, 12, 16, 16);
    Image_Status_Selected.SetParent(&AdvSmoothPanel_InfoBar);
    Image_Status_Selected.SetBounds(660, 38, 16, 16);
    Label_Status_Total.SetParent(&AdvSmoothPanel_InfoBar);
    Label_Status_Total.SetBounds(682, 12, 100, 16);
    Label_Status_Selected.SetParent(&AdvSmoothPanel_InfoBar);
    Label_Status_Selected.SetBounds(682, 38, 100, 16);

    VirtualDrawTree_Backups.SetAlign(Align::Client);
    VirtualDrawTree_Backups.Tag = 1;
    VirtualDrawTree_Backups.SelectionMode = TreeSelectionMode::Multi;
    VirtualDrawTree_Backups.AddColumn(L"Modul", 172);
    VirtualDrawTree_Backups.AddColumn(L"Beschreibung", 260);
    VirtualDrawTree_Backups.AddColumn(L"Grösse", 76);
    VirtualDrawTree_Backups.AddColumn(L"Benutzer", 120);
    VirtualDrawTree_Backups.AddColumn(L"Erstellt", 120);
    VirtualDrawTree_Backups.SetModel(&Rows);
    VirtualDrawTree_Backups.SetCompare(Rows, &TBackups::Compare);
    VirtualDrawTree_Backups.OnGetText = [](TreeNodeBase& node, int column) {
        return TBackups::CellText(BackupTree::Data(node), column);
    };
    // Only the icon index that ModuleCaption sets is used, and its caption is thrown away. It
    // stays -1 when no icon is set.
    VirtualDrawTree_Backups.OnGetImageIndex = [](TreeNodeBase& node) {
        int icon = -1;
        (void)TBackups::ModuleCaption(BackupTree::Data(node), icon);
        return icon;
    };
    // The store updates its sort column and direction from the clicked header. The tree is
    // re-sorted, and the first selected row is scrolled back into view.
    VirtualDrawTree_Backups.OnHeaderClick = [this](TreeListView& tree, int column) {
        Backups.HeaderClick(column);
        tree.SortTree(Backups.SortColumn, Backups.Direction);
        if (TreeNodeBase* first = Rows.GetFirstSelected())
            tree.ScrollIntoView(first, true);
    };
    VirtualDrawTree_Backups.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_BackupsChange(); };

    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvToolBarButton_Restore.OnClick = [this](Control&) { AdvToolBarButton_RestoreClick(); };
    AdvGlowButton_Delete.OnClick = [this](Control&) { AdvGlowButton_DeleteClick(); };
    AdvGlowButton_DeleteOld.OnClick = [this](Control&) { AdvGlowButton_DeleteOldClick(); };
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { AdvGlowButton_MainmenuClick(); };
}

// The five single cells become indexes 0 to 4 and the two combined images become 5 and 6. Index 4
// is given to no button.
void TForm_Backups::ApplyStripeIcons(const TStripeSkinner& stripe) {
    // Restore, options, main menu, refresh, (spare), delete and delete old: a backup and an old
    // backup with the delete mark.
    ImageList_Toolbar.Clear();
    for (int cell : {75, 23, 0, 10, 13})
        stripe.AddOneToImageList(ImageList_Toolbar, cell, false, 1.0f);
    stripe.CombineToImageList(ImageList_Toolbar, 28, 14, false, 1.0f, 0, 0);
    stripe.CombineToImageList(ImageList_Toolbar, 51, 14, false, 1.0f, 0, 0);
    const std::pair<GlowButton*, int> images[] = {
        {&AdvToolBarButton_Restore, 0}, {&AdvGlowButton_Options, 1}, {&AdvGlowButton_Mainmenu, 2},
        {&AdvToolBarButton_Refresh, 3}, {&AdvGlowButton_Delete, 5},  {&AdvGlowButton_DeleteOld, 6},
    };
    for (auto [button, index] : images) {
        button->Images = &ImageList_Toolbar;
        button->ImageIndex = index;
        button->Invalidate();
    }
    // One bitmap is reused for all three pictures. Each picture is set only when its copy
    // succeeded, so a failed copy leaves the old picture.
    Bitmap32 picture;
    if (stripe.CopyToPicture(16, picture, 59, false, 1.0f))
        Image_Status_Total.SetPicture(picture);
    if (stripe.CopyToPicture(16, picture, 20, false, 1.0f))
        Image_Status_Selected.SetPicture(picture);
    if (stripe.CopyToPicture(48, picture, 3, false, 1.0f))
        Image_InfoBar.SetPicture(picture);
}

// Returns 14 when no item is checked. If several were checked, the last one in the list wins.
int TForm_Backups::DeleteOldDays() const {
    int days = 14;
    for (const MenuItem& item : AdvPopupMenu_BackupsDropDown.Items) {
        if (!item.checked)
            continue;
        if (item.name == L"Menu_DeleteOld_7days")
            days = 7;
        else if (item.name == L"Menu_DeleteOld_30days")
            days = 30;
        else if (item.name == L"Menu_DeleteOld_14days")
            days = 14;
    }
    return days;
}

// Even with no rows, the status is updated so the counts, the buttons and the no-backups text
// match the empty list.
void TForm_Backups::AdvToolBarButton_RefreshClick() {
    Backups.Read_Backups();
    VirtualDrawTree_Backups.SortTree(Backups.SortColumn, Backups.Direction);
    if (TreeNodeBase* first = Rows.GetFirst()) {
        Rows.ClearSelection();
        Rows.SetSelected(first, true);
        Rows.SetFocusedNode(first);
    }
    VirtualDrawTree_BackupsChange();
}

// Restore needs exactly one selected row, Delete needs at least one, and delete-old needs any
// backup at all. With backups present but none selected, the status text stays as it was.
void TForm_Backups::VirtualDrawTree_BackupsChange() {
    const std::size_t total = Rows.TotalCount();
    const std::size_t selected = Rows.SelectedCount();
    Label_Status_Total.SetCaption(std::to_wstring(total));
    Label_Status_Selected.SetCaption(std::to_wstring(selected));
    AdvToolBarButton_Restore.SetEnabled(selected == 1);
    AdvGlowButton_Delete.SetEnabled(selected >= 1);
    AdvGlowButton_DeleteOld.SetEnabled(total > 0);
    if (total == 0) {
        HTMLabel_Status.SetHTMLText(MESSAGEHTML_BACKUP_NOBACKUPS);
    } else if (selected == 1) {
        const TTreeData_Backup& data = *Backups.FirstSelected();
        std::int32_t keys = 0, values = 0, files = 0;
        Backups.Get_Details(data, keys, values, files);
        std::wstring text = MESSAGEHTML_BACKUP_SELECTED_DETAILS_CX12;
        // %1 to %4 receive the days since the backup, then the key, value and file counts from
        // Get_Details.
        text = ReplaceFirst(text, L"%1", std::to_wstring(Backups.Get_Days_since_Backup(data)));
        text = ReplaceFirst(text, L"%2", std::to_wstring(keys));
        text = ReplaceFirst(text, L"%3", std::to_wstring(values));
        text = ReplaceFirst(text, L"%4", std::to_wstring(files));
        if (data.Damage != BackupDamage::None)
            text += L"<br><b>" + MESSAGE_BACKUPS_DAMAGED_CX16 + L"</b>";
        HTMLabel_Status.SetHTMLText(text);
    } else if (selected > 1) {
        HTMLabel_Status.SetHTMLText(
            ReplaceFirst(MESSAGEHTML_BACKUP_SELECTED_MULTIPLE, L"%1", std::to_wstring(selected)));
    }
}

// Refreshes only when the restored backups were also deleted.
void TForm_Backups::AdvToolBarButton_RestoreClick() {
    if (RestoreSelectedBackups(*this, Shell(), Backups, Settings()))
        AdvToolBarButton_RefreshClick();
}

// Does not ask to delete when no row is selected.
void TForm_Backups::AdvGlowButton_DeleteClick() {
    if (Rows.SelectedCount() > 0 && DeleteSelectedBackups(*this, Backups, Settings()))
        AdvToolBarButton_RefreshClick();
}

// Counts the backups older than the chosen limit and reports when there are none. Otherwise it
// asks with the count, selects those backups and deletes them. The refresh also runs after a
// failed delete, so the list shows what is left.
void TForm_Backups::AdvGlowButton_DeleteOldClick() {
    if (Rows.Empty())
        return;
    const int days = DeleteOldDays();
    const std::uint32_t old = Backups.Get_OldCount(days);
    if (old == 0) {
        ShowInfo(ReplaceFirst(MESSAGEHTML_BACKUPS_ASK_DELETE_NO_OLD, L"%1", std::to_wstring(days)));
        return;
    }
    if (AskYesOrNo(ReplaceFirst(MESSAGE_BACKUPS_ASK_DELETE_OLD, L"%1", std::to_wstring(old)), 6) != 6)
        return;
    Backups.Select_OldBackups(days);
    Backups.FLAG_USE_RECYCLEBIN = Settings().Checked(L"CheckBox_Backups_UseRecycleBin", false);
    if (!Backups.Delete_Selected_Backups())
        ShowError(MESSAGE_BACKUPS_NOT_DELETED_CX16);
    AdvToolBarButton_RefreshClick();
}

// Without shell services the button does nothing.
void TForm_Backups::AdvGlowButton_MainmenuClick() {
    if (Shell())
        Shell()->ShowMainmenu();
}
