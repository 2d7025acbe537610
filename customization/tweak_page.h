// customization/tweak_page.h — TForm_TW, the tweaking page: ten categories of tab sheets whose
// controls are made from the settings tables (customization/tweak_families.h). Read again shows the
// machine's values, Apply writes only what the user changed since, Set to Windows defaults shows the
// defaults and writes the rows that differ; both in one backup of the journal (module TW). A value no
// control can show leaves its control disabled and the value as it is.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "customization/setting_rows.h"
#include "customization/tweak_families.h"
#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/forms/scroll_box.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/office_tab_set.h"
#include "platform/rich_controls/page_control.h"
#include "platform/rich_controls/panels.h"
#include "shell/module_page.h"
#include "shell/side_navi.h"

class TForm_TW : public ModulePage {
public:
    static constexpr int kSheetCount = 50;
    static constexpr int kCategoryCount = 10;
    static constexpr int kSheetWidth = 645;  // the client area beside the navigation panel

    // `context`: what the tables depend on; null: found on this machine.
    explicit TForm_TW(ShellServices* shell, const TweakContext* context = nullptr);
    // The machine's context: 64-bit twins, the user agent's default parts, the newest Office and Outlook.
    [[nodiscard]] static TweakContext MachineContext(int windowsVersion);
    ~TForm_TW() override;

    void AdvToolBarButton_RefreshClick();
    void AdvGlowButton_ApplyClick();
    void AdvToolBarButton_SetToDefaultsClick();
    void DorranMouseImage3State1Click(TDorranMouseImage3State& sender);
    void AdvOfficeTabSet1Change();

    // The Windows version the rows are read for (major * 100 + minor); tests set it before reading.
    int WindowsVersion = 0;
    // Where Apply writes its backups ("<program folder>\Backups").
    std::wstring BackupFolder;
    bool AutoStart = true;

    // Moves every row's value elsewhere (tests: into a scratch key); read again afterwards.
    void RelocateRows(const std::function<RowLocation(const RowLocation&)>& relocate);
    // The backup file of the last Apply or reset that wrote something (empty: none).
    std::wstring LastBackupFile;
    // bcdedit with these arguments, its answer; tests and the gallery answer instead.
    std::function<std::string(const std::wstring& arguments)> RunBcdedit;
    // Where the folders' command prompt verb lives (tests move it).
    RowLocation CommandPromptKey;
    // Where Winlogon keeps the automatic logon (tests move it), and the system's protected store of
    // its password (null: remove it); tests answer instead.
    RowLocation AutoLogonKey;
    std::function<bool(const std::wstring* password)> StorePasswordSecret;
    std::function<bool()> PasswordSecretExists;
    // The "pin to Start" verb for every file type, and the programs' verb it copies (tests move both).
    RowLocation PinToStartKey;
    RowLocation PinToStartModel;
    // The file classes (HKEY_CLASSES_ROOT; tests move them).
    RowLocation ClassesKey;
    // The folder of Windows XP's oeminfo.ini and oemlogo.bmp (the System folder; tests move it).
    std::wstring OemFolder;
    // Asks for the OEM logo's picture file (an open dialog; tests answer instead).
    std::function<std::optional<std::wstring>()> ChooseOemPicture;
    // SystemParametersInfoW for the mouse, keyboard and window settings; tests answer instead. Their
    // registry values are recorded below SystemParametersRoot's key (empty: the user's own).
    std::function<bool(UINT action, UINT uiParam, void* pvParam, UINT flags)> SystemParameters;
    RowLocation SystemParametersRoot;
    // Writes the desktop script that shuts Windows down (Windows 8 sheet); false when refused or failed.
    bool CreateShutdownScript(const std::wstring& name);
    // The desktop folder for it (empty: the console user's desktop).
    std::wstring ShutdownScriptFolder;
    // Whether hibernation is on, and switching it (powercfg); tests answer instead.
    std::function<bool()> HibernationOn;
    std::function<bool(bool enable)> SwitchHibernation;
    // The Firefox profile folder (empty: none, the Firefox sheets are disabled).
    std::wstring FirefoxFolder;

