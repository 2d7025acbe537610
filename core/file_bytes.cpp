/*
 * Reads a whole file into memory and replaces a file's content through a temporary file beside it.
 * Reading returns the Win32 error code on failure. Replacing writes and flushes path + ".tmp",
 * clears a read-only target's attributes, then moves the temporary file over the target. Any
 * failure after the temporary file is created deletes it and leaves the target as it was.
 */
#include "core/file_bytes.h"

#include <windows.h>

#include <algorithm>

#include "core/win_handles.h"

std::expected<std::vector<std::uint8_t>, unsigned long> ReadFileBytes(const std::wstring& path) {
    // Writers are shared too, so a file another process holds open for writing can still be read.
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::unexpected(GetLastError());
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.Get(), &size))
        return std::unexpected(GetLastError());
    // Sizes above 0x7FFFFFFF bytes are refused before any memory is allocated.
    if (size.QuadPart > 0x7FFFFFFF)
        return std::unexpected(static_cast<unsigned long>(ERROR_FILE_TOO_LARGE));
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got,
                      nullptr))
            return std::unexpected(GetLastError());
        // A zero-byte read ends the loop early when the file shrank after its size was taken; the
        // resize below trims the buffer to what was read.
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

bool ReplaceFileBytes(const std::wstring& path, std::span<const std::uint8_t> bytes) {
    const std::wstring temporary = path + L".tmp";
    UniqueFileHandle file;
    // Up to four attempts, sleeping 50 ms before each retry, so at most 150 ms of waiting.
    // CREATE_ALWAYS truncates a leftover temporary file.
    for (int attempt = 0; attempt < 4 && !file; ++attempt) {
        if (attempt > 0)
            Sleep(50);
        file.Reset(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    if (!file)
        return false;
    bool written = true;
    for (size_t done = 0; written && done < bytes.size();) {
        DWORD put = 0;
        // Writes in chunks of at most 1 MiB (1 << 20 = 1,048,576 bytes). For example, 2.5 MiB goes
        // out as 1, 1 and 0.5 MiB.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        // A short write counts as a failure and ends the loop.
        written = WriteFile(file.Get(), bytes.data() + done, chunk, &put, nullptr) && put == chunk;
        done += put;
    }
    // Flushing before the move puts the content on disk before it takes the target's place.
    written = written && FlushFileBuffers(file.Get());
    // The handle is closed before the move, since the temporary file was opened with no sharing.
    file.Reset();
    if (written) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
    }
    DeleteFileW(temporary.c_str());
    return false;
}
