/*
 * Sends files to the Recycle Bin with one shell file operation. RecycleWithShell refuses wildcard
 * paths, makes each path absolute with FullPath, packs them with MakeShellPathList and runs
 * FO_DELETE with the caller's flags, which decide confirmation, undo and error dialogs. The
 * single-file helpers differ only in those flags and in whether they test existence first. They
 * and RecycleFiles turn every failure or exception into false.
 */
#include "core/recycle_bin.h"

#include <shellapi.h>

#include "core/files.h"
#include "core/shell_path_list.h"

namespace {
// FOF_ALLOWUNDO is what sends the deletion to the Recycle Bin instead of removing the file, and
// FOF_NOCONFIRMATION skips the prompt.
constexpr FILEOP_FLAGS kQuiet = FOF_NOCONFIRMATION | FOF_ALLOWUNDO;

// The absolute form of a path; empty when the system cannot make one.
std::wstring FullPath(const std::wstring& path) {
    if (path.empty())
        return {};
    // The buffer starts at MAX_PATH + 1 units. When GetFullPathNameW answers with a count that
    // does not fit, that count is the size it needs, so the buffer grows and the call is repeated,
    // three calls at most. Example: a path needing 400 units gives n = 400, which is not below
    // 261, so the buffer becomes 401 and the next call fits.
    std::wstring full(MAX_PATH + 1, L'\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0)
            return {};
        if (n < full.size()) {
            full.resize(n);
            return full;
        }
        full.resize(n + 1);
    }
    return {};
}

bool RecycleOne(const std::wstring& file, FILEOP_FLAGS flags, bool mustExist) {
    try {
        if (mustExist && !PathExists(file))
            return false;
        auto outcome = RecycleWithShell({file}, flags, nullptr);
        // An abort counts as failure even when the shell's result is 0.
        return outcome && outcome->shellResult == 0 && !outcome->aborted;
    } catch (...) {
        return false;
    }
}
}  // namespace

std::expected<RecycleOutcome, DWORD> RecycleWithShell(const std::vector<std::wstring>& paths,
                                                      FILEOP_FLAGS flags,
                                                      HWND owner) {
    std::vector<std::wstring> full;
    full.reserve(paths.size());
    for (const std::wstring& path : paths) {
        // Wildcards are refused before GetFullPathName could fold them into something else.
        if (path.find_first_of(L"*?") != std::wstring::npos)
            return std::unexpected(static_cast<DWORD>(ERROR_INVALID_NAME));
        full.push_back(FullPath(path));
    }
    // A list that cannot be built, for example because a path is too long, is reported with the
    // same ERROR_INVALID_NAME as the wildcard refusal.
    auto list = MakeShellPathList(full);
    if (!list)
        return std::unexpected(static_cast<DWORD>(ERROR_INVALID_NAME));
    SHFILEOPSTRUCTW op = {};
    op.hwnd = owner;
    op.wFunc = FO_DELETE;
    op.pFrom = list->c_str();
    op.fFlags = flags;
    RecycleOutcome outcome;
    outcome.shellResult = SHFileOperationW(&op);
    // The shell writes the abort flag into the struct, so it is read back after the call.
    outcome.aborted = op.fAnyOperationsAborted != FALSE;
    return outcome;
}

bool RecycleFile(const std::wstring& file) {
    return RecycleOne(file, kQuiet, true);
}

bool RecycleFileSilent(const std::wstring& file) {
    return RecycleOne(file, kQuiet | FOF_NOERRORUI, true);
}

// There is no existence test here, so for a missing file the shell's own result decides.
bool RecycleFileW(const std::wstring& file) {
    return RecycleOne(file, kQuiet, false);
}

bool RecycleFileConfirm(const std::wstring& file) {
    return RecycleOne(file, FOF_ALLOWUNDO, true);
}

bool RecycleFiles(const std::vector<std::wstring>& files, HWND owner, bool& aborted) {
    // The flag is reset first so that it reads false on every failure path, including refused
    // paths and exceptions.
    aborted = false;
    try {
        auto outcome = RecycleWithShell(files, kQuiet, owner);
        if (!outcome)
            return false;
        aborted = outcome->aborted;
        return outcome->shellResult == 0;
    } catch (...) {
        return false;
    }
}
