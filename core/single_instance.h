// core/single_instance.h — keeps a second copy of the program from running: a named mutex taken
// with initial ownership; when it already exists the second copy ends at once, without a message.
#pragma once

#include <windows.h>

#include "core/product.h"
#include "core/win_handles.h"

class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const wchar_t* mutexName) noexcept;
    // False when another holder of the name existed (ERROR_ALREADY_EXISTS).
    bool IsFirst() const noexcept { return first_; }

private:
    UniqueHandle mutex_;
    bool first_ = false;
};

// The program's first initialization: takes the mutex ("Pellior_Corvexa2016") for the process
// lifetime, or ends the process with exit code 0 when another copy holds it.
void EnsureSingleInstance(const wchar_t* mutexName = kSingleInstanceMutex) noexcept;
