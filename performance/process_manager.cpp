/*
 * Reads the running processes from one of two sources behind ProcessSource and keeps a tree of
 * rows, one per process id, across passes. Update marks every row unseen, lets
 * AddOrUpdateProcessNode find or create each sampled process's row (FillNewRow fills a new one
 * once with path, version texts, category and service flag), deletes rows left unseen, then turns
 * raw CPU time deltas into shares through ApplyCpuShares. TerminateProcess and ChangePriority act
 * on a row's process and report the system's answer. Sorting goes through CompareProcessRows with
 * the manager's SortColumn and SortOrder.
 */
#include "performance/process_manager.h"

#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/environment.h"
#include "core/files.h"
#include "core/strings.h"
#include "core/trim.h"
#include "core/win_handles.h"
#include "performance/autostart_rules.h"

namespace {
class PerfDataSource final : public ProcessSource {
public:
    // The memory counter is fixed at construction: the private working set counter on Vista or
    // later, the working set counter before.
    explicit PerfDataSource(bool vistaOrLater)
        : memoryCounter_(vistaOrLater ? kPerfWorkingSetPrivate : kPerfWorkingSet) {}
    // buffer_ lives across calls, so once it has grown to fit, later passes read in a single call.
    std::optional<std::vector<ProcessSample>> Read() override {
        if (buffer_.empty())
            buffer_.resize(128 * 1024);
        for (;;) {
            DWORD size = static_cast<DWORD>(buffer_.size());
            DWORD type = 0;
            const LSTATUS status =
                RegQueryValueExW(HKEY_PERFORMANCE_DATA, L"230", nullptr, &type, buffer_.data(), &size);
            // The buffer grows by 64 KiB per retry up to 64 MiB; at the cap the loop stops with
            // ERROR_MORE_DATA still in status, and Read returns nullopt.
            if (status == ERROR_MORE_DATA && buffer_.size() < (64u << 20)) {
                buffer_.resize(buffer_.size() + 64 * 1024);
                continue;
            }
            RegCloseKey(HKEY_PERFORMANCE_DATA);
            if (status != ERROR_SUCCESS)
                return std::nullopt;
            // size now holds the byte count the system wrote, so only that part of the buffer is
            // parsed.
            return ParseProcessPerfData(std::span(buffer_.data(), size), memoryCounter_);
        }
    }
    const wchar_t* Name() const override { return L"performance data"; }

private:
    std::uint32_t memoryCounter_;
    std::vector<std::uint8_t> buffer_;
};

// The system's process list (NtQuerySystemInformation, class 5): every process with its times and
// working set in one call; ntdll has it from Windows NT on.
class SnapshotSource final : public ProcessSource {
public:
    std::optional<std::vector<ProcessSample>> Read() override {
        using Query = LONG(WINAPI*)(SYSTEM_INFORMATION_CLASS, void*, ULONG, ULONG*);
        // Looked up once per program run; without the export every Read returns nullopt.
        static const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
        if (!query)
            return std::nullopt;
        if (buffer_.empty())
            buffer_.resize(256 * 1024);
        LONG status = 0;
        for (;;) {
            ULONG needed = 0;
            status =
                query(SystemProcessInformation, buffer_.data(), static_cast<ULONG>(buffer_.size()), &needed);
            constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004L);
            // Retries only while the system answers kInfoLengthMismatch and the buffer is under 64
            // MiB; any other status ends the loop.
            if (status != kInfoLengthMismatch || buffer_.size() >= (64u << 20))
                break;
            // Grows to the larger of double the size or the reported need plus 64 KiB, e.g. 256
            // KiB with 300 KiB needed becomes 364 KiB.
            buffer_.resize(std::max<size_t>(buffer_.size() * 2, needed + 64 * 1024));
        }
        // kInfoLengthMismatch is negative as a LONG, so hitting the size cap also lands here and
        // yields nullopt.
        if (status < 0)
            return std::nullopt;
        std::vector<ProcessSample> samples;
        size_t offset = 0;
        for (;;) {
            // Stops before an entry header would run past the buffer's end.
            if (offset + sizeof(SYSTEM_PROCESS_INFORMATION) > buffer_.size())
                break;
            SYSTEM_PROCESS_INFORMATION info;
            // Copied out rather than cast in place, so an entry at any offset is read without
            // alignment concerns.
            std::memcpy(&info, buffer_.data() + offset, sizeof(info));
            ProcessSample sample;
            sample.pid = static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(info.UniqueProcessId));
            sample.cpuTime = info.UserTime.QuadPart + info.KernelTime.QuadPart;
            // Clamped to 32 bits: a working set of 5 GiB is reported as 0xFFFFFFFF.
            sample.memory = static_cast<std::uint32_t>(
                std::min<SIZE_T>(info.VirtualMemoryCounters.WorkingSetSize, 0xFFFFFFFFu));
            samples.push_back(sample);
            // Entries chain by relative offset; a zero offset marks the last one.
            if (info.NextEntryOffset == 0)
                break;
            offset += info.NextEntryOffset;
        }
        return samples;
    }
    const wchar_t* Name() const override { return L"system process list"; }

