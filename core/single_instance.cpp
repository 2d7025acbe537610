#include "core/single_instance.h"

#include <optional>

SingleInstanceGuard::SingleInstanceGuard(const wchar_t* mutexName) noexcept {
    SetLastError(ERROR_SUCCESS);
    mutex_.Reset(CreateMutexW(nullptr, TRUE, mutexName));
    const DWORD error = GetLastError();
    // Access denied: the mutex exists, made by a copy running under another account.
    first_ = error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED;
}

namespace {
// The program's own guard, held until the process ends. Not a function-local static: its guard
// variable would pull thread primitives newer than Windows XP into the program.
std::optional<SingleInstanceGuard> gProgramInstance;
}  // namespace

void EnsureSingleInstance(const wchar_t* mutexName) noexcept {
    gProgramInstance.emplace(mutexName);
    if (!gProgramInstance->IsFirst())
        ExitProcess(0);
}
