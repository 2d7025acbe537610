// maintenance/rc_scan_filetypes.cpp — scans of file types (open commands and icons naming missing
// programs, empty type keys, extensions pointing at missing types), application registrations
// and the Explorer's per-user open-with lists.
#include "core/environment.h"
#include "core/registry.h"
#include "core/trim.h"
#include "maintenance/rc_reg.h"
#include "maintenance/rc_rules.h"
#include "maintenance/registry_optimizer.h"

namespace {
// Per-user Explorer key whose subkeys are named after extensions; both open-with scans read it
// through User().
const std::wstring kFileExts = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";

// True only when the counts can be read and both numbers match exactly. A key with no readable
// counts never matches, so the Applications scan skips it.
bool HasCounts(const RcKey& key, DWORD values, DWORD subKeys) {
    const auto counts = key.Counts();
    return counts && counts->values == values && counts->subKeys == subKeys;
}

// Exact comparison: callers upper-case the name with RcUpper and write the list items in upper
// case, so ".Key" becomes ".KEY" and matches.
bool IsOneOf(const std::wstring& upper, std::initializer_list<std::wstring_view> list) {
    for (std::wstring_view item : list) {
        if (upper == item)
            return true;
    }
    return false;
}

bool IsExtension(const std::wstring& name) {
    return !name.empty() && name[0] == L'.';
}

// The list scans skip class ids, and on Vista and later the journal-note extension.
bool SkipListEntry(const std::wstring& name, int windowsMajor) {
    // Any name starting with '{' is dropped. RcUpper makes the .JNT test case-blind, so ".jnt" is
    // skipped when windowsMajor is 10 and kept when it is 5.
    return name.empty() || name[0] == L'{' || (windowsMajor >= 6 && RcUpper(name) == L".JNT");
}
}  // namespace

// Lists the classes root's subkeys for the file-type scans. Dropping the cached class reads first
// keeps ReadClassSubKey's reads in step with the new list.
std::vector<std::wstring> TRegistryCleaner::ClassesKeyList() {
    ForgetClassReads();  // a new list: its keys are read afresh
    const RcPlace place = Classes({});
    std::vector<std::wstring> names = RcKey(place.root, place.key).SubKeyNames();
    Stat_KeysScanned += static_cast<std::uint32_t>(names.size());
    return names;
}

// Only invalidates; the next ExtensionOfType call rebuilds the map. The vectors are compared
// element by element, so a list refilled to the same length with other names still invalidates it.
void TRegistryCleaner::KeepExtensionsOf(const std::vector<std::wstring>& KeyListe) {
    // Once per scan: the names, not the list's address and length, decide whether the map is current.
    if (extensionMapValid_ && extensionList_ != KeyListe)
        extensionMapValid_ = false;
}

// Once per valid list, builds a map from each extension's upper-cased type to the extension, then
// looks the type up case-blind. A type that no extension names falls back to a dot plus the type,
// e.g. "gonefile" gives ".gonefile".
std::wstring TRegistryCleaner::ExtensionOfType(const std::vector<std::wstring>& KeyListe,
                                               const std::wstring& typeName) {
    // One read of every extension's type per key list, instead of one per finding.
    if (!extensionMapValid_) {
        // Without the clear, a type whose extension was removed would keep reporting the old one.
        extensionOfType_.clear();
        // The extensions' keys as the other scans over the list read them: each once.
        const RcPlace place = Classes({});
        KeepClassReadsOf(KeyListe, place);
        const RcKey classes(place.root, place.key);
        for (std::size_t index = 0; index < KeyListe.size(); ++index) {
            // The map key is the upper-cased default value. So ".ico1" naming "iconfile" and
            // ".ico2" naming "ICONFILE" share ICONFILE, and ".ico2", read later, stays.
            if (IsExtension(KeyListe[index]))  // the last one wins
                extensionOfType_[RcUpper(ReadClassSubKey(classes, KeyListe, index, {}).text)] =
                    KeyListe[index];
        }
        // The stored copy is what KeepExtensionsOf compares the next list against.
        extensionList_ = KeyListe;
        extensionMapValid_ = true;
    }
    auto found = extensionOfType_.find(RcUpper(typeName));
    return found == extensionOfType_.end() ? L"." + typeName : found->second;
}

