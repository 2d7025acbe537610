// Tests of the module host: kept and freed pages, collapsing requests, and the held-back switch while a
// page's long operation pumps messages.
#include <doctest/doctest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/panel.h"
#include "platform/forms/test_pump.h"
#include "shell/fake_shell_services.h"
#include "shell/module_host.h"
#include "shell/module_page.h"
#include "shell/page_factory.h"
#include "shell/page_flags.h"
#include "shell/stand_in_page.h"

namespace {

// A top-level window with the content panel, as the main window gives it to the host.
struct HostWindow {
    HostWindow() {
        window.SetClientSize(830, 600);
        panel.SetParent(&window);
        panel.SetAlign(Align::Client);
        window.Show();
    }
    ~HostWindow() {
        host.reset();
        window.Destroy();
    }
    Form window{nullptr, L"HostWindow"};
    Panel panel{&window, L"Panel1"};
    std::unique_ptr<ModuleHost> host = std::make_unique<ModuleHost>(panel, nullptr);
};

int gCreated = 0;

// The main window's part of the services, as far as a page's operation needs it: the lock and requests.
class HostShell : public FakeShellServices {
public:
    ModuleHost* host = nullptr;
    void EnableDisable_Modulwechsel(bool enable) override { host->EnableDisable_Modulwechsel(enable); }
    void ChangeModule(std::wstring_view className, bool resizeable) override {
        host->ChangeModule(className, resizeable);
    }
};

// A page whose long operation pumps messages and requests a switch meanwhile. It records whether it was
// still alive at each point its own code ran after the request.
class BusyPage : public ModulePage {
public:
    BusyPage(HostShell& shell, ModuleHost& host) : ModulePage(&shell, L"Form_PM"), host_(host) {}
    void RunOperation(const wchar_t* requestDuring) {
        std::weak_ptr<const void> self = Liveness();
        RunLongOperation([&](const OperationHooks&) {
            Shell()->ChangeModule(requestDuring, false);
            // Served while the operation still runs: the page is replaced, not freed.
            switchedDuring = PumpUntil([&] { return host_.CurrentModuleForm() != this; }, 2000);
            PumpFor(150);
            aliveAfterSwitch = !self.expired();
        });
    }
    bool switchedDuring = false, aliveAfterSwitch = false, aliveAfterOperation = false;

protected:
    void AfterOperation(OperationOutcome) override {
        // Runs after the unlock, still inside the operation's call.
        aliveAfterOperation = true;
        PumpFor(50);
        Invalidate();
    }

private:
    ModuleHost& host_;
};

}  // namespace

TEST_CASE("kept pages live on, others are freed when left") {
    HostWindow w;
    ModuleHost& host = *w.host;
    REQUIRE(host.ChangeModule_Real(L"TForm_SM", true));
    Form* sm = host.CurrentModuleForm();
    REQUIRE(sm);
    CHECK(host.CurrentModuleForm_resizeable);
    REQUIRE(host.ChangeModule_Real(L"TForm_IT", false));
    std::weak_ptr<const void> it = host.CurrentModuleForm()->Liveness();
    CHECK(host.KeptPage(L"TForm_SM") == sm);
    REQUIRE(host.ChangeModule_Real(L"TForm_SM", true));
    CHECK(host.CurrentModuleForm() == sm);           // the same instance again
    CHECK(PumpUntil([&] { return it.expired(); }));  // the tool page goes once the switch has unwound
    CHECK(sm->Parent() == &w.panel);

    // Freeing a kept page that is shown leaves the panel empty.
    host.CurrentModuleForm_OnOptionsChanged = [] {};
    host.FreeKeptPage(L"TForm_SM");
    CHECK(host.CurrentModuleForm() == nullptr);
    CHECK(host.KeptPage(L"TForm_SM") == nullptr);
    CHECK_FALSE(host.CurrentModuleForm_OnOptionsChanged);

    CHECK_FALSE(host.ChangeModule_Real(L"TForm_Nothing", false));
    CHECK_FALSE(host.ChangeModule_Real(L"TForm_Options", false));  // a dialog, not a page
}

TEST_CASE("the drive cleaner button on the drive cleaner page gives a fresh page") {
    HostWindow w;
    ModuleHost& host = *w.host;
    REQUIRE(host.ChangeModule_Real(L"TForm_DC", true));
    std::weak_ptr<const void> first = host.CurrentModuleForm()->Liveness();
    host.FreeCachedCleanerPages();
    CHECK(host.CurrentModuleForm() == nullptr);
    CHECK(PumpUntil([&] { return first.expired(); }));
    REQUIRE(host.ChangeModule_Real(L"TForm_DC", true));
    CHECK(host.CurrentModuleForm() != nullptr);
}

TEST_CASE("two requests within one period show only the second page") {
    gCreated = 0;
    RegisterPageFactory(L"TForm_AS", [](ShellServices*) {
        ++gCreated;
        return CreateForm<StandInPage>(*FindPageClass(L"TForm_AS"), nullptr);
    });
    HostWindow w;
    ModuleHost& host = *w.host;
    host.StartSwitcher();
    host.ChangeModule(L"TForm_AS", false);
    host.ChangeModule(L"TForm_CM", true);
    CHECK(PumpUntil([&] { return host.CurrentPage() != nullptr; }));
    PumpFor(150);
    REQUIRE(host.CurrentPage());
    CHECK(host.CurrentPage()->className == L"TForm_CM");
    CHECK(gCreated == 0);
    RegisterPageFactory(L"TForm_AS", nullptr);
}

