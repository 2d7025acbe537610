/*
 * Small Windows file and drive helpers that turn each failure into false, -1 or empty text instead
 * of throwing. Version texts come from the first translation of a file's version resource; one
 * read serves any number of items, and the single-item form delegates to the many-item form. Drive
 * helpers build "X:\" roots from a letter. IsFileLocked combines PathExists with IsFileInUse's
 * exclusive open, and ShellMoveFile wraps a shell move in path lists built by MakeShellPathList.
 */
#include "core/files.h"

#include <shellapi.h>

#include <vector>

#include "core/shell_path_list.h"
#include "core/trim.h"
#include "core/win_handles.h"

namespace {
// Four uppercase hex digits of the low 16 bits, filled from the right. For 0x04B0 the digits go 0,
// then B after one shift, then 4, then 0, giving "04B0". Higher bits are dropped.
std::wstring Hex4(unsigned value) {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring text(4, L'0');
    for (int i = 3; i >= 0; --i, value >>= 4)
        text[static_cast<size_t>(i)] = kDigits[value & 0xF];
    return text;
}

}  // namespace

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> GetFileVersionTexts(const std::wstring& file,
                                              std::initializer_list<std::wstring_view> items) {
    // Pre-sized so that every early return still gives one empty text per item.
    std::vector<std::wstring> texts(items.size());
    try {
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
        if (size == 0)
            return texts;
        std::vector<std::uint8_t> info(size);
        if (!GetFileVersionInfoW(file.c_str(), 0, size, info.data()))
            return texts;
        struct Translation {
            WORD language;
            WORD codePage;
        };
        Translation* translations = nullptr;
        UINT length = 0;
        // A block shorter than one entry has no usable first translation.
        if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                            reinterpret_cast<void**>(&translations), &length) ||
            length < sizeof(Translation))
            return texts;
        // Forms "\StringFileInfo\" followed by the language and code page, each as four hex
        // digits, then a backslash; each item name is appended to this.
        const std::wstring table =
            L"\\StringFileInfo\\" + Hex4(translations[0].language) + Hex4(translations[0].codePage) + L"\\";
        std::size_t index = 0;
        for (std::wstring_view item : items) {
            const std::wstring query = table + std::wstring(item);
            wchar_t* value = nullptr;
            if (VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) &&
                value) {
                // The reported length counts characters and may include the terminator, so the
                // scan stops at whichever comes first.
                size_t chars = 0;
                while (chars < length && value[chars] != L'\0')
                    ++chars;
                texts[index] = Trim(std::wstring_view(value, chars));
            }
            // Advances for missing items too, so each text stays at its item's position.
            ++index;
        }
        return texts;
    } catch (...) {
        // A fresh vector, so any texts filled before the exception are discarded.
        return std::vector<std::wstring>(items.size());
    }
}

bool GetFileVersionText(const std::wstring& file, const std::wstring& item, std::wstring& text) {
    try {
        // `front()` is always present: one item in gives one text out.
        text = std::move(GetFileVersionTexts(file, {item}).front());
    } catch (...) {
        text.clear();
    }
    return !text.empty();
}

bool GetDriveSpace(wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes) {
    const wchar_t root[] = {letter, L':', L'\\', L'\0'};
    ULARGE_INTEGER available = {}, total = {};
    // The root is "X:\" for the given letter. `available` is what the caller may use, which can be
    // less than the drive's total free bytes.
    if (!GetDiskFreeSpaceExW(root, &available, &total, nullptr)) {
        freeBytes = -1;
        totalBytes = -1;
        return false;
    }
    freeBytes = static_cast<std::int64_t>(available.QuadPart);
    totalBytes = static_cast<std::int64_t>(total.QuadPart);
    return true;
}

std::wstring GetLocalDriveLetters() {
    std::wstring letters;
    // Starts at B, so A is never examined.
    for (wchar_t letter = L'B'; letter <= L'Z'; ++letter) {
        const wchar_t root[] = {letter, L':', L'\\', L'\0'};
        const UINT type = GetDriveTypeW(root);
        if (type == DRIVE_FIXED || type == DRIVE_RAMDISK)
            letters.push_back(letter);
    }
    return letters;
}

bool IsFileInUse(const std::wstring& file) {
    // Share mode 0 asks for exclusive access, so any other open handle, or a missing file, makes
    // this fail.
    UniqueFileHandle handle(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    return !handle;
}

bool IsFileLocked(const std::wstring& file) {
    // The PathExists test keeps a missing file from counting as locked.
    return PathExists(file) && IsFileInUse(file);
}

bool ShellMoveFile(const std::wstring& source, const std::wstring& destination) {
    try {
        auto from = MakeShellPathList({source});
        auto to = MakeShellPathList({destination});
        // Either list failing to build ends the move before the shell is called.
        if (!from || !to)
            return false;
        SHFILEOPSTRUCTW op = {};
        op.wFunc = FO_MOVE;
        op.pFrom = from->c_str();
        op.pTo = to->c_str();
        op.fFlags = FOF_NOCONFIRMATION | FOF_ALLOWUNDO;
        // A zero return alone is not enough; an abort during the operation is reported through the
        // flag.
        return SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
    } catch (...) {
        return false;
    }
}

bool IsPathReady(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW(path.c_str(), &data));
    if (find)
        return true;
    const DWORD error = GetLastError();
    return error != ERROR_PATH_NOT_FOUND && error != ERROR_NOT_READY;
}

std::int64_t GetFileSizeByName(const std::wstring& file) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    // Joins the two 32-bit halves; for example, high 1 and low 5 give 4294967301.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                     data.nFileSizeLow);
}
