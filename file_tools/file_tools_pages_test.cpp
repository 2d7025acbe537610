// Tests of the file wiper page and the file manipulator page, driven through their handlers with a
// fake shell (questions answered by `shell.answer`, boxes recorded) on real files.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/environment.h"
#include "file_tools/file_manipulator_page.h"
#include "file_tools/file_wiper_page.h"
#include "file_tools/test_core_stand_ins.h"
#include "interface_kit/messages.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

// True for any path the file system reports attributes for, file or folder alike, so it also
// detects a folder or link left behind.
bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Deterministic filler: each byte comes from one step of a linear congruential state in 32-bit
// unsigned arithmetic, taking bits 16 to 23; the same count and seed always give the same bytes.
std::string Bytes(std::size_t count, unsigned seed = 7) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// The wiper page with an action at a chosen progress step (a stop, a drop during the run).
class ProbedWiperPage : public TForm_FW {
public:
    using TForm_FW::TForm_FW;
    // Called with each progress position after the page has shown it, so a test can press Stop or
    // drop files at a chosen step of a running wipe.
    std::function<void(std::int64_t position)> atStep;

protected:
    // The base display runs first, so whatever atStep does sees the page as the user would at that
    // step.
    void ShowOperationProgress(std::int64_t position, std::int64_t maximum) override {
        TForm_FW::ShowOperationProgress(position, maximum);
        if (atStep)
            atStep(position);
    }
};

class ProbedManipulatorPage : public TForm_FM {
public:
    using TForm_FM::TForm_FM;
    std::function<void(std::int64_t position)> atStep;
    // Active page index recorded at every progress step; the split test requires it to be the
    // working page throughout.
    std::vector<int> pagesDuringRun;

protected:
    void ShowOperationProgress(std::int64_t position, std::int64_t maximum) override {
        TForm_FM::ShowOperationProgress(position, maximum);
        pagesDuringRun.push_back(PageControl1.ActivePageIndex());
        if (atStep)
            atStep(position);
    }
};

// Builds the wiper page on a fake shell and the test core routines, recording their calls in
// `calls`; driveLetters and driveRoot let the recycle-bin test map a drive letter onto a scratch
// folder.
struct WiperPageFixture {
    explicit WiperPageFixture(std::wstring driveLetters = L"", std::wstring driveRoot = L"") {
        page = MakePage<ProbedWiperPage>(
            &shell, TestCoreRoutines(calls, std::move(driveLetters), std::move(driveRoot)), [] {});
        // Cleared so the page starts without a context switch; tests that need one set
        // StartArguments and call the context timer handler themselves.
        page->StartArguments.clear();
        page->HandleNeeded();
    }
    FakeShellServices shell;
    std::shared_ptr<CoreCallRecord> calls = std::make_shared<CoreCallRecord>();
    // Declared after shell and calls, so the page, which holds a pointer to shell, is destroyed
    // before them.
    std::unique_ptr<ProbedWiperPage> page;
    TempFolder folder;
};

}  // namespace

TEST_CASE("the wiper page's list: placeholder, drops, counts and removal") {
    WiperPageFixture f;
    TForm_FW& page = *f.page;
    CHECK(page.Panel_NothingDoneYet.Visible());
    CHECK_FALSE(page.AdvToolBarButton_FW_Start.Enabled());
    CHECK_FALSE(page.AdvToolBarButton_FW_DeleteList.Enabled());

    REQUIRE(WriteTestFile(f.folder.File(L"a.txt"), "a"));
    REQUIRE(WriteTestFile(f.folder.File(L"sub\\b.txt"), "b"));
    // a.txt and A.TXT name the same file on a case-insensitive file system, and the folder counts
    // as one item whatever it contains.
    page.DropPaths({f.folder.File(L"a.txt"), f.folder.File(L"sub"), f.folder.File(L"A.TXT")});
    REQUIRE(page.Engine().Items().size() == 2);  // the same file dropped twice is listed once
    CHECK(page.Engine().Items()[1].Typ == kWipeItemFolder);
    CHECK(page.Label_FW_Files.Caption() == L"1");
    CHECK(page.Label_FW_Folders.Caption() == L"1");
    CHECK_FALSE(page.Panel_NothingDoneYet.Visible());
    CHECK(page.AdvToolBarButton_FW_Start.Enabled());
    CHECK(page.Rows().TotalCount() == 2);

    // Selecting the first row, a.txt, and removing it from the list leaves only the folder.
    page.Rows().SetSelected(page.Rows().GetFirst(), true);
    page.AdvToolBarButton_FW_DeleteSelectedFromListClick();
    REQUIRE(page.Engine().Items().size() == 1);
    CHECK(page.Engine().Items()[0].Typ == kWipeItemFolder);

    f.shell.answer = 7;  // keep the list
    page.AdvToolBarButton_FW_DeleteListClick();
    CHECK(page.Engine().Items().size() == 1);
    // 6 is the yes answer: the list is cleared and the placeholder panel returns.
    f.shell.answer = 6;
    page.AdvToolBarButton_FW_DeleteListClick();
    CHECK(page.Engine().Items().empty());
    CHECK(page.Panel_NothingDoneYet.Visible());
    CHECK(Exists(f.folder.File(L"a.txt")));  // the list only; nothing touched
}

