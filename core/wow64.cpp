#include "core/wow64.h"

namespace {
template <class Fn>
Fn Kernel32Proc(const char* name) noexcept {
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    return kernel32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(kernel32, name))) : nullptr;
}
}  // namespace

bool IsWow64() {
    using Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
    auto isWow64Process = Kernel32Proc<Fn>("IsWow64Process");
    BOOL wow = FALSE;
    return isWow64Process && isWow64Process(GetCurrentProcess(), &wow) && wow;
}

bool DisableWow64Redirection(PVOID& previous) {
    using Fn = BOOL(WINAPI*)(PVOID*);
    auto disable = Kernel32Proc<Fn>("Wow64DisableWow64FsRedirection");
    PVOID state = nullptr;
    if (!disable || !disable(&state))
        return false;
    previous = state;
    return true;
}

bool RevertWow64Redirection(PVOID previous) {
    using Fn = BOOL(WINAPI*)(PVOID);
    auto revert = Kernel32Proc<Fn>("Wow64RevertWow64FsRedirection");
    return revert && revert(previous);
}

bool EnableWow64Redirection() {
    using Fn = BOOLEAN(WINAPI*)(BOOLEAN);
    auto enable = Kernel32Proc<Fn>("Wow64EnableWow64FsRedirection");
    return enable && enable(TRUE);
}

bool DisableWow64RedirectionNoRevert() {
    PVOID discarded = nullptr;
    return DisableWow64Redirection(discarded);
}
