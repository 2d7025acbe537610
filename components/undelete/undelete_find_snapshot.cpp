// components/undelete/undelete_find_snapshot.cpp — a snapshot of the existing files and folders below
// a root through the system's find functions: the way for file systems the raw readers do not know,
// and for folders given as the root. Junctions, directory links and mount points are listed as
// entries but never entered.
#include "components/undelete/undelete_snapshot.h"

namespace {
// Reads a folder tree into a snapshot; stops when the caller's callback asks for it.
class SnapshotBuilder {
public:
    // Holds references only. The store must outlive the builder and owns everything Build creates.
    SnapshotBuilder(SnapshotStore& snapshot, TUpdateProgressCallback callback, void* userdata)
        : snapshot_(snapshot), callback_(callback), userdata_(userdata) {}

    // The root record gets an empty name and parent 0. It is returned even when the caller stopped
    // the walk, holding the part of the tree read so far.
    PFILE_RECORD Build(const std::wstring& root) {
        TFILE_RECORD& record = NewRecord(true, FILE_ATTRIBUTE_DIRECTORY);
        record.FileNames = NewName(L"", 0);
        ReadFolder(root, record, true);
        return &record;
    }

private:
    struct Entry {
        std::wstring name;
        std::wstring shortName;
        DWORD attributes;
        std::int64_t size;
    };

    // Records, names and texts are handed out by address, so the store must keep elements in place
    // as it grows. The deleted bit is always cleared and the condition set to good.
    TFILE_RECORD& NewRecord(bool isDir, DWORD attributes) {
        TFILE_RECORD& record = snapshot_.records.emplace_back();
        record = TFILE_RECORD{};
        record.IsDir = isDir ? TRUE : FALSE;
        record.Attr = attributes & ~kFileRecordDeleted;
        record.Condition = FC_GOOD;
        return record;
    }

    // The long and short name share one text until ReadFolder adds a separate short name.
    PFILE_NAME NewName(const std::wstring& name, std::int64_t parent) {
        const std::wstring& text = snapshot_.texts.emplace_back(name);
        TFILE_NAME& entry = snapshot_.names.emplace_back();
        entry = TFILE_NAME{text.c_str(), text.c_str(), parent, nullptr};
        return &entry;
    }

    // False when the caller asked to stop.
    bool Continue() { return !callback_ || !callback_(0, L"", 0, userdata_); }

    void Progress(size_t done, size_t total) {
        if (callback_ && total)
            callback_(2, L"", static_cast<int>(done * 1000 / total), userdata_);
    }

    // A folder that cannot be listed returns false. Dot entries are skipped, and each size joins
    // the two 32-bit halves.
    static bool ListFolder(const std::wstring& folder, std::vector<Entry>& entries) {
        WIN32_FIND_DATAW data;
        const std::wstring pattern = folder + L"*";
        HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH);
        // The basic level with large fetch is retried at the standard level when refused with
        // ERROR_INVALID_PARAMETER. The basic level returns no short names, so DOSName then stays
        // the long name.
        if (find == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER)  // before Windows 7
            find = FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &data, FindExSearchNameMatch,
                                    nullptr, 0);
        if (find == INVALID_HANDLE_VALUE)
            return false;
        do {
            if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0)
                continue;
            entries.push_back({data.cFileName, data.cAlternateFileName, data.dwFileAttributes,
                               (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return true;
    }

    // Returns false when stopped.
    bool ReadFolder(const std::wstring& folder, TFILE_RECORD& record, bool top) {
        // The stop request is checked once per folder, before it is listed.
        if (!Continue())
            return false;
        std::vector<Entry> entries;
        // Empty or unlistable folders keep a null DirItems and a zero count, but the walk goes on.
        if (!ListFolder(folder, entries) || entries.empty())
            return true;
        auto items = std::make_unique<TDIR_ITEM[]>(entries.size());
        record.DirItems = items.get();
        record.NumDirItems = static_cast<std::int32_t>(entries.size());
        TDIR_ITEM* array = items.get();
        // Moving the unique_ptr into the store leaves the array where it is, so array and
        // record.DirItems stay valid.
        snapshot_.itemArrays.push_back(std::move(items));
        // The record count before this folder's entries are added, e.g. 1 for the top folder's
        // entries when the store starts empty.
        const std::int64_t parentNumber = static_cast<std::int64_t>(snapshot_.records.size());
        // All entries of a folder are made before any subfolder is entered. That way its item
        // array is complete and every child record exists when recursion starts.
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            const bool isDir = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            TFILE_RECORD& child = NewRecord(isDir, entry.attributes);
            child.FileNames = NewName(entry.name, parentNumber);
            if (!entry.shortName.empty())
                child.FileNames->DOSName = snapshot_.texts.emplace_back(entry.shortName).c_str();
            if (!isDir) {
                TDATA_STREAM& stream = snapshot_.streams.emplace_back();
                stream = TDATA_STREAM{nullptr, nullptr, nullptr, entry.size, nullptr};
                child.Streams = &stream;
            }
            array[i] = TDIR_ITEM{child.FileNames, &child};
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            // A link's target lies elsewhere (or loops back): the entry is listed, not entered.
            if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                // A stop anywhere below unwinds every level at once.
                if (!ReadFolder(folder + entry.name + L"\\", *array[i].aRecord, false))
                    return false;
            }
            // Progress is reported only for top-level entries, in thousandths: after the 3rd of 4
            // it sends 750.
            if (top)
                Progress(i + 1, entries.size());
        }
        return true;
    }

    SnapshotStore& snapshot_;
    TUpdateProgressCallback callback_;
    void* userdata_;
};
}  // namespace

PFILE_RECORD BuildFindSnapshot(SnapshotStore& store,
                               const std::wstring& root,
                               TUpdateProgressCallback callback,
                               void* userdata) {
    SnapshotBuilder builder(store, callback, userdata);
    return builder.Build(root);
}
