// file_tools/duplicate_finder.cpp — TDuplicateFinder: the walk, the grouping and the result rows.
#include "file_tools/duplicate_finder.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

#include "core/environment.h"
#include "core/recycle_bin.h"
#include "core/strings.h"
#include "core/win_handles.h"

namespace {

// True when the system takes the path as it is: short enough, or already in the "\\?\" form.
bool IsSystemPath(const std::wstring& path) {
    return path.size() < MAX_PATH - 12 || path.starts_with(L"\\\\?\\");
}
// The form of a path the system takes at any length: "\\?\" before long local and UNC paths.
std::wstring SystemPath(const std::wstring& path) {
    if (IsSystemPath(path))
        return path;
    if (path.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

std::uint64_t FileTimeValue(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

struct FindCloser {
    HANDLE handle;
    ~FindCloser() {
        if (handle != INVALID_HANDLE_VALUE)
            FindClose(handle);
    }
};

UniqueFileHandle OpenForReading(const std::wstring& path) {
    const auto open = [](const wchar_t* name) {
        return UniqueFileHandle(CreateFileW(name, GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    };
    return IsSystemPath(path) ? open(path.c_str()) : open(SystemPath(path).c_str());
}

// Reads up to `count` bytes in one call (a disk file reads short only at its end); the bytes read,
// or -1 on an error.
std::int64_t ReadBlock(HANDLE file, char* buffer, std::size_t count) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(count), &got, nullptr))
        return -1;
    return static_cast<std::int64_t>(got);
}

bool ShellRecycle(const std::wstring& path) {
    try {
        const auto outcome = RecycleWithShell(
            {path}, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_WANTNUKEWARNING, nullptr);
        return outcome && outcome->shellResult == 0 && !outcome->aborted;
    } catch (...) {
        return false;
    }
}

}  // namespace

// One search's working state: the files taking part in order of finding (their names one after
// another in one array), the buckets of files that share the compared keys (each a chain through its
// files, found through an open-addressing table on the keys), and the groups found.
//
// Contents are compared after the walk, bucket by bucket, in rounds of one 2 MiB block: each file of
// a set still equal so far is opened once per round, its block is read and filed under its hash, and
// files whose blocks hash alike are compared byte for byte with the first file of that block. A set
// splits by the block's content; sets of one leave. Files below 2 MiB are thus opened once.
struct TDuplicateFinder::Walk {
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct File {
        std::uint32_t folder;  // index into folders
        std::uint32_t nameAt;  // the name's first character in `names`
        std::uint32_t nameLength;
        std::uint32_t next;  // the next file of its bucket, kNone after the last
        std::uint64_t size;
        std::uint64_t lastWrite;
    };
    // Files of one name (and size, when compared), chained in the order of finding.
    struct Bucket {
        std::size_t hash;
        std::uint32_t first;
        std::uint32_t last;
        std::uint32_t count;
    };
    // Files whose current block matched, with the first one's block kept while memory allows.
    struct BlockClass {
        std::size_t hash;  // 0 in sets compared directly
        std::vector<std::uint32_t> members;
        std::string bytes;  // the first file's block (a read buffer, maybe longer than the block)
        bool kept;
    };

    // Blocks of the first files of a round kept for the byte comparison; beyond this, a first file's
    // block is read again when another file's block hashes alike.
    static constexpr std::size_t kKeptBlockBudget = 64 * 1024 * 1024;
    // A set of at most this many files compares each block with the kept blocks one by one (a block
    // that differs mostly does so in its first bytes); a larger set files its blocks under a hash
    // first, so that no block is compared in full with many others.
    static constexpr std::size_t kDirectCompareSet = 8;
    // Read buffers kept for the next sets (each as long as the longest block read into it).
    static constexpr std::size_t kSpareBuffers = 16;

    TDuplicateFinder& finder;
    const DuplicateSearchSettings& settings;
    const OperationHooks& hooks;
    DuplicateSearchTotals totals{};
    std::vector<std::wstring> folders{};
    std::vector<wchar_t> names{};
    std::vector<File> files{};
    std::vector<Bucket> buckets{};       // in the order of their first files
    std::vector<std::uint32_t> slots{};  // bucket index + 1 (0: free); a power of two, at most half used
    const bool rulesReadNames = DuplicateRulesReadNames(settings);
    std::vector<std::vector<std::uint32_t>> groups{};  // two or more files each
    std::vector<std::string> spareBuffers{};
    std::wstring path{};  // the path last made by PathOf
    bool stop = false;

    std::wstring_view NameOf(std::uint32_t file) const {
        return {names.data() + files[file].nameAt, files[file].nameLength};
    }
    const std::wstring& PathOf(std::uint32_t file) {
        path.assign(folders[files[file].folder]);
        path.append(NameOf(file));
        return path;
    }
    bool CompareContent() const { return settings.compareContent && settings.compareSize; }

    bool Continue() {
        if (!stop && !hooks.Continue())
            stop = true;
        return !stop;
    }

    // The compared keys: the name exactly, and the size when sizes are compared.
    std::size_t KeyHash(std::wstring_view name, std::uint64_t size) const {
        return std::hash<std::wstring_view>{}(name) ^
               ((settings.compareSize ? size : 0) * 0x9E3779B97F4A7C15ull);
    }
    bool SameKey(std::uint32_t file, std::wstring_view name, std::uint64_t size) const {
        return NameOf(file) == name && (!settings.compareSize || files[file].size == size);
    }
    void GrowSlots() {
        std::vector<std::uint32_t> grown(std::max<std::size_t>(1024, slots.size() * 2), 0);
        const std::size_t mask = grown.size() - 1;
        for (std::size_t bucket = 0; bucket < buckets.size(); ++bucket) {
            std::size_t at = buckets[bucket].hash & mask;
            while (grown[at])
                at = (at + 1) & mask;
            grown[at] = static_cast<std::uint32_t>(bucket + 1);
        }
        slots = std::move(grown);
    }
    // The files of a bucket in the order of finding.
    std::vector<std::uint32_t> Members(const Bucket& bucket) const {
        std::vector<std::uint32_t> members;
        members.reserve(bucket.count);
        for (std::uint32_t file = bucket.first; file != kNone; file = files[file].next)
            members.push_back(file);
        return members;
    }

    void AddFile(std::uint32_t folder, const WIN32_FIND_DATAW& found) {
        const std::uint64_t size =
            (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        const std::wstring_view name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
            SkipDuplicateCandidate(settings, found.dwFileAttributes,
                                   rulesReadNames ? UpperCase(name) : std::wstring(),
                                   size) != DuplicateSkip::None) {
            ++totals.skipped;
            return;
        }
        ++totals.files;
        const auto index = static_cast<std::uint32_t>(files.size());
        const std::size_t hash = KeyHash(name, size);
        if ((buckets.size() + 1) * 2 > slots.size())
            GrowSlots();
        const std::size_t mask = slots.size() - 1;
        std::size_t at = hash & mask;
        while (slots[at] &&
               !(buckets[slots[at] - 1].hash == hash && SameKey(buckets[slots[at] - 1].first, name, size)))
            at = (at + 1) & mask;
        files.push_back({folder, static_cast<std::uint32_t>(names.size()),
                         static_cast<std::uint32_t>(name.size()), kNone, size,
                         FileTimeValue(found.ftLastWriteTime)});
        names.insert(names.end(), name.begin(), name.end());
        if (!slots[at]) {
            slots[at] = static_cast<std::uint32_t>(buckets.size() + 1);
            buckets.push_back({hash, index, index, 1});
            return;
        }
        Bucket& bucket = buckets[slots[at] - 1];
        files[bucket.last].next = index;
        bucket.last = index;
        ++bucket.count;
        if (!CompareContent())
            finder.duplicatesFound_ += bucket.count == 2 ? 2 : 1;
    }

    // Reads up to `count` bytes at `offset` of a file into `buffer`: the bytes read, or -1 when the
    // file cannot be opened or read.
    std::int64_t ReadAt(std::uint32_t file, std::uint64_t offset, char* buffer, std::size_t count) {
        const UniqueFileHandle handle = OpenForReading(PathOf(file));
        if (!handle)
            return -1;
        LARGE_INTEGER position;
        position.QuadPart = static_cast<LONGLONG>(offset);
        if (offset && !SetFilePointerEx(handle.Get(), position, nullptr, FILE_BEGIN))
            return -1;
        return ReadBlock(handle.Get(), buffer, count);
    }

    // True when the class's first file holds `block` at `offset` (read again when not kept).
    bool SameBlock(const BlockClass& known,
                   std::string_view block,
                   std::uint64_t offset,
                   std::size_t request) {
        if (known.kept)
            return std::memcmp(known.bytes.data(), block.data(), block.size()) == 0;
        const std::int64_t got = ReadAt(known.members.front(), offset, finder.block2_.get(), request);
        return got == static_cast<std::int64_t>(block.size()) &&
               std::memcmp(finder.block2_.get(), block.data(), block.size()) == 0;
    }

    // A read buffer of at least `size` bytes, one given back earlier when there is one.
    std::string TakeBuffer(std::size_t size) {
        std::string buffer;
        if (!spareBuffers.empty()) {
            buffer = std::move(spareBuffers.back());
            spareBuffers.pop_back();
        }
        if (buffer.size() < size)
            buffer.resize(size);
        return buffer;
    }
    void GiveBack(std::string&& buffer) {
        if (!buffer.empty() && spareBuffers.size() < kSpareBuffers)
            spareBuffers.push_back(std::move(buffer));
    }

    // Splits one bucket (files of one name and size) by content and adds its groups. False when
    // stopped: the bucket then adds nothing. Each file's block is read into a buffer of its own that
    // becomes the kept block when the file starts a class, so no block is copied.
    bool SplitByContent(const std::vector<std::uint32_t>& bucket) {
        const std::uint64_t size = files[bucket.front()].size;
        std::vector<std::vector<std::uint32_t>> equalSoFar{bucket}, found;
        for (std::uint64_t offset = 0; !equalSoFar.empty(); offset += kCompareBlock) {
            // The last round asks for one byte more than the size says is left: a file that grew
            // since it was listed then reads long and equals no other.
            const std::uint64_t left = size - offset;
            const bool last = left <= kCompareBlock;
            const std::size_t expected = last ? static_cast<std::size_t>(left) : kCompareBlock;
            const std::size_t request = expected + (last ? 1 : 0);
            std::vector<std::vector<std::uint32_t>> next;
            std::string buffer = TakeBuffer(request);
            for (const std::vector<std::uint32_t>& set : equalSoFar) {
                const bool direct = set.size() <= kDirectCompareSet;
                std::vector<BlockClass> classes;
                std::unordered_multimap<std::size_t, std::size_t> byHash;
                std::size_t keptBytes = 0;
                const auto giveBackKept = [&] {
                    for (BlockClass& known : classes)
                        GiveBack(std::move(known.bytes));
                };
                for (std::uint32_t file : set) {
                    const std::int64_t got = ReadAt(file, offset, buffer.data(), request);
                    if (got < 0) {
                        ++totals.unreadableFiles;
                        --totals.files;
                    }
                    if (!Continue()) {
                        giveBackKept();
                        return false;
                    }
                    if (got != static_cast<std::int64_t>(expected))
                        continue;  // unreadable, or changed since it was listed
                    const std::string_view block(buffer.data(), expected);
                    const std::size_t hash = direct ? 0 : std::hash<std::string_view>{}(block);
                    BlockClass* same = nullptr;
                    if (direct) {
                        for (auto at = classes.begin(); at != classes.end() && !same; ++at)
                            same = SameBlock(*at, block, offset, request) ? &*at : nullptr;
                    } else {
                        for (auto [at, end] = byHash.equal_range(hash); at != end && !same; ++at)
                            same = SameBlock(classes[at->second], block, offset, request)
                                       ? &classes[at->second]
                                       : nullptr;
                    }
                    if (same) {
                        same->members.push_back(file);
                        continue;
                    }
                    const bool keep = keptBytes + expected <= kKeptBlockBudget;
                    keptBytes += keep ? expected : 0;
                    if (!direct)
                        byHash.emplace(hash, classes.size());
                    classes.push_back({hash, {file}, {}, keep});
                    if (keep) {
                        classes.back().bytes = std::move(buffer);
                        buffer = TakeBuffer(request);
                    }
                }
                for (BlockClass& known : classes) {
                    if (known.members.size() >= 2)
                        (last ? found : next).push_back(std::move(known.members));
                }
                giveBackKept();
            }
            GiveBack(std::move(buffer));
            equalSoFar = std::move(next);
        }
        for (std::vector<std::uint32_t>& group : found) {
            finder.duplicatesFound_ += static_cast<std::uint32_t>(group.size());
            groups.push_back(std::move(group));
        }
        return true;
    }

    // The groups of two or more, in the order their first files were found.
    void MakeGroups() {
        if (!CompareContent()) {
            for (const Bucket& bucket : buckets) {
                if (bucket.count >= 2)
                    groups.push_back(Members(bucket));
            }
            return;
        }
        // After a stop during the walk no content was compared, so no file is known to be a duplicate.
        if (stop)
            return;
        if (!finder.block2_)
            finder.block2_.reset(new (std::nothrow) char[kCompareBlock + 1]);
        if (!finder.block2_)
            return;  // no memory to compare: never call files equal
        for (const Bucket& bucket : buckets) {
            if (bucket.count < 2)
                continue;
            try {
                if (!SplitByContent(Members(bucket)))
                    break;
            } catch (const std::bad_alloc&) {
                // No memory for this bucket's blocks: its files are never called equal.
                spareBuffers.clear();
            }
        }
        std::sort(groups.begin(), groups.end(),
                  [](const auto& a, const auto& b) { return a.front() < b.front(); });
    }

    // Depth first, the files of a folder before its subfolders, subfolders in listing order.
    void ScanFolder(const std::wstring& root) {
        std::vector<std::wstring> pending{root};
        while (!pending.empty() && Continue()) {
            std::wstring folder = std::move(pending.back());
            pending.pop_back();
            if (!FolderNotExcepted(folder, settings.folderExceptions))
                continue;
            hooks.Status(folder);
            WIN32_FIND_DATAW found;
            FindCloser find{FindFirstFileExW(
                SystemPath(folder + L"*").c_str(), gIsWin7OrLater ? FindExInfoBasic : FindExInfoStandard,
                &found, FindExSearchNameMatch, nullptr, gIsWin7OrLater ? FIND_FIRST_EX_LARGE_FETCH : 0)};
            if (find.handle == INVALID_HANDLE_VALUE) {
                if (GetLastError() != ERROR_FILE_NOT_FOUND)
                    ++totals.unreadableFolders;
                continue;
            }
            ++totals.folders;
            const auto folderIndex = static_cast<std::uint32_t>(folders.size());
            folders.push_back(folder);
            std::vector<std::wstring> subfolders;
            do {
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    if (found.cFileName[0] != L'.' &&
                        !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                        subfolders.push_back(folder + found.cFileName + L"\\");
                } else {
                    AddFile(folderIndex, found);
                }
            } while (Continue() && FindNextFileW(find.handle, &found));
            pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
        }
    }
};

TDuplicateFinder::TDuplicateFinder(DFResultTree& results) : Recycle(ShellRecycle), results_(results) {}

TDuplicateFinder::~TDuplicateFinder() = default;

DuplicateSearchTotals TDuplicateFinder::Search(const std::vector<std::wstring>& roots,
                                               const DuplicateSearchSettings& settings,
                                               const OperationHooks& hooks) {
    duplicatesFound_ = 0;
    results_.Clear();
    Walk walk{*this, settings, hooks};

    std::vector<std::wstring> sorted;
    for (std::wstring root : roots) {
        if (root.empty())
            continue;
        if (root.back() != L'\\')
            root += L'\\';
        sorted.push_back(std::move(root));
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const std::wstring& a, const std::wstring& b) { return UpperCase(a) < UpperCase(b); });
    sorted.erase(std::unique(sorted.begin(), sorted.end(),
                             [](const std::wstring& a, const std::wstring& b) {
                                 return UpperCase(a) == UpperCase(b);
                             }),
                 sorted.end());
    for (const std::wstring& root : sorted) {
        if (walk.stop)
            break;
        walk.ScanFolder(root);
    }

    walk.MakeGroups();
    TreeUpdateBracket bracket(results_);
    std::uint32_t groupIndex = 0;
    for (const std::vector<std::uint32_t>& group : walk.groups) {
        const Walk::File& first = walk.files[group.front()];
        TTreeData_DF head;
        head.IsGroupHead = true;
        head.Count = static_cast<std::uint32_t>(group.size());
        for (std::uint32_t file : group)
            head.GroupBytes += walk.files[file].size;
        head.Size = first.size;
        head.Folder = walk.folders[first.folder];
        head.Name = walk.NameOf(group.front());
        head.LastWriteTime = first.lastWrite;
        head.GroupIndex = groupIndex;
        DFResultTree::Node* headNode = results_.AddChild(nullptr, std::move(head));
        for (std::uint32_t index : group) {
            const Walk::File& file = walk.files[index];
            TTreeData_DF row;
            row.GroupHead = headNode;
            row.Size = file.size;
            row.Folder = walk.folders[file.folder];
            row.Name = walk.NameOf(index);
            row.LastWriteTime = file.lastWrite;
            row.GroupIndex = groupIndex;
            results_.SetCheckType(results_.AddChild(nullptr, std::move(row)), CheckType::CheckBox);
        }
        ++groupIndex;
        walk.totals.duplicates += group.size();
    }
    walk.totals.groups = groupIndex;
    walk.totals.stopped = walk.stop;
    duplicatesFound_ = static_cast<std::uint32_t>(walk.totals.duplicates);
    return walk.totals;
}

ContentComparison TDuplicateFinder::FilesHaveSameContent(const std::wstring& first,
                                                         const std::wstring& second,
                                                         std::uint64_t size,
                                                         const OperationHooks& hooks) {
    if (!block1_)
        block1_.reset(new (std::nothrow) char[kCompareBlock + 1]);
    if (!block2_)
        block2_.reset(new (std::nothrow) char[kCompareBlock + 1]);
    if (!block1_ || !block2_)
        return ContentComparison::Different;  // no memory to compare: never call them equal
    const UniqueFileHandle file1 = OpenForReading(first);
    if (!file1)
        return ContentComparison::FirstUnreadable;
    const UniqueFileHandle file2 = OpenForReading(second);
    if (!file2)
        return ContentComparison::SecondUnreadable;
    // The last step asks for one byte more than the size says is left: a file that grew since it was
    // listed then reads long and is not the same (no extra read for it).
    for (std::uint64_t left = size;;) {
        const bool last = left < kCompareBlock;
        const std::size_t step = last ? static_cast<std::size_t>(left) + 1 : kCompareBlock;
        const std::int64_t got1 = ReadBlock(file1.Get(), block1_.get(), step);
        if (got1 < 0)
            return ContentComparison::FirstUnreadable;
        const std::int64_t got2 = ReadBlock(file2.Get(), block2_.get(), step);
        if (got2 < 0)
            return ContentComparison::SecondUnreadable;
        const std::uint64_t expected = last ? left : kCompareBlock;
        if (got1 != got2 || static_cast<std::uint64_t>(got1) != expected ||
            std::memcmp(block1_.get(), block2_.get(), static_cast<std::size_t>(got1)))
            return ContentComparison::Different;
        if (last)
            break;
        left -= kCompareBlock;
        if (!hooks.Continue())
            return ContentComparison::Stopped;
    }
    return ContentComparison::Same;
}

bool TDuplicateFinder::GroupFullyChecked(const TreeNodeBase* row) const {
    if (!row)
        return false;
    const TreeNodeBase* head =
        DFResultTree::Cast(row)->Data.IsGroupHead ? row : DFResultTree::Cast(row)->Data.GroupHead;
    bool any = false;
    for (const TreeNodeBase* node = head ? head->NextSibling() : nullptr;
         node && DFResultTree::Cast(node)->Data.GroupHead == head; node = node->NextSibling()) {
        if (!node->IsChecked())
            return false;
        any = true;
    }
    return any;
}

DuplicateRecycleTotals TDuplicateFinder::RecycleChecked(bool wholeGroupsConfirmed,
                                                        const OperationHooks& hooks) {
    DuplicateRecycleTotals totals;
    std::vector<DFResultTree::Node*> checked;
    results_.ForEach([&](DFResultTree::Node& node) {
        if (!node.Data.IsGroupHead && node.IsChecked())
            checked.push_back(&node);
    });
    {
        TreeUpdateBracket bracket(results_);
        std::int64_t done = 0;
        for (DFResultTree::Node* node : checked) {
            hooks.Progress(done++, static_cast<std::int64_t>(checked.size()));
            if (!wholeGroupsConfirmed && GroupFullyChecked(node)) {
                ++totals.wholeGroups;
                continue;
            }
            const std::wstring path = node->Data.Path();
            WIN32_FILE_ATTRIBUTE_DATA now;
            if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &now) ||
                (now.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
                ((static_cast<std::uint64_t>(now.nFileSizeHigh) << 32) | now.nFileSizeLow) !=
                    node->Data.Size ||
                FileTimeValue(now.ftLastWriteTime) != node->Data.LastWriteTime) {
                ++totals.changed;
                totals.notRecycled.push_back(path);
                continue;
            }
            if (!Recycle || !Recycle(path)) {
                ++totals.failed;
                totals.notRecycled.push_back(path);
                continue;
            }
            ++totals.recycled;
            auto* head = DFResultTree::Cast(node->Data.GroupHead);
            if (head) {
                --head->Data.Count;
                head->Data.GroupBytes -= node->Data.Size;
            }
            results_.DeleteNode(node);
            if (!hooks.Continue())
                break;  // the rest stays checked in the list
        }
        RemoveSingleGroups();
    }
    return totals;
}

