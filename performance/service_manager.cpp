/*
 * Reads every Win32 service from the service control manager into snapshot_ and turns each into a
 * tree row, joined with the fixed list of untouchable services and the community ratings. Start
 * and stop walk dependency links built from the snapshot and drive each service through
 * StartServiceTimed or StopServiceTimed, which poll its status until it reaches the wanted state
 * or the time runs out. Start-type changes first record the old Start and DelayedAutostart values
 * in one backup file per manager, then change the configuration. READ must run before the other
 * operations, since Find only knows services in the last snapshot, and later starts, stops and
 * changes do not refresh that snapshot.
 */
#include "performance/service_manager.h"

#include <chrono>
#include <cstring>

#include "core/backup_journal.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/win_handles.h"
#include "performance/ratings_client.h"

namespace {
// The trailing backslash lets kServicesKey + name form a service's full key path.
constexpr wchar_t kServicesKey[] = L"SYSTEM\\CurrentControlSet\\Services\\";

// Splits a double-null-terminated list into its strings, stopping at the first empty one; a null
// list yields an empty vector. Entries starting with SC_GROUP_IDENTIFIERW name load order groups,
// not services, and are dropped, so RpcSs\0+Group\0\0 yields only RpcSs.
std::vector<std::wstring> MultiText(const wchar_t* list) {
    std::vector<std::wstring> out;
    for (const wchar_t* p = list; p && *p; p += wcslen(p) + 1) {
        if (*p != SC_GROUP_IDENTIFIERW)
            out.emplace_back(p);
    }
    return out;
}

// Folds each pending state into the state it is heading for, so a stopping service already counts
// as stopped and a starting one as running; paused and other states give 0.
std::int32_t StatusOf(DWORD state) {
    switch (state) {
        case SERVICE_STOPPED:
        case SERVICE_STOP_PENDING:
            return kServiceStopped;
        case SERVICE_RUNNING:
        case SERVICE_START_PENDING:
            return kServiceRunning;
        default:
            return 0;
    }
}

// The delayed flag matters only for automatic start; boot and system start give 0.
std::int32_t AutostartOf(const ServiceSnapshotEntry& service) {
    switch (service.startType) {
        case SERVICE_AUTO_START:
            return service.delayed ? kStartDelayed : kStartAutomatic;
        case SERVICE_DEMAND_START:
            return kStartManual;
        case SERVICE_DISABLED:
            return kStartDisabled;
        default:
            return 0;
    }
}

// Waits until `wanted` or the time runs out; the last status read.
SERVICE_STATUS WaitForState(SC_HANDLE service, DWORD wanted, DWORD timeoutMs, const OperationHooks& hooks) {
    // If even the first query fails, the zeroed status is returned; its state 0 matches no service
    // state, so StartServiceTimed falls through to NotStarted and StopServiceTimed reports
    // NotStopped.
    SERVICE_STATUS status{};
    if (!QueryServiceStatus(service, &status))
        return status;
    // The timeout runs from the first query on a monotonic clock, so clock changes neither stretch
    // nor cut the wait; a timeoutMs of 0 returns right after the first query.
    const auto start = std::chrono::steady_clock::now();
    while (status.dwCurrentState != wanted) {
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs))
            break;
        // The check point is kept from before the sleep; a progressing service raises it, so a
        // lower value after the poll ends the wait early with the state just read.
        const DWORD checkPoint = status.dwCheckPoint;
        Sleep(100);
        (void)hooks.Continue();  // serves the page; a running start or stop is not abandoned
        SERVICE_STATUS next{};
        // A failed poll ends the loop but keeps the previous status, so the caller sees the last
        // state actually read.
        if (!QueryServiceStatus(service, &next))
            break;
        status = next;
        if (status.dwCheckPoint < checkPoint)
            break;
    }
    return status;
}