private:
    std::vector<std::uint8_t> buffer_;
};

// Maps a priority class to the row's index 0..6; 0 stays 0 (unknown), and any value not listed
// falls back to 3, the normal index.
std::uint8_t PriorityIndex(DWORD priorityClass) {
    switch (priorityClass) {
        case 0:
            return 0;
        case IDLE_PRIORITY_CLASS:
            return 1;
        case BELOW_NORMAL_PRIORITY_CLASS:
            return 2;
        case NORMAL_PRIORITY_CLASS:
            return 3;
        case ABOVE_NORMAL_PRIORITY_CLASS:
            return 4;
        case HIGH_PRIORITY_CLASS:
            return 5;
        case REALTIME_PRIORITY_CLASS:
            return 6;
        default:
            return 3;
    }
}

// Returns the device target of a drive letter, e.g. for L'C' the target of "C:", or an empty
// string when the query fails.
std::wstring DosDeviceOf(wchar_t letter) {
    const wchar_t drive[] = {letter, L':', 0};
    wchar_t target[1024] = {};
    return QueryDosDeviceW(drive, target, 1024) ? std::wstring(target) : std::wstring();
}

std::vector<std::uint32_t> ServiceProcessIds() {
    std::vector<std::uint32_t> pids;
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE));
    if (!manager)
        return pids;
    DWORD needed = 0, count = 0, resume = 0;
    // A first call with no buffer only learns the byte count needed; its failure is expected and
    // ignored.
    EnumServicesStatusExW(manager.Get(), SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_ACTIVE, nullptr, 0,
                          &needed, &count, &resume, nullptr);
    // 4 KiB of slack covers services that start between the two calls; resume is reset so the
    // second call lists from the start.
    std::vector<std::uint8_t> buffer(needed + 4096);
    resume = 0;
    if (!EnumServicesStatusExW(manager.Get(), SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_ACTIVE,
                               buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &count, &resume,
                               nullptr))
        return pids;
    const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
    // Only the entries returned by this one call are collected; if it fails the list is empty, so
    // no row is marked a service.
    for (DWORD i = 0; i < count; ++i)
        pids.push_back(services[i].ServiceStatusProcess.dwProcessId);
    return pids;
}
}  // namespace

std::unique_ptr<ProcessSource> MakePerfDataSource(bool vistaOrLater) {
    return std::make_unique<PerfDataSource>(vistaOrLater);
}
std::unique_ptr<ProcessSource> MakeSnapshotSource() {
    return std::make_unique<SnapshotSource>();
}
std::unique_ptr<ProcessSource> MakeProcessSource(bool vistaOrLater) {
    auto perf = MakePerfDataSource(vistaOrLater);
    // The performance data source is read once here as a probe, and kept only if that read
    // succeeds and lists some process id above 8.
    const auto samples = perf->Read();
    // The performance data counts only when it lists processes with their ids (not just the idle one).
    if (samples &&
        std::count_if(samples->begin(), samples->end(), [](const ProcessSample& s) { return s.pid > 8; }) > 0)
        return perf;
    return MakeSnapshotSource();
}

int CompareProcessRows(const TTreeData_PM& a, const TTreeData_PM& b, int column) {
    switch (column) {
        case 1:
            // Three-way compare of descriptions with exact case.
            return a.Description.compare(b.Description) < 0 ? -1 : (a.Description == b.Description ? 0 : 1);
        case 2:
            // CPU and memory are inverted so the larger value sorts first in ascending order.
            return a.CPU > b.CPU ? -1 : (a.CPU < b.CPU ? 1 : 0);
        case 3:
            return a.Memory > b.Memory ? -1 : (a.Memory < b.Memory ? 1 : 0);
        case 4:
            return a.Priority < b.Priority ? -1 : (a.Priority > b.Priority ? 1 : 0);
        default:
            return CompareUpperAscii(a.Name, b.Name);
    }
}

TProcessManager::TProcessManager(Model& tree, std::unique_ptr<ProcessSource> source)
    : tree_(tree), source_(std::move(source)) {
    // The low byte of GetVersion's low word is the major version, the high byte the minor; Windows
    // 8 counts as 6.2 or later, 10 or later, or the global flag.
    const unsigned major = LOBYTE(LOWORD(GetVersion()));
    is_Vista_or_newer = major > 5;
    is_Win8_or_newer = gIsWin8OrLater || major >= 10 || (major == 6 && HIBYTE(LOWORD(GetVersion())) >= 2);
}

