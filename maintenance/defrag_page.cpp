// maintenance/defrag_page.cpp — the defragmentation page: layout, engine start, actions, button states,
// cluster map, options, shut-down watch and the hand-back of the engine on close.
#include "maintenance/defrag_page.h"

#include <windows.h>

#include <shellapi.h>

#include <array>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/ini_file.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/system_routines.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines_view.h"
#include "platform/forms/application.h"
#include "shell/live_settings.h"
#include "shell/page_popup.h"
#include "shell/retried_start.h"
#include "shell/shell_services.h"

namespace {

// The two limits VeskThreadTimer1Timer hands to RetriedStartTick, next to the counters
// DEFRAG_INIT_COUNT and DEFRAG_INIT_COUNT_NODRIVES: how many times initialising the service is
// tried, and how many drive reads may come back with an empty tree.
constexpr int kMaxInitAttempts = 16;
constexpr int kMaxEmptyDriveReads = 9;

// Copies the current message strings into the texts the status column needs. Status code n reads
// its text from slot n, so the table holds kDefragStatusCount entries, 0 to 12 in order. CellText
// keeps the result in a static, so this runs once, at the first status cell drawn.
DefragStatusTexts StatusTexts() {
    static std::wstring* const kStatus[kDefragStatusCount] = {
        &MESSAGE_DEFRAG_ULSTATUS0,  &MESSAGE_DEFRAG_ULSTATUS1,  &MESSAGE_DEFRAG_ULSTATUS2,
        &MESSAGE_DEFRAG_ULSTATUS3,  &MESSAGE_DEFRAG_ULSTATUS4,  &MESSAGE_DEFRAG_ULSTATUS5,
        &MESSAGE_DEFRAG_ULSTATUS6,  &MESSAGE_DEFRAG_ULSTATUS7,  &MESSAGE_DEFRAG_ULSTATUS8,
        &MESSAGE_DEFRAG_ULSTATUS9,  &MESSAGE_DEFRAG_ULSTATUS10, &MESSAGE_DEFRAG_ULSTATUS11,
        &MESSAGE_DEFRAG_ULSTATUS12,
    };
    // The table holds pointers to the message globals, so their values are only read here, at the
    // call, and not when the table is built.
    DefragStatusTexts texts;
    for (int i = 0; i < kDefragStatusCount; ++i)
        texts.status[i] = *kStatus[i];
    // Next to the thirteen codes come the extra ready texts and the stopping text, handed on as
    // they are to DefragStatusText.
    texts.readyProActive = MESSAGE_DEFRAG_ULSTATUS0_PROACTIVE;
    texts.readyRecommended = MESSAGE_DEFRAG_ULSTATUS0_EMPFEHLUNG;
    texts.readyDone = MESSAGE_DEFRAG_ULSTATUS0_DONE;
    texts.isStopping = MESSAGE_DEFRAG_IS_STOPPING;
    return texts;
}

// Builds the legend title and one text per cluster-map category. The category index k matches
// MESSAGE_DEFRAG_LEGEND(k+1). PaintDefragClusterMap keeps the result in a static, so it is read
// once.
ClusterMapLegendTexts LegendTexts() {
    static std::wstring* const kLegend[kClusterMapCategories] = {
        &MESSAGE_DEFRAG_LEGEND1, &MESSAGE_DEFRAG_LEGEND2,  &MESSAGE_DEFRAG_LEGEND3,  &MESSAGE_DEFRAG_LEGEND4,
        &MESSAGE_DEFRAG_LEGEND5, &MESSAGE_DEFRAG_LEGEND6,  &MESSAGE_DEFRAG_LEGEND7,  &MESSAGE_DEFRAG_LEGEND8,
        &MESSAGE_DEFRAG_LEGEND9, &MESSAGE_DEFRAG_LEGEND10, &MESSAGE_DEFRAG_LEGEND11,
    };
    ClusterMapLegendTexts texts;
    texts.title = MESSAGE_DEFRAG_LEGEND;
    for (int k = 0; k < kClusterMapCategories; ++k)
        texts.categories[k] = *kLegend[k];
    return texts;
}

// A skin colour (0x00BBGGRR) as an opaque ARGB text colour.
std::uint32_t TextArgbOf(std::uint32_t bgr) {
    // Swaps the red and blue bytes and sets alpha to FF. For example, 0x00336699 (BB=33, GG=66,
    // RR=99) becomes 0xFF996633.
    return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// Returns the first two command-line arguments after the program name, with an empty string for
// any that is missing. For example, `prog -contextdefrag d:` gives {"-contextdefrag", "d:"}. The
// array from CommandLineToArgvW must be freed with LocalFree, and this happens only when it was
// allocated.
std::pair<std::wstring, std::wstring> ProcessArguments() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::pair<std::wstring, std::wstring> result;
    if (argv) {
        if (argc > 1)
            result.first = argv[1];
        if (argc > 2)
            result.second = argv[2];
        LocalFree(argv);
    }
    return result;
}

// Takes the text by value and uppercases each character with towupper, so the argument checks
// ignore case.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towupper(c));
    return text;
}

}  // namespace