// The services a service needs as its key stores them, for service managers that do not report
// them with the configuration (Wine's).
std::vector<std::wstring> StoredDependencies(const std::wstring& name) {
    // A missing key or a value that is not REG_MULTI_SZ both give no dependencies rather than an
    // error.
    auto key = OpenKey(HKEY_LOCAL_MACHINE, kServicesKey + name, RegAccessRead());
    if (!key)
        return {};
    auto value = QueryValue(*key, L"DependOnService");
    if (!value || value->type != REG_MULTI_SZ)
        return {};
    // The buffer is sized in whole characters plus one null, and another null is appended after
    // the copy, so the text is double-null terminated even when the stored value lacks its
    // terminators; an odd trailing byte is dropped. For 8 bytes holding A\0B\0 the text becomes
    // A\0B\0\0\0 and MultiText yields A and B.
    std::wstring text(value->bytes.size() / sizeof(wchar_t) + 1, L'\0');
    std::memcpy(text.data(), value->bytes.data(), value->bytes.size() / sizeof(wchar_t) * sizeof(wchar_t));
    text += L'\0';
    return MultiText(text.c_str());
}

// Why a service that was asked to start is not running: it stopped again with an exit code, or
// the start call itself failed.
ServiceOutcome NotStarted(SC_HANDLE service, DWORD startError) {
    // Only a service found stopped with a nonzero exit code counts as stopped again; then the
    // service-specific code replaces ERROR_SERVICE_SPECIFIC_ERROR so the message shows the
    // service's own code. Anything else, a failed status query included, reports startError.
    SERVICE_STATUS status{};
    if (QueryServiceStatus(service, &status) && status.dwCurrentState == SERVICE_STOPPED &&
        status.dwWin32ExitCode != NO_ERROR)
        return {ServiceOutcomeKind::StoppedAgain, status.dwWin32ExitCode == ERROR_SERVICE_SPECIFIC_ERROR
                                                      ? status.dwServiceSpecificExitCode
                                                      : status.dwWin32ExitCode};
    return {ServiceOutcomeKind::SystemError, startError};
}

ServiceOutcome Failure(DWORD error) {
    return {ServiceOutcomeKind::SystemError, error};
}
}  // namespace

// Opens each enumerated service for its configuration and description; one that cannot be opened
// keeps only the enumeration's fields, with startType 0. readDelayedFlag decides whether
// DelayedAutostart is read at all. An unopenable manager or a failed enumeration gives an empty
// list.
std::vector<ServiceSnapshotEntry> ReadServiceSnapshot(bool readDelayedFlag) {
    std::vector<ServiceSnapshotEntry> out;
    UniqueScHandle manager(
        OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE));
    if (!manager)
        return out;
    std::vector<std::uint8_t> buffer;
    DWORD needed = 0, count = 0, resume = 0;
    // The first call passes an empty buffer and fails with ERROR_MORE_DATA; the buffer then grows
    // by the reported size and resume goes back to 0, so the next call starts over and the whole
    // list lands in one buffer with count covering it. Any other error returns the empty list.
    for (;;) {
        const BOOL ok = EnumServicesStatusExW(
            manager.Get(), SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_STATE_ALL, buffer.data(),
            static_cast<DWORD>(buffer.size()), &needed, &count, &resume, nullptr);
        if (ok || GetLastError() != ERROR_MORE_DATA) {
            if (!ok)
                return out;
            break;
        }
        buffer.resize(buffer.size() + needed);
        resume = 0;
    }
    // The entries' string pointers point into buffer, which stays alive through the loop while
    // they are copied into each entry.
    const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
    std::vector<std::uint8_t> config;
    for (DWORD i = 0; i < count; ++i) {
        ServiceSnapshotEntry entry;
        entry.name = services[i].lpServiceName ? services[i].lpServiceName : L"";
        entry.displayName = services[i].lpDisplayName ? services[i].lpDisplayName : L"";
        entry.type = services[i].ServiceStatusProcess.dwServiceType;
        entry.state = services[i].ServiceStatusProcess.dwCurrentState;
        UniqueScHandle service(OpenServiceW(manager.Get(), entry.name.c_str(), SERVICE_QUERY_CONFIG));
        if (service) {
            DWORD size = 0;
            // The first query only reports the needed size; adding the struct's size keeps the
            // buffer at least struct-sized even when size stays 0. A failed second query leaves
            // startType, binaryPath and dependsOn at their defaults.
            QueryServiceConfigW(service.Get(), nullptr, 0, &size);
            config.assign(size + sizeof(QUERY_SERVICE_CONFIGW), 0);
            auto* info = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(config.data());
            if (QueryServiceConfigW(service.Get(), info, static_cast<DWORD>(config.size()), &size)) {
                entry.startType = info->dwStartType;
                entry.binaryPath = info->lpBinaryPathName ? info->lpBinaryPathName : L"";
                entry.dependsOn = MultiText(info->lpDependencies);
            }
            // size is reset so a failed size query for the description does not reuse the
            // configuration's size; a missing description leaves the field empty.
            size = 0;
            QueryServiceConfig2W(service.Get(), SERVICE_CONFIG_DESCRIPTION, nullptr, 0, &size);
            config.assign(size + sizeof(SERVICE_DESCRIPTIONW), 0);
            auto* description = reinterpret_cast<SERVICE_DESCRIPTIONW*>(config.data());
            if (QueryServiceConfig2W(service.Get(), SERVICE_CONFIG_DESCRIPTION, config.data(),
                                     static_cast<DWORD>(config.size()), &size) &&
                description->lpDescription)
                entry.description = description->lpDescription;
        }
        // Covers service managers that report no dependencies with the configuration, by reading
        // DependOnService from the key; this also runs for services that need nothing and for
        // those whose configuration could not be read.
        if (entry.dependsOn.empty())
            entry.dependsOn = StoredDependencies(entry.name);
        // Only automatic services are checked, and only a read value of 1 sets delayed.
        if (readDelayedFlag && entry.startType == SERVICE_AUTO_START)
            entry.delayed =
                RegReadInteger(HKEY_LOCAL_MACHINE, kServicesKey + entry.name, L"DelayedAutostart") == 1;
        out.push_back(std::move(entry));
    }
    return out;
}

