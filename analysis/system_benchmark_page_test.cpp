// The system benchmark page on a machine of its own: short phases, the result kept in a scratch key,
// the browser replaced by a recorder. A first start, a whole run with its stored result and the
// comparison request, stored results that do not hold together, Stop in every phase, a clock that
// cannot measure, and a page that goes while its detection thread still works.
#include "analysis/system_benchmark_page.h"

#include <doctest/doctest.h>

#include <memory>
#include <thread>

#include "core/environment.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

// Members are destroyed in reverse order, so the page goes before `opened`, `shell` and `scratch`,
// which its hooks and services still use while it shuts down and joins its detection thread.
struct SbScene {
    ScratchKey scratch;
    FakeShellServices shell;
    std::vector<std::wstring> opened;
    std::unique_ptr<TForm_SB> page;
    // The processor and board names end in a blank: the page's captions show them trimmed, while
    // the comparison fields carry them as given.
    BenchmarkMachine machine{L"Test CPU 3.2 GHz ", 4, 4096, L"Board Maker X99 "};

    std::wstring Key() const { return scratch.Sub(L"Product"); }

    // Every hook is set between construction and DoCreate, since DoCreate already uses them; the
    // default disk name also ends in a blank, so the HDD field and its caption can be told apart.
    TForm_SB& Open(std::function<std::wstring()> disk = [] { return std::wstring(L"Disk Zero "); }) {
        InitEnvironmentGlobals();
        page = std::make_unique<TForm_SB>(&shell);
        // These lambdas hold `this`, so the scene must outlive the page, which the member order
        // ensures.
        page->DetectMachine = [this] { return machine; };
        page->DetectSystemDisk = std::move(disk);
        page->OpenAddress = [this](const std::wstring& address) { opened.push_back(address); };
        // 0.05 s per phase keeps a whole run of three phases well under a second.
        page->PhaseSeconds = 0.05;
        page->StoreRoot = scratch.Root();
        page->StoreKey = Key();
        page->DoCreate();
        page->FinishCreation();
        return *page;
    }
    std::int32_t Stored(const wchar_t* name) const { return RegReadInteger(scratch.Root(), Key(), name); }
    bool AnythingStored() const { return RegValueExists(scratch.Root(), Key(), L"Benchmark_LastResult"); }
};

// Returns "<missing>" rather than failing, so a field that was not sent shows up as a readable
// mismatch in the check.
std::wstring Field(const ComparisonFields& fields, const std::wstring& key) {
    for (const auto& [name, value] : fields)
        if (name == key)
            return value;
    return L"<missing>";
}

}  // namespace

