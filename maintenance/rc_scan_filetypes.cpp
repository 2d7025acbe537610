// maintenance/rc_scan_filetypes.cpp — scans of file types (open commands and icons naming missing
// programs, empty type keys, extensions pointing at missing types), application registrations
// and the Explorer's per-user open-with lists.
#include <array>

#include "core/environment.h"
#include "core/registry.h"
#include "core/trim.h"
#include "maintenance/rc_reg.h"
#include "maintenance/rc_rules.h"
#include "maintenance/registry_optimizer.h"

namespace {
const std::wstring kFileExts = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";

bool IsDvdMaker(const std::wstring& path) {
    return RcContains(RcUpper(path), L"\\DVD MAKER\\DVDMAKER.EXE");
}

bool HasCounts(const RcKey& key, DWORD values, DWORD subKeys) {
    const auto counts = key.Counts();
    return counts && counts->values == values && counts->subKeys == subKeys;
}
}  // namespace

std::vector<std::wstring> TRegistryCleaner::ClassesKeyList() {
    const RcPlace place = Classes({});
    std::vector<std::wstring> names = RcKey(place.root, place.key).SubKeyNames();
    Stat_KeysScanned += static_cast<std::uint32_t>(names.size());
    return names;
}

std::wstring TRegistryCleaner::ExtensionOfType(const std::vector<std::wstring>& KeyListe,
                                               const std::wstring& typeName) {
    // One read of every extension's type per key list, instead of one per finding.
    if (extensionListId_ != &KeyListe || extensionListSize_ != KeyListe.size()) {
        extensionOfType_.clear();
        const RcPlace place = Classes({});
        const RcKey classes(place.root, place.key);
        for (const std::wstring& name : KeyListe) {
            if (!name.empty() && name[0] == L'.')
                extensionOfType_[RcUpper(classes.Sub(name).Text())] = name;  // the last one wins
        }
        extensionListId_ = &KeyListe;
        extensionListSize_ = KeyListe.size();
    }
    auto found = extensionOfType_.find(RcUpper(typeName));
    return found == extensionOfType_.end() ? L"." + typeName : found->second;
}

namespace {
// The list scans skip class ids, and on Vista and later the journal-note extension.
bool SkipListEntry(const std::wstring& name, int windowsMajor) {
    return name.empty() || name[0] == L'{' || (windowsMajor >= 6 && RcUpper(name) == L".JNT");
}
}  // namespace

void TRegistryCleaner::SEARCH_FILEFORMAT_WRONGEXE(const std::vector<std::wstring>& KeyListe,
                                                  int GroupIndex,
                                                  int ComboBoxIndex) {
    if (gStopRequested.load() == 1)
        return;
    RcErrorModeScope errorMode;
    const RcPlace place = Classes({});
    const RcKey classes(place.root, place.key);
    for (std::size_t i = 0; i < KeyListe.size(); ++i) {
        ReportProgress(i, KeyListe.size());
        if (!NextEntry())
            continue;
        const std::wstring& name = KeyListe[i];
        if (SkipListEntry(name, system_.windowsMajor))
            continue;
        const RcKey type = classes.Sub(name);
        if (!type)
            continue;
        std::wstring verb = type.Sub(L"shell").Text();
        if (verb.empty())
            verb = L"open";
        std::wstring command = type.Sub(L"shell\\" + verb + L"\\command").Text();
        if (command.empty())
            continue;
        command = CutAfterFirstExe(CleanFilePath(ReplaceProgramFiles64(command)));
        if (IsDvdMaker(command) || !IsMissingFile(command))
            continue;
        const std::wstring key = RcJoin(place.key, name);
        if (!RegKeyWritable(place.root, key))
            continue;
        Node* node = AddFinding(command, name, GroupIndex, ComboBoxIndex, place.root, key, {},
                                {true, place.root, key, {}});
        if (!node)
            continue;
        node->Data.Filename = command;
        node->Data.AdditionalInfo = ExtensionOfType(KeyListe, name);
    }
}