// Opens the service with start and status rights only; failing to open the manager or the service
// reports GetLastError as a system error.
ServiceOutcome StartServiceTimed(const std::wstring& name, DWORD timeoutMs, const OperationHooks& hooks) {
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    UniqueScHandle service(
        manager ? OpenServiceW(manager.Get(), name.c_str(), SERVICE_START | SERVICE_QUERY_STATUS) : nullptr);
    if (!service)
        return Failure(GetLastError());
    if (!::StartServiceW(service.Get(), 0, nullptr)) {
        const DWORD error = GetLastError();
        // A service already running counts as success; other start errors go through NotStarted,
        // which may report a stopped service's exit code instead of the call's error.
        return error == ERROR_SERVICE_ALREADY_RUNNING ? ServiceOutcome{} : NotStarted(service.Get(), error);
    }
    const SERVICE_STATUS status = WaitForState(service.Get(), SERVICE_RUNNING, timeoutMs, hooks);
    // Running after the wait is success and still start pending is a timeout; any other state,
    // such as stopped again, is explained by NotStarted with ERROR_SERVICE_NOT_ACTIVE as fallback.
    if (status.dwCurrentState == SERVICE_RUNNING)
        return {};
    if (status.dwCurrentState == SERVICE_START_PENDING)
        return {ServiceOutcomeKind::TimedOut, 0};
    return NotStarted(service.Get(), ERROR_SERVICE_NOT_ACTIVE);
}

ServiceOutcome StopServiceTimed(const std::wstring& name, DWORD timeoutMs, const OperationHooks& hooks) {
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    UniqueScHandle service(
        manager ? OpenServiceW(manager.Get(), name.c_str(), SERVICE_STOP | SERVICE_QUERY_STATUS) : nullptr);
    if (!service)
        return Failure(GetLastError());
    SERVICE_STATUS status{};
    if (!ControlService(service.Get(), SERVICE_CONTROL_STOP, &status)) {
        const DWORD error = GetLastError();
        // A service that does not accept the stop control becomes NotStopped, so the page shows
        // its warning; every other error, a service that is not running included, is a system
        // error.
        if (error == ERROR_INVALID_SERVICE_CONTROL)
            return {ServiceOutcomeKind::NotStopped, error};
        return Failure(error);
    }
    status = WaitForState(service.Get(), SERVICE_STOPPED, timeoutMs, hooks);
    if (status.dwCurrentState == SERVICE_STOPPED)
        return {};
    // A service still stopping is a timeout; any other state, such as running again, counts as not
    // stopped.
    return {status.dwCurrentState == SERVICE_STOP_PENDING ? ServiceOutcomeKind::TimedOut
                                                          : ServiceOutcomeKind::NotStopped,
            0};
}

