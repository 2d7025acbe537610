// maintenance/rc_scan_com.cpp — scans of COM class registrations (missing server libraries and
// toolbox bitmaps, empty server and bitmap keys, unregistered type libraries), of type library
// help folders and of interfaces naming unregistered type libraries; each also over the 32-bit
// branch on 64-bit Windows.
#include "core/environment.h"
#include "core/registry.h"
#include "core/trim.h"
#include "maintenance/rc_reg.h"
#include "maintenance/rc_rules.h"
#include "maintenance/registry_optimizer.h"

namespace {
// Picks the CLSID branch relative to the classes place that Classes() resolves: true gives the
// 32-bit view's branch, false the native one.
std::wstring ClassBase(bool wow) {
    return wow ? L"WOW6432Node\\CLSID" : L"CLSID";
}

// The class's name: its default value, else its id.
std::wstring ClassName(const RcKey& base, const std::wstring& id) {
    // Sub(id).Text() reads the class key's default value. When that value is empty, the braced id
    // itself becomes the name shown.
    std::wstring name = base.Sub(id).Text();
    return name.empty() ? id : name;
}

// A library counts as registered when either branch holds its key, so a class that names a library
// registered only in the other branch is not reported. In the class test, {I} names kLib, which
// exists only under Wow6432Node\TypeLib, and neither branch reports it.
bool IsTypeLibRegistered(const RcKey& classes, const std::wstring& id) {
    return classes.HasSub(L"TypeLib\\" + id) || classes.HasSub(L"Wow6432Node\\TypeLib\\" + id);
}

// The braced id of a type library that `owner`\TypeLib names and neither branch registers; empty
// otherwise (no reference, not an id, registered).
std::wstring UnregisteredTypeLib(const RcKey& classes, const RcKey& owner, const std::wstring& id) {
    // The empty check comes first, so library[0] is never read from an empty string. A value such
    // as "NotAnId" fails the brace test and gives empty, as does a library found in either branch.
    const std::wstring library = owner.Sub(id + L"\\TypeLib").Text();
    if (library.empty() || library[0] != L'{' || IsTypeLibRegistered(classes, library))
        return {};
    return library;
}
}  // namespace

// Each call adds the full number of subkeys to Stat_KeysScanned, so listing both branches counts
// both. The names become the KeyListe of the class scans below.
std::vector<std::wstring> TRegistryCleaner::ClsidKeyList(bool USE_WOW6432Node_Now) {
    ForgetClassReads();  // a new list: its classes are read afresh
    const RcPlace place = Classes(ClassBase(USE_WOW6432Node_Now));
    std::vector<std::wstring> names = RcKey(place.root, place.key).SubKeyNames();
    Stat_KeysScanned += static_cast<std::uint32_t>(names.size());
    return names;
}

// Drops the cached sub-key reads together with the list and name index they were built for. All
// three go together because reads are looked up by position in that list.
void TRegistryCleaner::ForgetClassReads() noexcept {
    classReads_.clear();
    classReadList_.clear();
    classNameIndex_.clear();
}

// Keeps the read cache only while scans use the same class place and an equal name list; any
// difference clears it. An empty cache then adopts the new list and place with a fresh name index,
// so a 32-bit scan never reuses the native branch's reads.
void TRegistryCleaner::KeepClassReadsOf(const std::vector<std::wstring>& KeyListe, const RcPlace& place) {
    // The names, not the list's address and length, decide whether the reads are current.
    if (!classReads_.empty() && (classReadPlace_.root != place.root || classReadPlace_.key != place.key ||
                                 classReadList_ != KeyListe))
        ForgetClassReads();
    // This is reached with reads still present only when they belong to this list and place, and
    // then the stored list and index stay as they are.
    if (classReads_.empty()) {
        classReadList_ = KeyListe;
        classReadPlace_ = place;
        classNameIndex_.clear();
    }
}

// Answers whether a key opens under classes. A listed name is checked through its position in
// KeyListe, so the read is cached and shared with the scans.
bool TRegistryCleaner::ClassKeyOpens(const RcKey& classes,
                                     const std::vector<std::wstring>& KeyListe,
                                     const std::wstring& name) {
    // The index is built once per list from upper-cased names. try_emplace keeps the first
    // position when two names differ only in case.
    if (classNameIndex_.empty()) {
        for (std::size_t index = 0; index < KeyListe.size(); ++index)
            classNameIndex_.try_emplace(RcUpper(KeyListe[index]), index);
    }
    // A name not in the list (a path, or a key made since) is asked of the registry.
    const auto found = classNameIndex_.find(RcUpper(name));
    if (found == classNameIndex_.end())
        return classes.HasSub(name);
    // An empty subKey makes ReadClassSubKey open the class key itself.
    return ReadClassSubKey(classes, KeyListe, found->second, {}).opened;
}

