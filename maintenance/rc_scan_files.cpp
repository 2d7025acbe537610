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

void TRegistryCleaner::SEARCH_SHARED(int GroupIndex, int ComboBoxIndex, bool USE_WOW6432Node_Now) {
    if (gStopRequested.load() == 1)
        return;
    const RcPlace place =
        Machine(USE_WOW6432Node_Now ? L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\SharedDLLS"
                                    : L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLS");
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
        std::wstring path = USE_WOW6432Node_Now ? name : ReplaceProgramFiles64(name);
        path = CleanFilePath(path);
        if (!IsMissingFile(path))
            continue;
        if (Node* node = AddFinding(path, name, GroupIndex, ComboBoxIndex, place.root, place.key, name,
                                    {false, place.root, place.key, name}))
            node->Data.DisplayName = node->Data.Filename;
    }
}

void TRegistryCleaner::SEARCH_HELPFILES(int GroupIndex,
                                        int ComboBoxIndex,
                                        bool USE_WOW6432Node_Now,
                                        const std::wstring& SubKey) {
    SearchHelpFiles(GroupIndex, ComboBoxIndex, USE_WOW6432Node_Now, SubKey, false);
}

void TRegistryCleaner::SEARCH_HELPFILES_ZEROBYTES(int GroupIndex,
                                                  int ComboBoxIndex,
                                                  bool USE_WOW6432Node_Now,
                                                  const std::wstring& SubKey) {
    SearchHelpFiles(GroupIndex, ComboBoxIndex, USE_WOW6432Node_Now, SubKey, true);
}

void TRegistryCleaner::SearchHelpFiles(int GroupIndex,
                                       int ComboBoxIndex,
                                       bool wow,
                                       const std::wstring& SubKey,
                                       bool zeroBytes) {
    if (gStopRequested.load() == 1)
        return;
    const RcPlace place = Machine(
        (wow ? L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\" : L"SOFTWARE\\Microsoft\\Windows\\") + SubKey);
    if (!RegKeyWritable(place.root, place.key))
        return;
    RcErrorModeScope errorMode;
    const RcKey key(place.root, place.key);
    const std::vector<std::wstring> names = key.ValueNames();
    Stat_ValuesScanned += static_cast<std::uint32_t>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        ReportProgress(i, names.size());
        if (!NextEntry())
            continue;
        const std::wstring& name = names[i];
        std::wstring folder = key.Text(name);
        if (folder.empty() || folder.back() != L'\\')
            folder += L'\\';
        std::wstring path = folder == L"\\" ? std::wstring() : folder + name;
        if (!wow)
            path = ReplaceProgramFiles64(path);
        if (!path.empty())
            path = CleanFilePath(path);
        if (!HasDrivePathForm(path))
            continue;
        if (zeroBytes) {
            if (!FileIsPresent(path) || GetFileSizeByName(path) != 0)
                continue;
        } else if (FileIsPresent(path)) {
            continue;
        }
        AddFinding(path, name, GroupIndex, ComboBoxIndex, place.root, place.key, name,
                   {false, place.root, place.key, name});
    }
}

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
    if (RcContains(upperText, L"%PROGRAMFILES%") || RcContains(upperText, L"(X86)\\"))
        return;
    const std::wstring path = text.empty() ? text : CleanFilePath(text);
    if (RcContains(RcUpper(path), L"(X86)\\") || !IsMissingFile(path))
        return;
    std::wstring display = ExtractAfterLastChar(path, L'\\');
    const std::wstring assembly = key.Text(L"AssemblyName");
    if (!assembly.empty())
        display = assembly;
    AddFinding(path, display, GroupIndex, ComboBoxIndex, snapIn.root, snapIn.key, name,
               {false, snapIn.root, snapIn.key, name});
}

void TRegistryCleaner::SEARCH_MMC(int GroupIndex, int ComboBoxIndex) {
    if (gStopRequested.load() == 1)
        return;
    const RcPlace place = Machine(L"SOFTWARE\\Microsoft\\MMC\\SnapIns");
    if (!RegKeyWritable(place.root, place.key))
        return;
    RcErrorModeScope errorMode;
    const std::vector<std::wstring> snapIns = RcKey(place.root, place.key).SubKeyNames();
    Stat_KeysScanned += static_cast<std::uint32_t>(snapIns.size());
    for (std::size_t i = 0; i < snapIns.size(); ++i) {
        ReportProgress(i, snapIns.size());
        if (!NextEntry())
            continue;
        const RcPlace snapIn{place.root, place.key + L"\\" + snapIns[i]};
        for (const wchar_t* value : {L"HelpTopic", L"LinkHelpTopic", L"LinkedHelpTopics"})
            CheckSnapInHelpValue(GroupIndex, ComboBoxIndex, snapIn, value);
    }
}

void TRegistryCleaner::SEARCH_FONTS(int GroupIndex, int ComboBoxIndex) {
    if (gStopRequested.load() == 1)
        return;
    const RcPlace place = Machine(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts");
    if (!RegKeyWritable(place.root, place.key))
        return;
    const std::wstring fonts = Trim(system_.fontsFolder);
    if (fonts.empty())
        return;
    RcErrorModeScope errorMode;
    const RcKey key(place.root, place.key);
    const std::vector<std::wstring> names = key.ValueNames();
    Stat_ValuesScanned += static_cast<std::uint32_t>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        ReportProgress(i, names.size());
        if (!NextEntry())
            continue;
        const std::wstring& name = names[i];
        const std::wstring file = key.Text(name);
        std::wstring path = file.find(L":\\") == std::wstring::npos ? fonts + L"\\" + file : file;
        path = CleanFilePath(path);
        if (!IsMissingFile(path))
            continue;
        AddFinding(path, name, GroupIndex, ComboBoxIndex, place.root, place.key, name,
                   {false, place.root, place.key, name});
    }
}

void TRegistryCleaner::SEARCH_MEDIA(int GroupIndex, int ComboBoxIndex) {
    if (gStopRequested.load() == 1)
        return;
    const RcPlace base = User(L"AppEvents\\Schemes\\Apps");
    const RcKey baseKey(base.root, base.key);
    if (!baseKey)
        return;
    RcErrorModeScope errorMode;
    for (const std::wstring& app : baseKey.SubKeyNames()) {
        const RcKey appKey = baseKey.Sub(app);
        for (const std::wstring& event : appKey.SubKeyNames()) {
            if (!NextEntry())
                continue;
            ++Stat_KeysScanned;
            for (const wchar_t* which : {L".Current", L".Default"}) {
                const bool current = which[1] == L'C';
                const std::wstring relative = event + L"\\" + which;
                std::wstring path = appKey.Sub(relative).Text();
                if (current)
                    path = ReplaceProgramFiles64(path);
                path = CleanFilePath(path);
                const std::wstring keyPath = base.key + L"\\" + app + L"\\" + relative;
                if (!IsMissingFile(path) || !RegKeyWritable(base.root, keyPath))
                    continue;
                Node* node = AddFinding(path, keyPath, GroupIndex, ComboBoxIndex, base.root, keyPath, {},
                                        {false, base.root, keyPath, {}});
                if (!node)
                    continue;
                node->Data.DisplayName = relative;
                node->Data.AdditionalInfo = app;
                const std::wstring appName = appKey.Text();
                if (!Trim(appName).empty())
                    node->Data.AdditionalInfo = appName;
            }
        }
    }
}
