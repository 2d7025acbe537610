// analysis/disk_space_explorer.cpp — the disk space explorer's reading, totals, lookup and filter.
#include "analysis/disk_space_explorer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>

#include "core/debug_log.h"
#include "core/strings.h"

namespace {

// The mode value DO_Drive hands to UpdateSnapshot.
constexpr std::uint32_t kReadExisting = 1;
// The scale every progress report uses: DO_Drive reports 0 before the snapshot, the engine's own
// values in between, and this maximum once reading ends, even after a stop.
constexpr std::int64_t kProgressMaximum = 1100;
// ReadRecords asks hooks.Continue once per this many directory items, so a huge folder of files
// still answers a stop request; it asks again after every folder it adds.
constexpr std::uint32_t kItemsPerYield = 256;

// Trims only the space character, not tabs; an all-space or empty text gives an empty view.
// Example: "  a b " gives first 2 and last 4, so substr(2, 3) is "a b".
std::wstring_view TrimmedView(std::wstring_view text) {
    const std::size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

wchar_t UpperChar(wchar_t c) {
    return static_cast<wchar_t>(std::towupper(c));
}

// Lengths are compared first, so the per-character loop never reads past either view; each pair is
// upper-cased with towupper before comparing.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i]))
            return false;
    return true;
}

// A file's size is its first stream's Size, a negative value clamped to 0 and a record without
// streams counted as 0.
std::int64_t MainStreamSize(const TFILE_RECORD& record) {
    return record.Streams ? std::max<std::int64_t>(record.Streams->Size, 0) : 0;
}

// The locale's separators, read once.
struct NumberSeparators {
    std::wstring thousands = L",";
    std::wstring decimal = L".";
    // Each lookup keeps the default when GetLocaleInfoW fails; an empty thousands separator is
    // taken as is, but an empty decimal separator is not, so the decimal text is never empty.
    NumberSeparators() {
        wchar_t text[8] = {};
        if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, text, 8) > 0)
            thousands = text;
        if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, 8) > 0 && text[0])
            decimal = text;
    }
};
// A function-local static is built once on first use, so a locale change after that is not seen.
const NumberSeparators& Separators() {
    static const NumberSeparators separators;
    return separators;
}

// `value` rounded to `significant` digits (0: no such rounding), shown with `decimals` decimals and
// grouped thousands.
std::wstring NumberText(double value, int significant, int decimals) {
    // Non-finite values become 0, so swprintf never writes inf or nan into the text.
    if (!std::isfinite(value))
        value = 0;
    // Rounds to `significant` digits through the value's digit count. Example: 0.012345 with 4
    // gives digits -1 and scale 10^5, 1234.5 rounds to 1235, so the value becomes 0.01235.
    if (significant > 0 && value != 0) {
        const int digits = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
        const double scale = std::pow(10.0, significant - digits);
        value = std::round(value * scale) / scale;
    }
    wchar_t text[64] = {};
    std::swprintf(text, 64, L"%.*f", decimals, value);
    std::wstring plain = text;
    // The printed number is split at '.', its whole part regrouped with the locale's thousands
    // separator and the fraction joined back with the locale's decimal separator.
    const std::size_t point = plain.find(L'.');
    std::wstring whole = point == std::wstring::npos ? plain : plain.substr(0, point);
    std::wstring out = GroupThousands(whole, Separators().thousands);
    if (point != std::wstring::npos)
        out += Separators().decimal + plain.substr(point + 1);
    return out;
}

}  // namespace