TEST_CASE("a wipe run asks first, destroys the listed files and folders and reports them") {
    WiperPageFixture f;
    TForm_FW& page = *f.page;
    REQUIRE(WriteTestFile(f.folder.File(L"one.bin"), Bytes(300000)));
    REQUIRE(WriteTestFile(f.folder.File(L"tree\\x\\two.bin"), Bytes(5000)));
    REQUIRE(WriteTestFile(f.folder.File(L"tree\\three.bin"), Bytes(10)));
    page.DropPaths({f.folder.File(L"one.bin"), f.folder.File(L"tree")});

    // Answering no to the start question leaves every file in place and shows no report.
    f.shell.answer = 7;
    page.AdvToolBarButton_FW_StartClick();
    CHECK(Exists(f.folder.File(L"one.bin")));
    CHECK(f.shell.infos.empty());

    f.shell.answer = 6;
    page.AdvToolBarButton_FW_StartClick();
    CHECK(page.LastMethod() == 2);  // nothing stored: DoD 5220.22-M
    CHECK_FALSE(Exists(f.folder.File(L"one.bin")));
    CHECK_FALSE(Exists(f.folder.File(L"tree\\x\\two.bin")));
    CHECK_FALSE(Exists(f.folder.File(L"tree\\three.bin")));
    CHECK(page.Engine().Items().empty());
    // Three files: one dropped directly and two found inside tree and tree\x; the report names the
    // count in German.
    CHECK(page.LastFilesWiped == 3);
    REQUIRE(f.shell.infos.size() == 1);
    CHECK(f.shell.infos[0].find(L"3 Datei(en)") != std::wstring::npos);
    // After the run the shell is unlocked, the add button is enabled again, Stop is disabled and
    // the progress bar hidden.
    CHECK_FALSE(f.shell.locked);
    CHECK(page.AdvToolBarButton_FW_AddFiles3.Enabled());
    CHECK_FALSE(page.AdvToolBarButton_FW_Stop.Enabled());
    CHECK_FALSE(page.ProgressBar_FW.Visible());
}

TEST_CASE("Stop ends a wipe within 100 ms, keeps the file, and the next run counts and wipes again") {
    WiperPageFixture f;
    ProbedWiperPage& page = *f.page;
    const std::wstring big = f.folder.File(L"big.bin");
    // 24 MiB gives enough progress steps to press Stop in the middle of the run.
    REQUIRE(WriteTestFile(big, Bytes(24u << 20)));
    const std::wstring dropped = f.folder.File(L"late.txt");
    REQUIRE(WriteTestFile(dropped, "late"));
    page.DropPaths({big});

    // Stop is served at the next step: the longest gap between two steps bounds how long it takes.
    std::chrono::steady_clock::time_point stopAt{}, lastStep{};
    std::chrono::steady_clock::duration longestStep{};
    // Measures the longest gap between consecutive steps from position 2 on, since the first step
    // has no earlier one; at the first step at position 8 or beyond it drops a file and presses
    // Stop once.
    page.atStep = [&](std::int64_t position) {
        const auto now = std::chrono::steady_clock::now();
        if (position > 1)
            longestStep = std::max(longestStep, now - lastStep);
        lastStep = now;
        // A default time point marks Stop as not yet pressed, so the drop and the press happen
        // only once.
        if (position >= 8 && stopAt == std::chrono::steady_clock::time_point{}) {
            page.DropPaths({dropped});  // ignored: the list must not change during a run
            stopAt = std::chrono::steady_clock::now();
            page.AdvToolBarButton_FW_StopClick();
        }
    };
    page.AdvToolBarButton_FW_StartClick();
    // Time from the press until StartClick returns, which is how long the user waits for the run
    // to end.
    const auto took = std::chrono::steady_clock::now() - stopAt;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    const auto stepMs = std::chrono::duration_cast<std::chrono::milliseconds>(longestStep).count();
    MESSAGE("BENCH fw_page_stop_ms ", ms, " (longest step ", stepMs, " ms)");
    CHECK(ms < 100);
    CHECK(stepMs < 100);
    CHECK(Exists(big));
    // The big file stays listed, and late.txt, dropped during the run, was not added.
    REQUIRE(page.Engine().Items().size() == 1);
    REQUIRE(f.shell.infos.size() == 1);
    // The abort report with 0 in both placeholders, since nothing was wiped.
    std::wstring expected = MESSAGE_FW_RESULT_ABORT;
    expected.replace(expected.find(L"%1"), 2, L"0");
    expected.replace(expected.find(L"%2"), 2, L"0");
    CHECK(f.shell.infos[0] == expected);

    page.atStep = nullptr;
    // Without the probe the second run wipes the file to the end and empties the list.
    page.AdvToolBarButton_FW_StartClick();
    CHECK_FALSE(Exists(big));
    CHECK(page.LastFilesWiped == 1);
    CHECK(page.Engine().Items().empty());
}

