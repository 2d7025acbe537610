// maintenance/ic_add.cpp — turning files into findings: single files, whole folder trees.
#include <windows.h>

#include "core/environment.h"
#include "core/file_walks.h"
#include "core/files.h"
#include "core/strings.h"
#include "maintenance/ic_internal.h"

namespace {
// The folder a walk starts from (upper case, with "\"), for the findings it adds.
class WalkRootScope {
public:
    // Holds the walk's folder in upper case with a trailing backslash, for example "c:\temp"
    // becomes "C:\TEMP\". It is held only while the scope lives.
    WalkRootScope(std::wstring& current, const std::wstring& folder) : current_(current) {
        current_ = UpperCase(folder);
        if (!current_.empty() && current_.back() != L'\\')
            current_.push_back(L'\\');
    }
    // Clearing the folder on exit lets AddFinding, called outside a walk, fall back to the file's
    // own folder.
    ~WalkRootScope() { current_.clear(); }
    // Copying is refused because two scopes would both clear the same string.
    WalkRootScope(const WalkRootScope&) = delete;
    WalkRootScope& operator=(const WalkRootScope&) = delete;

private:
    std::wstring& current_;
};
}  // namespace

// Records a folder whose links decide whether the file may later be deleted. During a walk this is
// the walk root; otherwise it is the file's parent with its backslash, so C:\A\b.tmp gives C:\A\.
// Database rows have no FullPath and record no folder. The finding is then added at the top level,
// with a check box, already checked.
IcNode* TInternetCleaner::AddFinding(TTreeData_IC data) {
    // A file found by a walk is deleted only while its walk's folders are no links; a file named
    // directly, only while its own folder's are none.
    if (!data.FullPath.empty()) {
        if (!currentWalkRootUpper_.empty())
            linkFreePaths_.AddWalkRoot(currentWalkRootUpper_);
        else if (const auto slash = data.FullPath.rfind(L'\\'); slash != std::wstring::npos)
            linkFreePaths_.AddWalkRoot(data.FullPath.substr(0, slash + 1));
    }
    IcNode* node = findings_.AddChild(nullptr, std::move(data));
    findings_.SetCheckType(node, CheckType::CheckBox);
    findings_.WriteCheckState(node, CheckState::Checked);
    return node;
}

bool TInternetCleaner::Add_FileObject(const std::wstring& path, std::int32_t typ, TBrowserType browser) {
    // Counted before any access, so a file that has vanished still counts as scanned.
    ++Stat_ScannedFiles;
    TTreeData_IC data;
    data.BrowserTyp = browser;
    data.Typ = typ;
    // A file that vanished meanwhile counts nothing (not -1).
    data.Size = std::max<std::int64_t>(GetFileSizeByName(path), 0);
    // Splits at the last backslash, so C:\A\b.tmp shows "b.tmp" with details "C:\A". A path
    // without a backslash shows the whole path in both fields.
    const auto slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) {
        data.Display = path;
        data.Details = path;
    } else {
        data.Display = path.substr(slash + 1);
        data.Details = path.substr(0, slash);
    }
    data.FullPath = path;
    gICFoundBytes += data.Size;
    AddFinding(std::move(data));
    // Always true: the only checks that can refuse a file are in Add_FileObject_IfFree.
    return true;
}

bool TInternetCleaner::Add_FileObject_IfFree(const std::wstring& path,
                                             std::int32_t typ,
                                             TBrowserType browser) {
    // A missing or locked file is refused before Add_FileObject, so it adds no scanned-file count
    // and no bytes.
    if (!IcFileExists(path) || IsFileLocked(path))
        return false;
    return Add_FileObject(path, typ, browser);
}

// Size and name come from the enumeration, so the file is not opened again. FullPath is folder +
// name with no separator added, so the folder must already end in a backslash.
void TInternetCleaner::Add_FileObject_FromEnum(const std::wstring& folder,
                                               std::int32_t typ,
                                               TBrowserType browser,
                                               std::int64_t size,
                                               const std::wstring& name) {
    ++Stat_ScannedFiles;
    TTreeData_IC data;
    data.BrowserTyp = browser;
    data.Typ = typ;
    data.Size = size;
    data.Display = name;
    data.Details = folder;
    data.FullPath = folder + name;
    gICFoundBytes += size;
    AddFinding(std::move(data));
}

