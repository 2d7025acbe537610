// performance/process_details_dialog.cpp — the details dialog of a process and what the system tells
// about a process (windows, threads, handles, modules).
#include "performance/process_details_dialog.h"

#include "platform/graphics/icon_bitmap.h"

#include <psapi.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>

#include "core/environment.h"
#include "core/files.h"
#include "core/strings.h"
#include "core/trim.h"
#include "core/win_handles.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/translation.h"
#include "performance/autostart_rules.h"

namespace {

// Carries the target pid and the facts to fill through EnumWindows' LPARAM to CollectWindow.
struct WindowSearch {
    DWORD pid = 0;
    ProcessObjectFacts* facts = nullptr;
};

// Titles longer than 511 characters are cut; the zeroed buffer gives an empty text when the call
// fails.
std::wstring WindowTextOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// Same for class names, within 255 characters.
std::wstring ClassNameOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// A window the taskbar shows a button for: visible, top-level, not a tool window, unowned unless it
// asks for a button itself.
bool HasTaskbarButton(HWND window) {
    if (!IsWindowVisible(window))
        return false;
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // WS_EX_APPWINDOW asks for a button even for owned or tool windows.
    if (exStyle & WS_EX_APPWINDOW)
        return true;
    return !(exStyle & WS_EX_TOOLWINDOW) && GetWindow(window, GW_OWNER) == nullptr;
}

// Called by EnumWindows for each top-level window; windows of other processes are skipped, and
// TRUE is returned every time so the enumeration runs to its end.
BOOL CALLBACK CollectWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->pid)
        return TRUE;
    ProcessWindowFacts facts;
    facts.text = WindowTextOf(window);
    facts.className = ClassNameOf(window);
    facts.visible = IsWindowVisible(window) != FALSE;
    search->facts->windowList.push_back(std::move(facts));
    // The bool adds 0 or 1.
    search->facts->taskbarButtons += HasTaskbarButton(window);
    return TRUE;
}

int CountThreads(DWORD pid) {
    // A thread snapshot covers the threads of the whole system, so they are filtered by owner
    // here.
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    // The snapshot call reports failure as INVALID_HANDLE_VALUE, so that is checked besides an
    // empty handle; no snapshot counts as 0 threads.
    if (!snapshot || snapshot.Get() == INVALID_HANDLE_VALUE)
        return 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry))
        count += entry.th32OwnerProcessID == pid;
    return count;
}

// Looks for pid in a process snapshot; false also when no snapshot can be taken.
bool ProcessRuns(DWORD pid) {
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot || snapshot.Get() == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry))
        if (entry.th32ProcessID == pid)
            return true;
    return false;
}

}  // namespace

namespace {

// The shell's small icon of a file, or of its type only (the file not touched); -1 without one.
int AddShellIcon(ImageList& list, const std::wstring& file, bool typeOnly) {
    SHFILEINFOW info{};
    // With SHGFI_USEFILEATTRIBUTES the shell goes by the name and FILE_ATTRIBUTE_NORMAL only, so
    // any path with the extension gives the type's icon.
    const UINT flags = SHGFI_ICON | SHGFI_SMALLICON | (typeOnly ? SHGFI_USEFILEATTRIBUTES : 0);
    if (!SHGetFileInfoW(file.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), flags) || !info.hIcon)
        return -1;
    const int index = list.Add(BitmapFromIcon(info.hIcon, 16));
    // The icon is drawn into a bitmap first, then destroyed.
    DestroyIcon(info.hIcon);
    return index;
}

// ASCII-case-insensitive, so .dll and .Dll match; names under four characters never do.
bool EndsWithDll(const std::wstring& name) {
    return name.size() >= 4 && UpperAscii(name.substr(name.size() - 4)) == L".DLL";
}

}  // namespace

// Nothing for pid 0 or a process no longer listed; otherwise windows, threads, handles and modules
// are gathered, and handles and modules keep their defaults when they cannot be read.
std::optional<ProcessObjectFacts> ReadProcessObject(std::uint32_t pid, bool isService) {
    if (pid == 0 || !ProcessRuns(pid))
        return std::nullopt;
    ProcessObjectFacts facts;
    facts.isService = isService;
    WindowSearch search{pid, &facts};
    EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
    facts.windows = static_cast<int>(facts.windowList.size());
    facts.threads = CountThreads(pid);
    // Limited query rights are asked first, full query rights only when those are refused.
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process)
        process.Reset(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid));
    DWORD handles = 0;
    if (process && GetProcessHandleCount(process.Get(), &handles))
        facts.handles = static_cast<int>(handles);
    if (const auto modules = ReadProcessModules(pid))
        facts.modules = static_cast<int>(modules->size());
    return facts;
}

