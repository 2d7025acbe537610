// customization/file_associator_page.cpp — the file associator's page and its edit dialog.
#include "customization/file_associator_page.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <array>

#include "core/backup_journal.h"
#include "core/command_line_path.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/placeholder.h"
#include "core/strings.h"
#include "core/trim.h"
#include "core/wow64.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/translation.h"
#include "interface_kit/tree_routines_view.h"
#include "platform/forms/canvas.h"
#include "platform/forms/common_dialogs.h"
#include "platform/graphics/icon_bitmap.h"
#include "shell/file_icon.h"
#include "shell/info_bar.h"
#include "shell/list_filter_row.h"
#include "shell/list_page_search.h"
#include "shell/live_settings.h"
#include "shell/page_backups.h"
#include "shell/page_layout.h"
#include "shell/page_tool_bar.h"
#include "shell/shell_services.h"

namespace {

// Index of the last filter entry, the broken-rows item, in the combo order filled in OnCreate.
// Index 0 shows all rows; indexes 1–5 use stored extension lists.
constexpr int kFilterBroken = 6;

std::wstring Replace1(const std::wstring& text, const std::wstring& value) {
    return FillPlaceholder(text, L"%1", value);
}

// The shell's icon of a file type, by its extension alone.
Bitmap32 TypeIcon(const std::wstring& extension, bool large) {
    SHFILEINFOW info{};
    const std::wstring name = L"*" + extension;
    // SHGFI_USEFILEATTRIBUTES lets the shell answer for "*.ext" without a real file. A failed call
    // or a missing icon gives an empty bitmap.
    if (!SHGetFileInfoW(
            name.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
            SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME | (large ? 0u : SHGFI_SMALLICON)) ||
        !info.hIcon)
        return {};
    Bitmap32 picture = BitmapFromIcon(info.hIcon, large ? 32 : 16);
    // The icon handle is destroyed once it has been copied into the bitmap.
    DestroyIcon(info.hIcon);
    return picture;
}

std::wstring ProgramOf(const std::wstring& command) {
    // Same ".exe" rule as the engine's program lookup, but without the "%1" exception.
    std::wstring program = ExtractExeFromCommandLine(command);
    if (!program.empty() && UpperAscii(program).find(L".EXE") == std::wstring::npos)
        program += L".exe";
    return program;
}

// The shell's icon picker (shell32 ordinal 62, present since Windows 95; bound at run time).
bool ShowPickIconDialog(HWND owner, std::wstring& file, int& index) {
    using PickIconDlgFn = int(WINAPI*)(HWND, PWSTR, UINT, int*);
    HMODULE shell32 = GetModuleHandleW(L"shell32.dll");
    // Uses shell32 if it is already loaded and loads it otherwise.
    if (!shell32)
        shell32 = LoadLibraryW(L"shell32.dll");
    auto pick = shell32 ? reinterpret_cast<PickIconDlgFn>(
                              reinterpret_cast<void*>(GetProcAddress(shell32, MAKEINTRESOURCEA(62))))
                        : nullptr;
    if (!pick)
        return false;
    wchar_t buffer[MAX_PATH] = {};
    // The name is cut to MAX_PATH-1 characters. copy adds no terminator, but the zeroed buffer
    // supplies one.
    file.copy(buffer, std::min<std::size_t>(file.size(), MAX_PATH - 1));
    // On cancel or failure the file argument is left unchanged.
    if (!pick(owner, buffer, MAX_PATH, &index))
        return false;
    file = buffer;
    return true;
}

void Translate(Form& form) {
    ComponentTranslatable self(form);
    // Translation files come from the program folder's "translation" subfolder for the current
    // language.
    TranslateForm(gProgramFolder + L"\\translation", gLanguageName, self);
}

}  // namespace

IconPickerStart IconPickerStartFor(const std::wstring& iconText, const std::wstring& command) {
    IconPickerStart start;
    // Icon text whose expanded file exists wins, with a negative index clamped to 0. Icon text
    // naming a missing file does not fall back to the command but goes to shell32.dll index 0, as
    // does having neither text. For example "%SystemRoot%\x.dll,-3" with an existing file starts
    // at index 0.
    if (!iconText.empty()) {
        std::wstring expanded = iconText;
        ExpandEnvironmentInPlace(expanded);
        std::wstring file;
        int index = 0;
        SplitIconLocation(expanded, file, index);
        if (!file.empty() && FileExists(file)) {
            start.file = file;
            start.index = std::max(0, index);
        }
    } else if (!command.empty()) {
        // Without icon text, the picker starts in the command's program with index 0.
        start.file = ProgramOf(command);
    }
    if (start.file.empty()) {
        start.file = L"shell32.dll";
        start.index = 0;
    }
    return start;
}

