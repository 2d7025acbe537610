// customization/setting_rows_win.h — the registry side of a row location, for the page's settings
// that are written by hand (keys with several values, system settings with a profile value).
#pragma once

#include <windows.h>

#include <string>

#include "customization/setting_rows.h"

[[nodiscard]] HKEY RowRootKey(RowRoot root);
// The location as the machine has it: HKEY_CURRENT_USER becomes the console user's hive.
void ResolveRowLocation(const RowLocation& at, HKEY& root, std::wstring& key);
