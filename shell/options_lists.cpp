// shell/options_lists.cpp — the options dialog's lists edited in place (drives, languages, masks,
// cookies, exceptions, search folders) and the start password page.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>

#include "core/environment.h"
#include "core/files.h"
#include "core/folder_picker.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/trim.h"
#include "interface_kit/help_links.h"
#include "interface_kit/lang.h"
#include "interface_kit/language_choice.h"
#include "interface_kit/messages.h"
#include "maintenance/drive_cleaner_rules.h"
#include "maintenance/file_type_icons.h"
#include "platform/forms/common_dialogs.h"
#include "platform/graphics/image_decode.h"
#include "shell/options_dialog.h"
#include "shell/start_password.h"

namespace {

std::wstring WithBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

int FindListItem(const std::wstring& text, const ListView* view, int imageIndex) {
    if (!view)
        return -1;
    const std::wstring upper = UpperCase(text);
    for (int i = 0; i < view->Count(); ++i) {
        const ListRow row = view->Row(i);
        if (row.imageIndex == imageIndex && UpperCase(row.caption) == upper)
            return i;
    }
    return -1;
}

// The total size in gigabytes with one decimal and thousands separators ("1,863.0 GB").
std::wstring FormatGigabytes(std::int64_t bytes) {
    // Rounds to the nearest tenth of a gibibyte by adding half a unit (2^29) before shifting right
    // by 30. For example, 2^31 bytes gives (20·2^30 + 2^29) >> 30 = 20 tenths, which prints as
    // "2.0 GB".
    const std::int64_t tenths = (bytes * 10 + (std::int64_t{1} << 29)) >> 30;
    std::wstring whole = std::to_wstring(tenths / 10);
    // Commas are inserted from the right every three digits, so "1234567" becomes "1234,567" at
    // i=4 and then "1,234,567" at i=1. Numbers of three digits or fewer are left alone.
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(static_cast<size_t>(i), 1, L',');
    return whole + L"." + std::to_wstring(tenths % 10) + L" GB";
}

// Uses an ASCII-only case-insensitive comparison. It returns the first match, or -1 when the list
// has no match or is empty.
int IndexOfNoCase(const ListBox& list, const std::wstring& text) {
    for (int i = 0; i < list.Count(); ++i)
        if (EqualsNoCaseAscii(list.Item(i), text))
            return i;
    return -1;
}

// Deletes the selected items of a list box (check states of a check-list box kept).
void DeleteSelected(ListBox& list) {
    // Rebuilds the list from the kept items instead of removing them one by one, so indices never
    // shift during the scan.
    std::vector<std::pair<std::wstring, bool>> kept;
    // The cast is null for a plain list box. In that case every item is kept with false, and items
    // are re-added without check states.
    auto* checks = dynamic_cast<CheckListBox*>(&list);
    for (int i = 0; i < list.Count(); ++i)
        if (!list.Selected(i) && i != (list.MultiSelect ? -1 : list.ItemIndex()))
            kept.emplace_back(list.Item(i), checks && checks->Checked(i));
    list.Clear();
    for (const auto& [text, checked] : kept) {
        if (checks)
            checks->AddItem(text, checked);
        else
            list.AddItem(text);
    }
}

// Returns indices in ascending order, including the focused row even when it is not marked
// selected. Without a window handle only the focused row can be returned.
std::vector<int> SelectedRows(const ListView& view) {
    std::vector<int> rows;
    const int focused = view.ItemIndex();
    for (int i = 0; i < view.Count(); ++i)
        if (i == focused || (view.Handle() && ListView_GetItemState(view.Handle(), i, LVIS_SELECTED)))
            rows.push_back(i);
    return rows;
}

// Copies every row not listed in rows, clears the view, then adds the copies back, so rows after a
// deleted one take lower indices.
void DeleteRows(ListView& view, const std::vector<int>& rows) {
    std::vector<ListRow> kept;
    for (int i = 0; i < view.Count(); ++i)
        if (std::find(rows.begin(), rows.end(), i) == rows.end())
            kept.push_back(view.Row(i));
    view.Clear();
    for (const ListRow& row : kept)
        view.AddRow(row);
}

}  // namespace

