// performance/process_manager.h — the process list engine: one pass a second over the running
// processes, rows kept across passes so that CPU time becomes a share of the interval, categories
// of Windows' own processes, ending processes and priority classes with the real outcome. The
// processes come from a ProcessSource: the performance data's process object where the system
// gives it, else the system's process list. Knows no windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "performance/process_rules.h"
#include "platform/tree_list/tree_model.h"

struct TTreeData_PM {
    std::wstring FullPath;
    std::wstring Name;
    std::wstring ExeName;
    std::wstring Folder;
    std::wstring Description;
    std::wstring Company;
    std::wstring Version;
    std::uint8_t Priority = 0;  // 0 unknown, 1 idle ... 6 real time
    std::uint32_t Memory = 0;
    std::uint32_t PID = 0;
    std::int64_t CPU = 0;  // share in percent after a pass
    std::int64_t LastCPUTime = 0;
    bool CpuSampled = false;  // LastCPUTime holds a pass's reading (a new process's may be 0)
    bool Seen = false;
    bool IsCritical = false;
    bool IsSystem = false;
    bool AccessDenied = false;
    int ImageIndex = -1;
    bool IsService = false;
};

class ProcessSource {
public:
    virtual ~ProcessSource() = default;
    // Every process once; nullopt when the source cannot be read now.
    [[nodiscard]] virtual std::optional<std::vector<ProcessSample>> Read() = 0;
    [[nodiscard]] virtual const wchar_t* Name() const = 0;
};
// The performance data's process object (HKEY_PERFORMANCE_DATA "230").
[[nodiscard]] std::unique_ptr<ProcessSource> MakePerfDataSource(bool vistaOrLater);
// The system's process list (one call for every process with its times and working set).
[[nodiscard]] std::unique_ptr<ProcessSource> MakeSnapshotSource();
// The performance data when a read of it lists processes, else the snapshot.
[[nodiscard]] std::unique_ptr<ProcessSource> MakeProcessSource(bool vistaOrLater);

enum class ProcessActionOutcome {
    Done,
    Refused,  // a critical system process: not asked at all
    Failed,   // the system said no; `error` says why
};
struct ProcessActionResult {
    ProcessActionOutcome outcome = ProcessActionOutcome::Done;
    DWORD error = 0;
};

class TProcessManager {
public:
    using Model = TreeModel<TTreeData_PM>;
    using Node = Model::Node;

    TProcessManager(Model& tree, std::unique_ptr<ProcessSource> source);
    TProcessManager(const TProcessManager&) = delete;
    TProcessManager& operator=(const TProcessManager&) = delete;

    // One pass: new processes get a row, gone ones lose theirs, every row its CPU share of the time
    // since the last pass. False (rows unchanged) when the source cannot be read.
    bool Update();
    // Ends the row's process and waits for it to end; critical processes and ids below 8 refused.
    ProcessActionResult TerminateProcess(Node* node);
    // Sets the priority class (1 idle .. 5 high); the row shows it only when the system took it.
    ProcessActionResult ChangePriority(Node* node, std::uint8_t priority);

    [[nodiscard]] Node* FindProcessNode(std::uint32_t pid) const;
    void DefaultEvent_HeaderClick(int column);
    void SortTree();

    const ProcessSource& Source() const { return *source_; }

    std::wstring STRING_DISPLAYNAME_IDLEPROC = L"Idle";
    std::int64_t LAST_CPU_PERCENTUSED = 0;
    bool is_Vista_or_newer = true;
    bool is_Win8_or_newer = true;
    int SortColumn = 0;
    SortDirection SortOrder = SortDirection::Ascending;

private:
    void AddOrUpdateProcessNode(const ProcessSample& sample, std::int64_t& sum);
    void FillNewRow(TTreeData_PM& row);

    Model& tree_;
    std::unique_ptr<ProcessSource> source_;
    std::vector<std::uint32_t> servicePids_;
    bool servicePidsRead_ = false;
};

// Column order: 0 name (case ignored), 1 description, 2 CPU and 3 memory (larger first), 4 priority.
[[nodiscard]] int CompareProcessRows(const TTreeData_PM& a, const TTreeData_PM& b, int column);