TEST_CASE("a page's own request during its locked operation switches; the page is freed after it returns") {
    HostWindow w;
    ModuleHost& host = *w.host;
    HostShell shell;
    shell.host = &host;
    BusyPage* busy = nullptr;
    RegisterPageFactory(L"TForm_PM", [&](ShellServices*) {
        auto page = MakePage<BusyPage>(shell, host);
        busy = page.get();
        return page;
    });
    host.StartSwitcher();
    REQUIRE(host.ChangeModule_Real(L"TForm_PM", true));
    REQUIRE(busy);
    std::weak_ptr<const void> pm = busy->Liveness();
    // Idle (a held-back close goes ahead) is reported only once the operation has unwound.
    int idleCalls = 0, idleDuringOperation = 0;
    host.Hooks.idleAgain = [&] {
        ++idleCalls;
        idleDuringOperation += !pm.expired() && busy->OperationRunning() ? 1 : 0;
    };
    busy->RunOperation(L"TForm_IT");
    CHECK(busy->switchedDuring);
    CHECK(busy->aliveAfterSwitch);
    CHECK(busy->aliveAfterOperation);
    REQUIRE(host.CurrentPage());
    CHECK(host.CurrentPage()->className == L"TForm_IT");
    CHECK(idleCalls >= 1);
    CHECK(idleDuringOperation == 0);
    // Once the operation has returned, the next turn of the message loop frees the replaced page.
    CHECK(PumpUntil([&] { return pm.expired(); }));
    CHECK(host.RetiredCount() == 0);

    // A box (busy scope) holds requests back until it closes.
    int shown = 0;
    host.Hooks.showMainMenu = [&] { ++shown; };
    {
        ModuleHost::BusyScope box(host);
        host.ShowMainmenu();
        PumpFor(200);
        CHECK(shown == 0);
        CHECK(host.OperationOnStack());
    }
    CHECK(PumpUntil([&] { return shown == 1; }));
    RegisterPageFactory(L"TForm_PM", nullptr);
}

TEST_CASE("the one-click details flow: locked with maintenance running, the page's request still switches") {
    HostWindow w;
    ModuleHost& host = *w.host;
    host.StartSwitcher();
    REQUIRE(host.ChangeModule_Real(L"TForm_OCO", false));
    Form* oco = host.CurrentModuleForm();
    Form* ic = host.KeptPage(L"TForm_IC", true);
    REQUIRE(ic);
    // Details: maintenance running, switching locked, then the cleaner page is shown.
    gMaintenanceRunning = true;
    host.EnableDisable_Modulwechsel(false);
    host.ShowExistingPage(*ic, false);
    CHECK(PumpUntil([&] { return host.CurrentModuleForm() == ic; }));
    CHECK(host.KeptPage(L"TForm_OCO") == oco);
    // Unlocking is ignored while maintenance runs, yet no operation is on the stack: a close may go.
    host.EnableDisable_Modulwechsel(true);
    CHECK(host.SwitchingLocked());
    CHECK_FALSE(host.OperationOnStack());
    // Back: maintenance over, the optimizer page again, switching unlocked.
    gMaintenanceRunning = false;
    host.ShowExistingPage(*oco, false);
    CHECK(PumpUntil([&] { return host.CurrentModuleForm() == oco; }));
    host.EnableDisable_Modulwechsel(true);
    CHECK_FALSE(host.SwitchingLocked());
    CHECK(host.KeptPage(L"TForm_IC") == ic);  // kept pages are only hidden
}

TEST_CASE("shutdown joins the switcher thread") {
    HostWindow w;
    w.host->StartSwitcher();
    CHECK(w.host->Switcher().Running());
    w.host->Shutdown();
    CHECK_FALSE(w.host->Switcher().Running());
}

TEST_CASE("a page whose creation throws leaves the host on the previous page, with the reason") {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<Form>()> factory;
        std::wstring reason;  // part of the text handed to the main window
    };
    const Case cases[] = {
        {"constructor throws", []() -> std::unique_ptr<Form> { throw std::runtime_error("no data file"); },
         L"no data file"},
        {"out of memory", []() -> std::unique_ptr<Form> { throw std::bad_alloc(); }, L""},
        {"factory makes nothing", []() -> std::unique_ptr<Form> { return nullptr; }, L"page not made"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        RegisterPageFactory(L"TForm_AS", [&](ShellServices*) { return c.factory(); });
        HostWindow w;
        ModuleHost& host = *w.host;
        std::vector<std::wstring> failures;
        host.Hooks.pageFailed = [&](const PageInfo& page, const std::wstring& why) {
            CHECK(page.className == L"TForm_AS");
            failures.push_back(why);
        };
        REQUIRE(host.ChangeModule_Real(L"TForm_CM", true));
        Form* before = host.CurrentModuleForm();
        CHECK_FALSE(host.ChangeModule_Real(L"TForm_AS", false));
        CHECK(host.CurrentModuleForm() == before);
        REQUIRE(host.CurrentPage());
        CHECK(host.CurrentPage()->className == L"TForm_CM");
        CHECK(before->Visible());
        REQUIRE(failures.size() == 1);
        CHECK_FALSE(failures[0].empty());
        CHECK(failures[0].find(c.reason) != std::wstring::npos);
        CHECK(host.Idle());
        RegisterPageFactory(L"TForm_AS", nullptr);
    }
}