// --- the edit dialog

TForm_FA_Edit::TForm_FA_Edit() : Form(nullptr, L"Form_FA_Edit") {
    SetCaption(L"Dateiformat bearbeiten");
    Border = BorderStyle::Dialog;
    Position = FormPosition::OwnerCenter;
    MinimizeBox = false;
    MaximizeBox = false;
    SetClientSize(700, 240);
    SetColor(RGB(255, 255, 255));
    Image_Icon.SetBounds(12, 12, 48, 48);
    Image_Icon.Center = true;
    Label_Endung.SetBounds(72, 12, 600, 18);
    Label_Format.SetBounds(72, 34, 600, 18);
    Label_CommandDESC.SetBounds(72, 64, 610, 16);
    Label_CommandDESC.SetCaption(
        L"Kommandozeile die beim Doppelklick auf dieses Dateiformat ausgeführt werden soll:");
    Edit_Command.SetBounds(72, 84, 574, 22);
    Button_Command.SetBounds(652, 83, 36, 24);
    Button_Command.SetCaption(L"..");
    Button_Command.OnClick = [this](Control&) { Button_CommandClick(); };
    HTMLabel_Icon.SetBounds(72, 116, 610, 34);
    HTMLabel_Icon.SetHTMLText(
        L"Symbol-Datei und Index (Datei,Index). Leer: der Explorer nimmt das Symbol der Anwendung aus der "
        L"Kommandozeile. Geänderte Symbole erscheinen unter Umständen erst nach dem Anwenden.");
    Edit_IconFile.SetBounds(72, 152, 574, 22);
    Button_Icon.SetBounds(652, 151, 36, 24);
    Button_Icon.SetCaption(L"..");
    Button_Icon.OnClick = [this](Control&) { Button_IconClick(); };
    Button_Ok.SetCaption(L"Ok");
    Button_Ok.SetBounds(508, 200, 84, 28);
    Button_Ok.Default = true;
    Button_Ok.OnClick = [this](Control&) {
        OK = true;
        SetModalResult(kModalOk);
    };
    Button_Cancel.SetCaption(L"Abbrechen");
    Button_Cancel.SetBounds(604, 200, 84, 28);
    Button_Cancel.Cancel = true;
    Button_Cancel.OnClick = [this](Control&) {
        OK = false;
        SetModalResult(kModalCancel);
    };
    for (Control* control :
         std::initializer_list<Control*>{&Label_CommandDESC, &HTMLabel_Icon, &Button_Ok, &Button_Cancel})
        control->Tag = 1;
    // PickIcon is replaceable; by default it opens the shell picker owned by this dialog.
    PickIcon = [this](std::wstring& file, int& index) { return ShowPickIconDialog(Handle(), file, index); };
    OnCreate = [this](Form&) {
        // OK is reset on creation, so closing without either button reads as cancelled.
        OK = false;
        Translate(*this);
    };
}

TForm_FA_Edit::~TForm_FA_Edit() {
    Destroy();
}

void TForm_FA_Edit::Button_CommandClick() {
    FileDialogOptions options;
    options.filter = L"Executeable Files|*.exe";
    // The chosen program is written as a quoted path followed by a quoted "%1", e.g.
    // "C:\Apps\view.exe" "%1".
    if (auto chosen = ShowOpenDialog(Handle(), options))
        Edit_Command.SetText(L"\"" + *chosen + L"\" \"%1\"");
}

void TForm_FA_Edit::Button_IconClick() {
    // The picker starts from the dialog's current texts, not from the row as read.
    IconPickerStart start = IconPickerStartFor(Edit_IconFile.Text(), Edit_Command.Text());
    if (!PickIcon || !PickIcon(start.file, start.index))
        return;
    // On success the edit receives "file,index" even when the preview below cannot load the icon.
    Edit_IconFile.SetText(start.file + L"," + std::to_wstring(start.index));
    Bitmap32 large = FileIcon(start.file, start.index, true);
    if (large.Width() > 0)
        Image_Icon.SetPicture(std::move(large));
}

