// file_tools/file_wiper_test.cpp — the wiper engine with recorded I/O: pass sequences and offsets,
// failed writes keeping the file, locked files, stops, folders with junctions, recycle bins.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/environment.h"
#include "core/win_handles.h"
#include "file_tools/file_wiper.h"
#include "file_tools/page_hooks.h"
#include "file_tools/recording_wipe_io.h"
#include "file_tools/test_core_stand_ins.h"
#include "tests/support/fixtures.h"

namespace {
// The engine's block size as a signed 64-bit value, so it can be multiplied with and compared to
// file sizes and offsets without mixing signed and unsigned arithmetic.
constexpr std::int64_t kBlock = static_cast<std::int64_t>(kWipeBlockSize);

// A wiper whose core routines count into `calls` and whose writes, renames and deletes are
// recorded in `io`. `driveLetters` and `driveRoot` go to the core routines; the recycle bin test
// passes "Q" and a temporary folder.
struct WiperFixture {
    explicit WiperFixture(std::wstring driveLetters = L"", std::wstring driveRoot = L"")
        : core(TestCoreRoutines(calls, std::move(driveLetters), std::move(driveRoot))),
          wiper(core, MakeRecordingWipeIo(io)) {
        // Counts instead of emptying the bins, so a run never touches the machine's recycle bins
        // and tests can check whether emptying was asked for.
        wiper.EmptyRecycleBins = [this] { emptied++; };
    }
    TempFolder folder;
    // `calls` and `io` are declared before `core` and `wiper` because those two are built from
    // them in the initializer list; moving these lines below would hand empty pointers to the
    // routines.
    std::shared_ptr<CoreCallRecord> calls = std::make_shared<CoreCallRecord>();
    std::shared_ptr<WipeRecord> io = std::make_shared<WipeRecord>();
    CoreFileRoutines core;
    TFileWiper wiper;
    int emptied = 0;
    // Both start at -1, so a run that never sets them fails the checks instead of passing with
    // zero.
    int errors = -1, wiped = -1;

    // Wipes the whole list. Items that failed stay in the list, so calling it again retries them.
    void Run() { wiper.Wipe(errors, wiped); }
};

// Any result but INVALID_FILE_ATTRIBUTES means something, file or folder, exists at the path.
bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
}  // namespace

TEST_CASE("the list refuses empty texts and duplicates") {
    TFileWiper wiper(TestCoreRoutines(std::make_shared<CoreCallRecord>()));
    // An empty text gives no item (nullptr); an accepted add gives a non-null item.
    CHECK(wiper.Add_File(L"") == nullptr);
    CHECK(wiper.Add_File(L"C:\\Data\\a.txt") != nullptr);
    // Differs only in the case of ASCII letters, so it counts as a duplicate of the line above.
    CHECK(wiper.Add_File(L"c:\\data\\A.TXT") == nullptr);
    CHECK(wiper.Add_File(L"C:\\Data\\\u00e4.txt") != nullptr);
    CHECK(wiper.Add_File(L"C:\\Data\\\u00c4.txt") != nullptr);  // only a to z are folded
    // The same text as a folder is a different kind of item, so it is not a duplicate of the file.
    CHECK(wiper.Add_Folder(L"C:\\Data\\a.txt") != nullptr);
    CHECK(wiper.Add_RecycleBin(L"Recycle bins") != nullptr);
    // A second recycle bin item is refused, whatever its text.
    CHECK(wiper.Add_RecycleBin(L"other text") == nullptr);
    CHECK(wiper.Add_FreeDiskSpace(L'C', L"Free space C:") != nullptr);
    // Refused because the text is already listed, although the drive differs; the next line adds
    // C: again under a new text.
    CHECK(wiper.Add_FreeDiskSpace(L'D', L"Free space C:") == nullptr);
    CHECK(wiper.Add_FreeDiskSpace(L'C', L"C: again") != nullptr);
    int files = 0, others = 0;
    wiper.Count_Items(files, others);
    // Three files (a.txt, ä.txt, Ä.txt) and four others: the folder, the bin and two free-space
    // items.
    CHECK(files == 3);
    CHECK(others == 4);
    CHECK(wiper.Exists(L"anything", kWipeItemRecycleBin) != nullptr);
}

