// shell/main_window.cpp — the main window's creation, set-up, services and close request.
#include "shell/main_window.h"

#include <shellapi.h>
#include <windowsx.h>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/product.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/translation.h"
#include "platform/forms/application.h"
#include "shell/client_library.h"
#include "shell/frame_rules.h"
#include "shell/module_catalogue.h"
#include "shell/module_page.h"
#include "shell/options_dialog.h"
#include "shell/page_factory.h"

// Set by the constructor; the destructor clears it only while it still points to that window.
TForm_CX7* Form_CX7 = nullptr;

namespace {
// The client size the constructor sets before it builds the frame.
constexpr int kDesignClientWidth = 830;
constexpr int kDesignClientHeight = 559;

// Compares the first argument after the program path, without regard to case. A failed parse or a
// missing argument gives false.
bool FirstArgumentIs(const wchar_t* text) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    bool same = args && count > 1 && lstrcmpiW(args[1], text) == 0;
    LocalFree(args);
    return same;
}
}  // namespace

// Form_CX7 is set before the Build calls and before the hooks are bound.
TForm_CX7::TForm_CX7() : Form(nullptr, L"Form_CX7") {
    Form_CX7 = this;
    // Reset because the flyout watch and FormCloseQuery read this flag.
    gAppClosing = 0;
    // There is no system border; the frame's resize edges come from FrameHitTest in HandleMessage,
    // and the frame is drawn by DrawWindowFrame.
    Border = BorderStyle::None;
    Position = FormPosition::ScreenCenter;
    SetCaption(kProductTitle);
    SetClientSize(kDesignClientWidth, kDesignClientHeight);
    VeskLabelGDIP_Version.SetCaption(std::wstring(L"Version: ") + kProductVersion);
    VeskLabelGDIP_Version.SetVisible(false);  // hidden by design; -NOVERSION keeps it so
    if (FirstArgumentIs(L"-NOVERSION"))
        VeskLabelGDIP_Version.SetVisible(false);
    BuildFrame();
    BuildFlyout();
    BuildMenus();
    HelpKeyword = L"main";  // F1 anywhere in the window reaches the help command
    OnResize = [this](Form&) { FormResize(); };
    // The watch returns false while no flyout is watched, while the program is closing, or while
    // no window is stored. Otherwise CursorLeftFlyout compares the cursor with the window's
    // current position and the stored flyout geometry.
    host_.Switcher().watch = [this] {
        HWND window = watchWindow_.load();
        if (!watchFlyout_ || gAppClosing || !window)
            return false;
        POINT cursor;
        RECT rect;
        // If the cursor or the rectangle can't be read, the cursor counts as not having left.
        if (!GetCursorPos(&cursor) || !GetWindowRect(window, &rect))
            return false;
        FlyoutWatchState state{rect.left,   rect.top,     watchLeft_,      watchTop_,
                               watchWidth_, watchHeight_, watchImageLeft_, watchImageWidth_};
        return CursorLeftFlyout(state, cursor.x, cursor.y);
    };
    // The action bound beside the watch closes the flyout.
    host_.Switcher().watchAction = [this] { Close_SchnellzugriffPanel(); };
    OnCloseQuery = [this](Form&, bool& canClose) { FormCloseQuery(canClose); };
    // With the skinner gone, ShowPicture leaves pictures unchanged.
    OnClose = [](Form&, CloseAction&) { gStripeSkinner.reset(); };
    OnShow = [this](Form&) { FormShow(); };
    host_.Hooks.prepareFor = [this](const PageInfo& page, bool resizeable) {
        PrepareForPage(page, resizeable);
    };
    host_.Hooks.embedded = [this](const PageInfo& page, Form& form) { PageEmbedded(page, form); };
    // The first %1 gets the module's name, or the page's class name when the page has no module
    // key. The first %2 gets the reason. A placeholder missing from the text is skipped.
    host_.Hooks.pageFailed = [this](const PageInfo& page, const std::wstring& why) {
        std::wstring text = MESSAGE_CX_PAGE_FAILED;
        const std::wstring name =
            page.moduleKey.empty() ? std::wstring(page.className) : GetModuleName(page.moduleKey);
        if (std::size_t at = text.find(L"%1"); at != std::wstring::npos)
            text.replace(at, 2, name);
        if (std::size_t at = text.find(L"%2"); at != std::wstring::npos)
            text.replace(at, 2, why);
        Show_Error(text);
    };
    // The please-wait form is hidden and released once a switch finishes; resetting an empty
    // pointer does nothing.
    host_.Hooks.switchDone = [this] {
        if (pleaseWait_)
            pleaseWait_->Hide();
        pleaseWait_.reset();
    };
    host_.Hooks.showMainMenu = [this] { ShowMainmenu_Real(); };
    host_.Hooks.lockChanged = [this](bool locked) { ApplySwitchLockLook(locked); };
    host_.Hooks.idleAgain = [this] {
        // A close asked for while a page's operation ran goes ahead once the operation has unwound.
        if (closePending_ && Handle())
            PostMessageW(Handle(), WM_CLOSE, 0, 0);
    };
}