// Replaces the 64-bit Program Files form, cleans the path and cuts after the first .exe; the
// test's quoted program followed by "%1" comes out as the bare path. A path containing \DVD
// MAKER\DVDMAKER.EXE, compared upper-cased, gives an empty string.
std::wstring TRegistryCleaner::ProgramOfCommand(const std::wstring& command) const {
    const std::wstring program = CutAfterFirstExe(CleanFilePath(ReplaceProgramFiles64(command)));
    return RcContains(RcUpper(program), L"\\DVD MAKER\\DVDMAKER.EXE") ? std::wstring() : program;
}

// A null node is ignored, since AddKeyFinding may return none. ExtensionOfType needs
// KeepExtensionsOf to have been called with the same list earlier in the scan.
void TRegistryCleaner::SetTypeFinding(Node* node,
                                      const std::vector<std::wstring>& KeyListe,
                                      const std::wstring& type) {
    if (!node)
        return;
    node->Data.Filename = node->Data.FullPath;
    node->Data.AdditionalInfo = ExtensionOfType(KeyListe, type);
}

// The verb checked is the shell key's default value, or "open" when that is empty. Editfile's
// shell names "edit", so only its edit command is probed and its missing open command is ignored.
void TRegistryCleaner::SEARCH_FILEFORMAT_WRONGEXE(const std::vector<std::wstring>& KeyListe,
                                                  int GroupIndex,
                                                  int ComboBoxIndex,
                                                  const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    KeepExtensionsOf(KeyListe);
    if (steps_.Stopped())
        return;
    RcErrorModeScope errorMode;
    const RcPlace place = Classes({});
    const RcKey classes(place.root, place.key);
    ForEachEntry(KeyListe, KeyListe.size(), [&](const std::wstring& name) {
        if (SkipListEntry(name, system_.windowsMajor))
            return;
        // Each key opened straight from the classes root: one opening less per type.
        const RcKey shell = classes.Sub(name + L"\\shell");
        if (shell.Missing())
            return;  // no verbs, so no command below them either (most extensions)
        std::wstring verb = shell.Text();
        if (verb.empty())
            verb = L"open";
        const std::wstring command = classes.Sub(name + L"\\shell\\" + verb + L"\\command").Text();
        if (command.empty())
            return;
        const std::wstring program = ProgramOfCommand(command);
        // The finding names the whole type key, e.g. HKCR\gonefile in the test, not the command
        // key.
        const RcPlace key{place.root, RcJoin(place.key, name)};
        if (IsMissingFile(program) && RegKeyWritable(key.root, key.key))
            SetTypeFinding(AddKeyFinding(program, name, GroupIndex, ComboBoxIndex, key), KeyListe, name);
    });
}

// An empty type has no subkeys, no default text and no value except an empty default: "emptyfile"
// and "defaultonly" in the test. CLSID is skipped by name.
void TRegistryCleaner::SEARCH_FILEFORMAT_EMPTY(const std::vector<std::wstring>& KeyListe,
                                               int GroupIndex,
                                               int ComboBoxIndex,
                                               const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const RcPlace place = Classes({});
    const RcKey classes(place.root, place.key);
    // ReadClassSubKey reads by list and index; here it follows KeepClassReadsOf for the same list
    // and place, as in ExtensionOfType.
    KeepClassReadsOf(KeyListe, place);
    ForEachEntry(KeyListe, KeyListe.size(), [&](std::size_t index, const std::wstring& name) {
        if (SkipListEntry(name, system_.windowsMajor) || RcUpper(name) == L"CLSID")
            return;
        const ClassSubKeyRead& type = ReadClassSubKey(classes, KeyListe, index, {});
        const auto& counts = type.counts;
        if (!counts || counts->subKeys != 0 || !type.text.empty())
            return;
        // No values, or only an empty default value (asked only then).
        if (counts->values > 1 || (counts->values == 1 && !classes.Sub(name).HasValue({})))
            return;
        const RcPlace key{place.root, RcJoin(place.key, name)};
        if (RegKeyWritable(key.root, key.key))
            AddKeyFinding({}, name, GroupIndex, ComboBoxIndex, key);
    });
}

