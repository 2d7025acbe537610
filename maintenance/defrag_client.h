// maintenance/defrag_client.h — TDefrag, the program's only client of the defragmentation engine: brings
// the service up, lists the engine's drives as rows of the drive tree, keeps them current through a
// status thread, forwards analyse, defragment, pause, continue, stop and pro-active monitoring, and reads
// and writes the pro-active settings. Knows no windows: the page hands it the tree model, the bound
// library, the service control and the way to reach the GUI thread.
//
// Every engine call happens on the GUI thread. The status thread only sleeps Option_UpdateTimeMS and
// queues one UpdateStatus at a time through QueueOnGuiThread, tied to this client's liveness; the
// destructor stops and joins it before anything is freed, so no queued call reaches a dead client.
// Partition ids are passed everywhere, never slot indexes; defrag_stop's true means "stop accepted".
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "maintenance/defrag_rows.h"
#include "maintenance/defrag_service.h"
#include "maintenance/defrag_wrapper.h"
#include "platform/tree_list/tree_model.h"

enum class LegendAlign : std::uint8_t {
    alNone,
    alBottom,
    alRight,
};

class TDefrag {
public:
    using Tree = TreeModel<TTreeData_Defrag>;
    // `library` as DefragLibrary::Load gave it; when it failed, Init_DefragService answers its text.
    TDefrag(Tree& tree,
            std::expected<DefragLibrary, std::wstring> library,
            std::unique_ptr<DefragServiceControl> service);
    ~TDefrag();
    TDefrag(const TDefrag&) = delete;
    TDefrag& operator=(const TDefrag&) = delete;

    // --- colours of the cluster map (gradient blue-green-red, texts alpha-red-green-blue)
    std::uint32_t BackgroundColor_From = 0xFF000000;
    std::uint32_t BackgroundColor_To = 0xFF222244;
    std::uint32_t TextColor = 0xFFFFFFFF;
    std::uint32_t TextColorShadow = 0xFF000000;

    bool ServiceInitDone = false;
    bool ServiceSettingsRead = false;
    bool FLAG_DISKDOCTOR_MODE = false;
    std::atomic<int> Option_UpdateTimeMS{500};
    int Option_DefragEmpfehlung_Percent = 15;
    bool Option_Clustermap_verlauf = true;
    LegendAlign Option_AlignLegend = LegendAlign::alBottom;
    bool Option_ShowRemoveAbleDrives = true;
    bool PAUSED = false;

    std::function<void()> OnUpdateControls;
    std::function<void()> OnUpdateClusterMap;

    // How the status thread reaches the GUI thread (the page: App().Queue); without it no thread runs.
    std::function<void(std::weak_ptr<const void> target, std::function<void()> call)> QueueOnGuiThread;
    // Free and total bytes of a drive (core's GetDriveSpace unless a test gives its own).
    std::function<bool(wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes)> GetDriveSpace;

    [[nodiscard]] bool Init_DefragService(std::wstring& ErrorString);
    // Stops every action when initialised, then the service (the stop control, or waiting for its end).
    void Stop_DefragService();
    // The start type through the service manager: automatic while a drive stays monitored, else on
    // demand; only for an installed service. True when changed.
    bool SetServiceStartType(bool monitored);
    int Refresh_AllDrives();
    void UpdateStatus();
    void Stop_all();
    void Pause_all();
    void Continue_all();
    void Stop_SelectedActions();
    [[nodiscard]] bool Analyse(std::uint32_t ID);
    [[nodiscard]] bool StartDefrag(std::uint32_t ID, int Methode);
    bool Monitor(std::uint32_t ID);
    [[nodiscard]] bool ReadSettings_and_UpdateTree(bool& UseBoottimeDefrag, int& IOGuardIdlePercentage);
    bool WriteSettings(bool UseBoottimeDefrag, std::uint32_t IOGuardIdlePercentage);
    bool Select_a_Drive(const std::wstring& DriveChar);
    // The map of a partition into the table's request; false when the engine gave none.
    bool FetchClusterMap(std::uint32_t ID);

    const DefragPartitionTable& Table() const { return table_; }
    bool StatusThreadRunning() const { return thread_.joinable(); }

private:
    void StartStatusThread();
    void StopStatusThread();
    void StatusLoop();
    const DefragExports& E() const { return library_.Exports(); }

    Tree& FTree;
    DefragLibrary library_;
    std::wstring libraryError_;
    std::unique_ptr<DefragServiceControl> service_;
    DefragPartitionTable table_;

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // queued calls are tied to it
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopThread_ = false;
    std::atomic<bool> updateQueued_{false};
};
