// maintenance/defrag_client.cpp — TDefrag.
#include "maintenance/defrag_client.h"

#include <windows.h>

#include "core/debug_log.h"
#include "core/files.h"
#include "core/registry.h"
#include "core/strings.h"
#include "interface_kit/messages.h"

TDefrag::TDefrag(Tree& tree,
                 std::expected<DefragLibrary, std::wstring> library,
                 std::unique_ptr<DefragServiceControl> service)
    : FTree(tree), service_(std::move(service)) {
    // A library that failed to load leaves library_ empty. Its error text is kept, and
    // Init_DefragService reports it.
    if (library)
        library_ = std::move(*library);
    else
        libraryError_ = library.error();
    // GetDriveSpace is a replaceable member wrapping the free function of the same name.
    // Refresh_AllDrives calls it through this member and guards it with try/catch.
    GetDriveSpace = [](wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes) {
        return ::GetDriveSpace(letter, freeBytes, totalBytes);
    };
}

TDefrag::~TDefrag() {
    // The thread must be joined before alive_ is reset and the engine is uninitialised, since its
    // loop reads ServiceInitDone and queues UpdateStatus.
    StopStatusThread();  // joined first: nothing it queued may run after this
    // Resetting alive_ expires the weak references the status loop took from it.
    alive_.reset();
    if (ServiceInitDone && E().defrag_uninit)
        E().defrag_uninit();
}

// Init runs in two stages, each done once. The service is started and the engine initialised until
// ServiceInitDone is set, then the settings are read until ServiceSettingsRead is set. A failure
// leaves the flag unset, so the next call retries that stage.
bool TDefrag::Init_DefragService(std::wstring& ErrorString) {
    ErrorString.clear();
    if (!library_.Loaded()) {
        ErrorString = libraryError_;
        return false;
    }
    if (!ServiceInitDone) {
        if (auto started = StartDefragService(*service_); !started) {
            ErrorString = started.error();
            return false;
        }
        // The engine's init is tried twice, 100 ms apart, before giving up.
        if (E().defrag_init() != kDefragTrue) {
            service_->Sleep(100);
            if (E().defrag_init() != kDefragTrue) {
                ErrorString = MESSAGE_DEFRAG_DEFRAGINIT_ERROR;
                return false;
            }
        }
        ServiceInitDone = true;
    }
    if (ServiceSettingsRead)
        return true;
    if (!E().defrag_getProActiveSettings()) {
        ErrorString = L"Unable to read Defrag-settings.";
        return false;
    }
    ServiceSettingsRead = true;
    return true;
}

void TDefrag::Stop_DefragService() {
    if (ServiceInitDone)
        StopAllPartitions(E(), table_);
    StopDefragService(*service_);
}

bool TDefrag::SetServiceStartType(bool monitored) {
    if (!service_->IsInstalled())
        return false;
    return service_->SetStartType(monitored ? SERVICE_AUTO_START : SERVICE_DEMAND_START);
}

int TDefrag::Refresh_AllDrives() {
    if (!ServiceInitDone)
        return 0;
    TPartitionList& list = table_.List();
    // The tree is cleared before the result is checked, so a failed call leaves the tree empty.
    const std::int32_t result = E().defrag_getPartitionList(&list, 1, 1, 1);
    FTree.Clear();
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);  // XP has no GetErrorMode
    SetErrorMode(previousMode | SEM_FAILCRITICALERRORS);
    if (result < 0)
        return result;  // the list was left as it was
    table_.TakeCount();
    // Counts above kMaxPartitions are capped, so slot indexes stay in range.
    const int count = std::min<int>(static_cast<int>(list.Count), kMaxPartitions);
    if (count > 0) {
        TreeUpdateBracket update(FTree);
        for (int slot = 0; slot < count; ++slot) {
            const std::wstring root = table_.SlotText(slot, 0);
            // Slots without a root or without text in field 3 are skipped.
            if (root.empty() || table_.SlotText(slot, 3).empty())
                continue;
            TTreeData_Defrag row;
            row.ID = list.Slots[slot].Id;
            row.DriveLetter = UpperCase(root.substr(0, 1));
            row.Display = DefragDisplayText(table_.SlotText(slot, 1), root);
            std::int64_t freeBytes = -1, totalBytes = -1;
            bool known = false;
            try {
                known = GetDriveSpace && GetDriveSpace(row.DriveLetter[0], freeBytes, totalBytes);
            } catch (...) {
                known = false;
            }
            // Drives whose space is unknown, or whose total is 0 or less, get no row, so every row
            // has size and free texts.
            if (!known || totalBytes <= 0)
                continue;
            row.SizeText = DefragSizeText(totalBytes);
            row.FreeText = DefragFreeText(freeBytes, totalBytes);
            FTree.AddChild(nullptr, std::move(row));
        }
    }
    // The status thread starts only once partitions were found and no thread is already running.
    // Later refreshes reuse it.
    if (count > 0 && !thread_.joinable())
        StartStatusThread();
    return result;
}