// Lays out the controls, then creates the client. Its library and service come from source_ when
// given, otherwise from the installed files. The client exists before the options and skin colours
// are applied to it. The start timer runs unless the first argument is -SAVE.
TForm_DEFRAG::TForm_DEFRAG(ShellServices* shell, DefragEngineSource source)
    : ModulePage(shell, L"Form_DEFRAG"), source_(std::move(source)) {
    SetClientSize(820, 560);
    ControlBar = &AdvPanel_ControlBar;
    KeepEnabledDuringOperation = {&AdvToolBarButton_Defrag_Stop};
    PageHelpKeyword = L"defrag";

    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(70);
    // Places the nine buttons left to right: 84 pixels wide at an 88-pixel step, which leaves a
    // 4-pixel gap. Every action button starts disabled. Refresh and OnDefragDriveUpdated enable
    // them once the engine is up.
    int left = 4;
    for (GlowButton* button : std::initializer_list<GlowButton*>{
             &AdvGlowButton_Mainmenu, &AdvGlowButton_Options, &AdvToolBarButton_Defrag_Analyse,
             &AdvToolBarButton_Defrag_Start, &AdvToolBarButton_Defrag_Stop, &AdvToolBarButton_Defrag_ProAktiv,
             &AdvToolBarButton_Defrag_Pause, &AdvToolBarButton_Defrag_Continue,
             &AdvToolBarButton_RefreshDrives}) {
        button->SetParent(&AdvPanel_ControlBar);
        button->SetBounds(left, 3, 84, 64);
        button->Layout = GlowLayout::ImageTop;
        button->Images = &PngImageList_32;
        button->Tag = 1;
        left += 88;
        if (button != &AdvGlowButton_Mainmenu && button != &AdvGlowButton_Options)
            button->SetEnabled(false);
    }
    // Indexes into PngImageList_32, in the order ApplyStripeIcons fills it.
    AdvGlowButton_Mainmenu.ImageIndex = 0;
    AdvGlowButton_Options.ImageIndex = 1;
    AdvToolBarButton_Defrag_Analyse.ImageIndex = 2;
    AdvToolBarButton_Defrag_Start.ImageIndex = 3;
    AdvToolBarButton_Defrag_Stop.ImageIndex = 4;
    AdvToolBarButton_Defrag_ProAktiv.ImageIndex = 5;
    AdvToolBarButton_Defrag_Pause.ImageIndex = 7;
    AdvToolBarButton_Defrag_Continue.ImageIndex = 8;
    AdvToolBarButton_RefreshDrives.ImageIndex = 9;
    AdvToolBarButton_Defrag_Analyse.SetCaption(L"Analysieren");
    AdvToolBarButton_Defrag_Start.SetCaption(L"Defragmentieren");
    AdvToolBarButton_Defrag_Stop.SetCaption(L"Stop");
    AdvToolBarButton_Defrag_ProAktiv.SetCaption(L"Automatisch");
    AdvToolBarButton_Defrag_Pause.SetCaption(L"Pause");
    AdvToolBarButton_Defrag_Continue.SetCaption(L"Fortsetzen");
    AdvToolBarButton_RefreshDrives.SetCaption(L"Aktualisieren");
    AdvToolBarButton_Defrag_Start.DropDownMenu = &AdvPopupMenu_DefragDropDown;
    AdvToolBarButton_Defrag_ProAktiv.DropDownMenu = &AdvPopupMenu_ProActiveDefrag_DropDown;

    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ShowMainmenu();
    };
    // Remembers the values in force before the options open, so OptionsChanged can tell whether
    // the boot-time or idle setting changed.
    AdvGlowButton_Options.OnClick = [this](Control&) {
        Old_BootTimeDefrag = bootTimeDefrag_;
        Old_IOGuardIdlePercentage = ioGuardIdlePercentage_;
        if (Shell())
            Shell()->OpenOptions();
    };
    AdvToolBarButton_Defrag_Analyse.OnClick = [this](Control&) { AdvToolBarButton_Defrag_AnalyseClick(); };
    AdvToolBarButton_Defrag_Start.OnClick = [this](Control&) { AdvToolBarButton_Defrag_StartClick(); };
    AdvToolBarButton_Defrag_Stop.OnClick = [this](Control&) { AdvToolBarButton_Defrag_StopClick(); };
    // Pause and Continue act on every partition, not on the selected rows.
    AdvToolBarButton_Defrag_Pause.OnClick = [this](Control&) { defrag_->Pause_all(); };
    AdvToolBarButton_Defrag_Continue.OnClick = [this](Control&) { defrag_->Continue_all(); };
    AdvToolBarButton_RefreshDrives.OnClick = [this](Control&) { AdvToolBarButton_RefreshDrivesClick(); };

    BuildTree();
    AdvSplitter_Defrag.SetAlign(Align::Top);
    AdvSplitter_Defrag.SetHeight(3);
    // A moved splitter changes the tree's width, so the columns are refitted and the map is
    // repainted.
    AdvSplitter_Defrag.OnMoved = [this](Splitter&) { FormResize(); };
    PaintBox_Clustermap.SetAlign(Align::Client);
    BuildMenus();
    AdvPopupMenu_DefragDropDown.Images = &PngImageList_16;
    AdvPopupMenu_DefragPopUp.Images = &PngImageList_16;
    AdvPopupMenu_ProActiveDefrag_DropDown.Images = &PngImageList_16;

    // The client, its engine and the skin's cluster-map colours.
    auto library = source_.loadLibrary ? source_.loadLibrary() : DefragLibrary::Load(DefragLibraryPath());
    // Without a service factory in source_, the real service manager is used.
    std::unique_ptr<DefragServiceControl> service =
        source_.makeService ? source_.makeService()
                            : std::make_unique<SystemDefragService>(gProgramFolder, gIsWow64);
    // The client fills drives_, the model the tree view shows.
    defrag_ = std::make_unique<TDefrag>(drives_, std::move(library), std::move(service));
    if (source_.driveSpace)
        defrag_->GetDriveSpace = source_.driveSpace;
    // Must be set before the first Refresh_AllDrives. Without a way to the GUI thread the client
    // starts no status thread, as the client test checks.
    defrag_->QueueOnGuiThread = [](std::weak_ptr<const void> target, std::function<void()> call) {
        App().Queue(std::move(target), std::move(call));
    };
    // These steps read defrag_, so they come after it is created.
    Apply_Options_To_DEFRAG_Obj();
    ApplySkinClusterMapColors(*defrag_);
    Adjust_ClusterMapAndSplitter();
    // Only the registry value 1 counts as on. AdvToolBarButton_RefreshDrivesClick replaces this
    // with the service's own setting once it can be read.
    bootTimeDefrag_ =
        RegReadInteger(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Pellior\\Defrag", L"UseBoottimeDefrag") == 1;

    OnResize = [this](Form&) { FormResize(); };
    // The start tick. VeskThreadTimer1Timer switches it off on entry and back on only when
    // RetriedStartTick says to try again.
    VeskThreadTimer1.Interval = 250;
    VeskThreadTimer1.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer1Timer(); };
    // The shut-down watch. VeskThreadTimer1Timer enables it only after the engine has started.
    VeskThreadTimer_CheckShutDownAfterDefrag.Interval = 1000;
    VeskThreadTimer_CheckShutDownAfterDefrag.OnTimer = [this](TVeskThreadTimer&) {
        VeskThreadTimer_CheckShutDownAfterDefragTimer();
    };
    // Kept as a member so the shut-down watch can be driven without really shutting down.
    ShutdownWindowsCall = [] { return ShutdownWindows(); };
    // Under the translation export the engine is never started.
    const auto arguments = source_.arguments ? source_.arguments() : ProcessArguments();
    // The comparison is on the uppercased argument, so -save and -SAVE both keep the engine from
    // starting.
    VeskThreadTimer1.Enabled = Upper(arguments.first) != L"-SAVE";
}

