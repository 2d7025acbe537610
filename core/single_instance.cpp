#include "core/single_instance.h"

SingleInstanceGuard::SingleInstanceGuard(const wchar_t* mutexName) noexcept {
    SetLastError(ERROR_SUCCESS);
    mutex_.Reset(CreateMutexW(nullptr, TRUE, mutexName));
    const DWORD error = GetLastError();
    // Access denied: the mutex exists, made by a copy running under another account.
    first_ = error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED;
}

void EnsureSingleInstance(const wchar_t* mutexName) noexcept {
    // Lives until the process ends; the system releases the mutex with it.
    static SingleInstanceGuard guard(mutexName);
    if (!guard.IsFirst())
        ExitProcess(0);
}
