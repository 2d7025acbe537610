// performance/service_manager.h — the service manager's engine: every Windows service (drivers
// excluded) as one row with its start type, state and community rating; start with the services it
// needs, stop with the services that need it, start-type changes recorded in the backup journal
// first. Knows no windows: the page and the start page's advisor both use it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/operation_hooks.h"
#include "performance/service_rules.h"
#include "platform/tree_list/tree_model.h"

// One row of the service manager's tree.
struct TTreeData_Dienst {
    std::wstring RegName;  // the service's key name
    std::wstring Name;     // display name
    std::wstring Beschreibung;
    std::wstring ImagePath;
    bool ImagePath_Missing = false;
    std::int32_t Status = 0;     // kServiceStopped, kServiceRunning, 0 for the other states
    std::int32_t Autostart = 0;  // kStartAutomatic ... kStartDelayed; 0 for boot and system start
    float Community_average = 0.0f;
    std::int32_t Community_count = 0;
    bool Untouchable = false;  // listed in data\Services-fixed.ini
    std::wstring UntouchableReason;
};

// A service as the service control manager reports it at one moment.
struct ServiceSnapshotEntry {
    std::wstring name;
    std::wstring displayName;
    std::wstring description;
    std::wstring binaryPath;
    DWORD type = 0;
    DWORD state = 0;
    DWORD startType = 0;
    bool delayed = false;
    std::vector<std::wstring> dependsOn;  // service names; groups left out
};
// Every Win32 service (own and shared processes); drivers are not listed.
[[nodiscard]] std::vector<ServiceSnapshotEntry> ReadServiceSnapshot(bool readDelayedFlag);

// How a start, stop or start-type change ended, for the page's message.
enum class ServiceOutcomeKind {
    Done,
    SystemError,   // `error` says why (Win32)
    StoppedAgain,  // started, but stopped again at once
    NotStopped,    // the stop was refused
    TimedOut,      // still pending when the wait ended
    NoBackup,      // the backup file could not be made: nothing changed
    NotFound,      // no such service (any more)
};
struct ServiceOutcome {
    ServiceOutcomeKind kind = ServiceOutcomeKind::Done;
    DWORD error = 0;
    [[nodiscard]] bool Ok() const noexcept { return kind == ServiceOutcomeKind::Done; }
};

// Starts or stops one service and waits until it runs (or stopped), at most `timeoutMs`, asking the
// hooks after each 100 ms. Neither waits for a service whose check point goes backwards.
[[nodiscard]] ServiceOutcome StartServiceTimed(const std::wstring& service,
                                               DWORD timeoutMs,
                                               const OperationHooks& hooks);
[[nodiscard]] ServiceOutcome StopServiceTimed(const std::wstring& service,
                                              DWORD timeoutMs,
                                              const OperationHooks& hooks);

struct ServiceManagerPlaces {
    std::wstring fixedFile;     // data\Services-fixed.ini
    std::wstring ratingsFile;   // data\services.dat
    std::wstring backupFolder;  // <program folder>\Backups
    std::wstring fixedSection;  // the Windows version's section of the fixed list
    bool vistaOrLater = true;   // delayed automatic start exists
    DWORD timeoutMs = 6000;     // per service
};
[[nodiscard]] ServiceManagerPlaces DefaultServiceManagerPlaces();

class ServiceManager {
public:
    using Model = TreeModel<TTreeData_Dienst>;
    using Node = Model::Node;

    explicit ServiceManager(Model& tree, ServiceManagerPlaces places = DefaultServiceManagerPlaces());
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    // Rebuilds every row from a fresh snapshot, the fixed list and the ratings.
    void READ(const OperationHooks& hooks = {});
    // Automatic (or delayed) and rated useless by the community; usable without any window.
    [[nodiscard]] static bool is_Unneeded(const TTreeData_Dienst& row);
    // Rows, hidden ones included, that are not untouchable and unneeded.
    [[nodiscard]] int Count_Running_Unneeded() const;

    // Starts the row's service after the services it needs (the last found first); a disabled
    // service on the way becomes manual, recorded in the backup first.
    ServiceOutcome StartWithDependencies(Node* node, const OperationHooks& hooks = {});
    // Stops the services that need the row's service, then the service itself.
    ServiceOutcome StopWithDependents(Node* node, const OperationHooks& hooks = {});
    // 2 automatic, 3 manual, 4 disabled, 99 delayed automatic (automatic before Vista). The old
    // Start and DelayedAutostart values are recorded first; no change without that record.
    ServiceOutcome ChangeAutoStartType(Node* node, std::int32_t changeTo);

    int Total = 0;
    int Running = 0;
    int Voted = 0;
    std::wstring backupfile;  // the page's "SM" backup; empty until the first change

private:
    const ServiceSnapshotEntry* Find(const std::wstring& name) const;
    bool StartOrContinueBackup();
    // Records Start (and DelayedAutostart) of the service, then writes the start type through the
    // service control manager.
    ServiceOutcome SetStartType(const std::wstring& name, std::int32_t changeTo);

    Model& tree_;
    ServiceManagerPlaces places_;
    std::vector<ServiceSnapshotEntry> snapshot_;
};
