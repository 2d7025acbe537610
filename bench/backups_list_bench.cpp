// bench/backups_list_bench.cpp — reading a backup folder of 5,000 journal-sized backups into the
// backups page's rows (listing, descriptors, damage checks, sizes, sort, row texts) against a bare
// listing of the descriptors that reads each one with the profile functions.
#include <windows.h>

#include <string>

#include "bench/bench_util.h"
#include "shell/backups_store.h"
#include "tests/support/fixtures.h"

// Builds 5,000 backup pairs once, then takes the median of five timed runs of each reader and
// prints their ratio.
int main() {
    TempFolder temp;
    const std::wstring folder = temp.File(L"Backups");
    CreateDirectoryW(folder.c_str(), nullptr);
    constexpr int kBackups = 5000;
    for (int i = 0; i < kBackups; ++i) {
        // Suffixes start at 100000 so every name has the same width; i = 42, for example, gives
        // _100042.
        const std::wstring base = folder + L"\\TW_2016_03_05_14_07_" + std::to_wstring(100000 + i);
        WriteTestFile(base + L".ini",
                      "[Backup]\r\nDateTime=05.03.2016 14:07:09\r\nModul=TW\r\nAction=TW_CHANGED\r\n"
                      "Display=\r\nUser=Bench\r\nSavedKeys=0\r\nSavedValues=3\r\n");
        WriteTestFile(base + L".reg", "\xFF\xFEW\0i\0n\0");
    }

    // Kept outside the timed work, this holds the row count of the last run.
    std::size_t rows = 0;
    const double ours = MedianSeconds(5, [&] {
        BackupTree tree;
        TBackups backups(tree, folder);
        backups.Read_Backups();
        std::size_t chars = 0;
        // The five columns of every row are rendered, so building the text is part of the timing.
        tree.ForEach([&](BackupTree::Node& node) {
            for (int column = 0; column < 5; ++column)
                chars += TBackups::CellText(node.Data, column).size();
        });
        rows = tree.TotalCount();
        // A run counts only when all 5,000 rows arrive with some cell text; otherwise
        // MedianSeconds returns a negative time.
        return rows == kBackups && chars > 0;
    });
    const double reference = MedianSeconds(5, [&] {
        WIN32_FIND_DATAW found{};
        HANDLE find = FindFirstFileW((folder + L"\\*.ini").c_str(), &found);
        int read = 0;
        if (find == INVALID_HANDLE_VALUE)
            return false;
        wchar_t buffer[256];
        do {
            const std::wstring file = folder + L"\\" + found.cFileName;
            // The reference reads the same five keys of each descriptor and nothing else.
            for (const wchar_t* key : {L"Modul", L"Action", L"Display", L"DateTime", L"User"})
                GetPrivateProfileStringW(L"Backup", key, L"", buffer, 256, file.c_str());
            ++read;
        } while (FindNextFileW(find, &found));
        FindClose(find);
        // The run fails unless every generated descriptor was found.
        return read == kBackups;
    });
    PrintBench("backups_list", ours, reference, "backups=5000");
    return 0;
}