void TForm_Options::WireEvents() {
    // Options are saved before the modal result is set, so closing with OK always follows a save.
    Button_Ok.OnClick = [this](Control&) {
        SAVE_OPTIONS();
        SetModalResult(kModalOk);
    };
    Button_PassSet.OnClick = [this](Control&) { Button_PassSetClick(); };
    Button_PassDelete.OnClick = [this](Control&) { Button_PassDeleteClick(); };
    CheckBox_ShowContextMenu.OnClick = [this](Control&) { CheckBox_ShowContextMenuClick(); };
    HTMLabel_Options_GUI_TranslationLinkTarget.OnAnchorClick = [](HtmlLabel&, const std::wstring&) {
        OpenProductLink(L"translation");
    };
    Button_ConfigChannels.OnClick = [this](Control&) {
        if (StartInfoChannelsConfig)
            StartInfoChannelsConfig(Handle());
    };

    // Groups the controls of one mask list with the message shown when a mask would match
    // everything. The same add, remove and Enter handling is then wired to all three lists.
    struct MaskEditor {
        Edit* edit;
        CheckListBox* list;
        Button* add;
        Button* remove;
        const wchar_t* refusal;
    };
    for (const MaskEditor& m :
         {MaskEditor{&Edit_DC_UserFilter, &CheckListBox_DC_UserFilters, &Button_DC_UserFilter_Add,
                     &Button_DC_UserFilter_Delete,
                     L"This would delete all files. Too dangerous - will not add this filter."},
          MaskEditor{&Edit_DF_DateiformateExclude, &CheckListBox_DF_FileFormateExclude,
                     &Button_DF_DateiformateExclude_Add, &Button_DF_DateiformateExclude_Remove,
                     L"This would exclude all file-format..."},
          MaskEditor{&Edit_DF_DateiformateInclude, &CheckListBox_DF_FileFormateInclude,
                     &Button_DF_DateiformateInclude_Add, &Button_DF_DateiformateInclude_Remove,
                     L"This would search for all file-format. Please use the option \"Alle files\"."}}) {
        // Each lambda captures its own copy of m, which holds pointers to form members. The
        // pointers stay valid as long as the form exists.
        m.add->OnClick = [this, m](Control&) { AddMask(*m.edit, *m.list, m.refusal); };
        m.remove->OnClick = [m](Control&) { DeleteSelected(*m.list); };
        // Enter is swallowed and turned into an Add click only when the edit holds non-blank text.
        // An empty Enter keeps its normal key handling.
        m.edit->OnKeyPress = [m](Control&, wchar_t& ch) {
            if (ch == L'\r' && !Trim(m.edit->Text()).empty()) {
                ch = 0;
                m.add->Click();
            }
        };
    }
    // Unlike the mask edits, Enter always triggers Add here, and AddCookie ignores blank text.
    Edit_Cookie.OnKeyPress = [this](Control&, wchar_t& ch) {
        if (ch == L'\r') {
            ch = 0;
            Button_AddCookie.Click();
        }
    };
    Button_AddCookie.OnClick = [this](Control&) {
        AddCookie(Edit_Cookie.Text());
        Edit_Cookie.SetText(L"");
    };
    Button_DeleteSelectedCookies.OnClick = [this](Control&) { DeleteSelected(ListBox_Cookies); };

    Button_DC_Ausnahmen_AddFiles.OnClick = [this](Control&) {
        if (auto file = ShowOpenDialog(Handle(), {}))
            AddDcExceptionFiles({*file});
    };
    Button_DC_Ausnahmen_AddOrdner.OnClick = [this](Control&) {
        AddDcExceptionFolder(BrowseForFolder(L"", L"", Handle()));
    };
    Button_DC_Ausnahmen_Delete.OnClick = [this](Control&) { DeleteSelectedDcExceptions(); };
    Button_RC_RemoveExceptions.OnClick = [this](Control&) {
        const std::vector<int> rows = SelectedRows(ListView_RC_Exceptions);
        // Erases from the highest index down so earlier indices in rcExceptions_ still point at
        // the same entries. Indices beyond the vector's size are skipped.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (*it < static_cast<int>(rcExceptions_.size()))
                rcExceptions_.erase(rcExceptions_.begin() + *it);
        // The list view is redrawn from rcExceptions_, which is the data this button changes.
        ShowRcExceptions();
    };
    Button_DF_SearchIn_Add.OnClick = [this](Control&) {
        AddDfSearchFolder(BrowseForFolder(L"", L"", Handle()));
    };
    Button_DF_SearchIn_Remove.OnClick = [this](Control&) { DeleteSelected(CheckListBox_DF_SearchIn); };
    Button_DF_Ausnahmen_AddFile.OnClick = [this](Control&) {
        if (auto file = ShowOpenDialog(Handle(), {}))
            AddDfExceptionFiles({*file});
    };
    Button_DF_Ausnahmen_AddFolder.OnClick = [this](Control&) {
        AddDfExceptionFolder(BrowseForFolder(L"", L"", Handle()));
    };
    Button_DF_Ausnahmen_Remove.OnClick = [this](Control&) {
        DeleteRows(ListView_DF_Ausnahmen, SelectedRows(ListView_DF_Ausnahmen));
    };
}