TEST_CASE("every pass writes its byte over the whole file; then a random name and delete") {
    WiperFixture f;
    f.wiper.USE_WIPE_METHOD = kWipeDoD;
    struct Case {
        const wchar_t* name;
        std::int64_t size;
        std::vector<std::pair<std::int64_t, WipeOpen>> writesPerPass;  // offset and handle kind
    };
    // Per pass: a zero-byte file gets no write, 5 bytes one tail write, exactly one block one
    // block write, and 2 blocks + 5 two block writes plus a tail at offset 2 * kBlock.
    const Case cases[] = {
        {L"zero", 0, {}},
        {L"five", 5, {{0, WipeOpen::PassTail}}},
        {L"block", kBlock, {{0, WipeOpen::PassBlocks}}},
        {L"two-and-five",
         2 * kBlock + 5,
         {{0, WipeOpen::PassBlocks}, {kBlock, WipeOpen::PassBlocks}, {2 * kBlock, WipeOpen::PassTail}}},
    };
    std::int64_t bytes = 0;
    for (const Case& c : cases) {
        REQUIRE(WriteTestFile(f.folder.File(c.name), std::string(static_cast<std::size_t>(c.size), 'x')));
        REQUIRE(f.wiper.Add_File(f.folder.File(c.name)));
        bytes += c.size;
    }
    f.Run();
    CHECK(f.errors == 0);
    // All four files count as wiped, including the empty one.
    CHECK(f.wiped == 4);
    CHECK(f.wiper.Items().empty());
    CHECK(FolderNames(f.folder.Path()).empty());
    CHECK(f.calls->counters[L"Files_wiped"] == 4);
    CHECK(f.calls->counters[L"Wiped_Bytes"] == bytes);

    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.name));
        std::wstring path = f.folder.File(c.name);
        std::vector<RecordedWrite> writes;
        for (const auto& w : f.io->writes) {
            if (w.path == path)
                writes.push_back(w);
        }
        // DoD has seven passes, so a file gets seven times its writes per pass: 21 for
        // two-and-five, 0 for zero.
        REQUIRE(writes.size() == 7 * c.writesPerPass.size());
        for (std::size_t i = 0; i < writes.size(); ++i) {
            // i modulo the writes per pass is the write's place within its pass, i divided by it
            // is the pass. For two-and-five, i = 4 is the second write of pass 1, at offset
            // kBlock.
            const auto& expected = c.writesPerPass[i % c.writesPerPass.size()];
            CHECK(writes[i].offset == expected.first);
            CHECK(writes[i].mode == expected.second);
            // A tail write covers the rest after whole blocks, e.g. (2 * kBlock + 5) % kBlock = 5
            // bytes.
            CHECK(writes[i].size == (expected.second == WipeOpen::PassTail ? c.size % kBlock : kBlock));
            CHECK(writes[i].pattern == WipePasses(kWipeDoD, false)[i / c.writesPerPass.size()]);
        }
    }
    // Renamed to three numbers in the file's own folder, then deleted under that name.
    REQUIRE(f.io->renames.size() == 4);
    for (const auto& rename : f.io->renames) {
        // Each rename is recorded as "old|new"; the part after the bar is the new path.
        std::wstring to = rename.substr(rename.find(L'|') + 1);
        CHECK(to.rfind(f.folder.Path() + L"\\", 0) == 0);
        // Everything after the folder and its backslash must be digits.
        CHECK(to.find_first_not_of(L"0123456789", f.folder.Path().size() + 1) == std::wstring::npos);
    }
}

