// Wipe-pass benchmark: wiping a 256 MiB file with one pass (unbuffered write-through 2 MiB blocks,
// then renamed and deleted) against a plain sequential write of the same size in the same folder,
// flushed to the disk and deleted, since a wipe leaves no file either. The write alone is shown too.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "core/win_handles.h"
#include "file_tools/file_wiper.h"

namespace {
constexpr DWORD kChunk = 2097152;
constexpr int kChunks = 128;  // 256 MiB

bool WriteFileOfSize(const std::wstring& path) {
    static const auto data = std::make_unique<char[]>(kChunk);
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    for (int i = 0; i < kChunks; ++i) {
        if (!WriteFile(file.Get(), data.get(), kChunk, &written, nullptr) || written != kChunk)
            return false;
    }
    return FlushFileBuffers(file.Get()) != 0;
}
}  // namespace

int main() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"cx_wipe_bench";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring victim = folder + L"\\victim.bin", plain = folder + L"\\plain.bin";

    TFileWiper wiper(DefaultCoreFileRoutines());
    wiper.USE_WIPE_METHOD = kWipeQuick;
    int errors = 0;
    bool ok = true;
    std::vector<double> ours, reference, writeOnly;
    for (int run = 0; run < 5 && ok; ++run) {
        ok = WriteFileOfSize(victim);  // made outside the timing
        double start = NowSeconds();
        ok = ok && wiper.Wipe_File(victim, errors);
        ours.push_back(NowSeconds() - start);
        start = NowSeconds();
        ok = ok && WriteFileOfSize(plain);
        writeOnly.push_back(NowSeconds() - start);
        ok = ok && DeleteFileW(plain.c_str());
        reference.push_back(NowSeconds() - start);
    }
    RemoveDirectoryW(folder.c_str());
    if (!ok) {
        std::printf("wipe pass benchmark: a write failed\n");
        return 1;
    }
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    std::sort(writeOnly.begin(), writeOnly.end());
    char details[64];
    std::snprintf(details, sizeof details, "size=256MiB write_only=%.4fs", writeOnly[writeOnly.size() / 2]);
    PrintBench("wipe_pass", ours[ours.size() / 2], reference[reference.size() / 2], details);
    return 0;
}
