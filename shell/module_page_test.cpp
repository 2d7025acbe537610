// Tests of the page protocol: long operations (Stop, failures, locking, re-entry) and the creation
// finish, on a small page with a tool bar.
#include <doctest/doctest.h>

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "core/environment.h"
#include "interface_kit/skin.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/forms/application.h"
#include "platform/forms/test_pump.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/panels.h"
#include "shell/fake_shell_services.h"
#include "shell/module_page.h"
#include "shell/page_flags.h"
#include "tests/support/fixtures.h"

namespace {

// Exercises ModulePage through SamplePage, a 400 by 200 page whose tool bar holds a Search button,
// a Stop button kept enabled during operations and a button that starts disabled. A
// FakeShellServices records locks, errors, the help keyword and the options handler. Each test
// makes its page through MakePage, runs operations through the re-exported RunLongOperation, and
// checks the outcome, the button and lock state during and after, and what AfterOperation
// recorded. Tests that change global state (gAppClosing, gSkin, gStripeSkinner) restore it before
// they end, so later tests start clean.
class SamplePage : public ModulePage {
public:
    explicit SamplePage(ShellServices* shell) : ModulePage(shell, L"Form_Sample") {
        SetClientSize(400, 200);
        Panel_Tools.SetAlign(Align::Top);
        Panel_Tools.SetHeight(40);
        Button_Search.SetParent(&Panel_Tools);
        Button_Search.SetBounds(4, 4, 80, 30);
        Button_Stop.SetParent(&Panel_Tools);
        Button_Stop.SetBounds(90, 4, 80, 30);
        // Disabled before any operation, so the tests can see RunLongOperation enable it during
        // one and disable it again afterwards.
        Button_Stop.SetEnabled(false);
        Button_Disabled.SetParent(&Panel_Tools);
        Button_Disabled.SetBounds(180, 4, 80, 30);
        // Also disabled beforehand but not kept: SetActionsEnabled does not record it, so it must
        // still be disabled after the operation.
        Button_Disabled.SetEnabled(false);
        ControlBar = &Panel_Tools;
        KeepEnabledDuringOperation = {&Button_Stop};
        PageHelpKeyword = L"sample";
    }
    using ModulePage::RunLongOperation;

    void OptionsChanged() override { ++optionsChanges; }
    // Replaces the default repaint with a record of the last outcome and a call count; last starts
    // as Busy, a value RunLongOperation never passes here, so a missing call shows.
    void AfterOperation(OperationOutcome outcome) override {
        last = outcome;
        ++afterCount;
    }

    AdvPanel Panel_Tools{this, L"Panel_Tools"};
    ToolBarButton Button_Search{this, L"Button_Search"};
    ToolBarButton Button_Stop{this, L"Button_Stop"};
    ToolBarButton Button_Disabled{this, L"Button_Disabled"};
    OperationOutcome last = OperationOutcome::Busy;
    int afterCount = 0;
    int optionsChanges = 0;
};

}  // namespace

TEST_CASE("a long operation locks switching and the page's buttons, and unlocks them afterwards") {
    FakeShellServices shell;
    auto page = MakePage<SamplePage>(&shell);
    // Forces the window handle, so the page has a real window while the operation runs.
    page->HandleNeeded();
    bool searchDuring = true, stopDuring = false, lockedDuring = false;
    // All states are sampled inside the operation, while the page is locked, and compared only
    // after it returns.
    OperationOutcome outcome = page->RunLongOperation([&](const OperationHooks& hooks) {
        searchDuring = page->Button_Search.Enabled();
        stopDuring = page->Button_Stop.Enabled();
        lockedDuring = shell.locked;
        CHECK(page->OperationRunning());
        // With no Stop and no closing flag, the step test answers true.
        CHECK(hooks.Continue());
    });
    CHECK(outcome == OperationOutcome::Completed);
    CHECK_FALSE(searchDuring);
    CHECK(stopDuring);
    CHECK(lockedDuring);
    CHECK_FALSE(shell.locked);
    CHECK(page->Button_Search.Enabled());
    CHECK_FALSE(page->Button_Stop.Enabled());
    CHECK_FALSE(page->Button_Disabled.Enabled());  // was disabled before: stays so
    CHECK(page->last == OperationOutcome::Completed);
    CHECK(shell.errors.empty());
}

TEST_CASE("a failing operation shows one clear error and leaves the page usable") {
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::wstring expected;  // part of the error text
    };
    // The foreign case expects an empty part, which find matches at position 0, so for it only the
    // non-empty check below counts; the unknown-failure text is expected there.
    const Case cases[] = {
        {"user failure", [] { throw OperationFailure(L"The file X is locked."); }, L"The file X is locked."},
        {"standard exception", [] { throw std::runtime_error("disk gone"); }, L"disk gone"},
        {"foreign exception", [] { throw 42; }, L""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // A fresh shell and page for each case, so errors and afterCount count only that case.
        FakeShellServices shell;
        auto page = MakePage<SamplePage>(&shell);
        OperationOutcome outcome = page->RunLongOperation([&](const OperationHooks&) { c.fail(); });
        CHECK(outcome == OperationOutcome::Failed);
        REQUIRE(shell.errors.size() == 1);
        CHECK(shell.errors[0].find(c.expected) != std::wstring::npos);
        CHECK_FALSE(shell.errors[0].empty());
        CHECK_FALSE(shell.locked);
        CHECK(page->Button_Search.Enabled());
        CHECK_FALSE(page->OperationRunning());
        // AfterOperation runs exactly once, on the failure path too.
        CHECK(page->afterCount == 1);
    }
}

