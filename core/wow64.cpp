/*
 * Looks up each WOW64 routine of kernel32 by name at every call, so a missing export makes the
 * routine answer false instead of stopping the program from loading. The disable and revert calls
 * hand an opaque state from one to the other.
 */
#include "core/wow64.h"

#include "core/proc_binding.h"

namespace {
constexpr wchar_t kKernel32[] = L"kernel32.dll";
}  // namespace

bool IsWow64() noexcept {
    using Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
    auto isWow64Process = BindProc<Fn>(kKernel32, "IsWow64Process");
    BOOL wow = FALSE;
    return isWow64Process && isWow64Process(GetCurrentProcess(), &wow) && wow;
}

bool DisableWow64Redirection(PVOID& previous) noexcept {
    using Fn = BOOL(WINAPI*)(PVOID*);
    auto disable = BindProc<Fn>(kKernel32, "Wow64DisableWow64FsRedirection");
    PVOID state = nullptr;
    // On failure `previous` keeps whatever the caller held.
    if (!disable || !disable(&state))
        return false;
    previous = state;
    return true;
}

bool RevertWow64Redirection(PVOID previous) noexcept {
    using Fn = BOOL(WINAPI*)(PVOID);
    auto revert = BindProc<Fn>(kKernel32, "Wow64RevertWow64FsRedirection");
    return revert && revert(previous);
}

bool EnableWow64Redirection() noexcept {
    using Fn = BOOLEAN(WINAPI*)(BOOLEAN);
    auto enable = BindProc<Fn>(kKernel32, "Wow64EnableWow64FsRedirection");
    return enable && enable(TRUE);
}

// The state is thrown away, so only EnableWow64Redirection can switch redirection back on.
bool DisableWow64RedirectionNoRevert() noexcept {
    PVOID discarded = nullptr;
    return DisableWow64Redirection(discarded);
}
