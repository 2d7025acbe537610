// core/proc_binding.h — entry points bound at run time: APIs newer than Windows XP and functions of
// DLLs that may be missing. A missing module or entry point gives nullptr, never an error.
#pragma once

#include <windows.h>

#include <type_traits>

// `name` exported by `module` as the function pointer type Fn; nullptr when `module` is null or
// does not export it.
template <class Fn>
[[nodiscard]] Fn BindProc(HMODULE module, const char* name) noexcept {
    static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                  "BindProc binds to a function pointer type");
    if (!module)
        return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The same from a module already loaded in this process (kernel32.dll, ntdll.dll, advapi32.dll),
// found by name; nothing is loaded.
template <class Fn>
[[nodiscard]] Fn BindProc(const wchar_t* loadedModule, const char* name) noexcept {
    return BindProc<Fn>(GetModuleHandleW(loadedModule), name);
}
