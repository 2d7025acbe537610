// bench/font_list_bench.cpp — the font manager's reading: every font of a folder of 300 fonts listed
// with its descriptive names and full name, against a bare pass that lists the same folder and reads
// every file whole, in the same run. The fonts are Debian's DejaVu and Liberation files, copied.
#include <windows.h>

#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "customization/font_file.h"
#include "tests/support/fixtures.h"

namespace {

// Returns the full path of each .ttf file directly in `folder`, in the order FindFirstFileW and
// FindNextFileW give them. A missing folder or no match yields an empty vector.
std::vector<std::wstring> List(const std::wstring& folder) {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + L"\\*.ttf").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    // This is a do-while because FindFirstFileW has already put the first match in `found`. The
    // loop ends when FindNextFileW reports no more files.
    do
        files.push_back(folder + L"\\" + found.cFileName);
    while (FindNextFileW(find, &found));
    FindClose(find);
    return files;
}

}  // namespace

int main() {
    std::vector<std::wstring> sources;
    // Under Wine, Z: reaches the host's root. Files from both folders are moved into one list of
    // sources.
    for (const wchar_t* folder :
         {L"Z:\\usr\\share\\fonts\\truetype\\dejavu", L"Z:\\usr\\share\\fonts\\truetype\\liberation"})
        for (std::wstring& file : List(folder))
            sources.push_back(std::move(file));
    if (sources.empty()) {
        std::printf("font_list: no Debian fonts found (fonts-dejavu-core, fonts-liberation)\n");
        return 1;
    }
    TempFolder temp;
    constexpr int kFonts = 300;
    // The copies cycle through the sources by index modulo their count: with 40 sources,
    // font040.ttf is again a copy of sources[0]. Any failed copy ends the program with 1.
    for (int i = 0; i < kFonts; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"\\font%03d.ttf", i);
        if (!CopyFileW(sources[static_cast<std::size_t>(i) % sources.size()].c_str(),
                       (temp.Path() + name).c_str(), FALSE))
            return 1;
    }
    std::uint64_t bytes = 0;
    std::size_t named = 0;
    // `named` is reset on each run, so the details show the last run's count. A run succeeds only
    // when all 300 files give a non-empty FontSysName and a non-empty full name.
    const double ours = MedianSeconds(7, [&] {
        named = 0;
        for (const std::wstring& file : List(temp.Path())) {
            TFontInfoRec info;
            if (ReadTrueTypeInfo(file, 0, info) && !info.FontSysName.empty() &&
                !GetTrueTypeFullName(file).empty())
                ++named;
        }
        return named == kFonts;
    });
    // Each file is opened, sized and read whole into one buffer reused across files. A failed open
    // fails the run, and `bytes` totals what ReadFile reported.
    const double reference = MedianSeconds(7, [&] {
        bytes = 0;
        std::vector<char> buffer;
        for (const std::wstring& file : List(temp.Path())) {
            HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
            if (handle == INVALID_HANDLE_VALUE)
                return false;
            LARGE_INTEGER size{};
            GetFileSizeEx(handle, &size);
            buffer.resize(static_cast<std::size_t>(size.QuadPart));
            DWORD read = 0;
            ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr);
            bytes += read;
            CloseHandle(handle);
        }
        return true;
    });
    // Integer division truncates, so 2,500,000 bytes show as megabytes=2.
    const std::string details =
        "fonts=" + std::to_string(named) + " megabytes=" + std::to_string(bytes / (1024 * 1024));
    PrintBench("font_list", ours, reference, details.c_str());
    return 0;
}