void TRegistryCleaner::SEARCH_FILEFORMAT_EMPTY(const std::vector<std::wstring>& KeyListe,
                                               int GroupIndex,
                                               int ComboBoxIndex) {
    if (gStopRequested.load() == 1)
        return;
    const RcPlace place = Classes({});
    const RcKey classes(place.root, place.key);
    for (std::size_t i = 0; i < KeyListe.size(); ++i) {
        ReportProgress(i, KeyListe.size());
        if (!NextEntry())
            continue;
        const std::wstring& name = KeyListe[i];
        if (SkipListEntry(name, system_.windowsMajor) || RcUpper(name) == L"CLSID")
            continue;
        const RcKey type = classes.Sub(name);
        const auto counts = type.Counts();
        if (!counts || counts->subKeys != 0 || !type.Text().empty())
            continue;
        // No values, or only an empty default value.
        if (counts->values > 1 || (counts->values == 1 && !type.HasValue({})))
            continue;
        const std::wstring key = RcJoin(place.key, name);
        if (!RegKeyWritable(place.root, key))
            continue;
        AddFinding({}, name, GroupIndex, ComboBoxIndex, place.root, key, {}, {true, place.root, key, {}});
    }
}

void TRegistryCleaner::SEARCH_FILEFORMAT_LINKMISSING(const std::vector<std::wstring>& KeyListe,
                                                     int GroupIndex,
                                                     int ComboBoxIndex) {
    if (gStopRequested.load() == 1)
        return;
    const RcPlace place = Classes({});
    const RcKey classes(place.root, place.key);
    for (std::size_t i = 0; i < KeyListe.size(); ++i) {
        ReportProgress(i, KeyListe.size());
        if (!NextEntry())
            continue;
        const std::wstring& name = KeyListe[i];
        if (name.empty() || name[0] != L'.')
            continue;
        const std::wstring upper = RcUpper(name);
        if (system_.windowsMajor >= 6 && (upper == L".JNT" || upper == L".PANO"))
            continue;
        const std::wstring typeName = classes.Sub(name).Text();
        if (Trim(typeName).empty() || classes.HasSub(typeName))
            continue;
        const std::wstring key = RcJoin(place.key, name);
        if (!RegKeyWritable(place.root, key))
            continue;
        if (Node* node = AddFinding({}, name, GroupIndex, ComboBoxIndex, place.root, key, {},
                                    {true, place.root, key, {}})) {
            node->Data.MissingKey = typeName;
            node->Data.AdditionalInfo = typeName;
        }
    }
}

void TRegistryCleaner::SEARCH_FILEFORMAT_WRONGICON(const std::vector<std::wstring>& KeyListe,
                                                   int GroupIndex,
                                                   int ComboBoxIndex) {
    if (gStopRequested.load() == 1)
        return;
    RcErrorModeScope errorMode;
    const RcPlace place = Classes({});
    const RcKey classes(place.root, place.key);
    for (std::size_t i = 0; i < KeyListe.size(); ++i) {
        ReportProgress(i, KeyListe.size());
        if (!NextEntry())
            continue;
        const std::wstring& name = KeyListe[i];
        if (SkipListEntry(name, system_.windowsMajor) || name[0] == L'.')
            continue;
        const RcKey icon = classes.Sub(name + L"\\DefaultIcon");
        if (!icon)
            continue;
        std::wstring location = icon.Text();
        bool skip = false;
        location = CutIconIndex(location, skip);
        if (skip)
            continue;
        location = CleanFilePath(ReplaceProgramFiles64(location));
        if (!IsMissingFile(location))
            continue;
        const std::wstring key = RcJoin(place.key, name + L"\\DefaultIcon");
        if (!RegKeyWritable(place.root, key))
            continue;
        Node* node = AddFinding(location, name, GroupIndex, ComboBoxIndex, place.root, key, {},
                                {true, place.root, key, {}});
        if (!node)
            continue;
        node->Data.Filename = location;
        node->Data.AdditionalInfo = ExtensionOfType(KeyListe, name);
    }
}