std::optional<std::vector<std::wstring>> ReadProcessModules(std::uint32_t pid) {
    // Reading module names needs VM_READ besides query rights; without them nothing is returned.
    UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process)
        return std::nullopt;
    // At most 2048 modules, as the list of a process goes.
    std::vector<HMODULE> modules(2048);
    DWORD needed = 0;
    if (!EnumProcessModules(process.Get(), modules.data(),
                            static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed))
        return std::nullopt;
    // needed may report more modules than the buffer held, so only filled entries are kept: needed
    // of 3 handle sizes keeps 3, of 3000 keeps 2048.
    modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
    std::vector<std::wstring> names;
    for (HMODULE module : modules) {
        wchar_t name[MAX_PATH + 1] = {};
        // Names are taken with the returned length; modules whose name cannot be read are left
        // out.
        const DWORD length = GetModuleFileNameExW(process.Get(), module, name, MAX_PATH + 1);
        if (length)
            names.emplace_back(name, length);
    }
    return names;
}

// Drops exact duplicates, keeping the first appearance, then sorts ASCII-case-insensitively; the
// stable sort keeps names that differ only in case in their original order, e.g. A.DLL before
// a.dll when listed so.
std::vector<std::wstring> ModuleListItems(const std::vector<std::wstring>& modules) {
    std::vector<std::wstring> items;
    for (const std::wstring& name : modules)
        if (std::find(items.begin(), items.end(), name) == items.end())
            items.push_back(name);
    std::stable_sort(items.begin(), items.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareUpperAscii(a, b) < 0;
    });
    return items;
}

