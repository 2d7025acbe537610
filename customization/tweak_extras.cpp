// customization/tweak_extras.cpp — the tweaking page's settings that are no registry rows: the boot
// options of Windows 8 (bcdedit) and the folders' "command prompt here" verb (a key with two values).
#include <windows.h>

#include <ntsecapi.h>

#include <span>
#include <tuple>

#include "core/backup_journal.h"
#include "core/backup_reg_text.h"
#include "core/environment.h"
#include "core/file_bytes.h"
#include "core/hibernation.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/run_process.h"
#include "core/strings_win.h"
#include "core/wow64.h"
#include "customization/boot_options.h"
#include "customization/firefox_prefs.h"
#include "customization/setting_rows_win.h"
#include "customization/tweak_page.h"
#include "interface_kit/messages.h"
#include "platform/forms/common_dialogs.h"
#include "platform/forms/memo.h"

namespace {

const wchar_t kPromptCaption[] = L"Commandprompt from here";
// "/d" also changes the drive when the folder is on another one.
const wchar_t kPromptCommand[] = L"cmd.exe /k cd /d \"%1\"";

// bcdedit's answer to `arguments`, through a temporary file (the console's code page); empty when it
// cannot run.
std::string RunSystemBcdedit(const std::wstring& arguments) {
    wchar_t temp[MAX_PATH] = {};
    wchar_t file[MAX_PATH] = {};
    if (!GetTempPathW(MAX_PATH, temp) || !GetTempFileNameW(temp, L"bcd", 0, file))
        return {};
    {
        Wow64RedirectionOff redirection;  // the 64-bit bcdedit of the System folder
        RunProcessAndWait(
            L"cmd.exe /c \"\"" + gSystemFolder + L"\\bcdedit.exe\" " + arguments + L" > \"" + file + L"\"\"",
            L"", kShowHidden);
    }
    const auto bytes = ReadFileBytes(file);
    DeleteFileW(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

void TForm_TW::BuildExtras() {
    if (!RunBcdedit)
        RunBcdedit = RunSystemBcdedit;
    BuildAutoLogon();
    BuildOemFile();
    BuildSystemParameters();
    BuildHibernation();
    BuildShutdownScript();
    BuildPinToStart();
    BuildClassSettings();

    // Boot options (sheet 46): one box each, read through bcdedit, changed by its commands.
    for (const BootOption& option : BootOptions()) {
        CheckBox& box = Make<CheckBox>(option.id, sheetParts_[46].box);
        box.Tag = 1;
        box.SetCaption(option.caption);
        box.SetBounds(16, sheetParts_[46].nextTop, kSheetInnerWidth, 20);
        sheetParts_[46].nextTop += 24;
        bootBoxes_.push_back(&box);
    }
    bootRead_.assign(BootOptions().size(), 0);
    Extra boot;
    boot.read = [this](bool defaults) {
        const bool windows8 = WindowsVersion >= kWin8;
        std::vector<int> states(BootOptions().size(), -1);
        if (windows8 && !defaults) {
            const BootElements global = ParseBcdeditEnum(RunBcdedit(L"/enum {globalsettings}"));
            const BootElements loader = ParseBcdeditEnum(RunBcdedit(L"/enum {default}"));
            for (size_t i = 0; i < BootOptions().size(); ++i) {
                const BootOption& option = BootOptions()[i];
                const BootState state =
                    ReadBootOption(option, std::string(option.store) == "{default}" ? loader : global);
                states[i] = state == BootState::Unknown ? -1 : (state == BootState::Checked ? 1 : 0);
            }
        }
        for (size_t i = 0; i < bootBoxes_.size(); ++i) {
            if (defaults) {
                if (bootBoxes_[i]->Enabled())
                    bootBoxes_[i]->SetChecked(BootOptions()[i].checkedByDefault);
                continue;
            }
            bootRead_[i] = states[i];
            bootBoxes_[i]->SetEnabled(windows8 && states[i] >= 0);
            bootBoxes_[i]->Hint =
                windows8 && states[i] < 0 ? Label_TW_UnknownValue.Caption() : std::wstring();
            bootBoxes_[i]->SetChecked(states[i] == 1);
        }
    };
    boot.changed = [this] {
        for (size_t i = 0; i < bootBoxes_.size(); ++i)
            if (bootBoxes_[i]->Enabled() && (bootBoxes_[i]->Checked() ? 1 : 0) != bootRead_[i])
                return true;
        return false;
    };
    boot.apply = [this](const std::wstring&) {
        // The boot store is no registry value: the journal cannot record it, so only the options the
        // user changed are sent, each on its own.
        for (size_t i = 0; i < bootBoxes_.size(); ++i) {
            if (!bootBoxes_[i]->Enabled() || (bootBoxes_[i]->Checked() ? 1 : 0) == bootRead_[i])
                continue;
            const BootOption& option = BootOptions()[i];
            RunBcdedit(bootBoxes_[i]->Checked() ? option.checkCommand : option.uncheckCommand);
            bootRead_[i] = bootBoxes_[i]->Checked() ? 1 : 0;
        }
        return true;
    };
    extras_.push_back(std::move(boot));

    // The folders' command prompt verb (sheet 23).
    CommandPromptKey = {RowRoot::ClassesRoot, L"Directory\\shell\\CommandPrompt", L""};
    CheckBox& prompt = Make<CheckBox>(L"CheckBox_CommandPrompt", sheetParts_[23].box);
    prompt.Tag = 1;
    prompt.SetCaption(
        L"Kontextmenü von Ordnern soll zusätzlich die Option \"Eingabeaufforderung von hier\" enthalten");
    prompt.SetBounds(16, sheetParts_[23].nextTop, kSheetInnerWidth, 20);
    sheetParts_[23].nextTop += 24;
    Extra command;
    command.read = [this, &prompt](bool defaults) {
        if (defaults)
            return;  // Windows has no such verb of its own to go back to: the box stays as read
        const HKEY root = RowRootKey(CommandPromptKey.root);
        promptRead_ = !RegReadString(root, CommandPromptKey.key + L"\\Command", L"").empty();
        prompt.SetChecked(promptRead_);
    };
    command.changed = [this, &prompt] { return prompt.Checked() != promptRead_; };
    command.apply = [this, &prompt](const std::wstring& regFile) {
        if (prompt.Checked() == promptRead_)
            return true;
        const HKEY root = RowRootKey(CommandPromptKey.root);
        const std::wstring& key = CommandPromptKey.key;
        if (!BackupKeyWithParents(CommandPromptKey.root, key, regFile))
            return false;
        RegDeleteKey(root, key);
        bool ok = true;
        if (prompt.Checked())
            ok = RegWriteString(root, key, L"", kPromptCaption) &&
                 RegWriteString(root, key + L"\\Command", L"", kPromptCommand);
        promptRead_ = prompt.Checked();
        return ok;
    };
    extras_.push_back(std::move(command));

    // Firefox's preferences: rows read from the profile's files and written into them.
    Extra firefox;
    firefox.read = [](bool) {};
    firefox.changed = [this] { return FirefoxRows() && FirefoxRows()->AnyChanged(); };
    firefox.apply = [this](const std::wstring& regFile) { return WriteFirefox(regFile); };
    extras_.push_back(std::move(firefox));
    BuildFirefoxStyles();
}

void TForm_TW::ReadExtras(bool defaults) {
    for (Extra& extra : extras_)
        extra.read(defaults);
}

ApplyExtras TForm_TW::ExtrasForApply() {
    ApplyExtras extras;
    extras.changed = [this] {
        for (Extra& extra : extras_)
            if (extra.changed())
                return true;
        return false;
    };
    extras.apply = [this](const std::wstring& regFile) {
        int failed = 0;
        for (Extra& extra : extras_)
            if (extra.changed() && !extra.apply(regFile))
                ++failed;
        return failed;
    };
    return extras;
}

namespace {

std::string ReadWholeFile(const std::wstring& path, bool& exists) {
    const auto bytes = ReadFileBytes(path);
    exists = bytes.has_value();
    return exists ? std::string(bytes->begin(), bytes->end()) : std::string();
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    return ReplaceFileBytes(path,
                            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

RawValue PrefRaw(const std::optional<std::string>& value) {
    RawValue raw;
    if (!value)
        return raw;
    raw.exists = true;
    raw.type = REG_SZ;
    for (wchar_t ch : Utf8ToWide(*value) + L'\0') {
        raw.bytes.push_back(static_cast<std::uint8_t>(ch));
        raw.bytes.push_back(static_cast<std::uint8_t>(ch >> 8));
    }
    return raw;
}

}  // namespace

SettingRows* TForm_TW::FirefoxRows() {
    for (FamilyRows& family : families_)
        if (family.table.name == L"FIREFOX")
            return family.rows.get();
    return nullptr;
}

void TForm_TW::ReadFirefox() {
    SettingRows* rows = FirefoxRows();
    if (!rows)
        return;
    std::vector<RawValue> raws(rows->Count());
    if (FirefoxFolder.empty()) {
        rows->DisableAll();  // no profile

        return;
    }
    bool prefsExists = false, userExists = false;
    const std::string prefs = ReadWholeFile(FirefoxFolder + L"\\prefs.js", prefsExists);
    const std::string user = ReadWholeFile(FirefoxFolder + L"\\user.js", userExists);
    const bool usable = PrefsFileUsable(prefs) && PrefsFileUsable(user);
    for (size_t i = 0; i < rows->Count(); ++i) {
        const SettingRow& row = rows->Row(i);
        if (!usable) {
            raws[i].failed = true;  // a file we do not take on: its rows stay as they are
            continue;
        }
        const std::string name = WideToUtf8(row.at.name);
        std::optional<std::string> value = FindPrefValue(prefs, name);
        if (row.at.key == L"user.js")
            if (std::optional<std::string> own = FindPrefValue(user, name))
                value = own;  // user.js wins
        raws[i] = PrefRaw(value);
    }
    rows->Load(WindowsVersion, raws);
}

bool TForm_TW::WriteFirefox(const std::wstring& regFile) {
    SettingRows* rows = FirefoxRows();
    if (!rows || FirefoxFolder.empty() || !rows->AnyChanged())
        return true;
    const std::wstring prefsPath = FirefoxFolder + L"\\prefs.js";
    const std::wstring userPath = FirefoxFolder + L"\\user.js";
    bool prefsExists = false, userExists = false;
    std::string prefs = ReadWholeFile(prefsPath, prefsExists);
    std::string user = ReadWholeFile(userPath, userExists);
    if (!PrefsFileUsable(prefs) || !PrefsFileUsable(user))
        return false;
    const std::string prefsBefore = prefs, userBefore = user;
    for (size_t i = 0; i < rows->Count(); ++i) {
        if (!rows->Changed(i))
            continue;
        const SettingRow& row = rows->Row(i);
        const std::string name = WideToUtf8(row.at.name);
        const std::string value = WideToUtf8(ValueFor(row, rows->Shown(i), rows->Raw(i)).text);
        const bool inPrefs = FindPrefValue(prefs, name).has_value();
        const bool inUser = row.at.key == L"user.js" && FindPrefValue(user, name).has_value();
        if (inPrefs || row.at.key == L"prefs.js" || (!inUser && !userExists))
            prefs = SetPrefValue(prefs, name, value);  // a new line goes where the backup can take it back
        if (inUser || (!inPrefs && row.at.key == L"user.js" && userExists))
            user = SetPrefValue(user, name, value);
    }
    bool ok = true;
    // Each file is copied into the backup before it is changed; one that cannot be is not changed.
    if (prefs != prefsBefore) {
        ok = (!prefsExists || BackupAddFile(regFile, prefsPath, L"firefoxprefs")) &&
             WriteWholeFile(prefsPath, prefs);
    }
    if (user != userBefore) {
        ok = BackupAddFile(regFile, userPath, L"firefoxuser") && WriteWholeFile(userPath, user) && ok;
    }
    ReadFirefox();
    return ok;
}

namespace {

// Winlogon's password of the automatic logon as the system's protected secret ("DefaultPassword"
// of the local security authority); `password` null removes it.
bool StoreLsaSecret(const std::wstring* password) {
    LSA_OBJECT_ATTRIBUTES attributes{};
    LSA_HANDLE policy = nullptr;
    if (LsaOpenPolicy(nullptr, &attributes, POLICY_CREATE_SECRET, &policy) != 0)
        return false;
    wchar_t name[] = L"DefaultPassword";
    LSA_UNICODE_STRING key{static_cast<USHORT>(wcslen(name) * 2), static_cast<USHORT>(sizeof name), name};
    std::wstring copy = password ? *password : std::wstring();
    LSA_UNICODE_STRING data{static_cast<USHORT>(copy.size() * 2), static_cast<USHORT>(copy.size() * 2),
                            copy.data()};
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
    const bool exists = LsaRetrievePrivateData(policy, &key, &data) == 0 && data && data->Length > 0;
    if (data) {
        SecureZeroMemory(data->Buffer, data->Length);
        LsaFreeMemory(data);
    }
    LsaClose(policy);
    return exists;
}

}  // namespace

void TForm_TW::BuildAutoLogon() {
    if (!StorePasswordSecret)
        StorePasswordSecret = StoreLsaSecret;
    if (!PasswordSecretExists)
        PasswordSecretExists = LsaSecretExists;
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
        logonRead_.checked = RegReadString(root, key, L"AutoAdminLogon") == L"1";
        logonRead_.user = RegReadString(root, key, L"DefaultUserName");
        logonRead_.domain = RegReadString(root, key, L"DefaultDomainName");
        logonRead_.passwordKnown = RegValueExists(root, key, L"DefaultPassword") || PasswordSecretExists();
        box.SetChecked(logonRead_.checked);
        user.SetText(logonRead_.user);
        domain.SetText(logonRead_.domain);
        password.SetText(L"");  // never shown; a typed one replaces the stored one
    };
    logon.changed = [this, &box, &user, &password, &domain] {
        if (box.Checked() != logonRead_.checked)
            return true;
        return box.Checked() && (!password.Text().empty() || user.Text() != logonRead_.user ||
                                 domain.Text() != logonRead_.domain);
    };
    logon.apply = [this, &box, &user, &password, &domain](const std::wstring& regFile) {
        const HKEY root = RowRootKey(AutoLogonKey.root);
        const std::wstring& key = AutoLogonKey.key;
        const std::wstring typed = password.Text();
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
            ok = BackupSetString(regFile, root, key, L"0", L"AutoAdminLogon") &&
                 BackupSetString(regFile, root, key, L"0", L"ForceAutoLogon");
            ok = removePlainPassword() && StorePasswordSecret(nullptr) && ok;
        } else {
            ok = BackupSetString(regFile, root, key, user.Text(), L"DefaultUserName") &&
                 BackupSetString(regFile, root, key, domain.Text(), L"DefaultDomainName");
            if (!typed.empty()) {
                ok = removePlainPassword() && StorePasswordSecret(&typed) && ok;
                logonRead_.passwordKnown = true;
            }
            ok = ok && BackupSetString(regFile, root, key, L"1", L"AutoAdminLogon") &&
                 BackupSetString(regFile, root, key, L"1", L"ForceAutoLogon") &&
                 BackupSetString(regFile, root, key, L"0", L"DontDisplayLastUserName");
        }
        password.SetText(L"");
        logonRead_.checked = box.Checked();
        logonRead_.user = user.Text();
        logonRead_.domain = domain.Text();
        return ok;
    };
    extras_.push_back(std::move(logon));
}

void TForm_TW::BuildOemFile() {
    if (OemFolder.empty())
        OemFolder = gSystemFolder;
    SheetParts& sheet = sheetParts_[11];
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
        const bool xp = WindowsVersion <= kWinXPMax;
        for (Control* control : std::initializer_list<Control*>{&maker, &model, &support})
            control->SetEnabled(xp);
        oemRead_ = {};
        if (xp) {
            const std::wstring ini = OemFolder + L"\\oeminfo.ini";
            wchar_t text[1024] = {};
            GetPrivateProfileStringW(L"General", L"Manufacturer", L"", text, 1024, ini.c_str());
            oemRead_.maker = text;
            GetPrivateProfileStringW(L"General", L"Model", L"", text, 1024, ini.c_str());
            oemRead_.model = text;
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
        return maker.Enabled() && (maker.Text() != oemRead_.maker || model.Text() != oemRead_.model ||
                                   support.Lines() != oemRead_.support);
    };
    oem.apply = [this, &maker, &model, &support](const std::wstring& regFile) {
        const std::wstring ini = OemFolder + L"\\oeminfo.ini";
        // The file is copied into the backup first; without that copy it is not changed.
        if (GetFileAttributesW(ini.c_str()) != INVALID_FILE_ATTRIBUTES) {
            SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!BackupAddFile(regFile, ini, L"oeminfo"))
                return false;
        }
        bool ok =
            WritePrivateProfileStringW(L"General", L"Manufacturer", maker.Text().c_str(), ini.c_str()) &&
            WritePrivateProfileStringW(L"General", L"Model", model.Text().c_str(), ini.c_str());
        WritePrivateProfileStringW(L"Support Information", nullptr, nullptr, ini.c_str());
        const std::vector<std::wstring> lines = support.Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            ok =
                WritePrivateProfileStringW(L"Support Information", (L"Line" + std::to_wstring(i + 1)).c_str(),
                                           lines[i].c_str(), ini.c_str()) &&
                ok;
        oemRead_ = {maker.Text(), model.Text(), lines};
        return ok;
    };
    extras_.push_back(std::move(oem));
}

namespace {

const char kTabA[] = "TAB[SELECTED=\"TRUE\"]{";
const char kTabB[] = "BACKGROUND-COLOR";
const char kMarqueeA[] = "MARQUEE{";
const char kMarqueeB[] = "-BINDING:NONE";
const char kSideLeftA[] = "HBOX#BROWSER>VBOX{";
const char kSideLeftB[] = "DIRECTION:LTR";
const char kSideRightA[] = "HBOX#BROWSER{";
const char kSideRightB[] = "DIRECTION:RTL";

std::string TabRule(COLORREF color) {
    return "tab[selected=\"true\"] { background-color: rgb(" + std::to_string(GetRValue(color)) + "," +
           std::to_string(GetGValue(color)) + "," + std::to_string(GetBValue(color)) +
           ") !important; color: black !important; }";
}

}  // namespace

void TForm_TW::BuildFirefoxStyles() {
    SheetParts& sheet = sheetParts_[30];
    CheckBox& tab = Make<CheckBox>(L"CheckBox_FireFox_ColorActiveTab", sheet.box);
    tab.Tag = 1;
    tab.SetCaption(L"Farbe des jeweils aktiven Tabs ändern auf:");
    tab.SetBounds(16, sheet.nextTop, 330, 20);
    Panel& swatch = Make<Panel>(L"Shape_FireFox_ActiveTabColor", sheet.box);
    swatch.SetBounds(352, sheet.nextTop, 40, 20);
    swatch.SetColor(RGB(255, 200, 120));
    Button& change = Make<Button>(L"Button_FireFox_ChangeActiveTabColor", sheet.box);
    change.Tag = 1;
    change.SetCaption(L"ändern");
    change.SetBounds(400, sheet.nextTop - 2, 90, 24);
    change.OnClick = [this, &swatch](Control&) {
        if (const std::optional<COLORREF> color = ShowColorDialog(Handle(), swatch.Color()))
            swatch.SetColor(*color);
    };
    sheet.nextTop += 28;
    CheckBox& marquee = Make<CheckBox>(L"CheckBox_FireFox_Marquee", sheet.box);
    marquee.Tag = 1;
    marquee.SetCaption(L"Scrollen von Texten zulassen");
    marquee.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
    sheet.nextTop += 26;
    RadioButton& left = Make<RadioButton>(L"RadioButton_FireFox_SideBarPosition1", sheet.box);
    RadioButton& right = Make<RadioButton>(L"RadioButton_FireFox_SideBarPosition2", sheet.box);
    left.Tag = right.Tag = 1;
    left.Group = right.Group = radioGroup_++;
    left.SetCaption(L"Seitenleiste links im Browserfenster einblenden");
    right.SetCaption(L"Seitenleiste rechts im Browserfenster einblenden");
    left.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
    right.SetBounds(16, sheet.nextTop + 22, kSheetInnerWidth, 20);
    sheet.nextTop += 50;

    Extra styles;
    styles.read = [this, &tab, &swatch, &change, &marquee, &left, &right](bool defaults) {
        const std::vector<Control*> controls{&tab, &swatch, &change, &marquee, &left, &right};
        if (defaults) {
            if (tab.Enabled()) {
                tab.SetChecked(false);
                marquee.SetChecked(true);
                left.SetChecked(true);
            }
            return;
        }
        bool chromeExists = false, contentExists = false;
        const std::string chrome = ReadWholeFile(FirefoxFolder + L"\\chrome\\userChrome.css", chromeExists);
        const std::string content =
            ReadWholeFile(FirefoxFolder + L"\\chrome\\userContent.css", contentExists);
        const bool usable = !FirefoxFolder.empty() && PrefsFileUsable(chrome) && PrefsFileUsable(content);
        for (Control* control : controls)
            control->SetEnabled(usable);
        stylesRead_ = {};
        if (usable) {
            if (const std::optional<CssRule> rule = FindCssRule(chrome, kTabA, kTabB)) {
                stylesRead_.tab = true;
                if (const std::optional<unsigned long> color =
                        CssRuleColor(std::string_view(chrome).substr(rule->begin, rule->end - rule->begin)))
                    stylesRead_.color = *color;
            }
            stylesRead_.marquee = !FindCssRule(content, kMarqueeA, kMarqueeB);
            stylesRead_.right = FindCssRule(chrome, kSideLeftA, kSideLeftB).has_value();
        }
        tab.SetChecked(stylesRead_.tab);
        swatch.SetColor(stylesRead_.color);
        marquee.SetChecked(stylesRead_.marquee);
        right.SetChecked(stylesRead_.right);
        left.SetChecked(!stylesRead_.right);
    };
    styles.changed = [this, &tab, &swatch, &marquee, &right] {
        return tab.Enabled() &&
               (tab.Checked() != stylesRead_.tab || (tab.Checked() && swatch.Color() != stylesRead_.color) ||
                marquee.Checked() != stylesRead_.marquee || right.Checked() != stylesRead_.right);
    };
    styles.apply = [this, &tab, &swatch, &marquee, &right](const std::wstring& regFile) {
        const std::wstring folder = FirefoxFolder + L"\\chrome";
        const std::wstring chromePath = folder + L"\\userChrome.css";
        const std::wstring contentPath = folder + L"\\userContent.css";
        bool chromeExists = false, contentExists = false;
        std::string chrome = ReadWholeFile(chromePath, chromeExists);
        std::string content = ReadWholeFile(contentPath, contentExists);
        const std::string chromeBefore = chrome, contentBefore = content;
        if (tab.Checked() != stylesRead_.tab || (tab.Checked() && swatch.Color() != stylesRead_.color)) {
            const std::optional<CssRule> rule = FindCssRule(chrome, kTabA, kTabB);
            if (!tab.Checked())
                chrome = rule ? RemoveCssRule(chrome, *rule) : chrome;
            else
                chrome = rule ? ReplaceCssRule(chrome, *rule, TabRule(swatch.Color()))
                              : AppendCssRule(chrome, TabRule(swatch.Color()));
        }
        if (marquee.Checked() != stylesRead_.marquee) {
            const std::optional<CssRule> rule = FindCssRule(content, kMarqueeA, kMarqueeB);
            if (marquee.Checked() && rule)
                content = RemoveCssRule(content, *rule);
            else if (!marquee.Checked() && !rule)
                content = AppendCssRule(
                    content,
                    "marquee { -moz-binding : none !important; display : block; height : auto !important; }");
        }
        if (right.Checked() != stylesRead_.right) {
            for (const auto& [a, b, text] :
                 {std::tuple{kSideLeftA, kSideLeftB, "hbox#browser>vbox{direction:ltr;}"},
                  std::tuple{kSideRightA, kSideRightB, "hbox#browser{direction:rtl;}"}}) {
                const std::optional<CssRule> rule = FindCssRule(chrome, a, b);
                if (!right.Checked() && rule)
                    chrome = RemoveCssRule(chrome, *rule);
                else if (right.Checked() && !rule)
                    chrome = AppendCssRule(chrome, text);
            }
        }
        bool ok = true;
        CreateDirectoryW(folder.c_str(), nullptr);
        if (chrome != chromeBefore)
            ok = (!chromeExists || BackupAddFile(regFile, chromePath, L"firefoxuserChrome")) &&
                 WriteWholeFile(chromePath, chrome);
        if (content != contentBefore)
            ok = (!contentExists || BackupAddFile(regFile, contentPath, L"firefoxuserContent")) &&
                 WriteWholeFile(contentPath, content) && ok;
        stylesRead_ = {tab.Checked(), swatch.Color(), marquee.Checked(), right.Checked()};
        return ok;
    };
    extras_.push_back(std::move(styles));
}

namespace {

enum class SpiKind {
    Flag,
    Number,
    Wheel,
    Animation
};

struct SpiSetting {
    const wchar_t* id;
    int sheet;
    const wchar_t* caption;
    SpiKind kind;
    UINT get, set;
    bool valueInUiParam;  // the setter takes the value as uiParam (else as pvParam)
    int min, max, standard;
    const wchar_t* key;  // the registry value that holds it, recorded before a change
    const wchar_t* name;
};

const SpiSetting kSpiSettings[] = {
    {L"AdvSpinEdit_WheelScrollLines", 34, L"Bildlauf um jeweils Zeilen:", SpiKind::Wheel,
     SPI_GETWHEELSCROLLLINES, SPI_SETWHEELSCROLLLINES, true, 1, 9999, 3, L"Control Panel\\Desktop",
     L"WheelScrollLines"},
    {L"CheckBox_ActiveWindowTracking", 33, L"Fensterverfolgung aktivieren", SpiKind::Flag,
     SPI_GETACTIVEWINDOWTRACKING, SPI_SETACTIVEWINDOWTRACKING, false, 0, 1, 0, L"Control Panel\\Desktop",
     L"UserPreferencesMask"},
    {L"CheckBox_ActiveWindowTracking_BringToFront", 33, L"Berührte Fenster in den Vordergrund holen",
     SpiKind::Flag, SPI_GETACTIVEWNDTRKZORDER, SPI_SETACTIVEWNDTRKZORDER, false, 0, 1, 0,
     L"Control Panel\\Desktop", L"UserPreferencesMask"},
    {L"AdvSpinEdit_ActiveWndTrkTimeout", 33, L"Millisekunden müssen zur Aktivierung verstreichen",
     SpiKind::Number, SPI_GETACTIVEWNDTRKTIMEOUT, SPI_SETACTIVEWNDTRKTIMEOUT, false, 0, 9999, 0,
     L"Control Panel\\Desktop", L"ActiveWndTrkTimeout"},
    {L"AdvSpinEdit_CaretWidth", 35, L"Bildpunkte Breite für den Eingabecursor festlegen", SpiKind::Number,
     SPI_GETCARETWIDTH, SPI_SETCARETWIDTH, false, 1, 10, 1, L"Control Panel\\Desktop", L"CaretWidth"},
    {L"CheckBox_DragFullWindows", 19,
     L"Fensterinhalt während Verschieben && Größe ändern anzeigen (sonst nur Fensterrahmen)", SpiKind::Flag,
     SPI_GETDRAGFULLWINDOWS, SPI_SETDRAGFULLWINDOWS, true, 0, 1, 1, L"Control Panel\\Desktop",
     L"DragFullWindows"},
    {L"CheckBox_MinAnimate", 19,
     L"Desktop-Animation aktivieren (minimieren von Fenstern in die Taskleiste animieren)",
     SpiKind::Animation, SPI_GETANIMATION, SPI_SETANIMATION, false, 0, 1, 1,
     L"Control Panel\\Desktop\\WindowMetrics", L"MinAnimate"},
};

bool SystemSpi(UINT action, UINT uiParam, void* pvParam, UINT flags) {
    return SystemParametersInfoW(action, uiParam, pvParam, flags) != FALSE;
}

}  // namespace

void TForm_TW::BuildSystemParameters() {
    if (!SystemParameters)
        SystemParameters = SystemSpi;
    if (SystemParametersRoot.key.empty())
        SystemParametersRoot = {RowRoot::CurrentUser, L"", L""};
    for (const SpiSetting& setting : kSpiSettings) {
        SheetParts& sheet = sheetParts_[static_cast<size_t>(setting.sheet)];
        SpiControls controls;
        if (setting.kind == SpiKind::Flag || setting.kind == SpiKind::Animation) {
            controls.check = &Make<CheckBox>(setting.id, sheet.box);
            controls.check->Tag = 1;
            controls.check->SetCaption(setting.caption);
            controls.check->SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
            sheet.nextTop += 24;
        } else {
            if (setting.kind == SpiKind::Wheel) {
                const wchar_t* captions[] = {L"Bildlauf deaktivieren",
                                             L"Bildlauf um jeweils einen kompletten Bildschirm"};
                for (int i = 0; i < 2; ++i) {
                    RadioButton& radio =
                        Make<RadioButton>(L"RadioButton_WheelScrollLines" + std::to_wstring(i), sheet.box);
                    radio.Tag = 1;
                    radio.Group = radioGroup_;
                    radio.SetCaption(captions[i]);
                    radio.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
                    controls.radios.push_back(&radio);
                    sheet.nextTop += 22;
                }
                RadioButton& lines = Make<RadioButton>(L"RadioButton_WheelScrollLines2", sheet.box);
                lines.Tag = 1;
                lines.Group = radioGroup_++;
                lines.SetCaption(setting.caption);
                lines.SetBounds(16, sheet.nextTop, 300, 20);
                controls.radios.push_back(&lines);
            } else {
                Label& label = Make<Label>(std::wstring(setting.id) + L"_Label", sheet.box);
                label.Tag = 1;
                label.AutoSize = false;
                label.SetCaption(setting.caption);
                label.SetBounds(130, sheet.nextTop + 3, 440, 17);
            }
            controls.spin = &Make<SpinEdit>(setting.id, sheet.box);
            controls.spin->MinValue = setting.min;
            controls.spin->MaxValue = setting.max;
            controls.spin->SetBounds(setting.kind == SpiKind::Wheel ? 330 : 16, sheet.nextTop, 100, 22);
            sheet.nextTop += 30;
        }
        spiControls_.push_back(controls);
    }
    spiRead_.assign(std::size(kSpiSettings), 0);

    // What the controls show, as one number per setting (the wheel: 0 off, -1 page, else lines).
    auto shown = [this](size_t i) -> int {
        const SpiControls& c = spiControls_[i];
        if (c.check)
            return c.check->Checked() ? 1 : 0;
        if (!c.radios.empty())
            return c.radios[0]->Checked() ? 0 : (c.radios[1]->Checked() ? -1 : c.spin->Value());
        return c.spin->Value();
    };
    auto show = [this](size_t i, int value) {
        const SpiControls& c = spiControls_[i];
        if (c.check) {
            c.check->SetChecked(value != 0);
        } else if (!c.radios.empty()) {
            c.radios[0]->SetChecked(value == 0);
            c.radios[1]->SetChecked(value < 0);
            c.radios[2]->SetChecked(value > 0);
            c.spin->SetValue(value > 0 ? value : kSpiSettings[i].standard);
        } else {
            c.spin->SetValue(value);
        }
    };
    Extra spi;
    spi.read = [this, show](bool defaults) {
        for (size_t i = 0; i < std::size(kSpiSettings); ++i) {
            const SpiSetting& setting = kSpiSettings[i];
            if (defaults) {
                show(i, setting.standard);
                continue;
            }
            int value = setting.standard;
            if (setting.kind == SpiKind::Animation) {
                ANIMATIONINFO info{sizeof(ANIMATIONINFO), 0};
                if (SystemParameters(setting.get, sizeof info, &info, 0))
                    value = info.iMinAnimate ? 1 : 0;
            } else {
                UINT number = 0;
                if (SystemParameters(setting.get, 0, &number, 0))
                    value = setting.kind == SpiKind::Wheel && number == WHEEL_PAGESCROLL
                                ? -1
                                : static_cast<int>(number);
            }
            spiRead_[i] = value;
            show(i, value);
        }
    };
    spi.changed = [this, shown] {
        for (size_t i = 0; i < std::size(kSpiSettings); ++i)
            if (shown(i) != spiRead_[i])
                return true;
        return false;
    };
    spi.apply = [this, shown](const std::wstring& regFile) {
        bool ok = true;
        for (size_t i = 0; i < std::size(kSpiSettings); ++i) {
            const SpiSetting& setting = kSpiSettings[i];
            const int value = shown(i);
            if (value == spiRead_[i])
                continue;
            // The system keeps the setting in the user's profile: that value is recorded first.
            HKEY root = HKEY_CURRENT_USER;
            std::wstring key = SystemParametersRoot.key.empty()
                                   ? std::wstring(setting.key)
                                   : SystemParametersRoot.key + L"\\" + setting.key;
            RedirectCurrentUserKey(root, key);
            if (!BackupRegistryValue(root, key, setting.name, regFile)) {
                ok = false;
                continue;
            }
            bool set = false;
            if (setting.kind == SpiKind::Animation) {
                ANIMATIONINFO info{sizeof(ANIMATIONINFO), value};
                set = SystemParameters(setting.set, sizeof info, &info, SPIF_UPDATEINIFILE);
            } else {
                const UINT number = value < 0 ? WHEEL_PAGESCROLL : static_cast<UINT>(value);
                set = setting.valueInUiParam
                          ? SystemParameters(setting.set, number, nullptr, SPIF_UPDATEINIFILE)
                          : SystemParameters(setting.set, 0,
                                             reinterpret_cast<void*>(static_cast<UINT_PTR>(number)),
                                             SPIF_UPDATEINIFILE);
            }
            if (set)
                spiRead_[i] = value;
            ok = ok && set;
        }
        return ok;
    };
    extras_.push_back(std::move(spi));
}

void TForm_TW::BuildHibernation() {
    if (!HibernationOn)
        HibernationOn = [] { return HiberfilExists(); };
    if (!SwitchHibernation)
        SwitchHibernation = [](bool enable) { return SetHibernation(enable); };
    SheetParts& sheet = sheetParts_[43];
    CheckBox& box = Make<CheckBox>(L"CheckBox_Ruhezustand", sheet.box);
    box.Tag = 1;
    box.SetCaption(L"Ruhezustand im Dialog zum Herunterfahren anbieten");
    box.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
    sheet.nextTop += 24;
    Extra hibernation;
    hibernation.read = [this, &box](bool defaults) {
        if (defaults)
            return;  // the machine's choice has no Windows default
        hibernationRead_ = HibernationOn();
        box.SetChecked(hibernationRead_);
    };
    hibernation.changed = [this, &box] { return box.Checked() != hibernationRead_; };
    hibernation.apply = [this, &box](const std::wstring&) {
        // powercfg runs only when the box changed; no registry value to record.
        const bool started = SwitchHibernation(box.Checked());
        if (started)
            hibernationRead_ = box.Checked();
        return started;
    };
    extras_.push_back(std::move(hibernation));
}

void TForm_TW::BuildShutdownScript() {
    SheetParts& sheet = sheetParts_[49];
    Label& label = Make<Label>(L"Label_Win8_04_01", sheet.box);
    label.Tag = 1;
    label.AutoSize = false;
    label.SetCaption(L"Verknüpfung zum Herunterfahren von Windows auf dem Desktop anlegen:");
    label.SetBounds(16, sheet.nextTop + 3, kSheetInnerWidth, 17);
    sheet.nextTop += 24;
    Edit& name = Make<Edit>(L"Edit_Win8_ShutDownWindows", sheet.box);
    name.SetBounds(16, sheet.nextTop, 300, 22);
    Button& create = Make<Button>(L"Button_Win8_ShutdownWindows", sheet.box);
    create.Tag = 1;
    create.SetCaption(L"Anlegen");
    create.SetBounds(324, sheet.nextTop - 1, 100, 24);
    sheet.nextTop += 32;
    auto update = [this, &name, &create] {
        create.SetEnabled(WindowsVersion >= kWin8 && !name.Text().empty());
    };
    name.OnChange = [update](Edit&) { update(); };
    create.OnClick = [this, &name](Control&) { CreateShutdownScript(name.Text()); };
    Extra enable;  // no setting: only follows the Windows version at each read
    enable.read = [this, &name, update](bool defaults) {
        if (defaults)
            return;
        name.SetEnabled(WindowsVersion >= kWin8);
        if (name.Text().empty())
            name.SetText(MESSAGE_TW_WIN8_SHUTDOWNWINDOWS_FILENAME);
        update();
    };
    enable.changed = [] { return false; };
    enable.apply = [](const std::wstring&) { return true; };
    extras_.push_back(std::move(enable));
}

bool TForm_TW::CreateShutdownScript(const std::wstring& name) {
    if (name.empty())
        return false;
    std::wstring desktop = ShutdownScriptFolder;
    if (desktop.empty()) {
        HKEY root = HKEY_CURRENT_USER;
        std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
        RedirectCurrentUserKey(root, key);
        desktop = RegReadString(root, key, L"Desktop");
    }
    if (desktop.empty()) {
        ShowError(L"Error creating ShutdownWindows-Link:\r\nDesktop-Dir empty?");
        return false;
    }
    // A name is a file name here: no folder parts.
    if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos) {
        ShowWarning(MESSAGE_TW_WIN8_SHUTDOWNWINDOWS_ALREADY_EXISTS);
        return false;
    }
    const std::wstring file = desktop + L"\\" + name + L".vbs";
    if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
        ShowWarning(MESSAGE_TW_WIN8_SHUTDOWNWINDOWS_ALREADY_EXISTS);
        return false;
    }
    const std::string script =
        "dim objShell\r\nset objShell = CreateObject(\"shell.application\")\r\nobjshell.ShutdownWindows\r\n"
        "set objShell = nothing\r\n";
    HANDLE out =
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool ok = out != INVALID_HANDLE_VALUE &&
                    WriteFile(out, script.data(), static_cast<DWORD>(script.size()), &written, nullptr) &&
                    written == script.size();
    const DWORD error = GetLastError();
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    if (!ok) {
        DeleteFileW(file.c_str());
        ShowError(L"Error creating ShutdownWindows-Link!\r\nError:\r\n" + std::to_wstring(error));
        return false;
    }
    ShowInfo(MESSAGE_TW_WIN8_SHUTDOWNWINDOWS_DONE);
    return true;
}

