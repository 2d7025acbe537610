/*
 * Finds the Firefox profile folder below an application-data folder by taking the first subfolder
 * of its Profiles folder.
 */
#include "core/browser_profiles.h"

#include <shlobj.h>

#include <vector>

#include "core/file_walks.h"
#include "core/system_routines.h"

std::wstring FirefoxProfileFolderIn(const std::wstring& applicationData) {
    if (applicationData.empty())
        return {};
    const std::wstring profiles = applicationData + L"\\Mozilla\\Firefox\\Profiles\\";
    std::vector<std::wstring> subfolders;
    ListSubfolders(profiles, subfolders);
    // An empty application-data path or an empty list gives the empty text.
    return subfolders.empty() ? std::wstring() : profiles + subfolders.front();
}

std::wstring GetFirefoxProfileFolder(HWND owner) {
    return FirefoxProfileFolderIn(GetSpecialFolderPath(owner, CSIDL_APPDATA));
}