// --- the page

TForm_FA::TForm_FA(ShellServices* shell, FileAssociatorPageSetup setup)
    : ModulePage(shell, L"Form_FA"), setup_(std::move(setup)) {
    UseProgramBackupFolderIfEmpty(setup_.backupFolder);
    // FA is held as an optional so it can be reset and rebuilt on the same Rows.
    FA.emplace(Rows, setup_.place);
    Build();
    // AskEdit is replaceable. The default opens a dialog prefilled from the row and returns
    // nothing on cancel; its icon copies the info bar picture, which shows the current selection.
    AskEdit = [this](const TTreeData_FA& row) -> std::optional<EditResult> {
        auto dialog = CreateForm<TForm_FA_Edit>();
        dialog->Label_Endung.SetCaption(row.Key_Endung);
        dialog->Label_Format.SetCaption(row.Display_Format);
        dialog->Image_Icon.SetPicture(Image_InfoBar.Picture());
        dialog->Edit_Command.SetText(row.Command);
        dialog->Edit_IconFile.SetText(row.IconFile_FullString);
        dialog->ShowModal();
        if (!dialog->OK)
            return std::nullopt;
        return EditResult{dialog->Edit_Command.Text(), dialog->Edit_IconFile.Text()};
    };
    OnCreate = [this](Form&) {
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        status_.ShowPicture(10);
        // The seven entries go in this order: 0 all, 1–5 stored lists, 6 broken, matching
        // kFilterBroken.
        for (const std::wstring* text :
             {&MESSAGE_FA_FILTER_ALL, &MESSAGE_FA_FILTER_PICTURES, &MESSAGE_FA_FILTER_VIDEO,
              &MESSAGE_FA_FILTER_AUDIO, &MESSAGE_FA_FILTER_DOCS, &MESSAGE_FA_FILTER_USER,
              &MESSAGE_FA_FILTER_DEFEKTE})
            ComboBoxEx_Filter.AddItem(*text);
        ComboBoxEx_Filter.SetItemIndex(0);
        HTMLabel_Status.SetHTMLText(MESSAGEHTML_FA_PLEASEWAIT);
        // The first read starts from the timer only when AutoStart is set.
        VeskThreadTimer_Starter.Enabled = AutoStart;
    };
}

TForm_FA::~TForm_FA() {
    // The timer is stopped first so it cannot start a read during teardown.
    VeskThreadTimer_Starter.Enabled = false;
    // The type-ahead thread ends (joined) before anything of the page goes.
    FA.reset();
    // The view is detached from Rows before the form is destroyed.
    VirtualDrawTree_FA.SetModel(nullptr);
    Destroy();
}

