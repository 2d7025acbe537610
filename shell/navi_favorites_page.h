// shell/navi_favorites_page.h — TForm_MainNavi_Favorites, the favourites page: four tiles (the
// favourites first, then the most started modules, then standard modules), each with its start count
// and share of all starts; a favourite's tile can be removed; a reset clears favourites and counts.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/vesk_label_gdip.h"
#include "interface_kit/vesk_unicode_st_button.h"
#include "platform/forms/label.h"
#include "platform/rich_controls/html_label.h"
#include "shell/module_page.h"

// The keys of the tiles in order: favourites (in the reverse of the registry's order), the most
// started other modules, then "DC", "RC", "DEFRAG", "ST", "SM", "IC", "TW", "AS" (no key twice,
// compared ignoring case).
[[nodiscard]] std::vector<std::wstring> FavouriteTileKeys();
// The share of `count` in `total` starts, "33.3%" with the user's decimal separator; "0.0%" for none.
[[nodiscard]] std::wstring StartShareText(std::int64_t count, std::int64_t total);

class TForm_MainNavi_Favorites : public ModulePage {
public:
    explicit TForm_MainNavi_Favorites(ShellServices* shell);

    void Update_FavoritenScreen();
    void DorranMouseImage3State_Module1Click(Control& sender);
    void VeskUnicodeSTButton_Remove2Click(Control& sender);
    // The reset of favourites and start counts (after asking).
    void VeskUnicodeSTButton_Remove1Click();

    Image Image1{this, L"Image1"};
    TVeskLabelGDIP VeskLabelGDIP_BigHeader{this, L"VeskLabelGDIP_BigHeader"};
    HtmlLabel HTMLabel_FavHeader{this, L"HTMLabel_FavHeader"};
    TVeskUnicodeSTButton VeskUnicodeSTButton_ChangeProfile{this, L"VeskUnicodeSTButton_ChangeProfile"};
    Image Image_ButtonTemplate_Normal{this, L"Image_ButtonTemplate_Normal"};
    Image Image_ButtonTemplate_Hover{this, L"Image_ButtonTemplate_Hover"};
    Image Image_HoverIndicator{this, L"Image_HoverIndicator"};
    TVeskLabelGDIP VeskLabelGDIP_Desc_StartCount{this, L"VeskLabelGDIP_Desc_StartCount"};
    TVeskLabelGDIP VeskLabelGDIP_Desc_Percent{this, L"VeskLabelGDIP_Desc_Percent"};
    std::array<std::unique_ptr<TDorranMouseImage3State>, 4> Tiles;
    std::array<std::unique_ptr<TVeskUnicodeSTButton>, 4> RemoveButtons;
    std::array<std::unique_ptr<TVeskLabelGDIP>, 4> StartCounts, Percents;
    std::array<TVeskLabelGDIP*, 4> StartCountCaptions{}, PercentCaptions{};

private:
    void Build();
    void PaintFavoriteTile(std::size_t index, const std::wstring& key);
    std::array<std::unique_ptr<TVeskLabelGDIP>, 3> extraCaptions_[2];
};
