// tests/support/shortcuts.h — making shortcut files through the shell-link object, for the tests, the
// benchmarks and the page gallery. COM must be initialised on the calling thread.
#pragma once

#include <string>

// Saves a shortcut at `linkPath` to the file-system `target`, or, when `csidl` is not -1, to that
// special folder's item id list (a shell item without a path). False when the shell refuses.
bool MakeShortcut(const std::wstring& linkPath, const std::wstring& target, int csidl = -1);
