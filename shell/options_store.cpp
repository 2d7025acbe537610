// shell/options_store.cpp — LOAD_OPTIONS and SAVE_OPTIONS of the options dialog: the controls to and
// from the Options key (control-state store) and the data files. Every load starts from the designed
// state of the controls, so a missing or unusable value always gives the built-in default.
#include <algorithm>

#include "core/debug_log.h"

#include "core/explorer_integration.h"
#include "core/files.h"
#include "core/registry.h"
#include "interface_kit/help_links.h"
#include "interface_kit/language_choice.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin_catalogue.h"
#include "maintenance/drive_cleaner_text.h"
#include "shell/control_state_store.h"
#include "shell/options_dialog.h"
#include "shell/start_password.h"

namespace {

constexpr wchar_t kDcTypes[] = L"\\dc-types";
constexpr wchar_t kUserFilters[] = L"\\Userfilters";

// Returns the stored text only when the value exists, is REG_SZ and its byte size fits
// kMaxStoredTextChars characters plus the terminator; any other case gives an empty string with
// present false, so a REG_DWORD under the same name reads as absent. Callers that must tell a
// missing value from an empty one check present, not the text.
std::wstring StoredText(HKEY root, const std::wstring& key, const std::wstring& name, bool& present) {
    DWORD size = 0, type = REG_NONE;
    present = RegGetValueInfo(root, key, name, size, type) && type == REG_SZ &&
              size <= (kMaxStoredTextChars + 1) * sizeof(wchar_t);
    return present ? RegReadString(root, key, name) : std::wstring();
}

// The unnamed default value of a key has an empty name, and it is dropped here so it never becomes
// a list item; the order of the rest is whatever RegEnumValueNames returns.
std::vector<std::wstring> ValueNames(HKEY root, const std::wstring& key) {
    std::vector<std::wstring> names;
    RegEnumValueNames(root, key, names);
    std::erase_if(names, [](const std::wstring& name) { return name.empty(); });
    return names;
}

// Starts from the default Explorer registry place and overrides only the classes root and key.
// Verbs added or removed in SAVE_OPTIONS then land where LOAD_OPTIONS looks for them through
// Below.
ExplorerRegistry ExplorerPlace(const OptionsPlaces& places) {
    ExplorerRegistry place = DefaultExplorerRegistry();
    place.classesRoot = places.classesRoot;
    place.classesKey = places.classesKey;
    return place;
}

// An empty key means the subkey sits directly under the root: Below(L"", L"X") gives L"X", and
// Below(L"A", L"X") gives L"A\\X".
std::wstring Below(const std::wstring& key, const std::wstring& sub) {
    return key.empty() ? sub : key + L"\\" + sub;
}

}  // namespace

// Takes a snapshot of each check box, spin edit and edit among the form's components, with its
// value at that moment. It must run while the controls still hold their designed values, before
// any LOAD_OPTIONS. Each control is recorded under the first kind it matches, and radio buttons
// come in through the CheckBox branch.
void TForm_Options::CaptureDesignedState() {
    designed_ = std::make_unique<Designed>();
    for (Component* component : Components()) {
        if (auto* box = dynamic_cast<CheckBox*>(component))
            designed_->boxes.emplace_back(box, box->Checked());
        else if (auto* spin = dynamic_cast<SpinEdit*>(component))
            designed_->spins.emplace_back(spin, spin->Value());
        else if (auto* edit = dynamic_cast<Edit*>(component))
            designed_->edits.emplace_back(edit, edit->Text());
    }
}

// Without a snapshot there is nothing to restore, and the controls keep whatever they show.
void TForm_Options::RestoreDesignedState() {
    if (!designed_)
        return;
    // Option buttons: clear first, then check the designed ones, so groups end as designed.
    for (bool pass : {false, true})
        for (auto& [box, checked] : designed_->boxes) {
            // Each box is handled in exactly one of the two passes: designed-unchecked boxes on
            // the false pass, designed-checked ones on the true pass.
            if (checked != pass)
                continue;
            // Radio buttons are set through their own SetChecked rather than the check box one.
            if (auto* radio = dynamic_cast<RadioButton*>(box))
                radio->SetChecked(checked);
            else
                box->SetChecked(checked);
        }
    // Spin values and edit texts have no grouping, so a single pass restores them.
    for (auto& [spin, value] : designed_->spins)
        spin->SetValue(value);
    for (auto& [edit, text] : designed_->edits)
        edit->SetText(text);
}

// A row is checked when the DC-Drives text contains the first character of its caption. With
// stored L"CE", rows whose captions begin with C or E are checked and all others are cleared. If
// the value is missing or unusable, every row ends unchecked, and so does a row with an empty
// caption.
void TForm_Options::LoadDriveChecks() {
    bool present = false;
    const std::wstring drives = StoredText(places_.root, places_.optionsKey, L"DC-Drives", present);
    for (int i = 0; i < ListView_Drives.Count(); ++i) {
        const std::wstring caption = ListView_Drives.Row(i).caption;
        ListView_Drives.SetChecked(
            i, present && !caption.empty() && drives.find(caption[0]) != std::wstring::npos);
    }
}

