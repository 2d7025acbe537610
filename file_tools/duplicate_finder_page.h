// file_tools/duplicate_finder_page.h — TForm_DF, the duplicate finder's page: the search with the
// options' settings, the groups as head rows followed by check-box rows, counts of found, visible and
// marked files and of the bytes marked, a filter on the file name, the note when every file of a group
// is marked, and the marked files moved to the Recycle Bin after the warning of TForm_DF_Warning.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "file_tools/duplicate_finder.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/module_page.h"

// The strong warning before the marked duplicates go: OK only after "Ja".
class TForm_DF_Warning : public Form {
public:
    TForm_DF_Warning();
    ~TForm_DF_Warning() override;
    std::wstring_view Kind() const override { return L"TForm_DF_Warning"; }
    // The three texts, "%1" of the bottom one the number of marked files.
    void SetTexts(std::size_t markedFiles);
    void Button_YesClick();
    void Button_NoClick();

    bool OK = false;

    Image Image_Background{this, L"Image_Background"};
    Image Image1{this, L"Image1"};
    HtmlLabel HTMLabel_oben{this, L"HTMLabel_oben"};
    HtmlLabel HTMLabel_Mitte{this, L"HTMLabel_Mitte"};
    HtmlLabel HTMLabel_unten{this, L"HTMLabel_unten"};
    Button Button_Yes{this, L"Button_Yes"};
    Button Button_No{this, L"Button_No"};
};

// What one search takes from the options.
struct DuplicateSearchRequest {
    std::vector<std::wstring> roots;
    DuplicateSearchSettings settings;
    bool nameOnly = false;  // sizes are shown as plain byte counts then
};

class TForm_DF : public ModulePage {
public:
    explicit TForm_DF(ShellServices* shell);
    ~TForm_DF() override;

    // --- handlers
    void AdvToolBarButton_SearchClick();
    void AdvToolBarButton_StopClick();
    void AdvToolBarButton_SelectNoneClick();
    void AdvGlowButton_DeleteClick();
    void AdvEdit_FilterChange();
    void VeskThreadTimer_UpdateFoundCountTimer();
    // The counts; the offsets add a check-box change about to happen.
    void Refresh_Status_DF(std::int32_t offsetSelected, std::int64_t offsetSelectedBytes);
    void ApplyNameFilter();

    // The search's roots and rules, read at each start. Default: the options (live settings, and the
    // folder, mask and exception lists stored under the options key).
    std::function<DuplicateSearchRequest()> ReadSearchRequest;
    // The warning before deleting; true: go ahead. Default: TForm_DF_Warning, modal.
    std::function<bool(std::size_t markedFiles)> AskDeleteWarning;
    // The note that every file of a group is marked; returns true when "do not show again" was ticked.
    std::function<bool()> ShowAllCheckedNote;
    // Whether the note is still to be shown, and switching it off (the registry value by default).
    std::function<bool()> AllCheckedNoteWanted;
    std::function<void()> HideAllCheckedNote;

    TDuplicateFinder& Engine() { return finder_; }
    DFResultTree& Rows() { return rows_; }
    const DuplicateSearchTotals& LastTotals() const { return totals_; }
    const DuplicateRecycleTotals& LastRecycle() const { return recycle_; }
    // How often the all-checked note was shown (tests).
    int AllCheckedNotes = 0;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Search{this, L"AdvToolBarButton_Search"};
    ToolBarButton AdvToolBarButton_Stop{this, L"AdvToolBarButton_Stop"};
    GlowButton AdvGlowButton_Delete{this, L"AdvGlowButton_Delete"};
    ToolBarButton AdvToolBarButton_SelectNone{this, L"AdvToolBarButton_SelectNone"};
    Label Label_Filter{this, L"Label_Filter"};
    Edit AdvEdit_Filter{this, L"AdvEdit_Filter"};
    TreeListView VirtualDrawTree_DF{this, L"VirtualDrawTree_DF"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    Label Label_InfoBar_Progress{this, L"Label_InfoBar_Progress"};
    Image Image_DC_Status_Found{this, L"Image_DC_Status_Found"};
    Label Label_Total_DESC{this, L"Label_Total_DESC"};
    Label Label_DC_Result_Found{this, L"Label_DC_Result_Found"};
    Image Image_Status_Visible{this, L"Image_Status_Visible"};
    Label Label_DESC_Visible{this, L"Label_DESC_Visible"};
    Label Label_Status_Visible{this, L"Label_Status_Visible"};
    Image Image_DC_Status_Selected{this, L"Image_DC_Status_Selected"};
    Label Label_DC_Selected_DESC{this, L"Label_DC_Selected_DESC"};
    Label Label_DC_Result_Selected{this, L"Label_DC_Result_Selected"};
    Image Image_DC_Status_Size{this, L"Image_DC_Status_Size"};
    Label Label_DC_MB_DESC{this, L"Label_DC_MB_DESC"};
    Label Label_DC_Result_MB{this, L"Label_DC_Result_MB"};
    TVeskThreadTimer VeskThreadTimer_UpdateFoundCount{this, L"VeskThreadTimer_UpdateFoundCount"};
    ImageList PngImageList_32{32, 32};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;
    void ShowOperationStatus(std::wstring_view text) override;

private:
    void Build();
    void SetStatus(const std::wstring& html, int stripeCell);
    void OnRowChecked(TreeNodeBase& node);
    std::wstring SizeText(std::uint64_t bytes) const;
    void DrawCell(TreeCellPaint& paint);

    DFResultTree rows_;
    TDuplicateFinder finder_;
    DuplicateSearchTotals totals_;
    DuplicateRecycleTotals recycle_;
    bool nameOnly_ = false;
    int sortColumn_ = -1;
    SortDirection sortDirection_ = SortDirection::Ascending;
};

// The search's request from the options: the live settings for the flags and choices, the lists from
// the registry key `optionsKey` below `root` ("DF\SearchIn", "DF\FormateInclude", "DF\FormateExclude",
// "DF\Ausnahmen"), and `localDrives` (letters) for "all local hard disks".
DuplicateSearchRequest DuplicateRequestFromOptions(const LiveSettings& settings,
                                                   HKEY root,
                                                   const std::wstring& optionsKey,
                                                   const std::wstring& localDrives);
