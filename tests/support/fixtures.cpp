/*
 * Windows helpers for tests that touch the registry and the file system. ScratchKey and TempFolder
 * each take a name from UniqueTestName, create their key or folder in the constructor and remove
 * it with everything below in the destructor. TempFolder's cleanup goes through RemoveTree, which
 * deletes junctions and folder links without entering them, so a link made by MakeJunction never
 * costs its target any files. MakeJunction first tries a Unix symbolic link when running under
 * Wine and otherwise writes a mount-point reparse buffer itself. TestDistFolder derives the
 * runtime folder from where the test program sits.
 */
#include "tests/support/fixtures.h"

#include <winioctl.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "core/win_handles.h"

// The process id separates concurrent test programs, and the counter separates names taken within
// the same tick, giving text such as "t4120_98231_0", then "t4120_98231_1".
std::wstring UniqueTestName() {
    static std::atomic<unsigned> counter{0};
    wchar_t buf[64];
    swprintf(buf, 64, L"t%lu_%llu_%u", GetCurrentProcessId(),
             static_cast<unsigned long long>(GetTickCount64()), counter.fetch_add(1));
    return buf;
}

// The key is only created here and its handle closed at once; tests reach it again through Root()
// and Path().
ScratchKey::ScratchKey() : path_(L"Software\\TestScratch\\" + UniqueTestName()) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (key)
        RegCloseKey(key);
}

ScratchKey::~ScratchKey() {
    // Clears the whole subtree first; the following call then removes the key itself should it
    // still be there.
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
}