// Names starting with '{' already fail IsExtension. In the test ".lost" names the absent
// "losttype" and is reported, while ".ok" names the present "editfile".
void TRegistryCleaner::SEARCH_FILEFORMAT_LINKMISSING(const std::vector<std::wstring>& KeyListe,
                                                     int GroupIndex,
                                                     int ComboBoxIndex,
                                                     const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const RcPlace place = Classes({});
    const RcKey classes(place.root, place.key);
    KeepClassReadsOf(KeyListe, place);
    ForEachEntry(KeyListe, KeyListe.size(), [&](std::size_t index, const std::wstring& name) {
        if (!IsExtension(name) || (system_.windowsMajor >= 6 && IsOneOf(RcUpper(name), {L".JNT", L".PANO"})))
            return;
        const std::wstring& typeName = ReadClassSubKey(classes, KeyListe, index, {}).text;
        // A type made only of blanks counts as none; the untrimmed name is the one looked up and
        // stored.
        if (Trim(typeName).empty() || ClassKeyOpens(classes, KeyListe, typeName))
            return;
        const RcPlace key{place.root, RcJoin(place.key, name)};
        if (!RegKeyWritable(key.root, key.key))
            return;
        if (Node* node = AddKeyFinding({}, name, GroupIndex, ComboBoxIndex, key)) {
            node->Data.MissingKey = typeName;
            node->Data.AdditionalInfo = typeName;
        }
    });
}

// Extension keys are skipped, and the finding names the DefaultIcon key itself rather than the
// type key.
void TRegistryCleaner::SEARCH_FILEFORMAT_WRONGICON(const std::vector<std::wstring>& KeyListe,
                                                   int GroupIndex,
                                                   int ComboBoxIndex,
                                                   const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    KeepExtensionsOf(KeyListe);
    if (steps_.Stopped())
        return;
    RcErrorModeScope errorMode;
    const RcPlace place = Classes({});
    const RcKey classes(place.root, place.key);
    ForEachEntry(KeyListe, KeyListe.size(), [&](const std::wstring& name) {
        if (SkipListEntry(name, system_.windowsMajor) || IsExtension(name))
            return;
        const RcKey icon = classes.Sub(name + L"\\DefaultIcon");
        if (!icon)
            return;
        bool skip = false;
        // CutIconIndex removes a trailing index such as ",-102" and may set skip, which leaves the
        // entry alone; in the test a missing .png icon gives no finding.
        std::wstring location = CutIconIndex(icon.Text(), skip);
        if (skip)
            return;
        location = CleanFilePath(ReplaceProgramFiles64(location));
        const RcPlace key{place.root, RcJoin(place.key, name + L"\\DefaultIcon")};
        if (IsMissingFile(location) && RegKeyWritable(key.root, key.key))
            SetTypeFinding(AddKeyFinding(location, name, GroupIndex, ComboBoxIndex, key), KeyListe, name);
    });
}