void TDefrag::UpdateStatus() {
    if (!ServiceInitDone)
        return;
    // The selection is taken before the update, so a status change of that row can trigger
    // OnUpdateControls below.
    TreeNodeBase* selected = FTree.GetFirstSelected();
    E().defrag_UpdatePartitionList(&table_.List());
    if (FTree.Empty())
        return;
    bool selectedChanged = false;
    {
        TreeUpdateBracket update(FTree);
        for (TreeNodeBase* node = FTree.GetFirst(); node; node = FTree.GetNext(node)) {
            auto& row = static_cast<Tree::Node*>(node)->Data;
            const int slot = table_.FindPartitionSlot(row.ID);
            // Rows whose ID no longer maps to a valid slot keep their last values.
            if (slot < 0 || slot > table_.MaxIndex())
                continue;
            const TPartitionSlot& s = table_.List().Slots[slot];
            row.Fragmentation = s.Fragmentation;
            row.Progress = s.Progress;
            row.Status = s.Status;
            row.Files = s.Files;
            row.CounterA = s.Fragmented;
            row.CounterB = s.Fragments;
            row.Moved = s.Moved;
            row.CounterC = s.MovedClusters;
            if (row.Status == kDefragReady)
                row.IsStopping = false;
            // A run shorter than one poll may go from the check (11) straight to 0 without 5 being seen.
            if (row.Status == kDefragReady &&
                (row.LastStatus == kDefragDefragmenting || row.LastStatus == kDefragChecking))
                row.DefragDone = true;
            // Only a status change on the selected row refreshes the controls. Other rows change
            // silently.
            if (row.LastStatus != row.Status && node == selected)
                selectedChanged = true;
            // LastStatus is updated after the checks above, which compare against the previous
            // poll.
            row.LastStatus = row.Status;
        }
        FTree.ContentChanged();
    }
    if (selectedChanged && OnUpdateControls)
        OnUpdateControls();
    if (OnUpdateClusterMap)
        OnUpdateClusterMap();
}

void TDefrag::Stop_all() {
    if (ServiceInitDone)
        StopAllPartitions(E(), table_);
}

void TDefrag::Pause_all() {
    if (!ServiceInitDone)
        return;
    // PAUSED changes only on success, but the controls are refreshed either way so they show the
    // current state.
    if (E().defrag_pause() == kDefragTrue)
        PAUSED = true;
    if (OnUpdateControls)
        OnUpdateControls();
}

void TDefrag::Continue_all() {
    if (!ServiceInitDone)
        return;
    if (E().defrag_continue() == kDefragTrue)
        PAUSED = false;
    if (OnUpdateControls)
        OnUpdateControls();
}

void TDefrag::Stop_SelectedActions() {
    if (!ServiceInitDone || FTree.SelectedCount() == 0)
        return;
    for (TreeNodeBase* node = FTree.GetFirstSelected(); node; node = FTree.GetNextSelected(node)) {
        auto& row = static_cast<Tree::Node*>(node)->Data;
        // IsStopping marks a row whose stop was accepted. UpdateStatus clears it once the row is
        // Ready again.
        if (E().defrag_stop(row.ID) == kDefragTrue)
            row.IsStopping = true;
    }
    FTree.ContentChanged();
    if (OnUpdateControls)
        OnUpdateControls();
}

bool TDefrag::Analyse(std::uint32_t ID) {
    return ServiceInitDone && E().defrag_Analyse(ID) == kDefragTrue;
}

