// analysis/disk_doctor.cpp — the disk doctor's walk, volume check and log.
#include "analysis/disk_doctor.h"

#include <algorithm>
#include <vector>

#include "analysis/disk_doctor_volume.h"
#include "core/win_handles.h"

namespace {

// One ReadFile in ReadThrough asks for this many bytes (1 MiB); a shorter read is normal, and only
// a read of zero bytes ends the file.
constexpr std::size_t kReadChunk = 1 << 20;
// Cap on the folder and file lists and on the surface lines from flush; findings past it are
// dropped, so ProblemCount counts only those kept, while foldersListed, filesRead and bytesRead go
// on counting.
constexpr std::size_t kMaxFindings = 10000;

// The path as the system takes it past MAX_PATH.
std::wstring LongPath(const std::wstring& path) {
    if (path.size() < MAX_PATH - 12 || path.rfind(L"\\\\", 0) == 0)
        return path;
    return L"\\\\?\\" + path;
}

}  // namespace

// The system allocates the message buffer; trailing line breaks, spaces and periods are trimmed so
// exactly one period stands before the code: "Access is denied.\r\n" for 5 becomes "Access is
// denied. (5)", and a code without text gives "Error. (code)".
std::wstring DiskDoctorErrorText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring out = length && text ? std::wstring(text, length) : std::wstring(L"Error");
    if (text)
        LocalFree(text);
    while (!out.empty() &&
           (out.back() == L'\n' || out.back() == L'\r' || out.back() == L' ' || out.back() == L'.'))
        out.pop_back();
    return out + L". (" + std::to_wstring(code) + L")";
}

// The folder must end with a backslash, since "*" is appended directly. A first find that reports
// ERROR_FILE_NOT_FOUND gives an empty list; any other first error is returned as the code.
std::expected<std::vector<DiskDoctorEntry>, DWORD> SystemDiskDoctorFiles::ListFolder(
    const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(LongPath(folder + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return std::vector<DiskDoctorEntry>{};
        return std::unexpected(error);
    }
    std::vector<DiskDoctorEntry> entries;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back(
            {name, isFolder, isFolder && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    } while (FindNextFileW(find, &data));
    // The error is taken before FindClose; only ERROR_NO_MORE_FILES is a normal end, and any other
    // code drops the entries gathered so far and fails the whole folder.
    const DWORD error = GetLastError();
    FindClose(find);
    if (error != ERROR_NO_MORE_FILES)
        return std::unexpected(error);
    return entries;
}

// Opened with every share mode, so files that other programs hold open can still be read; the
// sequential-scan flag is a hint for reading from start to end.
std::expected<std::int64_t, DWORD> SystemDiskDoctorFiles::ReadThrough(const std::wstring& file,
                                                                      const OperationHooks& hooks) {
    UniqueFileHandle handle(CreateFileW(LongPath(file).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!handle)
        return std::unexpected(GetLastError());
    // One buffer per thread, allocated at the first call and reused for every later file.
    static thread_local std::vector<char> buffer(kReadChunk);
    std::int64_t total = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handle.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            return std::unexpected(GetLastError());
        if (got == 0)
            return total;
        total += got;
        // Checked after each chunk so a large file can be stopped midway; the partial total then
        // comes back as a success, and CheckFiles recognises the stop by asking Continue again.
        if (!hooks.Continue())
            return total;  // stopped: the caller sees the stop
    }
}

// A folder that cannot be listed is recorded and skipped, so nothing below it is visited; each
// file failure is recorded and the walk goes on.
void CheckFiles(const std::wstring& root,
                DiskDoctorFiles& files,
                const OperationHooks& hooks,
                DiskDoctorResult& result) {
    // Depth first with an explicit list: folder trees may be deeper than the stack allows.
    std::vector<std::wstring> pending{root};
    while (!pending.empty()) {
        if (!hooks.Continue()) {
            result.stopped = true;
            return;
        }
        const std::wstring folder = std::move(pending.back());
        pending.pop_back();
        hooks.Status(folder);
        auto entries = files.ListFolder(folder);
        if (!entries) {
            if (result.folders.size() < kMaxFindings)
                result.folders.push_back({folder, DiskDoctorErrorText(entries.error())});
            continue;
        }
        ++result.foldersListed;
        // Subfolders are gathered, then pushed in reverse so that the first one listed ends on
        // top: A, B and C are pushed as C, B, A, so A comes next and its whole subtree is walked
        // before B.
        std::vector<std::wstring> below;
        for (const DiskDoctorEntry& entry : *entries) {
            const std::wstring path = folder + entry.name;
            if (entry.folder) {
                // A junction or mount point is neither entered nor read, and it is counted
                // nowhere.
                if (!entry.link)
                    below.push_back(path + L"\\");
                continue;
            }
            auto read = files.ReadThrough(path, hooks);
            // A stopped ReadThrough returns its partial total as a success; without this check the
            // cut-off file would count as read in full.
            if (!hooks.Continue()) {
                result.stopped = true;
                return;
            }
            if (read) {
                ++result.filesRead;
                result.bytesRead += *read;
            } else if (result.files.size() < kMaxFindings) {
                result.files.push_back({path, DiskDoctorErrorText(read.error())});
            }
        }
        // Visited in the listed order.
        for (auto it = below.rbegin(); it != below.rend(); ++it)
            pending.push_back(std::move(*it));
    }
}

// The metadata check runs first; a stop there ends the call before the surface read, and a failed
// metadata check leaves only its reason in the note.
void CheckVolume(BlockReader& volume, bool surface, const OperationHooks& hooks, DiskDoctorResult& result) {
    auto metadata = CheckNtfsMetadata(volume, [&hooks] { return hooks.Continue(); });
    if (metadata) {
        result.volume.insert(result.volume.end(), metadata->findings.begin(), metadata->findings.end());
        result.volumeNote = L"NTFS metadata: " + std::to_wstring(metadata->recordsChecked) +
                            L" records and " + std::to_wstring(metadata->clustersChecked) +
                            L" clusters checked";
        if (metadata->streamsNotChecked > 0)
            result.volumeNote += L", " + std::to_wstring(metadata->streamsNotChecked) +
                                 L" compressed or unreadable data streams not checked";
        if (metadata->stopped) {
            result.stopped = true;
            return;
        }
    } else {
        result.volumeNote = L"File system metadata not checked: " + metadata.error();
    }
    if (!surface)
        return;
    // Every cluster (or 64 KB piece) of the volume read once.
    constexpr std::size_t kPiece = 64 * 1024;
    std::vector<std::uint8_t> buffer(kPiece);
    const std::uint64_t size = volume.Size();
    // A run of consecutive unreadable pieces becomes one finding: failures at offsets 131072 and
    // 196608, followed by a good read at 262144, give "Unreadable: 131072 bytes from byte offset
    // 131072 of the volume."
    std::uint64_t badFrom = 0, badBytes = 0;
    // badBytes is reset even when the cap drops the line, so a dropped run never merges with the
    // next one.
    auto flush = [&] {
        if (badBytes > 0 && result.volume.size() < kMaxFindings)
            result.volume.push_back(L"Unreadable: " + std::to_wstring(badBytes) +
                                    L" bytes from byte offset " + std::to_wstring(badFrom) +
                                    L" of the volume.");
        badBytes = 0;
    };
    for (std::uint64_t at = 0; at < size; at += kPiece) {
        // The last piece can be shorter: a 100000-byte volume is read as 65536 bytes at 0 and
        // 34464 at 65536.
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - at));
        if (!volume.Read(at, buffer.data(), length)) {
            if (badBytes == 0)
                badFrom = at;
            badBytes += length;
        } else {
            flush();
        }
        // The total is size / kPiece + 1, so it is never zero; for a volume of 131072 bytes the
        // total is 3 and the last value reported is 1.
        hooks.Progress(static_cast<std::int64_t>(at / kPiece), static_cast<std::int64_t>(size / kPiece + 1));
        if (!hooks.Continue()) {
            // A run still open at the stop is written before returning.
            flush();
            result.stopped = true;
            return;
        }
    }
    flush();
    result.volumeNote += L"; every sector of the volume read";
}

