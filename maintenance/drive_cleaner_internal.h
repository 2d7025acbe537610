// maintenance/drive_cleaner_internal.h — small helpers the drive cleaner's source files share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "core/environment.h"
#include "core/win_handles.h"
#include "core/wow64.h"
#include "maintenance/drive_cleaner_rules.h"

// The attributes of a file or folder itself. A folder is asked without its trailing "\": with it the
// system answers for a link's target and a junction would look like a plain folder.
inline DWORD OwnAttributes(const std::wstring& path) {
    if (path.size() > 3 && path.back() == L'\\')
        return GetFileAttributesW(path.substr(0, path.size() - 1).c_str());
    return GetFileAttributesW(path.c_str());
}

// File-system redirection off while one path in the System folder is handled by a 32-bit process on
// 64-bit Windows, and back to what it was when the scope ends, on every way out.
class RedirectionOffForSystemPath {
public:
    explicit RedirectionOffForSystemPath(const std::wstring& path) {
        if (gIsWow64 && ContainsAsciiNoCase(path, L"\\SYSTEM32\\"))
            guard_.emplace();
    }

private:
    std::optional<Wow64RedirectionOff> guard_;
};

// The cheaper listing where the system has it (no short names, large fetches from Windows 7 on).
inline UniqueFind FindFirstEntry(const std::wstring& pattern, WIN32_FIND_DATAW& data) {
    const bool basic = gIsWin7OrLater;
    return UniqueFind(FindFirstFileExW(pattern.c_str(), basic ? FindExInfoBasic : FindExInfoStandard, &data,
                                       FindExSearchNameMatch, nullptr,
                                       basic ? FIND_FIRST_EX_LARGE_FETCH : 0));
}

inline bool IsFolderEntry(const WIN32_FIND_DATAW& data) {
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A subfolder the walks enter: a real folder (no junction, link or mount point), not "." or "..".
inline bool IsWalkedFolder(const WIN32_FIND_DATAW& data) {
    return IsFolderEntry(data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           data.cFileName[0] != L'.';
}

inline std::int64_t EntrySize(const WIN32_FIND_DATAW& data) {
    return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Attributes as the admission rules take them: never 0, which would mean "read them from the file".
inline std::uint32_t EntryAttributes(const WIN32_FIND_DATAW& data) {
    return data.dwFileAttributes ? data.dwFileAttributes : FILE_ATTRIBUTE_NORMAL;
}

// Lists `folder` (with "\") once: every file goes to onFile(data), real subfolders are collected
// when asked, afterEntry() runs after each entry and says whether to go on. False when it said no.
template <class OnFile, class AfterEntry>
bool ListFolderOnce(const std::wstring& folder,
                    bool collectSubfolders,
                    std::vector<std::wstring>& subfolders,
                    OnFile&& onFile,
                    AfterEntry&& afterEntry) {
    WIN32_FIND_DATAW data;
    if (UniqueFind find = FindFirstEntry(folder + L"*", data)) {
        do {
            if (!IsFolderEntry(data))
                onFile(data);
            else if (collectSubfolders && IsWalkedFolder(data))
                subfolders.emplace_back(data.cFileName);
            if (!afterEntry())
                return false;
        } while (FindNextFileW(find.Get(), &data));
    }
    return true;
}
