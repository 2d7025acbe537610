// performance/process_details_dialog.h — TForm_PM_Details, the process manager's details of one process:
// the version texts of its file, its id, memory and counts (modules, windows, tray icons, taskbar
// buttons, handles, threads), its loaded modules and its windows. What the system tells about a
// process is read by ReadProcessObject and ReadProcessModules, which need no window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "performance/process_manager.h"
#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/list_view.h"
#include "platform/forms/panel.h"
#include "platform/forms/tab_control.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/page_control.h"

struct ProcessWindowFacts {
    std::wstring text;
    std::wstring className;
    bool visible = false;
};

// What the system tells about a running process. Tray icons are not counted: the notification area
// does not say which process owns an icon, so the count stays 0.
struct ProcessObjectFacts {
    int modules = 0;
    int windows = 0;
    int trayIcons = 0;
    int taskbarButtons = 0;
    int handles = 0;
    int threads = 0;
    bool isService = false;
    std::vector<ProcessWindowFacts> windowList;  // the top-level windows, in the system's order
};

// Nullopt when no process of that id runs (or it ended meanwhile).
[[nodiscard]] std::optional<ProcessObjectFacts> ReadProcessObject(std::uint32_t pid, bool isService);
// The file names of the process's loaded modules in load order; nullopt when the process cannot be
// opened for reading.
[[nodiscard]] std::optional<std::vector<std::wstring>> ReadProcessModules(std::uint32_t pid);
// Each name once (exact text), the first occurrence kept, sorted without regard to case.
[[nodiscard]] std::vector<std::wstring> ModuleListItems(const std::vector<std::wstring>& modules);

class TForm_PM_Details : public Form {
public:
    TForm_PM_Details();
    ~TForm_PM_Details() override;
    std::wstring_view Kind() const override { return L"TForm_PM_Details"; }

    // Fills the dialog for a row of the process list (the page's READ_DETAILS_FOR_SELECTED_PROCESS).
    void ReadDetails(const TTreeData_PM& row);

    // The tab strip over the pages: one tab per shown page, the page's caption its text.
    TabControl TabControl_Pages{this, L"TabControl_Pages"};
    PageControl PageControl1{this, L"PageControl1"};
    TabSheet TabSheet2{this, L"TabSheet2"};
    TabSheet TabSheet3{this, L"TabSheet3"};
    TabSheet TabSheet4{this, L"TabSheet4"};
    GroupBox GroupBox_Info1{this, L"GroupBox_Info1"};
    GroupBox GroupBox_Info2{this, L"GroupBox_Info2"};
    Label Label_Fxed_FileDescription{this, L"Label_Fxed_FileDescription"};
    Label Label_Fxed_FileVersion{this, L"Label_Fxed_FileVersion"};
    Label Label_Fxed_LegalCopyright{this, L"Label_Fxed_LegalCopyright"};
    Label Label_Fxed_Company{this, L"Label_Fxed_Company"};
    Label Label_RES_FileDescription{this, L"Label_RES_FileDescription"};
    Label Label_RES_FileVersion{this, L"Label_RES_FileVersion"};
    Label Label_RES_LegalCopyright{this, L"Label_RES_LegalCopyright"};
    Label Label_RES_Company{this, L"Label_RES_Company"};
    Label Label_Fxed_PID{this, L"Label_Fxed_PID"};
    Label Label_Fxed_Memory{this, L"Label_Fxed_Memory"};
    Label Label_Fxed_Modules{this, L"Label_Fxed_Modules"};
    Label Label_Fxed_TrayIcons{this, L"Label_Fxed_TrayIcons"};
    Label Label_Fxed_Windows{this, L"Label_Fxed_Windows"};
    Label Label_Fxed_TaskBar{this, L"Label_Fxed_TaskBar"};
    Label Label_Fxed_Handles{this, L"Label_Fxed_Handles"};
    Label Label_Fxed_isService{this, L"Label_Fxed_isService"};
    Label Label_Fxed_Threads{this, L"Label_Fxed_Threads"};
    Label Label_PID{this, L"Label_PID"};
    Label Label_memory{this, L"Label_memory"};
    Label Label_Module{this, L"Label_Module"};
    Label Label_TrayIcons{this, L"Label_TrayIcons"};
    Label Label_Windows{this, L"Label_Windows"};
    Label Label_TaskBar{this, L"Label_TaskBar"};
    Label Label_Handles{this, L"Label_Handles"};
    Label Label_isService{this, L"Label_isService"};
    Label Label_Threads{this, L"Label_Threads"};
    ListView ListView_Module{this, L"ListView_Module"};
    ListView ListView_Fenster{this, L"ListView_Fenster"};
    Button Button_Ok{this, L"Button_Ok"};
    ImageList ImageList_Module{16, 16};
    ImageList PngImageList_16{16, 16};

    // Whether the modules page is shown (hidden when no module could be listed).
    bool ModulesShown() const { return modulesShown_; }

    // Shows a page and selects its tab.
    void ShowPage(TabSheet& sheet);

private:
    void BuildTabs();
    std::vector<TabSheet*> tabs_;  // the sheets of the tab strip, in its order
    bool modulesShown_ = true;
};
