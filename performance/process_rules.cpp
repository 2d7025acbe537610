/*
 * Holds the pure rules behind the process list. It parses a raw performance data block into
 * per-process samples (PID, processor time and a chosen memory counter). It sorts uppercase
 * executable paths into critical, system and user categories. It turns device-style and boot-style
 * image paths into drive-letter paths. It scales raw CPU deltas into whole percentages, giving
 * rounding excess over 100 back from the rows rounded up most. The functions read only their
 * arguments and the targetOf callback.
 */
#include "performance/process_rules.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <cmath>
#include <cstring>

#include "core/strings.h"

namespace {
// The bounds test checks offset against size before subtracting, so a huge offset cannot wrap
// around. For example, with size 10, offset 8 and a 4-byte T, 2 < 4 gives false. memcpy allows
// unaligned offsets.
template <class T>
bool ReadAt(std::span<const std::uint8_t> block, std::uint64_t offset, T& out) {
    if (offset > block.size() || block.size() - offset < sizeof(T))
        return false;
    std::memcpy(&out, block.data() + offset, sizeof(T));
    return true;
}

// The published layouts, read field by field at their offsets (the same in 32-bit and 64-bit
// programs: the title pointers of the object and counter definitions are 32-bit fields there).
struct DataBlock {
    std::uint32_t totalByteLength, headerLength, numObjectTypes;
};
// 4 wide characters make 8 bytes, and LittleEndian, Version and Revision add 4 bytes each, which
// gives 20.
constexpr std::uint64_t kBlockTotalLength = 20;  // after Signature[4] (wide), LittleEndian, Version, Revision
constexpr std::uint64_t kObjectNumCounters = 32;
constexpr std::uint64_t kObjectNumInstances = 40;
}  // namespace

// Returns nullopt for any truncated or inconsistent block and when no object has the title
// kPerfProcessObject. Otherwise it returns one sample per instance of the first such object,
// possibly an empty vector. memoryCounter picks which counter title index fills the memory field.
std::optional<std::vector<ProcessSample>> ParseProcessPerfData(std::span<const std::uint8_t> block,
                                                               std::uint32_t memoryCounter) {
    // PERF_DATA_BLOCK: Signature "PERF" (4 wide chars), LittleEndian, Version, Revision,
    // TotalByteLength, HeaderLength, NumObjectTypes, ...
    wchar_t signature[4] = {};
    for (int i = 0; i < 4; ++i) {
        std::uint16_t c = 0;
        if (!ReadAt(block, static_cast<std::uint64_t>(i) * 2, c))
            return std::nullopt;
        signature[i] = static_cast<wchar_t>(c);
    }
    if (std::wstring_view(signature, 4) != L"PERF")
        return std::nullopt;
    DataBlock header{};
    if (!ReadAt(block, kBlockTotalLength, header.totalByteLength) ||
        !ReadAt(block, kBlockTotalLength + 4, header.headerLength) ||
        !ReadAt(block, kBlockTotalLength + 8, header.numObjectTypes))
        return std::nullopt;
    // Cutting the span to the smaller of the declared total and the bytes actually given makes
    // every later ReadAt respect both limits.
    const std::uint64_t end = std::min<std::uint64_t>(header.totalByteLength, block.size());
    block = block.first(static_cast<size_t>(end));
    // The first object starts right after the data block header.
    std::uint64_t object = header.headerLength;
    for (std::uint32_t o = 0; o < header.numObjectTypes; ++o) {
        // PERF_OBJECT_TYPE: TotalByteLength, DefinitionLength, HeaderLength, ObjectNameTitleIndex, ...
        std::uint32_t totalLength = 0, definitionLength = 0, headerLength = 0, titleIndex = 0;
        // A zero object length is rejected because it would make every later object read the same
        // bytes.
        if (!ReadAt(block, object, totalLength) || !ReadAt(block, object + 4, definitionLength) ||
            !ReadAt(block, object + 8, headerLength) || !ReadAt(block, object + 12, titleIndex) ||
            totalLength == 0)
            return std::nullopt;
        if (titleIndex == kPerfProcessObject) {
            std::uint32_t numCounters = 0;
            // NumInstances is signed: a negative count skips the instance loop and yields an empty
            // sample list.
            std::int32_t numInstances = 0;
            if (!ReadAt(block, object + kObjectNumCounters, numCounters) ||
                !ReadAt(block, object + kObjectNumInstances, numInstances))
                return std::nullopt;
            struct Where {
                std::uint32_t size = 0, offset = 0;
                bool found = false;
            } pid, cpu, memory;
            std::uint64_t counter = object + headerLength;
            for (std::uint32_t c = 0; c < numCounters; ++c) {
                // PERF_COUNTER_DEFINITION: ByteLength, CounterNameTitleIndex, ...; CounterSize and
                // CounterOffset are its last two fields.
                std::uint32_t byteLength = 0, nameIndex = 0, size = 0, offset = 0;
                // A ByteLength under 16 is rejected so that the last two fields, read at
                // ByteLength-8 and ByteLength-4, lie past ByteLength and the name index. For
                // example, with a ByteLength of 40, CounterSize is read at +32 and CounterOffset
                // at +36.
                if (!ReadAt(block, counter, byteLength) || !ReadAt(block, counter + 4, nameIndex) ||
                    byteLength < 16 || !ReadAt(block, counter + byteLength - 8, size) ||
                    !ReadAt(block, counter + byteLength - 4, offset))
                    return std::nullopt;
                // If memoryCounter equals the PID or processor-time index, the earlier branch
                // takes the definition and memory stays unfound.
                Where* slot = nameIndex == kPerfIdProcess       ? &pid
                              : nameIndex == kPerfProcessorTime ? &cpu
                              : nameIndex == memoryCounter      ? &memory
                                                                : nullptr;
                // Only the first definition with a given title index is kept, and later duplicates
                // are ignored.
                if (slot && !slot->found)
                    *slot = {size, offset, true};
                counter += byteLength;
            }
            // 8-byte counters are read as signed 64-bit values, and any other size as unsigned
            // 32-bit. A counter not found or read out of range gives 0.
            auto value = [&](std::uint64_t countersAt, const Where& where) -> std::int64_t {
                if (!where.found)
                    return 0;
                if (where.size == 8) {
                    std::int64_t v = 0;
                    return ReadAt(block, countersAt + where.offset, v) ? v : 0;
                }
                std::uint32_t v = 0;
                return ReadAt(block, countersAt + where.offset, v) ? v : 0;
            };
            std::vector<ProcessSample> samples;
            std::uint64_t instance = object + definitionLength;
            for (std::int32_t i = 0; i < numInstances; ++i) {
                // PERF_INSTANCE_DEFINITION: ByteLength, ..., then the PERF_COUNTER_BLOCK (ByteLength first).
                std::uint32_t instanceLength = 0, blockLength = 0;
                // Both lengths must be nonzero so the walk advances. Each counter block starts
                // right after its instance definition, and the next instance follows the counter
                // block.
                if (!ReadAt(block, instance, instanceLength) || instanceLength == 0 ||
                    !ReadAt(block, instance + instanceLength, blockLength) || blockLength == 0)
                    return std::nullopt;
                const std::uint64_t counters = instance + instanceLength;
                // PID and memory are truncated to 32 bits. Processor time keeps the full 64-bit
                // value.
                samples.push_back({static_cast<std::uint32_t>(value(counters, pid)), value(counters, cpu),
                                   static_cast<std::uint32_t>(value(counters, memory))});
                instance = counters + blockLength;
            }
            return samples;
        }
        // Objects other than the process object are skipped by their total length.
        object += totalLength;
    }
    return std::nullopt;
}

