// customization/tweak_logon_oem.cpp — the tweaking page's automatic logon (its password in the system's
// protected store) and Windows XP's OEM information file.
#include <windows.h>

#include <ntsecapi.h>

#include "core/backup_journal.h"
#include "core/backup_reg_text.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/registry.h"
#include "customization/firefox_prefs.h"
#include "customization/setting_rows_win.h"
#include "customization/tweak_page.h"
#include "interface_kit/messages.h"
#include "platform/forms/common_dialogs.h"
#include "platform/forms/memo.h"
#include "platform/graphics/image_decode.h"

namespace {

// Winlogon's password of the automatic logon as the system's protected secret ("DefaultPassword"
// of the local security authority); `password` null removes it.
bool StoreLsaSecret(const std::wstring* password) {
    // The local policy is opened with the right to create secrets. Any nonzero status counts as
    // failure.
    LSA_OBJECT_ATTRIBUTES attributes{};
    LSA_HANDLE policy = nullptr;
    if (LsaOpenPolicy(nullptr, &attributes, POLICY_CREATE_SECRET, &policy) != 0)
        return false;
    wchar_t name[] = L"DefaultPassword";
    // LSA_UNICODE_STRING lengths are in bytes. The name has 15 characters, so Length is 30 and
    // MaximumLength, which includes the terminating null, is 32.
    LSA_UNICODE_STRING key{static_cast<USHORT>(wcslen(name) * 2), static_cast<USHORT>(sizeof name), name};
    // The password is copied into a writable buffer because the struct's Buffer is non-const. That
    // copy is wiped right after the call.
    std::wstring copy = password ? *password : std::wstring();
    LSA_UNICODE_STRING data{static_cast<USHORT>(copy.size() * 2), static_cast<USHORT>(copy.size() * 2),
                            copy.data()};
    // A null data pointer asks LsaStorePrivateData to delete the secret.
    const NTSTATUS status = LsaStorePrivateData(policy, &key, password ? &data : nullptr);
    SecureZeroMemory(copy.data(), copy.size() * sizeof(wchar_t));
    LsaClose(policy);
    return status == 0 || (!password && status == static_cast<NTSTATUS>(0xC0000034L));  // not found: gone
}

bool LsaSecretExists() {
    LSA_OBJECT_ATTRIBUTES attributes{};
    LSA_HANDLE policy = nullptr;
    if (LsaOpenPolicy(nullptr, &attributes, POLICY_GET_PRIVATE_INFORMATION, &policy) != 0)
        return false;
    wchar_t name[] = L"DefaultPassword";
    LSA_UNICODE_STRING key{static_cast<USHORT>(wcslen(name) * 2), static_cast<USHORT>(sizeof name), name};
    PLSA_UNICODE_STRING data = nullptr;
    // A secret counts only if retrieval succeeds and it holds at least one byte, so an empty
    // stored password reads as none.
    const bool exists = LsaRetrievePrivateData(policy, &key, &data) == 0 && data && data->Length > 0;
    if (data) {
        // The retrieved secret is wiped before LsaFreeMemory releases it.
        SecureZeroMemory(data->Buffer, data->Length);
        LsaFreeMemory(data);
    }
    LsaClose(policy);
    return exists;
}

}  // namespace