// Units are binary (2^30, 2^20, 1024). Example: 1610612736 bytes is 1.5 GB, 4 significant digits
// keep 1.5, printed "1.50 GB"; MB and KB get one decimal without digit rounding; anything below
// 1024, negatives included, is a plain byte count.
std::wstring DseSizeText(std::int64_t size) {
    constexpr std::int64_t kGb = std::int64_t{1} << 30;
    constexpr std::int64_t kMb = std::int64_t{1} << 20;
    if (size >= kGb)
        return NumberText(static_cast<double>(size) / static_cast<double>(kGb), 4, 2) + L" GB";
    if (size >= kMb)
        return NumberText(static_cast<double>(size) / static_cast<double>(kMb), 0, 1) + L" MB";
    if (size >= 1024)
        return NumberText(static_cast<double>(size) / 1024.0, 0, 1) + L" KB";
    return std::to_wstring(size) + L" Byte";
}

// Example: size 1 of total 3 is 33.333..., two whole digits give scale 100, round(3333.33) is
// 3333, so 33.33 printed with three decimals is "33.330".
std::wstring DseShareText(std::int64_t size, std::int64_t total) {
    if (total <= 0)
        return L"0";
    return NumberText(static_cast<double>(size) * 100.0 / static_cast<double>(total), 4, 3);
}

// The whole text is trimmed and upper-cased once, then split at ';' with each piece trimmed again
// and empty pieces dropped. The loop runs while start is at most the size so the piece after the
// last ';' is looked at too. Duplicates are kept, and a leading '.' is not removed.
std::vector<std::wstring> Read_Filter_From_Edit(const std::wstring& text) {
    std::vector<std::wstring> list;
    const std::wstring upper = UpperCase(TrimmedView(text));
    std::size_t start = 0;
    while (start <= upper.size()) {
        std::size_t end = upper.find(L';', start);
        if (end == std::wstring::npos)
            end = upper.size();
        const std::wstring_view piece = TrimmedView(std::wstring_view(upper).substr(start, end - start));
        if (!piece.empty())
            list.emplace_back(piece);
        start = end + 1;
    }
    return list;
}

// showError_ is set in the initializer list so Fail can use it here; after a failure Undeleter
// stays null and DO_Drive returns false at once without a further message.
TDiskSpaceExplorer::TDiskSpaceExplorer(const std::wstring& libraryPath,
                                       std::function<void(const std::wstring&)> showError)
    : showError_(std::move(showError)) {
    DLLHandle = UniqueModule(LoadLibraryW(libraryPath.c_str()));
    if (!DLLHandle) {
        Fail(L"Error loading Undelete-DLL! Handle=0 ?");
        return;
    }
    Undeleter = reinterpret_cast<TUndelExportTable>(
        reinterpret_cast<void*>(GetProcAddress(DLLHandle.Get(), kUndeleteEntryName)));
    if (!Undeleter)
        Fail(L"Error in accessing Undelete.dll!");
}

// Every failure is kept in LastError, written to the debug log and, when a callback was given,
// shown.
void TDiskSpaceExplorer::Fail(const std::wstring& text) {
    LastError = text;
    DebugLog(L"Disk space explorer: " + text);
    if (showError_)
        showError_(text);
}

// shrink_to_fit asks both vectors to give their memory back so MemoryBytes drops; the filter
// fields, flags and Analysed_Drive are left as they are.
void TDiskSpaceExplorer::Clear() {
    entries_.clear();
    entries_.shrink_to_fit();
    names_.clear();
    names_.shrink_to_fit();
    TotalSize = 0;
    TotalFiles = 0;
    TotalFolders = 0;
}

// Command 0 answers TRUE to end the read only when hooks are set and Continue says no; with null
// userdata or no hooks the read goes on. Command 2 forwards the engine's progress against
// kProgressMaximum; commands 1 and 3 answer TRUE, any other FALSE. The catch keeps every exception
// from leaving the callback into the engine.
BOOL WINAPI TDiskSpaceExplorer::SnapshotProgressCallback(int cmd,
                                                         const wchar_t*,
                                                         int progress,
                                                         void* userdata) {
    try {
        auto* self = static_cast<TDiskSpaceExplorer*>(userdata);
        const OperationHooks* hooks = self ? self->hooks_ : nullptr;
        switch (cmd) {
            case 0:
                return hooks && !hooks->Continue() ? TRUE : FALSE;
            case 1:
            case 3:
                return TRUE;
            case 2:
                if (hooks)
                    hooks->Progress(progress, kProgressMaximum);
                return TRUE;
            default:
                return FALSE;
        }
    } catch (...) {
        DebugLog(L"Disk space explorer: the progress callback failed");
        return TRUE;  // our side failed: ask the engine to end
    }
}

