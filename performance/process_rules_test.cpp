/*
 * Checks the pure process rules on hand-built inputs: a byte-exact performance data block, whole,
 * cut short and with a broken signature; the category tables across Windows versions; device and
 * image paths; and the CPU shares of one pass with their rounding.
 */
#include "performance/process_rules.h"

#include <doctest/doctest.h>

#include <cstring>

namespace {
// A PERF_DATA_BLOCK with one other object and the process object, as Windows lays them out.
struct PerfBuilder {
    std::vector<std::uint8_t> bytes;
    // Both writers grow the buffer to fit before writing in the machine's byte order, so fields
    // can be set in any order without cutting off what is already there.
    void Put32(size_t at, std::uint32_t v) {
        if (bytes.size() < at + 4)
            bytes.resize(at + 4);
        std::memcpy(bytes.data() + at, &v, 4);
    }
    void Put64(size_t at, std::int64_t v) {
        if (bytes.size() < at + 8)
            bytes.resize(at + 8);
        std::memcpy(bytes.data() + at, &v, 8);
    }
};

// Layout: a 64-byte header, then a 72-byte object with title 238 that has to be skipped by its
// length, then the process object with a 184-byte definition of three counters, then 56 bytes per
// sample. With three samples the instances start at 320 and the block ends at 488.
std::vector<std::uint8_t> MakeBlock(const std::vector<ProcessSample>& samples, std::uint32_t memoryCounter) {
    PerfBuilder b;
    const wchar_t* sig = L"PERF";
    // The first 8 bytes hold "PERF" as UTF-16 little-endian characters.
    for (int i = 0; i < 4; ++i) {
        b.bytes.resize(8);
        b.bytes[i * 2] = static_cast<std::uint8_t>(sig[i]);
    }
    const size_t header = 64;
    // An unrelated object of 72 bytes first.
    size_t object = header;
    b.Put32(object, 72);
    b.Put32(object + 4, 64);
    b.Put32(object + 8, 64);
    b.Put32(object + 12, 238);
    b.bytes.resize(object + 72);
    object += 72;
    // The process object: header 64, three counter definitions of 40 bytes.
    const size_t definition = 64 + 3 * 40;
    // Rows are {title index, size, offset in the counter block}, matching where the instance loop
    // writes pid, CPU time and memory.
    const std::uint32_t counters[3][3] = {
        {kPerfIdProcess, 4, 8}, {kPerfProcessorTime, 8, 16}, {memoryCounter, 4, 24}};
    b.Put32(object + 4, static_cast<std::uint32_t>(definition));
    b.Put32(object + 8, 64);
    b.Put32(object + 12, kPerfProcessObject);
    b.Put32(object + 32, 3);
    b.Put32(object + 40, static_cast<std::uint32_t>(samples.size()));
    for (int c = 0; c < 3; ++c) {
        const size_t at = object + 64 + c * 40;
        b.Put32(at, 40);
        b.Put32(at + 4, counters[c][0]);
        b.Put32(at + 32, counters[c][1]);
        b.Put32(at + 36, counters[c][2]);
    }
    size_t instance = object + definition;
    for (const ProcessSample& s : samples) {
        b.Put32(instance, 24);  // instance definition with a short name
        const size_t block = instance + 24;
        b.Put32(block, 32);
        b.Put32(block + 8, s.pid);
        b.Put64(block + 16, s.cpuTime);
        b.Put32(block + 24, s.memory);
        b.bytes.resize(block + 32);
        instance = block + 32;
    }
    // The object's total length, the block's total length, its header length and the object count
    // of 2 are only known once everything is laid out.
    b.Put32(object, static_cast<std::uint32_t>(instance - object));
    b.Put32(20, static_cast<std::uint32_t>(b.bytes.size()));
    b.Put32(24, static_cast<std::uint32_t>(header));
    b.Put32(28, 2);
    return b.bytes;
}
}  // namespace

TEST_CASE("the process object of the performance data") {
    const std::vector<ProcessSample> samples = {
        {0, 1000, 0}, {4, 2000, 4096}, {1234, 5000000000LL, 1u << 30}};
    const auto block = MakeBlock(samples, kPerfWorkingSetPrivate);
    const auto parsed = ParseProcessPerfData(block, kPerfWorkingSetPrivate);
    REQUIRE(parsed);
    REQUIRE(parsed->size() == 3);
    CHECK((*parsed)[2].pid == 1234);
    CHECK((*parsed)[2].cpuTime == 5000000000LL);
    CHECK((*parsed)[2].memory == (1u << 30));
    // Another memory counter than the block has: memory 0, the rest read.
    CHECK((*ParseProcessPerfData(block, kPerfWorkingSet))[1].memory == 0);
    // Cut blocks are read only as far as they go (the sanitizers watch every read): cut before the
    // instances nothing is listed; cut inside the last counter block that counter reads as 0.
    for (size_t cut : {size_t{0}, size_t{10}, size_t{100}, size_t{300}})
        CHECK_FALSE(ParseProcessPerfData(std::span(block.data(), cut), kPerfWorkingSetPrivate));
    // Trace: the last counter block runs from 456 to 488, with CPU time at 472 to 480 and memory
    // at 480 to 484, so ending at 482 cuts only the memory. The header still claims 488 bytes, so
    // only the span's size can stop the read.
    const auto cutMemory =
        ParseProcessPerfData(std::span(block.data(), block.size() - 6), kPerfWorkingSetPrivate);
    REQUIRE(cutMemory);
    CHECK(cutMemory->back().memory == 0);
    CHECK(cutMemory->back().cpuTime == 5000000000LL);
    auto wrong = block;
    wrong[0] = 'X';
    CHECK_FALSE(ParseProcessPerfData(wrong, kPerfWorkingSetPrivate));
}

