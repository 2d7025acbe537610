/*
 * Writes and removes the registry entries that hook the program into Explorer. These are a
 * context-menu handler key under the classes *, Folder and Drive, a CLSID entry naming the
 * in-process handler library, two verbs under the Recycle Bin's CLSID that start the program with
 * a switch, and program paths under the product key. Every function takes an ExplorerRegistry so
 * tests can redirect all writes; the overloads without one use DefaultExplorerRegistry. Results of
 * the registry calls are not checked. Paths are built from gProgramFolder, so the environment
 * globals must be filled first.
 */
#include "core/explorer_integration.h"

#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"

namespace {
// The classes for which the handler is registered.
constexpr const wchar_t* kHandlerClasses[] = {L"*", L"Folder", L"Drive"};

// One Recycle Bin verb: its key name, the caption shown as the key's default value, and the switch
// passed to the program.
struct Verb {
    const wchar_t* name;
    const wchar_t* caption;
    const wchar_t* switchText;
};
constexpr Verb kWipeVerb{kRecycleBinWipeVerb, L"Destroy content with Pellior Corvexa", L"-CONTEXTFWRECYCLE"};
constexpr Verb kUndeleteVerb{kRecycleBinUndeleteVerb, L"Undelete with Pellior Corvexa",
                             L"-CONTEXTUNDELETERECYCLE"};

// Prefixes the classes key unless it is empty. For example, "Test\Classes" with "Folder" gives
// "Test\Classes\Folder", while an empty classes key gives "Folder".
std::wstring Classes(const ExplorerRegistry& place, const std::wstring& key) {
    return place.classesKey.empty() ? key : place.classesKey + L"\\" + key;
}

// The handler key is named after the handler CLSID, e.g.
// "Folder\shellex\ContextMenuHandlers\<clsid>".
std::wstring HandlerKey(const wchar_t* cls) {
    return std::wstring(cls) + L"\\shellex\\ContextMenuHandlers\\" + kContextHandlerClsid;
}

std::wstring ClsidKey() {
    return std::wstring(L"CLSID\\") + kContextHandlerClsid;
}

// Deletes `key` when it has neither values nor subkeys.
void DeleteIfEmpty(const ExplorerRegistry& place, const std::wstring& key) {
    DWORD values = 0, subKeys = 0;
    // A key whose counts cannot be read, for example a missing key, is left alone. Keys holding
    // any value or subkey are kept too.
    if (RegGetKeyCounts(place.classesRoot, Classes(place, key), values, subKeys) && values == 0 &&
        subKeys == 0)
        RegDeleteKey(place.classesRoot, Classes(place, key));
}

void AddVerb(const ExplorerRegistry& place, const Verb& verb) {
    const std::wstring key = Classes(place, RecycleBinVerbKey(verb.name));
    const std::wstring program = gProgramFolder + L"\\" + kProgramFileName;
    RegWriteString(place.classesRoot, key, L"", verb.caption);
    // The program path is quoted so a folder with spaces stays one argument; the switch follows
    // after a space.
    RegWriteString(place.classesRoot, key + L"\\Command", L"", L"\"" + program + L"\" " + verb.switchText);
}

void RemoveVerb(const ExplorerRegistry& place, const Verb& verb) {
    RegDeleteKey(place.classesRoot, Classes(place, RecycleBinVerbKey(verb.name)));
    // Only the shell key is pruned; the Recycle Bin's CLSID key above it is never deleted here.
    DeleteIfEmpty(place, std::wstring(L"CLSID\\") + kRecycleBinClsid + L"\\shell");
}
}  // namespace

ExplorerRegistry DefaultExplorerRegistry() {
    // The classes root with no subkey, and the product key under HKEY_LOCAL_MACHINE.
    return {HKEY_CLASSES_ROOT, L"", HKEY_LOCAL_MACHINE, kProductKey};
}

std::wstring RecycleBinVerbKey(const std::wstring& verb) {
    return std::wstring(L"CLSID\\") + kRecycleBinClsid + L"\\shell\\" + verb;
}

