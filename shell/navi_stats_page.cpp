// shell/navi_stats_page.cpp — the statistics page.
#include "shell/navi_stats_page.h"

#include "core/environment.h"
#include "core/statistics.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/language_choice.h"
#include "interface_kit/messages.h"
#include "interface_kit/size_texts.h"
#include "interface_kit/skin.h"
#include "interface_kit/skin_catalogue.h"
#include "interface_kit/skinned_drawing.h"
#include "platform/graphics/image_decode.h"
#include "shell/navi_common.h"

using namespace navi;

namespace {

// Chooses how a row's value is found: a counter shown as a number or as a file size, or a count of
// installed skins or language files.
enum class Figure {
    Count,
    Size,
    Skins,
    Languages
};

// counter is empty for the Skins and Languages rows, which do not read a counter.
struct StatsRow {
    const wchar_t* caption;
    Figure figure;
    const wchar_t* counter;
};
// name is the header label's control name and the base of its icon's name. icon is a stripe index.
// column picks the entry of kColumnLeft, 0 or 1.
struct StatsGroup {
    const wchar_t* name;
    const wchar_t* header;
    int icon;
    int column;
    std::vector<StatsRow> rows;
};

// Built once on first call. Its order fixes the row numbers that Build and READ_Stats share:
// 4+2+6+2+4+4 = 22 rows, so, for example, CX_Starts is row 14.
const std::vector<StatsGroup>& Groups() {
    static const std::vector<StatsGroup> groups = {
        {L"VeskLabelGDIP_CX10Header_Reg",
         L"Registrierdatenbank",
         58,
         0,
         {{L"Werte untersucht:", Figure::Count, L"Registry_ValuesScanned"},
          {L"Werte gelöscht:", Figure::Count, L"Registry_ValuesDeleted"},
          {L"Schlüssel untersucht:", Figure::Count, L"Registry_KeysScanned"},
          {L"Schlüssel gelöscht:", Figure::Count, L"Registry_KeysDeleted"}}},
        {L"VeskLabelGDIP_CX10Header_Folders",
         L"Ordner",
         48,
         0,
         {{L"Untersucht:", Figure::Count, L"Folders_scanned"},
          {L"Gelöscht:", Figure::Count, L"Folders_deleted"}}},
        {L"VeskLabelGDIP_CX10Header_Files",
         L"Dateien",
         49,
         0,
         {{L"Untersucht:", Figure::Count, L"Files_scanned"},
          {L"Gelöscht:", Figure::Count, L"Files_deleted"},
          {L"Gelöscht gesamt (Größe):", Figure::Size, L"Deleted_Bytes"},
          {L"Dateien vernichtet:", Figure::Count, L"Files_wiped"},
          {L"Vernichtet gesamt (Größe):", Figure::Size, L"Wiped_Bytes"},
          {L"Löschen rückgängig gemacht:", Figure::Count, L"Files_undeleted"}}},
        {L"VeskLabelGDIP_CX10Header_DB",
         L"Datenbank-Einträge",
         170,
         1,
         {{L"Untersucht:", Figure::Count, L"DBEntries_scanned"},
          {L"Gelöscht:", Figure::Count, L"DBEntries_deleted"}}},
        {L"VeskLabelGDIP_CX10Header_Software",
         L"Diese Software",
         60,
         1,
         {{L"Software gestartet:", Figure::Count, L"CX_Starts"},
          {L"Installierte Skins:", Figure::Skins, L""},
          {L"Installierte Sprachdateien:", Figure::Languages, L""},
          {L"Kontextmenü verwendet:", Figure::Count, L"Contextmenu_Used"}}},
        {L"VeskLabelGDIP_CX10Header_Backups",
         L"Backups",
         26,
         1,
         {{L"Backups angelegt gesamt:", Figure::Count, L"Backups_Created"},
          {L"Backups gelöscht:", Figure::Count, L"Backups_Deleted"},
          {L"Einträge gesichert:", Figure::Count, L"Backups_SavedValues"},
          {L"Schlüssel gesichert:", Figure::Count, L"Backups_SavedKeys"}}},
    };
    return groups;
}

// x positions of the two columns, the y of each column's first header, the height of a value row
// and the spacing added after a group.
constexpr int kColumnLeft[2] = {40, 440};
constexpr int kTop = 74;
constexpr int kRowStep = 20;
constexpr int kGroupGap = 40;

}  // namespace

