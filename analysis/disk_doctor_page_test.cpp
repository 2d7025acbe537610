// analysis/disk_doctor_page_test.cpp — the disk doctor page on the defragmentation engine's simulated
// volumes, with a folder tree as the drive's files (one file held by another handle) and an image of
// zeros as its volume: the drive list, a fast check that reports the unreadable file and writes the
// log it offers, a check that finds nothing, an analysis that never ends within its limit, Stop during
// the analysis, and the "-SAVE" start that never starts the engine.
#include "analysis/disk_doctor_page.h"

#include <doctest/doctest.h>

#include <windows.h>

#include <memory>

#include "core/environment.h"
#include "core/files.h"
#include "core/win_handles.h"
#include "interface_kit/messages.h"
#include "platform/forms/application.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

// Reports the service as installed and running, so starting the engine never waits on an installer
// or a service start. Sleep really sleeps, and PumpMessages does nothing.
class ReadyService final : public DefragServiceControl {
public:
    bool IsInstalled() override { return true; }
    int RunInstaller() override { return 0; }
    bool IsRunning() override { return true; }
    bool TryStart() override { return true; }
    bool SendStop() override { return true; }
    bool SetStartType(DWORD) override { return true; }
    void Sleep(DWORD ms) override { ::Sleep(ms); }
    void PumpMessages() override {}
};

// A volume of 1 << 20 = 1048576 zero bytes. The fast check in the first test expects its volume
// note to say "not NTFS" for it.
class ZeroVolume final : public BlockReader {
public:
    bool Read(std::uint64_t offset, void* buffer, std::size_t length) override {
        // A read that runs past the end fails as a whole. For example, offset 1048000 with length
        // 1024 ends at 1049024, which is more than 1048576.
        if (offset + length > Size())
            return false;
        std::fill_n(static_cast<char*>(buffer), length, '\0');
        return true;
    }
    std::uint64_t Size() const override { return 1 << 20; }
};

// The system's files, but pressing Stop on the page once `stopAfter` files were read.
class StoppingFiles final : public DiskDoctorFiles {
public:
    // Set by the scene to the page's Stop handler. If it is null, no Stop is pressed.
    std::function<void()> pressStop;
    int stopAfter = 1;
    SystemDiskDoctorFiles files;
    std::expected<std::vector<DiskDoctorEntry>, DWORD> ListFolder(const std::wstring& folder) override {
        return files.ListFolder(folder);
    }
    std::expected<std::int64_t, DWORD> ReadThrough(const std::wstring& file,
                                                   const OperationHooks& hooks) override {
        // The counter is lowered before each read. With stopAfter 1, the first call brings it to 0
        // and presses Stop before that file is read; later calls go below zero, so Stop is pressed
        // at most once. The read itself still goes on.
        if (--stopAfter == 0 && pressStop)
            pressStop();
        return files.ReadThrough(file, hooks);
    }
};