// The host is shut down before the window is destroyed.
TForm_CX7::~TForm_CX7() {
    host_.Shutdown();
    Destroy();
    if (Form_CX7 == this)
        Form_CX7 = nullptr;
}

// Resets the per-run state, loads the stripe, applies the translation and skin, binds help, and
// starts the switcher last.
void TForm_CX7::Perform_EveryThingAfterOnCreate() {
    host_.CurrentModuleForm_OnOptionsChanged = nullptr;
    LastHelpKeyword.clear();
    LastKnownPos_X = -1;
    LastKnownPos_Y = -1;
    READING_SETTINGS_NOW = false;
    LAST_GOOD_MODULECOMBOBOX_INDEX = 0;
    SetCaption(std::wstring(kProductTitle) + L" (Version " + kProductVersion + L")");
    gStripeSkinner = std::make_unique<TStripeSkinner>();
    // The skin folder's stripe is used when that file exists; otherwise the stripe from the
    // program folder's skins folder is used.
    std::wstring stripe = gSkinFolder + L"\\stripe.png";
    if (GetFileAttributesW(stripe.c_str()) == INVALID_FILE_ATTRIBUTES)
        stripe = gProgramFolder + L"\\skins\\stripe.png";
    gStripeSkinner->LoadFromStripeFile(stripe);
    gStripeSkinner->ErrorIndex = 1;
    iconListsFilled_ = false;  // made from this stripe when a menu or the quick access first opens
    APPLY_Translation_and_Skin();
    VeskLabelGDIP_Header_Internet.SetCaption(MESSAGE_IM_MYPELLIOR);
    VeskLabelGDIP_SoftwareDeals.SetCaption(MESSAGE_IM_SOFTWAREDEALS);
    VeskLabelGDIP_MoreDownloads.SetCaption(MESSAGE_IM_MOREDOWNLOADS);
    INIT_INTERNETMENU();
    SkinNavigationBar();
    SkinFlyout();
    // From here on, F1 help goes to HelpCommand; FormCloseQuery removes this handler again.
    App().OnHelp = [this](const HelpRequest&) { HelpCommand(); };
    host_.StartSwitcher();
}

std::wstring TForm_CX7::GetModuleName(std::wstring_view moduleKey) {
    return ::GetModuleName(moduleKey);
}

// ModuleToOpen picks the opener. Options and TaskPlanner open a dialog and return; only a Page
// entry goes on to change the page.
void TForm_CX7::OpenModule(std::wstring_view moduleKey) {
    const ModuleEntry* entry = ModuleToOpen(moduleKey);
    if (!entry)
        return;  // "RATGEBER", "DSP" and unknown keys open nothing
    switch (entry->opener) {
        case ModuleOpener::Options:
            OpenOptions();
            return;
        case ModuleOpener::TaskPlanner:
            if (const PageInfo* dialog = FindPageClass(L"TForm_CX6_Tasks")) {
                try {
                    // A null form is skipped. An exception from creating or showing the dialog is
                    // shown as an error and goes no further.
                    if (std::unique_ptr<Form> tasks = CreatePageForm(*dialog, this))
                        tasks->ShowModal();
                } catch (...) {
                    Show_Error(DescribeException(std::current_exception()));
                }
            }
            return;
        case ModuleOpener::Page:
            break;
        case ModuleOpener::Nothing:
            return;
    }
    // A cleaner opened by hand starts afresh, and the overview's results no longer stand.
    if (entry->key == L"OCO" || entry->key == L"IC" || entry->key == L"DC" || entry->key == L"RC") {
        gOverviewResultsStale = 1;
        host_.FreeCachedCleanerPages();
    }
    ChangeModule(entry->className, entry->resizeable);
}

