// platform/rich_controls/taskbar_progress.cpp — the taskbar list object, asked for by class id at
// run time, so the program still starts where it does not exist.
#include "platform/rich_controls/taskbar_progress.h"

#include <shobjidl.h>

// list_ stays null when the taskbar list class cannot be created or HrInit fails, and every later
// call then does nothing. When HrInit fails, the interface is released here so that its reference
// is not kept.
TaskbarProgress::TaskbarProgress(HWND window) : window_(window) {
    ITaskbarList3* list = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                     reinterpret_cast<void**>(&list)))) {
        if (SUCCEEDED(list->HrInit()))
            list_ = list;
        else
            list->Release();
    }
}

// Drops the single reference kept by the constructor.
TaskbarProgress::~TaskbarProgress() {
    if (list_)
        list_->Release();
}

// Both values are passed unchanged, and the button shows completed as a share of total.
void TaskbarProgress::SetProgress(std::uint64_t completed, std::uint64_t total) {
    if (list_ && window_)
        list_->SetProgressValue(window_, completed, total);
}

void TaskbarProgress::SetState(TaskbarState state) {
    if (!list_ || !window_)
        return;
    // None keeps TBPF_NOPROGRESS, which hides the progress on the button.
    TBPFLAG flag = TBPF_NOPROGRESS;
    switch (state) {
        case TaskbarState::None:
            break;
        case TaskbarState::Normal:
            flag = TBPF_NORMAL;
            break;
        case TaskbarState::Paused:
            flag = TBPF_PAUSED;
            break;
        case TaskbarState::Error:
            flag = TBPF_ERROR;
            break;
        case TaskbarState::Indeterminate:
            flag = TBPF_INDETERMINATE;
            break;
    }
    list_->SetProgressState(window_, flag);
}
