// shell/shell_services.h — what a page may ask of the main window: navigation, the switching lock
// around long operations, and the message boxes. Pages see only this interface, not the main window.
#pragma once

#include <string>
#include <string_view>

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Requests (served a moment later by the switcher thread, never inside a locked operation).
    virtual void ShowMainmenu() = 0;
    virtual void ChangeModule(std::wstring_view className, bool resizeable) = 0;
    // False locks switching before a long operation, True unlocks it afterwards.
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
};
