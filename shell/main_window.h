// shell/main_window.h — TForm_CX7, the program's only main window: the skinned borderless frame with its
// header, window buttons and navigation bar, the content panel the module host fills, and the services
// every page asks of it (navigation, switching lock, message boxes). The switch itself lives in
// ModuleHost; the frame's drawing in main_window_frame.cpp; the boxes in message_boxes.cpp.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/form_yes_no.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/vesk_label_gdip.h"
#include "interface_kit/vesk_unicode_st_button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/forms/popup_menu.h"
#include "platform/graphics/image_list.h"
#include "shell/live_settings.h"
#include "shell/module_host.h"
#include "shell/quick_access.h"
#include "shell/shell_services.h"

// A panel that tiles a background picture (the navigation bar).
class PicturePanel : public Panel {
public:
    using Panel::Panel;
    Bitmap32 Background;  // tiled; empty: the gradient below
    COLORREF GradientFrom = RGB(40, 48, 60);
    COLORREF GradientTo = RGB(28, 36, 48);

protected:
    void PaintWindow(Canvas& canvas) override;
};

class TForm_CX7 : public Form, public ShellServices {
public:
    TForm_CX7();
    ~TForm_CX7() override;
    std::wstring_view Kind() const override { return L"TForm_CX7"; }

    // Set-up after the language and skin are known (start-up calls it once).
    void Perform_EveryThingAfterOnCreate();

    // ShellServices.
    void ShowMainmenu() override { host_.ShowMainmenu(); }
    void ChangeModule(std::wstring_view className, bool resizeable) override {
        host_.ChangeModule(className, resizeable);
    }
    void EnableDisable_Modulwechsel(bool enableordisable) override {
        host_.EnableDisable_Modulwechsel(enableordisable);
    }
    int AskYesOrNo(const std::wstring& text, int defaultButton) override;
    int AskYesOrNo_Custom(const std::wstring& text,
                          const std::wstring& checkBoxText,
                          int stripeIndex,
                          int defaultButton,
                          bool showCheckBox,
                          bool& checkResult) override;
    void Show_Info(const std::wstring& text) override;
    void Show_Warning(const std::wstring& text) override;
    void Show_Error(const std::wstring& text) override;
    void Show_CustomMessage(const std::wstring& text, int stripeIndex) override;
    void Show_Reboot_Hinweis() override;
    void ShowExistingPage(Form& page, bool resizeable) override { host_.ShowExistingPage(page, resizeable); }
    std::wstring GetModuleName(std::wstring_view moduleKey) override;
    void OpenModule(std::wstring_view moduleKey) override;
    LiveSettings& Settings() override { return settings_ ? *settings_ : builtInSettings_; }
    void OpenOptions() override;
    void SetCurrentModuleForm_OnOptionsChanged(std::function<void()> handler) override {
        host_.CurrentModuleForm_OnOptionsChanged = std::move(handler);
    }
    void SetLastHelpKeyword(std::wstring_view keyword) override { LastHelpKeyword = keyword; }
    Form* KeptPage(std::wstring_view className, bool create) override {
        return host_.KeptPage(className, create);
    }
    HWND MainWindowHandle() override { return Handle(); }
    // The options dialog hands in its controls as the live settings (null: the built-in defaults).
    void SetSettingsSource(LiveSettings* settings) { settings_ = settings; }

    void ShowMainmenu_Real();
    bool ChangeModule_Real(std::wstring_view className, bool resizeable) {
        return host_.ChangeModule_Real(className, resizeable);
    }
    ModuleHost& Host() { return host_; }

    // An entry of the client library's internet menu was chosen: the library acts on it; its answer 1 or
    // 7 closes the main window.
    void InternetMenuItemClick(int id);

    // The navigation images' click handlers (1 to 5).
    void NaviClick(int index);
    void Update_MaximizeButtons_and_Sizegrip();
    void DrawWindowFrame();
    // Folds the current page's information bar to 12 pixels, or unfolds it to its last height.
    void ToggleInfoBar();
    void FormResize();
    // The current page's information bar (null for fixed pages or pages without one).
    WinControl* FindInfoBar() const;