// Builds the dialog in code: the tab strip TabControl_Pages sits above PageControl1, which holds
// the three sheets; the tabs themselves are filled later by BuildTabs.
TForm_PM_Details::TForm_PM_Details() : Form(nullptr, L"Form_PM_Details") {
    Border = BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    MinimizeBox = false;
    MaximizeBox = false;
    SetCaption(L"Details zum ausgewählten Prozess");
    SetClientSize(520, 440);
    TabControl_Pages.SetBounds(8, 8, 504, 380);
    PageControl1.SetParent(&TabControl_Pages);
    PageControl1.SetBounds(4, 26, 496, 350);
    const std::pair<TabSheet*, const wchar_t*> sheets[] = {
        {&TabSheet2, L"Ausführbare Datei"}, {&TabSheet3, L"Geladene Module"}, {&TabSheet4, L"Fenster"}};
    for (const auto& [sheet, caption] : sheets) {
        PageControl1.AddPage(*sheet);
        sheet->SetCaption(caption);
        sheet->SetColor(RGB(255, 255, 255));
        sheet->Tag = 1;
    }
    // The tab index is mapped through tabs_, not taken as a page index, since the module sheet may
    // have no tab: with it hidden, tab 1 shows TabSheet4.
    TabControl_Pages.OnChange = [this](TabControl& tabs) {
        const int index = tabs.TabIndex();
        if (index >= 0 && index < static_cast<int>(tabs_.size()))
            ShowPage(*tabs_[static_cast<std::size_t>(index)]);
    };

    GroupBox_Info1.SetParent(&TabSheet2);
    GroupBox_Info1.SetBounds(8, 8, 480, 112);
    GroupBox_Info1.SetCaption(L"Informationen zur Datei");
    GroupBox_Info1.Tag = 1;
    GroupBox_Info2.SetParent(&TabSheet2);
    GroupBox_Info2.SetBounds(8, 128, 480, 210);
    GroupBox_Info2.SetCaption(L"Informationen zum Prozess");
    GroupBox_Info2.Tag = 1;
    auto row = [](GroupBox& box, Label& fixed, const wchar_t* caption, Label& value, int line) {
        fixed.SetParent(&box);
        fixed.AutoSize = false;
        fixed.SetBounds(12, 22 + line * 20, 130, 16);
        fixed.SetCaption(caption);
        fixed.Tag = 1;
        value.SetParent(&box);
        value.AutoSize = false;
        value.SetBounds(146, 22 + line * 20, 324, 16);
        value.SetCaption(L"-");
    };
    row(GroupBox_Info1, Label_Fxed_FileDescription, L"Beschreibung:", Label_RES_FileDescription, 0);
    row(GroupBox_Info1, Label_Fxed_FileVersion, L"Version:", Label_RES_FileVersion, 1);
    row(GroupBox_Info1, Label_Fxed_LegalCopyright, L"Copyright:", Label_RES_LegalCopyright, 2);
    row(GroupBox_Info1, Label_Fxed_Company, L"Hersteller:", Label_RES_Company, 3);
    row(GroupBox_Info2, Label_Fxed_PID, L"Prozess-ID:", Label_PID, 0);
    row(GroupBox_Info2, Label_Fxed_Memory, L"Speicher:", Label_memory, 1);
    row(GroupBox_Info2, Label_Fxed_Modules, L"Module:", Label_Module, 2);
    row(GroupBox_Info2, Label_Fxed_Windows, L"Fenster:", Label_Windows, 3);
    row(GroupBox_Info2, Label_Fxed_TrayIcons, L"Tray-Symbole:", Label_TrayIcons, 4);
    row(GroupBox_Info2, Label_Fxed_TaskBar, L"Taskleisten-Schaltflächen:", Label_TaskBar, 5);
    row(GroupBox_Info2, Label_Fxed_Handles, L"Handles:", Label_Handles, 6);
    row(GroupBox_Info2, Label_Fxed_Threads, L"Threads:", Label_Threads, 7);
    row(GroupBox_Info2, Label_Fxed_isService, L"Dienst:", Label_isService, 8);

    ListView_Module.SetParent(&TabSheet3);
    ListView_Module.SetAlign(Align::Client);
    ListView_Module.AddColumn(L"Modul", 400);
    ListView_Module.SetSmallImages(&ImageList_Module);
    ListView_Module.Tag = 1;
    ListView_Fenster.SetParent(&TabSheet4);
    ListView_Fenster.SetAlign(Align::Client);
    ListView_Fenster.AddColumn(L"Sichtbar", 80);
    ListView_Fenster.AddColumn(L"Titelzeile", 240);
    ListView_Fenster.AddColumn(L"Fensterklasse", 160);
    ListView_Fenster.SetSmallImages(&PngImageList_16);
    ListView_Fenster.Tag = 1;

    Button_Ok.SetCaption(L"Ok");
    Button_Ok.SetBounds(428, 400, 84, 28);
    Button_Ok.Default = true;
    Button_Ok.Cancel = true;
    Button_Ok.Tag = 1;
    Button_Ok.OnClick = [this](Control&) { SetModalResult(kModalOk); };
    // Translation runs before BuildTabs, because the tab texts are read from the sheet captions.
    OnCreate = [this](Form&) {
        ComponentTranslatable self(*this);
        TranslateForm(gProgramFolder + L"\\translation", gLanguageName, self);
        BuildTabs();
    };
}

TForm_PM_Details::~TForm_PM_Details() {
    Destroy();
}

void TForm_PM_Details::BuildTabs() {
    // The page shown now, used to reselect its tab after the rebuild.
    const int shown = PageControl1.ActivePageIndex();
    tabs_.clear();
    TabControl_Pages.ClearTabs();
    // The module sheet gets a tab only while modulesShown_ is set.
    for (TabSheet* sheet : {&TabSheet2, &TabSheet3, &TabSheet4}) {
        if (sheet == &TabSheet3 && !modulesShown_)
            continue;
        tabs_.push_back(sheet);
        TabControl_Pages.AddTab(sheet->Caption());
    }
    // No tab is selected when the shown page has none, as when the module sheet was showing and
    // has just been hidden.
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        if (&PageControl1.Page(shown) == tabs_[i])
            TabControl_Pages.SetTabIndex(static_cast<int>(i));
}

// Activates the sheet's page, then moves the tab strip only when it differs, so a change it
// started is not set again.
void TForm_PM_Details::ShowPage(TabSheet& sheet) {
    for (int i = 0; i < PageControl1.PageCount(); ++i)
        if (&PageControl1.Page(i) == &sheet)
            PageControl1.SetActivePageIndex(i);
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i] == &sheet && TabControl_Pages.TabIndex() != static_cast<int>(i))
            TabControl_Pages.SetTabIndex(static_cast<int>(i));
}

