// shell/module_host.cpp — the page switch.
#include "shell/module_host.h"

#include <stdexcept>

#include "core/debug_log.h"
#include "platform/forms/application.h"
#include "platform/forms/win_control.h"
#include "shell/module_page.h"
#include "shell/page_factory.h"

namespace {

// Milliseconds since system start, used only to time a switch for the log.
ULONGLONG Ticks() {
    return GetTickCount64();
}

// Turns the caught exception into the text handed to the log and to the pageFailed hook.
std::wstring DescribePageFailure(const std::exception_ptr& error) {
    return DescribeException(error);
}

}  // namespace

ModuleHost::ModuleHost(WinControl& contentPanel, ShellServices* shell)
    : panel_(contentPanel), shell_(shell) {}

// Shutdown stops the switcher before any page is freed.
ModuleHost::~ModuleHost() {
    Shutdown();
}

// Only raises the flag; DoSwitchToMainMenu serves it from the switcher's synchronised call.
void ModuleHost::ShowMainmenu() {
    switcher_.flag_ShowMainMenuNow = true;
}

void ModuleHost::ChangeModule(std::wstring_view className, bool resizeable) {
    // A later request replaces any pending one, including a ShowExistingPage target; two requests
    // in one period therefore open only the second page.
    changeTo_Existing_ = nullptr;
    changeTo_FormClass_ = std::wstring(className);
    changeTo_Resizeable_ = resizeable;
    switcher_.flag_ChangeModuleNow = true;
    if (!switcher_.Running() && !gAppClosing)
        switcher_.Start();
}

void ModuleHost::DoSwitchToMainMenu() {
    // Held back while a box is open or a switch runs: the flag stays and a later period serves it. The
    // switching lock does not hold it back: a page's own request during its operation is served.
    if (busy_ > 0 || switching_ || gAppClosing)
        return;
    switcher_.flag_ShowMainMenuNow = false;
    if (Hooks.showMainMenu)
        Hooks.showMainMenu();
}

// The flag is cleared only when the request is actually served; a held-back request keeps it
// raised for a later period.
void ModuleHost::DoSwitchModule() {
    if (busy_ > 0 || switching_ || gAppClosing)
        return;
    switcher_.flag_ChangeModuleNow = false;
    Form* existing = changeTo_Existing_;
    changeTo_Existing_ = nullptr;
    // An existing page named by a request may have been freed in the meantime.
    if (existing && KeptPage(changeTo_FormClass_) != existing)
        existing = nullptr;
    ChangeModule_Real(changeTo_FormClass_, changeTo_Resizeable_, existing);
}