// Caches one read per sub-key name and list position, filled on first use and returned by
// reference into classReads_. While the list stays the same, the missing-file and empty-key scans
// of InprocServer32 read each class only once between them.
const TRegistryCleaner::ClassSubKeyRead& TRegistryCleaner::ReadClassSubKey(
    const RcKey& base,
    const std::vector<std::wstring>& KeyListe,
    std::size_t index,
    const std::wstring& subKey) {
    std::vector<std::optional<ClassSubKeyRead>>& reads = classReads_[subKey];
    // A slot vector of another length belongs to an older list, so it is refilled with empty slots
    // of the current length. index must be below KeyListe.size().
    if (reads.size() != KeyListe.size())
        reads.assign(KeyListe.size(), std::nullopt);
    std::optional<ClassSubKeyRead>& read = reads[index];
    if (!read) {
        ClassSubKeyRead fresh;
        // Example: id {A} with subKey InprocServer32 opens base\{A}\InprocServer32, and an empty
        // subKey opens base\{A}.
        const RcKey sub = base.Sub(subKey.empty() ? KeyListe[index] : KeyListe[index] + L"\\" + subKey);
        // A key that does not open keeps empty text and no counts, which the empty-key scan treats
        // as nothing to report.
        fresh.opened = static_cast<bool>(sub);
        if (fresh.opened) {
            fresh.text = sub.Text();
            fresh.counts = sub.Counts();
        }
        read = std::move(fresh);
    }
    return *read;
}

void TRegistryCleaner::SearchClassFile(const std::vector<std::wstring>& KeyListe,
                                       int GroupIndex,
                                       int ComboBoxIndex,
                                       bool wow,
                                       const std::wstring& subKey,
                                       bool iconLocation) {
    if (steps_.Stopped())
        return;
    // The error-mode scope lasts for the whole pass over the list, including every file check.
    RcErrorModeScope errorMode;
    const RcPlace place = Classes(ClassBase(wow));
    KeepClassReadsOf(KeyListe, place);
    const RcKey base(place.root, place.key);
    ForEachEntry(KeyListe, KeyListe.size() + 2, [&](std::size_t index, const std::wstring& id) {
        const std::wstring relative = id + L"\\" + subKey;
        // This is the cached default value of id\subKey. An absent key and an empty value both end
        // the entry here.
        std::wstring path = ReadClassSubKey(base, KeyListe, index, subKey).text;
        if (path.empty())
            return;
        if (iconLocation) {  // "library,index": the index is cut off
            bool skip = false;
            // CutIconIndex may set skip, and such an entry is dropped without a file check. The
            // test's "gone.dll, 4" is reported with FullPath equal to the file alone.
            path = CutIconIndex(path, skip);
            if (skip)
                return;
        }
        // Only native-branch paths go through ReplaceProgramFiles64; 32-bit branch text is cleaned
        // as written.
        if (!wow)
            path = ReplaceProgramFiles64(path);
        path = CleanFilePath(path);
        const RcPlace key{place.root, place.key + L"\\" + relative};
        // The file test runs first, so the key's writability is asked only for entries about to be
        // reported. A present file, such as the test's here.dll or the bare ole32.dll, ends the
        // entry.
        if (!IsMissingFile(path) || !RegKeyWritable(key.root, key.key))
            return;
        // The finding targets the sub-key, not the class key, and is named after the class. The
        // cleaned path is stored as its file name when a node is created.
        if (Node* node = AddKeyFinding(path, ClassName(base, id), GroupIndex, ComboBoxIndex, key))
            node->Data.Filename = path;
    });
}

// Scans ToolBoxBitmap32 values, which hold "library,index", in the branch the flag picks. The
// hooks scope lasts for the call.
void TRegistryCleaner::SEARCH_COM_TOOLBOXBITMAP(const std::vector<std::wstring>& KeyListe,
                                                int GroupIndex,
                                                int ComboBoxIndex,
                                                bool USE_WOW6432Node_Now,
                                                const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    SearchClassFile(KeyListe, GroupIndex, ComboBoxIndex, USE_WOW6432Node_Now, L"ToolBoxBitmap32", true);
}