// Expects the path and folders already in uppercase. Names under the system or Windows folder must
// match the whole path, while the program-folder entries match as substrings anywhere. For
// example, with the system folder C:\WINDOWS\SYSTEM32, ...\SYSTEM32\CSRSS.EXE is Critical, and
// ...\SYSTEM32\CONHOST.EXE is System only when win8OrLater, otherwise User.
ProcessCategory CategoryOfPath(std::wstring_view upperPath,
                               std::wstring_view upperSystemFolder,
                               std::wstring_view upperWindowsFolder,
                               bool vistaOrLater,
                               bool win8OrLater) {
    const std::wstring sys(upperSystemFolder), win(upperWindowsFolder);
    // The folder and a name starting with a backslash are joined directly, so a folder given with
    // a trailing backslash never matches.
    auto inList = [&](const std::wstring& folder, std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* name : names) {
            if (upperPath == folder + name)
                return true;
        }
        return false;
    };
    auto contains = [&](std::initializer_list<const wchar_t*> parts) {
        for (const wchar_t* part : parts) {
            if (upperPath.find(part) != std::wstring_view::npos)
                return true;
        }
        return false;
    };
    if (inList(sys, {L"\\ALG.EXE", L"\\CSRSS.EXE", L"\\LSASS.EXE", L"\\SERVICES.EXE", L"\\SMSS.EXE",
                     L"\\WINLOGON.EXE"}) ||
        (vistaOrLater && inList(sys, {L"\\WBEM\\WMIPRVSE.EXE", L"\\DWM.EXE", L"\\LSM.EXE", L"\\SLSVC.EXE",
                                      L"\\WININIT.EXE"})))
        return ProcessCategory::Critical;
    if (inList(win, {L"\\EXPLORER.EXE"}) ||
        (vistaOrLater && inList(win, {L"\\SERVICING\\TRUSTEDINSTALLER.EXE"})) ||
        inList(sys, {L"\\TASKMGR.EXE", L"\\WUAUCLT.EXE", L"\\SVCHOST.EXE", L"\\SPOOLSV.EXE"}) ||
        (vistaOrLater && inList(sys, {L"\\TASKHOST.EXE", L"\\MSDTC.EXE", L"\\SPPSVC.EXE", L"\\VSSVC.EXE",
                                      L"\\DLLHOST.EXE", L"\\TASKENG.EXE", L"\\SEARCHINDEXER.EXE",
                                      L"\\SEARCHFILTERHOST.EXE", L"\\SEARCHPROTOCOLHOST.EXE"})) ||
        (win8OrLater && inList(sys, {L"\\CONHOST.EXE", L"\\TASKHOSTEX.EXE"})) ||
        (vistaOrLater &&
         contains({L"\\WINDOWS MEDIA PLAYER\\WMPNETWK.EXE", L"\\WINDOWS DEFENDER\\MPCMDRUN.EXE",
                   L"\\WINDOWS DEFENDER\\MSASCUI.EXE", L"\\WINDOWS SIDEBAR\\SIDEBAR.EXE"})) ||
        (win8OrLater && contains({L"\\COMMON FILES\\MICROSOFT SHARED\\INK\\TABTIP.EXE",
                                  L"\\COMMON FILES\\MICROSOFT SHARED\\INK\\TABTIP32.EXE"})))
        return ProcessCategory::System;
    return ProcessCategory::User;
}

