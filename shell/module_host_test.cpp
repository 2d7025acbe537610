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
#include "shell/module_host.h"
#include "shell/page_factory.h"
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

// A page whose operation runs a pumping loop with switching locked, and requests a switch meanwhile.
class BusyPage : public StandInPage {
public:
    explicit BusyPage(ModuleHost& host) : StandInPage(*FindPageClass(L"TForm_PM"), nullptr), host_(host) {}
    void RunOperation(const wchar_t* requestDuring) {
        std::weak_ptr<const void> self = Liveness();
        host_.EnableDisable_Modulwechsel(false);
        host_.ChangeModule(requestDuring, false);
        PumpFor(300);  // the switcher thread serves requests meanwhile: none may free this page
        survivedOperation = !self.expired() && host_.CurrentModuleForm() == this;
        host_.EnableDisable_Modulwechsel(true);
    }
    bool survivedOperation = false;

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
    CHECK(host.CurrentModuleForm() == sm);  // the same instance again
    CHECK(it.expired());                    // the tool page went when it was left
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
    CHECK(first.expired());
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

TEST_CASE("a switch requested inside a locked, pumping operation waits until the operation has unwound") {
    HostWindow w;
    ModuleHost& host = *w.host;
    BusyPage* busy = nullptr;
    RegisterPageFactory(L"TForm_PM", [&](ShellServices*) {
        auto page = CreateForm<BusyPage>(host);
        busy = page.get();
        return page;
    });
    host.StartSwitcher();
    REQUIRE(host.ChangeModule_Real(L"TForm_PM", true));
    REQUIRE(busy);
    std::weak_ptr<const void> pm = busy->Liveness();
    int idleCalls = 0, idleWhileLocked = 0;
    host.Hooks.idleAgain = [&] {
        ++idleCalls;
        idleWhileLocked += host.SwitchingLocked() ? 1 : 0;
    };
    busy->RunOperation(L"TForm_IT");
    CHECK(busy->survivedOperation);
    // Idle is reported once the operation has unwound (a held-back close would go ahead now), and
    // again after the pending switch is served, however the two fall in time; never while locked.
    CHECK(idleCalls >= 1);
    CHECK(idleWhileLocked == 0);
    // After the unlock the request is served and the page freed.
    CHECK(PumpUntil([&] { return host.CurrentPage() && host.CurrentPage()->className == L"TForm_IT"; }));
    CHECK(pm.expired());

    // A box (busy scope) holds requests back the same way.
    int shown = 0;
    host.Hooks.showMainMenu = [&] { ++shown; };
    {
        ModuleHost::BusyScope box(host);
        host.ShowMainmenu();
        PumpFor(200);
        CHECK(shown == 0);
        CHECK_FALSE(host.Idle());
    }
    CHECK(PumpUntil([&] { return shown == 1; }));
    RegisterPageFactory(L"TForm_PM", nullptr);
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
