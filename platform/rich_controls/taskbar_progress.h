// platform/rich_controls/taskbar_progress.h — progress shown on the program's taskbar button
// (Windows 7 and later, through ITaskbarList3); on older systems every call does nothing.
#pragma once

#include <windows.h>

#include <cstdint>

enum class TaskbarState {
    None,
    Normal,
    Paused,
    Error,
    Indeterminate,
};

class TaskbarProgress {
public:
    // The window whose button shows the progress. COM must be initialised on the calling thread.
    explicit TaskbarProgress(HWND window);
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    bool Available() const { return list_ != nullptr; }
    void SetProgress(std::uint64_t completed, std::uint64_t total);
    void SetState(TaskbarState state);

private:
    HWND window_;
    struct ITaskbarList3* list_ = nullptr;
};