bool TDefrag::StartDefrag(std::uint32_t ID, int Methode) {
    if (!ServiceInitDone || E().defrag_defrag(ID, Methode) != kDefragTrue)
        return false;
    // The engine is checking from now on; a run that ends before the next poll still counts as done.
    for (TreeNodeBase* node = FTree.GetFirst(); node; node = FTree.GetNext(node)) {
        auto& row = static_cast<Tree::Node*>(node)->Data;
        if (row.ID == ID) {
            // LastStatus is primed here, so the Ready seen at the next poll counts as a finished
            // run.
            row.LastStatus = kDefragChecking;
            row.DefragDone = false;
        }
    }
    return true;
}

bool TDefrag::Monitor(std::uint32_t ID) {
    return ServiceInitDone && E().defrag_monitor(ID) == kDefragTrue;
}

bool TDefrag::ReadSettings_and_UpdateTree(bool& UseBoottimeDefrag, int& IOGuardIdlePercentage) {
    // The outputs get their defaults, false and 98, before any early return, so callers always see
    // defined values.
    UseBoottimeDefrag = false;
    IOGuardIdlePercentage = 98;
    if (!ServiceInitDone)
        return false;
    const TProActiveSettings* settings = E().defrag_getProActiveSettings();
    if (!settings) {
        DebugLog(L"*** (ReadSettings)defrag_getProActiveSettings failed");
        return false;
    }
    IOGuardIdlePercentage = settings->IdlePercentage;
    UseBoottimeDefrag = settings->BootTimeDefrag == 1;
    const std::wstring excluded = UpperCase(settings->ExcludedDrives ? settings->ExcludedDrives : L"");
    for (TreeNodeBase* node = FTree.GetFirst(); node; node = FTree.GetNext(node)) {
        auto& row = static_cast<Tree::Node*>(node)->Data;
        const std::wstring letter = UpperCase(row.DriveLetter);
        // A drive is proactive when its letter is absent from the engine's excluded list. With the
        // list "DE", drive C is proactive and drive D is not.
        row.ProActive = !letter.empty() && excluded.find(letter) == std::wstring::npos;
    }
    FTree.ContentChanged();
    if (OnUpdateControls)
        OnUpdateControls();
    return true;
}

bool TDefrag::WriteSettings(bool UseBoottimeDefrag, std::uint32_t IOGuardIdlePercentage) {
    if (!ServiceInitDone)
        return false;
    TProActiveSettings* settings = E().defrag_getProActiveSettings();
    if (!settings) {
        DebugLog(L"***defrag_getProActiveSettings failed 1");
        return false;
    }
    // The same record from the engine is edited and then sent back with
    // defrag_setProActiveSettings.
    settings->IdleReserved = 0;
    settings->BootTimeDefrag = UseBoottimeDefrag ? 1 : 0;
    // Percentages outside 1..100, including 0, fall back to 98.
    settings->IdlePercentage = IOGuardIdlePercentage >= 1 && IOGuardIdlePercentage <= 100
                                   ? static_cast<std::int32_t>(IOGuardIdlePercentage)
                                   : 98;
    settings->IncludeRemovable = Option_ShowRemoveAbleDrives ? 1 : 0;
    // The exclusion list starts with every letter and loses each proactive drive's letter. With C
    // and D proactive it becomes "ABEFGH...Z".
    std::wstring excluded = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (TreeNodeBase* node = FTree.GetFirst(); node; node = FTree.GetNext(node)) {
        const auto& row = static_cast<Tree::Node*>(node)->Data;
        if (!row.ProActive)
            continue;
        const std::wstring letter = UpperCase(row.DriveLetter);
        if (const auto at = letter.empty() ? std::wstring::npos : excluded.find(letter);
            at != std::wstring::npos)
            excluded.erase(at, 1);
    }
    // The engine copies the string during the call; ours lives until it returns.
    settings->ExcludedDrives = excluded.data();
    DebugLog(L"sExcludeDrives=" + excluded);
    // Writing is tried twice, 100 ms apart. A second failure is only logged, and the method still
    // goes on.
    if (E().defrag_setProActiveSettings(settings) != kDefragTrue) {
        DebugLog(L"*** defrag_setProActiveSettings failed 1");
        service_->Sleep(100);
        if (E().defrag_setProActiveSettings(settings) != kDefragTrue)
            DebugLog(L"*** defrag_setProActiveSettings failed 2");
    }
    settings->ExcludedDrives = nullptr;  // never leave the engine's record pointing at our string
    // Each row is then brought in line with its flag: a non-proactive drive still in a proactive
    // status is stopped, and a proactive drive not yet in one is monitored.
    for (TreeNodeBase* node = FTree.GetFirst(); node; node = FTree.GetNext(node)) {
        auto& row = static_cast<Tree::Node*>(node)->Data;
        const bool proActiveStatus = IsProActiveStatus(row.Status);
        if (!row.ProActive && proActiveStatus) {
            DebugLog(L"defrag_stop" + row.DriveLetter);
            if (E().defrag_stop(row.ID) == kDefragTrue)
                row.IsStopping = true;
        } else if (row.ProActive && !proActiveStatus) {
            DebugLog(L"defrag_monitor" + row.DriveLetter);
            E().defrag_monitor(row.ID);
        }
    }
    FTree.ContentChanged();
    // With boot-time defragmentation off, the DfSDKBt value is removed from the Session Manager
    // key if present.
    if (!UseBoottimeDefrag &&
        RegValueExists(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                       L"DfSDKBt"))
        RegDeleteValue(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                       L"DfSDKBt");
    bool boot = false;
    int idle = 0;
    (void)ReadSettings_and_UpdateTree(boot, idle);
    return true;
}