// A damaged dc.ini is only logged and the load goes on with whatever the tree holds. The on/off
// states of the types come from the dc-types subkey of the Options key.
void TForm_Options::LoadDcPart() {
    const HKEY root = places_.root;
    const std::wstring& key = places_.optionsKey;
    if (Load_Ini_into_Tree(DummyDCTypes, places_.dataFolder + L"\\dc.ini", key + kDcTypes, root) ==
        kDcIniDamaged)
        DebugLog(kDcIniDamagedMessage);
    // A node flagged for translation takes its caption from the message for its ID, but only when
    // the key is non-empty and a non-empty message is found. Otherwise it keeps the text it was
    // loaded with.
    DummyDCTypes.ForEach([](auto& node) {
        TTreeData_DC_Type& data = node.Data;
        if (!data.UseTranslation)
            return;
        const std::wstring messageKey = CategoryTranslationKey(data.ID);
        if (const std::wstring* text = messageKey.empty() ? nullptr : FindMessage(messageKey);
            text && !text->empty())
            data.Display = *text;
    });
    // Display texts may have changed in place, so the tree must repaint.
    VirtualDrawTree_DC_Types.Invalidate();

    // The list is rebuilt from DummyDC's items with image 1 for files and 0 for folders.
    // SAVE_OPTIONS reads that image index back to tell files from folders, so the image is the
    // only carrier of the kind.
    DummyDC.Load_AusnahmeListen_FromFiles(places_.dataFolder + L"\\DC-Files2.txt",
                                          places_.dataFolder + L"\\DC-Folders2.txt");
    ListView_DC_Ausnahmen.Clear();
    for (const ExceptionItem& item : DummyDC.Items())
        ListView_DC_Ausnahmen.AddRow({item.text, {}, item.isFile ? 1 : 0, false});

    RegLoadCheckBox(root, key, CheckBox_Optionen_DC_IgnoreWriteProtected);
    RegLoadCheckBox(root, key, CheckBox_Optionen_DC_MultiUser);
    RegLoadRadioGroup(root, key,
                      {&RadioButton_DC_CheckInUse_Always_CX12, &RadioButton_DC_CheckInUse_TempOnly_CX12,
                       &RadioButton_DC_CheckInUse_Never});
    RegLoadCheckBox(root, key, CheckBox_Optionen_DC_RecycleFiles);

    // Drive checks depend on the rows already in ListView_Drives; this only sets their check marks
    // and never adds rows.
    LoadDriveChecks();

    RegLoadCheckBox(root, key, CheckBox_DC_DontUseUndeleterDLL);
    for (CheckBox* box : {&Checkbox_DC_Format_TMP, &CheckBox_DC_Format_Backup, &CheckBox_DC_Format_Backup2,
                          &CheckBox_DC_Format_ThumbsDB, &CheckBox_DC_Format_Useless})
        RegLoadCheckBox(root, key, *box);

    // Names under the checked subkey come first, then the unchecked ones, so after a save and a
    // load the checked filters lead the list.
    CheckListBox_DC_UserFilters.Clear();
    for (const std::wstring& name : ValueNames(root, key + kUserFilters + L"\\checked"))
        CheckListBox_DC_UserFilters.AddItem(name, true);
    for (const std::wstring& name : ValueNames(root, key + kUserFilters + L"\\unchecked"))
        CheckListBox_DC_UserFilters.AddItem(name, false);
}

// The password controls are reset first, so an absent or empty value leaves both edits empty and
// Delete disabled. A non-empty stored text enables Delete and is shown in the first edit only,
// with every character shifted down by ten: a stored L"K" (75) shows as L"A" (65).
void TForm_Options::LoadStartPassword() {
    Button_PassDelete.SetEnabled(false);
    Edit_Pass1.SetText(L"");
    Edit_Pass2.SetText(L"");
    bool present = false;
    const std::wstring stored = StoredText(places_.root, places_.passwordKey, kStartPasswordValue, present);
    if (!stored.empty()) {
        Button_PassDelete.SetEnabled(true);
        std::wstring decoded = stored;
        for (wchar_t& c : decoded)
            c = static_cast<wchar_t>(static_cast<unsigned>(c) - 10u);
        Edit_Pass1.SetText(decoded);
    }
}