// The page is declared last, so it is destroyed before the shell and the temporary folder its
// callbacks point into.
struct DoctorScene {
    explicit DoctorScene(const char* volumes,
                         const wchar_t* argument = L"",
                         unsigned limit = 20000,
                         bool stopWalk = false)
        : limitMs(limit), stopInWalk(stopWalk) {
        // The simulated volumes are set before InitEnvironmentGlobals so that the globals see
        // them. The destructor removes the variable again.
        SetEnvironmentVariableA(kDefragSimulateVariable, volumes);
        InitEnvironmentGlobals();
        // Two files in two folders, so a check that can read everything reports filesRead == 2.
        REQUIRE(WriteTestFile(temp.File(L"drive\\a.txt"), "alpha"));
        REQUIRE(WriteTestFile(temp.File(L"drive\\sub\\b.txt"), "beta"));
        DiskDoctorSource source;
        source.engine.loadLibrary = [] {
            return DefragLibrary::Load(TestDistFolder() + L"\\" + kDefragLibraryFile);
        };
        source.engine.makeService = [] { return std::make_unique<ReadyService>(); };
        // Every drive reports 100 GiB in total, of which 30 GiB are free.
        source.engine.driveSpace = [](wchar_t, std::int64_t& freeBytes, std::int64_t& totalBytes) {
            totalBytes = 100LL << 30;
            freeBytes = 30LL << 30;
            return true;
        };
        std::wstring first = argument;
        // The first argument is the scene's argument ("-save" in one subcase); the second is
        // always empty.
        source.engine.arguments = [first] { return std::make_pair(first, std::wstring()); };
        source.openVolume = [](wchar_t) -> std::unique_ptr<BlockReader> {
            return std::make_unique<ZeroVolume>();
        };
        // Every drive letter walks the same temporary folder.
        source.fileRoot = [this](wchar_t) { return temp.File(L"drive\\"); };
        source.openLog = [this](const std::wstring& file) { opened.push_back(file); };
        // makeFiles is only set for the scene that stops during the walk. Otherwise it is left
        // null.
        if (stopInWalk)
            source.makeFiles = [this] {
                auto files = std::make_unique<StoppingFiles>();
                // page is assigned only after this lambda is made, but the lambda runs only during
                // a check, when page is already set.
                files->pressStop = [this] { page->AdvToolBarButton_StopClick(); };
                return files;
            };
        source.logFile = temp.File(L"Logfile_DiskDoctor.txt");
        source.analysisLimitMs = limitMs;
        page = MakePage<TForm_DiskDoctor>(&shell, std::move(source));
        page->HandleNeeded();
    }
    ~DoctorScene() { SetEnvironmentVariableA(kDefragSimulateVariable, nullptr); }
    // The timer is switched off and its handler is called by hand, up to 20 times, until Fast
    // check becomes usable. This drives the engine's start one step at a time; the REQUIRE fails
    // if 20 steps are not enough.
    void Start() {
        page->VeskThreadTimer1.Enabled = false;
        for (int i = 0; i < 20 && !page->AdvToolBarButton_FastCheck.Enabled(); ++i)
            page->VeskThreadTimer1Timer();
        REQUIRE(page->AdvToolBarButton_FastCheck.Enabled());
    }
    // The log starts with a two-byte mark. Anything shorter than that counts as no log.
    std::wstring Log() {
        const std::string bytes = ReadTestFile(page->LOGFile);
        if (bytes.size() < 2)
            return {};
        // The bytes after the mark are read as UTF-16 code units. For example, 2 + 10 bytes give
        // (12 - 2) / 2 = 5 characters.
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    }

    unsigned limitMs = 20000;
    bool stopInWalk = false;
    TempFolder temp;
    FakeShellServices shell;
    std::vector<std::wstring> opened;
    std::unique_ptr<TForm_DiskDoctor> page;
};

}  // namespace

