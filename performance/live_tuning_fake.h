// performance/live_tuning_fake.h — the live-tuning driver in memory, for tests and for pages shown
// where no driver can be installed: installed and running flags, every call counted.
#pragma once

#include "performance/live_tuning.h"

class FakeLiveDriver final : public LiveDriver {
public:
    bool installed = false;
    bool running = false;
    bool startWorks = true;  // false: Start leaves it stopped
    int installCount = 0;
    int startCount = 0;
    std::wstring installedFile;

    bool IsInstalled() override { return installed; }
    bool Install(const std::wstring& driverFile) override {
        ++installCount;
        installedFile = driverFile;
        installed = true;
        return true;
    }
    bool IsRunning() override { return running; }
    bool Start() override {
        ++startCount;
        running = installed && startWorks;
        return running;
    }
};
