// maintenance/rc_scan_history.cpp — scans of usage histories (Explorer's program usage counts,
// file-dialog recent lists, the program display-name cache, Paint and WordPad recent files) and
// of firewall rules that allow programs that are gone.
#include "core/environment.h"
#include "core/registry.h"
#include "maintenance/rc_reg.h"
#include "maintenance/rc_rules.h"
#include "maintenance/registry_optimizer.h"

void TRegistryCleaner::SEARCH_WINDOWSHISTORY_USERASSIST(int GroupIndex, int ComboBoxIndex) {
    if (gStopRequested.load() == 1)
        return;
    const RcPlace place = User(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist");
    RcErrorModeScope errorMode;
    const RcKey userAssist(place.root, place.key);
    for (const std::wstring& guid : userAssist.SubKeyNames()) {
        const std::wstring key = place.key + L"\\" + guid + L"\\Count";
        const std::vector<std::wstring> names = userAssist.Sub(guid + L"\\Count").ValueNames();
        Stat_ValuesScanned += static_cast<std::uint32_t>(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            ReportProgress(i, names.size());
            if (!NextEntry())
                continue;
            const std::wstring& name = names[i];
            const std::wstring decoded = Rot13Decode(name);
            auto report = [&](const std::wstring& path) {
                if (!IsMissingFile(path) || !RegKeyWritable(place.root, key))
                    return;
                if (Node* node = AddFinding(path, path, GroupIndex, ComboBoxIndex, place.root, key, name,
                                            {false, place.root, key, name}))
                    node->Data.DisplayName = node->Data.Filename;
            };
            // "UEME_RUNPATH:C:\..." (a usage prefix before the path) and plain paths.
            const size_t colon = decoded.find(L':');
            if (colon != std::wstring::npos)
                report(CleanFilePath(decoded.substr(colon + 1)));
            report(CleanFilePath(decoded));
        }
    }
}

void TRegistryCleaner::SEARCH_LOSTMRU(int GroupIndex, int ComboBoxIndex) {
    if (gStopRequested.load() == 1)
        return;
    const RcPlace place =
        User(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU");
    RcErrorModeScope errorMode;
    const RcKey mru(place.root, place.key);
    const std::vector<std::wstring> extensions = mru.SubKeyNames();
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        ReportProgress(i, extensions.size());
        if (!NextEntry())
            continue;
        const std::wstring& extension = extensions[i];
        ++Stat_KeysScanned;
        const RcKey list = mru.Sub(extension);
        const std::wstring key = place.key + L"\\" + extension;
        for (const std::wstring& name : list.ValueNames()) {
            if (RcUpper(name) == L"MRULIST")
                continue;
            const std::wstring path = CleanFilePath(ReplaceProgramFiles64(list.Text(name)));
            if (!IsMissingFile(path) || !RegKeyWritable(place.root, key))
                continue;
            AddFinding(path, extension, GroupIndex, ComboBoxIndex, place.root, key, name,
                       {false, place.root, key, name});
        }
    }
}

void TRegistryCleaner::SEARCH_MUI_CACHE(int GroupIndex, int ComboBoxIndex) {
    if (gStopRequested.load() == 1)
        return;
    const RcPlace place =
        User(system_.windowsMajor < 6
                 ? L"Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache"
                 : L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache");
    if (!RegKeyWritable(place.root, place.key))
        return;
    RcErrorModeScope errorMode;
    const std::vector<std::wstring> names = RcKey(place.root, place.key).ValueNames();
    Stat_ValuesScanned += static_cast<std::uint32_t>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        ReportProgress(i, names.size());
        if (!NextEntry())
            continue;
        const std::wstring& name = names[i];
        // Windows 10 appends ".FriendlyAppName" or ".ApplicationCompany" to the program's path.
        std::wstring path = ReplaceProgramFiles64(StripMuiCacheSuffix(name));
        if (!path.empty())
            path = CleanFilePath(path);
        if (!IsMissingFile(path))
            continue;
        AddFinding(path, name, GroupIndex, ComboBoxIndex, place.root, place.key, name,
                   {false, place.root, place.key, name});
    }
}

void TRegistryCleaner::SEARCH_MRU_APPLETS(int GroupIndex,
                                          int ComboBoxIndex,
                                          HKEY rootkey,
                                          const std::wstring& Key) {
    if (gStopRequested.load() == 1 || !RegKeyWritable(rootkey, Key))
        return;
    RcErrorModeScope errorMode;
    const RcKey list(rootkey, Key);
    const std::vector<std::wstring> names = list.ValueNames();
    Stat_ValuesScanned += static_cast<std::uint32_t>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        ReportProgress(i, names.size());
        if (!NextEntry())
            continue;
        const std::wstring& name = names[i];
        const std::wstring path = CleanFilePath(ReplaceProgramFiles64(list.Text(name)));
        if (!IsMissingFile(path))
            continue;
        if (Node* node = AddFinding(path, name, GroupIndex, ComboBoxIndex, rootkey, Key, name,
                                    {false, rootkey, Key, name}))
            node->Data.DisplayName = node->Data.Filename;
    }
}

void TRegistryCleaner::SEARCH_FIREWALL_RULES(int GroupIndex, int ComboBoxIndex) {
    if (gStopRequested.load() == 1)
        return;
    struct Rule {
        std::wstring key;
        std::wstring name;
    };
    std::vector<Rule> rules;
    HKEY root = nullptr;
    for (int set = 1; set <= 9; ++set) {
        const RcPlace place = Machine(L"SYSTEM\\ControlSet00" + std::to_wstring(set) +
                                      L"\\services\\SharedAccess\\Parameters\\FirewallPolicy\\FirewallRules");
        root = place.root;
        if (!RegKeyWritable(place.root, place.key))
            continue;
        for (std::wstring& name : RcKey(place.root, place.key).ValueNames())
            rules.push_back({place.key, std::move(name)});
    }
    Stat_KeysScanned += static_cast<std::uint32_t>(rules.size());
    const RcKey* open = nullptr;
    RcKey current;
    std::wstring currentKey;
    for (const Rule& rule : rules) {
        if (rule.key != currentKey || !open) {
            current = RcKey(root, rule.key);
            currentKey = rule.key;
            open = &current;
        }
        const std::wstring text = current.Text(rule.name);
        if (text.empty())
            continue;
        const std::wstring app = ParseFirewallRuleApp(text);
        if (!IsFirewallProgramPath(app) || FileIsPresent(app))
            continue;
        AddFinding(app, rule.name, GroupIndex, ComboBoxIndex, root, rule.key, rule.name,
                   {false, root, rule.key, rule.name});
    }
}