// Two simulated drives, C and D. Only C has a delay, so its analysis takes a while before it ends.
TEST_CASE("disk doctor page: a fast check reports the unreadable file and writes the log it offers") {
    DoctorScene s(
        "C:clusters=20000,files=500,frag=20,delay=300,name=System;D:clusters=8000,files=100,name=Data");
    s.Start();
    REQUIRE(s.page->ComboBoxEx_Drives.Count() == 2);
    CHECK(s.page->ComboBoxEx_Drives.Item(0).rfind(L"C:\\ ", 0) == 0);
    CHECK_FALSE(s.page->AdvGlowButton_ShowLogfile.Enabled());  // no log yet

    {
        // Share mode 0 holds b.txt exclusively, so the check cannot open it. The handle closes at
        // the end of this block, so the second check below can read the file.
        UniqueFileHandle held(CreateFileW(s.temp.File(L"drive\\sub\\b.txt").c_str(), GENERIC_READ, 0, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
        REQUIRE(held);
        s.page->AdvToolBarButton_FastCheckClick();
    }
    const DiskDoctorResult& result = s.page->LastResult();
    CHECK_FALSE(result.stopped);
    CHECK_FALSE(s.page->AnalysisTimedOut());
    // a.txt is read through and b.txt is not, so exactly one file counts as read and one is
    // reported.
    CHECK(result.filesRead == 1);
    REQUIRE(result.files.size() == 1);
    CHECK(result.files[0].path == s.temp.File(L"drive\\sub\\b.txt"));
    CHECK(result.volumeNote.find(L"not NTFS") != std::wstring::npos);
    REQUIRE(s.shell.warnings.size() == 1);
    // One warning box is shown, and its text carries the problem count 1.
    CHECK(s.shell.warnings[0].find(L"1") != std::wstring::npos);
    CHECK(s.shell.infos.empty());
    const std::wstring log = s.Log();
    CHECK(log.find(s.temp.File(L"drive\\sub\\b.txt") + L" - ") != std::wstring::npos);
    CHECK(log.find(L"1 problems were found.") != std::wstring::npos);
    CHECK(log.find(L"nothing was repaired") != std::wstring::npos);
    CHECK(s.page->AdvGlowButton_ShowLogfile.Enabled());
    s.page->AdvGlowButton_ShowLogfileClick();
    CHECK(s.opened == std::vector<std::wstring>{s.page->LOGFile});
    // After the check has ended, the shell is no longer locked.
    CHECK_FALSE(s.shell.locked);

    // Again with the file free: nothing found, said so, and the log replaced.
    s.page->AdvToolBarButton_FastCheckClick();
    CHECK(s.page->LastResult().ProblemCount() == 0);
    REQUIRE(s.shell.infos.size() == 1);
    // The info box text begins with the "done, nothing found" message.
    CHECK(s.shell.infos[0].find(MESSAGEHTML_DISKDOCTOR_DONE_OK) == 0);
    CHECK(s.Log().find(L"No problems were found.") != std::wstring::npos);
}

TEST_CASE("disk doctor page: an analysis past its limit, Stop during the analysis, and -SAVE") {
    SUBCASE("the analysis does not end in time: it is stopped, the walk runs, the log says so") {
        // The analysis delay is effectively endless and the limit is 1500 ms. Both the log and the
        // German box give that limit as 1 second.
        DoctorScene s("C:clusters=20000,files=500,frag=20,delay=1000000,name=Slow", L"", 1500);
        s.Start();
        s.page->AdvToolBarButton_FastCheckClick();
        CHECK(s.page->AnalysisTimedOut());
        // Even after the analysis is cut short, the file walk still reads both files.
        CHECK(s.page->LastResult().filesRead == 2);
        CHECK(s.Log().find(L"did not end within 1 seconds") != std::wstring::npos);
        REQUIRE(s.shell.infos.size() == 1);  // nothing found, and the box says the analysis was cut short
        CHECK(s.shell.infos[0].find(L"nach 1 Sekunden abgebrochen") != std::wstring::npos);
    }
    SUBCASE("Stop during the analysis: no message box, everything usable again") {
        DoctorScene s("C:clusters=20000,files=500,frag=20,delay=1000000,name=Slow");
        s.Start();
        // Stop is pressed from the message queue, which the check serves while it waits for the analysis.
        auto alive = std::make_shared<int>(0);
        App().Queue(alive, [&s] { s.page->AdvToolBarButton_StopClick(); });
        s.page->AdvToolBarButton_FastCheckClick();
        CHECK(s.page->LastResult().stopped);
        // A stop during the analysis means the file walk never starts, so no file is read.
        CHECK(s.page->LastResult().filesRead == 0);
        CHECK(s.shell.infos.empty());
        CHECK(s.shell.warnings.empty());
        CHECK_FALSE(s.shell.locked);
        CHECK(s.page->AdvToolBarButton_FastCheck.Enabled());
        CHECK(s.Log().find(L"stopped before its end") != std::wstring::npos);
    }
    SUBCASE("Stop during the walk: the box says the check was aborted, the log says what was seen") {
        // The last argument turns on StoppingFiles, so Stop is pressed just before the first file
        // is read.
        DoctorScene s("C:clusters=20000,files=500,frag=20,delay=300,name=System", L"", 20000, true);
        s.Start();
        s.page->AdvToolBarButton_FastCheckClick();
        CHECK(s.page->LastResult().stopped);
        // At most one file is read, because the walk stops right after Stop is pressed.
        CHECK(s.page->LastResult().filesRead <= 1);
        CHECK(s.shell.infos == std::vector<std::wstring>{MESSAGE_ABORTED});
        CHECK(s.Log().find(L"stopped before its end") != std::wstring::npos);
        CHECK(s.page->AdvToolBarButton_DeepCheck.Enabled());
    }
    SUBCASE("the deep check, once confirmed, also reads every sector") {
        DoctorScene s("C:clusters=20000,files=500,frag=20,delay=300,name=System");
        s.Start();
        // The fake shell answers the question with 7 here and 6 below. These are IDNO and IDYES in
        // the Windows API: first the deep check is declined, then it is confirmed.
        s.shell.answer = 7;
        s.page->AdvToolBarButton_DeepCheckClick();
        CHECK(s.shell.questions.size() == 1);
        CHECK(s.shell.infos.empty());  // declined: nothing ran
        s.shell.answer = 6;
        s.page->AdvToolBarButton_DeepCheckClick();
        CHECK(s.page->LastResult().volumeNote.find(L"every sector of the volume read") != std::wstring::npos);
        CHECK(s.Log().find(L"Check: deep") != std::wstring::npos);
        // The deep check still walks the files: both files are read.
        CHECK(s.page->LastResult().filesRead == 2);
    }
    SUBCASE("-SAVE never starts the engine") {
        // The argument is passed in lower case, and the engine's timer is never switched on.
        DoctorScene s("C:clusters=20000,files=500,name=System", L"-save");
        CHECK_FALSE(s.page->VeskThreadTimer1.Enabled);
        CHECK_FALSE(s.page->EngineReady());
    }
}

TEST_CASE("disk doctor page: the information bar follows the drive choice and tells how each check ended") {
    DoctorScene s(
        "C:clusters=20000,files=500,frag=20,delay=300,name=System;D:clusters=8000,files=100,name=Data");
    // Before the engine has started, the bar shows the "started" message.
    CHECK(s.page->StatusText() == MESSAGEHTML_DISKDOCTOR_STARTED);
    s.Start();
    CHECK(s.page->State() == DiskDoctorState::DriveChosen);  // the first drive is chosen with the list

    // What the bar says while a check runs, seen from the message queue the check serves.
    std::wstring during;
    auto alive = std::make_shared<int>(0);
    // Runs while the check serves the message queue, so `during` records the bar's text in the
    // middle of the check.
    App().Queue(alive, [&] { during = s.page->StatusText(); });
    {
        UniqueFileHandle held(CreateFileW(s.temp.File(L"drive\\sub\\b.txt").c_str(), GENERIC_READ, 0, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
        REQUIRE(held);
        s.page->AdvToolBarButton_FastCheckClick();
    }
    CHECK(during == MESSAGEHTML_DISKDOCTOR_WORKING);
    // In the table below, an empty `text` means the bar must show the German problem-count text
    // instead of a fixed message.
    struct Step {
        const char* what;
        std::function<void()> run;
        DiskDoctorState state;
        std::wstring text;
    };
    const Step steps[] = {
        {"a check that found the held file", [] {}, DiskDoctorState::ProblemsFound, L""},
        {"a check that found nothing", [&] { s.page->AdvToolBarButton_FastCheckClick(); },
         DiskDoctorState::NoProblems, MESSAGEHTML_DISKDOCTOR_DONE_OK},
        {"another drive chosen after it",
         [&] {
             // Setting the index is followed by a call to OnChange by hand, as a user's choice
             // would trigger it.
             s.page->ComboBoxEx_Drives.SetItemIndex(1);
             s.page->ComboBoxEx_Drives.OnChange(s.page->ComboBoxEx_Drives);
         },
         DiskDoctorState::DriveChosen, MESSAGEHTML_DISKDOCTOR_STARTED},
        {"a check stopped during the analysis",
         [&] {
             App().Queue(alive, [&s] { s.page->AdvToolBarButton_StopClick(); });
             s.page->AdvToolBarButton_FastCheckClick();
         },
         DiskDoctorState::Stopped, MESSAGE_ABORTED},
        {"the drive list read again", [&] { s.page->AdvToolBarButton_RefreshDrivesClick(); },
         DiskDoctorState::DriveChosen, MESSAGEHTML_DISKDOCTOR_STARTED},
    };
    // The steps run in order, and each one starts from the state the previous step left behind.
    for (const Step& step : steps) {
        CAPTURE(step.what);
        step.run();
        CHECK(s.page->State() == step.state);
        if (!step.text.empty())
            CHECK(s.page->StatusText() == step.text);
        else
            CHECK(s.page->StatusText().find(L"hat 1 Probleme gefunden") != std::wstring::npos);
        // No step ever leaves the bar asking for a drive to be chosen.
        CHECK(s.page->StatusText() != MESSAGEHTML_DISKDOCTOR_SELECTDRIVE);
    }
}
