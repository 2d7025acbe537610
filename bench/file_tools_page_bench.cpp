// File tool page benchmarks: the page's own operation (question answered, count, progress bar, time
// labels and result box, the hooks served every 20 ms) against the engine alone without hooks, on the
// same file in the same run, taken in turn. Built three times:
//   fw_page_bench        the wiper page destroying a 256 MiB file (one pass) / TFileWiper::Wipe
//   fm_page_split_bench  the manipulator page splitting 256 MiB into 8 MiB pieces / SplitFile
//   fm_page_crypt_bench  the manipulator page encrypting 64 MiB / EncryptFileToCrypted
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "core/environment.h"
#include "core/registry.h"
#include "file_tools/file_crypt.h"
#include "file_tools/file_manipulator_page.h"
#include "file_tools/file_split.h"
#include "file_tools/file_wiper.h"
#include "file_tools/file_wiper_page.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

constexpr int kRuns = 7;

// The wiper's method as the engine runs it: one pass of zeros.
class QuickWipeSettings : public LiveSettings {
public:
    bool Checked(std::wstring_view name, bool builtIn) const override {
        if (name == L"RadioButton_FW_Methode0")
            return true;
        if (name == L"RadioButton_FW_Methode2" || name == L"RadioButton_FW_Methode3")
            return false;
        return builtIn;
    }
    bool Enabled(std::wstring_view) const override { return true; }
    int SpinValue(std::wstring_view, int builtIn) const override { return builtIn; }
    std::wstring EditText(std::wstring_view, std::wstring_view builtIn) const override {
        return std::wstring(builtIn);
    }
    void SetChecked(std::wstring_view, bool) override {}
};
class BenchShell : public FakeShellServices {
public:
    LiveSettings& Settings() override { return options; }
    QuickWipeSettings options;
};

// The core's routines without the usage statistics (a benchmark leaves the program's counters alone).
CoreFileRoutines BenchCore() {
    CoreFileRoutines core = DefaultCoreFileRoutines();
    core.StatsAddToCounter = nullptr;
    return core;
}

// `size` bytes of a repeating pattern, written in 1 MiB chunks and flushed.
bool MakeFile(const std::wstring& path, std::int64_t size) {
    std::string chunk(1 << 20, '\0');
    for (std::size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<char>(i * 31 + 7);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    DWORD written = 0;
    for (std::int64_t left = size; ok && left > 0; left -= static_cast<std::int64_t>(chunk.size()))
        ok = WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr) != 0;
    ok = ok && FlushFileBuffers(file) != 0;
    CloseHandle(file);
    return ok;
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Medians of `kRuns` timings of the page's run and the engine's, taken in turn; which goes first
// alternates, so that neither always follows the other's clean-up. `prepare` runs untimed before each.
PairedTimes AlternatedMedians(
    const std::function<bool()>& page,
    const std::function<bool()>& engine,
    const std::function<bool()>& prepare = [] { return true; }) {
    const std::function<bool()>* runs[] = {&page, &engine};
    std::vector<double> times[2];
    for (int run = 0; run < kRuns; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            const int i = (run + turn) % 2;
            if (!prepare())
                return {};
            const double start = NowSeconds();
            if (!(*runs[i])())
                return {};
            times[i].push_back(NowSeconds() - start);
        }
    }
    for (auto& list : times)
        std::sort(list.begin(), list.end());
    return {times[0][kRuns / 2], times[1][kRuns / 2]};
}

int Report(const char* name, const PairedTimes& times, const char* details) {
    if (times.ours < 0) {
        std::printf("%s benchmark: a run failed\n", name);
        return 1;
    }
    PrintBench(name, times.ours, times.reference, details);
    return 0;
}

