// file_tools/undeleter.cpp — the undeleter's search and restore over undelete.dll.
#include "file_tools/undeleter.h"

#include <algorithm>
#include <vector>

#include "core/debug_log.h"

namespace {
// Asked of the engine in UpdateSnapshot. Only the comment beside it explains the value; the bits
// are not decoded here.
constexpr std::uint32_t kSearchFlags = 0x0A;  // deleted entries with their condition
// Read buffer size in bytes. RestoreStream enlarges it to one cluster when a volume's clusters are
// bigger.
constexpr std::size_t kBufferSize = 262144;
// Attribute bit of a file record that marks it encrypted. RestoreRow refuses such rows, and the
// page tests the same bit before it asks its encryption question.
constexpr std::uint32_t kEncrypted = 0x4000;
// Limit on folder recursion in AddDeletedEntries, so a looping or very deep directory chain cannot
// exhaust the stack.
constexpr int kMaxDepth = 512;

// Strips spaces only, not tabs. For example "  a b " becomes "a b". A name made only of spaces
// becomes empty.
std::wstring Trimmed(const std::wstring& text) {
    const std::size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// Adds up the sizes of every data stream of a record. A negative stream size counts as zero, so
// the sum is never pulled down.
std::uint64_t StreamsSize(const TFILE_RECORD& record) {
    std::uint64_t size = 0;
    for (const TDATA_STREAM* s = record.Streams; s; s = s->Next)
        size += static_cast<std::uint64_t>(std::max<std::int64_t>(s->Size, 0));
    return size;
}

// Uppercases only 'a' to 'z'. Every other character, including non-ASCII letters, is returned
// unchanged.
wchar_t AsciiUpper(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Creates the folder and every missing folder above it.
void CreateDirectoryTree(const std::wstring& folder) {
    // The search starts at index 3 to skip a drive root such as "X:\". For "D:\a\b" it creates
    // "D:\a", then the whole "D:\a\b", because substr with npos takes the full text. Failures,
    // such as folders that already exist, are ignored.
    for (std::size_t at = folder.find(L'\\', 3);; at = folder.find(L'\\', at + 1)) {
        CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
        if (at == std::wstring::npos)
            return;
    }
}

// A null text counts as empty. The needle must already be uppercase, because only the text is
// converted.
bool ContainsUpper(const wchar_t* text, const wchar_t* needle) {
    std::wstring upper(text ? text : L"");
    for (wchar_t& c : upper)
        c = AsciiUpper(c);
    return upper.find(needle) != std::wstring::npos;
}
}  // namespace

// When the library or its entry point is missing, Undeleter stays null. Then LibraryLoaded reports
// false and every engine call below is skipped.
TUndeleter::TUndeleter(UndeleteTree& rows, const std::wstring& libraryPath, UndeleterPrompts prompts)
    : rows_(rows), prompts_(std::move(prompts)) {
    // The default maps a letter to its root, for example 'e' to "e:\". The page may replace this
    // before any search.
    VolumeRootOf = [](wchar_t letter) { return std::wstring{letter, L':', L'\\'}; };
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

TUndeleter::~TUndeleter() {
    // The rows hold FileRecord pointers into the snapshots, so they must go before FreeAllVolumes
    // frees them.
    rows_.Clear();  // the rows point into the snapshots
    FreeAllVolumes();
}

void TUndeleter::Fail(const std::wstring& text) {
    DebugLog(L"Undeleter: " + text);
    if (prompts_.showError)
        prompts_.showError(text);
}

// For each of the 26 slots, the snapshot is freed before its volume is closed and freed. The slots
// are nulled even when the library never loaded.
void TUndeleter::FreeAllVolumes() {
    for (std::size_t i = 0; i < VOLUMES.size(); ++i) {
        if (Undeleter && SNAPSHOTS[i])
            Undeleter()->FreeSnapshot(SNAPSHOTS[i]);
        if (Undeleter && VOLUMES[i]) {
            Undeleter()->CloseVolume(VOLUMES[i]);
            Undeleter()->FreeVolume(VOLUMES[i]);
        }
        SNAPSHOTS[i] = nullptr;
        VOLUMES[i] = nullptr;
    }
}

// Engine callback; userdata is the TUndeleter passed to UpdateSnapshot. For command 0 it returns
// TRUE when the hooks ask to stop. Command 2 adds the engine's progress to the current drive's
// start: for the third letter of three, 2000 + 450 gives 2450 of 3000.
BOOL WINAPI TUndeleter::UpdateSnapshotProgress(int cmd, const wchar_t*, int progress, void* userdata) {
    try {
        auto* self = static_cast<TUndeleter*>(userdata);
        const OperationHooks* hooks = self ? self->hooks_ : nullptr;
        switch (cmd) {
            case 0:
                return hooks && !hooks->Continue() ? TRUE : FALSE;
            case 1:
            case 3:
                return TRUE;
            case 2:
                if (hooks)
                    hooks->Progress(self->Progress_CurrentStartPosition + progress, self->progressMaximum_);
                return TRUE;
            default:
                return FALSE;
        }
    } catch (...) {
        // No exception may cross back into the engine's code.
        return TRUE;  // our side failed: ask the engine to end
    }
}

bool TUndeleter::SearchDriveLetters(const std::wstring& SearchOnThisDrives, const OperationHooks& hooks) {
    // A new search drops the old rows and snapshots first, in the same order the destructor uses.
    rows_.Clear();
    FreeAllVolumes();
    std::wstring letters;
    for (wchar_t c : SearchOnThisDrives)
        letters.push_back(AsciiUpper(c));
    // Only a second character of ':' shortens the text to its first letter, so "d:\" becomes "D".
    // "CE" stays two letters, read C then E.
    if (letters.size() >= 2 && letters[1] == L':')
        letters.resize(1);
    if (letters.empty() || !Undeleter)
        return false;
    bool updated = false;
    TreeUpdateBracket bracket(rows_);
    // Each character gets 1000 progress units, including characters that are later skipped because
    // they are not letters.
    progressMaximum_ = static_cast<std::int64_t>(letters.size()) * 1000;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const wchar_t letter = letters[i];
        if (letter < L'A' || letter > L'Z')
            continue;
        const std::size_t index = static_cast<std::size_t>(letter - L'A');
        Progress_CurrentStartPosition = static_cast<std::int64_t>(i) * 1000;
        void* volume = Undeleter()->NewVolume();
        // Any failure on one drive ends the whole search; later letters are not read. A volume
        // that failed to open stays in VOLUMES until FreeAllVolumes.
        if (!volume) {
            Fail(L"NewVolume failed!");
            break;
        }
        VOLUMES[index] = volume;
        const std::wstring root = VolumeRootOf(letter);
        if (!Undeleter()->OpenVolume(volume, root.c_str())) {
            if (prompts_.showWarning)
                prompts_.showWarning(root);
            break;
        }
        void* snapshot = Undeleter()->NewSnapshot(volume);
        if (!snapshot) {
            if (prompts_.showWarning)
                prompts_.showWarning(root);
            Undeleter()->CloseVolume(volume);
            Undeleter()->FreeVolume(volume);
            VOLUMES[index] = nullptr;
            break;
        }
        SNAPSHOTS[index] = snapshot;
        hooks.Progress(Progress_CurrentStartPosition, progressMaximum_);
        PFILE_RECORD top = nullptr;
        // hooks_ is set only while UpdateSnapshot runs, the only time the callback can read it.
        hooks_ = &hooks;
        Undeleter()->UpdateSnapshot(snapshot, kSearchFlags, &top, UpdateSnapshotProgress, this);
        hooks_ = nullptr;
        // Returns true once at least one drive's snapshot was updated, even if no rows were
        // listed.
        updated = true;
        if (top)
            AddDeletedEntries(top, std::wstring{letter, L':', L'\\'}, 0);
    }
    return updated;
}

// Rows are added flat at the top level with their full path. The recursion descends into every
// folder, deleted or not, and only non-folder deleted entries become rows.
void TUndeleter::AddDeletedEntries(const TFILE_RECORD* record, const std::wstring& path, int depth) {
    if (!record || !record->DirItems || record->NumDirItems <= 0 || depth > kMaxDepth)
        return;
    for (std::int32_t i = 0; i < record->NumDirItems; ++i) {
        const TDIR_ITEM& item = record->DirItems[i];
        const TFILE_RECORD* entry = item.aRecord;
        if (!entry || !item.FileName || !item.FileName->Name)
            continue;
        const std::wstring name(item.FileName->Name);
        // The trimmed name is used for the row, while the untrimmed name builds the path of
        // subfolders.
        if ((entry->Attr & kFileRecordDeleted) && !entry->IsDir) {
            const std::wstring trimmed = Trimmed(name);
            const std::uint64_t size = StreamsSize(*entry);
            // Only the low byte of the condition is kept. Values outside 1 to 4 are stored as 0,
            // which the page shows as unknown.
            const auto condition = static_cast<std::int32_t>(entry->Condition & 0xFF);
            if (IsListedDeletedFile(path, trimmed, size, condition, Filters)) {
                TTreeData_Undelete row;
                row.FullPath = path + trimmed;
                row.Extension = RowExtension(trimmed);
                row.Size = size;
                row.Condition = condition >= 1 && condition <= 4 ? condition : 0;
                row.FileRecord = entry;
                auto* node = rows_.AddChild(nullptr, std::move(row));
                rows_.SetCheckType(node, CheckType::CheckBox);
            }
        }
        if (entry->IsDir)
            AddDeletedEntries(entry, path + name + L"\\", depth + 1);
    }
}

// Counts only fully Checked nodes; a mixed state adds nothing.
void TUndeleter::GetCurrent_Checked_Values(std::int64_t& checkedItems, std::int64_t& checkedBytes) const {
    checkedItems = 0;
    checkedBytes = 0;
    rows_.ForEach([&](UndeleteTree::Node& node) {
        if (node.GetCheckState() == CheckState::Checked) {
            ++checkedItems;
            checkedBytes += static_cast<std::int64_t>(node.Data.Size);
        }
    });
}

// Each checked row's first letter appears once, in order of first appearance. For example rows on
// D, C, D give "DC".
std::wstring TUndeleter::GetDrivesUndeleterWillUndeleteFrom() const {
    std::wstring letters;
    rows_.ForEach([&](UndeleteTree::Node& node) {
        if (node.GetCheckState() != CheckState::Checked || node.Data.FullPath.empty())
            return;
        const wchar_t letter = AsciiUpper(node.Data.FullPath[0]);
        if (letters.find(letter) == std::wstring::npos)
            letters.push_back(letter);
    });
    return letters;
}

void TUndeleter::Delete_ItemsFromTree_RemovedFlagSet() {
    rows_.DeleteIf([](UndeleteTree::Node& node) { return node.Data.Removed; });
}

void TUndeleter::SortBy(int column, SortDirection direction) {
    rows_.Sort(
        nullptr,
        [column](const TTreeData_Undelete& a, const TTreeData_Undelete& b) {
            return CompareUndeleteRows(a, b, column);
        },
        direction);
}

TUndeleter::StreamResult TUndeleter::RestoreStream(void* volume,
                                                   TDATA_STREAM* stream,
                                                   const std::wstring& file,
                                                   const std::wstring& fullPath,
                                                   std::uint32_t clusterSize,
                                                   const OperationHooks& hooks) {
    // A named stream is written as "file:name", the NTFS alternate stream syntax. The unnamed
    // stream goes to the file itself.
    const bool named = stream->Name && *stream->Name;
    const std::wstring suffix = named ? std::wstring(L":") + stream->Name : std::wstring();
    void* reader = Undeleter()->NewStreamReader(volume, stream);
    if (!reader) {
        // One stream the engine cannot read is one failure, not the end of the program.
        Fail(L"Error allocating StreamReader!\r\n" + fullPath + suffix);
        return StreamResult::Failed;
    }
    UniqueFileHandle out(CreateFileW((file + suffix).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) {
        Undeleter()->FreeStreamReader(reader);
        Fail(L"Error while writing to targetfile (Create):\r\n" + file + suffix);
        return StreamResult::Failed;
    }
    // Worked example with 4096-byte clusters: 64 clusters per buffer. A 300000-byte stream needs
    // 74 clusters. The first pass reads 64 clusters and writes 262144 bytes. The second pass reads
    // 10 clusters and writes only the remaining 37856 bytes.
    const std::size_t bufferSize = std::max<std::size_t>(kBufferSize, clusterSize);  // whole clusters
    std::vector<std::uint8_t> buffer(bufferSize);
    const std::int64_t clustersPerBuffer = static_cast<std::int64_t>(bufferSize / clusterSize);
    std::int64_t bytesLeft = stream->Size;
    std::int64_t clustersLeft = (stream->Size - 1) / clusterSize + 1;
    StreamResult result = StreamResult::Done;
    while (bytesLeft > 0) {
        // Stop is checked before every read, so a stop takes effect within one buffer.
        if (!hooks.Continue()) {
            result = StreamResult::Stopped;
            break;
        }
        const std::int64_t n = std::min(clustersLeft, clustersPerBuffer);
        const std::int64_t length = std::min(bytesLeft, n * clusterSize);
        if (!Undeleter()->ReadStreamClusters(reader, buffer.data(), static_cast<std::int32_t>(n))) {
            Fail(L"Error while restoring file:\r\n" + fullPath + suffix);
            result = StreamResult::Failed;
            break;
        }
        DWORD written = 0;
        if (!WriteFile(out.Get(), buffer.data(), static_cast<DWORD>(length), &written, nullptr) ||
            written != static_cast<DWORD>(length)) {
            Fail(L"Error while writing to targetfile (Write):\r\n" + file + suffix);
            result = StreamResult::Failed;
            break;
        }
        clustersLeft -= n;
        bytesLeft -= length;
    }
    // The reader is freed on every path after it was created; the output handle closes as `out`
    // leaves scope.
    Undeleter()->FreeStreamReader(reader);
    return result;
}

bool TUndeleter::RestoreRow(TTreeData_Undelete& row,
                            const std::wstring& TargetFolder,
                            bool supportsEncryption,
                            const OperationHooks& hooks,
                            bool& stopped) {
    // The volume comes from the row's first letter, so only rows of drives read by the last search
    // can be restored.
    const wchar_t letter = row.FullPath.empty() ? L'?' : AsciiUpper(row.FullPath[0]);
    void* volume =
        (letter >= L'A' && letter <= L'Z') ? VOLUMES[static_cast<std::size_t>(letter - L'A')] : nullptr;
    const std::optional<RestoreTarget> target =
        RestoreTargetFor(row.FullPath, TargetFolder, FLAG_IgnoreFolderStructures);
    if (!volume || !row.FileRecord || !target) {
        Fail(L"Error while writing to targetfile (Create):\r\n" + row.FullPath);
        ++Result_Files_Failed;
        return false;
    }
    // An existing target is replaced only when askOverwrite is present and agrees. A refusal
    // returns false without counting a failure.
    if (GetFileAttributesW(target->file.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (!prompts_.askOverwrite || !prompts_.askOverwrite(target->file))
            return false;  // kept: neither restored nor failed
        DeleteFileW(target->file.c_str());
    }
    // Folders are created only for a target deeper than a drive root such as "X:\".
    if (target->folder.size() > 3)
        CreateDirectoryTree(target->folder);
    const std::int32_t failedBefore = Result_Files_Failed;
    // An empty file needs no reads; creating it is the whole restore.
    if (row.Size == 0) {
        UniqueFileHandle empty(CreateFileW(target->file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!empty) {
            Fail(L"Error while writing to targetfile(Empty File):\r\n" + target->file);
            ++Result_Files_Failed;
        }
        return Result_Files_Failed == failedBefore;
    }
    const std::int32_t clusterSize = Undeleter()->GetVolumeClusterSize(volume);
    // A cluster size of zero or below counts as a failure. It would also divide by zero in
    // RestoreStream.
    if (clusterSize <= 0) {
        ++Result_Files_Failed;
        return false;
    }
    if (row.FileRecord->Attr & kEncrypted) {
        // The engine offers no raw import of encrypted files; a target without encryption
        // support fails silently, as it always did.
        if (supportsEncryption) {
            void* context =
                Undeleter()->NewImportContext(volume, row.FileRecord->Streams, nullptr, 0, nullptr, this);
            if (context)
                Undeleter()->FreeImportContext(context);
            Fail(L"NewImportContext for encrypted NTFS-File failed! File will be skipped...");
        }
        ++Result_Files_Failed;
        return false;
    }
    // Each failed stream adds one to Result_Files_Failed, so one row can add more than one. The
    // remaining streams are still tried.
    for (TDATA_STREAM* stream = row.FileRecord->Streams; stream; stream = stream->Next) {
        // Streams of zero size are skipped, as are streams whose name contains that text in any
        // ASCII case.
        if (ContainsUpper(stream->Name, L"KAVICHS") || stream->Size <= 0)
            continue;
        const StreamResult result = RestoreStream(volume, stream, target->file, row.FullPath,
                                                  static_cast<std::uint32_t>(clusterSize), hooks);
        if (result == StreamResult::Failed)
            ++Result_Files_Failed;
        if (result == StreamResult::Stopped) {
            // Cut short: the partial file is removed and the row kept for another try.
            stopped = true;
            DeleteFileW(target->file.c_str());
            ++Result_Files_Aborted;
            return false;
        }
    }
    return Result_Files_Failed == failedBefore;
}

void TUndeleter::UndeleteFiles(const std::wstring& TargetFolder,
                               bool Target_supports_Encryption,
                               const OperationHooks& hooks) {
    // The counters are reset even when the library is missing, so the page reads zeros.
    Result_Files_Restored = 0;
    Result_Files_Failed = 0;
    Result_Files_Aborted = 0;
    if (!Undeleter)
        return;
    std::int64_t checked = 0, bytes = 0;
    GetCurrent_Checked_Values(checked, bytes);
    // Each checked row takes 100 units. The extra 1 keeps the maximum above zero when nothing is
    // checked.
    const std::int64_t maximum = checked * 100 + 1;
    std::int64_t processed = 0;
    hooks.Progress(0, maximum);
    bool stopped = false;
    // A stop ends the loop after the row during which it happened.
    for (UndeleteTree::Node* node = rows_.GetFirst(); node && !stopped; node = rows_.GetNext(node)) {
        if (node->GetCheckState() != CheckState::Checked)
            continue;
        hooks.Progress(processed * 100, maximum);
        if (RestoreRow(node->Data, TargetFolder, Target_supports_Encryption, hooks, stopped)) {
            node->Data.Removed = true;
            ++Result_Files_Restored;
        }
        ++processed;
        hooks.Progress(processed * 100, maximum);
    }
    // Restored rows are only flagged inside the loop and deleted afterwards, so the walk over the
    // tree is not disturbed.
    Delete_ItemsFromTree_RemovedFlagSet();
}