// GetVersion packs the major version in the low byte and the minor in the high byte of its low
// word, so a low word of 0x0106 gives 6.1, which picks that section of the fixed list and sets
// vistaOrLater.
ServiceManagerPlaces DefaultServiceManagerPlaces() {
    ServiceManagerPlaces places;
    places.fixedFile = gProgramFolder + L"\\data\\Services-fixed.ini";
    places.ratingsFile = gProgramFolder + L"\\data\\services.dat";
    places.backupFolder = gProgramFolder + L"\\Backups";
    const DWORD version = GetVersion();
    const unsigned major = LOBYTE(LOWORD(version));
    places.fixedSection = FixedServicesSection(major, HIBYTE(LOWORD(version)));
    places.vistaOrLater = major >= 6;
    return places;
}

ServiceManager::ServiceManager(Model& tree, ServiceManagerPlaces places)
    : tree_(tree), places_(std::move(places)) {}

// Clears the tree and the counters, then adds one root row per non-driver service of a fresh
// snapshot. A missing fixed list only means no row is untouchable. When a hook says stop, the
// remaining services get no row, but ratings and Total still apply to the rows already added.
void ServiceManager::READ(const OperationHooks& hooks) {
    TreeUpdateBracket bracket(tree_);
    tree_.Clear();
    Total = Running = Voted = 0;
    DebugLog(L"SM_Read1");
    const auto fixedText = ReadRatingFileText(places_.fixedFile);
    const std::vector<FixedService> fixed =
        fixedText ? ParseFixedServices(*fixedText, places_.fixedSection) : std::vector<FixedService>{};
    snapshot_ = ReadServiceSnapshot(places_.vistaOrLater);
    DebugLog(L"SM_Read2");
    for (const ServiceSnapshotEntry& service : snapshot_) {
        if (service.type & (SERVICE_KERNEL_DRIVER | SERVICE_FILE_SYSTEM_DRIVER | SERVICE_ADAPTER |
                            SERVICE_RECOGNIZER_DRIVER))
            continue;
        TTreeData_Dienst row;
        row.RegName = service.name;
        row.Name = service.displayName;
        row.ImagePath = service.binaryPath;
        row.Beschreibung = service.description;
        row.Status = StatusOf(service.state);
        // The file test is passed in as a lambda so the missing-image rule itself needs no file
        // system; how the running state weighs in is up to IsImagePathMissing.
        row.ImagePath_Missing = IsImagePathMissing(row.ImagePath, row.Status == kServiceRunning,
                                                   [](const std::wstring& path) { return FileExists(path); });
        row.Autostart = AutostartOf(service);
        const std::wstring upper = UpperAscii(row.RegName);
        // Names are compared in ASCII upper case; every matching entry is applied, so with
        // duplicate entries the last reason stays. Untouchable rows keep kUntouchableAverage
        // because the rating loop below skips them.
        for (const FixedService& entry : fixed) {
            if (UpperAscii(entry.name) == upper) {
                row.Untouchable = true;
                row.UntouchableReason = entry.reason;
                row.Community_average = kUntouchableAverage;
            }
        }
        // Running is counted before the hook check, so the row added just before a stop is still
        // counted.
        if (row.Status == kServiceRunning)
            ++Running;
        tree_.AddChild(nullptr, std::move(row));
        if (!hooks.Continue())
            break;
    }
    // Each rating scans the whole tree; a rating that matches several rows, or a name listed twice
    // in the file, raises Voted each time.
    for (const ServiceRating& rating : LoadServiceRatings(places_.ratingsFile)) {
        const std::wstring upper = UpperAscii(rating.name);
        tree_.ForEach([&](Node& node) {
            if (node.Data.Untouchable || UpperAscii(node.Data.RegName) != upper)
                return;
            node.Data.Community_count = rating.count;
            node.Data.Community_average = rating.average;
            ++Voted;
        });
    }
    // Counts root rows only, so skipped drivers and services cut off by a stop are not in Total.
    Total = static_cast<int>(tree_.RootNodeCount());
}