TEST_CASE("system benchmark page: first start, a whole run stored, and the comparison sent") {
    SbScene s;
    // An empty processor name must be shown as "Unknown".
    s.machine.cpu.clear();  // the collector found no processor name
    TForm_SB& page = s.Open();
    CHECK(page.Label_CPU.Caption() == L"Unknown");
    CHECK(page.Label_Cores.Caption() == L"4");
    CHECK(page.Label_RAM.Caption() == L"4096 MB");
    CHECK(page.Label_Mainboard.Caption() == L"Board Maker X99");
    // With nothing stored yet, the totals read "never", the phase results read "unchecked", and
    // comparing stays disabled.
    CHECK(page.Label_Punktzahl.Caption() == MESSAGE_SB_NEVER);
    CHECK(page.Label_LastDate.Caption() == MESSAGE_SB_NEVER);
    CHECK(page.Label_Dhrystones.Caption() == MESSAGE_SB_UNCHECKED);
    CHECK(page.AdvToolBarButton_Start.Enabled());
    CHECK_FALSE(page.AdvToolBarButton_CompareOnline.Enabled());
    // The disk name comes from the detection thread, so the test waits up to 5 s before reading
    // HDD.
    REQUIRE(page.WaitForSystemDisk(5000));
    CHECK(page.HDD == L"Disk Zero ");
    CHECK(page.Label_HDD.Caption() == L"Disk Zero");

    page.AdvToolBarButton_CompareOnlineClick();  // nothing to compare yet
    CHECK(s.opened.empty());

    page.AdvToolBarButton_StartClick();
    // The start asks one question before running; the fake shell's default answer lets the run go
    // on.
    CHECK(s.shell.questions.size() == 1);  // the running-programs warning
    CHECK(s.shell.errors.empty());
    CHECK(page.Dhry > 0);
    CHECK(page.Whet > 0);
    CHECK(page.RamMark > 0);
    // No disk phase runs, so the total is exactly the three phase points, and the disk value is
    // still written as 0.
    CHECK(page.Complete == page.Dhry + page.Whet + page.RamMark);
    CHECK(page.Label_Dhrystones.Caption().find(L" (4 " + MESSAGE_SB_CORES + L")") != std::wstring::npos);
    CHECK(page.Label_Punktzahl.Caption() == std::to_wstring(static_cast<long long>(page.Complete)));
    CHECK(page.HTMLabel_Status.HTMLText() == MESSAGEHTML_SB_DONE);
    CHECK(s.Stored(L"Benchmark_LastResult") == static_cast<std::int32_t>(page.Complete));
    CHECK(s.Stored(L"Benchmark_Last_Dhry") == static_cast<std::int32_t>(page.Dhry));
    CHECK(s.Stored(L"Benchmark_Last_Whet") == static_cast<std::int32_t>(page.Whet));
    CHECK(s.Stored(L"Benchmark_Last_Ram") == static_cast<std::int32_t>(page.RamMark));
    CHECK(s.Stored(L"Benchmark_Last_Disk") == 0);
    CHECK(RegValueExists(s.scratch.Root(), s.Key(), L"Benchmark_Last_Disk"));
    CHECK(page.Label_LastDate.Caption() == RegReadString(s.scratch.Root(), s.Key(), L"Benchmark_LastDate"));
    CHECK(page.AdvToolBarButton_CompareOnline.Enabled());
    // The shell lock taken for the run is released again at the end.
    CHECK_FALSE(s.shell.locked);

    // The comparison: asked first, then one address on our server; the identifier is random, made
    // once and sent again by the next comparison.
    s.shell.answer = 7;
    page.AdvToolBarButton_CompareOnlineClick();
    CHECK(s.opened.empty());
    s.shell.answer = 6;
    page.AdvToolBarButton_CompareOnlineClick();
    page.AdvToolBarButton_CompareOnlineClick();
    REQUIRE(s.opened.size() == 2);
    // Both clicks send the same address, because the identifier is stored under
    // Benchmark_ComparisonId and reused instead of made again.
    CHECK(s.opened[0] == s.opened[1]);
    // rfind with position 0 only matches at the start, so this checks that the address begins with
    // the prefix.
    CHECK(s.opened[0].rfind(std::wstring(kComparisonServer) + L"/cx7/?encoded=Jip1bmlxdWVpZD17", 0) == 0);
    const ComparisonFields fields = page.ComparisonFieldList();
    REQUIRE(fields.size() == 14);
    const std::wstring id = Field(fields, L"uniqueid");
    CHECK(id.size() == 38);
    CHECK(id == RegReadString(s.scratch.Root(), s.Key(), L"Benchmark_ComparisonId"));
    // The identifier must not be the machine's own MachineGuid.
    CHECK(id != RegReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid"));
    CHECK(Field(fields, L"harddisk") == L"Disk Zero ");
    CHECK(Field(fields, L"mainboard") == L"Board Maker X99 ");
    CHECK(Field(fields, L"ram") == L"4096");
    CHECK(Field(fields, L"points_hd") == L"0");
    CHECK(Field(fields, L"points_total") == std::to_wstring(s.Stored(L"Benchmark_LastResult")));
    // The processor points are the stored Dhrystone and Whetstone points added together.
    CHECK(Field(fields, L"points_cpu") ==
          std::to_wstring(s.Stored(L"Benchmark_Last_Dhry") + s.Stored(L"Benchmark_Last_Whet")));
    CHECK(Field(fields, L"CX_Version") == L"12.00.40");
    CHECK(Field(fields, L"PartnerID") == L"0");

    // The next page shows the stored result.
    const std::wstring total = page.Label_Punktzahl.Caption();
    // Destroying the page joins its detection thread; a fresh page must then read the stored total
    // back from the registry.
    s.page.reset();
    TForm_SB& again = s.Open();
    CHECK(again.Label_Punktzahl.Caption() == total);
    CHECK(again.AdvToolBarButton_CompareOnline.Enabled());
}

// A stored result is shown only when no part is negative and the parts add up to a total that is
// not zero. For example, 700+500+300+0 = 1500 is shown. "negative part" also sums to 1500
// (1700-500+300) and is still rejected.
TEST_CASE("system benchmark page: a stored result that does not hold together is not shown") {
    struct Case {
        const char* name;
        std::int32_t total, dhry, whet, ram, disk;
        bool shown;
    };
    const Case cases[] = {
        {"consistent", 1500, 700, 500, 300, 0, true},
        {"total zero", 0, 700, 500, 300, 0, false},
        {"negative total", -1500, 0, 0, 0, 0, false},
        {"negative part", 1500, 1700, -500, 300, 0, false},
        {"parts do not add up", 999999, 700, 500, 300, 0, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        SbScene s;
        RegWriteInteger(s.scratch.Root(), s.Key(), L"Benchmark_LastResult", c.total);
        RegWriteInteger(s.scratch.Root(), s.Key(), L"Benchmark_Last_Dhry", c.dhry);
        RegWriteInteger(s.scratch.Root(), s.Key(), L"Benchmark_Last_Whet", c.whet);
        RegWriteInteger(s.scratch.Root(), s.Key(), L"Benchmark_Last_Ram", c.ram);
        RegWriteInteger(s.scratch.Root(), s.Key(), L"Benchmark_Last_Disk", c.disk);
        TForm_SB& page = s.Open();
        CHECK(page.AdvToolBarButton_CompareOnline.Enabled() == c.shown);
        CHECK((page.Label_Punktzahl.Caption() == MESSAGE_SB_NEVER) == !c.shown);
        CHECK((page.Label_Dhrystones.Caption() == MESSAGE_SB_UNCHECKED) == !c.shown);
    }
    // A text value where the total integer is expected counts as no stored result.
    SbScene text;
    RegWriteString(text.scratch.Root(), text.Key(), L"Benchmark_LastResult", L"garbage");
    CHECK(text.Open().Label_Punktzahl.Caption() == MESSAGE_SB_NEVER);
}

TEST_CASE("system benchmark page: Stop in every phase and an unmeasurable clock store nothing") {
    for (int phase = 1; phase <= 3; ++phase) {
        CAPTURE(phase);
        SbScene s;
        TForm_SB& page = s.Open();
        // At 30 s per phase, a run that ended quickly can only have been ended by Stop.
        page.PhaseSeconds = 30;  // only Stop ends this run
        const BenchmarkClock steady = SteadyBenchmarkClock();
        TForm_SB* p = &page;
        page.Clock.ticksPerSecond = steady.ticksPerSecond;
        // The phases before the stopped one pass quickly: there the clock jumps a second per reading.
        auto skipped = std::make_shared<std::int64_t>(0);
        auto stopAt = std::make_shared<std::chrono::steady_clock::time_point>();
        // The fake clock works out the current phase from the captions already filled in: phase 2
        // runs once Dhrystones is no longer unchecked. In the earlier phases each reading jumps a
        // second, so with 30 s per phase each of them ends after about 30 readings.
        page.Clock.now = [steady, p, phase, skipped, stopAt] {
            const bool inPhase = phase == 1 ||
                                 (phase == 2 && p->Label_Dhrystones.Caption() != MESSAGE_SB_UNCHECKED) ||
                                 (phase == 3 && p->Label_Whetstones.Caption() != MESSAGE_SB_UNCHECKED);
            // Stop is requested only once, on the first reading inside the target phase, and that
            // moment is recorded to measure how late the stop takes effect.
            if (inPhase && gStopRequested.load() == 0) {
                TForm_SB::RequestStop();
                *stopAt = std::chrono::steady_clock::now();
            } else
                *skipped += steady.ticksPerSecond;
            // Real time plus the skipped seconds never goes backwards, so the skipped phases still
            // measure normally.
            return steady.now() + *skipped;
        };
        const auto begin = std::chrono::steady_clock::now();
        page.AdvToolBarButton_StartClick();
        // Ten seconds is far below one 30 s phase, so a hanging Stop fails here.
        CHECK(std::chrono::steady_clock::now() - begin < std::chrono::seconds(10));
        // Stop ends the phase after the kernel call under way (tens of milliseconds; loose for busy
        // machines).
        const auto latency = std::chrono::steady_clock::now() - *stopAt;
        CHECK(latency < std::chrono::seconds(1));
        CHECK_FALSE(s.AnythingStored());
        CHECK(page.Complete == 0);
        CHECK(page.Label_Punktzahl.Caption() == MESSAGE_SB_NEVER);
        CHECK(page.HTMLabel_Status.HTMLText() == MESSAGEHTML_SB_STOPPED_CX16);
        CHECK_FALSE(page.AdvToolBarButton_CompareOnline.Enabled());
        CHECK(page.AdvToolBarButton_Start.Enabled());
        CHECK_FALSE(s.shell.locked);
    }

    SbScene s;
    TForm_SB& page = s.Open();
    std::int64_t tick = 1'000'000'000;
    // Each reading drops 1000 ticks at 1,000,000 ticks per second, so time runs back 1 ms per
    // reading; this must produce exactly one error and store nothing.
    page.Clock = BenchmarkClock{[&tick] { return tick -= 1000; }, 1'000'000};  // runs backwards
    page.AdvToolBarButton_StartClick();
    CHECK(s.shell.errors.size() == 1);
    CHECK(s.shell.errors.at(0).find(MESSAGE_SB_NOT_MEASURED_CX16) != std::wstring::npos);
    CHECK_FALSE(s.AnythingStored());
    CHECK(page.Label_Punktzahl.Caption() == MESSAGE_SB_NEVER);
}

TEST_CASE("system benchmark page: the page waits for its detection thread before it goes") {
    SbScene s;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // The detector sleeps 300 ms, so right after Open the disk caption is still unchecked.
    s.Open([finished] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        *finished = true;
        return std::wstring(L"Late Disk");
    });
    CHECK(s.page->Label_HDD.Caption() == MESSAGE_SB_UNCHECKED);
    s.page.reset();
    // Destroying the page must have joined the thread, so the detector has finished by now.
    CHECK(finished->load());
}

TEST_CASE("system benchmark page: the system disk is the disk holding the Windows drive") {
    auto drive = [](const wchar_t* letter) {
        TTreeData_IDE d;
        d.DriveLetter = letter;
        return d;
    };
    std::vector<IdeDisk> disks(2);
    disks[0].disk.Text = L"Data Disk";
    disks[0].drives = {drive(L"D:"), drive(L"E:")};
    disks[1].disk.Text = L"System Disk";
    disks[1].drives = {drive(L"c:")};
    // Drive letters match regardless of case ("c:" against 'C', 'e' against "E:"); an unmatched
    // letter or an empty list gives "Unknown".
    CHECK(SystemDiskName(disks, L'C') == L"System Disk");
    CHECK(SystemDiskName(disks, L'e') == L"Data Disk");
    CHECK(SystemDiskName(disks, L'Z') == L"Unknown");
    CHECK(SystemDiskName({}, L'C') == L"Unknown");
}