    // The tab sheets of a category (0 .. 9) on this page's Windows version.
    [[nodiscard]] std::vector<int> CategorySheets(int category) const;
    // The row engine of every family, in the order of reading and writing.
    [[nodiscard]] SettingRows& Family(size_t index) { return *families_[index].rows; }
    [[nodiscard]] size_t FamilyCount() const { return families_.size(); }
    // The control a row shows in (its check box, spin or edit; null when the row has none).
    [[nodiscard]] WinControl* ControlOf(const std::wstring& rowId) const;
    // The sheet currently shown.
    [[nodiscard]] int ActiveSheet() const { return PageControl1.ActivePageIndex(); }

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    GlowButton AdvGlowButton_Apply{this, L"AdvGlowButton_Apply"};
    ToolBarButton AdvToolBarButton_SetToDefaults{this, L"AdvToolBarButton_SetToDefaults"};
    Panel Panel_Navi{this, L"Panel_Navi"};
    Image Image_Navi_Back{this, L"Image_Navi_Back"};
    std::vector<std::unique_ptr<TDorranMouseImage3State>> NaviButtons;  // DorranMouseImage3State1..10
    OfficeTabSet AdvOfficeTabSet1{this, L"AdvOfficeTabSet1"};
    PageControl PageControl1{this, L"PageControl1"};
    std::vector<std::unique_ptr<TabSheet>> Sheets;                // by index
    Label Label_TW_UnknownValue{this, L"Label_TW_UnknownValue"};  // hidden: the hint of unknown values
    TVeskThreadTimer VeskThreadTimer_Starter{this, L"VeskThreadTimer_Starter"};
    ImageList PngImageList_32{32, 32};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    SideNavi navi_{Panel_Navi, Image_Navi_Back, AdvOfficeTabSet1, PageControl1};
    struct SheetParts {
        Image* header = nullptr;
        HtmlLabel* text = nullptr;
        ScrollBox* box = nullptr;
        int nextTop = 8;
    };
    struct Binding {
        size_t family = 0;
        size_t row = 0;
        const TweakItem* item = nullptr;
        CheckBox* check = nullptr;
        std::vector<RadioButton*> radios;  // the states, then (ChoiceNumber) the number's button
        SpinEdit* spin = nullptr;
        Edit* edit = nullptr;
        std::vector<CheckBox*> drives;
        ComboBox* presets = nullptr;
        Image* icon = nullptr;   // a shell object's icon beside its box
        std::wstring typedText;  // Presets: the text of the user's own entry
        std::vector<Control*> all;
        int primary = -1;  // a second row: the index of the binding whose box shows it
    };
    struct FamilyRows {
        TweakFamily table;
        std::unique_ptr<SettingRows> rows;
    };

    struct Extra {
        std::function<void(bool defaults)> read;
        std::function<bool()> changed;
        std::function<bool(const std::wstring& regFile)> apply;
    };
    static constexpr int kSheetInnerWidth = 600;

    void Build();
    void BuildExtras();
    void BuildAutoLogon();
    void BuildOemFile();
    void BuildOemLogo();
    void BuildFirefoxStyles();
    void BuildSystemParameters();
    void BuildHibernation();
    void BuildShutdownScript();
    void BuildPinToStart();
    void BuildClassSettings();
    void BuildBootOptions();
    void BuildCommandPrompt();
    void BuildFirefoxPrefs();
    void ReadExtras(bool defaults);
    ApplyExtras ExtrasForApply();
    SettingRows* FirefoxRows();
    void ReadFirefox();
    bool WriteFirefox(const std::wstring& regFile);
    void BuildSheets();
    void BuildItem(size_t family, size_t row, const TweakItem& item);
    template <class T>
    T& Make(const std::wstring& name, WinControl* parent);
    void ShowRows();
    void CollectRows();
    void ApplyRows(const std::wstring& action);
    void EnableActions(bool enabled);
    // The edit of a Presets row after its list changed; a CheckText row's edit after its box changed.
    void PresetChosen(Binding& binding);
    void SortShellObjects();
    std::vector<int> shellObjectPlaces_;  // the desktop objects' places, in the table's order
    void FollowTextBox(Binding& binding);
    [[nodiscard]] bool PrimaryAvailable(const Binding& binding) const;
    // The sheet's header picture, once per stripe (ApplyStripeIcons starts again).
    void MakeSheetHeader(int sheet, const TStripeSkinner& stripe);

    std::vector<FamilyRows> families_;
    std::vector<Extra> extras_;
    std::vector<CheckBox*> bootBoxes_;
    std::vector<int> bootRead_;  // 1 checked, 0 unchecked, -1 unknown
    bool promptRead_ = false;
    struct {
        bool checked = false;
        std::wstring user, domain;
        bool passwordKnown = false;
    } logonRead_;
    struct {
        std::wstring maker, model;
        std::vector<std::wstring> support;
    } oemRead_;
    struct {
        bool read = false;    // oemlogo.bmp was there
        bool shown = false;   // a logo is shown (or kept)
        std::wstring source;  // the picture chosen since, copied on Apply
    } oemLogo_;
    struct {
        bool tab = false;
        COLORREF color = RGB(255, 200, 120);
        bool marquee = true;
        bool right = false;
    } stylesRead_;
    struct SpiControls {
        CheckBox* check = nullptr;
        std::vector<RadioButton*> radios;
        SpinEdit* spin = nullptr;
    };
    std::vector<SpiControls> spiControls_;
    std::vector<int> spiRead_;
    bool hibernationRead_ = false;
    bool pinRead_ = false;
    bool videoRead_ = false;
    bool pictureRead_ = false;
    std::vector<SheetParts> sheetParts_;
    std::vector<bool> headerMade_;  // by sheet: its header shows the current stripe's picture
    std::vector<Binding> bindings_;
    std::vector<std::unique_ptr<Control>> made_;
    int radioGroup_ = 1;
};

template <class T>
T& TForm_TW::Make(const std::wstring& name, WinControl* parent) {
    auto control = std::make_unique<T>(this, name);
    T& made = *control;
    made.SetParent(parent);
    made_.push_back(std::move(control));
    return made;
}