    // A module button of the flyout ("DC", "DSP", "HOME"; module keys such as "DS" are accepted too):
    // its side effects, then the request of its page. The module catalogue opens modules through it.
    void ModuleButtonClick(std::wstring_view key);
    // The one-click optimizer's first-start question (before its first opening). Tests replace it.
    std::function<void()> AskOneClickFirstStart;

    // Quick-access flyout and header menus (main_window_menus.cpp).
    void VeskLabelGDIP_CurrentModuleClick();
    void Close_SchnellzugriffPanel();
    [[nodiscard]] bool FlyoutVisible() const { return Panel_Schnellzugriff.Visible(); }
    void OptionsCommand();
    void TaskPlannerCommand();
    void HelpCommand();
    void AboutCommand();
    void INIT_INTERNETMENU();
    // Pops a header menu up under its label (1 options, 2 internet, 3 help).
    void HeaderLinkClick(int which);
    // The menus' items (by name: "MenuItem_Options" ...), for tests and the gallery.
    PopupMenu& MenuOf(int which);
    // The help topic the help command would open now.
    [[nodiscard]] std::wstring HelpTopicNow() const;

    int Current_MainNavi_Index = 0;
    int LastKnownPos_X = -1;
    int LastKnownPos_Y = -1;
    std::wstring LastHelpKeyword;
    bool READING_SETTINGS_NOW = false;
    int LAST_GOOD_MODULECOMBOBOX_INDEX = 0;

    // Designed components, in the designer's order (their names key the translation).
    Image Image_Header_Links{this, L"Image_Header_Links"};
    Image Image_Header_Mitte{this, L"Image_Header_Mitte"};
    Image Image_Header_Rechts{this, L"Image_Header_Rechts"};
    TDorranMouseImage3State DorranMouseImage3State_Close{this, L"DorranMouseImage3State_Close"};
    TDorranMouseImage3State DorranMouseImage3State_Maximize{this, L"DorranMouseImage3State_Maximize"};
    TDorranMouseImage3State DorranMouseImage3State_Minimize{this, L"DorranMouseImage3State_Minimize"};
    TVeskLabelGDIP VeskLabelGDIP_Header_Options{this, L"VeskLabelGDIP_Header_Options"};
    TVeskLabelGDIP VeskLabelGDIP_Header_Internet{this, L"VeskLabelGDIP_Header_Internet"};
    TVeskLabelGDIP VeskLabelGDIP_Header_Help{this, L"VeskLabelGDIP_Header_Help"};
    TVeskLabelGDIP VeskLabelGDIP_SoftwareDeals{this, L"VeskLabelGDIP_SoftwareDeals"};
    TVeskLabelGDIP VeskLabelGDIP_MoreDownloads{this, L"VeskLabelGDIP_MoreDownloads"};
    TVeskLabelGDIP VeskLabelGDIP_Version{this, L"VeskLabelGDIP_Version"};
    Panel Panel1{this, L"Panel1"};
    PicturePanel AdvPanel_Navi{this, L"AdvPanel_Navi"};
    TDorranMouseImage3State DorranMouseImage3State_Navi1{this, L"DorranMouseImage3State_Navi1"};
    TDorranMouseImage3State DorranMouseImage3State_Navi2{this, L"DorranMouseImage3State_Navi2"};
    TDorranMouseImage3State DorranMouseImage3State_Navi3{this, L"DorranMouseImage3State_Navi3"};
    TDorranMouseImage3State DorranMouseImage3State_Navi4{this, L"DorranMouseImage3State_Navi4"};
    TDorranMouseImage3State DorranMouseImage3State_Navi5{this, L"DorranMouseImage3State_Navi5"};
    TDorranMouseImage3State DorranMouseImage3State_NaviDummy{this, L"DorranMouseImage3State_NaviDummy"};
    Image Image_Schnellzugriff{this, L"Image_Schnellzugriff"};
    TVeskLabelGDIP VeskLabelGDIP_CurrentModule{this, L"VeskLabelGDIP_CurrentModule"};
    PicturePanel Panel_Schnellzugriff{this, L"Panel_Schnellzugriff"};
    Image ImageBack{this, L"ImageBack"};
    Image Image_Schnellzugriff_UntenRechts{this, L"Image_Schnellzugriff_UntenRechts"};
    Image Image_QuickStart_Hover{this, L"Image_QuickStart_Hover"};
    PopupMenu AdvPopupMenu_Options{this, L"AdvPopupMenu_Options"};
    PopupMenu AdvPopupMenu_Help{this, L"AdvPopupMenu_Help"};
    PopupMenu AdvPopupMenu_IM{this, L"AdvPopupMenu_IM"};
    ImageList PngImageList_16{16, 16};
    ImageList PngImageList16_Module{16, 16};
    ImageList ImageList_IM{16, 16};
    // The flyout's group headers and module buttons ("VeskUnicodeSTButton_OCO"), made by BuildFlyout.
    TVeskUnicodeSTButton* FlyoutButton(std::wstring_view key) const;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    // Frame (main_window_frame.cpp).
    void BuildFrame();
    void APPLY_Translation_and_Skin();
    void SkinNavigationBar();
    void PaintNavigationButton(TDorranMouseImage3State& image,
                               const std::wstring& caption,
                               int iconIndex,
                               const Bitmap32& background);
    void SelectNavigationButton(int index);
    void FormShow();
    void MaximizeClick();
    void HeaderMouseDown();
    void ApplySwitchLockLook(bool locked);
    void ShowPleaseWait();
    void PrepareForPage(const PageInfo& page, bool resizeable);
    void PageEmbedded(const PageInfo& page, Form& form);
    TDorranMouseImage3State* NaviImage(int index);

