// interface_kit/file_probe.h — whether a path names an existing file (not a folder); shared by the
// language, help and flag lookups of this folder.
#pragma once

#include <windows.h>

#include <string>

inline bool IsExistingFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