// The tree, error and filter state are reset before anything can fail, so a failed read leaves an
// empty tree and no filter.
bool TDiskSpaceExplorer::DO_Drive(const std::wstring& root, const OperationHooks& hooks) {
    Clear();
    LastError.clear();
    CURRENT_FILTER.clear();
    CURRENT_FILTER_TOTALFILESIZE = 0;
    Analysed_Drive = root;
    if (!Undeleter)
        return false;
    PUNDELETE_EXPORT_TABLE table = Undeleter();
    if (!table) {
        Fail(L"Error in accessing Undelete.dll!");
        return false;
    }
    void* volume = table->NewVolume();
    if (!volume) {
        Fail(L"Error: Volume=nil");
        return false;
    }
    // Once NewVolume succeeds, every return path frees the snapshot (if made), then closes and
    // frees the volume; CloseVolume runs even when OpenVolume failed.
    struct VolumeGuard {
        PUNDELETE_EXPORT_TABLE table;
        void* volume;
        void* snapshot = nullptr;
        ~VolumeGuard() {
            if (snapshot)
                table->FreeSnapshot(snapshot);
            table->CloseVolume(volume);
            table->FreeVolume(volume);
        }
    } guard{table, volume};
    if (!table->OpenVolume(volume, root.c_str())) {
        Fail(L"Error: OpenVolume failed");
        return false;
    }
    guard.snapshot = table->NewSnapshot(volume);
    if (!guard.snapshot) {
        Fail(L"Error: NewSnapShot failed");
        return false;
    }
    hooks.Progress(0, kProgressMaximum);
    PFILE_RECORD rootRecord = nullptr;
    // hooks_ is set only for the snapshot read; HooksReset is declared after guard, so it clears
    // hooks_ before the snapshot and volume are released.
    hooks_ = &hooks;
    struct HooksReset {
        const OperationHooks*& hooks;
        ~HooksReset() { hooks = nullptr; }
    } reset{hooks_};
    // The call's return value is not used: success is judged by whether rootRecord was filled.
    table->UpdateSnapshot(guard.snapshot, kReadExisting, &rootRecord, &SnapshotProgressCallback, this);
    if (!rootRecord) {
        // A missing root after the user stopped returns false without an error box; otherwise the
        // failure is reported.
        if (!hooks.Continue())
            return false;
        Fail(L"Error: the drive " + root + L" could not be read.");
        return false;
    }
    // rootRecord points into the snapshot, so the rows must be read here, before guard frees it on
    // return.
    const bool complete = ReadRecords(rootRecord, root, hooks);
    hooks.Progress(kProgressMaximum, kProgressMaximum);
    return complete;
}

// The name goes into the shared pool, cut at 65535 characters; folders store size 0. The new row
// becomes its parent's firstChild or the nextSibling of `previous`, which then moves on to it; a
// row without parent is linked nowhere.
DseIndex TDiskSpaceExplorer::AddEntry(DseIndex parent,
                                      DseIndex& previous,
                                      std::wstring_view name,
                                      bool folder,
                                      std::int64_t size) {
    Entry entry;
    entry.parent = parent;
    entry.nameOffset = static_cast<std::uint32_t>(names_.size());
    entry.nameLength = static_cast<std::uint16_t>(std::min<std::size_t>(name.size(), 0xFFFF));
    entry.flags = folder ? kFolder : 0;
    entry.size = folder ? 0 : size;
    names_.insert(names_.end(), name.begin(), name.begin() + entry.nameLength);
    const auto index = static_cast<DseIndex>(entries_.size());
    entries_.push_back(entry);
    if (parent != kNoDseEntry) {
        if (previous == kNoDseEntry)
            entries_[parent].firstChild = index;
        else
            entries_[previous].nextSibling = index;
        previous = index;
    }
    return index;
}