// Only .EXE entries of exactly the plain shape count: one open verb whose command key holds one
// value and nothing else. In the test named.exe also has a FriendlyAppName value, so
// HasCounts(app, 0, 1) fails and it is kept.
void TRegistryCleaner::SEARCH_FILEFORMAT_APPLICATIONS(int GroupIndex,
                                                      int ComboBoxIndex,
                                                      const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const RcPlace place = Classes(L"Applications");
    // Checked once for the parent key; if it fails, no entry is read.
    if (!RegKeyWritable(place.root, place.key))
        return;
    RcErrorModeScope errorMode;
    const RcKey applications(place.root, place.key);
    const std::vector<std::wstring> names = applications.SubKeyNames();
    ForEachEntry(names, names.size(), [&](const std::wstring& name) {
        ++Stat_KeysScanned;
        if (!RcEndsWith(RcUpper(name), L".EXE"))
            return;
        // Exactly one verb "open" with its command and nothing else.
        const RcKey app = applications.Sub(name);
        const RcKey shell = app.Sub(L"shell");
        const RcKey open = shell.Sub(L"open");
        const RcKey command = open.Sub(L"command");
        if (!HasCounts(app, 0, 1) || !HasCounts(shell, 0, 1) || !HasCounts(open, 0, 1) ||
            !HasCounts(command, 1, 0))
            return;
        const std::wstring text = command.Text();
        const std::wstring program = text.empty() ? text : ProgramOfCommand(text);
        if (!IsMissingFile(program))
            return;
        const std::wstring appKey = place.key + L"\\" + name;
        // Key is the command key, while the last argument carries the application key, which the
        // test expects as the target.
        if (Node* node = AddFinding(program, name, GroupIndex, ComboBoxIndex, place.root,
                                    appKey + L"\\shell\\open\\command", {}, {true, place.root, appKey, {}}))
            node->Data.Filename = program;
    });
}

// A finding needs no default text, no ProgID value and no subkey holding a value. In the test
// ".empty" is found, ".used" has a value in its OpenWithList and ".prog" has a ProgID.
void TRegistryCleaner::SEARCH_EMPTYOPENWITH(int GroupIndex, int ComboBoxIndex, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const RcPlace place = User(kFileExts);
    const RcKey fileExts(place.root, place.key);
    const std::vector<std::wstring> names = fileExts.SubKeyNames();
    ForEachEntry(names, names.size(), [&](const std::wstring& name) {
        ++Stat_KeysScanned;
        if (!IsExtension(name) ||
            IsOneOf(RcUpper(name), {L".MANIFEST", L".KEY", L".EXE", L".XHT", L".", L".XHTML", L".JSON"}))
            return;
        const RcKey ext = fileExts.Sub(name);
        if (!ext || !ext.Text().empty() || ext.HasValue(L"ProgID"))
            return;
        // Any subkey with a value ends the entry; a subkey whose counts can't be read does not.
        for (const std::wstring& list : ext.SubKeyNames()) {  // program lists, the user's choice
            const auto counts = ext.Sub(list).Counts();
            if (counts && counts->values > 0)
                return;
        }
        const RcPlace key{place.root, place.key + L"\\" + name};
        if (RegKeyWritable(key.root, key.key))
            AddKeyFinding({}, name, GroupIndex, ComboBoxIndex, key);
    });
}

// A finding is an extension with no key of that name under the classes root. In the test that is
// ".used"; ".prog" has such a key and ".empty" was already found.
void TRegistryCleaner::SEARCH_INVALID_OPENWITH(int GroupIndex,
                                               int ComboBoxIndex,
                                               const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const RcPlace place = User(kFileExts);
    const RcPlace classesPlace = Classes({});
    const RcKey classes(classesPlace.root, classesPlace.key);
    const std::vector<std::wstring> names = RcKey(place.root, place.key).SubKeyNames();
    ForEachEntry(names, names.size(), [&](const std::wstring& name) {
        ++Stat_KeysScanned;
        if (!IsExtension(name) ||
            IsOneOf(RcUpper(name), {L".MANIFEST", L".KEY", L".XHT", L".EXE", L".EPUB", L".EML"}) ||
            classes.HasSub(name))
            return;
        const RcPlace key{place.root, place.key + L"\\" + name};
        // Already reported as an empty list by the scan before.
        if (!FindFindingByKey(7, key.root, key.key) && RegKeyWritable(key.root, key.key))
            AddKeyFinding({}, name, GroupIndex, ComboBoxIndex, key);
    });
}
