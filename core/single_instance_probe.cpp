// Test helper: takes the instance mutex named by its argument the way the program does at start,
// then exits with 42; a second copy must end before that, with 0.
#include <windows.h>

#include "core/single_instance.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 2)
        return 2;
    EnsureSingleInstance(argv[1]);
    return 42;
}