bool TDiskSpaceExplorer::ReadRecords(const TFILE_RECORD* rootRecord,
                                     const std::wstring& root,
                                     const OperationHooks& hooks) {
    // Clear runs again so tests can call ReadRecords on its own; a null root leaves an empty tree
    // and counts as complete.
    Clear();
    Analysed_Drive = root;
    if (!rootRecord)
        return true;
    // The root row: its full path keeps the trailing "\" only for a drive root ("C:\").
    std::wstring rootPath = root;
    // Example: "C:\" keeps its backslash, "D:\Data\" becomes "D:\Data".
    if (rootPath.size() > 3 && rootPath.back() == L'\\')
        rootPath.pop_back();
    DseIndex none = kNoDseEntry;
    // The root row is always index 0 and is linked to no parent.
    AddEntry(kNoDseEntry, none, rootPath, true, 0);

    // Depth first with an explicit stack: folder trees may be deeper than the thread's stack allows.
    struct Frame {
        const TFILE_RECORD* record;
        DseIndex folder;
        std::int32_t next = 0;
        DseIndex previous = kNoDseEntry;
    };
    std::vector<Frame> stack{{rootRecord, 0}};
    bool stopped = !hooks.Continue();
    std::uint32_t sinceYield = 0;
    while (!stack.empty() && !stopped) {
        // The reference is taken again each pass because the push_back below may move the frames.
        Frame& frame = stack.back();
        const TFILE_RECORD* record = frame.record;
        if (!record->DirItems || frame.next >= record->NumDirItems) {
            stack.pop_back();
            continue;
        }
        // next is advanced before any skip, so a skipped item is never read twice.
        const TDIR_ITEM& item = record->DirItems[frame.next++];
        if (++sinceYield >= kItemsPerYield) {
            sinceYield = 0;
            if (!hooks.Continue()) {
                stopped = true;
                break;
            }
        }
        const TFILE_RECORD* child = item.aRecord;
        // Items without a name, without a record, or whose record carries kFileRecordDeleted give
        // no row.
        if (!item.FileName || !item.FileName->Name || !child || (child->Attr & kFileRecordDeleted))
            continue;
        const std::wstring_view name(item.FileName->Name);
        if (!child->IsDir) {
            // File names are trimmed of spaces; folder names are stored untrimmed.
            AddEntry(frame.folder, frame.previous, TrimmedView(name), false, MainStreamSize(*child));
            continue;
        }
        // The engine's virtual folder of deleted files is not listed.
        if (UpperCase(name).find(L"{ALL DELETED") != std::wstring::npos)
            continue;
        const DseIndex folder = AddEntry(frame.folder, frame.previous, name, true, 0);
        // A stop after a folder's row keeps that row with no children, and CountTotals still runs
        // so totals match what was read.
        if (!hooks.Continue()) {
            stopped = true;
            break;
        }
        // Pushing the child makes its items come before the rest of this folder's, so each
        // folder's descendants form one run of indices after it; CountTotals and
        // Copy_Visible_Children rely on that order.
        stack.push_back({child, folder});
    }
    CountTotals();
    return !stopped;
}

