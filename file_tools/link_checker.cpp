// file_tools/link_checker.cpp — TLinkChecker: reading shortcuts, scanning their folders, recycling.
#include "file_tools/link_checker.h"

#include <shlobj.h>
#include <shobjidl.h>

#include "core/com_ptr.h"
#include "core/debug_log.h"
#include "core/file_walks.h"
#include "core/files.h"
#include "core/recycle_bin.h"
#include "core/system_routines.h"
#include "core/wow64.h"

namespace {

// Buffer size, in characters, for the environment-expansion and long-path calls below.
constexpr DWORD kPathChars = 32768;

// ExpandEnvironmentStringsW returns the length including the terminating null, so a 13-character
// result gives n = 14 and the string is cut to 13; on failure (0) or when the buffer is too small,
// the text comes back unchanged.
std::wstring Expand(const std::wstring& text) {
    std::wstring out(kPathChars, L'\0');
    const DWORD n = ExpandEnvironmentStringsW(text.c_str(), out.data(), kPathChars);
    if (n == 0 || n > kPathChars)
        return text;
    out.resize(n - 1);
    return out;
}

// GetLongPathNameW returns the length without the null on success, but the needed size with the
// null when the buffer is too small, so n >= kPathChars means too small; any failure, such as a
// missing path, returns the input as is.
std::wstring LongForm(const std::wstring& path) {
    std::wstring out(kPathChars, L'\0');
    const DWORD n = GetLongPathNameW(path.c_str(), out.data(), kPathChars);
    if (n == 0 || n >= kPathChars)
        return path;
    out.resize(n);
    return out;
}

// Returns true only when the shell operation produced an outcome with result 0 and was not
// aborted; any exception also yields false.
bool ShellRecycle(const std::wstring& path) {
    try {
        const auto outcome = RecycleWithShell(
            {path}, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_WANTNUKEWARNING, nullptr);
        return outcome && outcome->shellResult == 0 && !outcome->aborted;
    } catch (...) {
        return false;
    }
}

// The guard lives until the return, so PathExists runs while the guard is in scope.
bool ExistsUnredirected(const std::wstring& path) {
    Wow64RedirectionOff off;
    return PathExists(path);
}

}  // namespace

namespace {

// Reads one shortcut into a fresh shell-link object, made by `factory` (one class lookup for a whole
// scan) or, without one, by CoCreateInstance.
ShellLinkInfo ResolveWith(IClassFactory* factory, const std::wstring& linkPath) {
    // Starts with loaded false, so every early return below reports an unreadable shortcut.
    ShellLinkInfo info;
    try {
        ComPtr<IShellLinkW> link;
        // With a factory from Scan, each shortcut skips the class lookup that CoCreateInstance
        // would repeat.
        const HRESULT made =
            factory ? factory->CreateInstance(nullptr, IID_IShellLinkW, reinterpret_cast<void**>(link.Put()))
                    : CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                       reinterpret_cast<void**>(link.Put()));
        if (FAILED(made) || !link)
            return info;
        // Only Load is called, never Resolve, so the shortcut file is read but not rewritten.
        ComPtr<IPersistFile> file = link.As<IPersistFile>();
        if (!file || FAILED(file->Load(linkPath.c_str(), STGM_READ)))
            return info;
        // Set before the target is sought, so a loaded shortcut whose target stays empty still
        // counts as read.
        info.loaded = true;
        // Every call below asks for at most MAX_PATH characters.
        std::wstring buffer(MAX_PATH + 1, L'\0');
        // Zeroed so cFileName is empty when GetPath fills no find data.
        WIN32_FIND_DATAW found = {};
        // Copies the buffer up to its first null.
        const auto text = [&] { return std::wstring(buffer.c_str()); };
        // The stored path as it is (no short form, which would touch the drive).
        if (SUCCEEDED(link->GetPath(buffer.data(), MAX_PATH, &found, 0)))
            info.target = text();
        if (info.target.empty()) {
            // Cleared so a call that succeeds without writing does not return the previous text.
            buffer[0] = L'\0';
            if (SUCCEEDED(link->GetPath(buffer.data(), MAX_PATH, nullptr, SLGP_RAWPATH)) && buffer[0])
                info.target = Expand(text());
        }
        // Uses the find data filled by the first GetPath call.
        if (info.target.empty())
            info.target = found.cFileName;
        if (info.target.empty()) {
            buffer[0] = L'\0';
            if (SUCCEEDED(link->GetArguments(buffer.data(), MAX_PATH)))
                info.target = text();
        }
        // Last resort: isShellItem becomes true as soon as an id list exists, even if no display
        // name is found and the target stays empty.
        if (info.target.empty()) {
            PIDLIST_ABSOLUTE items = nullptr;
            if (SUCCEEDED(link->GetIDList(&items)) && items) {
                info.isShellItem = true;
                SHFILEINFOW shellInfo = {};
                // Critical-error dialogs are suppressed while the display name is fetched, and the
                // previous mode is restored afterwards.
                const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
                if (SHGetFileInfoW(reinterpret_cast<LPCWSTR>(items), 0, &shellInfo, sizeof shellInfo,
                                   SHGFI_PIDL | SHGFI_DISPLAYNAME))
                    info.target = shellInfo.szDisplayName;
                SetErrorMode(previous);
                // The id list from GetIDList is owned by the caller and is freed here.
                CoTaskMemFree(items);
            }
        }
    } catch (...) {
        // Whatever the info held before the exception is still returned.
        DebugLog(L"***Exception:" + linkPath);
    }
    return info;
}

}  // namespace

ShellLinkInfo ResolveShellLink(const std::wstring& linkPath) {
    return ResolveWith(nullptr, linkPath);
}