// The same scan over InprocServer32, whose value is a plain path with no index to cut.
void TRegistryCleaner::SEARCH_COM_INPROCSERVER32(const std::vector<std::wstring>& KeyListe,
                                                 int GroupIndex,
                                                 int ComboBoxIndex,
                                                 bool USE_WOW6432Node_Now,
                                                 const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    SearchClassFile(KeyListe, GroupIndex, ComboBoxIndex, USE_WOW6432Node_Now, L"InprocServer32", false);
}

// Reports class sub-keys that exist but hold nothing: no values, no sub-keys and a default text
// that trims to empty. Such a finding carries no file.
void TRegistryCleaner::SearchEmptyClassSubKey(const std::vector<std::wstring>& KeyListe,
                                              int GroupIndex,
                                              int ComboBoxIndex,
                                              bool wow,
                                              const std::wstring& subKey) {
    if (steps_.Stopped())
        return;
    RcErrorModeScope errorMode;
    const RcPlace place = Classes(ClassBase(wow));
    KeepClassReadsOf(KeyListe, place);
    const RcKey base(place.root, place.key);
    ForEachEntry(KeyListe, KeyListe.size() + 2, [&](std::size_t index, const std::wstring& id) {
        const std::wstring relative = id + L"\\" + subKey;
        const ClassSubKeyRead& sub = ReadClassSubKey(base, KeyListe, index, subKey);
        const auto& counts = sub.counts;
        // No counts means the key did not open, so absent sub-keys are never reported. In the
        // test, {D}'s ThreadingModel value keeps its InprocServer32 out, while {E}'s bare keys are
        // reported.
        if (!counts || counts->values != 0 || counts->subKeys != 0 || !Trim(sub.text).empty())
            return;
        const RcPlace key{place.root, place.key + L"\\" + relative};
        if (RegKeyWritable(key.root, key.key))
            AddKeyFinding({}, ClassName(base, id), GroupIndex, ComboBoxIndex, key);
    });
}

void TRegistryCleaner::SEARCH_COM_EMPTY_TOOLBOXBITMAP(const std::vector<std::wstring>& KeyListe,
                                                      int GroupIndex,
                                                      int ComboBoxIndex,
                                                      bool USE_WOW6432Node_Now,
                                                      const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    SearchEmptyClassSubKey(KeyListe, GroupIndex, ComboBoxIndex, USE_WOW6432Node_Now, L"ToolBoxBitmap32");
}

void TRegistryCleaner::SEARCH_COM_EMPTY_INPROCSERVER32(const std::vector<std::wstring>& KeyListe,
                                                       int GroupIndex,
                                                       int ComboBoxIndex,
                                                       bool USE_WOW6432Node_Now,
                                                       const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    SearchEmptyClassSubKey(KeyListe, GroupIndex, ComboBoxIndex, USE_WOW6432Node_Now, L"InprocServer32");
}

void TRegistryCleaner::SEARCH_COM_EMPTY_INPROCSERVER(const std::vector<std::wstring>& KeyListe,
                                                     int GroupIndex,
                                                     int ComboBoxIndex,
                                                     bool USE_WOW6432Node_Now,
                                                     const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    SearchEmptyClassSubKey(KeyListe, GroupIndex, ComboBoxIndex, USE_WOW6432Node_Now, L"InprocServer");
}

// Reports class TypeLib keys naming a library that neither branch registers. It reads the registry
// directly rather than through the class read cache.
void TRegistryCleaner::SEARCH_COM_TYPELIB_INVALID(const std::vector<std::wstring>& KeyListe,
                                                  int GroupIndex,
                                                  int ComboBoxIndex,
                                                  bool USE_WOW6432Node_Now,
                                                  const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    // Classes({}) is the place under which both TypeLib branches are looked up, whichever branch
    // is scanned.
    const RcPlace classesPlace = Classes({});
    const RcKey classes(classesPlace.root, classesPlace.key);
    const RcPlace place = Classes(ClassBase(USE_WOW6432Node_Now));
    const RcKey base(place.root, place.key);
    // The 32-bit pass skips an id whose native TypeLib key is already a finding of this group.
    // That check only has effect when the native pass runs first, which is why the test's {H} is
    // reported once.
    ForEachEntry(KeyListe, KeyListe.size() + 2, [&](const std::wstring& id) {
        const std::wstring library = UnregisteredTypeLib(classes, base, id);
        if (library.empty())
            return;
        // Reported from the native branch already.
        if (USE_WOW6432Node_Now &&
            FindFindingByKey(GroupIndex, place.root, Classes(L"CLSID\\" + id + L"\\TypeLib").key))
            return;
        // The key reported is CLSID\id\TypeLib of the scanned branch, and the library id goes to
        // AdditionalInfo as its HKEY_CLASSES_ROOT path.
        const RcPlace key{place.root, place.key + L"\\" + id + L"\\TypeLib"};
        if (!RegKeyWritable(key.root, key.key))
            return;
        if (Node* node = AddKeyFinding({}, ClassName(base, id), GroupIndex, ComboBoxIndex, key))
            node->Data.AdditionalInfo = L"HKEY_CLASSES_ROOT\\TypeLib\\" + library;
    });
}