void TDiskSpaceExplorer::CountTotals() {
    for (Entry& entry : entries_) {
        // Folder sums are zeroed first so a second call does not add twice; file sizes stay as
        // read.
        if (entry.flags & kFolder) {
            entry.size = 0;
            entry.folderCount = 0;
            entry.fileCount = 0;
        }
    }
    // Children lie after their parents: one backward pass adds every row into its parent.
    for (std::size_t i = entries_.size(); i-- > 1;) {
        const Entry& entry = entries_[i];
        Entry& parent = entries_[entry.parent];
        parent.size += entry.size;
        if (entry.flags & kFolder) {
            parent.folderCount += 1 + entry.folderCount;
            parent.fileCount += entry.fileCount;
        } else {
            parent.fileCount += 1;
        }
    }
    TotalSize = entries_.empty() ? 0 : entries_[0].size;
    TotalFiles = entries_.empty() ? 0 : entries_[0].fileCount;
    // The root's folderCount leaves out the root itself, hence the +1: the example above gives
    // TotalFolders 2.
    TotalFolders = entries_.empty() ? 0 : entries_[0].folderCount + 1;
}

// The view points into names_ and is valid only until the next Clear or read.
std::wstring_view TDiskSpaceExplorer::Name(DseIndex i) const {
    const Entry& entry = entries_[i];
    return {names_.data() + entry.nameOffset, entry.nameLength};
}

// A backslash goes before each part but the root unless the text already ends in one. Example:
// "C:\", "Win", "a.txt" give "C:\Win\a.txt"; root "D:\Data" with "x" gives "D:\Data\x".
std::wstring TDiskSpaceExplorer::FullPath(DseIndex i) const {
    // Iterative: deep trees must not exhaust the stack.
    std::vector<DseIndex> chain;
    for (DseIndex at = i; at != kNoDseEntry; at = entries_[at].parent)
        chain.push_back(at);
    std::wstring out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (*it != 0 && (out.empty() || out.back() != L'\\'))
            out.push_back(L'\\');
        out += Name(*it);
    }
    return out;
}

// A file gives its parent's path with exactly one trailing backslash; a file directly under "C:\"
// gives "C:\".
std::wstring TDiskSpaceExplorer::FolderText(DseIndex i) const {
    if (IsFolder(i))
        return std::wstring(Name(i));
    std::wstring parent = FullPath(entries_[i].parent);
    if (parent.empty() || parent.back() != L'\\')
        parent.push_back(L'\\');
    return parent;
}

std::wstring TDiskSpaceExplorer::Extension(DseIndex i) const {
    if (IsFolder(i))
        return {};
    return UpperCase(ExtractAfterLastChar(Name(i), L'.'));
}

// Every text is built anew per call; FullPath walks the parent chain once for the row and once
// more inside FolderText for a file.
TTreeData_DSP TDiskSpaceExplorer::Row(DseIndex i) const {
    TTreeData_DSP row;
    row.FullPath = FullPath(i);
    row.IsFolder = IsFolder(i);
    row.Folder = FolderText(i);
    if (!row.IsFolder)
        row.FileName = std::wstring(Name(i));
    row.Extension = Extension(i);
    row.Size = Size(i);
    row.FolderCount = FolderCount(i);
    row.FileCount = FileCount(i);
    return row;
}

