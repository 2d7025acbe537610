// customization/antispy_rows.cpp — the anti-spy table.
#include "customization/antispy_rows.h"

#include <cstdint>
#include <string>
#include <utility>

namespace {

using V = RowValue;

// Registry key paths shared by several rows; hklm or hkcu pairs each with a root and puts the
// place's prefix in front of it.
constexpr wchar_t kLsa[] = L"SYSTEM\\CurrentControlSet\\Control\\LSA";
constexpr wchar_t kTerminal[] = L"SYSTEM\\CurrentControlSet\\Control\\Terminal Server";
constexpr wchar_t kWinlogon[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
constexpr wchar_t kMediaPlayer[] = L"Software\\Microsoft\\MediaPlayer\\Preferences";
constexpr wchar_t kInternet[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr wchar_t kIEMain[] = L"Software\\Microsoft\\Internet Explorer\\Main";

// Service start types: 2 automatic, 3 manual, 4 disabled.
SettingRow ServiceDisabledRow(const wchar_t* id, RowLocation at, bool alsoManual) {
    // Unchecked writes start type 2, checked writes 4, and unchecked is the default. With
    // alsoManual a stored 3 also reads unchecked, and because only changed rows are written, it
    // stays 3.
    SettingRow row = CheckRow(id, std::move(at), V::DWord(2), V::DWord(4), false);
    if (alsoManual)
        AlsoReads(row, 0, {V::DWord(3)});  // manual start shows as not disabled and stays manual
    return row;
}

}  // namespace

// Each row comes from CheckRow or ChoiceRow. A check row takes its id, its location, the value for
// unchecked, the value for checked and whether it is checked by default, in that order. AlsoReads
// adds more stored values that read as a given state, and Versions limits the row to a version
// range.
std::vector<SettingRow> AntiSpyTable(int version, const AntiSpyPlaces& places) {
    // With a prefix set, the key goes below it with a backslash between, e.g. prefix Test and kLsa
    // give Test\SYSTEM\...\LSA under places.machine; with an empty prefix the key is used as is.
    auto hklm = [&](const std::wstring& key, const wchar_t* name) {
        return RowLocation{places.machine,
                           places.machinePrefix.empty() ? key : places.machinePrefix + L"\\" + key, name};
    };
    // Works like hklm, but for places.user and userPrefix.
    auto hkcu = [&](const std::wstring& key, const wchar_t* name) {
        return RowLocation{places.user, places.userPrefix.empty() ? key : places.userPrefix + L"\\" + key,
                           name};
    };
    // 600 and above take the other branch: the WERSVc service key, and an unchecked default for
    // the button's key and value rows.
    const bool vista = version >= 600;
    std::vector<SettingRow> rows;

    // 1: error reporting, two values.
    rows.push_back(CheckRow(kReportDoReport,
                            hklm(L"Software\\Microsoft\\PCHealth\\ErrorReporting", L"DoReport"), V::DWord(0),
                            V::DWord(1), true));
    // Both report rows are checked by default; ReportChoice and SetReportChoice treat them as one
    // three-way choice.
    rows.push_back(CheckRow(kReportShowUI, hklm(L"Software\\Microsoft\\PCHealth\\ErrorReporting", L"ShowUI"),
                            V::DWord(0), V::DWord(1), true));
    // 2: anonymous access, checked = 0; unchecked by default on 5.1, 5.2, 6.1 ...
    {
        // 501 splits into 5 and 1, so the default is unchecked; 600 and 1000 have minor 0, so the
        // default is checked.
        const int major = version / 100, minor = version % 100;
        SettingRow row = CheckRow(L"CheckBox_RestrictAnonymous", hklm(kLsa, L"RestrictAnonymous"),
                                  V::DWord(1), V::DWord(0), !(major >= 5 && minor > 0));
        // A stored 2 also reads unchecked, so on a version that defaults to checked, setting the
        // defaults marks the row changed, as a test expects.
        AlsoReads(row, 0, {V::DWord(2)});
        // The row also names RestrictAnonymousSam, under the same LSA key, as its twin location.
        row.twins = {hklm(kLsa, L"RestrictAnonymousSam")};
        rows.push_back(std::move(row));
    }
    // With Absent as the unchecked value, unchecked means the value is missing, so a missing value
    // reads unchecked and checked writes 1.
    rows.push_back(
        CheckRow(L"CheckBox_DisableSavePassword",
                 hklm(L"SYSTEM\\CurrentControlSet\\Services\\RasMan\\Parameters", L"DisableSavePassword"),
                 V::Absent(), V::DWord(1), false));
    rows.push_back(CheckRow(
        L"CheckBox_ClearRecentDocsOnExit",
        hkcu(L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", L"ClearRecentDocsOnExit"),
        V::Absent(), V::DWord(1), false));
    rows.push_back(CheckRow(L"Checkbox_ClearPageFileAtShutdown",
                            hklm(L"System\\CurrentControlSet\\Control\\Session Manager\\Memory Management",
                                 L"ClearPageFileAtShutdown"),
                            V::DWord(0), V::DWord(1), false));
    rows.push_back(CheckRow(L"CheckBox_Scripthost_Enable",
                            hklm(L"Software\\Microsoft\\Windows Script Host\\Settings", L"Enabled"),
                            V::DWord(0), V::DWord(1), true));
    // Inverted: checked writes 0, unchecked writes 1.
    rows.push_back(CheckRow(L"CheckBox_fDenyTSConnections", hklm(kTerminal, L"fDenyTSConnections"),
                            V::DWord(1), V::DWord(0), false));
    rows.push_back(CheckRow(L"CheckBox_fAllowToGetHelp", hklm(kTerminal, L"fAllowToGetHelp"), V::DWord(0),
                            V::DWord(1), false));
    rows.push_back(CheckRow(L"CheckBox_fAllowFullControl", hklm(kTerminal, L"fAllowFullControl"), V::DWord(0),
                            V::DWord(1), true));
    // Enabled from 600 on. The tests show it disabled on 501 and enabled on 601, so a maximum of 0
    // sets no upper limit here.
    rows.push_back(Versions(CheckRow(L"CheckBox_EnableSecureCredentialPrompting",
                                     hklm(L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\CredUI",
                                          L"EnableSecureCredentialPrompting"),
                                     V::Absent(), V::DWord(1), false),
                            600, 0));
    {
        // The time service's type: "NoSync" unchecked; the domain and all-source types keep theirs.
        SettingRow row = CheckRow(L"CheckBox_NTP",
                                  hklm(L"SYSTEM\\CurrentControlSet\\Services\\W32Time\\Parameters", L"Type"),
                                  V::Text(L"NoSync"), V::Text(L"NTP"), true);
        // Stored text is compared without regard to case, so nosync in lower case reads unchecked.
        row.ignoreCase = true;
        // NT5DS and AllSync read checked; while the box stays checked the row is not written, so
        // these types keep their value.
        AlsoReads(row, 1, {V::Text(L"NT5DS"), V::Text(L"AllSync")});
        rows.push_back(std::move(row));
    }
    // String values that hold the text 0 or 1, not DWORDs.
    rows.push_back(CheckRow(L"CheckBox_AllocateFloppies", hklm(kWinlogon, L"AllocateFloppies"), V::Text(L"0"),
                            V::Text(L"1"), false));
    rows.push_back(CheckRow(L"CheckBox_AllocateCDRoms", hklm(kWinlogon, L"AllocateCDRoms"), V::Text(L"0"),
                            V::Text(L"1"), false));
    {
        // Here checked means the value is missing and unchecked writes 0. The default is checked,
        // so a missing value needs no write, while a stored 0 is changed by the defaults.
        SettingRow row =
            CheckRow(L"CheckBox_AutoShareWks",
                     hklm(L"System\\CurrentControlSet\\Services\\lanmanserver\\parameters", L"AutoShareWks"),
                     V::DWord(0), V::Absent(), true);
        // A stored 1 also reads checked and is left as it is.
        AlsoReads(row, 1, {V::DWord(1)});
        rows.push_back(std::move(row));
    }
    // Enabled only up to 599, so it is disabled from 600 on.
    rows.push_back(
        Versions(CheckRow(L"CheckBox_SecurityLevel",
                          hklm(L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Setup\\RecoveryConsole",
                               L"SecurityLevel"),
                          V::DWord(0), V::DWord(1), false),
                 0, 599));
    rows.push_back(ServiceDisabledRow(L"CheckBox_Dienst_W32Time",
                                      hklm(L"SYSTEM\\CurrentControlSet\\Services\\W32Time", L"Start"), true));
    // The service key follows the version: WERSVc from 600 on, ERSVc below it.
    rows.push_back(ServiceDisabledRow(L"CheckBox_Dienst_ERSVc",
                                      hklm(vista ? L"SYSTEM\\CurrentControlSet\\Services\\WERSVc"
                                                 : L"SYSTEM\\CurrentControlSet\\Services\\ERSVc",
                                           L"Start"),
                                      true));
    rows.push_back(
        Versions(ServiceDisabledRow(L"CheckBox_Dienst_IPSpam",
                                    hklm(L"SYSTEM\\CurrentControlSet\\Services\\Messenger", L"Start"), true),
                 0, 599));
    rows.push_back(CheckRow(L"CheckBox_UpgradeCodecPrompt", hkcu(kMediaPlayer, L"UpgradeCodecPrompt"),
                            V::DWord(0), V::DWord(1), true));
    // One-byte binary values.
    auto byteRow = [&](const wchar_t* id, const wchar_t* name, std::uint32_t unchecked,
                       std::uint32_t checked) {
        // The values are given as DWords but the row's kind is Bits; a test reads a one-byte
        // binary {0} as DisableMRU's checked state.
        SettingRow row = CheckRow(id, hkcu(kMediaPlayer, name), V::DWord(unchecked), V::DWord(checked), true);
        row.kind = RowKind::Bits;
        return row;
    };
    rows.push_back(byteRow(L"CheckBox_SendUserGUID", L"SendUserGUID", 0, 1));
    rows.push_back(byteRow(L"CheckBox_SilentAcquisition", L"SilentAcquisition", 0, 1));
    // Inverted: checked writes 0, unchecked writes 1.
    rows.push_back(byteRow(L"CheckBox_MediaPlayer_DisableMRU", L"DisableMRU", 1, 0));
    // Four MediaPlayer rows with the same values: unchecked 0, checked 1, checked by default.
    for (const auto& [id, name] :
         {std::pair{L"CheckBox_MediaPlayer_MetadataRetrieval", L"MetadataRetrieval"},
          std::pair{L"CheckBox_MediaPlayer_UsageTracking", L"UsageTracking"},
          std::pair{L"CheckBox_AutoAddMusicToLibrary", L"AutoAddMusicToLibrary"},
          std::pair{L"CheckBox_MediaPlayer_StartInMediaGuide", L"StartInMediaGuide"}})
        rows.push_back(CheckRow(id, hkcu(kMediaPlayer, name), V::DWord(0), V::DWord(1), true));
    rows.push_back(CheckRow(L"CheckBox_EnableNegotiate", hkcu(kInternet, L"EnableNegotiate"), V::DWord(0),
                            V::DWord(1), true));
    // Lives under the Cache subkey of Internet Settings. Inverted (checked writes 0) and unchecked
    // by default.
    rows.push_back(CheckRow(L"CheckBox_Persistent", hkcu(std::wstring(kInternet) + L"\\Cache", L"Persistent"),
                            V::DWord(1), V::DWord(0), false));
    {
        // The text values no and yes, compared without regard to case.
        SettingRow row = CheckRow(L"CheckBox_UseFormSuggest", hkcu(kIEMain, L"Use FormSuggest"),
                                  V::Text(L"no"), V::Text(L"yes"), true);
        row.ignoreCase = true;
        rows.push_back(std::move(row));
    }
    {
        const wchar_t* key =
            L"SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{c95fe080-8f5d-11d2-a20b-00aa003c157a}";
        // The key itself is the setting: an empty value name, Absent when unchecked and Key when
        // checked. It is checked by default only below 600 and enabled only up to 599.
        rows.push_back(Versions(CheckRow(kAlexa, hklm(key, L""), V::Absent(), V::Key(), !vista), 0, 599));
        // The button's values, written into the key with it.
        const std::string script = "%SystemRoot%\\web\\related.htm";
        // The narrow path's 28 characters become 28 bytes, and the pushed zero makes 29, a
        // terminated string stored as binary.
        std::vector<std::uint8_t> scriptBytes(script.begin(), script.end());
        scriptBytes.push_back(0);
        // Each pair becomes its own row, so these values are created and removed along with the
        // key.
        const std::pair<const wchar_t*, V> values[] = {
            {L"ButtonText", V::Text(L"@shdoclc.dll,-866")},
            {L"clsid", V::Text(L"{1FBA04EE-3024-11D2-8F1F-0000F87ABD16}")},
            {L"HotIcon", V::Text(L",4")},
            {L"Icon", V::Text(L",4")},
            {L"MenuStatusBar", V::Text(L"@shdoclc.dll,-865")},
            {L"MenuText", V::Text(L"@shdoclc.dll,-864")},
            {L"Script", V::Bytes(scriptBytes)},
        };
        // Ids are kAlexaValue plus the value name, e.g. CheckBox_Alexa.clsid. Each row copies the
        // key row's Absent-when-unchecked, default and version range, and SyncAlexaValues keeps
        // its state equal to the key row's.
        for (const auto& [name, value] : values)
            rows.push_back(Versions(
                CheckRow(std::wstring(kAlexaValue) + name, hklm(key, name), V::Absent(), value, !vista), 0,
                599));
    }
    rows.push_back(CheckRow(L"Checkbox_IEWatsonEnabled", hkcu(kIEMain, L"IEWatsonEnabled"), V::DWord(0),
                            V::DWord(1), true));
    {
        // Choices 0, 1 and 2 write 4, 2 and 1, and choice 0 is the default, so a stored 1 reads as
        // choice 2.
        SettingRow row = ChoiceRow(
            kAUOptions,
            hklm(L"Software\\Microsoft\\Windows\\CurrentVersion\\WindowsUpdate\\Auto Update", L"AUOptions"),
            {V::DWord(4), V::DWord(2), V::DWord(1)}, 0);
        AlsoReads(row, 0, {V::DWord(3), V::DWord(5)});  // shown as automatic, kept as they are
        rows.push_back(std::move(row));
    }
    {
        // Unchecked writes 3 and checked writes 2, checked by default. A stored 4 also reads
        // unchecked, so setting the defaults marks a disabled service changed.
        SettingRow row = CheckRow(L"CheckBox_Dienst_wuauserv",
                                  hklm(L"SYSTEM\\CurrentControlSet\\Services\\wuauserv", L"Start"),
                                  V::DWord(3), V::DWord(2), true);
        AlsoReads(row, 0, {V::DWord(4)});
        rows.push_back(std::move(row));
    }
    return rows;
}

// Built on the first call and returned by reference, so every caller shares one list. States are 0
// or 1 for check rows and a choice index for kAUOptions. The Alexa value rows are not listed;
// SyncAlexaValues sets them from kAlexa.
const std::vector<SecureSetting>& AntiSpySecurePreset() {
    static const std::vector<SecureSetting> preset = {
        {L"CheckBox_Dienst_ERSVc", 1},
        {L"CheckBox_Dienst_IPSpam", 1},
        {L"CheckBox_NTP", 0},
        {L"CheckBox_fAllowFullControl", 0},
        {L"CheckBox_fAllowToGetHelp", 0},
        {L"CheckBox_fDenyTSConnections", 0},
        {L"CheckBox_AutoShareWks", 0},
        {L"CheckBox_RestrictAnonymous", 0},
        {kAlexa, 0},
        {L"CheckBox_EnableNegotiate", 0},
        {L"CheckBox_AutoAddMusicToLibrary", 0},
        {L"CheckBox_MediaPlayer_DisableMRU", 0},
        {L"CheckBox_UpgradeCodecPrompt", 0},
        {L"CheckBox_SilentAcquisition", 0},
        {L"CheckBox_MediaPlayer_MetadataRetrieval", 0},
        {L"CheckBox_MediaPlayer_UsageTracking", 0},
        {L"CheckBox_SendUserGUID", 0},
        {L"CheckBox_ClearRecentDocsOnExit", 1},
        {L"Checkbox_IEWatsonEnabled", 0},
        {L"CheckBox_MediaPlayer_StartInMediaGuide", 0},
        {L"CheckBox_Dienst_wuauserv", 1},
        {kAUOptions, 0},
    };
    return preset;
}

// The key row's own id lacks the trailing dot of kAlexaValue, so it never matches the prefix test.
// Nothing changes when the key row is missing or disabled, as from 600 on.
void SyncAlexaValues(SettingRows& rows) {
    const int alexa = rows.Find(kAlexa);
    if (alexa < 0 || !rows.Enabled(static_cast<size_t>(alexa)))
        return;
    const int state = rows.Shown(static_cast<size_t>(alexa)).state;
    for (size_t i = 0; i < rows.Count(); ++i)
        if (rows.Row(i).id.starts_with(kAlexaValue) && rows.Enabled(i))
            rows.SetState(i, state);
}

// Walks the preset in order and sets a row only when it exists, is enabled and shows another
// state, counting each one. Rows already in the preset's state stay unmarked, so a second call
// returns 0. The Alexa value rows are synced afterwards and are not counted.
int ApplySecurePreset(SettingRows& rows) {
    int count = 0;
    for (const SecureSetting& setting : AntiSpySecurePreset()) {
        const int i = rows.Find(setting.id);
        if (i < 0 || !rows.Enabled(static_cast<size_t>(i)) ||
            rows.Shown(static_cast<size_t>(i)).state == setting.state)
            continue;
        rows.SetState(static_cast<size_t>(i), setting.state);
        ++count;
    }
    SyncAlexaValues(rows);
    return count;
}

// DoReport in any state but 0, or a missing row, gives 0. With DoReport at 0, ShowUI at 0 gives 2
// and ShowUI at 1 gives 1.
int ReportChoice(const SettingRows& rows) {
    const int doReport = rows.Find(kReportDoReport), showUI = rows.Find(kReportShowUI);
    if (doReport < 0 || showUI < 0 || rows.Shown(static_cast<size_t>(doReport)).state != 0)
        return 0;
    return rows.Shown(static_cast<size_t>(showUI)).state == 0 ? 2 : 1;
}

void SetReportChoice(SettingRows& rows, int choice) {
    if (choice == ReportChoice(rows))
        return;  // the values stay as they are, also a ShowUI the choice does not show
    const int doReport = rows.Find(kReportDoReport), showUI = rows.Find(kReportShowUI);
    if (doReport < 0 || showUI < 0)
        return;
    // Choice 0 sets the states 1 and 1, choice 1 sets 0 and 1, and choice 2 sets 0 and 0; any
    // other number acts as 1.
    rows.SetState(static_cast<size_t>(doReport), choice == 0 ? 1 : 0);
    rows.SetState(static_cast<size_t>(showUI), choice == 2 ? 0 : 1);
}
