// file_tools/file_wiper.cpp — the wiper's list, passes, files, folders and recycle bins.
#include "file_tools/file_wiper.h"

#include <windows.h>

#include <shellapi.h>
#include <winioctl.h>

#include <chrono>
#include <cstring>
#include <cwctype>

#include "core/debug_log.h"
#include "core/win_handles.h"

namespace {
// Compares two paths of equal length, folding only ASCII a–z to A–Z by subtracting 32, so "c:\x"
// equals "C:\X". Letters outside a–z must match exactly, and strings of different lengths never
// match.
bool EqualsFoldingAtoZ(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i] >= L'a' && a[i] <= L'z' ? static_cast<wchar_t>(a[i] - 32) : a[i];
        wchar_t y = b[i] >= L'a' && b[i] <= L'z' ? static_cast<wchar_t>(b[i] - 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// Gives a folder exactly the trailing backslash it needs: "C:\data" becomes "C:\data\", "C:\data\"
// is unchanged, and an empty string becomes "\".
std::wstring WithSlash(std::wstring folder) {
    if (folder.empty() || folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

// Rounds up to whole wipe blocks. Zero bytes give zero blocks, and one byte past a whole block
// counts as two, which matches the number of Step calls that WipePass makes for one pass.
std::int64_t Blocks(std::int64_t size) {
    return (size + static_cast<std::int64_t>(kWipeBlockSize) - 1) / static_cast<std::int64_t>(kWipeBlockSize);
}

// One listing entry with its name only. Callers join it to the folder path, which already ends in
// a backslash. A reparse entry may also have the directory flag set, so callers test reparsePoint
// before folder.
struct FolderEntry {
    std::wstring name;
    bool folder;
    bool reparsePoint;
};

// The entries of a folder without "." and ".."; false when it cannot be listed or when `hooks` (if
// given) said stop, which sets `stopped`: a folder of a hundred thousand files takes long enough to
// list that Stop must be served inside the listing.
bool ListFolder(const std::wstring& folder,
                std::vector<FolderEntry>& entries,
                const OperationHooks* hooks = nullptr,
                bool* stopped = nullptr) {
    // The pattern is folder + "*", so folder must already end in a backslash. Entries added before
    // a stop or an error stay in `entries`.
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW((folder + L"*").c_str(), &data));
    if (!find)
        return false;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        entries.push_back({name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                           (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
        // Hooks are consulted after each entry is stored, so a stop keeps the entries gathered so
        // far.
        if (hooks && !hooks->Continue()) {
            if (stopped)
                *stopped = true;
            return false;
        }
    } while (FindNextFileW(find.Get(), &data));
    // The loop also ends when FindNextFileW fails for a reason other than running out of entries.
    // Only ERROR_NO_MORE_FILES counts as a complete listing.
    return GetLastError() == ERROR_NO_MORE_FILES;
}
}  // namespace

// Four consecutive blocks from one VirtualAlloc call, so each block starts on a page boundary, as
// the unbuffered block writes in WipePass need. The zero, ones and random blocks are set once. The
// fill block is rewritten for each pattern pass.
struct TFileWiper::AlignedBuffer {
    AlignedBuffer() {
        base = static_cast<std::uint8_t*>(
            VirtualAlloc(nullptr, 4 * kWipeBlockSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        if (!base)
            throw std::bad_alloc();
    }
    // The size must be 0 with MEM_RELEASE, which frees the whole reservation made in the
    // constructor.
    ~AlignedBuffer() { VirtualFree(base, 0, MEM_RELEASE); }
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;

    std::uint8_t* Zeros() const { return base; }  // VirtualAlloc hands out zeroed pages
    std::uint8_t* Ones() const { return base + kWipeBlockSize; }
    std::uint8_t* Random() const { return base + 2 * kWipeBlockSize; }
    std::uint8_t* Fill() const { return base + 3 * kWipeBlockSize; }

    std::uint8_t* base;
};

// The generator is seeded from the clock. The random block is filled only here, so every random
// pass of this wiper writes the same block content. EmptyRecycleBins defaults to emptying every
// drive's bin with no dialog, progress or sound, and it can be replaced after construction.
TFileWiper::TFileWiper(CoreFileRoutines core, std::unique_ptr<WipeIo> io)
    : core_(std::move(core)),
      io_(std::move(io)),
      random_(
          static_cast<std::uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count())),
      buffers_(std::make_unique<AlignedBuffer>()) {
    std::memset(buffers_->Ones(), 0xFF, kWipeBlockSize);
    FillRandomWords(buffers_->Random(), kWipeBlockSize / 4, random_);
    EmptyRecycleBins = [] {
        SHEmptyRecycleBinW(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
    };
}

TFileWiper::~TFileWiper() = default;

const std::uint8_t* TFileWiper::ZeroBlock() const {
    return buffers_->Zeros();
}

// Recycle bin items match on type alone, so the list holds at most one of them whatever its text.
// Other types match on type plus case-folded path or display text, so the same path may be listed
// once as a file and once as a folder.
TTreeData_FW* TFileWiper::Exists(const std::wstring& text, std::int32_t typ) {
    for (auto& item : items_) {
        if (item.Typ == typ && (typ == kWipeItemRecycleBin || EqualsFoldingAtoZ(item.FullPath, text)))
            return &item;
    }
    return nullptr;
}

// Returns null for an empty path or a duplicate. Otherwise it returns the new last item, with Done
// false and no drive letter.
TTreeData_FW* TFileWiper::Add_File(const std::wstring& fullPath) {
    if (fullPath.empty() || Exists(fullPath, kWipeItemFile))
        return nullptr;
    items_.push_back({kWipeItemFile, false, fullPath, L'\0'});
    return &items_.back();
}

TTreeData_FW* TFileWiper::Add_Folder(const std::wstring& fullPath) {
    if (fullPath.empty() || Exists(fullPath, kWipeItemFolder))
        return nullptr;
    items_.push_back({kWipeItemFolder, false, fullPath, L'\0'});
    return &items_.back();
}

TTreeData_FW* TFileWiper::Add_RecycleBin(const std::wstring& displayText) {
    if (Exists(displayText, kWipeItemRecycleBin))
        return nullptr;
    items_.push_back({kWipeItemRecycleBin, false, displayText, L'\0'});
    return &items_.back();
}

// Free space items are de-duplicated by display text, not by drive. Two texts for the same drive
// give two items.
TTreeData_FW* TFileWiper::Add_FreeDiskSpace(wchar_t drive, const std::wstring& displayText) {
    if (Exists(displayText, kWipeItemFreeSpace))
        return nullptr;
    items_.push_back({kWipeItemFreeSpace, false, displayText, drive});
    return &items_.back();
}

// Everything that is not a single file, meaning folders, recycle bins and free space, counts as
// "others".
void TFileWiper::Count_Items(int& files, int& others) const {
    files = others = 0;
    for (const auto& item : items_)
        (item.Typ == kWipeItemFile ? files : others)++;
}

// Advances progress by one block against maximum_, which is set by
// Prepare_CountFiles_and_TotalSize. A stop sticks: later calls return false without calling hooks
// until Prepare or Wipe clears stopped_.
bool TFileWiper::Step() {
    if (stopped_)
        return false;
    Hooks.Progress(++position_, maximum_);
    stopped_ = !Hooks.Continue();
    return !stopped_;
}

// Same stop handling as Step, but without moving the progress position. It serves Stop where no
// block is written.
bool TFileWiper::ServeHooks() {
    if (stopped_)
        return false;
    stopped_ = !Hooks.Continue();
    return !stopped_;
}

// One overwrite pass over the first `size` bytes. kRandomPass selects the random block, 0x00 and
// 0xFF use the ready-made blocks, and any other value is written as a repeated byte into the fill
// block. A size of zero or less returns true without opening the file, so empty files take no
// steps.
bool TFileWiper::WipePass(const std::wstring& path, std::int64_t size, int pass) {
    if (stopped_)
        return false;
    if (size <= 0)
        return true;
    const std::uint8_t* buffer = buffers_->Fill();
    if (pass == kRandomPass)
        buffer = buffers_->Random();
    else if (pass == 0x00)
        buffer = buffers_->Zeros();
    else if (pass == 0xFF)
        buffer = buffers_->Ones();
    else
        std::memset(buffers_->Fill(), pass, kWipeBlockSize);

    auto file = io_->Open(path, WipeOpen::PassBlocks);
    if (!file)
        return false;
    // For example, 2.5 blocks give 2 whole blocks here and a half-block tail below, which is 3
    // steps, the same as Blocks(size).
    const std::int64_t blocks = size / static_cast<std::int64_t>(kWipeBlockSize);
    DWORD written = 0;
    for (std::int64_t i = 0; i < blocks; ++i) {
        if (!Step() || !file->Write(buffer, kWipeBlockSize, written))
            return false;
    }
    // Flushes the block writes before this handle is dropped and the tail handle opens the same
    // file.
    if (blocks > 0 && !file->Flush())
        return false;
    const auto tail = static_cast<DWORD>(size % static_cast<std::int64_t>(kWipeBlockSize));
    if (tail > 0) {
        if (!Step())
            return false;
        // Unbuffered writes take whole sectors only: the last partial block goes through a plain handle.
        file.reset();
        file = io_->Open(path, WipeOpen::PassTail);
        // The tail is written at offset blocks * kWipeBlockSize, directly after the last whole
        // block, and takes its first `tail` bytes from the same pattern block.
        if (!file || !file->SeekTo(blocks * static_cast<std::int64_t>(kWipeBlockSize)) ||
            !file->Write(buffer, tail, written) || !file->Flush())
            return false;
    }
    return true;
}

// Renames the file to three random numbers of 0–999999 each, joined into one name in the same
// folder, so the original name is not what gets deleted. Names are redrawn while one already
// exists. If the rename fails, the file is deleted under its original name.
bool TFileWiper::DeleteUnderRandomName(const std::wstring& path) {
    auto slash = path.find_last_of(L'\\');
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    std::uniform_int_distribution<int> draw(0, 999999);
    std::wstring renamed;
    do {
        renamed = folder + std::to_wstring(draw(random_)) + std::to_wstring(draw(random_)) +
                  std::to_wstring(draw(random_));
    } while (io_->Exists(renamed));
    if (!io_->Rename(path, renamed))
        return io_->Delete(path);
    return io_->Delete(renamed);
}

// An in-use file counts one error without a log entry and is not touched. A size that cannot be
// read (negative) is treated as 0, so the passes do nothing and the file is still deleted.
bool TFileWiper::Wipe_File(const std::wstring& fullPath, int& errors) {
    io_->ClearAttributes(fullPath);
    if (core_.IsFileInUse(fullPath)) {
        errors++;
        return false;
    }
    std::int64_t size = core_.GetFileSizeByName(fullPath);
    if (size < 0)
        size = 0;
    for (int pass : WipePasses(USE_WIPE_METHOD, FSpecialMode_SkipFirstNullStep)) {
        if (!WipePass(fullPath, size, pass)) {
            // A pass that failed because of Stop is not counted as an error, but the file is kept
            // either way.
            if (!stopped_) {
                DebugLog(L"wipe pass failed, file kept: " + fullPath);
                errors++;
            }
            return false;
        }
    }
    // With FSpecialMode_SkipFirstNullStep set, the file is overwritten but never deleted.
    if (!FSpecialMode_SkipFirstNullStep && !DeleteUnderRandomName(fullPath)) {
        DebugLog(L"wiped file could not be deleted: " + fullPath);
        errors++;
        return false;
    }
    // Statistics are recorded only when the callback is set, with one file and its byte size per
    // wiped file.
    if (core_.StatsAddToCounter) {
        core_.StatsAddToCounter(L"Files_wiped", 1);
        core_.StatsAddToCounter(L"Wiped_Bytes", size);
    }
    return true;
}

namespace {

// A junction or symbolic link (to a folder or file), judged by the path itself.
bool IsLink(const std::wstring& path) {
    // Trailing backslashes are stripped but never below three characters, so "D:\link\\" becomes
    // "D:\link" while "C:\" stays a root.
    std::wstring plain = path;
    while (plain.size() > 3 && plain.back() == L'\\')
        plain.pop_back();
    const DWORD attributes = GetFileAttributesW(plain.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Removes a folder link itself: unlinked directly, or emptied of its reparse data first (some
// systems refuse to remove a junction whose target holds files).
bool RemoveLink(const std::wstring& link) {
    // The quick path: a plain directory removal, or a file deletion for a file symlink.
    if (RemoveDirectoryW(link.c_str()) || DeleteFileW(link.c_str()))
        return true;
    WIN32_FIND_DATAW data{};
    // For a reparse point, dwReserved0 of the find data holds the reparse tag, which
    // FSCTL_DELETE_REPARSE_POINT needs in the header.
    HANDLE find = FindFirstFileW(link.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    // FILE_FLAG_OPEN_REPARSE_POINT opens the link itself rather than its target, and
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory.
    UniqueFileHandle handle(CreateFileW(link.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle)
        return false;
    REPARSE_GUID_DATA_BUFFER header{};
    header.ReparseTag = data.dwReserved0;
    DWORD got = 0;
    const bool cleared = DeviceIoControl(handle.Get(), FSCTL_DELETE_REPARSE_POINT, &header,
                                         REPARSE_GUID_DATA_BUFFER_HEADER_SIZE, nullptr, 0, &got, nullptr);
    // The handle was opened with no sharing, so it must be closed before RemoveDirectoryW can
    // remove the now plain folder.
    handle.Reset();
    return cleared && RemoveDirectoryW(link.c_str());
}

}  // namespace

// Wipes files first, then recurses into subfolders depth first. A subfolder is removed only when
// its whole subtree was wiped. The folder itself is left for the caller. Reparse entries add
// errors and a false result, which keeps every folder above them.
bool TFileWiper::Wipe_Folder(const std::wstring& folderPath, int& filesWiped, int& errors) {
    if (stopped_)
        return false;
    std::wstring folder = WithSlash(folderPath);
    std::vector<FolderEntry> entries;
    // A listing stopped by Hooks returns false without counting an error, while a listing that
    // fails on its own adds one error and a log entry.
    if (!ListFolder(folder, entries, &Hooks, &stopped_)) {
        if (stopped_)
            return false;
        DebugLog(L"folder cannot be listed: " + folder);
        errors++;
        return false;
    }
    bool result = true;
    for (const auto& entry : entries) {
        if (stopped_)
            return false;
        if (entry.reparsePoint) {
            // A junction or link leads elsewhere: never followed, never overwritten through.
            DebugLog(L"reparse point left alone: " + folder + entry.name);
            errors++;
            result = false;
        } else if (!entry.folder) {
            if (Wipe_File(folder + entry.name, errors))
                filesWiped++;
            else
                result = false;
            // An empty file takes no pass step: a folder of many small files is served per file.
            ServeHooks();
        }
    }
    for (const auto& entry : entries) {
        if (!entry.folder || entry.reparsePoint)
            continue;
        std::wstring sub = folder + entry.name;
        if (!Wipe_Folder(sub, filesWiped, errors)) {
            result = false;
            continue;
        }
        SetFileAttributesW(sub.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!RemoveDirectoryW(sub.c_str())) {
            DebugLog(L"emptied folder could not be removed: " + sub);
            errors++;
            result = false;
        }
    }
    return result && !stopped_;
}

// Gathers recycle bin files with default hooks.
void TFileWiper::RecycleBin_GetFiles(std::vector<std::wstring>& files) {
    RecycleBin_GetFiles(files, OperationHooks{});
}

// Lists every file under the known recycle bin folders on each local drive. Bookkeeping files
// (desktop.ini, INFO, INFO2, compared in uppercase via towupper) are left out. Returns false once
// hooks ask to stop.
bool TFileWiper::RecycleBin_GetFiles(std::vector<std::wstring>& files, const OperationHooks& hooks) {
    files.clear();
    bool going = true;
    OperationHooks walk;
    // `going` sticks at false: once a stop is seen, hooks.Continue is not called again and the
    // remaining bins are skipped.
    walk.continueAfterStep = [&] { return going = going && hooks.Continue(); };
    for (wchar_t letter : core_.GetLocalDriveLetters()) {
        for (const wchar_t* bin : {L":\\RECYCLER\\", L":\\RECYCLED\\", L":\\$recycle.bin\\"}) {
            if (!going)
                return false;
            std::vector<std::wstring> found;
            core_.FindFilesRecursive(std::wstring(1, letter) + bin, L"*.*", found, walk);
            for (auto& path : found) {
                std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
                for (wchar_t& c : name)
                    c = static_cast<wchar_t>(std::towupper(c));
                if (name != L"DESKTOP.INI" && name != L"INFO" && name != L"INFO2")
                    files.push_back(std::move(path));
            }
        }
    }
    return going;
}

// Used after a wipe to decide whether the recycle bin item is finished.
int TFileWiper::RecycleBin_GetFileCount() {
    std::vector<std::wstring> files;
    RecycleBin_GetFiles(files);
    return static_cast<int>(files.size());
}

// Every path counts as a file, even when empty or unreadable. Only a positive size adds bytes and
// rounded-up blocks.
void TFileWiper::CountFileForWipe(const std::wstring& path,
                                  std::int64_t& files,
                                  std::int64_t& blocks,
                                  std::int64_t& size) {
    std::int64_t fileSize = core_.GetFileSizeByName(path);
    if (fileSize > 0) {
        size += fileSize;
        blocks += Blocks(fileSize);
    }
    files++;
}

// Follows the same path as Wipe_Folder, with files before subfolders and reparse entries skipped,
// so the counted blocks match the steps taken. A folder that cannot be listed adds nothing, with
// no error. A stop sets the shared stopped_.
void TFileWiper::CountFolderForWipe(const std::wstring& folderPath,
                                    std::int64_t& files,
                                    std::int64_t& blocks,
                                    std::int64_t& size,
                                    const OperationHooks& hooks) {
    if (stopped_)
        return;
    std::wstring folder = WithSlash(folderPath);
    std::vector<FolderEntry> entries;
    ListFolder(folder, entries, &hooks, &stopped_);
    if (stopped_)
        return;
    for (const auto& entry : entries) {
        if (!entry.folder && !entry.reparsePoint) {
            CountFileForWipe(folder + entry.name, files, blocks, size);
            if (!hooks.Continue()) {
                stopped_ = true;
                return;
            }
        }
    }
    for (const auto& entry : entries) {
        if (stopped_)
            return;
        if (entry.folder && !entry.reparsePoint)
            CountFolderForWipe(folder + entry.name, files, blocks, size, hooks);
    }
}

// Must run before Wipe, which keeps the maximum_ set here for the progress shown by Step. A folder
// item that is a link counts nothing, and free space counts as one file of its free bytes.
bool TFileWiper::Prepare_CountFiles_and_TotalSize(std::int64_t& totalFiles,
                                                  std::int64_t& totalSize,
                                                  std::int64_t& totalBlocks,
                                                  const OperationHooks& hooks) {
    totalFiles = totalSize = totalBlocks = 0;
    stopped_ = false;  // each run counts afresh, also after a stopped one
    for (const auto& item : items_) {
        if (stopped_)
            break;
        switch (item.Typ) {
            case kWipeItemFile:
                CountFileForWipe(item.FullPath, totalFiles, totalBlocks, totalSize);
                break;
            case kWipeItemFolder:
                if (!IsLink(item.FullPath))
                    CountFolderForWipe(item.FullPath, totalFiles, totalBlocks, totalSize, hooks);
                break;
            case kWipeItemRecycleBin: {
                std::vector<std::wstring> files;
                if (!RecycleBin_GetFiles(files, hooks)) {
                    stopped_ = true;
                    break;
                }
                for (const auto& file : files) {
                    CountFileForWipe(file, totalFiles, totalBlocks, totalSize);
                    if (!hooks.Continue()) {
                        stopped_ = true;
                        break;
                    }
                }
                break;
            }
            case kWipeItemFreeSpace: {
                std::int64_t freeBytes = -1, total = -1;
                if (core_.GetDriveSpace(item.Drive, freeBytes, total) && freeBytes > 0) {
                    totalFiles++;
                    totalSize += freeBytes;
                    totalBlocks += Blocks(freeBytes);
                }
                break;
            }
            default:
                break;
        }
    }
    // Blocks are counted per pass, so the total is scaled by the method's factor before it becomes
    // the progress maximum.
    totalBlocks *= WipeProgressFactor(USE_WIPE_METHOD);
    maximum_ = totalBlocks;
    return !stopped_;
}

// Runs the list after Prepare_CountFiles_and_TotalSize has set maximum_. It resets the counters
// and Done flags, wipes each item until stopped, then drops the finished items and removes their
// folders.
void TFileWiper::Wipe(int& errors, int& filesWiped) {
    errors = filesWiped = 0;
    stopped_ = false;
    position_ = 0;
    for (auto& item : items_)
        item.Done = false;
    for (auto& item : items_) {
        // A list of many small files is served per item (an empty file takes no pass step).
        if (stopped_ || (&item != &items_.front() && !ServeHooks()))
            break;
        switch (item.Typ) {
            case kWipeItemFile:
                if (Wipe_File(item.FullPath, errors)) {
                    filesWiped++;
                    item.Done = true;
                }
                break;
            case kWipeItemFolder:
                if (IsLink(item.FullPath)) {
                    // A listed junction or link goes as a link; what it leads to is not touched.
                    std::wstring link = WithSlash(item.FullPath);
                    // For example, "D:\link" becomes "D:\link\" and then "D:\link" again, with one
                    // trailing backslash removed.
                    link.pop_back();
                    item.Done = RemoveLink(link);
                    if (!item.Done)
                        errors++;
                    break;
                }
                item.Done = Wipe_Folder(item.FullPath, filesWiped, errors);
                break;
            case kWipeItemRecycleBin: {
                std::vector<std::wstring> files;
                OperationHooks serve;
                // Routes the listing's Continue through ServeHooks, so a stop during listing sets
                // stopped_. The loop below then breaks and the item stays not done.
                serve.continueAfterStep = [this] { return ServeHooks(); };
                RecycleBin_GetFiles(files, serve);
                for (const auto& file : files) {
                    if (stopped_)
                        break;
                    if (Wipe_File(file, errors))
                        filesWiped++;
                    // Failed files do not stop the bin from being finished. Done depends only on
                    // whether a stop came.
                    ServeHooks();
                }
                item.Done = !stopped_;
                break;
            }
            case kWipeItemFreeSpace:
                item.Done = WipeFreeSpace(item, errors);
                break;
            default:
                break;
        }
    }

    // Done items leave the list; an emptied folder goes with its tree (never a drive root).
    std::vector<TTreeData_FW> kept;
    for (auto& item : items_) {
        if (!item.Done) {
            kept.push_back(std::move(item));
            continue;
        }
        if (item.Typ == kWipeItemFolder) {
            std::wstring folder = WithSlash(item.FullPath);
            // With its slash, a drive root such as "C:\" is 3 characters and is skipped, while
            // "C:\a\" (5) loses its slash and is removed.
            if (folder.size() >= 4) {
                folder.pop_back();
                SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (!RemoveDirectoryW(folder.c_str()))
                    DebugLog(L"wiped folder could not be removed: " + folder);
            }
        } else if (item.Typ == kWipeItemRecycleBin) {
            // A recycle bin item stays listed while any of its files remain. Only an empty result
            // triggers EmptyRecycleBins.
            if (RecycleBin_GetFileCount() != 0) {
                kept.push_back(std::move(item));
                continue;
            }
            if (EmptyRecycleBins)
                EmptyRecycleBins();
        }
    }
    // The list now holds only unfinished items, plus a recycle bin that still has files.
    items_ = std::move(kept);
}
