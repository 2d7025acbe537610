// shell/navi_module_page.h — TForm_MainNavi_Module, the module page: every module in one of three
// views (all modules as small buttons in six groups, six categories of painted tiles, functions
// leading to modules), the long description of the module under the mouse, the favourite star (at
// most four favourites), start counting and opening through the module catalogue. The view last used
// is kept in the options (Last_Ansicht).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/vesk_label_gdip.h"
#include "interface_kit/vesk_unicode_st_button.h"
#include "platform/forms/label.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/page_control.h"
#include "platform/rich_controls/panels.h"
#include "shell/module_page.h"

class TForm_MainNavi_Module : public ModulePage {
public:
    explicit TForm_MainNavi_Module(ShellServices* shell);

    // Sender: one of the three view labels.
    void VeskLabelGDIP_Ansicht1Click(Control& sender);
    void DorranMouseImage3State_OCOMouseEnter(Control& sender);
    void DorranMouseImage3State_OCOMouseLeave(Control& sender);
    // A module button or tile released at (x, y): the star toggles the favourite, elsewhere it opens.
    void DorranMouseImage3State1MouseUp(Control& sender, int x, int y);
    void VeskLabelGDIP_Kategorie1Click(Control& sender);

    // Where Last_Ansicht is kept; tests set it.
    HKEY OptionsRoot = HKEY_LOCAL_MACHINE;
    std::wstring OptionsKey;
    // Reports a module's start to the analytics ("CX12.<KEY>"); set by the program.
    std::function<void(const std::wstring& feature)> ReportFeature;

    Image Image1{this, L"Image1"};
    TVeskLabelGDIP VeskLabelGDIP_AnsichtDESC{this, L"VeskLabelGDIP_AnsichtDESC"};
    TVeskLabelGDIP VeskLabelGDIP_Ansicht1{this, L"VeskLabelGDIP_Ansicht1"};
    TVeskLabelGDIP VeskLabelGDIP_Ansicht2{this, L"VeskLabelGDIP_Ansicht2"};
    TVeskLabelGDIP VeskLabelGDIP_Ansicht3{this, L"VeskLabelGDIP_Ansicht3"};
    Image Image_CurrentAnsicht{this, L"Image_CurrentAnsicht"};
    TVeskLabelGDIP VeskLabelGDIP_BigHeader{this, L"VeskLabelGDIP_BigHeader"};
    PageControl PageControl1{this, L"PageControl1"};
    TabSheet TabSheet1{this, L"TabSheet1"};
    TabSheet TabSheet2{this, L"TabSheet2"};
    TabSheet TabSheet3{this, L"TabSheet3"};
    Image Image_Background_Page1{this, L"Image_Background_Page1"};
    Image Image_Background_Page2{this, L"Image_Background_Page2"};
    Image Image_Background_Page3{this, L"Image_Background_Page3"};
    Image Image_ModulHover_Alle{this, L"Image_ModulHover_Alle"};
    Image Image_ModulHover_Funktionen{this, L"Image_ModulHover_Funktionen"};
    Image Image_CurrentKategorie{this, L"Image_CurrentKategorie"};
    Image Image_CurrentKategorie_Hover{this, L"Image_CurrentKategorie_Hover"};
    TDorranMouseImage3State DorranMouseImage3State_ModuleDummy{this, L"DorranMouseImage3State_ModuleDummy"};
    SmoothPanel AdvSmoothPanel_Unten{this, L"AdvSmoothPanel_Unten"};
    Image Image_SelectedModule{this, L"Image_SelectedModule"};
    HtmlLabel HTMLabel_SelectedModule{this, L"HTMLabel_SelectedModule"};

    std::vector<std::unique_ptr<TVeskLabelGDIP>> GroupHeaders_Alle, GroupHeaders_Funktionen, Kategorien;
    std::vector<std::unique_ptr<TVeskUnicodeSTButton>> ModuleButtons;    // view 1, one per module
    std::vector<std::unique_ptr<TVeskUnicodeSTButton>> FunctionButtons;  // view 3
    std::vector<std::unique_ptr<TDorranMouseImage3State>> Tiles;         // view 2, six
    Bitmap32 PageControlBitmap;

private:
    void Build();
    void ApplySkin();
    void SetupModuleButton(const std::wstring& key, bool keepCaption, TVeskUnicodeSTButton& button);
    // The tile's keyword shows at once; its pictures are painted over the categories' background, so
    // only while that view shows (or as soon as it does).
    void SetupCategoryTile(TDorranMouseImage3State& tile, const std::wstring& key);
    void PaintCategoryTile(TDorranMouseImage3State& tile, const std::wstring& key);
    void TakeBackground(const wchar_t* picture, Image& sheetBackground);
    [[nodiscard]] int ActiveView() const { return PageControl1.ActivePageIndex() + 1; }
    TVeskUnicodeSTButton* ButtonOf(Control& sender) const;
    TDorranMouseImage3State* TileOf(Control& sender) const;

    Bitmap32 tileNormal_, tileHover_, tileDown_;
    int category_ = 0;
    std::vector<TDorranMouseImage3State*> unpaintedTiles_;  // set up while another view showed
    bool viewJustBuilt_ = false;                            // by the making of the page, not shown since
};