void TForm_TW::BuildAutoLogon() {
    // The store and existence functions are defaulted only when unset, so ones assigned beforehand
    // stay in use.
    if (!StorePasswordSecret)
        StorePasswordSecret = StoreLsaSecret;
    if (!PasswordSecretExists)
        PasswordSecretExists = LsaSecretExists;
    // The value name stays empty. read and apply use only the root and the key, and name each
    // value themselves.
    AutoLogonKey = {RowRoot::LocalMachine, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", L""};
    SheetParts& sheet = sheetParts_[4];
    CheckBox& box = Make<CheckBox>(L"CheckBox_AutoLogON", sheet.box);
    box.Tag = 1;
    box.SetCaption(L"Automatisch an Windows anmelden");
    box.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
    sheet.nextTop += 26;
    std::vector<Edit*> edits;
    const struct {
        const wchar_t* name;
        const wchar_t* caption;
    } fields[] = {{L"Edit_Konto", L"Name des Benutzerkontos"},
                  {L"Edit_Kennwort", L"Passwort (leer lassen: das gespeicherte bleibt)"},
                  {L"Edit_Domain", L"Netzwerk-Domäne"}};
    for (const auto& field : fields) {
        Label& label = Make<Label>(std::wstring(field.name) + L"_Label", sheet.box);
        label.Tag = 1;
        label.AutoSize = false;
        label.SetCaption(field.caption);
        label.SetBounds(36, sheet.nextTop + 3, 260, 17);
        Edit& edit = Make<Edit>(field.name, sheet.box);
        edit.SetBounds(300, sheet.nextTop, 260, 22);
        edits.push_back(&edit);
        sheet.nextTop += 28;
    }
    edits[1]->PasswordChar = L'*';
    Edit& user = *edits[0];
    Edit& password = *edits[1];
    Edit& domain = *edits[2];

    Extra logon;
    logon.read = [this, &box, &user, &password, &domain](bool defaults) {
        if (defaults)
            return;  // switching automatic logon off is never a "default" of its own
        const HKEY root = RowRootKey(AutoLogonKey.root);
        const std::wstring& key = AutoLogonKey.key;
        // Only the exact text "1" counts as switched on.
        logonRead_.checked = RegReadString(root, key, L"AutoAdminLogon") == L"1";
        logonRead_.user = RegReadString(root, key, L"DefaultUserName");
        logonRead_.domain = RegReadString(root, key, L"DefaultDomainName");
        // A password counts as known when it is stored plainly in the registry or as the LSA
        // secret.
        logonRead_.passwordKnown = RegValueExists(root, key, L"DefaultPassword") || PasswordSecretExists();
        box.SetChecked(logonRead_.checked);
        user.SetText(logonRead_.user);
        domain.SetText(logonRead_.domain);
        password.SetText(L"");  // never shown; a typed one replaces the stored one
    };
    logon.changed = [this, &box, &user, &password, &domain] {
        // Toggling the box is always a change. Otherwise the edits count only while the box is
        // checked.
        if (box.Checked() != logonRead_.checked)
            return true;
        return box.Checked() && (!password.Text().empty() || user.Text() != logonRead_.user ||
                                 domain.Text() != logonRead_.domain);
    };
    logon.apply = [this, &box, &user, &password, &domain](const std::wstring& regFile) {
        const HKEY root = RowRootKey(AutoLogonKey.root);
        const std::wstring& key = AutoLogonKey.key;
        const std::wstring typed = password.Text();
        // Below Windows 8, checking the box with neither a typed nor a stored password warns,
        // unchecks the box and returns success without writing anything.
        if (box.Checked() && typed.empty() && !logonRead_.passwordKnown && WindowsVersion < kWin8) {
            ShowWarning(MESSAGE_TW_AUTOLOGIN_PASSWORDEMPTY);
            box.SetChecked(false);
            return true;
        }
        bool ok = true;
        // A plain password in the registry goes; the backup records that there was one, never its text.
        auto removePlainPassword = [&] {
            if (!RegValueExists(root, key, L"DefaultPassword"))
                return true;
            const std::optional<std::wstring> entry =
                ValueEntry(RegRootKeyName(root), key, L"DefaultPassword", RecordedValue{REG_SZ, {0, 0}});
            if (!entry || !BackupAppendText(*entry, regFile))
                return false;
            ++gBackupSavedValues;
            return RegDeleteValue(root, key, L"DefaultPassword");
        };
        if (!box.Checked()) {
            // Switching off sets both flags to "0". The user and domain names stay.
            ok = BackupSetString(regFile, root, key, L"0", L"AutoAdminLogon") &&
                 BackupSetString(regFile, root, key, L"0", L"ForceAutoLogon");
            // The password is removed even when setting the flags failed, because ok stands last.
            ok = removePlainPassword() && StorePasswordSecret(nullptr) && ok;
        } else {
            ok = BackupSetString(regFile, root, key, user.Text(), L"DefaultUserName") &&
                 BackupSetString(regFile, root, key, domain.Text(), L"DefaultDomainName");
            if (!typed.empty()) {
                // The plain registry password goes first, then the typed one is stored as the LSA
                // secret.
                ok = removePlainPassword() && StorePasswordSecret(&typed) && ok;
                logonRead_.passwordKnown = true;
            }
            // ok stands first here, so automatic logon is switched on only when the names and any
            // new password were stored.
            ok = ok && BackupSetString(regFile, root, key, L"1", L"AutoAdminLogon") &&
                 BackupSetString(regFile, root, key, L"1", L"ForceAutoLogon") &&
                 BackupSetString(regFile, root, key, L"0", L"DontDisplayLastUserName");
        }
        // The typed password is cleared, and logonRead_ takes the controls' state, so changed
        // turns false.
        password.SetText(L"");
        logonRead_.checked = box.Checked();
        logonRead_.user = user.Text();
        logonRead_.domain = domain.Text();
        return ok;
    };
    extras_.push_back(std::move(logon));
}

void TForm_TW::BuildOemFile() {
    // The System folder is used only when no OEM folder has been set.
    if (OemFolder.empty())
        OemFolder = gSystemFolder;
    SheetParts& sheet = sheetParts_[11];
    // Each field is a label and an edit on one row, 28 pixels high.
    auto field = [&](const wchar_t* name, const wchar_t* caption) -> Edit& {
        Label& label = Make<Label>(std::wstring(name) + L"_Label", sheet.box);
        label.Tag = 1;
        label.AutoSize = false;
        label.SetCaption(caption);
        label.SetBounds(16, sheet.nextTop + 3, 280, 17);
        Edit& edit = Make<Edit>(name, sheet.box);
        edit.SetBounds(300, sheet.nextTop, 280, 22);
        sheet.nextTop += 28;
        return edit;
    };
    Edit& maker = field(L"Edit_OemXP_Manufacturer", L"Hersteller (Windows XP):");
    Edit& model = field(L"Edit_OemXP_Model", L"Modell , zusätzliche Angaben (Windows XP):");
    Label& supportLabel = Make<Label>(L"Label_OEM1_03", sheet.box);
    supportLabel.Tag = 1;
    supportLabel.AutoSize = false;
    supportLabel.SetCaption(L"Support-Informationen (eine Zeile je Eintrag):");
    supportLabel.SetBounds(16, sheet.nextTop + 3, 560, 17);
    sheet.nextTop += 22;
    Memo& support = Make<Memo>(L"Memo_OEM", sheet.box);
    support.ScrollBars = ScrollStyle::Vertical;
    support.SetBounds(16, sheet.nextTop, 564, 90);
    sheet.nextTop += 98;

    Extra oem;
    oem.read = [this, &maker, &model, &support](bool defaults) {
        if (defaults)
            return;  // the maker's texts have no Windows default
        // The OEM controls are enabled only up to kWinXPMax.
        const bool xp = WindowsVersion <= kWinXPMax;
        for (Control* control : std::initializer_list<Control*>{&maker, &model, &support})
            control->SetEnabled(xp);
        oemRead_ = {};
        if (xp) {
            const std::wstring ini = OemFolder + L"\\oeminfo.ini";
            wchar_t text[1024] = {};
            // A missing key reads as the empty default. The 1024-character buffer is reused for
            // both keys.
            GetPrivateProfileStringW(L"General", L"Manufacturer", L"", text, 1024, ini.c_str());
            oemRead_.maker = text;
            GetPrivateProfileStringW(L"General", L"Model", L"", text, 1024, ini.c_str());
            oemRead_.model = text;
            // The section comes back as a list of key=value strings, each ended by a null, with a
            // final extra null. The loop steps by each string's length plus one and keeps the text
            // after the first '='. For example, "Line1=Call us" becomes "Call us", and an entry
            // without '=' is kept whole.
            std::vector<wchar_t> section(32768, L'\0');
            const DWORD length = GetPrivateProfileSectionW(L"Support Information", section.data(),
                                                           static_cast<DWORD>(section.size()), ini.c_str());
            for (const wchar_t* entry = section.data(); entry < section.data() + length && *entry;
                 entry += wcslen(entry) + 1) {
                const wchar_t* equals = wcschr(entry, L'=');
                oemRead_.support.push_back(equals ? equals + 1 : entry);
            }
        }
        maker.SetText(oemRead_.maker);
        model.SetText(oemRead_.model);
        support.SetLines(oemRead_.support);
    };
    oem.changed = [this, &maker, &model, &support] {
        // Disabled fields mean a later Windows, where nothing counts as changed.
        return maker.Enabled() && (maker.Text() != oemRead_.maker || model.Text() != oemRead_.model ||
                                   support.Lines() != oemRead_.support);
    };
    oem.apply = [this, &maker, &model, &support](const std::wstring& regFile) {
        const std::wstring ini = OemFolder + L"\\oeminfo.ini";
        // The file is copied into the backup first; without that copy it is not changed.
        if (GetFileAttributesW(ini.c_str()) != INVALID_FILE_ATTRIBUTES) {
            // Attributes are reset to normal so the file can be copied and rewritten.
            SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!BackupAddFile(regFile, ini, L"oeminfo"))
                return false;
        }
        bool ok =
            WritePrivateProfileStringW(L"General", L"Manufacturer", maker.Text().c_str(), ini.c_str()) &&
            WritePrivateProfileStringW(L"General", L"Model", model.Text().c_str(), ini.c_str());
        // The whole section is deleted first, so lines the memo no longer holds disappear. The
        // rest are rewritten as Line1, Line2 and so on, in memo order.
        WritePrivateProfileStringW(L"Support Information", nullptr, nullptr, ini.c_str());
        const std::vector<std::wstring> lines = support.Lines();
        // ok stands last, so every line is tried even after a failure.
        for (size_t i = 0; i < lines.size(); ++i)
            ok =
                WritePrivateProfileStringW(L"Support Information", (L"Line" + std::to_wstring(i + 1)).c_str(),
                                           lines[i].c_str(), ini.c_str()) &&
                ok;
        oemRead_ = {maker.Text(), model.Text(), lines};
        return ok;
    };
    extras_.push_back(std::move(oem));
    // Built after the text fields, so the logo sits below them on the same sheet.
    BuildOemLogo();
}