namespace {

// Counts files below a folder, recursing into subfolders and skipping . and ..; a missing folder
// counts 0, which lets the test check a removed root.
int FilesBelow(const std::wstring& folder) {
    int count = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        count += (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FilesBelow(folder + L"\\" + name) : 1;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

}  // namespace

TEST_CASE("Stop while a dropped folder of many files is counted or wiped ends the run within 100 ms") {
    // A folder of many empty files: no pass step anywhere, so only the walk itself can serve Stop.
    // The core's file queries are slowed down (as on a slow or network drive) so that the walk takes
    // seconds; the Stop button is pressed from inside that walk.
    struct Case {
        std::string phase;
        bool inCount;  // pressed while the count asks for sizes, else while the wipe tests for use
    };
    const Case cases[] = {{"counting", true}, {"wiping", false}};
    // 1,500 files at 2 ms per slowed query take at least 3 s to walk; Stop is pressed at the 300th
    // query.
    constexpr int kFiles = 1500, kStopAt = 300;
    for (const Case& c : cases) {
        CAPTURE(c.phase);
        FakeShellServices shell;
        auto calls = std::make_shared<CoreCallRecord>();
        TempFolder folder;
        const std::wstring root = folder.File(L"dropped");
        REQUIRE(MakeFileTree(root, kFiles) == kFiles);
        CoreFileRoutines core = TestCoreRoutines(calls);
        bool slow = true;
        int queries = 0;
        std::chrono::steady_clock::time_point stopAt{};
        ProbedWiperPage* probed = nullptr;
        // Sleeps on every core query while slow is set and presses Stop from inside the 300th;
        // probed is set before the run starts, so the pointer is valid by then.
        auto pressStopAtQuery = [&] {
            if (!slow)
                return;
            Sleep(2);
            if (++queries == kStopAt) {
                stopAt = std::chrono::steady_clock::now();
                probed->AdvToolBarButton_FW_StopClick();
            }
        };
        if (c.inCount) {
            // The original routine is captured by value before the member is replaced, so the
            // wrapper calls it rather than itself.
            core.GetFileSizeByName = [&, size = core.GetFileSizeByName](const std::wstring& path) {
                pressStopAtQuery();
                return size(path);
            };
        } else {
            core.IsFileInUse = [&, inUse = core.IsFileInUse](const std::wstring& path) {
                pressStopAtQuery();
                return inUse(path);
            };
        }
        auto page = MakePage<ProbedWiperPage>(&shell, core, [] {});
        probed = page.get();
        page->StartArguments.clear();
        page->HandleNeeded();
        page->DropPaths({root});
        shell.answer = 6;
        page->AdvToolBarButton_FW_StartClick();
        // Measured from the press, which happened inside the run, to the return of StartClick.
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopAt)
                .count();
        MESSAGE("BENCH fw_page_stop_", c.phase, "_ms ", ms);
        REQUIRE(queries >= kStopAt);
        CHECK(ms < 100);
        CHECK(queries < kStopAt + 50);  // the walk ended soon after the press
        // Counting wipes nothing; wiping ends with the file whose test saw the press.
        const int left = FilesBelow(root), wiped = kFiles - left;
        // The 300th file's in-use test saw the press, and that file may or may not be wiped
        // afterwards, so 299 or 300 files are gone; counting removes none.
        CHECK(wiped <= (c.inCount ? 0 : kStopAt));
        CHECK(wiped >= (c.inCount ? 0 : kStopAt - 1));
        CHECK(page->LastFilesWiped == wiped);
        REQUIRE(shell.infos.size() == 1);
        std::wstring expected = MESSAGE_FW_RESULT_ABORT;
        // The abort report carries the wiped count in %1 and 0 in %2.
        expected.replace(expected.find(L"%1"), 2, std::to_wstring(wiped));
        expected.replace(expected.find(L"%2"), 2, L"0");
        CHECK(shell.infos[0] == expected);
        // The folder stays listed and Start stays enabled, so the run can be repeated.
        REQUIRE(page->Engine().Items().size() == 1);
        CHECK(page->AdvToolBarButton_FW_Start.Enabled());

        // The next run counts afresh and destroys the rest.
        slow = false;
        // With slow off no query sleeps or presses Stop; the run counts what is left, removes it
        // and the root folder too.
        page->AdvToolBarButton_FW_StartClick();
        CHECK(FilesBelow(root) == 0);
        CHECK_FALSE(Exists(root));
        CHECK(page->LastFilesWiped == left);
        CHECK(page->Engine().Items().empty());
    }
}

TEST_CASE("a listed junction is removed as a link; the folder it leads to stays whole") {
    WiperPageFixture f;
    REQUIRE(WriteTestFile(f.folder.File(L"target\\keep.txt"), "keep"));
    REQUIRE(WriteTestFile(f.folder.File(L"plain\\gone.txt"), "gone"));
    // MakeJunction makes link point at target; the run must delete the link itself, never the
    // files reached through it.
    REQUIRE(MakeJunction(f.folder.File(L"link"), f.folder.File(L"target")));
    f.page->DropPaths({f.folder.File(L"link"), f.folder.File(L"plain")});
    REQUIRE(f.page->Engine().Items().size() == 2);
    f.page->AdvToolBarButton_FW_StartClick();
    CHECK(ReadTestFile(f.folder.File(L"target\\keep.txt")) == "keep");
    CHECK_FALSE(Exists(f.folder.File(L"plain\\gone.txt")));
    // Only plain\gone.txt counts as wiped; keep.txt, reached through the link, is not counted.
    CHECK(f.page->LastFilesWiped == 1);
    if (Exists(f.folder.File(L"link"))) {
        // A system that cannot unlink it (Wine): the link stays listed as an error.
        CHECK(f.page->Engine().Items().size() == 1);
        CHECK(f.page->LastErrors == 1);
    } else {
        CHECK(f.page->Engine().Items().empty());
        CHECK(f.page->LastErrors == 0);
    }
}

TEST_CASE("the recycle-bin switch: empty bins only say so; bins with files end in the question") {
    // The test core routines map drive Q onto this scratch folder, so the recycle bins found are
    // the ones under it.
    TempFolder drive;
    {
        // The first fixture is scoped so that its page is destroyed before the second is built
        // over the same drive folder.
        WiperPageFixture f(L"Q", drive.Path());
        f.page->StartArguments = {L"-contextfwrecycle"};
        f.page->VeskThreadTimer_ContextCheckTimer();
        // With no file in any bin only the empty-bin message appears: no question and no list
        // item.
        CHECK(f.shell.infos == std::vector<std::wstring>{MESSAGE_FW_RECYLEBIN_EMPTY});
        CHECK(f.shell.questions.empty());
        CHECK(f.page->Engine().Items().empty());
    }
    // One file inside a bin folder under $recycle.bin makes the bin worth wiping.
    REQUIRE(WriteTestFile(drive.File(L"$recycle.bin\\S-1-5-21\\$RABC.txt"), "deleted"));
    WiperPageFixture f(L"Q", drive.Path());
    // The switch is matched whatever its case; answering no to the question leaves the bin listed
    // and its file in place.
    f.shell.answer = 7;
    f.page->StartArguments = {L"-CONTEXTFWRECYCLE"};
    f.page->VeskThreadTimer_ContextCheckTimer();
    CHECK(f.shell.questions == std::vector<std::wstring>{MESSAGE_FW_SURETOWIPE});
    REQUIRE(f.page->Engine().Items().size() == 1);
    CHECK(f.page->Engine().Items()[0].Typ == kWipeItemRecycleBin);
    CHECK(Exists(drive.File(L"$recycle.bin\\S-1-5-21\\$RABC.txt")));
}

// 3,725 s = 1 h 2 min 5 s; hours are not cut at two digits, so 100 hours print as 100:00:00.
TEST_CASE("the wiper's time display") {
    CHECK(FormatWipeTime(0) == L"00:00:00");
    CHECK(FormatWipeTime(3725) == L"01:02:05");
    CHECK(FormatWipeTime(100 * 3600) == L"100:00:00");
}

// --- the file manipulator page

namespace {

// Like the wiper fixture but without drive mapping; the page is again destroyed before shell and
// calls.
struct ManipulatorFixture {
    ManipulatorFixture() {
        page = MakePage<ProbedManipulatorPage>(&shell, TestCoreRoutines(calls));
        page->StartArguments.clear();
        page->HandleNeeded();
    }
    FakeShellServices shell;
    std::shared_ptr<CoreCallRecord> calls = std::make_shared<CoreCallRecord>();
    std::unique_ptr<ProbedManipulatorPage> page;
    TempFolder folder;
};

}  // namespace

TEST_CASE("the manipulator's selectors choose the page; the chosen one is disabled") {
    ManipulatorFixture f;
    TForm_FM& page = *f.page;
    CHECK(page.SelectedPage() == TForm_FM::kPageSplit);
    CHECK(page.PageControl1.ActivePageIndex() == TForm_FM::kPageSplit);
    CHECK_FALSE(page.DorranMouseImage3State1.Enabled());
    // The selector passed as sender picks the page: State4 opens the decrypt page, enables State1
    // again and disables State4 itself.
    page.DorranMouseImage3State1Click(page.DorranMouseImage3State4);
    CHECK(page.PageControl1.ActivePageIndex() == TForm_FM::kPageDecrypt);
    CHECK(page.DorranMouseImage3State1.Enabled());
    CHECK_FALSE(page.DorranMouseImage3State4.Enabled());
}

TEST_CASE("the context switches fill the matching page; without a file they only open it") {
    struct Case {
        const wchar_t* sw;
        int page;
    };
    const Case cases[] = {{L"-CONTEXTSPLIT", TForm_FM::kPageSplit},
                          {L"-contextjoin", TForm_FM::kPageJoin},
                          {L"-CONTEXTENCRYPT", TForm_FM::kPageCrypt},
                          {L"-ContextDecrypt", TForm_FM::kPageDecrypt}};
    for (const Case& c : cases) {
        CAPTURE(std::string(c.sw, c.sw + wcslen(c.sw)));
        ManipulatorFixture f;
        // A name ending in .part00002 lets the join page read it as a piece and show the original
        // name data.bin.
        const std::wstring file = f.folder.File(L"data.bin.part00002");
        REQUIRE(WriteTestFile(file, "xyz"));
        f.page->StartArguments = {c.sw, file};
        f.page->VeskThreadTimer_ContextCheckTimer();
        CHECK(f.page->SelectedPage() == c.page);
        // Indexed by each case's page constant, so the order of these entries must follow those
        // constants.
        Edit* edits[] = {&f.page->AdvFileNameEdit_Split, &f.page->AdvFileNameEdit_Join, nullptr,
                         &f.page->AdvFileNameEdit_Crypt, &f.page->AdvFileNameEdit_Decrypt};
        CHECK(edits[c.page]->Text() == file);
        if (c.page == TForm_FM::kPageJoin)
            CHECK(f.page->HTMLabel_Join_Info.HTMLText().find(L"data.bin") != std::wstring::npos);
        CHECK(f.shell.infos.empty());  // nothing started
    }
    ManipulatorFixture f;
    f.page->StartArguments = {L"-CONTEXTDECRYPT"};
    f.page->VeskThreadTimer_ContextCheckTimer();
    CHECK(f.page->SelectedPage() == TForm_FM::kPageSplit);
}

TEST_CASE("split and join through the page give the file back; the working page shows meanwhile") {
    ManipulatorFixture f;
    TForm_FM& page = *f.page;
    const std::string content = Bytes(1300000);
    const std::wstring file = f.folder.File(L"movie.avi");
    REQUIRE(WriteTestFile(file, content));
    page.AdvFileNameEdit_Split.SetText(file);
    // A user piece size of 500 KB cuts 1,300,000 bytes into three pieces, the last being
    // .part00002, whether a KB counts 1,000 or 1,024 bytes.
    page.RadioButton_SplitUSER.SetChecked(true);
    page.SpinEdit_KB.SetValue(500);
    page.AdvGlowButton_StartClick();
    CHECK(f.shell.infos == std::vector<std::wstring>{MESSAGE_FSJ_SPLITSUCCESS});
    CHECK(Exists(file + L".part00002"));
    CHECK(Exists(file + L".partX"));
    CHECK_FALSE(f.page->pagesDuringRun.empty());
    for (int shown : f.page->pagesDuringRun)
        CHECK(shown == TForm_FM::kPageWorking);
    CHECK(page.PageControl1.ActivePageIndex() == TForm_FM::kPageSplit);
    CHECK_FALSE(f.shell.locked);

    CreateDirectoryW(f.folder.File(L"out").c_str(), nullptr);
    page.DorranMouseImage3State1Click(page.DorranMouseImage3State2);
    // Choosing the middle piece and firing the change handler fills in the piece count and the
    // original size from the index.
    page.AdvFileNameEdit_Join.SetText(file + L".part00001");
    page.AdvFileNameEdit_JoinChange();
    CHECK(page.JOIN_FILECOUNT == 3);
    CHECK(page.JOIN_ORGSIZE == 1300000);
    page.AdvDirectoryEdit_Join.SetText(f.folder.File(L"out"));
    page.AdvGlowButton_StartClick();
    CHECK(ReadTestFile(f.folder.File(L"out\\movie.avi")) == content);

    // Joining again over the result asks; "no" keeps it.
    REQUIRE(WriteTestFile(f.folder.File(L"out\\movie.avi"), "mine"));
    f.shell.answer = 7;
    page.AdvGlowButton_StartClick();
    // One replace question was asked and answered no.
    CHECK(f.shell.questions.size() == 1);
    CHECK(ReadTestFile(f.folder.File(L"out\\movie.avi")) == "mine");
}

TEST_CASE("joining with a damaged index or a missing piece says so and writes nothing") {
    ManipulatorFixture f;
    TForm_FM& page = *f.page;
    const std::wstring file = f.folder.File(L"doc.pdf");
    REQUIRE(WriteTestFile(file + L".part00000", "abc"));
    REQUIRE(WriteTestFile(file + L".part00001", "def"));
    page.DorranMouseImage3State1Click(page.DorranMouseImage3State2);

    // PartCount=zz makes the index unreadable; the error names the index file itself.
    REQUIRE(WriteTestFile(file + L".partX",
                          "[Parts]\r\ndoc.pdf.part00000\r\n\r\n[Split]\r\nPartCount=zz\r\nOrgSize=6\r\n"));
    page.AdvFileNameEdit_Join.SetText(file + L".part00000");
    page.AdvGlowButton_StartClick();
    REQUIRE(f.shell.errors.size() == 1);
    CHECK(f.shell.errors[0] == MESSAGE_FSJ_JOIN_UNABLE_CX16 + L"\r\n" + MESSAGE_FSJ_JOIN_DAMAGEDINDEX_CX16 +
                                   L"\r\n" + file + L".partX");
    CHECK_FALSE(Exists(file));

    // The index promises three pieces and 9 bytes while only two 3-byte pieces exist: the error
    // names the first missing one, .part00002.
    REQUIRE(WriteTestFile(
        file + L".partX",
        "[Parts]\r\ndoc.pdf.part00000\r\ndoc.pdf.part00001\r\ndoc.pdf.part00002\r\n\r\n[Split]\r\n"
        "PartCount=3\r\nOrgSize=9\r\n"));
    page.AdvGlowButton_StartClick();
    REQUIRE(f.shell.errors.size() == 2);
    CHECK(f.shell.errors[1] == MESSAGE_FSJ_JOIN_UNABLE_CX16 + L"\r\n" + MESSAGE_FSJ_JOIN_MISSINGFILE_CX16 +
                                   L"\r\n" + file + L".part00002");
    CHECK_FALSE(Exists(file));
    CHECK(Exists(file + L".part00000"));
}

TEST_CASE("damaged .crypted files end with the decryption error and write nothing") {
    ManipulatorFixture f;
    ProbedManipulatorPage& page = *f.page;
    // A valid .crypted file made by the engine directly, as the basis for the damaged copies.
    const std::string good = [&] {
        const std::wstring plain = f.folder.File(L"good.txt");
        REQUIRE(WriteTestFile(plain, Bytes(4000)));
        EncryptRequest request;
        request.file = plain;
        request.password = request.passwordRepeat = L"secret";
        REQUIRE(EncryptFileToCrypted(request, FileToolHooks{}, TestCoreRoutines(f.calls)) ==
                CryptStatus::Success);
        return ReadTestFile(plain + L".crypted");
    }();
    std::string wrongDigest = good;
    // Changes the first byte, to B when it is already A, so the copy always differs from the
    // original.
    wrongDigest[0] = wrongDigest[0] == 'A' ? 'B' : 'A';
    struct Case {
        const wchar_t* name;
        std::string bytes;
    };
    // Cut to 20 bytes, cut by 100 bytes at the end, the first byte changed, and the first 32 bytes
    // replaced with lower-case hex text.
    const Case cases[] = {{L"short.txt.crypted", good.substr(0, 20)},
                          {L"cut.txt.crypted", good.substr(0, good.size() - 100)},
                          {L"digest.txt.crypted", wrongDigest},
                          {L"lower.txt.crypted", "0123456789abcdef0123456789abcdef" + good.substr(32)}};
    page.DorranMouseImage3State1Click(page.DorranMouseImage3State4);
    page.Edit_Decrypt.SetText(L"secret");
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name, c.name + wcslen(c.name)));
        const std::wstring path = f.folder.File(c.name);
        REQUIRE(WriteTestFile(path, c.bytes));
        f.shell.errors.clear();
        page.AdvFileNameEdit_Decrypt.SetText(path);
        page.AdvGlowButton_StartClick();
        REQUIRE(f.shell.errors.size() == 1);
        // Either decryption error is accepted, since damage may also show up as a wrong password.
        CHECK((f.shell.errors[0] == MESSAGE_FED_DECRYPT_ERROR ||
               f.shell.errors[0] == MESSAGE_FED_DECRYPT_WRONGPASSWORD));
        // No output may appear, and the damaged file must stay byte for byte as written.
        CHECK_FALSE(Exists(DecryptedPathFor(path)));
        CHECK(ReadTestFile(path) == c.bytes);
    }
}