// FormClose sets closed_, so the hand-back runs once even after an explicit close. An exception is
// only logged, because it must not leave the destructor.
TForm_DEFRAG::~TForm_DEFRAG() {
    try {
        FormClose();
    } catch (...) {
        DebugLog(L"defrag page: closing failed: " + DescribeException(std::current_exception()));
    }
}

void TForm_DEFRAG::BuildTree() {
    VirtualDrawTree_Defrag.SetAlign(Align::Top);
    // Uses the height saved by Adjust_ClusterMapAndSplitter when the map was last hidden.
    VirtualDrawTree_Defrag.SetHeight(LASTKNOWN_DEFRAG_LISTVIEWHEIGHT);
    VirtualDrawTree_Defrag.SelectionMode = TreeSelectionMode::Multi;
    VirtualDrawTree_Defrag.AddColumn(L"Laufwerk", 172);
    VirtualDrawTree_Defrag.AddColumn(L"Grösse", 72, TextAlignment::Right);
    VirtualDrawTree_Defrag.AddColumn(L"Frei", 100, TextAlignment::Right);
    VirtualDrawTree_Defrag.AddColumn(L"Fragmentiert", 76, TextAlignment::Right);
    VirtualDrawTree_Defrag.AddColumn(L"Status", 180);
    VirtualDrawTree_Defrag.AddColumn(L"Dateien", 64, TextAlignment::Right);
    VirtualDrawTree_Defrag.AddColumn(L"Bewegt", 64, TextAlignment::Right);
    VirtualDrawTree_Defrag.Tag = 1;
    VirtualDrawTree_Defrag.SetModel(&drives_);
    // Cells are produced on demand from the row's data through CellText; the view stores no text.
    VirtualDrawTree_Defrag.OnGetText = [this](TreeNodeBase& node, int column) {
        return CellText(static_cast<TDefrag::Tree::Node&>(node).Data, column);
    };
    // Any selection change clears gStopRequested and recomputes the button states for the new
    // rows.
    VirtualDrawTree_Defrag.OnSelectionChange = [this](TreeListView&) {
        gStopRequested = 0;
        OnDefragDriveUpdated();
        FormResize();
    };
    // Before the popup shows, its shut-down item takes the check of the drop-down item. That
    // drop-down item is the one the shut-down watch reads.
    PopUpOnRightClick(VirtualDrawTree_Defrag, *this, AdvPopupMenu_DefragPopUp, [this] {
        MenuItem* mirror = Item(L"Menu_Defrag_ShutDownWhenComplete2");
        if (mirror)
            mirror->checked = Item(L"Menu_Defrag_ShutDownWhenComplete")->checked;
        OnDefragDriveUpdated();
    });
}

