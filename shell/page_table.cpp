// shell/page_table.cpp — the page table: every built page of the program and how it is made. A class
// of the page registry that is not listed here opens the plain stand-in page.
#include "shell/page_factory.h"

#include "shell/planned_task_dialogs_open.h"

#include "analysis/disk_doctor_page.h"
#include "analysis/disk_space_page.h"
#include "analysis/hdd_benchmark_page.h"
#include "analysis/smart_page.h"
#include "analysis/system_benchmark_page.h"
#include "analysis/system_information_page.h"
#include "customization/antispy_page.h"
#include "customization/context_menu_page.h"
#include "customization/file_associator_page.h"
#include "customization/fonts_page.h"
#include "customization/icon_saver_page.h"
#include "customization/rights_page.h"
#include "customization/tweak_page.h"
#include "file_tools/duplicate_finder_page.h"
#include "file_tools/file_manipulator_page.h"
#include "file_tools/file_wiper_page.h"
#include "file_tools/link_checker_page.h"
#include "file_tools/undeleter_page.h"
#include "maintenance/defrag_page.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/internet_cleaner_page.h"
#include "maintenance/oco_page.h"
#include "maintenance/reg_defrag_page.h"
#include "maintenance/registry_optimizer_page.h"
#include "performance/internet_tuning_page.h"
#include "performance/process_manager_page.h"
#include "performance/rate_online_dialog.h"
#include "performance/restore_points_page.h"
#include "performance/service_manager_page.h"
#include "performance/startup_tuner_dialogs.h"
#include "performance/startup_tuner_page.h"
#include "performance/uninstall_page.h"
#include "shell/advisor_dialogs.h"
#include "shell/backups_page.h"
#include "shell/client_library.h"
#include "shell/navi_backups_page.h"
#include "shell/navi_favorites_page.h"
#include "shell/navi_module_page.h"
#include "shell/navi_stats_page.h"
#include "shell/options_dialog.h"
#include "shell/start_page.h"

