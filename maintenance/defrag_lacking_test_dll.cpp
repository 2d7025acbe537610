// maintenance/defrag_lacking_test_dll.cpp — a library with only two of the engine's exports, so the
// binding's test sees the first one missing.
#include <cstdint>

extern "C" {
__declspec(dllexport) std::uint8_t __stdcall defrag_init() {
    return 1;
}
__declspec(dllexport) void __stdcall defrag_uninit() {}
}