// The folders are upper-cased without a trailing backslash. The version flags move the same file
// between categories, and CSRSS.EXE on D: stays User, so the folder takes part in the match.
TEST_CASE("Windows' own processes") {
    const std::wstring sys = L"C:\\WINDOWS\\SYSTEM32", win = L"C:\\WINDOWS";
    const struct {
        std::wstring_view path;
        bool vista, win8;
        ProcessCategory category;
    } cases[] = {
        {L"C:\\WINDOWS\\SYSTEM32\\CSRSS.EXE", false, false, ProcessCategory::Critical},
        {L"C:\\WINDOWS\\SYSTEM32\\WININIT.EXE", true, false, ProcessCategory::Critical},
        {L"C:\\WINDOWS\\SYSTEM32\\WININIT.EXE", false, false, ProcessCategory::User},
        {L"C:\\WINDOWS\\EXPLORER.EXE", false, false, ProcessCategory::System},
        {L"C:\\WINDOWS\\SYSTEM32\\CONHOST.EXE", true, false, ProcessCategory::User},
        {L"C:\\WINDOWS\\SYSTEM32\\CONHOST.EXE", true, true, ProcessCategory::System},
        {L"C:\\PROGRAM FILES\\WINDOWS SIDEBAR\\SIDEBAR.EXE", true, false, ProcessCategory::System},
        {L"C:\\USERS\\ME\\SYSTEM.EXE", true, true, ProcessCategory::User},
        {L"D:\\WINDOWS\\SYSTEM32\\CSRSS.EXE", true, true, ProcessCategory::User},
    };
    for (const auto& c : cases) {
        CAPTURE(std::string(c.path.begin(), c.path.end()));
        CHECK(CategoryOfPath(c.path, sys, win, c.vista, c.win8) == c.category);
    }
}

TEST_CASE("device paths and image path clean-up") {
    // D's target is C's plus one digit, and C is tried first. Expecting "D:\y.exe" shows that a
    // target must end where a path component ends, not merely match the start of the path.
    auto targets = [](wchar_t letter) -> std::wstring {
        if (letter == L'C')
            return L"\\Device\\HarddiskVolume2";
        if (letter == L'D')
            return L"\\Device\\HarddiskVolume20";
        return {};
    };
    CHECK(DevicePathToDosPath(L"\\Device\\HarddiskVolume2\\Apps\\x.exe", targets) == L"C:\\Apps\\x.exe");
    CHECK(DevicePathToDosPath(L"\\device\\harddiskvolume20\\y.exe", targets) == L"D:\\y.exe");
    CHECK(DevicePathToDosPath(L"\\Device\\HarddiskVolume7\\z.exe", targets).empty());  // no letter
    CHECK(DevicePathToDosPath(L"\\Device", targets).empty());
    CHECK(CleanImagePath(L"\\SystemRoot\\System32\\smss.exe", L"C:\\Windows") ==
          L"C:\\Windows\\System32\\smss.exe");
    CHECK(CleanImagePath(L"\\??\\C:\\x.exe", L"C:\\Windows") == L"C:\\x.exe");
    CHECK(CleanImagePath(L"C:\\x.exe", L"C:\\Windows") == L"C:\\x.exe");
}

// Trace with sum 2000: 250 is 12.5 % and rounds to the even 12, 500 is exactly 25, and the 0 and
// -5 rows keep their values.
TEST_CASE("CPU shares of one pass") {
    std::vector<CpuDelta> rows = {{0, 0}, {10, 250}, {11, 250}, {12, 500}, {13, 0}, {14, -5}};
    std::vector<CpuDelta*> pointers;
    for (CpuDelta& row : rows)
        pointers.push_back(&row);
    CHECK(ApplyCpuShares(pointers, 2000) == 12 + 12 + 25);  // 12.5 rounds to 12 (half to even)
    CHECK(rows[1].value == 12);
    CHECK(rows[3].value == 25);
    CHECK(rows[4].value == 0);
    CHECK(rows[5].value == -5);  // kept as it was
    std::vector<CpuDelta> none = {{10, 7}};
    std::vector<CpuDelta*> one = {&none[0]};
    CHECK(ApplyCpuShares(one, 0) == 0);
    CHECK(none[0].value == 0);

    // Three shares of 33.5 % each round to 34 (half to even): 102 would be more than the whole and the
    // idle share negative; the rows rounded up give the excess back.
    std::vector<CpuDelta> thirds = {{1, 335}, {2, 335}, {3, 335}, {0, -5}};
    // Only three of the four rows are passed. The test fixes their total at 100 and no share below
    // 33, but not which row gives the point back.
    std::vector<CpuDelta*> third = {&thirds[0], &thirds[1], &thirds[2]};
    CHECK(ApplyCpuShares(third, 1000) == 100);
    CHECK(thirds[0].value + thirds[1].value + thirds[2].value == 100);
    CHECK(thirds[2].value >= 33);
}