void TRegistryCleaner::SEARCH_FILEFORMAT_APPLICATIONS(int GroupIndex, int ComboBoxIndex) {
    if (gStopRequested.load() == 1)
        return;
    const RcPlace place = Classes(L"Applications");
    if (!RegKeyWritable(place.root, place.key))
        return;
    RcErrorModeScope errorMode;
    const RcKey applications(place.root, place.key);
    const std::vector<std::wstring> names = applications.SubKeyNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        ReportProgress(i, names.size());
        if (!NextEntry())
            continue;
        const std::wstring& name = names[i];
        ++Stat_KeysScanned;
        if (!RcEndsWith(RcUpper(name), L".EXE"))
            continue;
        // Exactly one verb "open" with its command and nothing else.
        const RcKey app = applications.Sub(name);
        const RcKey shell = app.Sub(L"shell");
        const RcKey open = shell.Sub(L"open");
        const RcKey command = open.Sub(L"command");
        if (!HasCounts(app, 0, 1) || !HasCounts(shell, 0, 1) || !HasCounts(open, 0, 1) ||
            !HasCounts(command, 1, 0))
            continue;
        std::wstring program = command.Text();
        if (program.empty())
            continue;
        program = CutAfterFirstExe(CleanFilePath(ReplaceProgramFiles64(program)));
        if (IsDvdMaker(program) || !IsMissingFile(program))
            continue;
        const std::wstring appKey = place.key + L"\\" + name;
        if (Node* node = AddFinding(program, name, GroupIndex, ComboBoxIndex, place.root,
                                    appKey + L"\\shell\\open\\command", {}, {true, place.root, appKey, {}}))
            node->Data.Filename = program;
    }
}

namespace {
bool IsOneOf(const std::wstring& upper, std::initializer_list<std::wstring_view> list) {
    for (std::wstring_view item : list) {
        if (upper == item)
            return true;
    }
    return false;
}
}  // namespace

void TRegistryCleaner::SEARCH_EMPTYOPENWITH(int GroupIndex, int ComboBoxIndex) {
    if (gStopRequested.load() == 1)
        return;
    const RcPlace place = User(kFileExts);
    const RcKey fileExts(place.root, place.key);
    const std::vector<std::wstring> names = fileExts.SubKeyNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        ReportProgress(i, names.size());
        if (!NextEntry())
            continue;
        const std::wstring& name = names[i];
        ++Stat_KeysScanned;
        if (name.empty() || name[0] != L'.')
            continue;
        if (IsOneOf(RcUpper(name), {L".MANIFEST", L".KEY", L".EXE", L".XHT", L".", L".XHTML", L".JSON"}))
            continue;
        const RcKey ext = fileExts.Sub(name);
        if (!ext || !ext.Text().empty() || ext.HasValue(L"ProgID"))
            continue;
        bool used = false;
        for (const std::wstring& list : ext.SubKeyNames()) {
            const auto counts = ext.Sub(list).Counts();
            used = used || (counts && counts->values > 0);
        }
        if (used)
            continue;
        const std::wstring key = place.key + L"\\" + name;
        if (!RegKeyWritable(place.root, key))
            continue;
        AddFinding({}, name, GroupIndex, ComboBoxIndex, place.root, key, {}, {true, place.root, key, {}});
    }
}

void TRegistryCleaner::SEARCH_INVALID_OPENWITH(int GroupIndex, int ComboBoxIndex) {
    if (gStopRequested.load() == 1)
        return;
    const RcPlace place = User(kFileExts);
    const RcPlace classesPlace = Classes({});
    const RcKey classes(classesPlace.root, classesPlace.key);
    const std::vector<std::wstring> names = RcKey(place.root, place.key).SubKeyNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        ReportProgress(i, names.size());
        if (!NextEntry())
            continue;
        const std::wstring& name = names[i];
        ++Stat_KeysScanned;
        if (name.empty() || name[0] != L'.')
            continue;
        if (IsOneOf(RcUpper(name), {L".MANIFEST", L".KEY", L".XHT", L".EXE", L".EPUB", L".EML"}) ||
            classes.HasSub(name))
            continue;
        const std::wstring key = place.key + L"\\" + name;
        // Already reported as an empty list by the scan before.
        if (FindFindingByKey(7, place.root, key) || !RegKeyWritable(place.root, key))
            continue;
        AddFinding({}, name, GroupIndex, ComboBoxIndex, place.root, key, {}, {true, place.root, key, {}});
    }
}