void TForm_DEFRAG::BuildMenus() {
    // Each method item starts that method at once on the selected rows.
    auto method = [this](int m) { return [this, m](MenuItem&) { StartDefrag(m); }; };
    MenuItem fast =
        DesignedMenuItem(L"Menu_Defrag_Fast", MESSAGE_DEFRAG_METHODE1.c_str(), 1, method(kDefragMethodFast));
    MenuItem normal = DesignedMenuItem(L"Menu_Defrag_Normal", MESSAGE_DEFRAG_METHODE2.c_str(), 2,
                                       method(kDefragMethodNormal));
    MenuItem smart = DesignedMenuItem(L"Menu_Defrag_Smart", MESSAGE_DEFRAG_METHODE3.c_str(), 3,
                                      method(kDefragMethodSmart));
    // The three drop-down items share radio group 0, and smart starts checked. That checked item
    // is what the Start button uses.
    fast.radioGroup = normal.radioGroup = smart.radioGroup = 0;
    smart.checked = true;
    MenuItem shutDown =
        DesignedMenuItem(L"Menu_Defrag_ShutDownWhenComplete", L"Computer nach Abschluss herunterfahren", -1,
                         [](MenuItem& m) { m.checked = !m.checked; });
    AdvPopupMenu_DefragDropDown.Items = {fast, normal, smart, MenuSeparator(), shutDown};

    auto proActive = [this](bool on) { return [this, on](MenuItem&) { SetProActive(on); }; };
    MenuItem fast2 =
        DesignedMenuItem(L"Menu_Defrag_Fast2", MESSAGE_DEFRAG_METHODE1.c_str(), 1, method(kDefragMethodFast));
    MenuItem normal2 = DesignedMenuItem(L"Menu_Defrag_Normal2", MESSAGE_DEFRAG_METHODE2.c_str(), 2,
                                        method(kDefragMethodNormal));
    MenuItem smart2 = DesignedMenuItem(L"Menu_Defrag_Smart2", MESSAGE_DEFRAG_METHODE3.c_str(), 3,
                                       method(kDefragMethodSmart));
    // Toggling the popup's copy also writes the drop-down item, so both menus agree.
    MenuItem shutDown2 = DesignedMenuItem(L"Menu_Defrag_ShutDownWhenComplete2", shutDown.caption.c_str(), -1,
                                          [this](MenuItem& m) {
                                              m.checked = !m.checked;
                                              Item(L"Menu_Defrag_ShutDownWhenComplete")->checked = m.checked;
                                          });
    AdvPopupMenu_DefragPopUp.Items = {
        fast2,
        normal2,
        smart2,
        MenuSeparator(),
        DesignedMenuItem(L"Menu_Defrag_Analyse", L"Analysieren", 0,
                         [this](MenuItem&) { AdvToolBarButton_Defrag_AnalyseClick(); }),
        DesignedMenuItem(L"Menu_Defrag_Stop", L"Stop", 4,
                         [this](MenuItem&) { AdvToolBarButton_Defrag_StopClick(); }),
        MenuSeparator(),
        DesignedMenuItem(L"Menu_Defrag_ProActiveOn", L"Automatische Defragmentierung ein", 5,
                         proActive(true)),
        DesignedMenuItem(L"Menu_Defrag_ProActiveOff", L"Automatische Defragmentierung aus", 6,
                         proActive(false)),
        MenuSeparator(),
        shutDown2,
    };
    AdvPopupMenu_ProActiveDefrag_DropDown.Items = {
        DesignedMenuItem(L"MenuItem_ProActive_On", L"Automatische Defragmentierung ein", 5, proActive(true)),
        DesignedMenuItem(L"MenuItem_ProActive_Off", L"Automatische Defragmentierung aus", 6,
                         proActive(false)),
    };
}

// Searches the top-level items of the three menus in order and returns the first whose name
// matches. It returns nullptr when no item has that name.
MenuItem* TForm_DEFRAG::Item(std::wstring_view name) {
    for (PopupMenu* menu :
         {&AdvPopupMenu_DefragDropDown, &AdvPopupMenu_DefragPopUp, &AdvPopupMenu_ProActiveDefrag_DropDown})
        for (MenuItem& item : menu->Items)
            if (item.name == name)
                return &item;
    return nullptr;
}