// Windows XP's logo beside the OEM information: "oemlogo.bmp" in the System folder, 172 x 172 pixels.
// A chosen picture is copied there on Apply; a removed one is deleted; the old file is copied into the
// backup first.
void TForm_TW::BuildOemLogo() {
    // The default chooser opens a .bmp dialog only when no chooser has been set.
    if (!ChooseOemPicture)
        ChooseOemPicture = [this]() {
            FileDialogOptions options;
            options.filter = L"Bitmap (*.bmp)|*.bmp";
            options.defaultExtension = L"bmp";
            return ShowOpenDialog(Handle(), options);
        };
    SheetParts& sheet = sheetParts_[11];
    Label& label = Make<Label>(L"Label_OEM1_04", sheet.box);
    label.Tag = 1;
    label.AutoSize = false;
    label.SetCaption(L"Logo (172 x 172 Bildpunkte):");
    label.SetBounds(16, sheet.nextTop + 3, 560, 17);
    sheet.nextTop += 22;
    Panel& frame = Make<Panel>(L"Panel1", sheet.box);
    frame.Border = true;
    // The frame is 176 pixels square, leaving a 2-pixel inset around the 172-pixel picture placed
    // at (2, 2).
    frame.SetBounds(16, sheet.nextTop, 176, 176);
    Image& picture = Make<Image>(L"Image_Oemlogo", &frame);
    picture.SetBounds(2, 2, 172, 172);
    picture.Center = true;
    Button& choose = Make<Button>(L"Button_OEMBild", sheet.box);
    choose.Tag = 1;
    choose.SetCaption(L"Bild auswählen");
    choose.SetBounds(204, sheet.nextTop, 140, 26);
    Button& remove = Make<Button>(L"Button_OemBildDELETE", sheet.box);
    remove.Tag = 1;
    remove.SetCaption(L"Bild entfernen");
    remove.SetBounds(204, sheet.nextTop + 32, 140, 26);
    // 184 is the 176-pixel frame plus an 8-pixel gap.
    sheet.nextTop += 184;
    // shown is true for any bitmap with a width. The remove button is enabled only on Windows XP
    // or earlier.
    auto show = [this, &picture, &remove](Bitmap32 shown) {
        oemLogo_.shown = shown.Width() > 0;
        picture.SetPicture(std::move(shown));
        picture.Invalidate();
        remove.SetEnabled(oemLogo_.shown && WindowsVersion <= kWinXPMax);
    };
    // Hidden: the text of the error when a chosen file is no picture.
    Label& unreadable = Make<Label>(L"Label_OEM1_Unreadable", sheet.box);
    unreadable.Tag = 1;
    unreadable.SetCaption(L"Diese Datei kann nicht als Bild geladen werden:");
    unreadable.SetVisible(false);
    // A cancelled dialog or an empty path does nothing.
    choose.OnClick = [this, show, &unreadable](Control&) {
        const std::optional<std::wstring> file = ChooseOemPicture();
        if (!file || file->empty())
            return;
        auto loaded = LoadImageFile(*file);
        if (!loaded) {
            DebugLog(L"OEM logo " + *file + L": " + loaded.error());
            ShowError(unreadable.Caption() + L"\r\n" + *file);
            return;  // the logo shown stays
        }
        // The chosen file is only remembered here. Apply copies it.
        oemLogo_.source = *file;
        show(std::move(*loaded));
    };
    // With no source and nothing shown, Apply deletes the file.
    remove.OnClick = [this, show](Control&) {
        oemLogo_.source.clear();
        show(Bitmap32());
    };
    // Empties every maker's text and the logo; nothing is written before Apply.
    Button& removeAll = Make<Button>(L"Button_OemDELETE", sheet.box);
    removeAll.Tag = 1;
    removeAll.SetCaption(L"Alles entfernen");
    // The row's top is nextTop minus 184, so the button sits 150 below it, under the choose and
    // remove buttons at 0 and 32.
    removeAll.SetBounds(204, sheet.nextTop - 184 + 150, 140, 26);
    removeAll.OnClick = [this, show](Control&) {
        if (AskYesOrNo(MESSAGE_TW_SURETODELETEOEM, IDNO) != IDYES)
            return;
        // Only enabled edits are emptied, and names with no component are skipped through the null
        // dynamic_cast.
        for (const wchar_t* name :
             {L"Edit_OemXP_Manufacturer", L"Edit_OemXP_Model", L"Edit_Oem1", L"Edit_Oem2"})
            if (auto* edit = dynamic_cast<Edit*>(FindComponent(name)); edit && edit->Enabled())
                edit->SetText(L"");
        if (auto* support = dynamic_cast<Memo*>(FindComponent(L"Memo_OEM")); support && support->Enabled())
            support->SetLines({});
        // On later Windows the logo state is left untouched, so changed stays false.
        if (WindowsVersion <= kWinXPMax) {
            oemLogo_.source.clear();
            show(Bitmap32());
        }
    };

    Extra logo;
    logo.read = [this, show, &label, &frame, &choose, &remove](bool defaults) {
        if (defaults)
            return;  // the maker's logo has no Windows default
        const bool xp = WindowsVersion <= kWinXPMax;
        for (Control* control : std::initializer_list<Control*>{&label, &frame, &choose, &remove})
            control->SetVisible(xp);  // later Windows keep no such file
        choose.SetEnabled(xp);
        const std::wstring file = OemFolder + L"\\oemlogo.bmp";
        oemLogo_.source.clear();
        oemLogo_.read = false;
        Bitmap32 shown;
        // read is set when the file exists, even if LoadImageFile cannot decode it.
        if (xp && GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
            oemLogo_.read = true;
            if (auto loaded = LoadImageFile(file))
                shown = std::move(*loaded);
        }
        show(std::move(shown));
        oemLogo_.shown = oemLogo_.read;  // a file that cannot be shown is still there
        // show computed the enablement from the bitmap width, so it is set again after shown is
        // overridden.
        remove.SetEnabled(xp && oemLogo_.shown);
    };
    logo.changed = [this] {
        // A removal shows as shown differing from read. A newly chosen picture shows as a
        // non-empty source.
        return WindowsVersion <= kWinXPMax && (oemLogo_.shown != oemLogo_.read || !oemLogo_.source.empty());
    };
    logo.apply = [this](const std::wstring& regFile) {
        const std::wstring file = OemFolder + L"\\oemlogo.bmp";
        if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!BackupAddFile(regFile, file, L"oemlogo"))
                return false;  // without its copy in the backup the logo is not changed
        }
        bool ok = true;
        // CopyFileW with FALSE overwrites an existing logo.
        if (!oemLogo_.source.empty())
            ok = CopyFileW(oemLogo_.source.c_str(), file.c_str(), FALSE) != FALSE;
        else if (!oemLogo_.shown)
            ok = DeleteFileW(file.c_str()) != FALSE || GetLastError() == ERROR_FILE_NOT_FOUND;
        // The state is taken from disk afterwards, whatever the copy or delete returned.
        oemLogo_.read = GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
        oemLogo_.shown = oemLogo_.read;
        oemLogo_.source.clear();
        return ok;
    };
    extras_.push_back(std::move(logo));
}
