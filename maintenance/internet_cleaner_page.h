// maintenance/internet_cleaner_page.h — TForm_IC, the internet cleaner's page: the browsers' traces the
// options ask for, searched step by step, shown in a tree list with a browser navigation, a type
// filter and a text filter; deletion of what the user sees checked (checked findings a filter hides
// stay), counted by what was really removed; the summary and a report.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "maintenance/cleaner_page.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/internet_cleaner.h"
#include "platform/forms/edit.h"
#include "platform/forms/popup_menu.h"

class TForm_IC : public CleanerPage {
public:
    explicit TForm_IC(ShellServices* shell);
    ~TForm_IC() override;

    // Makes the engine anew over the page's findings (tests give it a profile of their own).
    using EngineMaker = std::function<std::unique_ptr<TInternetCleaner>(IcFindings& findings)>;
    void UseEngine(const EngineMaker& make);

    TInternetCleaner& Engine() { return *IC; }
    IcFindings& Findings() { return findings_; }
    // Findings the last deletion removed.
    std::size_t LastDeleted() const { return lastDeleted_; }

    // --- the protocol
    std::size_t FindingCount() const override { return findings_.TotalCount(); }
    std::size_t CheckedCount() const override;
    int CountGroup(int browser) const override {
        return IC->Count_Objects_BrowserType(static_cast<TBrowserType>(browser));
    }
    void UncheckGroup(int browser) override;
    void Refresh_Status() override { Refresh_Status_IC(0, 0); }
    void Refresh_Status_IC(int offsetSelected, std::int64_t offsetSelectedBytes);
    void Update_Filter_ComboBoxen() override { Update_IC_Filter_ComboBoxen(); }
    void Update_IC_Filter_ComboBoxen();
    void Update_Zusammenfassung() override;

    // --- handlers
    void ComboBox_IC_Filter_BrowserChange();
    void SelectAllClick(bool check);
    void MarkSelected(bool check);
    void AdvGlowButton_ReportClick();
    std::wstring ReportText() const;
    // The selection holds a cookie of a browser whose cookies can be kept (IE, Firefox, Chrome).
    bool IC_Auswahl_Contains_FilterableCookies() const;
    // Keeps the selected cookies' sites: adds them to the safe-cookie list file and unchecks them,
    // with every other visible cookie of a kept site.
    void MenuItem_IC_MakeSafeCookiesClick();
    // The safe-cookie list file (data\SafeCookies.txt beside the program; tests give their own).
    void UseSafeCookiesFile(std::wstring file) { safeCookiesFile_ = std::move(file); }
    const std::wstring& SafeCookiesFile() const { return safeCookiesFile_; }

    GroupFilterList ComboBox_IC_Filter_Browser;
    GroupFilterList ComboBox_IC_Filter_Typ;
    Edit CurvyEdit_Filter;
    Label Label_IC_Result_Found;
    Label Label_IC_Result_Visible;
    Label Label_IC_Result_Selected;
    Label Label_IC_Result_MB;
    PopupMenu AdvPopupMenu_IC;
    ImageList ImageList_IC{16, 16};
    // Navi0 (all browsers) and Navi1 .. Navi5 (Internet Explorer, Firefox, Opera, Chrome, Safari).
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
    bool StepOn(const wchar_t* checkBox) const;
    void WarnRunningBrowsers();
    void RebuildIcons();
    void ReportDatabaseIssues();
    void LoadSafeCookies();

    IcFindings findings_;
    std::unique_ptr<TInternetCleaner> IC;
    std::size_t deleteRequested_ = 0;
    std::size_t lastDeleted_ = 0;
    std::vector<TreeNodeBase*> hiddenChecked_;  // held back from the deletion
    std::wstring safeCookiesFile_;
};

void Show_IC_as_Dialog(TForm_IC& page);