void TForm_FA::Build() {
    SetClientSize(800, 480);
    PageHelpKeyword = L"FA";
    ControlBar = &AdvPanel_ControlBar;
    ToolBarRow toolBar =
        StartToolBar(AdvPanel_ControlBar, PngImageList_32, AdvGlowButton_Mainmenu, L"Zurück");
    toolBar.Add(AdvGlowButton_Options, L"Optionen", 70, 1);
    AdvGlowButton_Options.Tag = 0;
    toolBar.Add(AdvToolBarButton_Refresh, L"Neu einlesen", 80, 3);
    toolBar.Add(AdvGlowButton_Apply, L"Anwenden", 70, 2);
    toolBar.Add(AdvGlowButton_Reverse, L"Zurücknehmen", 86, 4);
    toolBar.Add(AdvGlowButton_Edit, L"Bearbeiten", 70, 5);
    toolBar.Add(AdvGlowButton_Delete, L"Entfernen", 70, 6);
    toolBar.Add(AdvGlowButton_Repair, L"Reparieren", 70, 7);
    // The repair button is placed but hidden, and it stays disabled everywhere on this page.
    AdvGlowButton_Repair.SetVisible(false);
    // All actions stay off until a read finishes and the selection enables them.
    for (Control* button : std::initializer_list<Control*>{&AdvToolBarButton_Refresh, &AdvGlowButton_Apply,
                                                           &AdvGlowButton_Reverse, &AdvGlowButton_Edit,
                                                           &AdvGlowButton_Delete, &AdvGlowButton_Repair})
        button->SetEnabled(false);

    PlaceFilterBox(AdvPanel_ControlBar, 800, ComboBoxEx_Filter, 164);
    ComboBoxEx_Filter.OnChange = [this](ComboBox&) { ComboBox_FilterChange(); };
    PlaceSearchEdit(AdvPanel_ControlBar, 800, CurvyEdit_Filter, Image_Search, 33, 144);
    BindSearchEdit(CurvyEdit_Filter, [this] { ComboBox_FilterChange(); });

    status_.Place(AdvSmoothPanel_InfoBar, 86, 10);
    InfoBar = &AdvSmoothPanel_InfoBar;
    Image_InfoBar.Center = true;
    PlaceInfoCounters(AdvSmoothPanel_InfoBar, 800,
                      {{Image_Status_Total, Label_DESC1, Label_FA_Total, L"Formate gesamt:"},
                       {Image_Status_Defekt, Label_DESC2, Label_FA_Defekt, L"Formate defekt:"},
                       {Image_Status_Changes, Label_DESC3, Label_FA_Changes, L"Änderungen:"}});

    VirtualDrawTree_FA.SetAlign(Align::Client);
    VirtualDrawTree_FA.SelectionMode = TreeSelectionMode::Multi;
    VirtualDrawTree_FA.Tag = 1;
    VirtualDrawTree_FA.AddColumn(L"Datei-Endung", 120);
    VirtualDrawTree_FA.AddColumn(L"Format-Beschreibung", 300);
    VirtualDrawTree_FA.AddColumn(L"Wird geöffnet mit", 348);
    VirtualDrawTree_FA.SetModel(&Rows);
    VirtualDrawTree_FA.OnDrawCell = [this](TreeCellPaint& paint) { DrawCell(paint); };
    // Any column asked for text gets the extension; the cells themselves are painted by DrawCell.
    VirtualDrawTree_FA.OnGetText = [](TreeNodeBase& node, int) {
        return TFileAssociator::Model::Data(node).Display_Endung;
    };
    VirtualDrawTree_FA.SetCompare(Rows, &CompareFileTypes);
    BindSortHeader(VirtualDrawTree_FA, FA, RowInView::Centred);
    VirtualDrawTree_FA.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_FAChange(); };
    VirtualDrawTree_FA.OnDblClick = [this](Control&) { AdvGlowButton_EditClick(); };
    // Control characters pass on to the view. Printable characters go to the type-ahead and are
    // swallowed whether or not a row matched.
    VirtualDrawTree_FA.OnKeyPress = [this](Control&, wchar_t& ch) {
        if (!FA || ch < 32)
            return;
        if (TreeNodeBase* found = FA->DefaultEvent_KeyPress(ch)) {
            VirtualDrawTree_FA.ScrollIntoView(found, true);
            VirtualDrawTree_FAChange();
        }
        ch = 0;
    };
    VirtualDrawTree_FA.OnMouseUp = [this](Control&, const MouseEvent& e) {
        if (e.button != MouseButton::Right)
            return;
        // Right-clicking an unselected row makes it the only selection; right-clicking a selected
        // row keeps a multi-selection.
        if (TreeNodeBase* node = VirtualDrawTree_FA.NodeAt(e.x, e.y); node && !node->IsSelected()) {
            Rows.ClearSelection();
            Rows.SetSelected(node, true);
            Rows.SetFocusedNode(node);
        }
    };
    // Columns 1 and 2 take up width changes.
    FitColumnsOnResize(*this, VirtualDrawTree_FA, {1, 2});
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { AdvGlowButton_MainmenuClick(); };
    AdvGlowButton_Options.OnClick = [this](Control&) { AdvGlowButton_OptionsClick(); };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvGlowButton_Apply.OnClick = [this](Control&) { AdvGlowButton_ApplyClick(); };
    AdvGlowButton_Reverse.OnClick = [this](Control&) { AdvGlowButton_ReverseClick(); };
    AdvGlowButton_Edit.OnClick = [this](Control&) { AdvGlowButton_EditClick(); };
    AdvGlowButton_Delete.OnClick = [this](Control&) { AdvGlowButton_DeleteClick(); };
    // The 200 ms start timer is enabled in OnCreate when AutoStart is set.
    VeskThreadTimer_Starter.Interval = 200;
    VeskThreadTimer_Starter.Enabled = false;
    VeskThreadTimer_Starter.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_StarterTimer(); };
}