void TForm_DEFRAG::SetItemEnabled(std::wstring_view name, bool enabled) {
    if (MenuItem* item = Item(name))
        item->enabled = enabled;
}

// Refills both image lists from the skin stripe. The 32-pixel list gets ten images in the order
// the constructor's ImageIndex values expect. Two pairs of cells are combined into single icons.
void TForm_DEFRAG::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_32.Clear();
    for (int cell : {75, 23, 15, 88, 7})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    stripe.CombineToImageList(PngImageList_32, 88, 62, false, 1.0f, 0, 0);
    stripe.CombineToImageList(PngImageList_32, 88, 63, false, 1.0f, 0, 0);
    stripe.AddOneToImageList(PngImageList_32, 8, false, 1.0f);
    stripe.AddOneToImageList(PngImageList_32, 9, false, 1.0f);
    stripe.CombineToImageList(PngImageList_32, 47, 10, false, 1.0f, 0, 0);
    PngImageList_16.Clear();
    for (int cell : {15, 55, 88, 53, 7, 62, 63, 8, 9})
        stripe.AddOneToImageList(PngImageList_16, cell, false, 1.0f);
}

std::wstring TForm_DEFRAG::CellText(const TTreeData_Defrag& row, int column) const {
    switch (column) {
        case 0:
            return row.Display;
        case 1:
            return row.SizeText;
        case 2:
            return row.FreeText;
        case 3:
            // Shown only once an analysis was started, and capped at 100. For example, a value of
            // 130 reads "100%".
            return row.AnalyseStarted ? std::to_wstring(std::min(row.Fragmentation, 100)) + L"%" : L"";
        case 4: {
            // The status is read from the partition table by the engine's id, not from the row. A
            // row whose id is no longer in the table shows an empty cell.
            const int slot = defrag_->Table().FindPartitionSlot(row.ID);
            if (slot < 0)
                return {};
            const TPartitionSlot& s = defrag_->Table().List().Slots[slot];
            static const DefragStatusTexts kTexts = StatusTexts();
            return DefragStatusText(row, s.Status, s.Progress, defrag_->Option_DefragEmpfehlung_Percent,
                                    kTexts);
        }
        case 5:
            // Files and moved counts stay blank, not "0", until an analysis was started or the
            // engine has reported files.
            return row.Files != 0 || row.AnalyseStarted ? std::to_wstring(row.Files) : L"";
        case 6:
            return row.Files != 0 || row.AnalyseStarted ? std::to_wstring(row.Moved) : L"";
        default:
            return {};
    }
}

// Collects pointers to the selected rows' data in selection order. The actions change these rows
// in place.
std::vector<TTreeData_Defrag*> TForm_DEFRAG::SelectedRows() {
    std::vector<TTreeData_Defrag*> rows;
    for (TreeNodeBase* node = drives_.GetFirstSelected(); node; node = drives_.GetNextSelected(node))
        rows.push_back(&static_cast<TDefrag::Tree::Node*>(node)->Data);
    return rows;
}

// Switched off first so a slow tick, spent in ProcessMessages or in initialisation, cannot be
// re-entered. The drive-read callback refreshes and reports whether the tree is still empty. Any
// outcome other than Started or TryAgain leaves the timer off for good.
void TForm_DEFRAG::VeskThreadTimer1Timer() {
    VeskThreadTimer1.Enabled = false;
    App().ProcessMessages();
    const RetriedStartOutcome outcome = RetriedStartTick(
        DEFRAG_INIT_COUNT, DEFRAG_INIT_COUNT_NODRIVES, {kMaxInitAttempts, kMaxEmptyDriveReads},
        [this](std::wstring& error) { return defrag_->Init_DefragService(error); },
        [this] {
            AdvToolBarButton_RefreshDrivesClick();
            return drives_.Empty();
        },
        [this](const std::wstring& error) { ShowWarning(error); });
    if (outcome != RetriedStartOutcome::Started) {
        VeskThreadTimer1.Enabled = outcome == RetriedStartOutcome::TryAgain;
        return;
    }
    // Client updates reach the page only after the engine has started.
    defrag_->OnUpdateControls = [this] { OnDefragDriveUpdated(); };
    defrag_->OnUpdateClusterMap = [this] { OnClusterMapUpdated(); };
    AdvToolBarButton_RefreshDrives.SetEnabled(true);

    // A context start names a drive by letter or path. For example, `-contextdefrag d:\` selects
    // D, updates the buttons, then defragments it with the checked method (smart unless changed).
    const auto arguments = source_.arguments ? source_.arguments() : ProcessArguments();
    if (Upper(arguments.first) == L"-CONTEXTDEFRAG" && !arguments.second.empty() &&
        defrag_->Select_a_Drive(Upper(arguments.second))) {
        OnDefragDriveUpdated();
        AdvToolBarButton_Defrag_StartClick();
    }
    VeskThreadTimer_CheckShutDownAfterDefrag.Enabled = true;
}

