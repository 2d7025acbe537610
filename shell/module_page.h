// shell/module_page.h — what every page of the program stands on. A page derives from ModulePage,
// declares its controls as members, and is made through MakePage<T> (or the page table), which after
// construction translates it, skins its tool bar and information bar and gives it its stripe icons.
//
// Long work runs through RunLongOperation, written once here: Stop reset, switching and the page's
// buttons locked, taskbar progress, the operation with OperationHooks (pump + Stop test, progress,
// status), any exception turned into a clear error box, then everything unlocked and refreshed.
//
//     void TForm_X::SearchClick() {
//         RunLongOperation([&](const OperationHooks& hooks) { engine_.Search(hooks); });
//     }
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/operation_hooks.h"
#include "platform/forms/form.h"

class AdvPanel;
class LiveSettings;
class ShellServices;
class SmoothPanel;
class TStripeSkinner;

// An error meant for the user: RunLongOperation shows its text as it stands.
class OperationFailure : public std::exception {
public:
    explicit OperationFailure(std::wstring text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return "operation failed"; }
    const std::wstring& Text() const { return text_; }

private:
    std::wstring text_;
};

enum class OperationOutcome {
    Completed,
    Stopped,  // Stop pressed or the program is closing
    Failed,   // the operation threw; the error was shown
    Busy,     // another operation of this page runs; nothing was done
};

class ModulePage : public Form {
public:
    // `shell` is null when the page is made without a main window (the translation export, tests of
    // the engine binding); boxes then go to the debug log and settings are the built-in ones.
    ModulePage(ShellServices* shell, std::wstring_view name);
    ~ModulePage() override;

    // Once, right after construction and OnCreate (MakePage does it): parents the controls not
    // placed elsewhere, translates, skins the tool bar and information bar, applies the stripe icons.
    void FinishCreation();

    // True while RunLongOperation runs an operation of this page.
    [[nodiscard]] bool OperationRunning() const { return running_; }
    // The Stop button's handler: the running operation ends at its next step.
    static void RequestStop();

    std::wstring_view Kind() const override { return L"TModulePage"; }

    // The page's boxes, also for the helpers a page hands itself to; they work with or without a shell
    // (without one they are logged; questions answer `withoutShell`).
    void ShowError(const std::wstring& text) const;
    void ShowInfo(const std::wstring& text) const;
    void ShowWarning(const std::wstring& text) const;
    [[nodiscard]] int AskYesOrNo(const std::wstring& text, int defaultButton, int withoutShell = 6) const;

protected:
    ShellServices* Shell() const { return shell_; }
    // The live settings (built-in defaults without a shell).
    LiveSettings& Settings() const;

    // The page's tool bar and information bar, skinned by FinishCreation (either may stay null).
    AdvPanel* ControlBar = nullptr;
    SmoothPanel* InfoBar = nullptr;
    // The help topic F1 opens while the page is shown.
    std::wstring PageHelpKeyword;

    // The controls that stay usable during an operation (the Stop button); every other button of the
    // page (tool-bar and glow buttons) is disabled while one runs and enabled again afterwards.
    std::vector<Control*> KeepEnabledDuringOperation;

    OperationOutcome RunLongOperation(const std::function<void(const OperationHooks& hooks)>& operation);

    // Overridables of the protocol.
    // The stripe is loaded: take the page's icons from it (FinishCreation, and again after a skin change).
    virtual void ApplyStripeIcons(const TStripeSkinner& /*stripe*/) {}
    // Before an operation (false) and after it (true). Default: the buttons as described above.
    virtual void SetActionsEnabled(bool enabled);
    // Progress and status of the running operation. Default: the taskbar button; status ignored.
    virtual void ShowOperationProgress(std::int64_t position, std::int64_t maximum);
    virtual void ShowOperationStatus(std::wstring_view text);
    // Whether the running operation shows its progress in the taskbar button (the cleaner pages do
    // not while another module drives them). Asked when the operation starts.
    virtual bool WantsTaskbarProgress() const { return true; }
    // After the operation unwound (also after a failure): refresh views. Default: repaint the page.
    virtual void AfterOperation(OperationOutcome outcome);
    // The options dialog was closed with OK while this page was shown.
    virtual void OptionsChanged() {}

private:
    void PageShown();

    ShellServices* shell_;
    bool running_ = false;
    bool finished_ = false;
    std::vector<Control*> disabled_;  // what SetActionsEnabled(false) disabled
    struct Taskbar;
    std::unique_ptr<Taskbar> taskbar_;
};

// The translated text of an exception for an error box.
[[nodiscard]] std::wstring DescribeException(const std::exception_ptr& error);

// Makes a page: constructed, OnCreate fired, FinishCreation done.
template <class T, class... Args>
std::unique_ptr<T> MakePage(Args&&... args) {
    auto page = std::make_unique<T>(std::forward<Args>(args)...);
    page->DoCreate();
    page->FinishCreation();
    return page;
}
