// maintenance/drive_cleaner_page.h — TForm_DC, the drive cleaner's page: the findings of the checked
// categories and drives in a tree list with a group filter and a text filter, deletion or recycling
// of the checked and visible findings, exceptions from the selection, a report, and the summary.
// Settings come from the live settings (the options dialog's controls), the category file data\dc.ini
// and the exception lists beside it. A damaged category file leaves the page open with the message
// shown and Search disabled; the rest of the program runs on.
#pragma once

#include <string>
#include <vector>

#include "maintenance/cleaner_page.h"
#include "maintenance/drive_cleaner.h"
#include "platform/forms/edit.h"
#include "platform/forms/popup_menu.h"

// The page's group filter: item 0 all, 1..N the categories, then the file-mask group and the own-filter
// group. It never shows (the navigation buttons are its face), so it holds its items without a window.
class GroupFilterList {
public:
    int AddItem(std::wstring text) {
        items_.push_back(std::move(text));
        return Count() - 1;
    }
    void Clear() {
        items_.clear();
        index_ = -1;
    }
    int Count() const { return static_cast<int>(items_.size()); }
    const std::wstring& Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    int ItemIndex() const { return index_; }
    void SetItemIndex(int index) { index_ = index >= 0 && index < Count() ? index : -1; }

private:
    std::vector<std::wstring> items_;
    int index_ = -1;
};

class TForm_DC : public CleanerPage {
public:
    explicit TForm_DC(ShellServices* shell);
    ~TForm_DC() override;

    // Where the page reads its category file and exception lists ("<program folder>\data" by default;
    // tests point it elsewhere before the first search).
    std::wstring DataFolder;
    // Drives the whole-drive scan walks ("C:\"), read with the settings at each search.
    std::vector<std::wstring> Drives;

    // Reads the settings, the category file and the exception lists again (each search does).
    void ReloadSettings();

    TDriveCleaner& Engine() { return DC; }
    DCTypeTree& Categories() { return categories_; }
    // The message of a damaged category file, empty when the file was fine.
    const std::wstring& CategoryFileProblem() const { return categoryProblem_; }

    // --- the protocol (Part of every cleaner page)
    std::size_t FindingCount() const override { return findings_.TotalCount(); }
    std::size_t CheckedCount() const override;
    int CountGroup(int group) const override;
    void UncheckGroup(int group) override;
    void Refresh_Status() override { Refresh_Status_DC(0, 0); }
    void Refresh_Status_DC(int offsetSelected, std::int64_t offsetSelectedBytes);
    void Update_Filter_ComboBoxen() override { Update_DC_Filter_ComboBoxen(); }
    void Update_DC_Filter_ComboBoxen();
    void Update_Zusammenfassung() override;

    // --- handlers
    void SelectAllClick(bool check);
    void MarkSelected(bool check);
    enum class ExceptionKind {
        FileName,
        FullPath,
        Folder,
    };
    void AddExceptionsFromSelection(ExceptionKind kind);
    void ComboBox_DC_Filter_TypChange();
    void AdvGlowButton_ReportClick();
    // The report's text (empty without findings), as AdvGlowButton_ReportClick writes it.
    std::wstring ReportText() const;

    GroupFilterList ComboBox_DC_Filter_Typ;
    Edit CurvyEdit_Filter;
    Label Label_DC_Result_Found;
    Label Label_DC_Result_Visible;
    Label Label_DC_Result_Selected;
    Label Label_DC_Result_MB;
    Label Label_DC_OwnFilters;  // hidden: the own-filter group's name
    TVeskThreadTimer VeskThreadTimer_Count_Funde;
    PopupMenu AdvPopupMenu_DC;
    ImageList ImageList_DC{16, 16};
    // Navi1 .. Navi15 (the two whole-drive groups are Navi13 and Navi14, the 13th category Navi15).
    std::vector<std::unique_ptr<TVeskUnicodeSTButton>> GroupButtons;

    std::int64_t TotalFoundBytes = 0;
    std::int64_t SelectedMB_for_SystemScan = 0;

protected:
    void RunSearch(const OperationHooks& hooks) override;
    void RunDelete(const OperationHooks& hooks) override;
    void BeforeSearch() override;
    void AfterSearch() override;
    bool BeforeDelete() override;
    void AfterDelete() override;
    void SelectGroupOf(TVeskUnicodeSTButton& button) override;
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void LoadSettings();
    void FillFilterList();
    void AssignFileIcons();
    int GroupOfButton(const TVeskUnicodeSTButton& button) const;
    TVeskUnicodeSTButton* ButtonOfGroup(int group) const;
    std::wstring CategoryName(const TTreeData_DC_Type& type) const;
    std::wstring OwnFilterName() const;

    DCFindingTree findings_;
    DCTypeTree categories_;
    TDriveCleaner DC{findings_};
    std::wstring categoryProblem_;
    std::size_t deleteRequested_ = 0;
};

// The modal display of the existing page over the main window.
void Show_DC_as_Dialog(TForm_DC& page);