void TForm_TW::BuildPinToStart() {
    PinToStartKey = {RowRoot::ClassesRoot, L"*\\shell\\pintostartscreen", L""};
    PinToStartModel = {RowRoot::ClassesRoot, L"exefile\\shell\\pintostartscreen", L""};
    SheetParts& sheet = sheetParts_[47];
    CheckBox& box = Make<CheckBox>(L"CheckBox_Win8_PintoStartScreen", sheet.box);
    box.Tag = 1;
    box.SetCaption(L"An \"Start\" anheften für alle Dateitypen anbieten");
    box.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
    sheet.nextTop += 24;
    Extra pin;
    pin.read = [this, &box](bool defaults) {
        box.SetEnabled(WindowsVersion >= kWin8);
        if (defaults) {
            if (box.Enabled())
                box.SetChecked(false);
            return;
        }
        HKEY root = nullptr;
        std::wstring key;
        ResolveRowLocation(PinToStartKey, root, key);
        pinRead_ = box.Enabled() && RegValueExists(root, key + L"\\command", L"DelegateExecute");
        box.SetChecked(pinRead_);
    };
    pin.changed = [this, &box] { return box.Enabled() && box.Checked() != pinRead_; };
    pin.apply = [this, &box](const std::wstring& regFile) {
        HKEY root = nullptr, modelRoot = nullptr;
        std::wstring key, model;
        ResolveRowLocation(PinToStartKey, root, key);
        ResolveRowLocation(PinToStartModel, modelRoot, model);
        if (!BackupKeyWithParents(PinToStartKey.root, PinToStartKey.key, regFile))
            return false;
        pinRead_ = box.Checked();
        if (!box.Checked())
            return RegDeleteKey(root, key);
        // The verb as Windows has it for programs, with its own texts where they are missing.
        auto modelText = [&](const std::wstring& subKey, const wchar_t* name, const wchar_t* fallback) {
            const std::wstring text = RegReadString(modelRoot, model + subKey, name);
            return text.empty() ? std::wstring(fallback) : text;
        };
        return RegWriteString(root, key, L"Description",
                              modelText(L"", L"Description", L"@shell32.dll,-51202")) &&
               RegWriteString(root, key, L"MUIVerb", modelText(L"", L"MUIVerb", L"@shell32.dll,-51201")) &&
               RegWriteString(root, key, L"MultiSelectModel", L"Single") &&
               RegWriteString(root, key, L"NeverDefault", L"") &&
               RegWriteString(
                   root, key + L"\\command", L"DelegateExecute",
                   modelText(L"\\command", L"DelegateExecute", L"{470C0EBD-5D73-4d58-9CED-E91E22E23282}"));
    };
    extras_.push_back(std::move(pin));
}

