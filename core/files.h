// core/files.h — file and drive routines the cleaners, file tools, system information and backup
// code share: version texts, drive space and letters, in-use tests, shell moves, file sizes.
// Failures come back as false, -1 or an empty text; nothing throws.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The trimmed text of `item` ("FileVersion", "CompanyName", ...) from the file's version
// resource, in its first translation; true when not empty. `text` is empty on failure.
bool GetFileVersionText(const std::wstring& file, const std::wstring& item, std::wstring& text);
// Several items of one version resource, read once; each text as GetFileVersionText gives it, empty
// where the item (or the resource) is missing. Never throws: on failure every text is empty.
std::vector<std::wstring> GetFileVersionTexts(const std::wstring& file,
                                              std::initializer_list<std::wstring_view> items);

// Bytes available to the caller and total bytes of the drive; both -1 on failure.
bool GetDriveSpace(wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes);
// Letters B to Z whose root is a fixed drive or a RAM disk, in order ("CDE"); A is never examined.
std::wstring GetLocalDriveLetters();

// True when the file cannot be opened for reading and writing without sharing (also when it
// does not exist).
bool IsFileInUse(const std::wstring& file);
// True when the file exists and that open fails.
bool IsFileLocked(const std::wstring& file);

// Moves through the shell (undo kept, no confirmation); wildcards and over-long paths refused.
bool ShellMoveFile(const std::wstring& source, const std::wstring& destination);

// False when searching the path fails because it or its drive is not there (not found, not
// ready); true otherwise.
bool IsPathReady(const std::wstring& path);

// Size in bytes; -1 for a missing file or a folder.
std::int64_t GetFileSizeByName(const std::wstring& file);
// True when `path` names an existing file (not a folder).
[[nodiscard]] bool FileExists(const std::wstring& path);
// True when `path` names an existing file or folder.
[[nodiscard]] bool PathExists(const std::wstring& path);