void TForm_Options::CheckBox_ShowContextMenuClick() {
    // The sub-option boxes follow the master box's state: all are enabled or all are disabled.
    const bool on = CheckBox_ShowContextMenu.Checked();
    for (CheckBox* box :
         {&CheckBox_Context_DEFRAG, &CheckBox_Context_DL, &CheckBox_Context_FW, &CheckBox_Context_ED,
          &CheckBox_Context_FSJ, &CheckBox_Context_Recycle_FW, &CheckBox_Context_Recycle_Undelete})
        box->SetEnabled(on);
}

void TForm_Options::AddMask(Edit& edit, CheckListBox& list, const std::wstring& refusal) {
    // Blank input is ignored. The mask is trimmed before the breadth check and before the
    // duplicate check.
    const std::wstring mask = Trim(edit.Text());
    if (mask.empty())
        return;
    // Every mask made only of "*", "?" and "." takes every file.
    if (IsTooBroadUserMask(mask)) {
        ShowBox(refusal, MB_ICONINFORMATION);
        return;
    }
    // A mask already present, compared ignoring ASCII case, is neither added again nor reselected.
    if (IndexOfNoCase(list, mask) >= 0)
        return;
    // New masks start checked and become the selected item.
    const int index = list.AddItem(mask, true);
    list.SetItemIndex(index);
}

void TForm_Options::AddCookie(const std::wstring& site) {
    const std::wstring text = Trim(site);
    if (text.empty() || IndexOfNoCase(ListBox_Cookies, text) >= 0)
        return;
    ListBox_Cookies.AddItem(text);
}

void TForm_Options::AddDcExceptionFiles(const std::vector<std::wstring>& files) {
    // Every file is passed to the exception store, and the view is then rebuilt from DummyDC.
    // Image index 1 marks a file row and 0 a folder row.
    for (const std::wstring& file : files)
        DriveCleanerExceptions::Add_To_Ausnahmen(file, DummyDC.Ausnahmen_Files);
    ListView_DC_Ausnahmen.Clear();
    for (const ExceptionItem& item : DummyDC.Items())
        ListView_DC_Ausnahmen.AddRow({item.text, {}, item.isFile ? 1 : 0, false});
}

