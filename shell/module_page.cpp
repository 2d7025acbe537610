// shell/module_page.cpp — the page protocol: creation finish, long operations, boxes.
#include "shell/module_page.h"

#include <stdexcept>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/strings_win.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/skinned_drawing.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/forms/application.h"
#include "platform/graphics/phase_timing.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/panels.h"
#include "platform/rich_controls/taskbar_progress.h"
#include "shell/live_settings.h"
#include "shell/page_flags.h"
#include "shell/shell_services.h"

// Carries out the page protocol declared in the header. FinishCreation translates and skins a page
// once, and PageShown hands the shell the help topic and an options handler guarded by the page's
// liveness. RunLongOperation clears gStopRequested, locks module switching and the page's buttons,
// and runs the operation with hooks that pump messages every 20 ms and test Stop and gAppClosing.
// Whether the operation returns or throws, the locks come off, AfterOperation runs and the outcome
// is returned. Without a shell, boxes go to DebugLog and settings come from one function-local
// BuiltInSettings.
struct ModulePage::Taskbar {
    explicit Taskbar(HWND window) : progress(window) {}
    TaskbarProgress progress;
};

namespace {

// One instance for the whole program, made on first use, so every shell-less page reads and writes
// the same defaults.
BuiltInSettings& BuiltIns() {
    static BuiltInSettings settings;
    return settings;
}

// Every button of the page that an operation locks: tool-bar and glow buttons anywhere on it.
void CollectButtons(Component& owner, std::vector<Control*>& buttons) {
    // Walks the component tree depth first, so buttons inside panels such as a tool bar are found
    // too; only components that cast to GlowButton are collected, but the search goes on below
    // every component.
    for (Component* child : owner.Components()) {
        if (auto* button = dynamic_cast<GlowButton*>(child))
            buttons.push_back(button);
        CollectButtons(*child, buttons);
    }
}

// Serves the message queue when 20 ms passed since the last time (a queue round trip costs far more
// than a step of a walk); true while Stop was not pressed.
bool PumpPageMessages() {
    constexpr DWORD kPumpIntervalMs = 20;
    // Per thread and starting at 0, so the first call on a thread pumps at once; the unsigned
    // difference below stays right when GetTickCount wraps around.
    thread_local DWORD lastPump = 0;
    const DWORD now = GetTickCount();
    if (now - lastPump >= kPumpIntervalMs) {
        lastPump = now;
        App().ProcessMessages();
    }
    // Tested on every call, pumped or not, so a Stop click handled by the pump above ends the walk
    // at this very step.
    return gStopRequested.load(std::memory_order_relaxed) == 0;
}

}  // namespace

ModulePage::ModulePage(ShellServices* shell, std::wstring_view name) : Form(nullptr, name), shell_(shell) {
    Border = BorderStyle::None;
    OnShow = [this](Form&) { PageShown(); };
}

ModulePage::~ModulePage() {
    Destroy();
}

void ModulePage::FinishCreation() {
    // A second call does nothing, so the page is never translated or skinned twice.
    if (finished_)
        return;
    finished_ = true;
    {
        // Own scope, so the Translate phase timing ends before the Skin phase starts; the Skin
        // scope lasts to the end of the method and so also covers the stripe icons.
        PhaseScope timing(OpenPhase::Translate);
        TranslateComponent(*this);
    }
    PhaseScope timing(OpenPhase::Skin);
    // Either bar may be null; SkinControlBar is called when at least one of them exists.
    if (ControlBar || InfoBar)
        SkinControlBar(ControlBar, InfoBar);
    if (gStripeSkinner)
        ApplyStripeIcons(*gStripeSkinner);
}

void ModulePage::PageShown() {
    // A shell-less page has no help topic or options notification to set.
    if (!shell_)
        return;
    if (!PageHelpKeyword.empty())
        shell_->SetLastHelpKeyword(PageHelpKeyword);
    // The handler outlives neither the page nor its showing: it checks the page is still there.
    std::weak_ptr<const void> alive = Liveness();
    // Captures this, but calls through it only while the weak pointer from Liveness has not
    // expired, so a notification after the page is destroyed does nothing.
    shell_->SetCurrentModuleForm_OnOptionsChanged([this, alive] {
        if (!alive.expired())
            OptionsChanged();
    });
}

void ModulePage::RequestStop() {
    // Only raises the shared flag; the operation sees it at its next continueAfterStep, and
    // RunLongOperation clears it when the next one starts.
    gStopRequested = 1;
}

LiveSettings& ModulePage::Settings() const {
    return shell_ ? shell_->Settings() : BuiltIns();
}

void ModulePage::ShowError(const std::wstring& text) const {
    if (shell_)
        shell_->Show_Error(text);
    else
        DebugLog(L"Error: " + text);
}

void ModulePage::ShowInfo(const std::wstring& text) const {
    if (shell_)
        shell_->Show_Info(text);
    else
        DebugLog(L"Info: " + text);
}

void ModulePage::ShowWarning(const std::wstring& text) const {
    if (shell_)
        shell_->Show_Warning(text);
    else
        DebugLog(L"Warning: " + text);
}

int ModulePage::AskYesOrNo(const std::wstring& text, int defaultButton, int withoutShell) const {
    return shell_ ? shell_->AskYesOrNo(text, defaultButton) : withoutShell;
}

