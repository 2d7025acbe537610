// maintenance/registry_optimizer_page.h — TForm_RC, the registry optimizer's page: the engine's scans
// category by category in a fixed order, the findings in a tree of two-line rows with a category
// navigation and a text filter, deletion of the checked findings after backing them up (the backup's
// descriptor is finished whatever happens, so no backup is ever left half), exceptions from the
// selection, a report, and the summary.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "maintenance/cleaner_page.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/registry_optimizer.h"
#include "platform/forms/edit.h"
#include "platform/forms/popup_menu.h"

inline constexpr int kRcCategories = 12;

class TForm_RC : public CleanerPage {
public:
    explicit TForm_RC(ShellServices* shell);
    ~TForm_RC() override;

    // Where scans look and what they test files against; tests point the page at a scratch registry
    // before the first search (the findings are cleared).
    void UseMachine(RcSystem system, RcRoots roots);
    // Where deletions put their backups ("<program folder>\Backups") and the exceptions file lies.
    std::wstring BackupFolder;
    std::wstring ExceptionsFile;
    // The exceptions the search leaves out (the options dialog's list); loaded from ExceptionsFile.
    RcExceptionList Exceptions;

    TRegistryCleaner& Engine() { return *RC; }
    TRegistryCleaner::Model& Findings() { return findings_; }
    // The backup file of the last deletion (empty before one).
    const std::wstring& LastBackupFile() const { return lastBackup_; }

    // --- the protocol
    std::size_t FindingCount() const override { return findings_.TotalCount(); }
    std::size_t CheckedCount() const override;
    int CountGroup(int category) const override { return RC->Count_ItemsWithThisComboBoxIndex(category); }
    void UncheckGroup(int category) override { RC->UnCheck_allItems_of_ComboBoxIndex(category); }
    void Refresh_Status() override { Refresh_Status_RC(0); }
    void Refresh_Status_RC(int offsetSelected);
    void Update_Filter_ComboBoxen() override { Update_RC_Filter_ComboBoxen(); }
    void Update_RC_Filter_ComboBoxen();
    void Update_Zusammenfassung() override;

    // --- handlers
    void ComboBox_RC_FilterChange();
    void SelectAllClick(bool check);
    void MarkSelected(bool check);
    void MenuItem_RC_AddToExceptionsClick();
    void AdvGlowButton_ReportClick();
    std::wstring ReportText() const;
    void VirtualDrawTree_RCChange();
    // The category's name: the caption of its check box in the options dialog, as translated.
    std::wstring CategoryName(int category) const;

    GroupFilterList ComboBox_RC_Filter;
    Edit CurvyEdit_Filter;
    Label Label_RC_Result_Found;
    Label Label_RC_Result_Visible;
    Label Label_RC_Result_Selected;
    TVeskThreadTimer VeskThreadTimer_Count_Funde;
    PopupMenu AdvPopupMenu_RC;
    ImageList PngImageList_RC32{32, 32};
    // Navi0 (all) and Navi1 .. Navi12 (the categories).
    std::vector<std::unique_ptr<TVeskUnicodeSTButton>> GroupButtons;
    // The categories' names, hidden, translated with the page.
    std::vector<std::unique_ptr<Label>> CategoryLabels;

    bool ANY_SEARCH_DONE = false;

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
    void RunCategory(int category, const OperationHooks& hooks);
    bool CategoryOn(int category) const;

    TRegistryCleaner::Model findings_;
    std::unique_ptr<TRegistryCleaner> RC;
    std::size_t deleteRequested_ = 0;
    std::wstring lastBackup_;
};

void Show_RC_as_Dialog(TForm_RC& page);

// Finishes a deletion's backup: writes its descriptor when the .reg file exists (the backups page
// lists a backup by both), so that neither a stop, a failure nor the program closing mid-delete
// leaves a .reg without it. `deleted` goes to the descriptor's display.
void FinishRegistryBackup(const std::wstring& regFile, std::size_t deleted);
