// shell/shell_services.h — what a page may ask of the main window: navigation, the switching lock
// around long operations, the message boxes, the module catalogue, the live settings, help and the
// pages kept alive. Pages see only this interface, never the main window.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

class Form;
class LiveSettings;

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Requests (served a moment later by the switcher thread on the GUI thread).
    virtual void ShowMainmenu() = 0;
    virtual void ChangeModule(std::wstring_view className, bool resizeable) = 0;
    // Shows a page that already exists (a kept page made by KeptPage) instead of creating one.
    virtual void ShowExistingPage(Form& page, bool resizeable) = 0;
    // False locks switching before a long operation, True unlocks it afterwards (ignored while the
    // overview scan or the one-click optimizer runs).
    virtual void EnableDisable_Modulwechsel(bool enableordisable) = 0;

    // The boxes; answers 6 (yes) or 7 (no).
    virtual int AskYesOrNo(const std::wstring& text, int defaultButton) = 0;
    virtual int AskYesOrNo_Custom(const std::wstring& text,
                                  const std::wstring& checkBoxText,
                                  int stripeIndex,
                                  int defaultButton,
                                  bool showCheckBox,
                                  bool& checkResult) = 0;
    virtual void Show_Info(const std::wstring& text) = 0;
    virtual void Show_Warning(const std::wstring& text) = 0;
    virtual void Show_Error(const std::wstring& text) = 0;
    virtual void Show_CustomMessage(const std::wstring& text, int stripeIndex) = 0;
    virtual void Show_Reboot_Hinweis() = 0;

    // The module catalogue: the translated name of a module key ("DC"), and opening a module as its
    // button on the main window does (with the button's side effects).
    [[nodiscard]] virtual std::wstring GetModuleName(std::wstring_view moduleKey) = 0;
    virtual void OpenModule(std::wstring_view moduleKey) = 0;

    // The live settings (the options dialog's controls) and the options dialog itself.
    [[nodiscard]] virtual LiveSettings& Settings() = 0;
    virtual void OpenOptions() = 0;
    // The handler the main window calls after the options dialog was closed with OK; a page sets it
    // while it is shown and clears it (empty function) when it goes.
    virtual void SetCurrentModuleForm_OnOptionsChanged(std::function<void()> handler) = 0;
    // The help topic F1 and the help menu open.
    virtual void SetLastHelpKeyword(std::wstring_view keyword) = 0;

    // A page kept alive for the whole run: the existing one, or (create = true) one made now without
    // showing it; null when it cannot be made. The overview scan and the one-click optimizer drive the
    // cleaner pages this way.
    virtual Form* KeptPage(std::wstring_view className, bool create) = 0;

    // The main window (owner of dialogs and of the taskbar button).
    [[nodiscard]] virtual HWND MainWindowHandle() = 0;
};