void TDuplicateFinder::RemoveSingleGroups() {
    const TreeNodeBase* removedHead = nullptr;
    results_.DeleteIf([&](DFResultTree::Node& node) {
        if (node.Data.IsGroupHead) {
            removedHead = node.Data.Count < 2 ? &node : nullptr;
            return removedHead != nullptr;
        }
        return removedHead != nullptr && node.Data.GroupHead == removedHead;
    });
}

void SortDuplicateRows(DFResultTree& results, int column, SortDirection direction) {
    // Every row is compared by its group's head; within a group the head comes first and the files
    // keep their order (the sort is stable). The direction is applied here, so heads stay first.
    const int sign = direction == SortDirection::Descending ? -1 : 1;
    results.Sort(
        nullptr,
        [&](const TTreeData_DF& a, const TTreeData_DF& b) {
            const TTreeData_DF& headA = a.IsGroupHead ? a : DFResultTree::Cast(a.GroupHead)->Data;
            const TTreeData_DF& headB = b.IsGroupHead ? b : DFResultTree::Cast(b.GroupHead)->Data;
            int order = 0;
            if (column == 0) {
                const std::wstring upperA = UpperCase(headA.Name), upperB = UpperCase(headB.Name);
                order = upperA < upperB ? -1 : upperA > upperB ? 1 : 0;
            } else if (column == 1) {
                order = headA.Size < headB.Size ? -1 : headA.Size > headB.Size ? 1 : 0;
            }
            order *= sign;
            if (order == 0)
                order = headA.GroupIndex < headB.GroupIndex   ? -1
                        : headA.GroupIndex > headB.GroupIndex ? 1
                                                              : 0;
            if (order == 0 && a.IsGroupHead != b.IsGroupHead)
                order = a.IsGroupHead ? -1 : 1;
            return order;
        },
        SortDirection::Ascending, false);
}
