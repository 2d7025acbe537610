// tools/page_gallery/scenes_simulated_defrag.h — the stand-in of the defragmentation service for the
// scenes of the pages that read drives through the defragmentation engine (defrag, disk doctor): the
// engine runs in-process on the simulated volumes, so the service is one that is installed and running,
// the page starts at once and never asks the machine's service manager.
#pragma once

#include <windows.h>

#include "maintenance/defrag_service.h"
#include "platform/forms/application.h"

class SimulatedDefragService final : public DefragServiceControl {
public:
    bool IsInstalled() override { return true; }
    int RunInstaller() override { return 0; }
    bool IsRunning() override { return true; }
    bool TryStart() override { return true; }
    bool SendStop() override { return true; }
    bool SetStartType(DWORD) override { return true; }
    void Sleep(DWORD ms) override { ::Sleep(ms); }
    void PumpMessages() override { App().ProcessMessages(); }
};