// Static, so it needs no manager; it sees only start type and rating, so callers must leave
// untouchable rows out, as Count_Running_Unneeded does.
bool ServiceManager::is_Unneeded(const TTreeData_Dienst& row) {
    return IsUnneededService(row.Autostart, row.Community_average, row.Community_count);
}

// Walks every node of the tree, not just the visible ones.
int ServiceManager::Count_Running_Unneeded() const {
    int count = 0;
    tree_.ForEach([&](Node& node) {
        if (!node.Data.Untouchable && is_Unneeded(node.Data))
            ++count;
    });
    return count;
}

// Case-insensitive lookup by key name in the last snapshot; the pointer points into snapshot_ and
// is valid only until the next READ replaces it. Unknown names give nullptr.
const ServiceSnapshotEntry* ServiceManager::Find(const std::wstring& name) const {
    const std::wstring upper = UpperAscii(name);
    for (const ServiceSnapshotEntry& service : snapshot_) {
        if (UpperAscii(service.name) == upper)
            return &service;
    }
    return nullptr;
}

// One backup file serves every change of this manager: the first call makes a new file name in the
// backup folder and writes its info header, later calls reuse backupfile. An empty name means the
// file could not be made, and the caller changes nothing.
bool ServiceManager::StartOrContinueBackup() {
    if (!backupfile.empty())
        return true;
    std::wstring file = MakeBackupFileName(places_.backupFolder, L"SM");
    if (file.empty())
        return false;
    BackupWriteInfo(file, L"SM", L"SM_CHANGED", true, L"");
    backupfile = std::move(file);
    return true;
}