// Walks every version of every type library in one branch and reports HELPDIR keys that exist but
// are blank: no sub-keys, at most one value and empty default text.
void TRegistryCleaner::SEARCH_TYPELIB_EMPTY_HELPDIR(int GroupIndex,
                                                    int ComboBoxIndex,
                                                    bool USE_WOW6432Node_Now,
                                                    const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const RcPlace place = Classes(USE_WOW6432Node_Now ? L"Wow6432Node\\TypeLib" : L"TypeLib");
    const RcKey base(place.root, place.key);
    const std::vector<std::wstring> libraries = base.SubKeyNames();
    ForEachEntry(libraries, libraries.size(), [&](const std::wstring& library) {
        // Only libraries are counted, not their versions.
        ++Stat_KeysScanned;
        const RcKey libraryKey = base.Sub(library);
        for (const std::wstring& version : libraryKey.SubKeyNames()) {
            const RcKey versionKey = libraryKey.Sub(version);
            const RcKey help = versionKey.Sub(L"HELPDIR");
            const auto counts = help.Counts();
            // One value is let through so that an empty default value still counts as blank. The
            // test's 1.0 HELPDIR with an empty default is reported, while 2.0's "C:\Help" gives
            // non-empty text and is kept.
            if (!counts || counts->values >= 2 || counts->subKeys != 0 || !help.Text().empty())
                continue;
            const std::wstring relative = library + L"\\" + version + L"\\HELPDIR";
            // As with classes, a 32-bit entry whose native TypeLib path is already a finding is
            // skipped. In the test, the 32-bit kLib 1.0 is dropped and kGoneLib 3.0 is not.
            if (USE_WOW6432Node_Now &&
                FindFindingByKey(GroupIndex, place.root, Classes(L"TypeLib\\" + relative).key))
                continue;
            // The version key's default value names the library; without it the name is
            // "library\version", as with the test's kGoneLib\3.0.
            std::wstring name = versionKey.Text();
            if (name.empty())
                name = library + L"\\" + version;
            const RcPlace key{place.root, place.key + L"\\" + relative};
            if (!RegKeyWritable(key.root, key.key))
                continue;
            if (Node* node = AddKeyFinding({}, name, GroupIndex, ComboBoxIndex, key))
                node->Data.AdditionalInfo = version + L"\\HELPDIR";
        }
    });
}

// Reports interface TypeLib references to libraries that no branch registers, skipping native
// duplicates in the 32-bit pass as the class and HELPDIR scans do.
void TRegistryCleaner::SEARCH_INTERFACE_TYPELIB_INVALID(int GroupIndex,
                                                        int ComboBoxIndex,
                                                        bool USE_WOW6432Node_Now,
                                                        const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const RcPlace classesPlace = Classes({});
    const RcKey classes(classesPlace.root, classesPlace.key);
    const RcPlace place = Classes(USE_WOW6432Node_Now ? L"Wow6432Node\\Interface" : L"Interface");
    const RcKey base(place.root, place.key);
    const std::vector<std::wstring> interfaces = base.SubKeyNames();
    ForEachEntry(interfaces, interfaces.size(), [&](const std::wstring& id) {
        // Every interface is counted, including those with no TypeLib reference.
        ++Stat_KeysScanned;
        const std::wstring library = UnregisteredTypeLib(classes, base, id);
        if (library.empty())
            return;
        if (USE_WOW6432Node_Now &&
            FindFindingByKey(GroupIndex, place.root, Classes(L"Interface\\" + id + L"\\TypeLib").key))
            return;
        // The name is the interface key's default value, else its id; the test's {I1} shows
        // "IGone".
        std::wstring name = base.Sub(id).Text();
        if (name.empty())
            name = id;
        const RcPlace key{place.root, place.key + L"\\" + id + L"\\TypeLib"};
        if (!RegKeyWritable(key.root, key.key))
            return;
        if (Node* node = AddKeyFinding({}, name, GroupIndex, ComboBoxIndex, key))
            node->Data.AdditionalInfo = L"HKEY_CLASSES_ROOT\\TypeLib\\" + library;
    });
}
