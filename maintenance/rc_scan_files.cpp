// maintenance/rc_scan_files.cpp — scans for values naming files that are gone: shared-DLL counts,
// help files and snap-in help topics, fonts and the sounds of the sound scheme.
#include "core/environment.h"
#include "core/files.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/trim.h"
#include "maintenance/rc_reg.h"
#include "maintenance/rc_rules.h"
#include "maintenance/registry_optimizer.h"

// Scans one branch's shared-DLL counts, where each value name is a file path. ScanValues does the
// reading and reporting; the lambda only turns a value into a path.
void TRegistryCleaner::SEARCH_SHARED(int GroupIndex,
                                     int ComboBoxIndex,
                                     bool USE_WOW6432Node_Now,
                                     const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    const RcPlace place =
        Machine(USE_WOW6432Node_Now ? L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\SharedDLLS"
                                    : L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLS");
    ValueScan scan;
    // The names are the files; the data, a reference count, is not read.
    scan.pathOf = [&](const RcKey&, const std::wstring& name) {
        // Native names go through ReplaceProgramFiles64 before cleaning; 32-bit branch names are
        // cleaned as written.
        return CleanFilePath(USE_WOW6432Node_Now ? name : ReplaceProgramFiles64(name));
    };
    // The test shows such findings named by the file alone, e.g. gone.dll.
    scan.displayFilename = true;
    ScanValues(place, GroupIndex, ComboBoxIndex, scan);
}

void TRegistryCleaner::SEARCH_HELPFILES(int GroupIndex,
                                        int ComboBoxIndex,
                                        bool USE_WOW6432Node_Now,
                                        const std::wstring& SubKey,
                                        const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    SearchHelpFiles(GroupIndex, ComboBoxIndex, USE_WOW6432Node_Now, SubKey, false);
}

void TRegistryCleaner::SEARCH_HELPFILES_ZEROBYTES(int GroupIndex,
                                                  int ComboBoxIndex,
                                                  bool USE_WOW6432Node_Now,
                                                  const std::wstring& SubKey,
                                                  const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    SearchHelpFiles(GroupIndex, ComboBoxIndex, USE_WOW6432Node_Now, SubKey, true);
}

// Help files of one branch's Windows\SubKey key. zeroBytes swaps in a check for present but empty
// files.
void TRegistryCleaner::SearchHelpFiles(int GroupIndex,
                                       int ComboBoxIndex,
                                       bool wow,
                                       const std::wstring& SubKey,
                                       bool zeroBytes) {
    const RcPlace place = Machine(
        (wow ? L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\" : L"SOFTWARE\\Microsoft\\Windows\\") + SubKey);
    ValueScan scan;
    // The name is the help file, the data its folder.
    scan.pathOf = [&](const RcKey& key, const std::wstring& name) {
        std::wstring folder = key.Text(name);
        if (folder.empty() || folder.back() != L'\\')
            folder += L'\\';
        std::wstring path = folder == L"\\" ? std::wstring() : folder + name;
        if (!wow)
            path = ReplaceProgramFiles64(path);
        return path.empty() ? path : CleanFilePath(path);
    };
    if (zeroBytes) {
        // A path must have drive form, exist and be zero bytes long; the test's empty.hlp is the
        // only such file.
        scan.isFinding = [&](const std::wstring& path) {
            return HasDrivePathForm(path) && FileIsPresent(path) && GetFileSizeByName(path) == 0;
        };
    }
    ScanValues(place, GroupIndex, ComboBoxIndex, scan);
}

// Checks one help value of a snap-in. Only string types count, paths under a Program Files
// variable or an "(x86)\" folder are skipped, and only missing files are reported.
void TRegistryCleaner::CheckSnapInHelpValue(int GroupIndex,
                                            int ComboBoxIndex,
                                            const RcPlace& snapIn,
                                            const std::wstring& name) {
    const RcKey key(snapIn.root, snapIn.key);
    const auto info = key.Info(name);
    if (!info || (info->type != REG_SZ && info->type != REG_EXPAND_SZ))
        return;
    const std::wstring text = key.Text(name);
    const std::wstring upperText = RcUpper(text);
    // Matching is done on the upper-cased text, so any case is caught, as with the test's {B} and
    // {C}.
    if (RcContains(upperText, L"%PROGRAMFILES%") || RcContains(upperText, L"(X86)\\"))
        return;
    const std::wstring path = text.empty() ? text : CleanFilePath(text);
    // The (x86) check is repeated on the cleaned path, since CleanFilePath can change the text.
    if (RcContains(RcUpper(path), L"(X86)\\") || !IsMissingFile(path))
        return;
    // The finding is shown as the file name after the last backslash, unless the snap-in has a
    // non-empty AssemblyName, as with {D}'s Snap.Assembly.
    std::wstring display = ExtractAfterLastChar(path, L'\\');
    const std::wstring assembly = key.Text(L"AssemblyName");
    if (!assembly.empty())
        display = assembly;
    AddValueFinding(path, display, GroupIndex, ComboBoxIndex, snapIn, name);
}

// Snap-ins are left alone when the SnapIns key cannot be written. Otherwise each snap-in's three
// help values are checked in a fixed order.
void TRegistryCleaner::SEARCH_MMC(int GroupIndex, int ComboBoxIndex, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const RcPlace place = Machine(L"SOFTWARE\\Microsoft\\MMC\\SnapIns");
    if (!RegKeyWritable(place.root, place.key))
        return;
    RcErrorModeScope errorMode;
    const std::vector<std::wstring> snapIns = RcKey(place.root, place.key).SubKeyNames();
    // All snap-ins are counted at once, before any is checked.
    Stat_KeysScanned += static_cast<std::uint32_t>(snapIns.size());
    ForEachEntry(snapIns, snapIns.size(), [&](const std::wstring& snapIn) {
        for (const wchar_t* value : {L"HelpTopic", L"LinkHelpTopic", L"LinkedHelpTopics"})
            CheckSnapInHelpValue(GroupIndex, ComboBoxIndex, {place.root, place.key + L"\\" + snapIn}, value);
    });
}

void TRegistryCleaner::SEARCH_FONTS(int GroupIndex, int ComboBoxIndex, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    // An empty Fonts folder setting ends the scan before any value is read.
    const std::wstring fonts = Trim(system_.fontsFolder);
    if (fonts.empty())
        return;
    ValueScan scan;
    // A bare file name lies in the Fonts folder.
    scan.pathOf = [&](const RcKey& key, const std::wstring& name) {
        const std::wstring file = key.Text(name);
        // Data without ":\" is joined to the Fonts folder: gone.ttf becomes <Fonts>\gone.ttf, and
        // empty data becomes <Fonts>\, which the test expects to be reported.
        return CleanFilePath(file.find(L":\\") == std::wstring::npos ? fonts + L"\\" + file : file);
    };
    ScanValues(Machine(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts"), GroupIndex, ComboBoxIndex,
               scan);
}

// Scans the current user's sound scheme: for each app and event, the .Current and .Default default
// values are checked, each as its own finding.
void TRegistryCleaner::SEARCH_MEDIA(int GroupIndex, int ComboBoxIndex, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const RcPlace base = User(L"AppEvents\\Schemes\\Apps");
    const RcKey baseKey(base.root, base.key);
    if (!baseKey)
        return;
    RcErrorModeScope errorMode;
    for (const std::wstring& app : baseKey.SubKeyNames()) {
        const RcKey appKey = baseKey.Sub(app);
        for (const std::wstring& event : appKey.SubKeyNames()) {
            // A false NextEntry skips the event without counting it, and the loops still run to
            // the end.
            if (!NextEntry())
                continue;
            ++Stat_KeysScanned;
            for (const wchar_t* which : {L".Current", L".Default"}) {
                const std::wstring relative = event + L"\\" + which;
                std::wstring path = appKey.Sub(relative).Text();
                // which[1] is 'C' only for .Current, so only that path goes through
                // ReplaceProgramFiles64.
                if (which[1] == L'C')
                    path = ReplaceProgramFiles64(path);
                path = CleanFilePath(path);
                const RcPlace sound{base.root, base.key + L"\\" + app + L"\\" + relative};
                if (!IsMissingFile(path) || !RegKeyWritable(sound.root, sound.key))
                    continue;
                // An empty value name targets the sound key's default value. The display name is
                // "event\.Current" or "event\.Default".
                Node* node = AddValueFinding(path, relative, GroupIndex, ComboBoxIndex, sound, {});
                if (!node)
                    continue;
                const std::wstring appName = appKey.Text();
                // AdditionalInfo is the app key's default value, or its key name when that value
                // trims to empty.
                node->Data.AdditionalInfo = Trim(appName).empty() ? app : appName;
            }
        }
    }
}