namespace {

// factory is a plain function pointer that builds the PageFactory when called; captureless lambdas
// and PageFactoryOf<T> instantiations both convert to it.
struct PageTableEntry {
    std::wstring_view className;
    // RegisterModulePages calls it once per registration, so each call yields a fresh
    // std::function.
    PageFactory (*factory)();
};

// Like PageFactoryOf, but before returning it hooks the page's ReportFeature so every feature the
// page reports reaches pinet_AnalyticsManagerAddFeature.
std::unique_ptr<Form> MakeModulePage(ShellServices* shell) {
    auto page = MakePage<TForm_MainNavi_Module>(shell);
    // The lambda captures nothing, so the hook holds no reference to the shell or this function.
    page->ReportFeature = [](const std::wstring& feature) { pinet_AnalyticsManagerAddFeature(feature); };
    return page;
}

// Built with CreateForm and given the shell rather than through MakePage; per the factory contract
// the form comes back with OnCreate fired.
std::unique_ptr<Form> MakeOptionsDialog(ShellServices* shell) {
    return CreateForm<TForm_Options>(shell);
}

// One line per page, in the registry's order.
const PageTableEntry kPageTable[] = {
    {L"TForm_MainNavi_Start", &PageFactoryOf<TForm_MainNavi_Start>},
    {L"TForm_Probleme",
     [] {
         // The shell argument is ignored and null passed on, so this form is made the same way
         // with or without a main window.
         return PageFactory(
             [](ShellServices*) -> std::unique_ptr<Form> { return CreateForm<TForm_Probleme>(nullptr); });
     }},
    {L"TForm_CX_Profil",
     [] {
         // Same as TForm_Probleme: the form never receives the shell.
         return PageFactory(
             [](ShellServices*) -> std::unique_ptr<Form> { return CreateForm<TForm_CX_Profil>(nullptr); });
     }},
    {L"TForm_CX6_Tasks",
     [] {
         // MakePlannedTasksDialog builds the whole form; the shell is not passed on.
         return PageFactory([](ShellServices*) -> std::unique_ptr<Form> { return MakePlannedTasksDialog(); });
     }},
    {L"TForm_CX6_EditTask",
     [] {
         // MakeTaskEditorDialog likewise takes no shell.
         return PageFactory([](ShellServices*) -> std::unique_ptr<Form> { return MakeTaskEditorDialog(); });
     }},
    {L"TForm_DC", &PageFactoryOf<TForm_DC>},
    {L"TForm_RC", &PageFactoryOf<TForm_RC>},
    {L"TForm_IC", &PageFactoryOf<TForm_IC>},
    {L"TForm_OCO", &PageFactoryOf<TForm_OCO>},
    {L"TForm_RegDefrag", &PageFactoryOf<TForm_RegDefrag>},
    {L"TForm_OCO_FirstStart",
     [] {
         // Dialogs made with a bare CreateForm drop the shell argument; the same holds for each
         // line below built this way.
         return PageFactory(
             [](ShellServices*) -> std::unique_ptr<Form> { return CreateForm<TForm_OCO_FirstStart>(); });
     }},
    {L"TForm_Backups", &PageFactoryOf<TForm_Backups>},
    {L"TForm_MainNavi_Module", [] { return PageFactory(MakeModulePage); }},
    {L"TForm_MainNavi_Favorites", &PageFactoryOf<TForm_MainNavi_Favorites>},
    {L"TForm_MainNavi_Backups", &PageFactoryOf<TForm_MainNavi_Backups>},
    {L"TForm_MainNavi_Stats", &PageFactoryOf<TForm_MainNavi_Stats>},
    {L"TForm_DEFRAG", &PageFactoryOf<TForm_DEFRAG>},
    {L"TForm_FW", &PageFactoryOf<TForm_FW>},
    {L"TForm_UNDELETE", &PageFactoryOf<TForm_UNDELETE>},
    {L"TForm_FM", &PageFactoryOf<TForm_FM>},
    {L"TForm_TW", &PageFactoryOf<TForm_TW>},
    {L"TForm_Options", [] { return PageFactory(MakeOptionsDialog); }},
    {L"TForm_ST", &PageFactoryOf<TForm_ST>},
    {L"TForm_RateOnline",
     [] {
         // No shell is passed to this dialog.
         return PageFactory(
             [](ShellServices*) -> std::unique_ptr<Form> { return CreateForm<TForm_RateOnline>(); });
     }},
    {L"TForm_KTRV_ST_CommandLine",
     [] {
         // No shell is passed to this dialog.
         return PageFactory(
             [](ShellServices*) -> std::unique_ptr<Form> { return CreateForm<TForm_KTRV_ST_CommandLine>(); });
     }},
    {L"TForm_SM", &PageFactoryOf<TForm_SM>},
    {L"TForm_SMDetails",
     [] {
         // No shell is passed to this dialog.
         return PageFactory(
             [](ShellServices*) -> std::unique_ptr<Form> { return CreateForm<TForm_SMDetails>(); });
     }},
    {L"TForm_Uninstall", &PageFactoryOf<TForm_Uninstall>},
    {L"TForm_FA", &PageFactoryOf<TForm_FA>},
    {L"TForm_CM", &PageFactoryOf<TForm_CM>},
    {L"TForm_IS", &PageFactoryOf<TForm_IS>},
    {L"TForm_FA_Edit",
     [] {
         // No shell is passed to this dialog.
         return PageFactory(
             [](ShellServices*) -> std::unique_ptr<Form> { return CreateForm<TForm_FA_Edit>(); });
     }},
    {L"TForm_SMART", &PageFactoryOf<TForm_SMART>},
    {L"TForm_RestorePoints", &PageFactoryOf<TForm_RestorePoints>},
    {L"TForm_IT", &PageFactoryOf<TForm_IT>},
    {L"TForm_PM", &PageFactoryOf<TForm_PM>},
    {L"TForm_PM_Details",
     [] {
         // No shell is passed to this dialog.
         return PageFactory(
             [](ShellServices*) -> std::unique_ptr<Form> { return CreateForm<TForm_PM_Details>(); });
     }},
    {L"TForm_RPNew",
     [] {
         // No shell is passed to this dialog.
         return PageFactory(
             [](ShellServices*) -> std::unique_ptr<Form> { return CreateForm<TForm_RPNew>(); });
     }},
    {L"TForm_KTRV_ST_NewEntry",
     [] {
         // No shell is passed to this dialog.
         return PageFactory(
             [](ShellServices*) -> std::unique_ptr<Form> { return CreateForm<TForm_KTRV_ST_NewEntry>(); });
     }},
    {L"TForm_SB", &PageFactoryOf<TForm_SB>},
    {L"TForm_DF", &PageFactoryOf<TForm_DF>},
    {L"TForm_DF_Warning",
     [] {
         // No shell is passed to this dialog.
         return PageFactory(
             [](ShellServices*) -> std::unique_ptr<Form> { return CreateForm<TForm_DF_Warning>(); });
     }},
    {L"TForm_LNKs", &PageFactoryOf<TForm_LNKs>},
    {L"TForm_HDDBenchmark", &PageFactoryOf<TForm_HDDBenchmark>},
    {L"TForm_FONTS", &PageFactoryOf<TForm_FONTS>},
    {L"TForm_AS", &PageFactoryOf<TForm_AS>},
    {L"TForm_RIGHTS", &PageFactoryOf<TForm_RIGHTS>},
    {L"TForm_DSP", &PageFactoryOf<TForm_DSP>},
    {L"TForm_DiskDoctor", &PageFactoryOf<TForm_DiskDoctor>},
    {L"TForm_SI", &PageFactoryOf<TForm_SI>},
};

}  // namespace

void RegisterModulePages() {
    // The null check lets a line name a class without a maker; such a line registers nothing.
    for (const PageTableEntry& entry : kPageTable)
        if (entry.factory)
            RegisterPageFactory(entry.className, entry.factory());
}
