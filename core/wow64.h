// core/wow64.h — WOW64 test and file-system redirection. The entry points are looked up at every
// call; where they are missing (32-bit Windows XP) the routines answer false. Redirection is
// per thread: disable and revert on the same thread.
#pragma once

#include <windows.h>

bool IsWow64() noexcept;
// Switches redirection off; `previous` receives the state RevertWow64Redirection needs.
bool DisableWow64Redirection(PVOID& previous) noexcept;
bool RevertWow64Redirection(PVOID previous) noexcept;
bool EnableWow64Redirection() noexcept;
bool DisableWow64RedirectionNoRevert() noexcept;

// Redirection off for one scope (a system tool or a path in the System folder), restored on
// every path out; restores only what it switched off.
class Wow64RedirectionOff {
public:
    Wow64RedirectionOff() noexcept : disabled_(DisableWow64Redirection(previous_)) {}
    ~Wow64RedirectionOff() {
        if (disabled_)
            RevertWow64Redirection(previous_);
    }
    Wow64RedirectionOff(const Wow64RedirectionOff&) = delete;
    Wow64RedirectionOff& operator=(const Wow64RedirectionOff&) = delete;

    bool Disabled() const noexcept { return disabled_; }

private:
    PVOID previous_ = nullptr;
    bool disabled_;
};
