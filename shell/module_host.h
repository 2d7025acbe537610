// shell/module_host.h — hosts one page at a time in the main window's content panel: creates pages on
// demand, keeps the pages that live for the whole run, frees the others when left, embeds the new page
// and calls its activation and show handlers. Requests go through the switcher thread; the switch itself
// (ChangeModule_Real) runs on the GUI thread.
//
// A page is never freed while its own code runs. A request made while switching is locked (a page's
// long operation, or the one-click optimizer's details view) is served: the lock only stops the
// navigation images and the flyout. A page replaced meanwhile is hidden at once and freed only once no
// operation and no switch is on the stack any more and the lock is gone. Requests made while a box is
// open or while another switch runs are held back and served in a later period.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/form.h"
#include "shell/page_flags.h"
#include "shell/page_registry.h"
#include "shell/switcher_thread.h"

class ShellServices;
class WinControl;

// What the host needs of the main window around a switch.
struct HostHooks {
    // Steps before embedding: redraw off, navigation bar, window size rules for the new page.
    std::function<void(const PageInfo& page, bool resizeable)> prepareFor;
    // After embedding and the activation handler: maximize image, redraw, current-page label.
    std::function<void(const PageInfo& page, Form& form)> embedded;
    // A page could not be made or opened; the text says why (the current page stays when it could).
    std::function<void(const PageInfo& page, const std::wstring& why)> pageFailed;
    // The switch is over (after the page's show handler, or after a failure).
    std::function<void()> switchDone;
    // The start-page switch (the main window's ShowMainmenu_Real).
    std::function<void()> showMainMenu;
    // The switching lock changed (locked = true): the quick-access image and label follow it.
    std::function<void(bool locked)> lockChanged;
    // The host became idle again (no lock, no box, no switch): a held-back close may proceed.
    std::function<void()> idleAgain;
};

class ModuleHost {
public:
    ModuleHost(WinControl& contentPanel, ShellServices* shell);
    ~ModuleHost();
    ModuleHost(const ModuleHost&) = delete;
    ModuleHost& operator=(const ModuleHost&) = delete;

    HostHooks Hooks;

    void StartSwitcher() { switcher_.Start(); }
    void StopSwitcher() { switcher_.Stop(); }

    // Requests; they return at once.
    void ShowMainmenu();
    void ChangeModule(std::wstring_view className, bool resizeable);
    // Requests the switch to a page the host keeps (made by KeptPage), instead of creating one.
    void ShowExistingPage(Form& page, bool resizeable);
    // The switch now. False when the class is unknown or the page could not be made.
    bool ChangeModule_Real(std::wstring_view className, bool resizeable, Form* existing = nullptr);

    // Called by the switcher thread's synchronised calls; a request that cannot be served now stays.
    void DoSwitchToMainMenu();
    void DoSwitchModule();

    void EnableDisable_Modulwechsel(bool enableordisable);
    bool SwitchingLocked() const { return locked_; }
    // Held while code runs that must not see a switch (a modal box, a page's handler).
    class BusyScope {
    public:
        explicit BusyScope(ModuleHost& host) : host_(host) { ++host_.busy_; }
        ~BusyScope() { host_.LeaveBusy(); }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        ModuleHost& host_;
    };
    // True while code that a switch or a close must not pull the page from under is on the stack: a
    // page's long operation, a box, a switch.
    bool OperationOnStack() const;
    // Nothing on the stack and switching unlocked: replaced pages may be freed.
    bool Idle() const { return !locked_ && !OperationOnStack(); }
    // Replaced pages waiting to be freed.
    std::size_t RetiredCount() const { return retired_.size(); }

    Form* CurrentModuleForm() const { return current_; }
    const PageInfo* CurrentPage() const { return currentPage_; }
    bool CurrentModuleForm_resizeable = false;
    std::function<void()> CurrentModuleForm_OnOptionsChanged;

    // A kept page (null when not created or freed).
    Form* KeptPage(std::wstring_view className) const;
    // The same, made now (hidden, not embedded) when `create` and the class is one the host keeps.
    Form* KeptPage(std::wstring_view className, bool create);
    // Frees a kept page; when it is the current page the panel counts as empty afterwards.
    void FreeKeptPage(std::wstring_view className);
    // The one-click, internet, drive and registry cleaner pages, so the next opening is fresh.
    void FreeCachedCleanerPages();
    // Shutdown: the thread is joined and every page freed.
    void Shutdown();

    std::weak_ptr<const void> Liveness() const { return alive_; }
    TMainMenuSwitcherThread& Switcher() { return switcher_; }

private:
    void LeaveBusy();
    void CheckIdle();
    void Retire(std::unique_ptr<Form> page);
    void FreeRetired();
    bool AnyOperationRunning() const;

    WinControl& panel_;
    ShellServices* shell_;
    TMainMenuSwitcherThread switcher_{*this};
    std::wstring changeTo_FormClass_;
    bool changeTo_Resizeable_ = false;
    Form* changeTo_Existing_ = nullptr;  // the switcher's "use this form" for the pending request

    std::map<std::wstring, std::unique_ptr<Form>, std::less<>> kept_;
    std::unique_ptr<Form> transient_;  // the current page when it is not kept
    Form* current_ = nullptr;
    const PageInfo* currentPage_ = nullptr;
    std::vector<std::unique_ptr<Form>> retired_;

    int busy_ = 0;
    bool locked_ = false;
    bool switching_ = false;
    bool freeQueued_ = false;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};