// Controls are laid out at construction. Pictures, colours and values come later in OnCreate,
// which stops at once during a translation export.
TForm_MainNavi_Stats::TForm_MainNavi_Stats(ShellServices* shell) : ModulePage(shell, L"Form_MainNavi_Stats") {
    Build();
    OnCreate = [this](Form&) {
        if (TranslationExportRun())
            return;
        const Bitmap32 background = gSkin.Picture(L"bgmain.bmp");
        Image1.SetPicture(background);
        if (const Bitmap32 arrow = LoadPictureOrBlank(gProgramFolder + L"\\skins\\arrow_list.png");
            !arrow.Empty())
            for (auto& image : Arrows) {
                image->SetPicture(arrow);
                // The arrow takes its picture's size and is centred in a 16-pixel row. For
                // example, a 10-pixel-high arrow moves down (16 - 10) / 2 = 3 pixels.
                image->SetBounds(image->Left(), image->Top() + (16 - arrow.Height()) / 2, arrow.Width(),
                                 arrow.Height());
            }
        ApplyStartScreenLabelColours(*this);
        ApplyBigHeaderColour(VeskLabelGDIP_BigHeader);
        for (auto& header : GroupHeaders)
            ApplyGroupHeaderColour(*header);
        TButtonDescription reset;
        reset.Text = MESSAGE_RESET;
        reset.TextOffsetX = 12;
        reset.TextOffsetY = 10;
        reset.TextAlign = TextAlignment::Center;
        reset.StripeIndex = 11;
        reset.IconSize = 16;
        reset.IconOffsetX = 8;
        reset.IconOffsetY = 8;
        reset.DrawIcon = true;
        reset.FontSize = 14;
        reset.FontName = L"Arial";
        reset.PngFile_Normal = gSkin.Folder() + L"\\smallbutton_normal.png";
        reset.PngFile_Hover = gSkin.Folder() + L"\\smallbutton_hover.png";
        reset.PngFile_Down = gSkin.Folder() + L"\\smallbutton_down.png";
        for (TFontDescription* font : {&reset.Font_Normal, &reset.Font_Hover, &reset.Font_Down})
            *font = TFontDescription{RGB(255, 255, 255), 0, false};
        const Rect& r = DorranMouseImage3State_Reset.Bounds();
        // The button is painted over the slice of background lying under its bounds.
        PaintButtonDescription(DorranMouseImage3State_Reset,
                               CutPicture(background, r.left, r.top, r.width, r.height), reset);
        // Values are filled in last, once the skin pictures and colours are set.
        READ_Stats();
    };
}