void TForm_FA::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_32.Clear();
    for (int cell : {75, 23, 0, 10, 11, 19, 16, 52})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    Image_Status_Total.SetPicture(stripe.GetOnePngImage(16, 59, false, 1.0f));
    Image_Status_Defekt.SetPicture(stripe.GetOnePngImage(16, 64, false, 1.0f));
    Image_Status_Changes.SetPicture(stripe.GetOnePngImage(16, 23, false, 1.0f));
    Image_Search.SetPicture(stripe.GetOnePngImage(16, 15, false, 0.5f));
    status_.ShowFirstPicture(stripe);
    Invalidate();
}

void TForm_FA::UseSetup(FileAssociatorPageSetup setup) {
    // The engine is dropped before the rows are cleared, ending its type-ahead, then rebuilt on
    // the new place. No read happens here.
    setup_ = std::move(setup);
    UseProgramBackupFolderIfEmpty(setup_.backupFolder);
    FA.reset();
    Rows.Clear();
    FA.emplace(Rows, setup_.place);
}

TFileAssociator::Node* TForm_FA::Selected() const {
    // The first selected row, or null when nothing is selected.
    return TFileAssociator::Model::Cast(Rows.GetFirstSelected());
}

void TForm_FA::AdvGlowButton_MainmenuClick() {
    if (Shell())
        Shell()->ShowMainmenu();
}

void TForm_FA::AdvGlowButton_OptionsClick() {
    if (!Shell())
        return;
    // The callback is registered before the options open, so a change reapplies the filter and its
    // stored lists.
    Shell()->SetCurrentModuleForm_OnOptionsChanged([this] { OptionsChanged(); });
    Shell()->OpenOptions();
}

void TForm_FA::OptionsChanged() {
    ComboBox_FilterChange();
    ProcessPendingMessages();
}

void TForm_FA::VeskThreadTimer_StarterTimer() {
    // Disabled before reading, so the timer starts exactly one read.
    VeskThreadTimer_Starter.Enabled = false;
    ProcessPendingMessages();
    AdvToolBarButton_RefreshClick();
}

void TForm_FA::SetReading(bool reading) {
    // While reading every listed control is off. Afterwards only Refresh, the filter box and the
    // search edit come back; Apply, Reverse, Edit and Delete wait for VirtualDrawTree_FAChange.
    for (Control* control : std::initializer_list<Control*>{
             &AdvToolBarButton_Refresh, &AdvGlowButton_Apply, &AdvGlowButton_Reverse, &AdvGlowButton_Edit,
             &AdvGlowButton_Delete, &ComboBoxEx_Filter, &CurvyEdit_Filter})
        control->SetEnabled(!reading && control != &AdvGlowButton_Apply &&
                            control != &AdvGlowButton_Reverse && control != &AdvGlowButton_Edit &&
                            control != &AdvGlowButton_Delete);
    AdvGlowButton_Mainmenu.SetEnabled(!reading);
    // Module switching is blocked for the whole read.
    if (Shell())
        Shell()->EnableDisable_Modulwechsel(!reading);
}

void TForm_FA::AdvToolBarButton_RefreshClick() {
    status_.ShowPicture(10);
    Label_FA_Total.SetCaption(L"");
    Label_FA_Defekt.SetCaption(L"");
    Label_FA_Changes.SetCaption(L"");
    HTMLabel_Status.SetHTMLText(MESSAGEHTML_FA_PLEASEWAIT);
    Rows.Clear();
    // The icon cache is cleared together with the image list, because cached values are indexes
    // into that list.
    icons_.clear();
    ImageList_Icons.Clear();
    SetReading(true);
    ProcessPendingMessages();
    try {
        FA->Read();
    } catch (...) {
        // A failed read is shown, and the page carries on with the rows read so far.
        ShowError(DescribeException(std::current_exception()));
    }
    VirtualDrawTree_FA.SortTree(FA->SortColumn, FA->SortOrder);
    // Controls are re-enabled before filtering, because ComboBox_FilterChange and
    // VirtualDrawTree_FAChange return early while they are disabled.
    SetReading(false);
    ComboBox_FilterChange();
    ProcessPendingMessages();
    Label_FA_Total.SetCaption(std::to_wstring(Rows.TotalCount()));
    Label_FA_Defekt.SetCaption(std::to_wstring(FA->Defekt));
    VirtualDrawTree_FAChange();
    Refresh_Displays();
}

