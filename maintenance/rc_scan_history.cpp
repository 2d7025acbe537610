// maintenance/rc_scan_history.cpp — scans of usage histories (Explorer's program usage counts,
// file-dialog recent lists, the program display-name cache, Paint and WordPad recent files) and
// of firewall rules that allow programs that are gone.
#include "core/environment.h"
#include "core/registry.h"
#include "maintenance/rc_reg.h"
#include "maintenance/rc_rules.h"
#include "maintenance/registry_optimizer.h"

// Reports UserAssist Count values whose ROT13-decoded names lead to missing files. Each decoded
// name is tried twice, once after its first colon for prefixed entries and once whole. Each try
// that finds a missing file adds a value finding under the encoded name.
void TRegistryCleaner::SEARCH_WINDOWSHISTORY_USERASSIST(int GroupIndex,
                                                        int ComboBoxIndex,
                                                        const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const RcPlace place = User(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist");
    RcErrorModeScope errorMode;
    const RcKey userAssist(place.root, place.key);
    for (const std::wstring& guid : userAssist.SubKeyNames()) {
        const RcPlace count{place.root, place.key + L"\\" + guid + L"\\Count"};
        const std::vector<std::wstring> names = userAssist.Sub(guid + L"\\Count").ValueNames();
        // Values are counted per GUID key, before any is decoded.
        Stat_ValuesScanned += static_cast<std::uint32_t>(names.size());
        ForEachEntry(names, names.size(), [&](const std::wstring& name) {
            const std::wstring decoded = Rot13Decode(name);
            auto report = [&](const std::wstring& path) {
                if (!IsMissingFile(path) || !RegKeyWritable(count.root, count.key))
                    return;
                // The Count key and the encoded value name locate the finding; its display name is
                // set to the Filename the finding was given.
                if (Node* node = AddValueFinding(path, path, GroupIndex, ComboBoxIndex, count, name))
                    node->Data.DisplayName = node->Data.Filename;
            };
            // "UEME_RUNPATH:C:\..." (a usage prefix before the path) and plain paths.
            const size_t colon = decoded.find(L':');
            if (colon != std::wstring::npos)
                report(CleanFilePath(decoded.substr(colon + 1)));
            report(CleanFilePath(decoded));
        });
    }
}

// Walks each extension list under OpenSaveMRU and reports values whose data, once cleaned, names a
// missing file. The test expects no finding for a missing UNC path.
void TRegistryCleaner::SEARCH_LOSTMRU(int GroupIndex, int ComboBoxIndex, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const RcPlace place =
        User(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU");
    RcErrorModeScope errorMode;
    const RcKey mru(place.root, place.key);
    const std::vector<std::wstring> extensions = mru.SubKeyNames();
    ForEachEntry(extensions, extensions.size(), [&](const std::wstring& extension) {
        ++Stat_KeysScanned;
        const RcKey list = mru.Sub(extension);
        const RcPlace key{place.root, place.key + L"\\" + extension};
        for (const std::wstring& name : list.ValueNames()) {
            // Upper-cased, so any spelling of MRUList is skipped, even when its data is a missing
            // path.
            if (RcUpper(name) == L"MRULIST")  // the list's order, never a file
                continue;
            const std::wstring path = CleanFilePath(ReplaceProgramFiles64(list.Text(name)));
            if (IsMissingFile(path) && RegKeyWritable(key.root, key.key))
                AddValueFinding(path, extension, GroupIndex, ComboBoxIndex, key, name);
        }
    });
}

// The key depends on windowsMajor: below 6 it is the ShellNoRoam MuiCache, otherwise the one under
// Local Settings. Here the value name, not its data, carries the path.
void TRegistryCleaner::SEARCH_MUI_CACHE(int GroupIndex, int ComboBoxIndex, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    const RcPlace place =
        User(system_.windowsMajor < 6
                 ? L"Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache"
                 : L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache");
    ValueScan scan;
    // Windows 10 appends ".FriendlyAppName" or ".ApplicationCompany" to the program's path.
    scan.pathOf = [&](const RcKey&, const std::wstring& name) {
        const std::wstring path = ReplaceProgramFiles64(StripMuiCacheSuffix(name));
        // An empty path is returned as is, without CleanFilePath.
        return path.empty() ? path : CleanFilePath(path);
    };
    ScanValues(place, GroupIndex, ComboBoxIndex, scan);
}

// Same value scan as the MuiCache, but the path is the value's data and the display name is the
// file name, e.g. "gone.bmp" in the test.
void TRegistryCleaner::SEARCH_MRU_APPLETS(int GroupIndex,
                                          int ComboBoxIndex,
                                          HKEY rootkey,
                                          const std::wstring& Key,
                                          const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    ValueScan scan;
    scan.pathOf = [&](const RcKey& key, const std::wstring& name) {
        return CleanFilePath(ReplaceProgramFiles64(key.Text(name)));
    };
    scan.displayFilename = true;
    ScanValues({rootkey, Key}, GroupIndex, ComboBoxIndex, scan);
}

// Rules from ControlSet001 to ControlSet009 are gathered first, only from writable sets; then each
// rule's App field is checked. A missing program gives one finding per control set that holds the
// rule.
void TRegistryCleaner::SEARCH_FIREWALL_RULES(int GroupIndex, int ComboBoxIndex, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    // All rules of the nine control sets first, then their programs.
    struct RuleSet {
        RcPlace place;
        std::vector<std::wstring> names;
    };
    std::vector<RuleSet> sets;
    for (int set = 1; set <= 9; ++set) {
        const RcPlace place = Machine(L"SYSTEM\\ControlSet00" + std::to_wstring(set) +
                                      L"\\services\\SharedAccess\\Parameters\\FirewallPolicy\\FirewallRules");
        if (!RegKeyWritable(place.root, place.key))
            continue;
        // Stat_KeysScanned grows by the number of rule values in each set; in the test, 2 sets of
        // 6 values give 12.
        sets.push_back({place, RcKey(place.root, place.key).ValueNames()});
        Stat_KeysScanned += static_cast<std::uint32_t>(sets.back().names.size());
    }
    for (const RuleSet& set : sets) {
        const RcKey rules(set.place.root, set.place.key);
        for (const std::wstring& name : set.names) {
            const std::wstring text = rules.Text(name);
            // Empty text is never parsed, and the parsed App must pass IsFirewallProgramPath
            // before the file is probed.
            const std::wstring app = text.empty() ? text : ParseFirewallRuleApp(text);
            // No path cleaning: a program given through a variable is never reported.
            if (IsFirewallProgramPath(app) && !FileIsPresent(app))
                AddValueFinding(app, name, GroupIndex, ComboBoxIndex, set.place, name);
        }
    }
}
