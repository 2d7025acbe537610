// file_tools/file_io.cpp — handles, pending outputs and the drive check.
#include "file_tools/file_io.h"

#include "core/debug_log.h"

// Share mode 0 keeps any other handle from opening the file while it is being read.
UniqueFileHandle OpenForReading(const std::wstring& path) {
    return UniqueFileHandle(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

// With a synchronous handle, true with got == 0 means the end of the file. On an error, got is
// reset, so a partial count is never used.
bool ReadSome(HANDLE file, void* buffer, DWORD size, DWORD& got) {
    got = 0;
    if (ReadFile(file, buffer, size, &got, nullptr))
        return true;
    got = 0;
    return false;
}

// A short write counts as failure even when WriteFile itself succeeds.
bool WriteAll(HANDLE file, const void* buffer, DWORD size) {
    DWORD written = 0;
    return WriteFile(file, buffer, size, &written, nullptr) && written == size;
}

// The offset is always counted from the start of the file.
bool SeekTo(HANDLE file, std::int64_t offset) {
    LARGE_INTEGER at;
    at.QuadPart = offset;
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != 0;
}

// Only blanks and tabs are removed. Example: L"  a b\t" gives L"a b", and a text made only of
// blanks gives an empty string.
std::wstring Trimmed(const std::wstring& text) {
    auto first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// L"C:\\a\\b.txt" gives L"C:\\a", L"C:\\x" gives L"C:", and L"b.txt" gives an empty string.
std::wstring FolderOf(const std::wstring& path) {
    auto slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring NameOf(const std::wstring& path) {
    auto slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// An existing file that is not a folder gives false. Parents are created first, by recursion that
// stops at a drive such as "C:". The result of that recursion is ignored, because CreateDirectoryW
// decides the outcome, and ERROR_ALREADY_EXISTS also counts as success.
bool CreateFolderPath(const std::wstring& folder) {
    DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    std::wstring parent = FolderOf(folder);
    if (!parent.empty() && parent.size() < folder.size() && parent.back() != L':')
        (void)CreateFolderPath(parent);
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// The temporary file goes into the target's own folder, so Commit only has to rename it. A target
// without a folder leaves IsOpen false.
PendingOutput::PendingOutput(const std::wstring& target) : target_(target) {
    std::wstring folder = FolderOf(target);
    wchar_t temp[MAX_PATH + 16];
    if (folder.empty() || !GetTempFileNameW(folder.c_str(), L"cx", 0, temp))
        return;  // GetTempFileNameW made an empty file of that name on success
    temp_ = temp;
    file_.Reset(CreateFileW(temp_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    // When the file cannot be opened for writing, the empty file that GetTempFileNameW made is
    // removed, and temp_ is cleared so the destructor does nothing.
    if (!file_) {
        DeleteFileW(temp_.c_str());
        temp_.clear();
    }
}

PendingOutput::~PendingOutput() {
    // The handle is closed first, because a file opened with share mode 0 cannot be deleted while
    // it is open.
    file_.Reset();
    if (!temp_.empty() && !DeleteFileW(temp_.c_str()))
        DebugLog(L"pending output could not be removed: " + temp_);
}

// The data is flushed before the handle closes, and the handle closes before the move. On any
// failure, temp_ is kept, so the destructor removes the temporary file and the target stays as it
// was.
bool PendingOutput::Commit() {
    if (!file_)
        return false;
    bool flushed = FlushFileBuffers(file_.Get()) != 0;
    file_.Reset();
    if (!flushed)
        return false;
    if (!MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return false;
    // Clearing temp_ keeps the destructor from deleting the file that has just become the target.
    temp_.clear();
    return true;
}

// Needs a "X:" path, so a path such as L"\\\\server\\share\\x" gives false. Free space is checked
// only when GetDriveSpace is set and succeeds: 10 free bytes for 20 needed gives false, and no
// answer at all gives true.
bool DriveCanHold(const std::wstring& path, std::int64_t bytes, const CoreFileRoutines& core) {
    if (path.size() < 2 || path[1] != L':')
        return false;
    std::wstring root = path.substr(0, 1) + L":\\";
    UINT type = GetDriveTypeW(root.c_str());
    if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR || type == DRIVE_CDROM)
        return false;
    std::int64_t freeBytes = -1, totalBytes = -1;
    if (core.GetDriveSpace && core.GetDriveSpace(path[0], freeBytes, totalBytes) && freeBytes < bytes)
        return false;
    return true;
}