void TForm_FA::Refresh_Displays() {
    // Read resets Changed, so after a refresh this shows 0.
    Label_FA_Changes.SetCaption(std::to_wstring(FA ? FA->Changed : 0));
}

void TForm_FA::ComboBox_FilterChange() {
    if (!FA || !ComboBoxEx_Filter.Enabled())
        return;
    const int item = ComboBoxEx_Filter.ItemIndex();
    // Entry 6 shows broken rows only. Entries 1–5 take the trimmed stored lists "Edit_FA_Filter1"
    // to "Edit_FA_Filter5". Entry 0 passes an empty list, which shows all rows.
    if (item == kFilterBroken) {
        TreeUpdateBracket bracket(Rows);
        Rows.ForEach([&](TFileAssociator::Node& node) { Rows.SetVisible(&node, node.Data.defekt); });
    } else {
        std::wstring list;
        if (item >= 1 && item <= 5)
            list = Trim(Settings().EditText(L"Edit_FA_Filter" + std::to_wstring(item), L""));
        FA->Filter(list);
    }
    // The search text then narrows the rows the list filter left visible.
    Apply_Filter();
    // Selected rows that are now hidden are deselected, and the panel updates only if that
    // happened.
    if (DropHiddenSelection(Rows))
        VirtualDrawTree_FAChange();
}

void TForm_FA::Apply_Filter() {
    // The search covers extension, description and command.
    NarrowToSearch(Rows, CurvyEdit_Filter, SearchScope::ShownRows, [](const TTreeData_FA& row) {
        return std::array<std::wstring_view, 3>{row.Display_Endung, row.Display_Format, row.Command};
    });
}

void TForm_FA::VirtualDrawTree_FAChange() {
    // Refresh is disabled during a read, so nothing here runs while rows are loading.
    if (!AdvToolBarButton_Refresh.Enabled() || !FA)
        return;
    // Apply depends only on the change counter, not on the selection.
    AdvGlowButton_Apply.SetEnabled(FA->Changed > 0);
    const std::size_t count = Rows.SelectedCount();
    TFileAssociator::Node* node = Selected();
    if (!node) {
        status_.Show(2, MESSAGEHTML_FA_PLEASESELECT, false);
        for (Control* button : std::initializer_list<Control*>{&AdvGlowButton_Reverse, &AdvGlowButton_Edit,
                                                               &AdvGlowButton_Delete, &AdvGlowButton_Repair})
            button->SetEnabled(false);
        return;
    }
    // With several rows selected, Edit is off while Delete and Reverse act on all of them.
    if (count > 1) {
        status_.Show(2, Replace1(MESSAGEHTML_FA_MULTISELECT, std::to_wstring(count)), false);
        AdvGlowButton_Repair.SetEnabled(false);
        AdvGlowButton_Edit.SetEnabled(false);
        AdvGlowButton_Delete.SetEnabled(true);
        AdvGlowButton_Reverse.SetEnabled(true);
        return;
    }
    const TTreeData_FA& row = node->Data;
    AdvGlowButton_Repair.SetEnabled(false);
    // A row marked for removal can be neither edited nor removed again; Reverse is its way back.
    AdvGlowButton_Edit.SetEnabled(!row.RemoveThis);
    AdvGlowButton_Delete.SetEnabled(!row.RemoveThis);
    AdvGlowButton_Reverse.SetEnabled(TFileAssociator::is_Changed(row));
    // The picture falls back from the row's icon file to the shell's type icon, then to status
    // picture 4 for broken rows or 2 otherwise.
    Bitmap32 picture = FileIcon(row.IconFile_File, row.IconFile_Index, true);
    if (picture.Width() == 0)
        picture = TypeIcon(row.Key_Endung, true);
    if (picture.Width() > 0)
        Image_InfoBar.SetPicture(std::move(picture));
    else
        status_.ShowPicture(row.defekt ? 4 : 2);

    std::wstring text;
    if (!row.Command.empty() && !row.defekt) {
        std::wstring program = row.Command_ForIcon;
        // Only the file name after the last backslash is shown, e.g. "C:\Apps\view.exe" becomes
        // "view.exe".
        if (const std::size_t slash = program.find_last_of(L'\\'); slash != std::wstring::npos)
            program = program.substr(slash + 1);
        text = FillPlaceholder(Replace1(MESSAGEHTML_FA_SELECTEDINFO, L"." + row.Display_Endung), L"%2",
                               program) +
               L"<br>" + MESSAGEHTML_FA_SELECTEDINFO_OK;
    } else if (!row.Display_Format.empty() || !row.IconFile_File.empty()) {
        text = MESSAGEHTML_FA_SELECTEDINFO_PLACEHOLDER;
    }
    if (row.defekt) {
        if (row.Command.empty() && row.Display_Format.empty())
            text += L"<br>" + MESSAGEHTML_FA_SELECTEDINFO_NODATA;
        if (!row.Command_ForIcon.empty())
            text += L"<br>" + MESSAGEHTML_FA_SELECTEDINFO_MISSINGEXE;
    }
    if (row.RemoveThis)
        text += L"<br>" + MESSAGEHTML_FA_SELECTEDINFO_REMOVE;
    else if (TFileAssociator::is_Changed(row))
        text += L"<br>" + MESSAGEHTML_FA_SELECTEDINFO_CHANGED;
    // Every piece is appended with a leading "<br>"; one leading break is removed so the text
    // starts with the first piece.
    if (text.starts_with(L"<br>"))
        text.erase(0, 4);
    HTMLabel_Status.SetHTMLText(text);
}