TEST_CASE("encrypt and decrypt through the page; a wrong password loses nothing; Abort removes the output") {
    ManipulatorFixture f;
    ProbedManipulatorPage& page = *f.page;
    const std::string content = Bytes(24u << 20, 3);
    const std::wstring file = f.folder.File(L"secret.zip");
    REQUIRE(WriteTestFile(file, content));
    page.DorranMouseImage3State1Click(page.DorranMouseImage3State3);
    page.AdvFileNameEdit_Crypt.SetText(file);
    page.Edit_Crypt_Passwort.SetText(L"Geheim12");
    // The two passwords differ only in case, which counts as different: a warning and no output.
    page.Edit_Crypt_Passwort2.SetText(L"geheim12");
    page.AdvGlowButton_StartClick();
    CHECK(f.shell.warnings == std::vector<std::wstring>{MESSAGE_FED_CRYPT_PASSWORDSNOTSAME});
    CHECK_FALSE(Exists(file + L".crypted"));

    page.Edit_Crypt_Passwort2.SetText(L"Geheim12");
    // Aborts at the first step past 8 MiB of the 24 MiB file, so the partly written output must be
    // removed.
    page.atStep = [&](std::int64_t position) {
        if (position > (8 << 20))
            page.AdvGlowButton_AbortClick();
    };
    page.AdvGlowButton_StartClick();
    CHECK(f.shell.warnings.back() == MESSAGE_ABORTED);
    CHECK_FALSE(Exists(file + L".crypted"));
    // After an abort the page returns to the encrypt page with Abort disabled.
    CHECK(page.SelectedPage() == TForm_FM::kPageCrypt);
    CHECK(page.PageControl1.ActivePageIndex() == TForm_FM::kPageCrypt);
    CHECK_FALSE(page.AdvGlowButton_Abort.Enabled());

    page.atStep = nullptr;
    page.AdvGlowButton_StartClick();
    CHECK(f.shell.infos == std::vector<std::wstring>{MESSAGE_FED_CRYPT_SUCCESS});
    REQUIRE(Exists(file + L".crypted"));
    CHECK(ReadTestFile(file) == content);  // the original stays unless asked

    page.DorranMouseImage3State1Click(page.DorranMouseImage3State4);
    page.AdvFileNameEdit_Decrypt.SetText(file + L".crypted");
    // Geheim13 is wrong; yes is given to any replace question, yet the plain file must keep its
    // content.
    page.Edit_Decrypt.SetText(L"Geheim13");
    f.shell.answer = 6;
    page.AdvGlowButton_StartClick();  // replaces the existing plain file only after the digest matched
    CHECK(f.shell.errors == std::vector<std::wstring>{MESSAGE_FED_DECRYPT_WRONGPASSWORD});
    CHECK(ReadTestFile(file) == content);
    CHECK(Exists(file + L".crypted"));

    // With the option the plain file is wiped (overwritten, renamed, deleted) after the encryption.
    page.DorranMouseImage3State1Click(page.DorranMouseImage3State3);
    page.CheckBox_DeleteOrginal.SetChecked(true);
    f.shell.answer = 6;  // replace the old .crypted
    page.AdvGlowButton_StartClick();
    CHECK(f.shell.infos.back() == MESSAGE_FED_CRYPT_SUCCESS);
    CHECK_FALSE(Exists(file));

    page.DorranMouseImage3State1Click(page.DorranMouseImage3State4);
    // With the plain file gone, decryption writes it anew, and it must match the original bytes.
    page.Edit_Decrypt.SetText(L"Geheim12");
    page.AdvGlowButton_StartClick();
    CHECK(f.shell.infos.back() == MESSAGE_FED_DECRYPT_SUCCESS);
    CHECK(ReadTestFile(file) == content);
}