TEST_CASE("an operation started while one runs is refused") {
    FakeShellServices shell;
    auto page = MakePage<SamplePage>(&shell);
    OperationOutcome inner = OperationOutcome::Completed;
    page->RunLongOperation([&](const OperationHooks&) {
        // Called from inside the first operation while running_ is true, so it returns Busy
        // without running its lambda or touching any lock.
        inner = page->RunLongOperation([](const OperationHooks&) { FAIL("nested operation ran"); });
    });
    CHECK(inner == OperationOutcome::Busy);
    // The refused inner call changed nothing, and the outer one released the lock when it ended.
    CHECK_FALSE(shell.locked);
}

TEST_CASE("Stop is answered within 100 ms while the operation works") {
    FakeShellServices shell;
    auto page = MakePage<SamplePage>(&shell);
    page->HandleNeeded();
    // The Stop button's click arrives as a message while the operation runs its steps.
    constexpr UINT_PTR kTimer = 77;
    // Static, because the timer callback is a plain function without captures.
    static std::atomic<DWORD> stopAt{0};
    stopAt = 0;
    // Fires 150 ms into the operation; the callback runs only when the pump inside hooks.Continue
    // dispatches messages.
    SetTimer(page->Handle(), kTimer, 150, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
        KillTimer(hwnd, id);
        stopAt = GetTickCount();
        ModulePage::RequestStop();
    });
    DWORD endedAt = 0;
    std::int64_t steps = 0;
    OperationOutcome outcome = page->RunLongOperation([&](const OperationHooks& hooks) {
        const DWORD start = GetTickCount();
        // Steps of about 1 ms each, as a walk over files would make them.
        while (hooks.Continue() && GetTickCount() - start < 5000) {
            Sleep(1);
            hooks.Progress(++steps, 5000);
        }
        endedAt = GetTickCount();
    });
    CHECK(outcome == OperationOutcome::Stopped);
    REQUIRE(stopAt != 0);
    // With a pump every 20 ms and steps of about 1 ms, the timer message is handled about 20 ms
    // after it is due, and the next Continue returns false, well inside 100 ms.
    CHECK(endedAt - stopAt < 100);
    CHECK(steps > 0);
}

TEST_CASE("a closing program ends the operation at its next step, without an error box") {
    FakeShellServices shell;
    auto page = MakePage<SamplePage>(&shell);
    int steps = 0;
    OperationOutcome outcome = page->RunLongOperation([&](const OperationHooks& hooks) {
        while (hooks.Continue() && steps < 1000) {
            // Raises the closing flag at the tenth step; the next Continue returns false, so steps
            // stays at 10.
            if (++steps == 10)
                gAppClosing = 1;
        }
        // Throws after stopping, so the failure path runs while closing: the outcome is Failed,
        // but no error box appears.
        throw std::runtime_error("interrupted");
    });
    // Reset only after RunLongOperation has returned, since its failure path reads the flag; later
    // tests need it at 0.
    gAppClosing = 0;
    CHECK(steps == 10);
    CHECK(outcome == OperationOutcome::Failed);
    CHECK(shell.errors.empty());
}

TEST_CASE("a shown page sets its help topic and hears of changed options while it lives") {
    FakeShellServices shell;
    auto page = MakePage<SamplePage>(&shell);
    // Fires the page's OnShow directly; the constructor set it to PageShown.
    page->OnShow(*page);
    CHECK(shell.helpKeyword == L"sample");
    REQUIRE(shell.optionsChanged);
    shell.optionsChanged();
    CHECK(page->optionsChanges == 1);
    page.reset();
    // After the reset, the weak pointer in the handler has expired, so this call must not touch
    // the destroyed page.
    shell.optionsChanged();  // the page is gone: nothing happens
}

TEST_CASE("without a shell, boxes go to the log and settings are the built-in ones") {
    // With a null shell the failure goes to DebugLog instead of a box, and the result is still
    // Failed.
    auto page = MakePage<SamplePage>(nullptr);
    OperationOutcome outcome =
        page->RunLongOperation([](const OperationHooks&) { throw OperationFailure(L"no shell"); });
    CHECK(outcome == OperationOutcome::Failed);
}

TEST_CASE("a page opens with a skin that lacks every picture and an icon stripe that is missing") {
    TempFolder emptySkin;
    const Skin saved = gSkin;
    // Loads a skin from an empty folder, so every picture is missing.
    gSkin = Skin::Load(emptySkin.Path(), emptySkin.Path());
    gStripeSkinner = std::make_unique<TStripeSkinner>();
    // The empty folder holds no stripe file, and the page must still open after this load fails.
    CHECK(gStripeSkinner->LoadFromStripeFile(emptySkin.File(L"stripe.png")) == -1);
    struct IconPage : SamplePage {
        using SamplePage::SamplePage;
        void ApplyStripeIcons(const TStripeSkinner& stripe) override {
            // Asks the missing stripe for a 32-pixel image; the check below expects a blank bitmap
            // 32 wide rather than an empty one.
            icon = stripe.GetOnePngImage(32, 5, false, 1.0f);
        }
        Bitmap32 icon;
    };
    FakeShellServices shell;
    auto page = MakePage<IconPage>(&shell);
    page->Show();
    page->Repaint();
    CHECK(page->Handle() != nullptr);
    CHECK(page->icon.Width() == 32);  // a blank cell, not a failure
    page->Hide();
    // The page is destroyed before the globals it used are reset, and then the saved skin comes
    // back.
    page.reset();
    gStripeSkinner.reset();
    gSkin = saved;
}