void TForm_Options::AddDcExceptionFolder(const std::wstring& chosen) {
    // WithBackslash leaves an empty string empty, so a cancelled folder picker still ends at the
    // empty check.
    const std::wstring folder = WithBackslash(Trim(chosen));
    // The view is rebuilt only when the store reports that the folder was added.
    if (folder.empty() || !DriveCleanerExceptions::Add_To_Ausnahmen(folder, DummyDC.Ausnahmen_Ordner))
        return;
    ListView_DC_Ausnahmen.Clear();
    for (const ExceptionItem& item : DummyDC.Items())
        ListView_DC_Ausnahmen.AddRow({item.text, {}, item.isFile ? 1 : 0, false});
}

void TForm_Options::DeleteSelectedDcExceptions() {
    // Rows are removed first, and the remaining rows then become the new item list. The view is
    // the source here, with image index 1 read back as a file.
    DeleteRows(ListView_DC_Ausnahmen, SelectedRows(ListView_DC_Ausnahmen));
    std::vector<ExceptionItem> items;
    for (int i = 0; i < ListView_DC_Ausnahmen.Count(); ++i) {
        const ListRow row = ListView_DC_Ausnahmen.Row(i);
        items.push_back({row.caption, row.imageIndex == 1});
    }
    DummyDC.SetItems(items);
}

void TForm_Options::AddDfExceptionFiles(const std::vector<std::wstring>& files) {
    for (const std::wstring& file : files) {
        const std::wstring trimmed = Trim(file);
        if (trimmed.empty())
            continue;
        // Only the file name is kept. If there is no backslash, npos + 1 wraps to 0 and the whole
        // string stays, so "C:\a\b.txt" gives "b.txt" and "b.txt" gives "b.txt".
        const std::wstring name = trimmed.substr(trimmed.find_last_of(L'\\') + 1);
        // A name counts as a duplicate only against file rows (image 1), so a folder row with the
        // same text does not block it.
        if (!name.empty() && FindListItem(name, &ListView_DF_Ausnahmen, 1) < 0)
            ListView_DF_Ausnahmen.AddRow({name, {}, 1, false});
    }
}

void TForm_Options::AddDfExceptionFolder(const std::wstring& chosen) {
    const std::wstring folder = WithBackslash(Trim(chosen));
    // Folder rows use image index 0 and are checked for duplicates only against other folder rows,
    // ignoring case.
    if (!folder.empty() && FindListItem(folder, &ListView_DF_Ausnahmen, 0) < 0)
        ListView_DF_Ausnahmen.AddRow({folder, {}, 0, false});
}

void TForm_Options::AddDfSearchFolder(const std::wstring& chosen) {
    const std::wstring folder = WithBackslash(Trim(chosen));
    if (!folder.empty())
        CheckListBox_DF_SearchIn.AddItem(folder, true);
}

// --- Start password ---

void TForm_Options::Button_PassSetClick() {
    const std::wstring password = Edit_Pass1.Text();
    // The length check runs before the match check, so a short password gets the length message
    // even if the two edits differ.
    if (password.size() < kStartPasswordMinLength) {
        ShowBox(MESSAGE_OPTIONS_PASSLENGTH, MB_ICONEXCLAMATION);
        return;
    }
    if (password != Edit_Pass2.Text()) {
        ShowBox(MESSAGE_OPTIONS_PASSBOTH, MB_ICONEXCLAMATION);
        return;
    }
    // Only the encoded form is written. After that, deleting is possible, so the delete button is
    // enabled.
    RegWriteString(places_.root, places_.passwordKey, kStartPasswordValue, EncodeStartPassword(password));
    Button_PassDelete.SetEnabled(true);
    ShowBox(MESSAGE_OPTIONS_PASSSET, MB_ICONINFORMATION);
}

void TForm_Options::Button_PassDeleteClick() {
    const std::wstring stored = RegReadString(places_.root, places_.passwordKey, kStartPasswordValue);
    // Deletion needs the first edit to encode to exactly the stored value. A missing or empty
    // stored value gives the wrong-password message.
    if (stored.empty() || EncodeStartPassword(Edit_Pass1.Text()) != stored) {
        ShowBox(MESSAGE_OPTIONS_PASSWRONG, MB_ICONEXCLAMATION);
        return;
    }
    RegDeleteValue(places_.root, places_.passwordKey, kStartPasswordValue);
    ShowBox(MESSAGE_OPTIONS_PASSREMOVED, MB_ICONINFORMATION);
    // Both edits are cleared and the delete button is disabled once no password is stored.
    Edit_Pass1.SetText(L"");
    Edit_Pass2.SetText(L"");
    Button_PassDelete.SetEnabled(false);
}