void TForm_FA::AdvGlowButton_DeleteClick() {
    if (!FA || !Rows.GetFirstSelected())
        return;
    {
        TreeUpdateBracket bracket(Rows);
        // Changed grows only for rows that were unchanged before, so edited rows are not counted
        // twice. Rows are only marked here; nothing is written until Apply.
        for (TreeNodeBase* base = Rows.GetFirstSelected(); base; base = Rows.GetNextSelected(base)) {
            TTreeData_FA& row = TFileAssociator::Model::Data(*base);
            if (!TFileAssociator::is_Changed(row))
                ++FA->Changed;
            row.RemoveThis = true;
        }
        Rows.ContentChanged();
    }
    Refresh_Displays();
    VirtualDrawTree_FAChange();
}

void TForm_FA::AdvGlowButton_ReverseClick() {
    if (!FA || !Rows.GetFirstSelected())
        return;
    {
        TreeUpdateBracket bracket(Rows);
        for (TreeNodeBase* base = Rows.GetFirstSelected(); base; base = Rows.GetNextSelected(base)) {
            TTreeData_FA& row = TFileAssociator::Model::Data(*base);
            // Only rows that were changed lower the counter, which never drops below 0.
            if (TFileAssociator::is_Changed(row) && FA->Changed > 0)
                --FA->Changed;
            row.RemoveThis = false;
            row.Command = row.Orginal_Command;
            row.IconFile_File = row.Orginal_IconFile_File;
            row.IconFile_Index = row.Orginal_IconFile_Index;
            row.IconFile_FullString = row.Orginal_IconFile_FullString;
            const std::wstring file = row.IconFile_File;
            const int index = row.IconFile_Index;
            // Recomputes Command_ForIcon from the restored command.
            TFileAssociator::Update_IconInfos(row);
            row.IconFile_File = file;  // the values as read, not split again
            row.IconFile_Index = index;
        }
        Rows.ContentChanged();
    }
    Refresh_Displays();
    VirtualDrawTree_FAChange();
}

void TForm_FA::AdvGlowButton_EditClick() {
    TFileAssociator::Node* node = Selected();
    if (!FA || !node || !AskEdit)
        return;
    TTreeData_FA& row = node->Data;
    const std::optional<EditResult> result = AskEdit(row);
    // A cancelled dialog, or texts equal to the row's ignoring case, changes nothing.
    if (!result || (UpperAscii(result->command) == UpperAscii(row.Command) &&
                    UpperAscii(result->iconFile) == UpperAscii(row.IconFile_FullString)))
        return;
    const bool before = TFileAssociator::is_Changed(row);
    row.Command = result->command;
    row.IconFile_FullString = result->iconFile;
    TFileAssociator::Update_IconInfos(row);
    const bool after = TFileAssociator::is_Changed(row);
    // The counter follows the row's transition: unchanged to changed adds one, changed to
    // unchanged removes one, and any other edit leaves it.
    if (!before && after)
        ++FA->Changed;
    else if (before && !after && FA->Changed > 0)
        --FA->Changed;
    Rows.ContentChanged();
    Refresh_Displays();
    VirtualDrawTree_FAChange();
}

