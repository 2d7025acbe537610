/*
 * Tests the process list engine against live processes. It starts probe executables from the test
 * binary's folder ("busy" spins, "idle" sleeps) and runs update passes with both the chosen source
 * and the snapshot source. It checks that rows appear, CPU shares are assigned, priority changes
 * and termination take effect, critical rows are refused and CPU sorting works. One test only
 * measures and reports the read time of the two sources, with no assertion on speed. Each probe is
 * ended in its destructor, so a failing REQUIRE still stops it.
 */
#include "performance/process_manager.h"

#include <doctest/doctest.h>

#include <chrono>

#include "core/environment.h"
#include "core/win_handles.h"

namespace {
using Model = TProcessManager::Model;
using Node = TProcessManager::Node;

// A probe process of ours, ended at the end of the test.
class Probe {
public:
    // The probe is looked up next to the running test binary, and its path is quoted so a folder
    // with spaces still parses as one program name. CreateProcessW needs a writable command line,
    // hence command.data().
    explicit Probe(const wchar_t* mode) {
        std::wstring self(MAX_PATH, L'\0');
        self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
        std::wstring command =
            L"\"" + self.substr(0, self.find_last_of(L'\\')) + L"\\process_probe.exe\" " + mode;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        REQUIRE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
        // Only the process handle is kept, for Running and the destructor's wait.
        CloseHandle(info.hThread);
        process_.Reset(info.hProcess);
        pid_ = info.dwProcessId;
    }
    // Waits up to 5 seconds so the process has really exited before the next Update pass looks for
    // it. For a probe already ended, the wait returns at once.
    ~Probe() {
        ::TerminateProcess(process_.Get(), 0);
        WaitForSingleObject(process_.Get(), 5000);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    std::uint32_t Pid() const { return pid_; }
    bool Running() const { return WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }

private:
    UniqueHandle process_;
    std::uint32_t pid_ = 0;
};

// Average wall time of one Read in milliseconds: for example, 20 reads taking 100 ms give 5.0. The
// samples are discarded.
double MillisecondsPerRead(ProcessSource& source, int reads) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reads; ++i)
        (void)source.Read();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
           reads;
}
}  // namespace

// Only the snapshot source must work here. The performance-data source may return nothing and is
// then reported as not available. The chosen source's wide name is narrowed character by character
// for MESSAGE.
TEST_CASE("the sources of the process list, measured") {
    auto perf = MakePerfDataSource(true);
    auto snapshot = MakeSnapshotSource();
    const auto perfSamples = perf->Read();
    const auto snapshotSamples = snapshot->Read();
    REQUIRE(snapshotSamples);
    CHECK(snapshotSamples->size() >= 2);
    const double perfMs = MillisecondsPerRead(*perf, 20);
    const double snapshotMs = MillisecondsPerRead(*snapshot, 20);
    auto chosen = MakeProcessSource(true);
    MESSAGE("performance data: ",
            perfSamples ? std::to_string(perfSamples->size()) + " processes" : "not available", ", ", perfMs,
            " ms a read; snapshot: ", snapshotSamples->size(), " processes, ", snapshotMs,
            " ms a read; chosen: ", std::string(chosen->Name(), chosen->Name() + wcslen(chosen->Name())));
}

TEST_CASE("a process that starts is listed within one pass, one that ends leaves at the next") {
    InitEnvironmentGlobals();
    // The same scenario runs once with the snapshot source and once with whatever
    // MakeProcessSource(true) picks.
    for (bool snapshotSource : {false, true}) {
        CAPTURE(snapshotSource);
        Model model;
        TProcessManager engine(model, snapshotSource ? MakeSnapshotSource() : MakeProcessSource(true));
        // This pass runs before the probes start, so the probes are new rows in the next pass,
        // which is why their CPU is still 0 there.
        REQUIRE(engine.Update());
        auto busy = std::make_unique<Probe>(L"busy");
        Probe idle(L"idle");
        REQUIRE(engine.Update());
        Node* busyRow = engine.FindProcessNode(busy->Pid());
        Node* idleRow = engine.FindProcessNode(idle.Pid());
        REQUIRE(busyRow);
        REQUIRE(idleRow);
        CHECK(busyRow->Data.Name == L"process_probe.exe");
        CHECK(busyRow->Data.CPU == 0);  // the first pass of a new row
        CHECK(busyRow->Data.Priority == 3);
        CHECK_FALSE(busyRow->Data.IsCritical);
        // One second of spinning gives the busy probe a measurable CPU delta over the idle one at
        // the next pass.
        Sleep(1000);
        REQUIRE(engine.Update());
        busyRow = engine.FindProcessNode(busy->Pid());
        idleRow = engine.FindProcessNode(idle.Pid());
        REQUIRE(busyRow);
        REQUIRE(idleRow);
        CHECK(busyRow->Data.CPU > idleRow->Data.CPU);
        CHECK(busyRow->Data.CPU > 0);
        std::int64_t total = 0;
        // Rows with PID 0 are left out of the sum, matching the rows that ApplyCpuShares skips.
        model.ForEach([&](Node& node) {
            if (node.Data.PID != 0)
                total += node.Data.CPU;
        });
        CHECK(total == engine.LAST_CPU_PERCENTUSED);
        CHECK(total <= 101);  // rounding of each share

        // The priority shows what the system took.
        CHECK(engine.ChangePriority(idleRow, 2).outcome == ProcessActionOutcome::Done);
        CHECK(idleRow->Data.Priority == 2);
        // Ending: the row goes once the process has ended; the next pass does not bring it back.
        CHECK(engine.TerminateProcess(busyRow).outcome == ProcessActionOutcome::Done);
        // TerminateProcess removes the row itself, without waiting for an Update pass.
        CHECK_FALSE(engine.FindProcessNode(busy->Pid()));
        const std::uint32_t busyPid = busy->Pid();
        // Resetting the probe waits for its exit, so the next pass cannot find the process and
        // bring its row back.
        busy.reset();
        REQUIRE(engine.Update());
        CHECK_FALSE(engine.FindProcessNode(busyPid));
        CHECK(engine.FindProcessNode(idle.Pid()));
    }
}

TEST_CASE("critical processes are refused without asking the system") {
    Model model;
    TProcessManager engine(model, MakeSnapshotSource());
    TTreeData_PM system;
    system.PID = 4;
    system.Name = L"System";
    Node* low = model.AddChild(nullptr, system);
    TTreeData_PM critical;
    critical.PID = GetCurrentProcessId();  // would end the test if it were asked
    critical.IsCritical = true;
    Node* marked = model.AddChild(nullptr, critical);
    // This row has IsCritical unset and is still refused.
    CHECK(engine.TerminateProcess(low).outcome == ProcessActionOutcome::Refused);
    CHECK(engine.TerminateProcess(marked).outcome == ProcessActionOutcome::Refused);
    CHECK(engine.ChangePriority(marked, 5).outcome == ProcessActionOutcome::Refused);
    CHECK(engine.TerminateProcess(nullptr).outcome == ProcessActionOutcome::Refused);
    // Refused rows stay in the model.
    CHECK(model.RootNodeCount() == 2);
}

TEST_CASE("sorting by CPU puts the busiest first") {
    Model model;
    TProcessManager engine(model, MakeSnapshotSource());
    for (std::int64_t cpu : {5, 50, 0}) {
        TTreeData_PM row;
        row.CPU = cpu;
        model.AddChild(nullptr, row);
    }
    // The rows were added as 5, 50, 0, so insertion order alone would not put 50 first.
    engine.DefaultEvent_HeaderClick(2);
    CHECK(model.GetFirst()->Data.CPU == 50);
}
