#include "core/folder_picker.h"

#include <atomic>
#include <thread>

#include <doctest/doctest.h>

#include "core/com_ptr.h"
#include "tests/support/fixtures.h"

namespace {
// Presses a button of the folder browser once it shows: a dialog of this process.
class DialogPresser {
public:
    explicit DialogPresser(int button) : thread_([this, button] { Run(button); }) {}
    ~DialogPresser() {
        done_ = true;
        thread_.join();
    }
    DialogPresser(const DialogPresser&) = delete;
    DialogPresser& operator=(const DialogPresser&) = delete;

private:
    static BOOL CALLBACK Find(HWND window, LPARAM found) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t cls[32] = {};
        GetClassNameW(window, cls, 32);
        if (process == GetCurrentProcessId() && IsWindowVisible(window) && lstrcmpW(cls, L"#32770") == 0) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }
    void Run(int button) {
        for (int i = 0; i < 300 && !done_; ++i) {
            HWND dialog = nullptr;
            EnumWindows(Find, reinterpret_cast<LPARAM>(&dialog));
            if (dialog) {
                Sleep(300);  // let the browser select the initial folder
                PostMessageW(dialog, WM_COMMAND, button, 0);
                return;
            }
            Sleep(100);
        }
    }
    std::atomic<bool> done_{false};
    std::thread thread_;
};
}  // namespace

TEST_CASE("the folder browsers: cancel gives nothing, OK the selected initial folder") {
    OleInitialize(nullptr);
    TempFolder temp;
    {
        DialogPresser cancel(IDCANCEL);
        CHECK(BrowseForFolder(L"Choose", temp.Path(), nullptr).empty());
    }
    {
        DialogPresser cancel(IDCANCEL);
        CHECK(BrowseForExistingFolder(L"Choose", temp.Path(), nullptr).empty());
    }
    {
        DialogPresser ok(IDOK);
        const std::wstring chosen = BrowseForExistingFolder(L"Choose", temp.Path(), nullptr);
        CHECK(lstrcmpiW(chosen.c_str(), temp.Path().c_str()) == 0);
    }
    OleUninitialize();
}