// Rebuilds the rows from rcExceptions_. The caption shows the key or value message for those two
// kinds and stays empty for any other kind; root, key and value go into the subitems, with no
// image (-1).
void TForm_Options::ShowRcExceptions() {
    ListView_RC_Exceptions.Clear();
    for (const RcException& row : rcExceptions_) {
        const std::wstring kind = row.kind == RcExceptionKind::Key     ? MESSAGE_RC_KEY
                                  : row.kind == RcExceptionKind::Value ? MESSAGE_RC_VALUE
                                                                       : std::wstring();
        ListView_RC_Exceptions.AddRow({kind, {row.root, row.key, row.value}, -1, false});
    }
}

// loading_ stays true for the whole load and is cleared on both return paths. With forDcOnly, only
// the DC part is reloaded and the designed state is not restored first, so the other pages keep
// their current control values.
void TForm_Options::LOAD_OPTIONS(bool forDcOnly) {
    loading_ = true;
    const HKEY root = places_.root;
    const std::wstring& key = places_.optionsKey;
    // The restore must come before any read, so that each load overwrites a default only where a
    // usable stored value exists.
    if (!forDcOnly)
        RestoreDesignedState();
    LoadDcPart();
    if (forDcOnly) {
        loading_ = false;
        return;
    }

    FillSkinList(ListBox_Skins);
    LoadStartPassword();

    // The box follows the handler registration only when Explorer integration is on; otherwise it
    // keeps the state it was restored to.
    if (places_.explorerIntegration)
        CheckBox_ShowContextMenu.SetChecked(IsContextMenuHandlerRegistered());
    // The meaning is inverted: a box is checked when its Hide_ value is absent. SAVE_OPTIONS
    // deletes the value for a checked box and writes 1 for an unchecked one, which keeps the two
    // in step.
    for (auto [box, name] :
         {std::pair{&CheckBox_Context_DEFRAG, L"Hide_DEFRAG"}, std::pair{&CheckBox_Context_DL, L"Hide_DL"},
          std::pair{&CheckBox_Context_FW, L"Hide_FW"}, std::pair{&CheckBox_Context_ED, L"Hide_ED"},
          std::pair{&CheckBox_Context_FSJ, L"Hide_FSJ"}})
        box->SetChecked(!RegValueExists(root, places_.contextKey, name));
    // Each recycle-bin box reflects only whether its verb key exists under the classes root. Below
    // keeps the path right when classesKey is empty.
    CheckBox_Context_Recycle_FW.SetChecked(
        RegKeyExists(places_.classesRoot, Below(places_.classesKey, RecycleBinVerbKey(kRecycleBinWipeVerb))));
    CheckBox_Context_Recycle_Undelete.SetChecked(RegKeyExists(
        places_.classesRoot, Below(places_.classesKey, RecycleBinVerbKey(kRecycleBinUndeleteVerb))));
    // Runs the box's click handling once, so it sees the loaded state rather than the designed
    // one.
    CheckBox_ShowContextMenuClick();

    for (CheckBox* box : {&CheckBox_OCO_IC, &CheckBox_OCO_DC, &CheckBox_OCO_RC})
        RegLoadCheckBox(root, key, *box);
    // Method 1 is the fallback. Method 2 is chosen only when OCO_Methode exists as a REG_DWORD
    // equal to 2, so a missing value, a string or any other number gives method 1.
    RadioButton_OCO_Methode1.SetChecked(true);
    DWORD size = 0, type = REG_NONE;
    if (RegGetValueInfo(root, key, L"OCO_Methode", size, type) && type == REG_DWORD &&
        RegReadInteger(root, key, L"OCO_Methode") == 2)
        RadioButton_OCO_Methode2.SetChecked(true);

    for (CheckBox* box :
         {&CheckBox_Overview_DC, &CheckBox_Overview_RC, &CheckBox_Overview_SM, &CheckBox_Overview_ST,
          &CheckBox_Overview_OptimizeTweaks, &CheckBox_Overview_IC, &CheckBox_Overview_SecurityTweaks})
        RegLoadCheckBox(root, key, *box);
    RegLoadRadioGroup(root, key,
                      {&RadioButton_Overview_Startpage1, &RadioButton_Overview_Startpage2,
                       &RadioButton_Overview_Startpage3});
    RegLoadRadioGroup(root, key,
                      {&RadioButton_FW_Methode0, &RadioButton_FW_Methode1, &RadioButton_FW_Methode2,
                       &RadioButton_FW_Methode3});
    for (CheckBox* box : {&CheckBox_Undeleter_DontShowLost, &CheckBox_Undeleter_DontShowZeroBytes,
                          &CheckBox_Undeleter_DontShowIcon, &CheckBox_Undeleter_IgnoreFolderStructures})
        RegLoadCheckBox(root, key, *box);
    for (Edit* edit :
         {&Edit_FA_Filter1, &Edit_FA_Filter2, &Edit_FA_Filter3, &Edit_FA_Filter4, &Edit_FA_Filter5})
        RegLoadEditText(root, key, *edit);

    RegLoadSpinValue(root, key, AdvSpinEdit_DEFRAG_IOGuardPercent);
    RegLoadSpinValue(root, key, AdvSpinEdit_DEFRAG_DefragEmpfehlung);
    RegLoadCheckBox(root, key, CheckBox_DEFRAG_Clustermap_draw);
    RegLoadCheckBox(root, key, CheckBox_DEFRAG_Clustermap_verlauf);
    RegLoadRadioGroup(root, key,
                      {&RadioButton_DEFRAG_Legend_Unten, &RadioButton_DEFRAG_Legend_Rechts,
                       &RadioButton_DEFRAG_Legend_Aus});
    // Checked when the value is absent from the defrag key. Saving deletes the value for checked
    // and writes 0 for unchecked.
    CheckBox_BoottimeKeyboardWaitTime.SetChecked(
        !RegValueExists(root, places_.defragKey, L"BoottimeKeyboardWaitTime"));

    // Load and save share InternetCleanerBoxes and BrowserWarningBoxes, so both cover the same
    // boxes under the same value names.
    for (CheckBox* box : InternetCleanerBoxes())
        RegLoadCheckBox(root, key, *box);
    for (const auto& [value, box] : BrowserWarningBoxes())
        RegLoadCheckBoxAs(root, key, value, true, *box);
    RegLoadCheckBox(root, key, CheckBox_KeepCookies_CX8);
    // The folder is created so that the data files can later be written there; if it already
    // exists, the failed call is ignored.
    CreateDirectoryW(places_.dataFolder.c_str(), nullptr);
    ListBox_Cookies.Clear();
    std::vector<std::wstring> lines;
    // If the file cannot be read, the list stays empty; blank lines are skipped.
    if (ReadListFile(places_.dataFolder + L"\\SafeCookies.txt", lines))
        for (const std::wstring& line : lines)
            if (!line.empty())
                ListBox_Cookies.AddItem(line);

    for (Edit* edit : {&Edit_DSP_Audio, &Edit_DSP_Video, &Edit_DSP_Bild, &Edit_DSP_Archive, &Edit_DSP_Docs,
                       &Edit_DSP_Apps})
        RegLoadEditText(root, key, *edit);
    RegLoadCheckBox(root, key, CheckBox_DSP_ShowOwnGroup);
    RegLoadEditText(root, key, Edit_DSP_Name_OwnGroup);
    RegLoadEditText(root, key, Edit_DSP_Formate_OwnGroup);
    RegLoadSpinValue(root, key, SpinEdit_DSP_Diagram);
    RegLoadCheckBox(root, key, CheckBox_DSP_Donut);
    RegLoadCheckBox(root, key, CheckBox_DSP_Pie_Halb);

    RegLoadCheckBox(root, key, CheckBox_RC_IgnoreNoHDDs);
    for (CheckBox* box :
         {&CheckBox_RC_FileFormate_CX8, &CheckBox_RC_COMOLEActiveX_CX8, &CheckBox_RC_Shared_CX8,
          &CheckBox_RC_Fonts_CX8, &CheckBox_RC_Media_CX8, &CheckBox_RC_Help_CX8, &CheckBox_RC_AppPaths_CX8,
          &CheckBox_RC_WindowsHistory_CX8, &CheckBox_RC_Installer_CX8, &CheckBox_RC_Startmenu_CX8,
          &CheckBox_RC_WindowsFirewall_CX10, &CheckBox_RC_Other_CX10})
        RegLoadCheckBox(root, key, *box);
    // SAVE_OPTIONS writes rcExceptions_ and not the list view rows, so any edit to the exceptions
    // must change rcExceptions_ and then call ShowRcExceptions.
    Load_RC_Exceptions(places_.dataFolder + L"\\rc_exceptions.txt", rcExceptions_);
    ShowRcExceptions();

    RegLoadCheckBox(root, key, CheckBox_AutoDownload_SM);
    RegLoadCheckBox(root, key, CheckBox_AutoDownload_ST);
    RegLoadCheckBox(root, key, CheckBox_Animation_QuickAccess);
    RegLoadRadioGroup(root, key,
                      {&RadioButton_Backups_AutoDelete_30, &RadioButton_Backups_AutoDelete_14,
                       &RadioButton_Backups_AutoDelete_7, &RadioButton_Backups_AutoDelete_Never});
    RegLoadCheckBox(root, key, CheckBox_Backups_Ask_Before_AutoDelete);
    RegLoadCheckBox(root, key, CheckBox_Backups_UseRecycleBin);
    RegLoadCheckBox(root, key, CheckBox_Backups_DeleteAfterSuccessfullRestore);

    RegLoadRadioGroup(root, key, {&RadioButton_DF_SearchIn1, &RadioButton_DF_SearchIn2});
    // The DF check lists and the exception list each come from their own subkey under Options\DF.
    RegLoadCheckListBox(root, key + L"\\DF\\SearchIn", CheckListBox_DF_SearchIn);
    RegLoadRadioGroup(root, key,
                      {&RadioButton_DF_FileTypes1, &RadioButton_DF_FileTypes2, &RadioButton_DF_FileTypes3});
    RegLoadCheckListBox(root, key + L"\\DF\\FormateExclude", CheckListBox_DF_FileFormateExclude);
    RegLoadCheckListBox(root, key + L"\\DF\\FormateInclude", CheckListBox_DF_FileFormateInclude);
    RegLoadRadioGroup(root, key,
                      {&RadioButton_DF_Kriterien_NameANDSIze, &RadioButton_DF_Kriterien_NameANDSizeANDContent,
                       &RadioButton_DF_Kriterien_NameOnly});
    for (CheckBox* box :
         {&CheckBox_DF_IgnoreWriteProtected, &CheckBox_DF_IgnoreZeroByteFiles, &CheckBox_DF_IgnoreSysFiles})
        RegLoadCheckBox(root, key, *box);
    RegLoadListView(root, key + L"\\DF\\Ausnahmen", ListView_DF_Ausnahmen);

    // These defaults fill a list only when the load left it empty. For example, with nothing
    // stored each local drive is added as L"C:\\" style text, already checked.
    if (CheckListBox_DF_SearchIn.Count() == 0)
        for (wchar_t letter : GetLocalDriveLetters())
            CheckListBox_DF_SearchIn.AddItem(std::wstring(1, letter) + L":\\", true);
    if (CheckListBox_DF_FileFormateExclude.Count() == 0)
        for (const wchar_t* mask : {L"*.dll", L"*.sys", L"*.ocx", L"*.drv"})
            CheckListBox_DF_FileFormateExclude.AddItem(mask, true);
    if (CheckListBox_DF_FileFormateInclude.Count() == 0)
        for (const wchar_t* mask : {L"*.mid", L"*.mp3", L"*.ogg", L"*.wav", L"*.wma", L"*.avi", L"*.mpg",
                                    L"*.mpeg", L"*.mkv", L"*.wmv", L"*.mov"})
            CheckListBox_DF_FileFormateInclude.AddItem(mask, true);
    // Folder rows use image 0, the same as folder exceptions on the DC page.
    if (ListView_DF_Ausnahmen.Count() == 0)
        for (const wchar_t* folder : {L"\\RECYCLE", L"\\$RECYCLE", L"\\SYSTEM VOLUME INFORMATION"})
            ListView_DF_Ausnahmen.AddRow({folder, {}, 0, false});
    loading_ = false;
}