#if defined(BENCH_FW_PAGE)
int Run(const TempFolder& folder, BenchShell& shell) {
    constexpr std::int64_t kSize = 256ll << 20;
    const std::wstring victim = folder.File(L"victim.bin");
    auto page = MakePage<TForm_FW>(&shell, BenchCore(), [] {});
    page->StartArguments.clear();
    page->HandleNeeded();
    TFileWiper engine(BenchCore());
    engine.USE_WIPE_METHOD = kWipeQuick;
    auto viaPage = [&] {
        page->DropPaths({victim});
        page->AdvToolBarButton_FW_StartClick();
        return page->LastFilesWiped == 1 && page->LastErrors == 0 && page->LastMethod() == kWipeQuick;
    };
    auto viaEngine = [&] {
        int errors = 0, wiped = 0;
        engine.Add_File(victim);
        engine.Wipe(errors, wiped);
        return wiped == 1 && errors == 0;
    };
    // The victim is made (and flushed) before each run, outside the timing.
    const PairedTimes times = AlternatedMedians([&] { return viaPage() && !Exists(victim); },
                                                [&] { return viaEngine() && !Exists(victim); },
                                                [&] { return MakeFile(victim, kSize); });
    return Report("fw_page", times,
                  "(256 MiB, one pass; page run with question, count, progress and result box / "
                  "TFileWiper::Wipe alone)");
}
#elif defined(BENCH_FM_PAGE_SPLIT)
int Run(const TempFolder& folder, BenchShell& shell) {
    constexpr std::int64_t kSize = 256ll << 20, kPiece = 8ll << 20;
    const std::wstring file = folder.File(L"bench.bin");
    if (!MakeFile(file, kSize))
        return Report("fm_page_split", {}, "");
    auto page = MakePage<TForm_FM>(&shell, BenchCore());
    page->StartArguments.clear();
    page->HandleNeeded();
    page->DorranMouseImage3State1Click(page->DorranMouseImage3State1);
    page->AdvFileNameEdit_Split.SetText(file);
    page->RadioButton_SplitUSER.SetChecked(true);
    page->SpinEdit_KB.SetValue(static_cast<int>(kPiece / 1024));
    const CoreFileRoutines core = BenchCore();
    SplitRequest request;
    request.file = file;
    request.pieceSize = kPiece;
    auto removePieces = [&] {
        DeleteFileW((file + L".partX").c_str());
        for (int n = 0; n < kSize / kPiece + 1; ++n) {
            wchar_t piece[16];
            swprintf(piece, 16, L".part%05X", n);
            DeleteFileW((file + piece).c_str());
        }
    };
    const std::size_t errorsBefore = shell.errors.size();
    // The pieces of one run are removed at the end of it, alike for both.
    const PairedTimes times = AlternatedMedians(
        [&] {
            page->AdvGlowButton_StartClick();
            const bool ok = shell.errors.size() == errorsBefore && Exists(file + L".part0001F");
            removePieces();
            return ok;
        },
        [&] {
            const bool ok = SplitFile(request, FileToolHooks{}, core).status == SplitStatus::Success &&
                            Exists(file + L".part0001F");
            removePieces();
            return ok;
        });
    return Report("fm_page_split", times,
                  "(256 MiB into 8 MiB pieces; page run with progress / SplitFile alone)");
}
#elif defined(BENCH_FM_PAGE_CRYPT)
int Run(const TempFolder& folder, BenchShell& shell) {
    constexpr std::int64_t kSize = 64ll << 20;
    const std::wstring file = folder.File(L"bench.bin");
    if (!MakeFile(file, kSize))
        return Report("fm_page_crypt", {}, "");
    auto page = MakePage<TForm_FM>(&shell, BenchCore());
    page->StartArguments.clear();
    page->HandleNeeded();
    page->DorranMouseImage3State1Click(page->DorranMouseImage3State3);
    page->AdvFileNameEdit_Crypt.SetText(file);
    page->Edit_Crypt_Passwort.SetText(L"benchmark");
    page->Edit_Crypt_Passwort2.SetText(L"benchmark");
    const CoreFileRoutines core = BenchCore();
    EncryptRequest request;
    request.file = file;
    request.password = request.passwordRepeat = L"benchmark";
    const std::wstring crypted = file + L".crypted";
    const std::size_t errorsBefore = shell.errors.size();
    const PairedTimes times = AlternatedMedians(
        [&] {
            page->AdvGlowButton_StartClick();
            const bool ok = shell.errors.size() == errorsBefore && Exists(crypted);
            DeleteFileW(crypted.c_str());
            return ok;
        },
        [&] {
            const bool ok = EncryptFileToCrypted(request, FileToolHooks{}, core) == CryptStatus::Success;
            DeleteFileW(crypted.c_str());
            return ok;
        });
    return Report("fm_page_crypt", times, "(64 MiB, Blowfish CBC; page run with progress / engine alone)");
}
#else
#error "Build with BENCH_FW_PAGE, BENCH_FM_PAGE_SPLIT or BENCH_FM_PAGE_CRYPT."
#endif

}  // namespace

int main() {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    BenchShell shell;
    shell.answer = 6;  // every question answered yes, as the engines go on without asking
    TempFolder folder;
    return Run(folder, shell);
}