namespace {

// Runs a program and returns its exit code (-1 when it did not start or end within a minute).
int RunProgram(const std::wstring& path, const std::wstring& arguments) {
    // The path is quoted into the command line so the program sees its own name first;
    // CreateProcessW needs the writable buffer that data() gives.
    std::wstring line = L"\"" + path + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    DWORD code = static_cast<DWORD>(-1);
    // If the program does not end within 60 s, code keeps the value that the cast returns as -1.
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    // Both handles from CreateProcessW are closed, whether or not the program ended.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

}  // namespace

TEST_CASE("a self-decrypting program made through the page decrypts itself") {
    ManipulatorFixture f;
    ProbedManipulatorPage& page = *f.page;
    // The stub is copied so that the program's output lands in the scratch folder.
    page.StubPath = TestDistFolder() + L"\\EXEDecrypt.exe";
    REQUIRE(Exists(page.StubPath));
    const std::string content = Bytes(700001, 11);
    const std::wstring file = f.folder.File(L"report.pdf");
    REQUIRE(WriteTestFile(file, content));
    page.DorranMouseImage3State1Click(page.DorranMouseImage3State3);
    page.AdvFileNameEdit_Crypt.SetText(file);
    page.Edit_Crypt_Passwort.SetText(L"Pass-word");
    page.Edit_Crypt_Passwort2.SetText(L"Pass-word");
    // Creating the program and deleting the original together: only the .exe may remain.
    page.CheckBox_CreateEXE.SetChecked(true);
    page.CheckBox_DeleteOrginal.SetChecked(true);
    page.AdvGlowButton_StartClick();
    CHECK(f.shell.infos == std::vector<std::wstring>{MESSAGE_FED_CRYPT_SUCCESS});
    const std::wstring program = file + L".exe";
    REQUIRE(Exists(program));
    CHECK_FALSE(Exists(file + L".crypted"));
    CHECK_FALSE(Exists(file));  // wiped after the program was complete
    const std::string stub = ReadTestFile(page.StubPath);
    const std::string made = ReadTestFile(program);
    // The made program must have exactly this size and begin with the stub byte for byte.
    REQUIRE(made.size() == stub.size() + 15 + 32 + content.size() + 14);
    CHECK(made.compare(0, stub.size(), stub) == 0);

    CHECK(RunProgram(program, L"/password:Pass-wore") == 2);  // wrong: nothing written
    CHECK_FALSE(Exists(file));
    REQUIRE(RunProgram(program, L"/password:Pass-word") == 0);
    CHECK(ReadTestFile(file) == content);
    CHECK(RunProgram(program, L"/password:Pass-word") == 4);  // never replaces silently
    CHECK(ReadTestFile(file) == content);

    // A program whose payload was cut off refuses.
    const std::wstring cut = f.folder.File(L"cut.bin.exe");
    // Dropping the last 20 bytes damages the payload; the program must refuse with 3 and write no
    // cut.bin.
    REQUIRE(WriteTestFile(cut, made.substr(0, made.size() - 20)));
    CHECK(RunProgram(cut, L"/password:Pass-word") == 3);
    CHECK_FALSE(Exists(f.folder.File(L"cut.bin")));
}

TEST_CASE("a locked old program keeps the plain file and the .crypted file") {
    ManipulatorFixture f;
    ProbedManipulatorPage& page = *f.page;
    page.StubPath = TestDistFolder() + L"\\EXEDecrypt.exe";
    const std::wstring file = f.folder.File(L"notes.txt");
    REQUIRE(WriteTestFile(file, Bytes(5000)));
    REQUIRE(WriteTestFile(file + L".exe", "old program"));
    // Opened with no sharing, so no other open of the old program succeeds until the handle is
    // closed.
    HANDLE lock = CreateFileW((file + L".exe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    REQUIRE(lock != INVALID_HANDLE_VALUE);
    page.DorranMouseImage3State1Click(page.DorranMouseImage3State3);
    page.AdvFileNameEdit_Crypt.SetText(file);
    page.Edit_Crypt_Passwort.SetText(L"abcd");
    page.Edit_Crypt_Passwort2.SetText(L"abcd");
    page.CheckBox_CreateEXE.SetChecked(true);
    page.CheckBox_DeleteOrginal.SetChecked(true);
    f.shell.answer = 6;  // yes, replace the old program
    // The replace is answered yes but cannot happen while the lock is held: one error, and neither
    // the plain file nor the .crypted file is removed.
    page.AdvGlowButton_StartClick();
    CloseHandle(lock);
    CHECK(f.shell.errors.size() == 1);
    CHECK(Exists(file));
    CHECK(Exists(file + L".crypted"));
    CHECK(ReadTestFile(file + L".exe") == "old program");

    // Without a stub nothing is lost either.
    page.StubPath = f.folder.File(L"missing\\EXEDecrypt.exe");
    page.AdvGlowButton_StartClick();
    CHECK(f.shell.errors.size() == 2);
    CHECK(Exists(file));
    CHECK(Exists(file + L".crypted"));
}

namespace {

// Wall-clock seconds of one call, on the steady clock so that clock changes do not skew it.
double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of five interleaved runs each (the disk cache treats both alike).
// `reset` removes the outputs before each run, so that no run pays for removing the last one's.
double Ratio(const char* name,
             const std::function<void()>& page,
             const std::function<void()>& engine,
             const std::function<void()>& reset) {
    // Both minimums start far above any real run, so the first round always sets them.
    double pageBest = 1e9, engineBest = 1e9;
    // Engine and page alternate within each round and each run follows a reset, so both meet the
    // same cache and disk state.
    for (int round = 0; round < 5; ++round) {
        reset();
        engineBest = std::min(engineBest, Seconds(engine));
        reset();
        pageBest = std::min(pageBest, Seconds(page));
    }
    MESSAGE("BENCH ", std::string(name), " page ", pageBest, " s, engine ", engineBest, " s, ratio ",
            pageBest / engineBest);
    // Above 1 means the page takes longer than the engine alone.
    return pageBest / engineBest;
}

}  // namespace

TEST_CASE("the pages' progress adds little to the engines alone (goal: 5 %)") {
    ManipulatorFixture f;
    ProbedManipulatorPage& page = *f.page;
    const std::wstring file = f.folder.File(L"bench.bin");
    // 64 MiB for the encryption runs.
    REQUIRE(WriteTestFile(file, Bytes(64u << 20)));
    const CoreFileRoutines core = TestCoreRoutines(f.calls);
    // Yes to every replace question the page asks.
    f.shell.answer = 6;

    // Encryption (blowfish_cbc).
    page.DorranMouseImage3State1Click(page.DorranMouseImage3State3);
    page.AdvFileNameEdit_Crypt.SetText(file);
    page.Edit_Crypt_Passwort.SetText(L"benchmark");
    page.Edit_Crypt_Passwort2.SetText(L"benchmark");
    EncryptRequest request;
    request.file = file;
    request.password = request.passwordRepeat = L"benchmark";
    // The engine runs get hooks that always confirm replacing, as the page runs do through answer
    // 6.
    FileToolHooks replace;
    replace.confirmReplace = [](const std::wstring&) { return true; };
    // Stays true only if every engine run in both benchmarks succeeded.
    bool allDone = true;
    const double crypt = Ratio(
        "fm_page_crypt", [&] { page.AdvGlowButton_StartClick(); },
        [&] { allDone = EncryptFileToCrypted(request, replace, core) == CryptStatus::Success && allDone; },
        [&] { DeleteFileW((file + L".crypted").c_str()); });
    // The goal is 1.05; on a machine shared with other work single runs vary by more than that, so
    // only a gross overhead (a window update per step) fails here.
    WARN(crypt <= 1.05);
    CHECK(crypt <= 1.5);

    // Splitting (split_join) into 8 MiB pieces.
    page.DorranMouseImage3State1Click(page.DorranMouseImage3State1);
    page.AdvFileNameEdit_Split.SetText(file);
    page.RadioButton_SplitUSER.SetChecked(true);
    // The page's 8,192 KB and the engine's 8 << 20 bytes both mean 8 MiB pieces when a KB is 1,024
    // bytes.
    page.SpinEdit_KB.SetValue(8192);
    SplitRequest split;
    split.file = file;
    split.pieceSize = 8 << 20;
    // A bigger file: splitting runs at memory speed, and the ratio should not measure the timer.
    REQUIRE(WriteTestFile(file, Bytes(256u << 20)));
    const double splitRatio = Ratio(
        "fm_page_split", [&] { page.AdvGlowButton_StartClick(); },
        [&] { allDone = SplitFile(split, FileToolHooks{}, core).status == SplitStatus::Success && allDone; },
        [&] {
            // 256 MiB in 8 MiB pieces gives 32 pieces; the names use five upper-case hex digits
            // for indexes 0 to 31, so .part00000 to .part0001F.
            DeleteFileW((file + L".partX").c_str());
            for (int n = 0; n < 32; ++n) {
                wchar_t piece[16];
                swprintf(piece, 16, L".part%05X", n);
                DeleteFileW((file + piece).c_str());
            }
        });
    WARN(splitRatio <= 1.05);
    CHECK(splitRatio <= 1.5);
    CHECK(allDone);
    // The page runs must have reported no error either.
    CHECK(f.shell.errors.empty());
}
