// customization/fonts_page.h — TForm_FONTS, the font manager: every font registered in the Fonts key with
// its file and a sample drawn in it, the descriptive names of the selected TrueType font, the Windows font
// viewer, the Fonts folder, and deletion. Deleting unloads the font, sends its file to the Recycle Bin and
// removes its registration after backing it up; the fonts the system's user interface draws with cannot
// be deleted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "customization/font_info.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/info_bar.h"
#include "shell/module_page.h"

#include <windows.h>

struct TTreeData_FONTS {
    std::wstring Name;       // the value name without "(TrueType)", trimmed
    std::wstring ValueName;  // as registered
    std::wstring FileName;   // full path
    std::wstring FaceName;   // drawn with; empty: no sample
    TFontStyles Style;
};

// Where the page reads and deletes registrations (tests and the gallery point it at a scratch key).
struct FontsPageSetup {
    HKEY root = HKEY_LOCAL_MACHINE;
    std::wstring key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
    std::wstring fontsFolder;   // empty: <Windows folder>\Fonts
    std::wstring backupFolder;  // empty: <program folder>\Backups
};

// The command line that opens a font file in the Windows font viewer (both paths quoted).
[[nodiscard]] std::wstring FontViewerCommand(const std::wstring& systemFolder, const std::wstring& fontFile);

class TForm_FONTS : public ModulePage {
public:
    using Model = TreeModel<TTreeData_FONTS>;

    explicit TForm_FONTS(ShellServices* shell, FontsPageSetup setup = {});
    ~TForm_FONTS() override;

    void VeskThreadTimer_StarterTimer();
    void AdvToolBarButton_RefreshClick();
    void VirtualDrawTree_FontsChange();
    void AdvSpinEdit_FontSizeChange();
    void AdvGlowButton_ViewClick();
    void AdvGlowButton_SysControlClick();
    void AdvGlowButton_DeleteClick();
    void AdvGlowButton_MainmenuClick();
    void UseSetup(FontsPageSetup setup);

    // Starts a program without waiting (the viewer, the Fonts folder). Tests record the command instead.
    std::function<void(const std::wstring& command)> RunCommand;
    // The installed screen fonts searched for a face name when a file has none (tests set their own).
    std::vector<std::wstring> ScreenFonts;
    bool AutoStart = true;

    Model Rows;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    GlowButton AdvGlowButton_Delete{this, L"AdvGlowButton_Delete"};
    GlowButton AdvGlowButton_SysControl{this, L"AdvGlowButton_SysControl"};
    GlowButton AdvGlowButton_View{this, L"AdvGlowButton_View"};
    Label Label_FontSize{this, L"Label_FontSize"};
    SpinEdit AdvSpinEdit_FontSize{this, L"AdvSpinEdit_FontSize"};
    TreeListView VirtualDrawTree_Fonts{this, L"VirtualDrawTree_Fonts"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    Label Label_DESC1{this, L"Label_DESC1"};
    Label Label_Status_Total{this, L"Label_Status_Total"};
    Image Image_Status_Total{this, L"Image_Status_Total"};
    TVeskThreadTimer VeskThreadTimer_Starter{this, L"VeskThreadTimer_Starter"};
    ImageList PngImageList_32{32, 32};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void Build();
    void DrawCell(TreeCellPaint& paint);
    Model::Node* Selected() const;
    // One deletion attempt: unload, recycle, remove the registration through the journal.
    bool TryDelete(const TTreeData_FONTS& font, const std::wstring& backupFile);

    FontsPageSetup setup_;
    StatusWithPicture status_{Image_InfoBar, HTMLabel_Status};
};
