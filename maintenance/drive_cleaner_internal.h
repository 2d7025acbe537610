// maintenance/drive_cleaner_internal.h — small helpers the drive cleaner's source files share.
#pragma once

#include <optional>
#include <string>

#include <windows.h>

#include "core/environment.h"
#include "core/wow64.h"
#include "maintenance/drive_cleaner_rules.h"

inline bool DriveCleanerStopRequested() {
    return gStopRequested.load(std::memory_order_relaxed) != 0;
}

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