TProcessManager::Node* TProcessManager::FindProcessNode(std::uint32_t pid) const {
    // Linear walk over every node in tree order; nullptr when no row has the id.
    for (Node* node = tree_.GetFirst(); node; node = tree_.GetNext(node)) {
        if (node->Data.PID == pid)
            return node;
    }
    return nullptr;
}

bool TProcessManager::Update() {
    auto samples = source_->Read();
    if (!samples)
        return false;
    // Every change to the tree in this pass happens inside the bracket.
    TreeUpdateBracket bracket(tree_);
    const size_t before = tree_.RootNodeCount();
    tree_.ForEach([](Node& node) { node.Data.Seen = false; });
    // Cleared each pass so that the service list is read at most once per pass, and only when a
    // new row needs it.
    servicePidsRead_ = false;
    std::int64_t sum = 0;
    for (const ProcessSample& sample : *samples)
        AddOrUpdateProcessNode(sample, sum);
    // Rows of processes that no longer appear, and rows left unseen by AddOrUpdateProcessNode, are
    // removed here.
    tree_.DeleteIf([](Node& node) { return !node.Data.Seen; });

    std::vector<CpuDelta> deltas;
    std::vector<CpuDelta*> pointers;
    deltas.reserve(tree_.RootNodeCount());
    // sum holds the total of all rows' raw deltas, which ApplyCpuShares uses with the collected
    // deltas to compute shares.
    tree_.ForEach([&](Node& node) { deltas.push_back({node.Data.PID, node.Data.CPU}); });
    for (CpuDelta& delta : deltas)
        pointers.push_back(&delta);
    LAST_CPU_PERCENTUSED = ApplyCpuShares(pointers, sum);
    size_t i = 0;
    // deltas[i] pairs with a node only because ForEach visits the rows in the same order as when
    // deltas was built, with no change to the tree in between.
    tree_.ForEach([&](Node& node) {
        // The Idle row (id 0) gets the remainder, e.g. 100 - 37 = 63 when 37 percent is used.
        node.Data.CPU = node.Data.PID == 0 ? 100 - LAST_CPU_PERCENTUSED : deltas[i].value;
        ++i;
    });
    // Sorting happens only when the row count differs from the start of the pass; otherwise the
    // existing order is kept.
    if (tree_.RootNodeCount() != before)
        SortTree();
    tree_.ContentChanged();
    return true;
}

void TProcessManager::FillNewRow(TTreeData_PM& row) {
    const std::uint32_t pid = row.PID;
    // Ids up to 8 are not opened: they get "N/A" and are marked critical.
    if (pid <= 8) {
        row.Description = L"N/A";
        row.IsCritical = true;
        return;
    }
    UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    // On Vista or later a failed full open marks the row as access denied and critical, then
    // retries with limited rights, which are enough for the image file name.
    if (!process && is_Vista_or_newer) {
        row.AccessDenied = true;
        row.IsCritical = true;
        process.Reset(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    }
    std::wstring path;
    if (process) {
        std::wstring device(1024, L'\0');
        const DWORD length = GetProcessImageFileNameW(process.Get(), device.data(), 1024);
        // Trimmed to the returned length; zero length leaves path empty.
        device.resize(length);
        if (length)
            path = DevicePathToDosPath(device, DosDeviceOf);
    }
    // Run even when no path was found.
    path = CleanImagePath(path, gWindowsFolder);
    row.FullPath = path;
    std::wstring text;
    if (GetFileVersionText(path, L"FileDescription", text))
        row.Description = text;
    if (GetFileVersionText(path, L"CompanyName", text))
        row.Company = text;
    if (GetFileVersionText(path, L"FileVersion", text))
        row.Version = text;
    const size_t slash = path.find_last_of(L'\\');
    // Without a backslash, name and folder stay as preset and no category is applied.
    if (slash != std::wstring::npos) {
        row.Name = row.ExeName = path.substr(slash + 1);
        row.Folder = path.substr(0, slash + 1);
        const ProcessCategory category =
            CategoryOfPath(UpperAscii(path), UpperAscii(gSystemFolder), UpperAscii(gWindowsFolder),
                           is_Vista_or_newer, is_Win8_or_newer);
        row.IsCritical = row.IsCritical || category == ProcessCategory::Critical;
        row.IsSystem = category == ProcessCategory::System;
    }
    if (!servicePidsRead_) {
        servicePids_ = ServiceProcessIds();
        servicePidsRead_ = true;
    }
    // The row is a service when its id matches any id the service manager reported.
    row.IsService = std::find(servicePids_.begin(), servicePids_.end(), pid) != servicePids_.end();
}

void TProcessManager::AddOrUpdateProcessNode(const ProcessSample& sample, std::int64_t& sum) {
    Node* node = FindProcessNode(sample.pid);
    if (!node) {
        TTreeData_PM row;
        row.PID = sample.pid;
        // New rows get a preset name by id (0 Idle, 4 and 8 System); FillNewRow overwrites it when
        // it finds a path.
        row.Name = row.ExeName =
            sample.pid == 0 ? L"Idle" : (sample.pid == 4 || sample.pid == 8 ? L"System" : L"");
        FillNewRow(row);
        if (UpperAscii(row.Name) == L"SYSTEM" && sample.pid <= 8)
            row.IsCritical = true;
        node = tree_.AddChild(nullptr, std::move(row));
    }
    TTreeData_PM& row = node->Data;
    // A row with neither name nor description stays unseen, so Update deletes it in this same
    // pass.
    if (Trim(row.Name).empty() && Trim(row.Description).empty()) {
        row.Seen = false;
        return;
    }
    row.Seen = true;
    // The first pass of a row has no earlier reading, so its CPU delta is 0 and it adds nothing to
    // sum.
    if (row.CpuSampled) {
        row.CPU = sample.cpuTime - row.LastCPUTime;
        sum += row.CPU;
    } else {
        row.CPU = 0;
    }
    row.LastCPUTime = sample.cpuTime;
    row.CpuSampled = true;
    // The Idle row always shows 20000 for memory instead of its sample.
    row.Memory = sample.pid == 0 ? 20000 : sample.memory;
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, sample.pid));
    // When the process cannot be opened, the row keeps its previous priority.
    if (process)
        row.Priority = PriorityIndex(GetPriorityClass(process.Get()));
}