// The array size must equal the number of pointers listed. Adding a box here makes both load and
// save handle it.
std::array<CheckBox*, 24> TForm_Options::InternetCleanerBoxes() {
    return {&CheckBox_IC_IE_Cache,
            &CheckBox_IC_IE_Cookies,
            &CheckBox_IC_IE_History,
            &CheckBox_IC_IE_TypedURLs,
            &CheckBox_IC_IE_FormData,
            &CheckBox_IC_FireFox_Cache,
            &CheckBox_IC_FireFox_Cookies,
            &CheckBox_IC_FireFox_History_CX8,
            &CheckBox_IC_FireFox_DownloadHistory,
            &CheckBox_IC_FireFox_FormData,
            &CheckBox_IC_FireFox_Session,
            &CheckBox_IC_Chrome_Cache,
            &CheckBox_IC_Chrome_Cookies,
            &CheckBox_IC_Chrome_History_andMore,
            &CheckBox_IC_Chrome_Other,
            &CheckBox_IC_Safari_Cache,
            &CheckBox_IC_Safari_Cookies,
            &CheckBox_IC_Safari_History,
            &CheckBox_IC_Safari_FormData,
            &CheckBox_IC_Opera_Cache,
            &CheckBox_IC_Opera_Cookies,
            &CheckBox_IC_Opera_History,
            &CheckBox_IC_Opera_Icons,
            &CheckBox_IC_Opera_DownloadHistory};
}

