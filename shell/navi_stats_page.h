// shell/navi_stats_page.h — TForm_MainNavi_Stats, the statistics page: 22 figures in six groups from
// the usage counters (and the numbers of installed skins and language files), and a reset of all
// counters after asking.
#pragma once

#include <array>
#include <memory>

#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/vesk_label_gdip.h"
#include "platform/forms/label.h"
#include "shell/module_page.h"

class TForm_MainNavi_Stats : public ModulePage {
public:
    static constexpr std::size_t kRows = 22;
    static constexpr std::size_t kGroups = 6;

    explicit TForm_MainNavi_Stats(ShellServices* shell);

    void READ_Stats();
    void VeskUnicodeSTButton_ResetClick();

    Image Image1{this, L"Image1"};
    TVeskLabelGDIP VeskLabelGDIP_BigHeader{this, L"VeskLabelGDIP_BigHeader"};
    TDorranMouseImage3State DorranMouseImage3State_Reset{this, L"DorranMouseImage3State_Reset"};
    std::array<std::unique_ptr<TVeskLabelGDIP>, kGroups> GroupHeaders;
    std::array<std::unique_ptr<Image>, kGroups> GroupIcons;
    std::array<std::unique_ptr<TVeskLabelGDIP>, kRows> Captions, Values;
    std::array<std::unique_ptr<Image>, kRows> Arrows;

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void Build();
};