void TForm_DEFRAG::AdvToolBarButton_RefreshDrivesClick() {
    // Clearing the tree first drops every row and its selection. So Start, Analyse and Stop stay
    // off until OnDefragDriveUpdated sees a newly selected row.
    drives_.Clear();
    App().ProcessMessages();
    FormResize();
    for (ToolBarButton* button :
         {&AdvToolBarButton_RefreshDrives, &AdvToolBarButton_Defrag_Continue, &AdvToolBarButton_Defrag_Pause,
          &AdvToolBarButton_Defrag_Start, &AdvToolBarButton_Defrag_Stop, &AdvToolBarButton_Defrag_Analyse,
          &AdvToolBarButton_Defrag_ProAktiv})
        button->SetEnabled(false);
    defrag_->Refresh_AllDrives();
    bool boot = false;
    int idle = 98;
    // If the settings cannot be read, the page keeps its previous boot-time and idle values, and
    // the local defaults are discarded.
    if (defrag_->ReadSettings_and_UpdateTree(boot, idle)) {
        bootTimeDefrag_ = boot;
        ioGuardIdlePercentage_ = idle;
    }
    AdvToolBarButton_RefreshDrives.SetEnabled(true);
    // Pro-active stays reachable after every refresh, even when no settings could be read.
    AdvToolBarButton_Defrag_ProAktiv.SetEnabled(true);
    OnDefragDriveUpdated();
    FormResize();
}

void TForm_DEFRAG::AdvToolBarButton_Defrag_AnalyseClick() {
    // Rows already analysing, normally or pro-actively, are skipped. The engine's answer is
    // ignored, and AnalyseStarted makes the fragmentation and count columns show values.
    for (TTreeData_Defrag* row : SelectedRows())
        if (row->Status != kDefragProActiveAnalysing && row->Status != kDefragAnalysing) {
            (void)defrag_->Analyse(row->ID);
            row->AnalyseStarted = true;
        }
    OnDefragDriveUpdated();
}

void TForm_DEFRAG::AdvToolBarButton_Defrag_StartClick() {
    // Smart is the fallback when no radio item is checked.
    int method = kDefragMethodSmart;
    if (Item(L"Menu_Defrag_Smart")->checked)
        method = kDefragMethodSmart;
    else if (Item(L"Menu_Defrag_Normal")->checked)
        method = kDefragMethodNormal;
    else if (Item(L"Menu_Defrag_Fast")->checked)
        method = kDefragMethodFast;
    StartDefrag(method);
}

// Each selected row is tried on its own. A refusal names that drive's letter and leaves
// DefragStarted unset, so the shut-down watch does not wait for it.
void TForm_DEFRAG::StartDefrag(int method) {
    for (TTreeData_Defrag* row : SelectedRows()) {
        if (defrag_->StartDefrag(row->ID, method))
            row->DefragStarted = true;
        else
            ShowError(MESSAGE_DEFRAG_DEFRAGSTARTERROR + L" (" + row->DriveLetter + L":)");
    }
    OnDefragDriveUpdated();
}

void TForm_DEFRAG::AdvToolBarButton_Defrag_StopClick() {
    defrag_->Stop_SelectedActions();
    // Marks that a stop was asked for. A selection change resets it to 0.
    gStopRequested = 1;
}

// With no row selected nothing is written. Otherwise every selected row gets the new flag, and
// then all settings are written, so the service sees the rows' pro-active state.
void TForm_DEFRAG::SetProActive(bool on) {
    const auto rows = SelectedRows();
    if (rows.empty())
        return;
    for (TTreeData_Defrag* row : rows)
        row->ProActive = on;
    WriteSettingsToService();
    VirtualDrawTree_Defrag.Invalidate();
}

void TForm_DEFRAG::WriteSettingsToService() {
    // The idle percentage is passed unchecked. The client test shows the engine reading back 98
    // when 101 is written.
    defrag_->WriteSettings(bootTimeDefrag_, static_cast<std::uint32_t>(ioGuardIdlePercentage_));
}

// Continue is enabled only while paused. Pause is enabled only when not paused and the service is
// up. Over the selection, a ready row enables Start and Analyse, and any other status enables
// Stop. For example, D ready with E defragmenting enables all three. Pro-active on and off follow
// whether some selected row is off or on.
void TForm_DEFRAG::OnDefragDriveUpdated() {
    AdvToolBarButton_Defrag_Continue.SetEnabled(defrag_->PAUSED);
    AdvToolBarButton_Defrag_Pause.SetEnabled(!defrag_->PAUSED && defrag_->ServiceInitDone);
    bool start = false, stop = false, someOn = false, someOff = false;
    const auto rows = SelectedRows();
    for (TTreeData_Defrag* row : rows) {
        (row->ProActive ? someOn : someOff) = true;
        if (row->Status != kDefragReady)
            stop = true;
        else
            start = true;
    }
    AdvToolBarButton_Defrag_Start.SetEnabled(start);
    AdvToolBarButton_Defrag_Analyse.SetEnabled(start);
    AdvToolBarButton_Defrag_Stop.SetEnabled(stop);
    const bool any = !rows.empty();
    SetItemEnabled(L"Menu_Defrag_ProActiveOn", any && someOff);
    SetItemEnabled(L"MenuItem_ProActive_On", any && someOff);
    SetItemEnabled(L"Menu_Defrag_ProActiveOff", any && someOn);
    SetItemEnabled(L"MenuItem_ProActive_Off", any && someOn);
    for (std::wstring_view name :
         {L"Menu_Defrag_Fast2", L"Menu_Defrag_Normal2", L"Menu_Defrag_Smart2", L"Menu_Defrag_Analyse"})
        SetItemEnabled(name, start);
    SetItemEnabled(L"Menu_Defrag_Stop", stop);
    VirtualDrawTree_Defrag.Invalidate();
}