bool ModuleHost::ChangeModule_Real(std::wstring_view className, bool resizeable, Form* existing) {
    const PageInfo* page = FindPageClass(className);
    // Dialog classes such as the options dialog are refused, as are unregistered ones.
    if (!page || page->kind == PageKind::Dialog) {
        DebugLog(L"ChangeModule: unknown page class " + std::wstring(className));
        return false;
    }
    // A direct call made while a switch is under way (from a hook or a handler) is refused rather
    // than nested.
    if (switching_)
        return false;  // a switch is under way; requests are served by the thread afterwards
    const ULONGLONG start = Ticks();
    switching_ = true;

    // The new page first: when it cannot be made, the current page stays as it is.
    Form* form = existing;
    std::unique_ptr<Form> made;
    // A kept class reuses its existing instance, so leaving and reopening shows the same form.
    if (!form && page->kept)
        form = KeptPage(page->className);
    if (!form) {
        std::wstring failure;
        try {
            made = CreatePageForm(*page, shell_);
            // A factory that returns nothing is turned into an exception so that the failure text
            // is never empty.
            if (!made)
                throw std::runtime_error("page not made");
        } catch (...) {
            failure = DescribePageFailure(std::current_exception());
        }
        if (!made) {
            DebugLog(L"ChangeModule: the page failed to open: " + std::wstring(className) + L": " + failure);
            // On this path the current page has not been touched, so it stays shown; switching_ is
            // reset before the hooks and CheckIdle so the host reports idle.
            switching_ = false;
            if (Hooks.pageFailed)
                Hooks.pageFailed(*page, failure);
            if (Hooks.switchDone)
                Hooks.switchDone();
            CheckIdle();
            return false;
        }
        DebugLog(L"Created: " + std::wstring(page->className));
        form = made.get();
    }

    bool done = false;
    try {
        if (Hooks.prepareFor)
            Hooks.prepareFor(*page, resizeable);

        // The current page: kept ones stay (hidden behind the new one), the others go.
        if (current_ && current_ != form) {
            if (currentPage_ && currentPage_->kept) {
                current_->Hide();
            } else {
                DebugLog(L"Close: " + std::wstring(currentPage_ ? currentPage_->className : L"?"));
                current_->Hide();
                // The page left behind is not destroyed here, since its own code may still be on
                // the stack; it waits in retired_ until the host is idle.
                Retire(std::move(transient_));
                CurrentModuleForm_OnOptionsChanged = nullptr;
            }
        }
        current_ = nullptr;
        currentPage_ = nullptr;
        CurrentModuleForm_resizeable = resizeable;
        // Ownership of a newly made page goes to kept_ under its class name, or to transient_;
        // existing forms are already owned.
        if (made) {
            if (page->kept)
                kept_[std::wstring(page->className)] = std::move(made);
            else
                transient_ = std::move(made);
        }
        current_ = form;
        currentPage_ = page;

        form->Border = BorderStyle::None;
        form->SetParent(&panel_);
        form->SetAlign(Align::Client);
        // The window handle is created before the form is shown, so that Handle below can bring it
        // above the hidden kept pages without moving, sizing or activating it.
        form->HandleNeeded();
        form->SetVisible(true);
        if (HWND h = form->Handle())
            SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (form->OnActivate)
            form->OnActivate(*form);
        if (Hooks.embedded)
            Hooks.embedded(*page, *form);
        // Messages pumped here can run code that clears current_ (FreeKeptPage, for one), so the
        // show handler runs only if this form is still current.
        App().ProcessMessages();
        if (current_ == form && form->OnShow)
            form->OnShow(*form);
        done = true;
    } catch (...) {
        const std::wstring failure = DescribePageFailure(std::current_exception());
        DebugLog(L"ChangeModule: the page failed to open: " + std::wstring(className) + L": " + failure);
        if (Hooks.pageFailed)
            Hooks.pageFailed(*page, failure);
    }
    // Cleanup applies only if the failure came after the new page became current; a kept page
    // stays in kept_, hidden.
    if (!done && current_ && currentPage_ == page) {
        // Leave the panel empty rather than half a page.
        current_->Hide();
        if (!page->kept)
            Retire(std::move(transient_));
        current_ = nullptr;
        currentPage_ = nullptr;
    }
    switching_ = false;
    if (Hooks.switchDone)
        Hooks.switchDone();
    DebugLog(L"ms for Creating new Module = " + std::to_wstring(Ticks() - start));
    // May queue the freeing of pages retired by this switch.
    CheckIdle();
    return done;
}

Form* ModuleHost::KeptPage(std::wstring_view className, bool create) {
    // An existing kept page is returned as is; without `create` a missing one is simply null.
    if (Form* found = KeptPage(className); found || !create)
        return found;
    const PageInfo* page = FindPageClass(className);
    // Only classes marked kept are made here, because only kept_ can own them.
    if (!page || !page->kept)
        return nullptr;
    try {
        std::unique_ptr<Form> made = CreatePageForm(*page, shell_);
        if (!made)
            return nullptr;
        Form* form = made.get();
        kept_[std::wstring(page->className)] = std::move(made);
        return form;
    } catch (...) {
        DebugLog(L"KeptPage: " + std::wstring(className) + L": " +
                 DescribePageFailure(std::current_exception()));
        return nullptr;
    }
}

void ModuleHost::ShowExistingPage(Form& page, bool resizeable) {
    // Only pages in kept_ are accepted, and their map name becomes the requested class, which lets
    // DoSwitchModule confirm the instance still lives.
    for (const auto& [name, form] : kept_) {
        if (form.get() == &page) {
            changeTo_FormClass_ = name;
            changeTo_Resizeable_ = resizeable;
            changeTo_Existing_ = &page;
            switcher_.flag_ChangeModuleNow = true;
            if (!switcher_.Running() && !gAppClosing)
                switcher_.Start();
            return;
        }
    }
    DebugLog(L"ShowExistingPage: the page is not one the host keeps");
}