TempFolder::TempFolder() {
    wchar_t temp[MAX_PATH + 1];
    // GetTempPathW returns the length without the terminating null, and the path it gives ends in
    // a backslash, which the loop strips so Path() has none.
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    std::wstring base(temp, n);
    while (!base.empty() && base.back() == L'\\')
        base.pop_back();
    path_ = base + L"\\cxtest_" + UniqueTestName();
    CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() {
    RemoveTree(path_);
}

static void CreateParents(const std::wstring& path) {
    // Each prefix ending before a backslash is created as a folder, starting the search at index 3
    // to pass a drive root such as "C:\". For "C:\t\a\b\c.txt" that makes "C:\t", "C:\t\a" and
    // "C:\t\a\b", never the file name itself. Folders that already exist make the call fail
    // harmlessly.
    for (size_t pos = path.find(L'\\', 3); pos != std::wstring::npos; pos = path.find(L'\\', pos + 1))
        CreateDirectoryW(path.substr(0, pos).c_str(), nullptr);
}

bool WriteTestFile(const std::wstring& path, const std::string& bytes) {
    CreateParents(path);
    UniqueFileHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    // An empty byte string counts as written once CREATE_ALWAYS has made or truncated the file;
    // otherwise a short write also returns false.
    return bytes.empty() ||
           (WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size());
}

std::string ReadTestFile(const std::wstring& path) {
    // Sharing read and write lets the test read a file another handle still holds open.
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    if (!file)
        return {};
    std::string out;
    char buf[65536];
    DWORD got = 0;
    // Reads until ReadFile reports zero bytes at end of file; a missing file and an empty one both
    // give an empty string.
    while (ReadFile(file.Get(), buf, sizeof buf, &got, nullptr) && got > 0)
        out.append(buf, got);
    return out;
}

std::uint64_t MakeFileTree(const std::wstring& root, std::uint64_t count, std::uint32_t bytesEach) {
    CreateDirectoryW(root.c_str(), nullptr);
    std::string content(bytesEach, 'x');
    std::uint64_t made = 0;
    // Each pass of dir fills one leaf folder with up to 100 files, whose names restart at f00000
    // in every folder. For count 250 the files land in d00\e000 (100), d00\e001 (100) and d00\e002
    // (50), the last being f00049.ini because extensions cycle by i % 10.
    for (std::uint64_t dir = 0; made < count; ++dir) {
        // Two levels: root\dNN\eNNN\ so the tree has depth as well as breadth.
        wchar_t sub[64];
        swprintf(sub, 64, L"\\d%02llu", static_cast<unsigned long long>(dir / 100));
        std::wstring level1 = root + sub;
        CreateDirectoryW(level1.c_str(), nullptr);
        swprintf(sub, 64, L"\\e%03llu", static_cast<unsigned long long>(dir % 100));
        std::wstring folder = level1 + sub;
        CreateDirectoryW(folder.c_str(), nullptr);
        for (int i = 0; i < 100 && made < count; ++i, ++made) {
            wchar_t name[64];
            static const wchar_t* const kExt[] = {L"txt", L"tmp", L"log", L"dat", L"bak",
                                                  L"jpg", L"doc", L"old", L"chk", L"ini"};
            swprintf(name, 64, L"\\f%05d.%ls", i, kExt[i % 10]);
            UniqueFileHandle file(CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            // With bytesEach 0 the file is created and left empty.
            if (file && !content.empty()) {
                DWORD written = 0;
                WriteFile(file.Get(), content.data(), bytesEach, &written, nullptr);
            }
        }
    }
    return made;
}

namespace {
// The mount-point layout of REPARSE_DATA_BUFFER (not in every SDK's user-mode headers).
struct MountPointReparseBuffer {
    // The first three fields form the 8-byte header that the length arithmetic in MakeJunction
    // adds back.
    DWORD ReparseTag;
    WORD ReparseDataLength;
    WORD Reserved;
    WORD SubstituteNameOffset;
    WORD SubstituteNameLength;
    WORD PrintNameOffset;
    WORD PrintNameLength;
    WCHAR PathBuffer[1];
};
}  // namespace

namespace {
// Wine keeps no reparse data, but shows a Unix symbolic link to a folder as a directory reparse
// point; there the junction is made as such a link by /bin/ln.
bool MakeWineFolderLink(const std::wstring& link, const std::wstring& target) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    // wine_get_unix_file_name is looked up by name because only Wine's kernel32 exports it; on
    // Windows the lookup fails and MakeJunction falls back to a reparse point.
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (!unixName)
        return false;
    char* unixTarget = unixName(target.c_str());
    char* unixLink = unixName(link.c_str());
    if (!unixTarget || !unixLink)
        return false;
    // Windows command-line quoting: Wine hands the Unix program its arguments without the quotes.
    std::string cmd = std::string("/bin/ln -s \"") + unixTarget + "\" \"" + unixLink + "\"";
    // The Unix names come from the process heap, which is why they are released with HeapFree once
    // copied into the command.
    HeapFree(GetProcessHeap(), 0, unixTarget);
    HeapFree(GetProcessHeap(), 0, unixLink);
    std::wstring wcmd(cmd.begin(), cmd.end());
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // Z: is the drive through which Wine exposes the Unix root, so this starts /bin/ln.
    if (!CreateProcessW(L"Z:\\bin\\ln", wcmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Polls for up to 200 x 10 ms, two seconds, before giving up.
    for (int i = 0; i < 200; ++i) {  // the Unix process may outlive its Windows handle
        DWORD attr = GetFileAttributesW(link.c_str());
        if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
        Sleep(10);
    }
    return false;
}
}  // namespace

bool MakeJunction(const std::wstring& link, const std::wstring& target) {
    // The Wine route runs only while the link does not yet exist, because ln -s must create the
    // link name itself.
    if (GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES && MakeWineFolderLink(link, target))
        return true;
    if (!CreateDirectoryW(link.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    // Backup semantics allow a directory to be opened as a handle, and the reparse-point flag
    // opens the folder rather than anything it may already point to.
    UniqueFileHandle dir(CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!dir)
        return false;
    std::wstring substitute = L"\\??\\" + target;
    const size_t subBytes = substitute.size() * sizeof(wchar_t);
    const size_t printBytes = target.size() * sizeof(wchar_t);
    std::vector<BYTE> buffer(sizeof(MountPointReparseBuffer) + subBytes + printBytes + 8, 0);
    auto* rp = reinterpret_cast<MountPointReparseBuffer*>(buffer.data());
    rp->ReparseTag = IO_REPARSE_TAG_MOUNT_POINT;
    rp->SubstituteNameOffset = 0;
    rp->SubstituteNameLength = static_cast<WORD>(subBytes);
    // The print name starts after the substitute name and its null. For target "C:\k" (4
    // characters) the substitute has 8 characters, 16 bytes, so PrintNameOffset is 18,
    // ReparseDataLength 8 + 16 + 8 + 4 = 36, and the total passed with the header is 44.
    rp->PrintNameOffset = static_cast<WORD>(subBytes + sizeof(wchar_t));
    rp->PrintNameLength = static_cast<WORD>(printBytes);
    std::memcpy(rp->PathBuffer, substitute.c_str(), subBytes + sizeof(wchar_t));
    std::memcpy(reinterpret_cast<BYTE*>(rp->PathBuffer) + rp->PrintNameOffset, target.c_str(),
                printBytes + sizeof(wchar_t));
    rp->ReparseDataLength = static_cast<WORD>(8 + subBytes + printBytes + 2 * sizeof(wchar_t));
    DWORD total = 8 + rp->ReparseDataLength;
    DWORD got = 0;
    if (!DeviceIoControl(dir.Get(), FSCTL_SET_REPARSE_POINT, buffer.data(), total, nullptr, 0, &got,
                         nullptr)) {
        // The handle is opened without sharing, so it is closed before the folder can be removed.
        dir.Reset();
        RemoveDirectoryW(link.c_str());
        return false;
    }
    return true;
}

void RemoveTree(const std::wstring& path) {
    DWORD attr = GetFileAttributesW(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES)
        return;
    // Only real directories are entered; a junction or folder link is removed as an entry, which
    // keeps its target intact and stops a link back to an enclosing folder from recursing forever.
    if ((attr & FILE_ATTRIBUTE_DIRECTORY) && !(attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW fd;
        UniqueFind find(FindFirstFileW((path + L"\\*").c_str(), &fd));
        if (find) {
            do {
                if (wcscmp(fd.cFileName, L".") == 0 || wcscmp(fd.cFileName, L"..") == 0)
                    continue;
                RemoveTree(path + L"\\" + fd.cFileName);
            } while (FindNextFileW(find.Get(), &fd));
        }
    }
    // Clearing read-only lets deletion proceed; it is skipped on reparse points, where setting
    // attributes by path could reach the target.
    if (!(attr & FILE_ATTRIBUTE_REPARSE_POINT))
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attr & FILE_ATTRIBUTE_DIRECTORY) || !RemoveDirectoryW(path.c_str()))
        DeleteFileW(path.c_str());  // a file, or a folder link that only unlinking removes
}

std::wstring TestDistFolder() {
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe, n);
    // For "C:\b\tests\x.exe" the two cuts give "C:\b\tests" and then "C:\b", so the result is
    // "C:\b\dist".
    path.resize(path.find_last_of(L'\\'));  // ...\tests
    path.resize(path.find_last_of(L'\\'));  // build folder
    return path + L"\\dist";
}