void TForm_DEFRAG::OnClusterMapUpdated() {
    RepaintClusterMap();
}

void TForm_DEFRAG::RepaintClusterMap() {
    PaintDefragClusterMap(PaintBox_Clustermap, *defrag_, drives_);
}

// Draws nothing while the box is hidden, and nothing past the black clear when the box has no
// pixels. The legend is always painted, with a hint when there is nothing to show: no service,
// diskdoctor mode, an empty tree, or no selection. Cluster blocks follow only for the first
// selected row, and only when the engine returned its map.
void PaintDefragClusterMap(ClusterMapBox& box, TDefrag& d, const TDefrag::Tree& drives) {
    if (!box.Visible())
        return;
    box.Clear(0xFF000000);
    PixelBuffer buffer = box.Buffer();
    if (!buffer.pixels)
        return;
    ClusterMapStyle style;
    style.gradient = d.Option_Clustermap_verlauf;
    style.fromBgr = d.BackgroundColor_From;
    style.toBgr = d.BackgroundColor_To;
    style.textArgb = d.TextColor;
    style.shadowArgb = d.TextColorShadow;
    // alNone and any other value give no legend.
    style.legend = d.Option_AlignLegend == LegendAlign::alRight    ? ClusterLegend::Right
                   : d.Option_AlignLegend == LegendAlign::alBottom ? ClusterLegend::Bottom
                                                                   : ClusterLegend::None;
    ClusterMapHint hint;
    TreeNodeBase* selected = drives.GetFirstSelected();
    if (!d.ServiceInitDone) {
        hint.line1 = MESSAGE_DEFRAG_NODRIVESPRESENT;
    } else if (!selected) {
        if (d.FLAG_DISKDOCTOR_MODE) {
            hint.line1 = MESSAGE_DISKDOCTOR_CLUSTERMAP_DEFAULTTEXT;
        } else if (drives.Empty()) {
            hint.line1 = MESSAGE_DEFRAG_NODRIVESPRESENT;
            hint.line2 = MESSAGE_DEFRAG_NODRIVESPRESENT_LINE2;
        } else {
            hint.line1 = MESSAGE_DEFRAG_NODRIVESELECTED;
        }
    }
    static const ClusterMapLegendTexts kLegend = LegendTexts();
    PaintClusterMapLegend(buffer, box.Text(), style, hint, kLegend);
    if (selected && d.FetchClusterMap(static_cast<TDefrag::Tree::Node*>(selected)->Data.ID)) {
        const TClusterMapRequest& request = d.Table().ClusterMap();
        // The entry array is chosen by entry width: 44, 22, or anything else as 11. The client
        // test sees 6000 entries of width 11 for 12000 clusters.
        const std::uint8_t* data = request.EntryWidth == 44   ? request.Entries44
                                   : request.EntryWidth == 22 ? request.Entries22
                                                              : request.Entries11;
        PaintClusterBlocks(buffer, {data, request.Count, request.EntryWidth}, style.legend);
    }
    box.Invalidate();
}

// Reads the cluster-map colours from the skin's ini. The gradient ends are kept as read. The two
// text colours are turned into opaque ARGB by TextArgbOf.
void ApplySkinClusterMapColors(TDefrag& d) {
    const std::wstring skinIni = gSkinFolder + L"\\skin.ini";
    d.BackgroundColor_From = IniReadColor(skinIni, L"Clustermaps", L"ColorFrom");
    d.BackgroundColor_To = IniReadColor(skinIni, L"Clustermaps", L"ColorTo");
    d.TextColor = TextArgbOf(IniReadColor(skinIni, L"Clustermaps", L"FontColor"));
    d.TextColorShadow = TextArgbOf(IniReadColor(skinIni, L"Clustermaps", L"FontColorShadow"));
}

void TForm_DEFRAG::FormResize() {
    // The columns handed to the fitting: drive, status, files and moved.
    static constexpr int kFitted[] = {0, 4, 5, 6};
    FitColumnsToTreeWidth(&VirtualDrawTree_Defrag, kFitted);
    RepaintClusterMap();
}