OperationOutcome ModulePage::RunLongOperation(
    const std::function<void(const OperationHooks& hooks)>& operation) {
    // Refuses re-entry, for example an operation started from a message pumped inside a running
    // one; nothing is locked or changed then, and AfterOperation is not called.
    if (running_)
        return OperationOutcome::Busy;
    running_ = true;
    // Cleared so that a Stop left over from an earlier operation does not end this one at its
    // first step.
    gStopRequested = 0;
    if (shell_)
        shell_->EnableDisable_Modulwechsel(false);
    SetActionsEnabled(false);
    // A page that does not want taskbar progress drops any Taskbar it had; otherwise one is made
    // lazily, and only with a shell, because it needs the main window's handle.
    if (!WantsTaskbarProgress())
        taskbar_.reset();
    else if (shell_ && !taskbar_)
        taskbar_ = std::make_unique<Taskbar>(shell_->MainWindowHandle());
    if (taskbar_)
        taskbar_->progress.SetState(::TaskbarState::Indeterminate);

    OperationHooks hooks;
    // The step test: pumps messages at most every 20 ms and answers false once Stop was pressed or
    // the program is closing.
    hooks.continueAfterStep = [] { return PumpPageMessages() && gAppClosing.load() == 0; };
    hooks.showProgress = [this](std::int64_t position, std::int64_t maximum) {
        ShowOperationProgress(position, maximum);
    };
    hooks.showStatus = [this](std::wstring_view text) { ShowOperationStatus(text); };

    OperationOutcome outcome = OperationOutcome::Completed;
    try {
        operation(hooks);
        // An operation that returns normally still counts as Stopped if either flag went up during
        // it, since it may have left early through continueAfterStep.
        if (gStopRequested.load() != 0 || gAppClosing.load() != 0)
            outcome = OperationOutcome::Stopped;
    } catch (...) {
        outcome = OperationOutcome::Failed;
        const std::wstring text = DescribeException(std::current_exception());
        DebugLog(L"RunLongOperation: " + Name() + L": " + text);
        // The error box comes after the page is usable again, so it never sits over locked buttons.
        running_ = false;
        SetActionsEnabled(true);
        if (shell_)
            shell_->EnableDisable_Modulwechsel(true);
        if (taskbar_)
            taskbar_->progress.SetState(::TaskbarState::Error);
        // No box while the program closes; the failure is still in the debug log.
        if (gAppClosing.load() == 0)
            ShowError(text);
        if (taskbar_)
            taskbar_->progress.SetState(::TaskbarState::None);
        AfterOperation(outcome);
        return outcome;
    }
    running_ = false;
    SetActionsEnabled(true);
    if (taskbar_)
        taskbar_->progress.SetState(::TaskbarState::None);
    if (shell_)
        shell_->EnableDisable_Modulwechsel(true);
    AfterOperation(outcome);
    return outcome;
}

void ModulePage::SetActionsEnabled(bool enabled) {
    if (!enabled) {
        std::vector<Control*> buttons;
        CollectButtons(*this, buttons);
        // Records only the buttons this call disables, so a button that was already disabled
        // before the operation stays disabled after it.
        disabled_.clear();
        for (Control* button : buttons) {
            bool keep = false;
            for (Control* kept : KeepEnabledDuringOperation)
                keep = keep || kept == button;
            // Kept controls such as the Stop button are enabled for the operation even if they
            // were disabled before, and they are not recorded.
            if (keep) {
                button->SetEnabled(true);
            } else if (button->Enabled()) {
                button->SetEnabled(false);
                disabled_.push_back(button);
            }
        }
        return;
    }
    for (Control* button : disabled_)
        button->SetEnabled(true);
    disabled_.clear();
    // Kept controls are disabled after every operation, whatever their state was before it.
    for (Control* kept : KeepEnabledDuringOperation)
        kept->SetEnabled(false);
}

void ModulePage::ShowOperationProgress(std::int64_t position, std::int64_t maximum) {
    // A non-positive maximum leaves the taskbar as it is, which at the start is Indeterminate.
    if (!taskbar_ || maximum <= 0)
        return;
    taskbar_->progress.SetState(::TaskbarState::Normal);
    // Negative positions are clamped to 0: position -3 with maximum 10 shows 0 of 10.
    taskbar_->progress.SetProgress(static_cast<std::uint64_t>(position < 0 ? 0 : position),
                                   static_cast<std::uint64_t>(maximum));
}

void ModulePage::ShowOperationStatus(std::wstring_view /*text*/) {}

void ModulePage::AfterOperation(OperationOutcome /*outcome*/) {
    // The default refresh repaints the whole page, whatever the outcome.
    Invalidate();
}

std::wstring DescribeException(const std::exception_ptr& error) {
    try {
        // A null pointer skips the rethrow and falls through to the unknown-failure text below.
        if (error)
            std::rethrow_exception(error);
    } catch (const OperationFailure& failure) {
        return failure.Text();
    } catch (const std::bad_alloc&) {
        return MESSAGE_CX_OUT_OF_MEMORY;
    } catch (const std::exception& e) {
        // Only the first %1 is replaced, by what() widened: for runtime_error("disk gone") the
        // failure text carries "disk gone" there. A text without %1 drops what().
        std::wstring text = MESSAGE_CX_OPERATION_FAILED;
        if (std::size_t at = text.find(L"%1"); at != std::wstring::npos)
            text.replace(at, 2, AnsiToWide(e.what()));
        return text;
    } catch (...) {
    }
    // Reached for a null pointer and for anything that is not a std::exception, such as a thrown
    // int.
    return MESSAGE_CX_OPERATION_FAILED_UNKNOWN;
}
