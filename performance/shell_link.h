// performance/shell_link.h — the few shell-link operations the startup tuner needs: read a
// shortcut's target, point it somewhere else, make a new one. Each call brings up COM for its own
// scope; nothing throws. Paths are full paths.
#pragma once

#include <string>

// The target path (without arguments); false, `target` untouched, when the file is no shortcut.
bool ReadShortcutTarget(const std::wstring& shortcut, std::wstring& target);
// Sets the target path to `target` as it stands and saves the shortcut in place.
bool SetShortcutTarget(const std::wstring& shortcut, const std::wstring& target);
// Creates (or replaces) a shortcut to `target` with `arguments`.
bool CreateShortcut(const std::wstring& shortcut, const std::wstring& target, const std::wstring& arguments);