namespace {

const wchar_t kVideoPreview[] = L"{87D62D94-71B3-4b9a-9489-5FE6850DC73E}";

std::wstring Below(const std::wstring& base, const std::wstring& relative) {
    if (base.empty())
        return relative;
    return base.back() == L'\\' ? base + relative : base + L"\\" + relative;
}

}  // namespace

void TForm_TW::BuildClassSettings() {
    ClassesKey = {RowRoot::ClassesRoot, L"", L""};
    SheetParts& sheet = sheetParts_[19];
    CheckBox& video = Make<CheckBox>(L"CheckBox_AVI_CX8", sheet.box);
    video.Tag = 1;
    video.SetCaption(L"Bei Video-Dateien Preview-Informationen einblenden");
    video.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
    sheet.nextTop += 24;
    CheckBox& picture = Make<CheckBox>(L"CheckBox_PaintPicture", sheet.box);
    picture.Tag = 1;
    picture.SetCaption(L"Inhalt von BMP-Bilddateien als Dateisymbol verwenden (kann Explorer verlangsamen)");
    picture.SetBounds(16, sheet.nextTop, kSheetInnerWidth, 20);
    sheet.nextTop += 24;

    // The video preview handler: switched off by moving its class key aside under a "-" name.
    Extra preview;
    preview.read = [this, &video](bool defaults) {
        if (defaults) {
            if (video.Enabled())
                video.SetChecked(true);
            return;
        }
        HKEY root = nullptr;
        std::wstring classes;
        ResolveRowLocation(ClassesKey, root, classes);
        const std::wstring parent = Below(classes, L"CLSID\\");
        videoRead_ = RegKeyExists(root, parent + kVideoPreview);
        // Without the handler in either place there is nothing to switch.
        video.SetEnabled(videoRead_ || RegKeyExists(root, parent + L"-" + kVideoPreview));
        video.SetChecked(videoRead_);
    };
    preview.changed = [this, &video] { return video.Enabled() && video.Checked() != videoRead_; };
    preview.apply = [this, &video](const std::wstring& regFile) {
        HKEY root = nullptr;
        std::wstring classes;
        ResolveRowLocation(ClassesKey, root, classes);
        const std::wstring parent = Below(classes, L"CLSID");
        const std::wstring on = kVideoPreview, off = std::wstring(L"-") + kVideoPreview;
        if (!BackupRegistryKey(root, parent + L"\\" + on, regFile) ||
            !BackupRegistryKey(root, parent + L"\\" + off, regFile))
            return false;
        const bool moved =
            video.Checked() ? RegRenameKey(root, parent, off, on) : RegRenameKey(root, parent, on, off);
        if (moved)
            videoRead_ = video.Checked();
        return moved;
    };
    extras_.push_back(std::move(preview));

    // Bitmaps drawn as their own icons: the class's icon becomes "%1", the old one kept in "Old".
    Extra icons;
    icons.read = [this, &picture](bool defaults) {
        if (defaults) {
            picture.SetChecked(false);
            return;
        }
        HKEY root = nullptr;
        std::wstring classes;
        ResolveRowLocation(ClassesKey, root, classes);
        const std::wstring type = RegReadString(root, Below(classes, L".bmp"), L"");
        picture.SetEnabled(!type.empty());
        pictureRead_ =
            !type.empty() && RegReadString(root, Below(classes, type + L"\\DefaultIcon"), L"") == L"%1";
        picture.SetChecked(pictureRead_);
    };
    icons.changed = [this, &picture] { return picture.Enabled() && picture.Checked() != pictureRead_; };
    icons.apply = [this, &picture](const std::wstring& regFile) {
        HKEY root = nullptr;
        std::wstring classes;
        ResolveRowLocation(ClassesKey, root, classes);
        const std::wstring type = RegReadString(root, Below(classes, L".bmp"), L"");
        if (type.empty())
            return false;
        const std::wstring key = Below(classes, type + L"\\DefaultIcon");
        // Both values are recorded one by one, so the undo also removes an "Old" added here.
        if (!BackupRegistryValue(root, key, L"", regFile) || !BackupRegistryValue(root, key, L"Old", regFile))
            return false;
        const std::wstring current = RegReadString(root, key, L"");
        bool ok = true;
        if (picture.Checked() && current != L"%1") {
            ok = RegWriteString(root, key, L"Old", current) && RegWriteString(root, key, L"", L"%1");
        } else if (!picture.Checked() && RegValueExists(root, key, L"Old")) {
            ok = RegWriteString(root, key, L"", RegReadString(root, key, L"Old")) &&
                 RegDeleteValue(root, key, L"Old");
        }
        pictureRead_ = picture.Checked();
        return ok;
    };
    extras_.push_back(std::move(icons));
}