    // Flyout and menus (main_window_menus.cpp).
    void BuildFlyout();
    void BuildMenus();
    void FillIconLists();
    // The menus' and the quick access's icons, made when one of them first opens (46 stripe cells
    // scaled: not needed for the window's first picture).
    void EnsureIconLists();
    void SkinFlyout();
    void PlaceFlyoutGroups(const FlyoutLayout& layout);
    void QuickAccessHover(bool inside);
    void RestoreBackButton(std::wstring_view className);
    void AskFirstStartOneClick();
    void SizeGripMouseDown();

    // Close request (main_window.cpp).
    void FormCloseQuery(bool& canClose);
    void FinishClose();

    // Boxes (message_boxes.cpp).
    int RunBox(int stripeIndex,
               bool ask,
               const std::wstring& text,
               int defaultButton,
               bool& remember,
               bool showCheckBox,
               const std::wstring& checkBoxText);

    std::vector<std::unique_ptr<TVeskUnicodeSTButton>> flyoutButtons_;  // before the host: freed first
    ModuleHost host_{Panel1, this};
    BuiltInSettings builtInSettings_;
    LiveSettings* settings_ = nullptr;
    std::unique_ptr<TForm_YesNo> pleaseWait_;  // shown while the slow tweaking page is made
    bool closePending_ = false;
    bool iconListsFilled_ = false;
    bool frameBuilt_ = false;
    bool redrawOff_ = false;
    int minWidth_ = 800, minHeight_ = 400, maxHeight_ = 0;
    int FLast_Infobar_Height = 0;
    // The flyout's geometry for the cursor watch on the switcher thread (client coordinates).
    std::atomic<bool> watchFlyout_{false};
    std::atomic<int> watchLeft_{0}, watchTop_{0}, watchWidth_{0}, watchHeight_{0};
    std::atomic<int> watchImageLeft_{0}, watchImageWidth_{0};
    std::atomic<HWND> watchWindow_{nullptr};
};

// The main window while it exists (the application's main form).
extern TForm_CX7* Form_CX7;
