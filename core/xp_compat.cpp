// Windows XP compatibility of the 32-bit program. The C++ runtime's thread support (winpthreads,
// pulled in by exceptions and guarded statics) imports GetTickCount64, which XP's kernel32 lacks,
// so the program would not even load there. This object supplies that import slot itself, bound
// at run time and falling back to GetTickCount. It is compiled into every 32-bit program and DLL
// that links core (an object, not an archive member, so it wins over the import library).
#include <windows.h>

namespace {
ULONGLONG WINAPI TickCount64OrFallback() {
    using Fn = ULONGLONG(WINAPI*)();
    auto real = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount64")));
    return real ? real() : GetTickCount();
}
}  // namespace

extern "C" ULONGLONG(WINAPI* gGetTickCount64Import)() __asm__("__imp__GetTickCount64@0");
ULONGLONG(WINAPI* gGetTickCount64Import)() = TickCount64OrFallback;