// Trailing backslashes are stripped from both paths except for a three-character root, then the
// root must match as a case-insensitive prefix. Example: root "C:\" and "c:\WINDOWS\System32\"
// leave "WINDOWS\System32", looked up one part at a time.
DseIndex TDiskSpaceExplorer::FindRootNodeForDir(const std::wstring& folder) const {
    if (entries_.empty())
        return kNoDseEntry;
    std::wstring wanted = folder;
    std::wstring root(Name(0));
    auto strip = [](std::wstring& path) {
        while (path.size() > 3 && path.back() == L'\\')
            path.pop_back();
    };
    strip(wanted);
    strip(root);
    if (wanted.size() < root.size() || !EqualsNoCase(std::wstring_view(wanted).substr(0, root.size()), root))
        return kNoDseEntry;
    std::wstring_view rest = std::wstring_view(wanted).substr(root.size());
    DseIndex at = 0;
    while (!rest.empty()) {
        // Repeated backslashes between parts are skipped, so "a\\b" finds the same folder as
        // "a\b".
        while (!rest.empty() && rest.front() == L'\\')
            rest.remove_prefix(1);
        if (rest.empty())
            break;
        const std::size_t slash = rest.find(L'\\');
        const std::wstring_view part = rest.substr(0, slash);
        rest = slash == std::wstring_view::npos ? std::wstring_view() : rest.substr(slash);
        DseIndex found = kNoDseEntry;
        // Only folder children are compared; the first case-insensitive match in sibling order
        // wins.
        for (DseIndex child = entries_[at].firstChild; child != kNoDseEntry;
             child = entries_[child].nextSibling) {
            if (IsFolder(child) && EqualsNoCase(Name(child), part)) {
                found = child;
                break;
            }
        }
        if (found == kNoDseEntry)
            return kNoDseEntry;
        at = found;
    }
    return at;
}

std::vector<DseIndex> TDiskSpaceExplorer::Copy_All_Files() const {
    std::vector<DseIndex> files;
    // TotalFiles is clamped to 0 for the reserve; the list ignores the hidden flag.
    files.reserve(static_cast<std::size_t>(std::max<std::int64_t>(TotalFiles, 0)));
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (!(entries_[i].flags & kFolder))
            files.push_back(static_cast<DseIndex>(i));
    return files;
}

std::vector<DseIndex> TDiskSpaceExplorer::Copy_Visible_Children(DseIndex folder, bool recursive) const {
    std::vector<DseIndex> rows;
    // An unset or out-of-range index gives an empty list.
    if (folder == kNoDseEntry || folder >= entries_.size())
        return rows;
    if (!recursive) {
        for (DseIndex child = entries_[folder].firstChild; child != kNoDseEntry;
             child = entries_[child].nextSibling)
            if (IsVisible(child))
                rows.push_back(child);
        return rows;
    }
    // Everything below the folder lies in one run of indices after it (tree order).
    for (std::size_t i = folder + 1; i < entries_.size(); ++i) {
        DseIndex up = entries_[i].parent;
        while (up != kNoDseEntry && up > folder)
            up = entries_[up].parent;
        if (up != folder)
            break;
        if (IsVisible(static_cast<DseIndex>(i)))
            rows.push_back(static_cast<DseIndex>(i));
    }
    return rows;
}

std::int64_t TDiskSpaceExplorer::ApplyFilter(const std::vector<std::wstring>& extensions,
                                             const OperationHooks& hooks) {
    // CURRENT_FILTER is rebuilt as lines, and every row's hidden flag is cleared before the list
    // is applied.
    CURRENT_FILTER.clear();
    for (const std::wstring& extension : extensions)
        CURRENT_FILTER += extension + L"\r\n";
    std::int64_t passing = 0;
    std::size_t done = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        entry.flags &= static_cast<std::uint8_t>(~kHidden);
        if (!extensions.empty()) {
            bool visible = false;
            // With a list, folders always end hidden; a file stays visible only when its
            // upper-cased extension equals a list entry exactly. Example: {ZIP} with a.zip of 100
            // bytes and b.txt of 50 returns 100.
            if (!(entry.flags & kFolder)) {
                const std::wstring extension = Extension(static_cast<DseIndex>(i));
                visible = std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
                if (visible)
                    passing += entry.size;
            }
            if (!visible)
                entry.flags |= kHidden;
        }
        // Progress is reported every 4096 rows against the row count.
        if (++done % 4096 == 0) {
            hooks.Progress(static_cast<std::int64_t>(done), static_cast<std::int64_t>(entries_.size()));
            (void)hooks.Continue();  // a filter always runs to its end: the tree must be whole
        }
    }
    CURRENT_FILTER_TOTALFILESIZE = passing;
    return passing;
}