// Indexes 0 to 3 map to kFolders and index 4 to the quick launch folder under AppData; for
// example, {false, true, false, false, true} gives the user's start menu with location 1 and quick
// launch with location 4.
std::vector<LinkLocation> StandardLinkLocations(const bool chosen[5]) {
    static constexpr int kFolders[4] = {CSIDL_COMMON_STARTMENU, CSIDL_STARTMENU,
                                        CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_DESKTOPDIRECTORY};
    std::vector<LinkLocation> locations;
    for (int location = 0; location < 4; ++location) {
        if (!chosen[location])
            continue;
        std::wstring folder = GetSpecialFolderPath(nullptr, kFolders[location]);
        if (!folder.empty())
            locations.push_back({std::move(folder), location});
    }
    if (chosen[4]) {
        const std::wstring appData = GetSpecialFolderPath(nullptr, CSIDL_APPDATA);
        if (!appData.empty())
            locations.push_back({appData + L"\\Microsoft\\Internet Explorer\\Quick Launch", 4});
    }
    return locations;
}

// Tests are filled from the running system once, at construction.
TLinkChecker::TLinkChecker(LNKTree& results) : Recycle(ShellRecycle), results_(results) {
    Tests.localDrives = GetLocalDriveLetters();
    Tests.wow64 = IsWow64();
    Tests.exists = [](const std::wstring& path) { return PathExists(path); };
    Tests.existsUnredirected = ExistsUnredirected;
}

LinkScanTotals TLinkChecker::Scan(const std::vector<LinkLocation>& locations, const OperationHooks& hooks) {
    LinkScanTotals totals;
    results_.Clear();
    // The apartment spans the whole scan, so every ResolveWith call below runs inside it.
    ComApartment apartment;
    ComPtr<IClassFactory> factory;
    // On failure the factory is emptied, and ResolveWith then creates each object with
    // CoCreateInstance.
    if (FAILED(CoGetClassObject(CLSID_ShellLink, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(factory.Put()))))
        factory.Reset();
    // The bracket also ends on the early return, through its destructor.
    TreeUpdateBracket bracket(results_);
    for (const LinkLocation& location : locations) {
        std::wstring folder = location.folder;
        if (folder.empty())
            continue;
        // A trailing backslash is ensured before the recursive search starts in the folder.
        if (folder.back() != L'\\')
            folder += L'\\';
        std::vector<std::wstring> links;
        FindFilesRecursive(folder, L"*.lnk", links);
        for (const std::wstring& linkPath : links) {
            const ShellLinkInfo link = ResolveWith(factory.Get(), linkPath);
            TTreeData_LNK row;
            row.LinkPath = linkPath;
            row.Name = LinkRowName(linkPath);
            row.Location = location.location;
            row.IsShellItem = link.isShellItem;
            row.Target = link.target;
            // An unreadable shortcut is still judged and listed, with its empty target.
            if (!link.loaded)
                ++totals.unreadable;
            const LinkVerdict verdict = JudgeLinkTarget(row.Target, row.IsShellItem, Tests);
            // Short (8.3) names are shown long, but only where the target is tested anyway.
            if (!row.IsShellItem && !verdict.skipped && row.Target.find(L'~') != std::wstring::npos)
                row.Target = LongForm(row.Target);
            row.Valid = verdict.valid;
            row.Skipped = verdict.skipped;
            totals.invalid += row.Valid ? 0 : 1;
            totals.skipped += row.Skipped ? 1 : 0;
            // The name is copied because row is moved into the tree on the next line.
            const std::wstring name = row.Name;
            results_.SetCheckType(results_.AddChild(nullptr, std::move(row)), CheckType::CheckBox);
            // The count rises before the test, so hooks run after rows 4, 8, 12 and so on; a stop
            // keeps the rows added so far.
            if (++totals.links % 4 == 0) {
                hooks.Status(name);
                if (!hooks.Continue()) {
                    totals.stopped = true;
                    return totals;
                }
            }
        }
    }
    return totals;
}

std::size_t TLinkChecker::CountInvalid(bool selectedOnly) const {
    std::size_t count = 0;
    results_.ForEach([&](LNKTree::Node& node) {
        // Unselected rows are counted only when selectedOnly is false.
        if (!node.Data.Valid && (!selectedOnly || node.IsSelected()))
            ++count;
    });
    return count;
}

void TLinkChecker::CheckInvalid() {
    TreeUpdateBracket bracket(results_);
    // Valid rows keep their current check state; none is cleared.
    results_.ForEach([&](LNKTree::Node& node) {
        if (!node.Data.Valid)
            results_.SetCheckState(&node, CheckState::Checked);
    });
}

LinkRecycleTotals TLinkChecker::RecycleChecked(const OperationHooks& hooks) {
    LinkRecycleTotals totals;
    std::vector<LNKTree::Node*> checked;
    // Checked nodes are gathered first, so DeleteNode is never called while ForEach is walking the
    // tree.
    results_.ForEach([&](LNKTree::Node& node) {
        if (node.IsChecked())
            checked.push_back(&node);
    });
    TreeUpdateBracket bracket(results_);
    std::int64_t done = 0;
    for (LNKTree::Node* node : checked) {
        // Reports the items finished before this one, starting at 0, so progress never reaches the
        // total.
        hooks.Progress(done++, static_cast<std::int64_t>(checked.size()));
        // An empty Recycle function counts every row as failed.
        if (Recycle && Recycle(node->Data.LinkPath)) {
            ++totals.recycled;
            results_.DeleteNode(node);
        } else {
            ++totals.failed;
            totals.notRecycled.push_back(node->Data.LinkPath);
        }
    }
    return totals;
}