ProcessActionResult TProcessManager::TerminateProcess(Node* node) {
    // The check runs before any open, so refused rows never reach the system.
    if (!node || node->Data.PID < 8 || node->Data.IsCritical)
        return {ProcessActionOutcome::Refused, 0};
    UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, node->Data.PID));
    if (!process)
        return {ProcessActionOutcome::Failed, GetLastError()};
    if (!::TerminateProcess(process.Get(), 0))
        return {ProcessActionOutcome::Failed, GetLastError()};
    // Reported as ended only once it has.
    if (WaitForSingleObject(process.Get(), 5000) != WAIT_OBJECT_0)
        return {ProcessActionOutcome::Failed, WAIT_TIMEOUT};
    // The node is freed here, so the caller must not use it after a Done result.
    tree_.DeleteNode(node);
    return {};
}

ProcessActionResult TProcessManager::ChangePriority(Node* node, std::uint8_t priority) {
    // Indexed by the same numbering as PriorityIndex; index 6 (real time) is outside the accepted
    // range 1..5.
    static constexpr DWORD kClasses[] = {0,
                                         IDLE_PRIORITY_CLASS,
                                         BELOW_NORMAL_PRIORITY_CLASS,
                                         NORMAL_PRIORITY_CLASS,
                                         ABOVE_NORMAL_PRIORITY_CLASS,
                                         HIGH_PRIORITY_CLASS};
    // Parameters are checked before the refusal rule, so a bad priority on a critical row reports
    // Failed.
    if (!node || priority < 1 || priority > 5)
        return {ProcessActionOutcome::Failed, ERROR_INVALID_PARAMETER};
    if (node->Data.PID < 8 || node->Data.IsCritical)
        return {ProcessActionOutcome::Refused, 0};
    UniqueHandle process(
        OpenProcess(PROCESS_SET_INFORMATION | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, node->Data.PID));
    if (!process || !SetPriorityClass(process.Get(), kClasses[priority]))
        return {ProcessActionOutcome::Failed, GetLastError()};
    // The row shows the class read back from the system, not the requested one.
    node->Data.Priority = PriorityIndex(GetPriorityClass(process.Get()));
    tree_.ContentChanged();
    return {};
}

void TProcessManager::DefaultEvent_HeaderClick(int column) {
    // Clicking the sorted ascending column flips it to descending; any other click, or a click on
    // a descending column, sorts ascending.
    SortOrder = column == SortColumn && SortOrder == SortDirection::Ascending ? SortDirection::Descending
                                                                              : SortDirection::Ascending;
    SortColumn = column;
    SortTree();
}

void TProcessManager::SortTree() {
    const int column = SortColumn;
    // The column is copied so the comparator keeps the value it had when sorting began.
    tree_.Sort(
        nullptr,
        [column](const TTreeData_PM& a, const TTreeData_PM& b) { return CompareProcessRows(a, b, column); },
        SortOrder, false);
}