bool TDefrag::Select_a_Drive(const std::wstring& DriveChar) {
    if (FTree.Empty())
        return false;
    // The selection is cleared even when no drive matches or the letter is empty.
    FTree.ClearSelection();
    if (DriveChar.empty())
        return false;
    const std::wstring wanted = UpperCase(DriveChar.substr(0, 1));
    for (TreeNodeBase* node = FTree.GetFirst(); node; node = FTree.GetNext(node)) {
        const auto& row = static_cast<Tree::Node*>(node)->Data;
        // Only the first character is compared, case-insensitively, and only the first matching
        // row is selected.
        if (!row.DriveLetter.empty() && UpperCase(row.DriveLetter.substr(0, 1)) == wanted) {
            FTree.SetSelected(node, true);
            return true;
        }
    }
    return false;
}

bool TDefrag::FetchClusterMap(std::uint32_t ID) {
    if (!ServiceInitDone)
        return false;
    TClusterMapRequest& request = table_.ClusterMap();
    if (E().defrag_getClusterMap(ID, &request) != kDefragTrue)
        return false;
    // Never trust a count beyond the buffers or an unknown width.
    if (request.Count > kClusterMapMaxEntries ||
        (request.EntryWidth != 44 && request.EntryWidth != 22 && request.EntryWidth != 11)) {
        request.Count = 0;
        return false;
    }
    // A valid but empty map also returns false.
    return request.Count > 0;
}

void TDefrag::StartStatusThread() {
    // Without a way to queue work onto the GUI thread, no status thread is started and the status
    // is never polled in the background.
    if (!QueueOnGuiThread)
        return;
    {
        std::lock_guard lock(mutex_);
        // stopThread_ is reset under the mutex so a previous stop does not end the new loop at
        // once.
        stopThread_ = false;
    }
    thread_ = std::thread([this] { StatusLoop(); });
}

void TDefrag::StopStatusThread() {
    {
        std::lock_guard lock(mutex_);
        stopThread_ = true;
    }
    // Notifying wakes the loop's wait at once rather than after the full poll interval.
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void TDefrag::StatusLoop() {
    try {
        std::weak_ptr<const void> target = alive_;
        std::unique_lock lock(mutex_);
        for (;;) {
            // Waits for the poll interval, at least 1 ms, or until a stop is requested. The
            // interval is re-read on every round.
            wake_.wait_for(lock, std::chrono::milliseconds(std::max(1, Option_UpdateTimeMS.load())),
                           [this] { return stopThread_; });
            if (stopThread_)
                return;
            // At most one update is pending at a time. The queued call clears the flag when it
            // runs, so a slow GUI thread is not flooded.
            if (updateQueued_.exchange(true))
                continue;  // the last one has not run yet
            // The mutex is released while queueing, so StopStatusThread can take it and request a
            // stop meanwhile.
            lock.unlock();
            QueueOnGuiThread(target, [this] {
                updateQueued_ = false;
                if (ServiceInitDone)
                    UpdateStatus();
            });
            lock.lock();
        }
    } catch (...) {
        DebugLog(L"exception in the defragmentation status thread");
    }
}