// The legend defaults to bottom. "Aus" and then "Rechts" are checked in that order, so if both are
// set, right wins.
void TForm_DEFRAG::Apply_Options_To_DEFRAG_Obj() {
    LiveSettings& settings = Settings();
    defrag_->Option_DefragEmpfehlung_Percent = settings.SpinValue(L"AdvSpinEdit_DEFRAG_DefragEmpfehlung", 15);
    defrag_->Option_Clustermap_verlauf = settings.Checked(L"CheckBox_DEFRAG_Clustermap_verlauf", true);
    defrag_->Option_AlignLegend = LegendAlign::alBottom;
    if (settings.Checked(L"RadioButton_DEFRAG_Legend_Aus", false))
        defrag_->Option_AlignLegend = LegendAlign::alNone;
    if (settings.Checked(L"RadioButton_DEFRAG_Legend_Rechts", false))
        defrag_->Option_AlignLegend = LegendAlign::alRight;
}

void TForm_DEFRAG::Adjust_ClusterMapAndSplitter() {
    const bool draw = Settings().Checked(L"CheckBox_DEFRAG_Clustermap_draw", true);
    PaintBox_Clustermap.SetVisible(draw);
    AdvSplitter_Defrag.SetVisible(draw);
    // When the map is shown again, the tree goes back to the top with its saved height.
    if (draw) {
        VirtualDrawTree_Defrag.SetAlign(Align::Top);
        VirtualDrawTree_Defrag.SetHeight(LASTKNOWN_DEFRAG_LISTVIEWHEIGHT);
    } else if (VirtualDrawTree_Defrag.GetAlign() != Align::Client) {
        LASTKNOWN_DEFRAG_LISTVIEWHEIGHT = VirtualDrawTree_Defrag.Height();
        VirtualDrawTree_Defrag.SetAlign(Align::Client);
    }
}

void TForm_DEFRAG::OptionsChanged() {
    const bool boot = Settings().Checked(L"CheckBox_BoottimeDefrag", bootTimeDefrag_);
    const int idle = Settings().SpinValue(L"AdvSpinEdit_DEFRAG_IOGuardPercent", ioGuardIdlePercentage_);
    // Writes to the service when a value changed since the options opened. It also writes whenever
    // Old_IOGuardIdlePercentage is 0, changed or not.
    if (Old_IOGuardIdlePercentage == 0 || boot != Old_BootTimeDefrag || idle != Old_IOGuardIdlePercentage) {
        bootTimeDefrag_ = boot;
        ioGuardIdlePercentage_ = idle;
        WriteSettingsToService();
    }
    // Display options are applied on every change; only the service settings depend on the check
    // above.
    Apply_Options_To_DEFRAG_Obj();
    Adjust_ClusterMapAndSplitter();
    VirtualDrawTree_Defrag.Invalidate();
    FormResize();
}

// Acts only while the drop-down's shut-down item is checked. It waits as long as any started row
// is not yet done, and needs at least one started row that finished. For example, D started and
// done with E never started shuts down; D done with E still running waits.
void TForm_DEFRAG::VeskThreadTimer_CheckShutDownAfterDefragTimer() {
    const MenuItem* shutDown = Item(L"Menu_Defrag_ShutDownWhenComplete");
    if (!shutDown || !shutDown->checked)
        return;
    bool anyDone = false;
    for (TreeNodeBase* node = drives_.GetFirst(); node; node = drives_.GetNext(node)) {
        const TTreeData_Defrag& row = static_cast<TDefrag::Tree::Node*>(node)->Data;
        if (row.DefragStarted && !row.DefragDone)
            return;  // still working
        anyDone = anyDone || (row.DefragStarted && row.DefragDone);
    }
    if (!anyDone)
        return;
    // Switched off before the two-second pause, so the shut-down is asked for only once. The pause
    // runs on the GUI thread.
    VeskThreadTimer_CheckShutDownAfterDefrag.Enabled = false;
    Sleep(2000);
    if (ShutdownWindowsCall)
        ShutdownWindowsCall();
}

// Runs once. With the service up, every action is stopped and the pause lifted (Continue_all
// clears PAUSED). Each pro-active row is then handed to the engine's monitoring. The service is
// stopped only when no row is monitored, and its start type follows whether any is.
void TForm_DEFRAG::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    VeskThreadTimer1.Enabled = false;
    VeskThreadTimer_CheckShutDownAfterDefrag.Enabled = false;
    int monitored = 0;
    if (defrag_->ServiceInitDone) {
        defrag_->Stop_all();
        defrag_->Continue_all();
        for (TreeNodeBase* node = drives_.GetFirst(); node; node = drives_.GetNext(node)) {
            const TTreeData_Defrag& row = static_cast<TDefrag::Tree::Node*>(node)->Data;
            if (row.ProActive) {
                defrag_->Monitor(row.ID);
                ++monitored;
            }
        }
    }
    if (monitored == 0)
        defrag_->Stop_DefragService();
    // The start type through the service manager, and only for an installed service.
    defrag_->SetServiceStartType(monitored > 0);
    // The client keeps no callback into the page once it is being destroyed. The view stops
    // reading the model before the client that fills it is released.
    defrag_->OnUpdateControls = nullptr;
    defrag_->OnUpdateClusterMap = nullptr;
    VirtualDrawTree_Defrag.SetModel(nullptr);
    defrag_.reset();
}
