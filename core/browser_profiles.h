// core/browser_profiles.h — where Firefox keeps the user's profile, for the advisor and the
// optimize step.
#pragma once

#include <windows.h>

#include <string>

#include "core/browser_prefs.h"

// Application data + "\Mozilla\Firefox\Profiles\" + the first subfolder the file system lists
// (no trailing "\"); empty when there is none. The profile list file is not consulted.
std::wstring GetFirefoxProfileFolder(HWND owner);
// The same below a given application-data folder.
std::wstring FirefoxProfileFolderIn(const std::wstring& applicationData);
