// Timer of the Blowfish-CBC benchmark (run by blowfish_cbc_bench.sh): encrypts the given file into
// `<file>.crypted` through the file manipulator's run (MD5 and Blowfish-CBC in one pass) and
// prints the median seconds of three runs.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/bench_util.h"
#include "file_tools/file_crypt.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::printf("usage: blowfish_cbc_timer <file>\n");
        return 2;
    }
    std::wstring file = argv[1];
    CoreFileRoutines core = DefaultCoreFileRoutines();
    FileToolHooks hooks;
    hooks.confirmReplace = [](const std::wstring&) { return true; };
    double seconds = MedianSeconds(3, [&] {
        return EncryptFileToCrypted({file, L"benchmark", L"benchmark"}, hooks, core) == CryptStatus::Success;
    });
    DeleteFileW((file + L".crypted").c_str());
    if (seconds < 0) {
        std::printf("encryption failed\n");
        return 1;
    }
    std::printf("seconds=%.4f\n", seconds);
    return 0;
}