void ModuleHost::EnableDisable_Modulwechsel(bool enableordisable) {
    // Unlocking is ignored while maintenance runs, but an operation may just have ended, so
    // idleness is still checked.
    if (enableordisable && gMaintenanceRunning) {
        CheckIdle();  // the lock stays, but an operation may just have ended
        return;
    }
    locked_ = !enableordisable;
    if (Hooks.lockChanged)
        Hooks.lockChanged(locked_);
    // Messages are pumped so the lock hook's visual changes appear before the caller continues.
    App().ProcessMessages();
    CheckIdle();
}

// Runs when a BusyScope ends; held-back requests are then served by the switcher in a later
// period.
void ModuleHost::LeaveBusy() {
    --busy_;
    CheckIdle();
}

bool ModuleHost::AnyOperationRunning() const {
    // Only ModulePage forms can report a running operation; other forms count as idle.
    auto running = [](const Form* form) {
        const auto* page = dynamic_cast<const ModulePage*>(form);
        return page && page->OperationRunning();
    };
    if (running(current_) || running(transient_.get()))
        return true;
    for (const auto& [name, form] : kept_)
        if (running(form.get()))
            return true;
    // Retired pages are checked too, because a replaced page may still be inside its own
    // operation.
    for (const auto& form : retired_)
        if (running(form.get()))
            return true;
    return false;
}

bool ModuleHost::OperationOnStack() const {
    return busy_ > 0 || switching_ || AnyOperationRunning();
}

// While anything is on the stack, neither the idleAgain hook nor the freeing call happens; the end
// of that operation, box or switch calls this again.
void ModuleHost::CheckIdle() {
    if (OperationOnStack())
        return;
    // The caller (the end of an operation, a box, a switch) is still on the stack: the replaced pages
    // go in a call of their own from the message loop, after it has returned.
    if (!retired_.empty() && !locked_ && !freeQueued_) {
        // At most one freeing call is queued at a time. The queued call is tied to alive_ and
        // checks Idle again, since a lock or a new operation may have started before it runs.
        freeQueued_ = true;
        App().Queue(alive_, [this] {
            freeQueued_ = false;
            if (Idle())
                FreeRetired();
        });
    }
    if (Hooks.idleAgain)
        Hooks.idleAgain();
}

Form* ModuleHost::KeptPage(std::wstring_view className) const {
    // The map's transparent comparator lets a wstring_view be looked up without building a string.
    auto found = kept_.find(className);
    return found == kept_.end() ? nullptr : found->second.get();
}

void ModuleHost::FreeKeptPage(std::wstring_view className) {
    auto found = kept_.find(className);
    if (found == kept_.end())
        return;
    // Ownership is taken out of the map before the entry is erased; if this is the shown page, the
    // panel counts as empty and the options callback is dropped.
    std::unique_ptr<Form> page = std::move(found->second);
    kept_.erase(found);
    if (page.get() == current_) {
        current_ = nullptr;
        currentPage_ = nullptr;
        CurrentModuleForm_OnOptionsChanged = nullptr;
    }
    page->Hide();
    Retire(std::move(page));
    CheckIdle();
}

void ModuleHost::FreeCachedCleanerPages() {
    // Names that are not currently kept are skipped by FreeKeptPage.
    for (std::wstring_view name : {L"TForm_OCO", L"TForm_IC", L"TForm_DC", L"TForm_RC"})
        FreeKeptPage(name);
}

void ModuleHost::Retire(std::unique_ptr<Form> page) {
    if (page)
        retired_.push_back(std::move(page));
}

void ModuleHost::FreeRetired() {
    // Freed outside any page's code: only called while the host is idle.
    std::vector<std::unique_ptr<Form>> retired = std::move(retired_);
    retired_.clear();
    retired.clear();
}

void ModuleHost::Shutdown() {
    // The switcher is stopped first so that no request is served while the pages are freed, and
    // the pointers are cleared before their owners.
    switcher_.Stop();
    freeQueued_ = false;
    current_ = nullptr;
    currentPage_ = nullptr;
    CurrentModuleForm_OnOptionsChanged = nullptr;
    transient_.reset();
    kept_.clear();
    retired_.clear();
}