// Every matching file of the tree becomes a finding (no lock test: the deletion skips files in
// use). One folder walk counts once.
std::int32_t TInternetCleaner::AddTree(const std::wstring& folder,
                                       const std::wstring& mask,
                                       std::int32_t typ,
                                       TBrowserType browser) {
    // An empty or missing folder returns 0 without counting a folder walk.
    if (folder.empty() || !IcFolderExists(folder))
        return 0;
    ++Stat_ScannedFolders;
    std::int32_t count = 0;
    // Set before the walk so that every finding the walk adds records this folder as its root.
    const WalkRootScope root(currentWalkRootUpper_, folder);
    TFileFoundHandler handler;
    handler.method = [&](const std::wstring& found, const WIN32_FIND_DATAW& data, std::uintptr_t) {
        // After a stop, the remaining files the walker reports are ignored.
        if (Stopped())
            return;
        // Joins the two 32-bit halves, so high 1 and low 0 give 4294967296 bytes, and files past 4
        // GiB keep their whole size.
        const std::int64_t size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) |
                                  static_cast<std::int64_t>(data.nFileSizeLow);
        Add_FileObject_FromEnum(found, typ, browser, size, data.cFileName);
        ++count;
    };
    ForEachFileRecursive(handler, folder, mask, WalkHooks());
    return count;
}

// Collects the whole file list first and then adds the files one by one. offer chooses the
// existence and lock test, counted chooses whether the walk adds to Stat_ScannedFolders, and skip,
// when set, drops single paths.
std::int32_t TInternetCleaner::ListTree(const std::wstring& folder,
                                        const std::wstring& mask,
                                        std::int32_t typ,
                                        TBrowserType browser,
                                        bool offer,
                                        bool counted,
                                        const std::function<bool(const std::wstring&)>& skip) {
    if (folder.empty() || !IcFolderExists(folder))
        return 0;
    if (counted)
        ++Stat_ScannedFolders;
    std::vector<std::wstring> files;
    FindFilesRecursiveStoppable(folder, mask, files, WalkHooks());
    // The scope is opened only after the list is gathered, but before any file is added, so each
    // finding records this folder as its walk root.
    const WalkRootScope root(currentWalkRootUpper_, folder);
    std::int32_t count = 0;
    for (const auto& file : files) {
        // Checked for each file, so a stop keeps the findings added so far and adds no more.
        if (!KeepGoing())
            break;
        if (skip && skip(file))
            continue;
        const bool added =
            offer ? Add_FileObject_IfFree(file, typ, browser) : Add_FileObject(file, typ, browser);
        // Only files actually added are counted; a file refused as missing or locked adds 0.
        count += added ? 1 : 0;
    }
    return count;
}

// Every matching file of the tree that exists and is not locked becomes a finding; not counted as
// a folder walk.
std::int32_t TInternetCleaner::OfferTree(const std::wstring& folder,
                                         const std::wstring& mask,
                                         std::int32_t typ,
                                         TBrowserType browser) {
    // Offers each file only if it exists and is free, and the walk adds nothing to
    // Stat_ScannedFolders.
    return ListTree(folder, mask, typ, browser, true, false);
}

// Each name is appended to base as it stands, so names must bring their own leading backslash, as
// in L"\\History". An empty base gives 0.
std::int32_t TInternetCleaner::OfferFiles(const std::wstring& base,
                                          std::initializer_list<const wchar_t*> names,
                                          std::int32_t typ,
                                          TBrowserType browser) {
    if (base.empty())
        return 0;
    std::int32_t count = 0;
    for (const wchar_t* name : names)
        count += Add_FileObject_IfFree(base + name, typ, browser) ? 1 : 0;
    return count;
}