void TForm_MainNavi_Stats::Build() {
    SetClientSize(826, 491);
    PageHelpKeyword = L"statistics";
    Image1.SetAlign(Align::Client);
    VeskLabelGDIP_BigHeader.SetBounds(40, 20, 400, 30);
    VeskLabelGDIP_BigHeader.SetCaption(L"Statistik");
    VeskLabelGDIP_BigHeader.Tag = 1;
    Font big = VeskLabelGDIP_BigHeader.GetFont();
    big.height = -22;
    VeskLabelGDIP_BigHeader.SetFont(big);
    DorranMouseImage3State_Reset.SetBounds(602, 20, 184, 38);
    DorranMouseImage3State_Reset.SetCursor(IDC_HAND);
    DorranMouseImage3State_Reset.OnClick = [this](Control&) { VeskUnicodeSTButton_ResetClick(); };

    Font headerFont;
    headerFont.height = -14;
    headerFont.bold = true;
    // Each column keeps its own running y, so groups stack independently on the left and right.
    int y[2] = {kTop, kTop};
    std::size_t row = 0;
    for (std::size_t g = 0; g < Groups().size(); ++g) {
        const StatsGroup& group = Groups()[g];
        const int left = kColumnLeft[group.column];
        int& top = y[group.column];
        // The unique_ptr is assigned first, and the new control is then referenced through it.
        auto& icon = *(GroupIcons[g] = std::make_unique<Image>(this, std::wstring(group.name) + L"_Icon"));
        icon.SetBounds(left, top, 24, 24);
        auto& header = *(GroupHeaders[g] = std::make_unique<TVeskLabelGDIP>(this, group.name));
        header.SetBounds(left + 30, top + 3, 300, 20);
        header.SetFont(headerFont);
        header.SetCaption(group.header);
        header.Tag = 1;
        // Rows start 28 below the header line.
        top += 28;
        for (const StatsRow& line : group.rows) {
            // n is a 1-based row number running across all groups and used in control names. For
            // example, the first Files row is row 6, so its caption is VeskLabelGDIP_Stats7.
            const std::wstring n = std::to_wstring(row + 1);
            auto& arrow = *(Arrows[row] = std::make_unique<Image>(this, L"Image_Arrow" + n));
            arrow.SetBounds(left + 8, top, 8, 16);
            auto& caption =
                *(Captions[row] = std::make_unique<TVeskLabelGDIP>(this, L"VeskLabelGDIP_Stats" + n));
            caption.SetBounds(left + 22, top, 200, 16);
            caption.SetCaption(line.caption);
            caption.Tag = 1;
            auto& value =
                *(Values[row] = std::make_unique<TVeskLabelGDIP>(this, L"VeskLabelGDIP_StatsValue" + n));
            value.SetBounds(left + 230, top, 140, 16);
            top += kRowStep;
            ++row;
        }
        // The net gap after a group is 40 - 20 + 8 = 28. For example, Reg starts at 74, its rows
        // begin at 102, they end at 182, and Folders starts at 210.
        top += kGroupGap - kRowStep + 8;
    }
}

// Takes each group's icon by its stripe index at 24 pixels; the skinner argument itself is not
// read.
void TForm_MainNavi_Stats::ApplyStripeIcons(const TStripeSkinner&) {
    for (std::size_t g = 0; g < Groups().size(); ++g)
        GroupIcons[g]->SetPicture(StripeIcon(Groups()[g].icon, 24, 0.5f));
}

void TForm_MainNavi_Stats::READ_Stats() {
    std::size_t row = 0;
    // Walks Groups in the same order as Build, so row keeps pointing at that row's value label.
    for (const StatsGroup& group : Groups())
        for (const StatsRow& line : group.rows) {
            std::wstring text;
            switch (line.figure) {
                case Figure::Count:
                    text = std::to_wstring(StatsReadCounter(line.counter));
                    break;
                case Figure::Size:
                    text = FormatFileSize(StatsReadCounter(line.counter));
                    break;
                case Figure::Skins:
                    text = std::to_wstring(ListInstalledSkins(gProgramFolder).size());
                    break;
                case Figure::Languages:
                    // The language list is scanned only when it is still empty; otherwise the
                    // existing list is counted.
                    if (ListedLanguages().empty())
                        ScanLanguageFiles(TranslationFolder());
                    text = std::to_wstring(ListedLanguages().size());
                    break;
            }
            Values[row++]->SetCaption(text);
        }
}

void TForm_MainNavi_Stats::VeskUnicodeSTButton_ResetClick() {
    // Anything but 6 leaves the figures as they were.
    if (AskYesOrNo(MESSAGEHTML_ASK_STATISTIK_RESET, 6, 7) != 6)
        return;
    StatsClearCounters();
    // The counters are cleared, then CX_Starts is set back to 1.
    StatsAddToCounter(L"CX_Starts", 1);
    READ_Stats();
}