TEST_CASE("a file whose pass was not written stays, under its name, as an error") {
    WiperFixture f;
    f.wiper.USE_WIPE_METHOD = kWipeStandard;
    std::wstring path = f.folder.File(L"keep.bin");
    REQUIRE(WriteTestFile(path, std::string(1000, 'k')));
    REQUIRE(f.wiper.Add_File(path));
    // Counting from 0, so the second recorded write fails.
    f.io->failWrite = 1;  // the second pass
    f.Run();
    CHECK(f.errors == 1);
    CHECK(f.wiped == 0);
    CHECK(f.wiper.Items().size() == 1);
    CHECK(Exists(path));
    CHECK(f.io->renames.empty());
    // Neither the wiped-file nor the byte counter was touched.
    CHECK(f.calls->counters.empty());

    // A file locked by another program: one error, no write.
    f.io->failWrite = -1;
    f.io->writes.clear();
    // Share mode 0 opens the file exclusively, so the wiper cannot open it while `lock` lives.
    UniqueFileHandle lock(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    REQUIRE(lock);
    f.Run();
    CHECK(f.errors == 1);
    CHECK(f.io->writes.empty());
    CHECK(f.wiper.Items().size() == 1);
}

TEST_CASE("a stop ends the pass before its next block; the file keeps its name") {
    WiperFixture f;
    std::wstring path = f.folder.File(L"big.bin");
    REQUIRE(WriteTestFile(path, std::string(3 * kBlock, 'b')));
    REQUIRE(WriteTestFile(f.folder.File(L"next.bin"), "n"));
    REQUIRE(f.wiper.Add_File(path));
    REQUIRE(f.wiper.Add_File(f.folder.File(L"next.bin")));
    // The hooks tell the engine to stop once four writes are done.
    f.wiper.Hooks = StopAfter(4);
    f.Run();
    CHECK(f.wiper.Stopped());
    // One pass's three blocks plus one block of the next, then nothing; next.bin gets no write at
    // all.
    CHECK(f.io->writes.size() == 4);
    CHECK(f.errors == 0);
    CHECK(f.wiper.Items().size() == 2);
    CHECK(FolderNames(f.folder.Path()) == std::vector<std::wstring>{L"big.bin", L"next.bin"});
}

TEST_CASE("folders: dot folders are wiped, junctions never followed, the emptied tree removed") {
    WiperFixture f;
    f.wiper.USE_WIPE_METHOD = kWipeQuick;
    std::wstring clean = f.folder.File(L"clean");
    REQUIRE(WriteTestFile(clean + L"\\a.txt", "a"));
    REQUIRE(WriteTestFile(clean + L"\\.git\\config", "c"));
    // Five blocks, so this file alone needs five writes per pass.
    REQUIRE(WriteTestFile(clean + L"\\sub\\deeper\\b.bin", std::string(5 * kBlock, 'b')));
    REQUIRE(CreateDirectoryW((clean + L"\\empty").c_str(), nullptr));
    std::wstring linked = f.folder.File(L"linked");
    REQUIRE(WriteTestFile(linked + L"\\c.txt", "c"));
    REQUIRE(WriteTestFile(f.folder.File(L"outside\\keep.txt"), "keep"));
    // May fail where junctions cannot be made; the result picks the branch of checks below.
    bool junction = MakeJunction(linked + L"\\link", f.folder.File(L"outside"));
    REQUIRE(f.wiper.Add_Folder(clean));
    REQUIRE(f.wiper.Add_Folder(linked));

    std::int64_t files = 0, size = 0, blocks = 0;
    // Counting under DoD to get seven passes in the block total; the run below uses Quick again.
    f.wiper.USE_WIPE_METHOD = kWipeDoD;
    f.wiper.Prepare_CountFiles_and_TotalSize(files, size, blocks, {});
    // a.txt, config, b.bin and c.txt; keep.txt behind the junction is not counted.
    CHECK(files == 4);
    // 1 + 1 + 5 * kBlock + 1 bytes.
    CHECK(size == 5 * kBlock + 3);
    // Per pass, five blocks for b.bin and one for each small file: (5 + 3) * 7 = 56.
    CHECK(blocks == (5 + 1 + 1 + 1) * 7);
    f.wiper.USE_WIPE_METHOD = kWipeQuick;

    f.Run();
    CHECK(f.wiped == 4);
    CHECK_FALSE(Exists(clean));
    // The junction's target keeps its file and contents.
    CHECK(ReadTestFile(f.folder.File(L"outside\\keep.txt")) == "keep");
    if (junction) {
        // The link is left alone and counted; the folder holding it stays listed.
        CHECK(f.errors == 1);
        REQUIRE(f.wiper.Items().size() == 1);
        CHECK(f.wiper.Items()[0].FullPath == linked);
        CHECK(FolderNames(linked) == std::vector<std::wstring>{L"link"});
    } else {
        MESSAGE("junctions are not supported here");
        CHECK(f.errors == 0);
        CHECK(f.wiper.Items().empty());
    }
}

TEST_CASE("a missing folder is an error, not a success") {
    WiperFixture f;
    REQUIRE(f.wiper.Add_Folder(f.folder.File(L"gone")));
    f.Run();
    CHECK(f.errors == 1);
    CHECK(f.wiper.Items().size() == 1);
}

TEST_CASE("recycle bins: their files are wiped, the bins emptied only when nothing is left") {
    TempFolder drive;
    // The drive Q: of the core stand-ins lies in this folder.
    REQUIRE(WriteTestFile(drive.File(L"RECYCLER\\S-1-5-21\\Dc1.txt"), "one"));
    REQUIRE(WriteTestFile(drive.File(L"RECYCLER\\S-1-5-21\\INFO2"), "index"));
    REQUIRE(WriteTestFile(drive.File(L"$recycle.bin\\S-1-5-21\\$R0A.txt"), "two"));
    REQUIRE(WriteTestFile(drive.File(L"$recycle.bin\\S-1-5-21\\desktop.ini"), "ini"));

    // Drive Q: of the test core routines has its root in `drive`.
    WiperFixture f(L"Q", drive.Path());
    std::vector<std::wstring> files;
    // INFO2 and desktop.ini are not listed; only the two deleted files are, in this order.
    f.wiper.RecycleBin_GetFiles(files);
    CHECK(files == std::vector<std::wstring>{drive.File(L"RECYCLER\\S-1-5-21\\Dc1.txt"),
                                             drive.File(L"$recycle.bin\\S-1-5-21\\$R0A.txt")});
    REQUIRE(f.wiper.Add_RecycleBin(L"Recycle bins"));
    {
        // The first run sees Dc1.txt locked: it wipes $R0A.txt, counts one error and keeps the bin
        // item.
        UniqueFileHandle lock(CreateFileW(drive.File(L"RECYCLER\\S-1-5-21\\Dc1.txt").c_str(), GENERIC_READ, 0,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
        f.Run();
    }
    CHECK(f.wiped == 1);
    CHECK(f.errors == 1);
    CHECK(f.emptied == 0);
    CHECK(f.wiper.Items().size() == 1);
    // The lock ended with the block above, so this run wipes Dc1.txt; with nothing left, it
    // empties the bins once and drops the item.
    f.Run();
    CHECK(f.wiped == 1);
    CHECK(f.emptied == 1);
    CHECK(f.wiper.Items().empty());
    CHECK(f.wiper.RecycleBin_GetFileCount() == 0);
}

TEST_CASE("a wipe reports progress that rises to its maximum") {
    WiperFixture f;
    REQUIRE(WriteTestFile(f.folder.File(L"a.bin"), std::string(3 * kBlock + 1, 'a')));
    REQUIRE(WriteTestFile(f.folder.File(L"b.bin"), "b"));
    REQUIRE(f.wiper.Add_File(f.folder.File(L"a.bin")));
    REQUIRE(f.wiper.Add_File(f.folder.File(L"b.bin")));
    ProgressRecord progress;
    progress.Attach(f.wiper.Hooks);
    std::int64_t files = 0, size = 0, blocks = 0;
    // The count gives `blocks`, the maximum the progress must reach at the end.
    f.wiper.Prepare_CountFiles_and_TotalSize(files, size, blocks, {});  // as the page does before a run
    f.Run();
    CHECK(f.errors == 0);
    CHECK(progress.RisesToMaximum());
    CHECK(progress.seen.back().second == blocks);
}

namespace {
using Clock = std::chrono::steady_clock;

// Empty files, `perFolder` in the root and in each of `folders` sub-folders.
bool MakeWideTree(const std::wstring& root, int perFolder, int folders) {
    // f = 0 is `root` itself, 1 .. folders are sub1, sub2 and so on. Callers with `folders` = 0
    // make just the one folder.
    for (int f = 0; f <= folders; ++f) {
        std::wstring folder = f == 0 ? root : root + L"\\sub" + std::to_wstring(f);
        // Fails if the folder already exists or its parent is missing, so parents must be made
        // first.
        if (!CreateDirectoryW(folder.c_str(), nullptr))
            return false;
        for (int n = 0; n < perFolder; ++n) {
            // CREATE_NEW fails on an existing name, so each file is new and empty.
            UniqueHandle file(CreateFileW((folder + L"\\f" + std::to_wstring(n) + L".txt").c_str(),
                                          GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                          nullptr));
            if (!file)
                return false;
        }
    }
    return true;
}

int FilesBelow(const std::wstring& folder) {
    int count = 0;
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    // A folder that cannot be listed counts as holding nothing.
    if (!find)
        return 0;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        // Folders count by what they hold; any other entry counts as one file.
        count += (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FilesBelow(folder + L"\\" + name) : 1;
    } while (FindNextFileW(find.Get(), &data));
    return count;
}

// Hooks that say stop at their `stopAt`-th call (never when 0) and measure the longest time the
// engine went without asking.
struct CountProbe {
    // `calls` counts every ask, including the one that answered stop.
    int calls = 0, stopAt = 0;
    Clock::time_point last{}, stoppedAt{};
    Clock::duration longestGap{};

    OperationHooks Hooks() {
        OperationHooks hooks;
        hooks.continueAfterStep = [this] {
            const Clock::time_point now = Clock::now();
            // The first ask has nothing before it, so gaps are measured from the second ask on.
            if (calls++ > 0)
                longestGap = std::max(longestGap, now - last);
            last = now;
            // `stopAt` 0 never stops; otherwise each ask before the stopAt-th continues.
            if (stopAt == 0 || calls < stopAt)
                return true;
            // Only the stopAt-th ask records the time. Later asks also get false but keep that
            // time.
            if (calls == stopAt)
                stoppedAt = now;
            return false;
        };
        return hooks;
    }
};
}  // namespace

TEST_CASE("counting a folder of 18,000 files answers Stop within 100 ms and wipes nothing") {
    // 12000 files in the root and 500 in each of 12 sub-folders, 18000 in all.
    constexpr int kPerFolder = 12000, kFolders = 12, kPerSub = 500;
    WiperFixture f;
    const std::wstring root = f.folder.File(L"wide");
    // The root's own files are listed in one go; the sub-folders afterwards.
    REQUIRE(MakeWideTree(root, kPerFolder, 0));
    for (int n = 1; n <= kFolders; ++n)
        REQUIRE(MakeWideTree(root + L"\\sub" + std::to_wstring(n), kPerSub, 0));
    constexpr int kTotal = kPerFolder + kFolders * kPerSub;
    REQUIRE(f.wiper.Add_Folder(root));

    CountProbe whole;
    std::int64_t files = 0, size = 0, blocks = 0;
    const OperationHooks wholeHooks = whole.Hooks();
    CHECK(f.wiper.Prepare_CountFiles_and_TotalSize(files, size, blocks, wholeHooks));
    CHECK(files == kTotal);
    CHECK_FALSE(f.wiper.Stopped());
    CHECK(whole.longestGap < std::chrono::milliseconds(100));
    // More asks than files, so the count asks between files, not only between folders.
    REQUIRE(whole.calls > kTotal);

    // Stop while listing the root, while counting its files, and deep in the sub-folders.
    for (const double at : {0.05, 0.4, 0.95}) {
        CAPTURE(at);
        CountProbe probe;
        // Stops at that share of all the asks the full count made; for example, with 40000 asks,
        // 0.05 stops at the 2000th.
        probe.stopAt = static_cast<int>(whole.calls * at);
        const OperationHooks hooks = probe.Hooks();
        CHECK_FALSE(f.wiper.Prepare_CountFiles_and_TotalSize(files, size, blocks, hooks));
        // From the stop answer to the call's return.
        const Clock::duration answer = Clock::now() - probe.stoppedAt;
        CHECK(f.wiper.Stopped());
        CHECK(probe.calls == probe.stopAt);  // not asked again once told to stop
        CHECK(answer < std::chrono::milliseconds(100));
        CHECK(probe.longestGap < std::chrono::milliseconds(100));
        CHECK(files < kTotal);
    }
    CHECK(f.io->writes.empty());
    CHECK(f.io->deletes.empty());
    CHECK(FilesBelow(root) == kTotal);
    REQUIRE(f.wiper.Items().size() == 1);

    // A stopped count leaves nothing behind: the next one counts everything again.
    CHECK(f.wiper.Prepare_CountFiles_and_TotalSize(files, size, blocks, {}));
    CHECK(files == kTotal);
}

TEST_CASE("recycle bins of many files: their listing answers Stop, in the count and in the wipe") {
    constexpr int kFiles = 6000;
    TempFolder drive;
    // MakeWideTree makes a single level, so the bin folder must exist before its sub-folder is
    // made.
    REQUIRE(CreateDirectoryW(drive.File(L"$recycle.bin").c_str(), nullptr));
    const std::wstring bin = drive.File(L"$recycle.bin\\S-1-5-21");
    REQUIRE(MakeWideTree(bin, kFiles, 0));
    WiperFixture f(L"Q", drive.Path());
    REQUIRE(f.wiper.Add_RecycleBin(L"Recycle bins"));

    // The whole count asks while the bins are listed, not only once they are.
    CountProbe whole;
    std::int64_t files = 0, size = 0, blocks = 0;
    const OperationHooks wholeHooks = whole.Hooks();
    CHECK(f.wiper.Prepare_CountFiles_and_TotalSize(files, size, blocks, wholeHooks));
    CHECK(files == kFiles);
    CHECK(whole.calls > kFiles);
    CHECK(whole.longestGap < std::chrono::milliseconds(100));

    // Stop while the bins are listed.
    CountProbe probe;
    // Stops at the 600th ask, well before the 6000 files are listed.
    probe.stopAt = kFiles / 10;
    const OperationHooks hooks = probe.Hooks();
    CHECK_FALSE(f.wiper.Prepare_CountFiles_and_TotalSize(files, size, blocks, hooks));
    CHECK(Clock::now() - probe.stoppedAt < std::chrono::milliseconds(100));
    CHECK(probe.calls == probe.stopAt);
    CHECK(f.wiper.Stopped());

    // Stop while the wipe lists the bins: nothing is wiped, the bins are not emptied.
    f.wiper.Hooks = StopAfter(kFiles / 10);
    f.Run();
    CHECK(f.wiped == 0);
    CHECK(f.emptied == 0);
    CHECK(f.io->deletes.empty());
    CHECK(f.wiper.Items().size() == 1);
    CHECK(FilesBelow(bin) == kFiles);
}

TEST_CASE("page hooks: Stop pressed during the page's pump or between pumps is seen") {
    struct Case {
        const char* name;
        bool stopInPump;    // the Stop button is pressed while the pump serves the queue
        bool pumpSaysStop;  // the page's own test (e.g. the program is closing)
    };
    const Case cases[] = {
        {"pressed during the pump", true, false},
        {"the page says stop", false, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // The flag is shared by the whole program, so each case starts with it cleared.
        gStopRequested = 0;
        int pumps = 0;
        OperationHooks page;
        page.continueAfterStep = [&] {
            ++pumps;
            if (c.stopInPump)
                gStopRequested = 1;
            return !c.pumpSaysStop;
        };
        // Calls the page's pump no more often than its throttle window allows and also reads
        // gStopRequested.
        const FileToolHooks hooks = ThrottledPageHooks(page);
        // The first call pumps once and then sees the stop, from the flag set inside the pump or
        // from the pump's own answer.
        CHECK_FALSE(hooks.Continue());
        CHECK(pumps == 1);
        gStopRequested = 0;
        // Once stopped, the hooks keep answering stop even after the flag is cleared.
        CHECK_FALSE(hooks.Continue());  // stays stopped
    }

    // Stop pressed between two pumps (inside the throttle window) is seen at the next step.
    gStopRequested = 0;
    int pumps = 0;
    OperationHooks page;
    page.continueAfterStep = [&] {
        ++pumps;
        return true;
    };
    const FileToolHooks hooks = ThrottledPageHooks(page);
    CHECK(hooks.Continue());
    CHECK(hooks.Continue());
    CHECK(pumps == 1);  // the second call came within the throttle window
    gStopRequested = 1;
    // No pump runs within the window, but the flag is read on every call.
    CHECK_FALSE(hooks.Continue());
    // Cleared so later tests start without a stop request.
    gStopRequested = 0;
}