// Besides showing every row, the filter text and its byte total are reset.
void TDiskSpaceExplorer::ShowAllNodes() {
    for (Entry& entry : entries_)
        entry.flags &= static_cast<std::uint8_t>(~kHidden);
    CURRENT_FILTER.clear();
    CURRENT_FILTER_TOTALFILESIZE = 0;
}

// Columns 3, 4 and any other column compare by size. Example: sizes 10 and 20 give 1, so the
// 20-byte row comes first in ascending order.
int TDiskSpaceExplorer::CompareNodes(DseIndex a, DseIndex b, int column) const {
    if (column == 0)
        return ComparePaths(a, b);
    std::int64_t va = 0, vb = 0;
    switch (column) {
        case 1:
            va = FolderCount(a);
            vb = FolderCount(b);
            break;
        case 2:
            va = FileCount(a);
            vb = FileCount(b);
            break;
        default:
            va = Size(a);
            vb = Size(b);
            break;
    }
    return va < vb ? 1 : (va == vb ? 0 : -1);
}

// The full paths of two rows compared upper-cased as plain character codes, character by character along
// their folder chains, without making the paths.
int TDiskSpaceExplorer::ComparePaths(DseIndex a, DseIndex b) const {
    // Walks one row's parent chain root first and hands out its path's characters upper-cased,
    // with the same joining as FullPath; `last` and pendingSlash make the backslash before each
    // part appear once.
    struct Cursor {
        const TDiskSpaceExplorer& dse;
        std::vector<DseIndex> chain;  // root first
        std::size_t part = 0, at = 0;
        wchar_t last = 0;
        bool pendingSlash = false;
        Cursor(const TDiskSpaceExplorer& engine, DseIndex i) : dse(engine) {
            for (DseIndex up = i; up != kNoDseEntry; up = dse.entries_[up].parent)
                chain.push_back(up);
            std::reverse(chain.begin(), chain.end());
        }
        // The next character of the path, 0 at its end.
        wchar_t Next() {
            while (part < chain.size()) {
                const std::wstring_view name = dse.Name(chain[part]);
                // Example: after the root "C:\" last is already a backslash, so "Win" follows
                // directly and the path reads "C:\WIN".
                if (at == 0 && part > 0 && last != L'\\' && !pendingSlash) {
                    pendingSlash = true;
                    return last = L'\\';
                }
                if (at < name.size())
                    return last = UpperChar(name[at++]);
                ++part;
                at = 0;
                pendingSlash = false;
            }
            return 0;
        }
    };
    Cursor left(*this, a), right(*this, b);
    // The first differing character decides; a path that ends first sorts first because 0 is below
    // every character. Example: at "C:\AB" against "C:\A\X" the third character is 'B' (0x42)
    // against '\' (0x5C), so "AB" sorts first.
    for (;;) {
        const wchar_t x = left.Next(), y = right.Next();
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

std::wstring TDiskSpaceExplorer::CellText(DseIndex i, int column) const {
    switch (column) {
        case 0:
            // With a filter set or FLAG_SHOW_FULLPATH on, column 0 shows the full path instead of
            // the bare name.
            if (!CURRENT_FILTER.empty() || FLAG_SHOW_FULLPATH)
                return FullPath(i);
            return std::wstring(Name(i));
        case 1:
            return std::to_wstring(FolderCount(i));
        case 2:
            return std::to_wstring(FileCount(i));
        case 3:
            return DseSizeText(Size(i));
        case 4:
            // The share is measured against TotalSize of the whole read, not
            // CURRENT_FILTER_TOTALFILESIZE.
            return DseShareText(Size(i), TotalSize);
        default:
            return {};
    }
}

std::size_t TDiskSpaceExplorer::MemoryBytes() const {
    // Counts capacity, not size, so reserved but unused space is included.
    return entries_.capacity() * sizeof(Entry) + names_.capacity() * sizeof(wchar_t);
}