void TForm_CX7::OpenOptions() {
    // The busy scope covers both branches and ends on every return.
    ModuleHost::BusyScope busy(host_);
    if (Form_Options) {
        // The kept dialog opens over the current module's settings; Cancel reloads the stored state.
        const PageInfo* page = host_.CurrentPage();
        // An empty class name is passed when no page is current; only an accepted dialog notifies
        // the current module.
        if (!Form_Options->Execute(page ? page->className : std::wstring_view()))
            return;
        if (host_.CurrentModuleForm_OnOptionsChanged)
            host_.CurrentModuleForm_OnOptionsChanged();
        return;
    }
    const PageInfo* page = FindPageClass(L"TForm_Options");
    if (!page)
        return;
    std::unique_ptr<Form> dialog;
    try {
        dialog = CreatePageForm(*page, this);
    } catch (...) {
        Show_Error(DescribeException(std::current_exception()));
        return;
    }
    if (!dialog)
        return;
    // A newly created dialog is shown once and destroyed on return; only OK notifies the current
    // module.
    if (dialog->ShowModal() == kModalOk && host_.CurrentModuleForm_OnOptionsChanged)
        host_.CurrentModuleForm_OnOptionsChanged();
}

void TForm_CX7::InternetMenuItemClick(int id) {
    // Two of the answers close the window; any other answer leaves it open.
    const int answer = pinet_ProcessMenuItem(Handle(), id);
    if (answer == 1 || answer == 7)
        Close();
}

void TForm_CX7::FormCloseQuery(bool& canClose) {
    // Both flags are set before the check, so a running operation can see them and unwind; a
    // repeated close sets them again.
    gAppClosing = 1;
    gStopRequested = 1;
    if (host_.OperationOnStack()) {
        // A page's operation (or a box) is still on the stack: its page must not be freed under it.
        // The operation polls the flags above and unwinds; the close is repeated then.
        closePending_ = true;
        // The refused close is repeated by idleAgain, which posts WM_CLOSE while closePending_ is
        // set.
        canClose = false;
        return;
    }
    closePending_ = false;
    App().OnHelp = nullptr;
    Close_SchnellzugriffPanel();
    Sleep(50);
    if (Form* page = host_.CurrentModuleForm()) {
        // With no current page the kind is empty, so no stop button is looked up.
        std::wstring_view kind = host_.CurrentPage() ? host_.CurrentPage()->className : L"";
        const wchar_t* stop = nullptr;
        // Only these page classes get a stop button clicked; the button is found by name, and if
        // none is found the click is skipped.
        if (kind == L"TForm_SM" || kind == L"TForm_ST")
            stop = L"Button_AbortDownload";
        else if (kind == L"TForm_UNDELETE")
            stop = L"AdvToolBarButton_Stop";
        if (stop) {
            if (auto* button = dynamic_cast<Control*>(page->FindComponent(stop)))
                button->Click();
            if (kind == L"TForm_UNDELETE")
                Sleep(100);
        }
    }
    // The kept TForm_OCO page is freed and the switcher stopped before the close is allowed.
    host_.FreeKeptPage(L"TForm_OCO");
    host_.StopSwitcher();
    canClose = true;
}

LRESULT TForm_CX7::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        // FrameHitTest gets the window's screen position and client size. It decides with these,
        // while the default answer stands everywhere else.
        case WM_NCHITTEST: {
            LRESULT framework = Form::HandleMessage(msg, wp, lp);
            RECT window;
            GetWindowRect(Handle(), &window);
            Size client = ClientSize();
            FrameState frame{window.left,
                             window.top,
                             client.width,
                             client.height,
                             IsZoomed(Handle()) != FALSE,
                             host_.CurrentModuleForm_resizeable};
            return FrameHitTest(frame, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), static_cast<int>(framework));
        }
        case WM_GETMINMAXINFO: {
            // Only limits above zero replace the system's values; the height limit caps both
            // dragging and the maximized size.
            auto* info = reinterpret_cast<MINMAXINFO*>(lp);
            if (minWidth_ > 0)
                info->ptMinTrackSize.x = minWidth_;
            if (minHeight_ > 0)
                info->ptMinTrackSize.y = minHeight_;
            if (maxHeight_ > 0) {
                info->ptMaxTrackSize.y = maxHeight_;
                info->ptMaxSize.y = maxHeight_;
            }
            return 0;
        }
        case WM_PAINT: {
            // The frame is drawn after the default painting, so it lies over what the form
            // painted.
            LRESULT result = Form::HandleMessage(msg, wp, lp);
            DrawWindowFrame();
            return result;
        }
        case WM_SIZE: {
            LRESULT result = Form::HandleMessage(msg, wp, lp);
            // Before the frame is built, nothing more happens. After that, the whole client area
            // is invalidated without erasing, so the next paint redraws the frame at the new size.
            if (frameBuilt_)
                InvalidateRect(Handle(), nullptr, FALSE);
            return result;
        }
        default:
            return Form::HandleMessage(msg, wp, lp);
    }
}
