#include "core/proc_binding.h"

#include <doctest/doctest.h>

#include <string>

#include "core/win_handles.h"

namespace {
// Function pointers as addresses, which the checks can print.
template <class Fn>
const void* Address(Fn fn) {
    return reinterpret_cast<const void*>(fn);
}
}  // namespace

TEST_CASE("binding entry points at run time") {
    using TickFn = DWORD(WINAPI*)();
    struct Case {
        const wchar_t* module;
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {L"kernel32.dll", "GetTickCount", true},
        {L"KERNEL32", "GetTickCount", true},            // as the loader matches names
        {L"kernel32.dll", "CxNoSuchExport", false},     // an API this system lacks
        {L"kernel32.dll", "gettickcount", false},       // export names match with case
        {L"cx_not_loaded.dll", "GetTickCount", false},  // only modules already loaded
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.module).size());
        CAPTURE(c.name);
        const TickFn bound = BindProc<TickFn>(c.module, c.name);
        CHECK((bound != nullptr) == c.found);
        if (bound) {
            const DWORD before = GetTickCount();
            const DWORD now = bound();
            CHECK(now - before < 1000u);  // the real function, called through the bound pointer
        }
    }
    CHECK(Address(BindProc<TickFn>(static_cast<HMODULE>(nullptr), "GetTickCount")) == nullptr);
    CHECK(Address(BindProc<TickFn>(GetModuleHandleW(L"kernel32.dll"), "GetTickCount")) ==
          Address(BindProc<TickFn>(L"kernel32.dll", "GetTickCount")));
}

TEST_CASE("binding by module name never loads the module") {
    using AnyFn = void(WINAPI*)();
    const wchar_t* const kDll = L"cabinet.dll";  // nothing in this program loads it
    REQUIRE(GetModuleHandleW(kDll) == nullptr);
    CHECK(Address(BindProc<AnyFn>(kDll, "FDICreate")) == nullptr);
    CHECK(GetModuleHandleW(kDll) == nullptr);
    UniqueModule loaded(LoadLibraryW(kDll));
    REQUIRE(loaded);
    CHECK(Address(BindProc<AnyFn>(kDll, "FDICreate")) != nullptr);
    CHECK(Address(BindProc<AnyFn>(loaded.Get(), "FDICreate")) == Address(BindProc<AnyFn>(kDll, "FDICreate")));
}