// Each box is saved and loaded under the explicit value name it is paired with, not a name of its
// own.
std::array<std::pair<const wchar_t*, CheckBox*>, 4> TForm_Options::BrowserWarningBoxes() {
    return {{{L"IC_Hide_Message_FireFox", &CheckBox_IC_Firefox_Warning},
             {L"IC_Hide_Message_Opera", &CheckBox_IC_Opera_Warning},
             {L"IC_Hide_Message_Chrome", &CheckBox_IC_Chrome_Warning},
             {L"IC_Hide_Message_Safari", &CheckBox_IC_Safari_Warning}}};
}

// A failed write is recorded by bare file name. The end of SAVE_OPTIONS turns it into a full path
// for the warning.
void TForm_Options::SaveDataFile(const std::wstring& name, const std::vector<std::wstring>& lines) {
    if (!WriteListFile(places_.dataFolder + L"\\" + name, lines))
        failedFiles_.push_back(name);
}

// Returns true only when every data file was written; registry writes are not checked.
// failedFiles_ is cleared first, so the report covers this save only.
bool TForm_Options::SAVE_OPTIONS() {
    failedFiles_.clear();
    const HKEY root = places_.root;
    const std::wstring& key = places_.optionsKey;

    // Without listed skins the skin choice is left as stored. An out-of-range selection, such as
    // -1 for none, leaves the forced language unchanged.
    if (ListBox_Skins.Count() > 0)
        SaveSkinChoiceTo(root, key, ListBox_Skins);
    const int language = ListView_Options_Language.ItemIndex();
    if (language >= 0 && language < static_cast<int>(languageBaseNames_.size()))
        SetForcedLanguageIn(root, key, languageBaseNames_[static_cast<size_t>(language)]);

    // With integration on, an unchecked main box unregisters the handler and removes both
    // recycle-bin verbs through the two-flag overload.
    if (places_.explorerIntegration) {
        if (CheckBox_ShowContextMenu.Checked()) {
            RegisterContextMenuHandler();
        } else {
            UnregisterContextMenuHandler();
            RemoveRecycleBinVerbs(true, true);
        }
    }
    // The mirror of the load: a checked box deletes its Hide_ value, an unchecked one writes 1.
    for (auto [box, name] :
         {std::pair{&CheckBox_Context_DEFRAG, L"Hide_DEFRAG"}, std::pair{&CheckBox_Context_DL, L"Hide_DL"},
          std::pair{&CheckBox_Context_FW, L"Hide_FW"}, std::pair{&CheckBox_Context_ED, L"Hide_ED"},
          std::pair{&CheckBox_Context_FSJ, L"Hide_FSJ"}}) {
        if (box->Checked())
            RegDeleteValue(root, places_.contextKey, name);
        else
            RegWriteInteger(root, places_.contextKey, name, 1);
    }
    // Verbs are changed only while the main box is checked. The wipe flag picks the verb, so each
    // call touches exactly one: true for the wipe box, false for undelete.
    if (CheckBox_ShowContextMenu.Checked()) {
        const ExplorerRegistry place = ExplorerPlace(places_);
        for (auto [box, wipe] : {std::pair{&CheckBox_Context_Recycle_FW, true},
                                 std::pair{&CheckBox_Context_Recycle_Undelete, false}}) {
            if (box->Checked())
                AddRecycleBinVerbs(place, wipe, !wipe);
            else
                RemoveRecycleBinVerbs(place, wipe, !wipe);
        }
    }
    // Captions are written after any registration change above.
    if (places_.explorerIntegration)
        WriteContextMenuCaptions();

    for (CheckBox* box : {&CheckBox_OCO_IC, &CheckBox_OCO_DC, &CheckBox_OCO_RC})
        RegSaveCheckBox(root, key, *box);
    // Always written as 2 or 1, the only outcomes that the load tells apart.
    RegWriteInteger(root, key, L"OCO_Methode", RadioButton_OCO_Methode2.Checked() ? 2 : 1);
    for (CheckBox* box :
         {&CheckBox_Overview_DC, &CheckBox_Overview_RC, &CheckBox_Overview_SM, &CheckBox_Overview_ST,
          &CheckBox_Overview_OptimizeTweaks, &CheckBox_Overview_IC, &CheckBox_Overview_SecurityTweaks})
        RegSaveCheckBox(root, key, *box);
    RegSaveRadioGroup(root, key,
                      {&RadioButton_Overview_Startpage1, &RadioButton_Overview_Startpage2,
                       &RadioButton_Overview_Startpage3});
    RegSaveRadioGroup(root, key,
                      {&RadioButton_FW_Methode0, &RadioButton_FW_Methode1, &RadioButton_FW_Methode2,
                       &RadioButton_FW_Methode3});
    for (CheckBox* box : {&CheckBox_Undeleter_DontShowLost, &CheckBox_Undeleter_DontShowZeroBytes,
                          &CheckBox_Undeleter_DontShowIcon, &CheckBox_Undeleter_IgnoreFolderStructures})
        RegSaveCheckBox(root, key, *box);
    for (Edit* edit :
         {&Edit_FA_Filter1, &Edit_FA_Filter2, &Edit_FA_Filter3, &Edit_FA_Filter4, &Edit_FA_Filter5})
        RegSaveEditText(root, key, *edit);
    RegSaveSpinValue(root, key, AdvSpinEdit_DEFRAG_IOGuardPercent);
    RegSaveSpinValue(root, key, AdvSpinEdit_DEFRAG_DefragEmpfehlung);
    RegSaveCheckBox(root, key, CheckBox_DEFRAG_Clustermap_draw);
    RegSaveCheckBox(root, key, CheckBox_DEFRAG_Clustermap_verlauf);
    RegSaveRadioGroup(root, key,
                      {&RadioButton_DEFRAG_Legend_Unten, &RadioButton_DEFRAG_Legend_Rechts,
                       &RadioButton_DEFRAG_Legend_Aus});
    // Must stay the inverse of the load: checked means the value is absent.
    if (CheckBox_BoottimeKeyboardWaitTime.Checked())
        RegDeleteValue(root, places_.defragKey, L"BoottimeKeyboardWaitTime");
    else
        RegWriteInteger(root, places_.defragKey, L"BoottimeKeyboardWaitTime", 0);
    for (CheckBox* box : InternetCleanerBoxes())
        RegSaveCheckBox(root, key, *box);
    for (const auto& [value, box] : BrowserWarningBoxes())
        RegSaveCheckBoxAs(root, key, value, true, *box);
    RegSaveCheckBox(root, key, CheckBox_KeepCookies_CX8);

    // The data files are replaced as a whole: a failed write keeps the old file (and the user's
    // protections in it).
    CreateDirectoryW(places_.dataFolder.c_str(), nullptr);
    // Every list item is written; the load drops blank lines, so a blank entry does not come back.
    std::vector<std::wstring> cookies;
    for (int i = 0; i < ListBox_Cookies.Count(); ++i)
        cookies.push_back(ListBox_Cookies.Item(i));
    SaveDataFile(L"SafeCookies.txt", cookies);

    for (Edit* edit : {&Edit_DSP_Audio, &Edit_DSP_Video, &Edit_DSP_Bild, &Edit_DSP_Archive, &Edit_DSP_Docs,
                       &Edit_DSP_Apps})
        RegSaveEditText(root, key, *edit);
    RegSaveCheckBox(root, key, CheckBox_DSP_ShowOwnGroup);
    RegSaveEditText(root, key, Edit_DSP_Name_OwnGroup);
    RegSaveEditText(root, key, Edit_DSP_Formate_OwnGroup);
    RegSaveSpinValue(root, key, SpinEdit_DSP_Diagram);
    RegSaveCheckBox(root, key, CheckBox_DSP_Donut);
    RegSaveCheckBox(root, key, CheckBox_DSP_Pie_Halb);
    RegSaveCheckBox(root, key, CheckBox_RC_IgnoreNoHDDs);
    for (CheckBox* box :
         {&CheckBox_RC_FileFormate_CX8, &CheckBox_RC_COMOLEActiveX_CX8, &CheckBox_RC_Shared_CX8,
          &CheckBox_RC_Fonts_CX8, &CheckBox_RC_Media_CX8, &CheckBox_RC_Help_CX8, &CheckBox_RC_AppPaths_CX8,
          &CheckBox_RC_WindowsHistory_CX8, &CheckBox_RC_Installer_CX8, &CheckBox_RC_Startmenu_CX8,
          &CheckBox_RC_WindowsFirewall_CX10, &CheckBox_RC_Other_CX10})
        RegSaveCheckBox(root, key, *box);
    // Only the file name is recorded, matching the names that SaveDataFile stores.
    if (!Save_RC_Exceptions(places_.dataFolder + L"\\rc_exceptions.txt", rcExceptions_))
        failedFiles_.push_back(L"rc_exceptions.txt");

    // Only the types' on/off states go to the registry; dc.ini itself is never written here.
    SaveTypesOnOff_From_Tree(DummyDCTypes, root, key + kDcTypes);
    std::vector<ExceptionItem> items;
    // Image index 1 marks a file row and any other index a folder. SetItems splits the rows into
    // the two lists written to the same files that LoadDcPart reads.
    for (int i = 0; i < ListView_DC_Ausnahmen.Count(); ++i) {
        const ListRow row = ListView_DC_Ausnahmen.Row(i);
        items.push_back({row.caption, row.imageIndex == 1});
    }
    DummyDC.SetItems(items);
    SaveDataFile(L"DC-Files2.txt", DummyDC.Ausnahmen_Files);
    SaveDataFile(L"DC-Folders2.txt", DummyDC.Ausnahmen_Ordner);

    RegSaveCheckBox(root, key, CheckBox_Optionen_DC_IgnoreWriteProtected);
    RegSaveCheckBox(root, key, CheckBox_Optionen_DC_MultiUser);
    RegSaveRadioGroup(root, key,
                      {&RadioButton_DC_CheckInUse_Always_CX12, &RadioButton_DC_CheckInUse_TempOnly_CX12,
                       &RadioButton_DC_CheckInUse_Never});
    RegSaveCheckBox(root, key, CheckBox_Optionen_DC_RecycleFiles);
    // With no drive rows, DC-Drives is left as stored.
    if (ListView_Drives.Count() > 0) {
        std::wstring drives, listed;
        for (int i = 0; i < ListView_Drives.Count(); ++i) {
            const std::wstring caption = ListView_Drives.Row(i).caption;
            if (caption.empty())
                continue;
            listed += caption[0];
            if (ListView_Drives.Checked(i))
                drives += caption[0];
        }
        // A chosen drive that is not attached now (an external disk) keeps its choice.
        bool present = false;
        // Worked case: stored L"CEX", rows C and E listed, only C checked. listed is L"CE" and
        // drives is L"C"; X is not listed, so it is appended, giving L"CX", while E is dropped
        // because it is listed and unchecked. Only upper-case A to Z letters carry over.
        for (wchar_t letter : StoredText(root, key, L"DC-Drives", present))
            if (letter >= L'A' && letter <= L'Z' && listed.find(letter) == std::wstring::npos &&
                drives.find(letter) == std::wstring::npos)
                drives += letter;
        RegWriteString(root, key, L"DC-Drives", drives);
    }
    RegSaveCheckBox(root, key, CheckBox_DC_DontUseUndeleterDLL);
    for (CheckBox* box : {&Checkbox_DC_Format_TMP, &CheckBox_DC_Format_Backup, &CheckBox_DC_Format_Backup2,
                          &CheckBox_DC_Format_ThumbsDB, &CheckBox_DC_Format_Useless})
        RegSaveCheckBox(root, key, *box);
    // The whole filter key is deleted and then rebuilt, so removed entries vanish. Each item
    // becomes an empty string value named after it under checked or unchecked, and duplicate names
    // in the same state merge into one value.
    RegDeleteKey(root, key + kUserFilters);
    for (int i = 0; i < CheckListBox_DC_UserFilters.Count(); ++i)
        RegWriteString(
            root,
            key + kUserFilters + (CheckListBox_DC_UserFilters.Checked(i) ? L"\\checked" : L"\\unchecked"),
            CheckListBox_DC_UserFilters.Item(i), L"");

    RegSaveCheckBox(root, key, CheckBox_AutoDownload_SM);
    RegSaveCheckBox(root, key, CheckBox_AutoDownload_ST);
    RegSaveCheckBox(root, key, CheckBox_Animation_QuickAccess);
    RegSaveRadioGroup(root, key,
                      {&RadioButton_Backups_AutoDelete_30, &RadioButton_Backups_AutoDelete_14,
                       &RadioButton_Backups_AutoDelete_7, &RadioButton_Backups_AutoDelete_Never});
    RegSaveCheckBox(root, key, CheckBox_Backups_Ask_Before_AutoDelete);
    RegSaveCheckBox(root, key, CheckBox_Backups_UseRecycleBin);
    RegSaveCheckBox(root, key, CheckBox_Backups_DeleteAfterSuccessfullRestore);

    // Saves the DF page under the same value names and Options\DF subkeys that LOAD_OPTIONS reads.
    RegSaveRadioGroup(root, key, {&RadioButton_DF_SearchIn1, &RadioButton_DF_SearchIn2});
    RegSaveCheckListBox(root, key + L"\\DF\\SearchIn", CheckListBox_DF_SearchIn);
    RegSaveRadioGroup(root, key,
                      {&RadioButton_DF_FileTypes1, &RadioButton_DF_FileTypes2, &RadioButton_DF_FileTypes3});
    RegSaveCheckListBox(root, key + L"\\DF\\FormateExclude", CheckListBox_DF_FileFormateExclude);
    RegSaveCheckListBox(root, key + L"\\DF\\FormateInclude", CheckListBox_DF_FileFormateInclude);
    RegSaveRadioGroup(root, key,
                      {&RadioButton_DF_Kriterien_NameANDSIze, &RadioButton_DF_Kriterien_NameANDSizeANDContent,
                       &RadioButton_DF_Kriterien_NameOnly});
    for (CheckBox* box :
         {&CheckBox_DF_IgnoreWriteProtected, &CheckBox_DF_IgnoreSysFiles, &CheckBox_DF_IgnoreZeroByteFiles})
        RegSaveCheckBox(root, key, *box);
    RegSaveListView(root, key + L"\\DF\\Ausnahmen", ListView_DF_Ausnahmen);

    // The warning appends each failed file's full path on its own line after the message.
    if (!failedFiles_.empty()) {
        std::wstring names;
        for (const std::wstring& name : failedFiles_)
            names += L"\r\n" + places_.dataFolder + L"\\" + name;
        ShowBox(MESSAGE_OPTIONS_DATAFILE_NOT_SAVED_CX16 + names, MB_ICONEXCLAMATION);
    }
    return failedFiles_.empty();
}
