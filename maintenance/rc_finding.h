// maintenance/rc_finding.h — one finding of the registry optimizer: what it is, how it is
// described and what deleting it removes. A plain record; the findings tree holds one per row.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct TTreeData_RegCleaner {
    std::wstring DisplayName;     // first-line name (file, value, key, class or library name)
    std::wstring AdditionalInfo;  // owning application, type library, extension, menu folder
    std::wstring FullPath;        // the file or folder referred to, cleaned; often empty
    std::wstring Filename;        // FullPath after its last "\"
    std::wstring Folder;          // FullPath before that "\"
    std::wstring MissingKey;      // a key referred to that does not exist
    HKEY RootKey = nullptr;       // root of Key as shown
    std::wstring Key;
    std::wstring Value;  // empty for the default value or key findings
    bool DeleteKey = false;
    bool DeleteValue = false;
    HKEY Delete_Root = nullptr;
    std::wstring Delete_Key;
    std::wstring Delete_Value;       // empty = the key's default value
    std::int32_t GroupIndex = 0;     // finding kind; selects description and icon
    std::int32_t ComboBoxIndex = 0;  // category 1..11
    bool RemoveFromTree = false;     // the deletion target was removed or already gone
};