// Strips one or two leading backslashes and takes the first two components as the device. For
// example, \Device\HarddiskVolume2\x\y.exe gives the device \Device\HarddiskVolume2 and the rest
// x\y.exe. Letters A to Z are then tried through targetOf, and the first ASCII case-insensitive
// match returns something like C:\x\y.exe. It returns an empty string when the path has fewer than
// two separators after stripping or no letter maps.
std::wstring DevicePathToDosPath(std::wstring_view path,
                                 const std::function<std::wstring(wchar_t letter)>& targetOf) {
    if (path.starts_with(L"\\\\"))
        path.remove_prefix(2);
    else if (path.starts_with(L"\\"))
        path.remove_prefix(1);
    const size_t first = path.find(L'\\');
    if (first == std::wstring_view::npos)
        return {};
    const size_t second = path.find(L'\\', first + 1);
    if (second == std::wstring_view::npos)
        return {};
    const std::wstring device = L"\\" + std::wstring(path.substr(0, second));
    const std::wstring_view rest = path.substr(second + 1);
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        if (UpperAscii(targetOf(letter)) == UpperAscii(device))
            return std::wstring(1, letter) + L":\\" + std::wstring(rest);
    }
    return {};
}

std::wstring CleanImagePath(std::wstring_view path, std::wstring_view windowsFolder) {
    std::wstring out(path);
    if (out.starts_with(L"\\??\\"))
        out.erase(0, 4);
    static constexpr std::wstring_view kRoot = L"\\SYSTEMROOT\\";
    if (UpperAscii(std::wstring_view(out).substr(0, kRoot.size())) == kRoot)
        out = std::wstring(windowsFolder) + L"\\" + out.substr(kRoot.size());
    return out;
}

// Rows with PID 0 or a delta of zero or less are left unchanged and not counted. Each other row
// becomes its percentage of sum, rounded by nearbyint (ties to even in the default mode), and a
// sum of 0 gives 0. For example, six rows of 1 with a sum of 6 each give 16.67, which rounds to 17
// for a total of 102. Two of them then drop to 16, and the function returns 100.
std::int64_t ApplyCpuShares(std::vector<CpuDelta*>& rows, std::int64_t sum) {
    std::int64_t total = 0;
    std::vector<std::pair<double, CpuDelta*>> roundedUp;  // how much rounding added, per row
    for (CpuDelta* row : rows) {
        if (row->pid == 0 || row->value <= 0)
            continue;
        const double exact =
            sum > 0 ? static_cast<double>(row->value) / static_cast<double>(sum) * 100.0 : 0.0;
        row->value = static_cast<std::int64_t>(std::nearbyint(exact));
        if (static_cast<double>(row->value) > exact)
            roundedUp.emplace_back(static_cast<double>(row->value) - exact, row);
        total += row->value;
    }
    // Rounded one by one, many shares can add up to more than the whole; the rows rounded up the
    // most give the excess back, so the idle share (100 - total) is never negative.
    std::sort(roundedUp.begin(), roundedUp.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [added, row] : roundedUp) {
        if (total <= 100)
            break;
        --row->value;
        --total;
    }
    // This is the total after trimming. It can still exceed 100 only if there are too few
    // rounded-up rows to give the excess back.
    return total;
}