ServiceOutcome ServiceManager::SetStartType(const std::wstring& name, std::int32_t changeTo) {
    if (!StartOrContinueBackup())
        return {ServiceOutcomeKind::NoBackup, 0};
    const std::wstring key = kServicesKey + name;
    const bool delayedToo = places_.vistaOrLater;
    // Both old values are recorded before anything is written, DelayedAutostart on Vista and later
    // even when the new type leaves it alone; if either record fails the file is still finished
    // and nothing is changed.
    if (!BackupRegistryValue(HKEY_LOCAL_MACHINE, key, L"Start", backupfile) ||
        (delayedToo && !BackupRegistryValue(HKEY_LOCAL_MACHINE, key, L"DelayedAutostart", backupfile))) {
        BackupFinishInfo(backupfile);
        return {ServiceOutcomeKind::NoBackup, 0};
    }
    BackupFinishInfo(backupfile);
    // Automatic and delayed both become SERVICE_AUTO_START; they differ only in DelayedAutostart,
    // written below.
    const DWORD startType = changeTo == kStartManual     ? SERVICE_DEMAND_START
                            : changeTo == kStartDisabled ? SERVICE_DISABLED
                                                         : SERVICE_AUTO_START;
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    UniqueScHandle service(manager ? OpenServiceW(manager.Get(), name.c_str(), SERVICE_CHANGE_CONFIG)
                                   : nullptr);
    // SERVICE_NO_CHANGE and the null arguments keep type, error control, path, group,
    // dependencies, account and display name, so only the start type changes.
    if (!service || !ChangeServiceConfigW(service.Get(), SERVICE_NO_CHANGE, startType, SERVICE_NO_CHANGE,
                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
        return Failure(GetLastError());
    // For manual or disabled, DelayedAutostart stays as recorded. A failed write here comes after
    // the start type was already changed.
    if (delayedToo && (changeTo == kStartDelayed || changeTo == kStartAutomatic) &&
        !RegWriteInteger(HKEY_LOCAL_MACHINE, key, L"DelayedAutostart", changeTo == kStartDelayed ? 1 : 0))
        return Failure(ERROR_WRITE_FAULT);
    return {};
}

// Rejects a node whose service is not in the snapshot and any code but the four start types, so 1
// gives ERROR_INVALID_PARAMETER. Autostart changes only on success; before Vista a delayed request
// is stored as automatic, since SetStartType then writes no delayed flag. The tree is told of a
// change in every case past these checks.
ServiceOutcome ServiceManager::ChangeAutoStartType(Node* node, std::int32_t changeTo) {
    if (!node || !Find(node->Data.RegName))
        return {ServiceOutcomeKind::NotFound, 0};
    if (changeTo != kStartAutomatic && changeTo != kStartManual && changeTo != kStartDisabled &&
        changeTo != kStartDelayed)
        return Failure(ERROR_INVALID_PARAMETER);
    const ServiceOutcome outcome = SetStartType(node->Data.RegName, changeTo);
    if (outcome.Ok())
        node->Data.Autostart =
            changeTo == kStartDelayed && !places_.vistaOrLater ? kStartAutomatic : changeTo;
    tree_.ContentChanged();
    return outcome;
}

// Works on the snapshot's state and start type from the last READ, which this method does not
// update.
ServiceOutcome ServiceManager::StartWithDependencies(Node* node, const OperationHooks& hooks) {
    const ServiceSnapshotEntry* self = node ? Find(node->Data.RegName) : nullptr;
    if (!self)
        return {ServiceOutcomeKind::NotFound, 0};
    // A disabled service cannot start, so it is made manual first; if that fails the start is
    // abandoned with that outcome.
    if (self->startType == SERVICE_DISABLED) {
        const ServiceOutcome changed = SetStartType(self->name, kStartManual);
        if (!changed.Ok())
            return changed;
        node->Data.Autostart = kStartManual;
    }
    std::vector<ServiceLink> links;
    for (const ServiceSnapshotEntry& service : snapshot_)
        links.push_back({service.name, service.dependsOn});
    // Each service after the services it needs.
    for (const std::wstring& name : CollectDependentServices(links, self->name)) {
        // Dependencies missing from the snapshot, disabled ones that cannot be made manual, and
        // ones already starting or running are skipped. Their start results are dropped and their
        // rows are not updated, so only the selected service's outcome is reported.
        const ServiceSnapshotEntry* dependency = Find(name);
        if (!dependency)
            continue;
        if (dependency->startType == SERVICE_DISABLED && !SetStartType(dependency->name, kStartManual).Ok())
            continue;
        if (dependency->state == SERVICE_START_PENDING || dependency->state == SERVICE_RUNNING)
            continue;
        (void)hooks.Continue();
        (void)StartServiceTimed(dependency->name, places_.timeoutMs, hooks);
    }
    ServiceOutcome outcome;
    // A service already starting or running counts as done without a call, and its row is then
    // marked running too.
    if (self->state != SERVICE_START_PENDING && self->state != SERVICE_RUNNING)
        outcome = StartServiceTimed(self->name, places_.timeoutMs, hooks);
    if (outcome.Ok())
        node->Data.Status = kServiceRunning;
    tree_.ContentChanged();
    return outcome;
}

ServiceOutcome ServiceManager::StopWithDependents(Node* node, const OperationHooks& hooks) {
    const ServiceSnapshotEntry* self = node ? Find(node->Data.RegName) : nullptr;
    if (!self)
        return {ServiceOutcomeKind::NotFound, 0};
    std::vector<ServiceLink> links;
    for (const ServiceSnapshotEntry& service : snapshot_)
        links.push_back({service.name, service.dependsOn});
    // Each service after the services that need it, so no stop is refused for running dependents.
    for (const std::wstring& name : CollectDependentByServices(links, self->name)) {
        const ServiceSnapshotEntry* user = Find(name);
        // Dependents missing from the snapshot or already stopping or stopped are skipped; their
        // stop results are dropped, so a dependent that refuses only shows up when the selected
        // service's own stop then fails.
        if (!user || user->state == SERVICE_STOP_PENDING || user->state == SERVICE_STOPPED)
            continue;
        (void)hooks.Continue();
        (void)StopServiceTimed(user->name, places_.timeoutMs, hooks);
    }
    ServiceOutcome outcome;
    // A service already stopping or stopped counts as done, and its row is then marked stopped.
    if (self->state != SERVICE_STOP_PENDING && self->state != SERVICE_STOPPED)
        outcome = StopServiceTimed(self->name, places_.timeoutMs, hooks);
    if (outcome.Ok())
        node->Data.Status = kServiceStopped;
    tree_.ContentChanged();
    return outcome;
}