std::wstring ContextHandlerLibraryPath() {
    // True for a 64-bit build or a 32-bit process under WOW64; only a 32-bit process on 32-bit
    // Windows gets the 32-bit library.
    const bool sixtyFour = sizeof(void*) == 8 || gIsWow64;
    return gProgramFolder + L"\\" + (sixtyFour ? kContextHandlerLibrary64 : kContextHandlerLibrary32);
}

void WriteContextMenuPaths(const ExplorerRegistry& place) {
    const std::wstring key = place.productKey + L"\\contextmenus";
    RegWriteString(place.productRoot, key, L"EXE", GetRunningExecutablePath());
    RegWriteString(place.productRoot, key, L"EXE_FW", gProgramFolder + L"\\" + kFileWiperProgram);
}

void RegisterContextMenuHandler(const ExplorerRegistry& place) {
    // The handler keys are created empty; their names alone tie each class to the handler's CLSID.
    for (const wchar_t* cls : kHandlerClasses)
        RegCreateKey(place.classesRoot, Classes(place, HandlerKey(cls)));
    const std::wstring clsid = Classes(place, ClsidKey());
    RegWriteString(place.classesRoot, clsid, L"", kContextHandlerName);
    RegWriteString(place.classesRoot, clsid + L"\\InProcServer32", L"", ContextHandlerLibraryPath());
    RegWriteString(place.classesRoot, clsid + L"\\InProcServer32", L"ThreadingModel", L"Apartment");
    // Registration always adds both Recycle Bin verbs.
    AddRecycleBinVerbs(place, true, true);
}

void UnregisterContextMenuHandler(const ExplorerRegistry& place) {
    for (const wchar_t* cls : kHandlerClasses) {
        // The inner key goes first, so ContextMenuHandlers and then shellex can become empty and
        // be pruned. The class keys themselves are never removed.
        RegDeleteKey(place.classesRoot, Classes(place, HandlerKey(cls)));
        DeleteIfEmpty(place, std::wstring(cls) + L"\\shellex\\ContextMenuHandlers");
        DeleteIfEmpty(place, std::wstring(cls) + L"\\shellex");
    }
    RegDeleteKey(place.classesRoot, Classes(place, ClsidKey()));
    // Both verbs are removed, matching what registration added.
    RemoveRecycleBinVerbs(place, true, true);
}

bool IsContextMenuHandlerRegistered(const ExplorerRegistry& place) {
    // Only the CLSID key is checked, not the class keys or the verbs.
    return RegKeyExists(place.classesRoot, Classes(place, ClsidKey()));
}

void AddRecycleBinVerbs(const ExplorerRegistry& place, bool wipe, bool undelete) {
    if (wipe)
        AddVerb(place, kWipeVerb);
    if (undelete)
        AddVerb(place, kUndeleteVerb);
}

void RemoveRecycleBinVerbs(const ExplorerRegistry& place, bool wipe, bool undelete) {
    if (wipe)
        RemoveVerb(place, kWipeVerb);
    if (undelete)
        RemoveVerb(place, kUndeleteVerb);
}

void WriteContextMenuPaths() {
    WriteContextMenuPaths(DefaultExplorerRegistry());
}
void RegisterContextMenuHandler() {
    RegisterContextMenuHandler(DefaultExplorerRegistry());
}
void UnregisterContextMenuHandler() {
    UnregisterContextMenuHandler(DefaultExplorerRegistry());
}
bool IsContextMenuHandlerRegistered() {
    return IsContextMenuHandlerRegistered(DefaultExplorerRegistry());
}
void AddRecycleBinVerbs(bool wipe, bool undelete) {
    AddRecycleBinVerbs(DefaultExplorerRegistry(), wipe, undelete);
}
void RemoveRecycleBinVerbs(bool wipe, bool undelete) {
    RemoveRecycleBinVerbs(DefaultExplorerRegistry(), wipe, undelete);
}