// --- Drive and language lists ---

void TForm_Options::FillDriveList() {
    // The flag is set before any drive is read, so it records that filling was attempted, not that
    // it succeeded.
    drivesListed_ = true;
    ListView_Drives.Clear();
    driveImages_.Clear();
    for (wchar_t letter : GetLocalDriveLetters()) {
        const std::wstring rootPath = std::wstring(1, letter) + L":\\";
        ListRow row;
        row.caption = rootPath;
        std::int64_t freeBytes = 0, totalBytes = 0;
        // The sub item is empty when the space query fails or reports zero total size.
        row.subItems.push_back(GetDriveSpace(letter, freeBytes, totalBytes) && totalBytes > 0
                                   ? FormatGigabytes(totalBytes)
                                   : std::wstring());
        // The previous error mode is saved here and restored once the shell queries are done.
        const UINT oldMode = SetErrorMode(0x8000);
        SHFILEINFOW info{};
        const DWORD_PTR got = SHGetFileInfoW(rootPath.c_str(), 0, &info, sizeof(info),
                                             SHGFI_DISPLAYNAME | SHGFI_ICON | SHGFI_SMALLICON);
        HICON icon = got ? info.hIcon : nullptr;
        // If the shell gives no icon, ExtractAssociatedIconW is tried. It takes a writable path
        // buffer, so the root path is copied into one first.
        if (!icon) {
            wchar_t path[MAX_PATH] = {};
            lstrcpynW(path, rootPath.c_str(), MAX_PATH);
            WORD index = 0;
            icon = ExtractAssociatedIconW(GetModuleHandleW(nullptr), path, &index);
        }
        SetErrorMode(oldMode);
        if (got) {
            std::wstring name = Trim(info.szDisplayName);
            name = Trim(name.substr(0, name.find(L'(')));
            if (!name.empty())
                row.caption += L" " + name;
        }
        if (icon) {
            const Bitmap32 picture = BitmapFromIcon(icon, 16);
            if (!picture.Empty())
                row.imageIndex = driveImages_.Add(picture);
            // The icon is turned into a 16-pixel bitmap first and then destroyed. The image list
            // holds the copy.
            DestroyIcon(icon);
        }
        ListView_Drives.AddRow(row);
    }
}

void TForm_Options::FillLanguageList() {
    ListView_Options_Language.Clear();
    flags_.Clear();
    languageBaseNames_.clear();
    const std::wstring folder = places_.translationFolder + L"\\";
    for (const LanguageMenuEntry& entry : LanguageMenuEntries()) {
        // helpContext is 1-based into gLanguageFiles, and entries outside that range get no row.
        const int index = entry.helpContext - 1;
        if (index < 0 || index >= static_cast<int>(gLanguageFiles.size()))
            continue;
        const std::wstring base = gLanguageFiles[static_cast<size_t>(index)];
        TLang lang;  // the translator's name needs no index: one file read per language
        lang.Load_Translation(folder + base + L".nlang3", L"");
        int flag = -1;
        if (!entry.flagFile.empty())
            if (const Bitmap32 picture = LoadPictureOrBlank(entry.flagFile); !picture.Empty())
                flag = flags_.Add(picture);
        ListView_Options_Language.AddRow(
            {entry.caption,
             {lang.Get_StringW(L"MESSAGES", L"MESSAGE_TRANSLATOR_NAME"), std::to_wstring(index)},
             flag,
             false});
        // Pushed in step with AddRow, so row i of the language view matches languageBaseNames_[i].
        languageBaseNames_.push_back(base);
    }
}