void TForm_PM_Details::ReadDetails(const TTreeData_PM& row) {
    ImageList_Module.Clear();
    ListView_Module.Clear();
    ListView_Fenster.Clear();
    // Lets pending messages run after the lists are cleared and before the slower reads.
    ProcessPendingMessages();
    const std::optional<ProcessObjectFacts> facts = ReadProcessObject(row.PID, row.IsService);
    if (!facts)
        return;  // the process is gone (or is the idle one): the design texts stay
    Label_RES_FileDescription.SetCaption(L"-");
    Label_RES_FileVersion.SetCaption(L"-");
    Label_RES_LegalCopyright.SetCaption(L"-");
    // Description and company come from the row, not from the file's version data.
    Label_RES_FileDescription.SetCaption(row.Description);
    Label_RES_Company.SetCaption(row.Company);
    std::wstring text;
    if (GetFileVersionText(row.FullPath, L"FileVersion", text) && !text.empty())
        Label_RES_FileVersion.SetCaption(text);
    if (GetFileVersionText(row.FullPath, L"LegalCopyright", text) && !text.empty())
        Label_RES_LegalCopyright.SetCaption(text);

    Label_PID.SetCaption(std::to_wstring(row.PID));
    // Integer division: 1536000 bytes show as 1500 KB.
    Label_memory.SetCaption(std::to_wstring(row.Memory) + L" Bytes (" + std::to_wstring(row.Memory / 1024) +
                            L" KB)");
    Label_Module.SetCaption(std::to_wstring(facts->modules));
    Label_Windows.SetCaption(std::to_wstring(facts->windows));
    Label_TrayIcons.SetCaption(std::to_wstring(facts->trayIcons));
    Label_TaskBar.SetCaption(std::to_wstring(facts->taskbarButtons));
    Label_Handles.SetCaption(std::to_wstring(facts->handles));
    Label_Threads.SetCaption(std::to_wstring(facts->threads));
    Label_isService.SetCaption(facts->isService ? MESSAGE_YES : MESSAGE_NO);

    // Read again for the list; when it succeeds the label shows this count, which includes
    // duplicates that the list shows once.
    const auto modules = ReadProcessModules(row.PID);
    int listed = 0;
    if (modules) {
        Label_Module.SetCaption(std::to_wstring(modules->size()));
        // Icons are fetched lazily: DLLs share one icon of the DLL type, asked again after each
        // failure, while all other modules share the icon of the first such file, asked only once
        // because -2 marks "not asked" and a failed -1 is kept.
        int dllIcon = -1;
        int otherIcon = -2;  // -2: not fetched yet
        for (const std::wstring& name : ModuleListItems(*modules)) {
            int image = -1;
            if (EndsWithDll(name)) {
                if (dllIcon < 0)
                    dllIcon = AddShellIcon(ImageList_Module, name, true);
                image = dllIcon;
            } else {
                if (otherIcon == -2)
                    otherIcon = AddShellIcon(ImageList_Module, name, false);
                image = otherIcon;
            }
            ListRow item;
            item.caption = name;
            item.imageIndex = image;
            ListView_Module.AddRow(item);
            ++listed;
        }
    }
    // No listed module, because the list is unreadable or empty, hides the count and the module
    // tab; BuildTabs below rebuilds the strip accordingly.
    modulesShown_ = listed > 0;
    Label_Fxed_Modules.SetVisible(modulesShown_);
    Label_Module.SetVisible(modulesShown_);
    BuildTabs();

    for (const ProcessWindowFacts& window : facts->windowList) {
        ListRow item;
        item.caption = window.visible ? MESSAGE_YES : MESSAGE_NO;
        // Image 0 marks visible windows, 1 hidden ones.
        item.imageIndex = window.visible ? 0 : 1;
        const std::wstring title = Trim(window.text);
        const std::wstring className = Trim(window.className);
        // Blank titles and class names get placeholders so no cell is empty.
        item.subItems = {title.empty() ? L"<no Text>" : title, className.empty() ? L"<no class>" : className};
        ListView_Fenster.AddRow(item);
    }
}
