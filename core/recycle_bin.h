// core/recycle_bin.h — sending files to the Recycle Bin through the shell's file operation. Paths
// are made absolute and handed over as UTF-16, double-NUL ended. A path with "*" or "?" is refused
// (the shell would take it as a wildcard and recycle other files), and one longer than the shell
// handles fails instead of being cut.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <expected>
#include <string>
#include <vector>

// The shell's answer: 0 or its error code, and whether the user aborted. The error is
// ERROR_INVALID_NAME for refused paths.
struct RecycleOutcome {
    int shellResult = 0;
    bool aborted = false;
};
[[nodiscard]] std::expected<RecycleOutcome, DWORD> RecycleWithShell(const std::vector<std::wstring>& paths,
                                                                    FILEOP_FLAGS flags,
                                                                    HWND owner);

// Existence test first (false when missing); no confirmation.
bool RecycleFile(const std::wstring& file);
// As RecycleFile, also without the shell's error dialogs.
bool RecycleFileSilent(const std::wstring& file);
// No existence test; no confirmation.
bool RecycleFileW(const std::wstring& file);
// Existence test first; the shell asks the user.
bool RecycleFileConfirm(const std::wstring& file);
// Several files at once; the shell's dialogs belong to `owner`. `aborted` tells whether the user
// cancelled.
bool RecycleFiles(const std::vector<std::wstring>& files, HWND owner, bool& aborted);
