#include "core/folder_picker.h"

#include <atomic>
#include <thread>

#include <doctest/doctest.h>

#include "core/com_ptr.h"
#include "tests/support/fixtures.h"

namespace {
// Presses a button of the folder browser once it shows (a dialog of this process) and, when
// `selected` is given, its folder box shows that name.
class DialogPresser {
public:
    explicit DialogPresser(int button, std::wstring selected = {})
        : selected_(std::move(selected)), thread_([this, button] { Run(button); }) {}
    ~DialogPresser() {
        done_ = true;
        thread_.join();
    }
    DialogPresser(const DialogPresser&) = delete;
    // The first press came when the selection showed.
    bool SawSelection() const { return sawSelection_; }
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
    bool ShowsSelection(HWND dialog) const {
        if (selected_.empty())
            return true;
        wchar_t text[MAX_PATH] = {};
        HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
        return edit && GetWindowTextW(edit, text, MAX_PATH) > 0 && lstrcmpiW(text, selected_.c_str()) == 0;
    }
    // Presses once the selection shows, and again every 2 s while the dialog stays. A browser
    // that never shows the selection (within 2 minutes: Wine's is slow under load) is cancelled,
    // so that the test fails rather than hangs.
    void Run(int button) {
        int waited = 0;
        int sincePress = -1;
        while (!done_) {
            HWND dialog = nullptr;
            EnumWindows(Find, reinterpret_cast<LPARAM>(&dialog));
            const bool shows = dialog && ShowsSelection(dialog);
            const bool givenUp = sincePress < 0 ? waited >= 1200 : !sawSelection_;
            if (dialog && (shows || givenUp) && (sincePress < 0 || sincePress >= 20)) {
                if (sincePress < 0)
                    sawSelection_ = shows;
                PostMessageW(dialog, WM_COMMAND, sawSelection_ ? button : IDCANCEL, 0);
                sincePress = 0;
            } else if (sincePress >= 0) {
                ++sincePress;
            }
            Sleep(100);
            ++waited;
        }
    }
    std::wstring selected_;
    std::atomic<bool> sawSelection_{false};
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
        DialogPresser ok(IDOK, temp.Path().substr(temp.Path().find_last_of(L'\\') + 1));
        const std::wstring chosen = BrowseForExistingFolder(L"Choose", temp.Path(), nullptr);
        CHECK(ok.SawSelection());  // the initial folder was selected when the browser opened
        CHECK(lstrcmpiW(chosen.c_str(), temp.Path().c_str()) == 0);
    }
    OleUninitialize();
}