// Lines end in CRLF; each findings section appears only when it holds something, and a stop is
// reported in place of the problem count even when problems were found.
std::wstring DiskDoctorLogText(const DiskDoctorResult& result,
                               const std::wstring& drive,
                               bool deep,
                               const std::wstring& when) {
    std::wstring text = L"Disk doctor log\r\nDrive: " + drive + L"\r\nCheck: " +
                        (deep ? L"deep (files, metadata and every sector)" : L"fast (files and metadata)") +
                        L"\r\nStarted: " + when + L"\r\n\r\n";
    text += L"Folders listed: " + std::to_wstring(result.foldersListed) + L"\r\nFiles read through: " +
            std::to_wstring(result.filesRead) + L"\r\nBytes read: " + std::to_wstring(result.bytesRead) +
            L"\r\n";
    if (!result.volumeNote.empty())
        text += result.volumeNote + L"\r\n";
    text += L"\r\n";
    if (!result.folders.empty()) {
        text += L"Folders that could not be listed (" + std::to_wstring(result.folders.size()) + L"):\r\n";
        for (const DiskDoctorFinding& f : result.folders)
            text += L"  " + f.path + L" - " + f.problem + L"\r\n";
        text += L"\r\n";
    }
    if (!result.files.empty()) {
        text += L"Files that could not be read (" + std::to_wstring(result.files.size()) + L"):\r\n";
        for (const DiskDoctorFinding& f : result.files)
            text += L"  " + f.path + L" - " + f.problem + L"\r\n";
        text += L"\r\n";
    }
    if (!result.volume.empty()) {
        text += L"File system problems (" + std::to_wstring(result.volume.size()) + L"):\r\n";
        for (const std::wstring& line : result.volume)
            text += L"  " + line + L"\r\n";
        text += L"\r\n";
    }
    if (result.stopped)
        text += L"The check was stopped before its end; the lists above hold what was found until then.\r\n";
    else if (result.ProblemCount() == 0)
        text += L"No problems were found.\r\n";
    else
        text += std::to_wstring(result.ProblemCount()) + L" problems were found.\r\n";
    text +=
        L"The check only reads: nothing was repaired or written to the drive. Problems of the file system "
        L"are repaired by the system's own check (chkdsk /f) while the drive is not in use.\r\n";
    return text;
}

// Opens the file exclusively and replaces any earlier content; after the FF FE byte-order mark,
// each 16-bit character is written low byte first, so L"A" becomes 41 00.
bool WriteDiskDoctorLog(const std::wstring& path, const std::wstring& text) {
    UniqueFileHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    for (wchar_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    }
    DWORD written = 0;
    // The whole text goes in one WriteFile; a write that stores fewer bytes than asked also counts
    // as a failure.
    return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}