void TForm_FA::AdvGlowButton_ApplyClick() {
    if (!FA || FA->Changed == 0)
        return;
    // Asks with the number of changed rows. Answering anything but yes writes nothing.
    if (AskYesOrNo(Replace1(MESSAGE_FA_SURETOAPPLY, std::to_wstring(FA->Changed)), 6) != IDYES)
        return;
    const std::wstring file = MakeBackupFileName(setup_.backupFolder, L"FA");
    // Without a backup file name nothing is written at all.
    if (file.empty()) {
        ShowError(kBackupFileError);
        return;
    }
    // Module switching and the main menu stay blocked while rows are written.
    if (Shell())
        Shell()->EnableDisable_Modulwechsel(false);
    AdvGlowButton_Mainmenu.SetEnabled(false);
    ProcessPendingMessages();
    const TFileAssociator::ApplyResult result = FA->ApplyChanges(file);
    // The journal records the number of rows written.
    BackupWriteInfo(file, L"FA", L"FA_CHANGED", true, std::to_wstring(result.written));
    // Tells the shell that associations changed so Explorer picks up the new commands and icons.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    if (result.failed > 0)
        ShowWarning(Replace1(MESSAGEHTML_FA_UNABLE_TO_WRITE, std::to_wstring(result.failed)));
    if (Shell())
        Shell()->EnableDisable_Modulwechsel(true);
    AdvGlowButton_Mainmenu.SetEnabled(true);
    ProcessPendingMessages();
    // Re-reading makes the stored originals match the registry and resets the counter.
    AdvToolBarButton_RefreshClick();
}

int TForm_FA::IconOf(const std::wstring& file, int index, const std::wstring& extension) {
    // The key is the upper-cased file, or "*"+extension when the file is empty, plus the raw
    // index. A negative index is clamped to 0 only for loading.
    const auto key = std::make_pair(UpperAscii(file.empty() ? L"*" + extension : file), index);
    if (auto found = icons_.find(key); found != icons_.end())
        return found->second;
    Bitmap32 icon = FileIcon(file, std::max(0, index), false);
    // The type icon is tried only when an extension is given; column 2 passes none.
    if (icon.Width() == 0 && !extension.empty())
        icon = TypeIcon(extension, false);
    const int result = icon.Width() > 0 ? ImageList_Icons.Add(icon) : -1;
    icons_.emplace(key, result);
    return result;
}

void TForm_FA::DrawCell(TreeCellPaint& paint) {
    const TTreeData_FA& row = TFileAssociator::Model::Cast(&paint.node)->Data;
    Font font = VirtualDrawTree_FA.GetFont();
    // White for the focused selection, red for broken rows, black otherwise; bold marks rows with
    // unsaved changes.
    font.color =
        paint.selected && paint.focused ? RGB(255, 255, 255) : (row.defekt ? RGB(255, 0, 0) : RGB(0, 0, 0));
    font.bold = TFileAssociator::is_Changed(row);
    paint.canvas.SetFont(font);
    const Rect r = paint.contentRect;
    auto text = [&](const std::wstring& value, int offset) {
        // The text starts offset pixels in, and its width shrinks by offset+3, clamped at 0.
        paint.canvas.DrawText({r.left + offset, r.top + 1, std::max(0, r.width - offset - 3), r.height - 1},
                              value, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_LEFT);
    };
    auto icon = [&](int index) {
        if (index >= 0)
            ImageList_Icons.Draw(paint.canvas.Dc(), r.left + 2, r.top + (r.height - 16) / 2, index, true);
    };
    switch (paint.column) {
        case 0:
            icon(IconOf(row.IconFile_File, row.IconFile_Index, row.Key_Endung));
            text(row.Display_Endung, 20);
            break;
        case 1:
            text(row.Display_Format, 3);
            break;
        case 2:
            // The command column gets a program icon and a 20-pixel indent only when a program is
            // known; otherwise the text starts at 3.
            if (!row.Command_ForIcon.empty()) {
                icon(IconOf(row.Command_ForIcon, 0, {}));
                text(row.Command, 20);
            } else {
                text(row.Command, 3);
            }
            break;
        default:
            break;
    }
}
