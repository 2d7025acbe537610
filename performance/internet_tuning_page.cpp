// performance/internet_tuning_page.cpp — the internet tuning page, its two views and the MTU probe tab.
#include "performance/internet_tuning_page.h"

#include <windows.h>

#include "core/backup_journal.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/registry.h"
#include "interface_kit/lang.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_drawing.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/translation.h"
#include "performance/mtu_probe_icmp.h"
#include "shell/page_layout.h"
#include "shell/shell_services.h"

namespace {

// The page's client size. kPageWidth also places the right-hand tool bar buttons and sizes the
// manual tab set and sheets: 826 - 181 = 645 wide.
constexpr int kPageWidth = 826;
constexpr int kPageHeight = 491;
// Tool bar height. The glow buttons are 70 - 8 = 62 high, and PageControl_Manuell gets 491 - 70 -
// 66 = 355 pixels of height below the tab strip.
constexpr int kToolBarHeight = 70;
constexpr int kNaviWidth = 181;

// Names of the registry values under setup_.optionsKey. AdvGlowButton_StartAutoClick writes the
// connection type index and the adapter entry's text here, and OnCreate reads them back to restore
// the automatic view's last choice.
constexpr wchar_t kLastOptionValue[] = L"IT_LastAuto_OptionUsed";
constexpr wchar_t kLastAdapterValue[] = L"IT_LastAuto_AdapterUsed";

// Replaces every occurrence of mark with value. The next search starts after the inserted value,
// so a value that itself contains the mark is not scanned again. Example: "%1 Einstellungen" with
// "3" gives "3 Einstellungen".
std::wstring WithArgument(std::wstring text, std::wstring_view mark, const std::wstring& value) {
    for (std::size_t at = text.find(mark); at != std::wstring::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// The parent is set before the bounds, so the bounds are taken inside the given sheet or panel.
void Place(Control& control, WinControl* parent, int left, int top, int width, int height) {
    control.SetParent(parent);
    control.SetBounds(left, top, width, height);
}

// Used for single-line captioned controls (labels, radio buttons, check boxes): the height is
// always 20 and only the width varies.
void PlaceText(Control& control,
               WinControl* parent,
               std::wstring_view caption,
               int left,
               int top,
               int width) {
    Place(control, parent, left, top, width, 20);
    control.Tag = 1;
    control.SetCaption(caption);
}

// The range is set before the value, so the value is given against the final bounds. Every spin
// edit starts 110 by 22; two are narrowed to 70 afterwards.
void PlaceSpin(SpinEdit& spin, WinControl* parent, int left, int top, int minimum, int maximum, int value) {
    Place(spin, parent, left, top, 110, 22);
    spin.MinValue = minimum;
    spin.MaxValue = maximum;
    spin.SetValue(value);
}

// A sheet's explanation at its top.
void PlaceHelp(HtmlLabel& label, WinControl* parent, std::wstring_view html) {
    // Every sheet's help text sits at the same 600 by 48 box. The controls below it start at a top
    // of 58 to 64.
    Place(label, parent, 12, 8, 600, 48);
    label.Tag = 1;
    label.SetHTMLText(html);
}

}  // namespace

// Build runs first, so every control already has its parent, bounds and handlers before OnCreate
// fills and selects them.
TForm_IT::TForm_IT(ShellServices* shell, InternetTuningSetup setup)
    : ModulePage(shell, L"Form_IT"), setup_(std::move(setup)) {
    Build();
    // The default backup maker uses the configured folder, or the program folder's Backups when
    // none is set, with the prefix "IT". NewBackupFile treats an empty result as failure.
    MakeBackupFile = [this] {
        return MakeBackupFileName(
            setup_.backupFolder.empty() ? gProgramFolder + L"\\Backups" : setup_.backupFolder, L"IT");
    };
    OnCreate = [this](Form&) {
        // Cleared before the combos are filled, so ComboBox_AdapterChange does not read settings
        // during start-up. AdvToolBarButton_RefreshClick sets it to true at its end.
        REACT_TO_ADAPTER_CHANGE = false;
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        // Language files made before the label was renamed keep its text under the older name.
        if (gLang && !gLang->exists_StringW(L"Form_IT", L"HTMLabel_IT_Auto1_CX10")) {
            const std::wstring older = gLang->Get_StringW(L"Form_IT", L"HTMLabel_IT_Auto1");
            if (!older.empty())
                HTMLabel_IT_Auto1_CX10.SetHTMLText(older);
        }
        // One entry per connection profile, in ConnectionProfiles order. The last entry is
        // preselected; with no profiles the index becomes -1.
        ComboBox_Auto_ConnectionType.Clear();
        for (const ConnectionProfile& profile : ConnectionProfiles())
            ComboBox_Auto_ConnectionType.AddItem(*profile.name);
        ComboBox_Auto_ConnectionType.SetItemIndex(ComboBox_Auto_ConnectionType.Count() - 1);
        PageControl1.SetActivePageIndex(0);
        PageControl_Manuell.SetActivePageIndex(0);
        AdvOfficeTabSet_Manuell_CX8.SetActiveTabIndex(0);
        Memo_AutoMTU.SetLines({MESSAGE_IT_AUTOMTU_CLICKME});
        // Reads the adapters and fills both adapter combos. This must come before the stored
        // adapter is looked up below, or there would be no entries to match.
        AdvToolBarButton_RefreshClick();
        // Passing the first selector opens the automatic view: page 0, Apply disabled and
        // StartAuto enabled.
        DorranMouseImage3State1Click(DorranMouseImage3State1);
        // A stored index is used only if it lies inside the combo. For example, a stored 5 with
        // four profiles keeps the last entry.
        if (RegValueExists(setup_.optionsRoot, setup_.optionsKey, kLastOptionValue)) {
            const int index = RegReadInteger(setup_.optionsRoot, setup_.optionsKey, kLastOptionValue);
            if (index >= 0 && index < ComboBox_Auto_ConnectionType.Count())
                ComboBox_Auto_ConnectionType.SetItemIndex(index);
        }
        if (RegValueExists(setup_.optionsRoot, setup_.optionsKey, kLastAdapterValue)) {
            const std::wstring last = RegReadString(setup_.optionsRoot, setup_.optionsKey, kLastAdapterValue);
            int found = -1;
            // Looks for the first adapter entry whose text equals the stored one; found stays -1
            // when none matches.
            for (int i = 0; i < ComboBox_Auto_Adapter.Count() && found < 0; ++i)
                if (ComboBox_Auto_Adapter.Item(i) == last)
                    found = i;
            ComboBox_Auto_Adapter.SetItemIndex(found);
        }
    };
}

TForm_IT::~TForm_IT() {
    Destroy();
}

void TForm_IT::Build() {
    // The control bar is registered as the page's ControlBar before its buttons are created.
    SetClientSize(kPageWidth, kPageHeight);
    PageHelpKeyword = L"IT";
    ControlBar = &AdvPanel_ControlBar;

    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(kToolBarHeight);
    // The last argument of each Add is an image index into PngImageList_32. Refresh, Apply,
    // Defaults and StartAuto use 2 to 5; ApplyStripeIcons must add at least six images.
    ToolBarRow toolBar(AdvPanel_ControlBar, PngImageList_32);
    toolBar.Add(AdvToolBarButton_Refresh, L"Neu einlesen", 100, 2);
    toolBar.Add(AdvGlowButton_Apply_Manuell, L"Übernehmen", 100, 3);
    toolBar.Add(AdvToolBarButton_SetToWindowsDefaults, L"Auf Standard setzen", 130, 4);
    toolBar.Add(AdvGlowButton_StartAuto, L"Automatisch optimieren", 150, 5);
    // The two glow buttons sit right-aligned at 826 - 124 = 702 and 826 - 248 = 578. Each is 120
    // wide and uses images 0 and 1.
    for (auto [button, image, left] : {std::tuple{&AdvGlowButton_Mainmenu, 0, kPageWidth - 124},
                                       std::tuple{&AdvGlowButton_Options, 1, kPageWidth - 248}}) {
        button->SetParent(&AdvPanel_ControlBar);
        button->Layout = GlowLayout::ImageTop;
        button->Images = &PngImageList_32;
        button->ImageIndex = image;
        button->SetBounds(left, 4, 120, kToolBarHeight - 8);
        button->SetAnchors({false, true, true, false});
    }
    AdvGlowButton_Options.SetVisible(false);
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ShowMainmenu();
    };
    AdvGlowButton_Options.OnClick = [this](Control&) {
        if (Shell())
            Shell()->OpenOptions();
    };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvGlowButton_Apply_Manuell.OnClick = [this](Control&) { AdvGlowButton_Apply_ManuellClick(); };
    AdvToolBarButton_SetToWindowsDefaults.OnClick = [this](Control&) {
        AdvToolBarButton_SetToWindowsDefaultsClick();
    };
    AdvGlowButton_StartAuto.OnClick = [this](Control&) { AdvGlowButton_StartAutoClick(); };

    Panel_Navi.SetAlign(Align::Left);
    Panel_Navi.SetWidth(kNaviWidth);
    Image_Navi_Back.SetParent(&Panel_Navi);
    Image_Navi_Back.SetAlign(Align::Client);
    int top = 8;
    // Both selectors are stacked 40 pixels apart (tops 8 and 48) and share one handler. The
    // handler tells them apart by the sender it receives.
    for (TDorranMouseImage3State* selector : {&DorranMouseImage3State1, &DorranMouseImage3State2}) {
        selector->SetParent(&Panel_Navi);
        selector->SetBounds(0, top, kNaviWidth, 40);
        selector->SetCursor(IDC_HAND);
        selector->OnClick = [this, selector](Control&) { DorranMouseImage3State1Click(*selector); };
        top += 40;
    }

    PageControl1.SetAlign(Align::Client);
    // TabSheet1 is the automatic view (page 0) and TabSheet2 the manual view (page 1).
    // DorranMouseImage3State1Click relies on this order.
    for (TabSheet* sheet : {&TabSheet1, &TabSheet2}) {
        PageControl1.AddPage(*sheet);
        sheet->SetColor(RGB(255, 255, 255));
    }
    BuildAutomaticSheet();
    BuildManualSheet();

    // Never shown. Its caption is only a template that ReportFailedWrites reads, with "%1"
    // replaced by the number of failed values.
    Label_WriteFailed.SetParent(&TabSheet2);
    Label_WriteFailed.Tag = 1;
    Label_WriteFailed.SetCaption(
        L"%1 Einstellungen konnten nicht geändert werden. Bitte prüfen Sie, ob Sie über "
        L"Administratorrechte verfügen.");
    Label_WriteFailed.SetVisible(false);
}

void TForm_IT::BuildAutomaticSheet() {
    Place(Image_Auto, &TabSheet1, 16, 16, 48, 48);
    Place(HTMLabel_IT_Auto1_CX10, &TabSheet1, 80, 16, 540, 72);
    HTMLabel_IT_Auto1_CX10.Tag = 1;
    HTMLabel_IT_Auto1_CX10.SetHTMLText(
        L"<b>Automatische Optimierung</b><br>Wählen Sie die Art Ihrer Internetverbindung und den "
        L"Netzwerkadapter, über den Sie verbunden sind. Klicken Sie dann auf <b>Automatisch "
        L"optimieren</b>. Alle geänderten Werte werden vorher gesichert.");
    PlaceText(Label_Auto_ConnectionType, &TabSheet1, L"Art der Internetverbindung:", 80, 104, 300);
    Place(ComboBox_Auto_ConnectionType, &TabSheet1, 80, 124, 320, 24);
    PlaceText(Label_Auto_Adapter, &TabSheet1, L"Netzwerkadapter:", 80, 160, 300);
    Place(ComboBox_Auto_Adapter, &TabSheet1, 80, 180, 320, 24);
    PlaceText(CheckBox_Auto_QOS, &TabSheet1, L"Qos (Quality of Service) abschalten", 80, 220, 320);
    // Checked by default. AdvGlowButton_StartAutoClick then switches QoS off and counts that as
    // one change whenever QoS is currently on.
    CheckBox_Auto_QOS.SetChecked(true);
}

void TForm_IT::BuildManualSheet() {
    PlaceText(Label_Adapter, &TabSheet2, L"Netzwerkadapter:", 12, 12, 120);
    Place(ComboBox_Adapter, &TabSheet2, 136, 8, 340, 24);
    ComboBox_Adapter.OnChange = [this](ComboBox&) { ComboBox_AdapterChange(); };

    // The tab index picks the PageControl_Manuell page of the same index, so the six captions must
    // stay in the order of TabSheet11 to TabSheet16. Image indexes 0 to 5 point into
    // PngImageList_16.
    Place(AdvOfficeTabSet_Manuell_CX8, &TabSheet2, 0, 40, kPageWidth - kNaviWidth, 26);
    AdvOfficeTabSet_Manuell_CX8.SetAnchors({true, true, true, false});
    AdvOfficeTabSet_Manuell_CX8.Tag = 1;
    AdvOfficeTabSet_Manuell_CX8.Images = &PngImageList_16;
    const wchar_t* tabs[] = {L"MTU", L"MTU automatisch messen", L"RWIN", L"TTL", L"QoS", L"Sonstiges"};
    int image = 0;
    for (const wchar_t* caption : tabs) {
        OfficeTab tab;
        tab.Caption = caption;
        tab.ImageIndex = image++;
        AdvOfficeTabSet_Manuell_CX8.AdvOfficeTabs.push_back(tab);
    }
    AdvOfficeTabSet_Manuell_CX8.TabsChanged();
    AdvOfficeTabSet_Manuell_CX8.OnChange = [this](OfficeTabSet&) { AdvOfficeTabSet_Manuell_CX8Change(); };
    // Placed just under the 26-pixel tab strip that starts at 40, so 40 + 26 = 66.
    Place(PageControl_Manuell, &TabSheet2, 0, 66, kPageWidth - kNaviWidth, kPageHeight - kToolBarHeight - 66);
    PageControl_Manuell.SetAnchors({true, true, true, true});
    for (TabSheet* sheet : {&TabSheet11, &TabSheet12, &TabSheet13, &TabSheet14, &TabSheet15, &TabSheet16}) {
        PageControl_Manuell.AddPage(*sheet);
        sheet->SetColor(RGB(255, 255, 255));
    }

    // MTU and acknowledgements
    PlaceHelp(HTMLabel_MTU, &TabSheet11,
              L"<b>MTU</b> (Maximum Transmission Unit): das größte Paket, das der Adapter unzerteilt "
              L"sendet. Ein zu großer Wert führt zu zerteilten Paketen und langsamen Verbindungen.");
    PlaceText(RadioButton_MTU1, &TabSheet11, L"Windows entscheidet (Standard)", 12, 64, 300);
    PlaceText(RadioButton_MTU2, &TabSheet11, L"Fester Wert:", 12, 90, 120);
    PlaceSpin(SpinEdit_MTU, &TabSheet11, 136, 89, kMtuMin, kMtuMax, kDefaultMtu);
    // Group numbers separate the four radio choices: 1 MTU, 2 Nagle, 3 RWIN, 4 TTL. Checking a
    // button in one group leaves the other groups' buttons alone.
    RadioButton_MTU1.Group = 1;
    RadioButton_MTU2.Group = 1;
    PlaceText(Label_Nagle, &TabSheet11, L"Bestätigung empfangener Pakete (Nagle-Algorithmus):", 12, 132, 400);
    PlaceText(RadioButton_Nagle1, &TabSheet11, L"Windows-Standard", 12, 154, 400);
    PlaceText(RadioButton_Nagle2, &TabSheet11, L"Nagle aus: jedes Paket sofort bestätigen (für Spiele)", 12,
              178, 400);
    PlaceText(RadioButton_Nagle3, &TabSheet11, L"Nagle an: Bestätigungen sammeln", 12, 202, 400);
    for (RadioButton* nagle : {&RadioButton_Nagle1, &RadioButton_Nagle2, &RadioButton_Nagle3})
        nagle->Group = 2;
    // Starting choices only. AdvToolBarButton_RefreshClick, called from OnCreate, replaces them
    // with the values read from the registry.
    RadioButton_MTU1.SetChecked(true);
    RadioButton_Nagle1.SetChecked(true);

    // MTU measuring
    PlaceHelp(HTMLabel_AutoMTU, &TabSheet12,
              L"Misst das größte Paket, das den Server ohne Zerteilung erreicht. Das Ergebnis wird nur "
              L"angezeigt; übernehmen Sie es bei Bedarf auf der Seite <b>MTU</b>.");
    PlaceText(Label_AutoMTU_Server, &TabSheet12, L"Server:", 12, 62, 60);
    Place(Edit_AutoMTU_Server, &TabSheet12, 76, 60, 220, 22);
    Edit_AutoMTU_Server.SetText(kMtuProbeDefaultHost);
    PlaceText(Label_AutoMTU_TTL, &TabSheet12, L"TTL:", 308, 62, 36);
    // The TTL spin accepts nearly the whole int range. Its value goes to RunMtuProbe as entered.
    PlaceSpin(AdvSpinEdit_AutoMTU_TTL, &TabSheet12, 344, 60, -2147483647, 2147483647, kMtuProbeDefaultTtl);
    AdvSpinEdit_AutoMTU_TTL.SetWidth(70);
    Place(Button_AutoMTU, &TabSheet12, 426, 58, 90, 26);
    Button_AutoMTU.Tag = 1;
    Button_AutoMTU.SetCaption(L"MTU messen");
    Place(Button_AutoMTU_Stop, &TabSheet12, 522, 58, 112, 26);
    Button_AutoMTU_Stop.Tag = 1;
    Button_AutoMTU_Stop.SetCaption(L"Messung anhalten");
    Button_AutoMTU_Stop.SetEnabled(false);
    Button_AutoMTU.OnClick = [this](Control&) { Button_AutoMTUClick(); };
    Button_AutoMTU_Stop.OnClick = [this](Control&) { Button_AutoMTU_StopClick(); };
    // Read-only. Only the probe's log callbacks and the start-up hint write to it.
    Place(Memo_AutoMTU, &TabSheet12, 12, 92, 608, 268);
    Memo_AutoMTU.ReadOnly = true;
    Memo_AutoMTU.ScrollBars = ScrollStyle::Vertical;

    // Receive window
    PlaceHelp(HTMLabel_RWIN, &TabSheet13,
              L"<b>RWIN</b> (Receive Window): wie viele Daten ohne Bestätigung unterwegs sein dürfen. "
              L"Schnelle Verbindungen brauchen ein größeres Fenster.");
    PlaceText(RadioButton_RWIN1, &TabSheet13, L"Windows entscheidet (Standard)", 12, 64, 300);
    // The caption's formula: an MTU of 1500 gives (1500 - 40) * 4 = 5840. SET_SYSTEM hands
    // SpinEdit_MTU's value to WriteSystemSettings for this case.
    PlaceText(RadioButton_RWIN2, &TabSheet13, L"Aus der MTU berechnen ((MTU-40)*4)", 12, 90, 300);
    PlaceText(RadioButton_RWIN3, &TabSheet13, L"Fester Wert:", 12, 116, 120);
    PlaceSpin(SpinEdit_RWIN, &TabSheet13, 136, 115, kReceiveWindowMin, kReceiveWindowMax,
              kDefaultReceiveWindow);
    for (RadioButton* rwin : {&RadioButton_RWIN1, &RadioButton_RWIN2, &RadioButton_RWIN3})
        rwin->Group = 3;
    RadioButton_RWIN1.SetChecked(true);

    // TTL
    PlaceHelp(HTMLabel_TTL, &TabSheet14,
              L"<b>TTL</b> (Time To Live): wie viele Stationen ein Paket passieren darf, bevor es "
              L"verworfen wird.");
    PlaceText(RadioButton_TTL1, &TabSheet14, L"Windows entscheidet (Standard)", 12, 64, 300);
    PlaceText(RadioButton_TTL2, &TabSheet14, L"Fester Wert:", 12, 90, 120);
    PlaceSpin(SpinEdit_TTL, &TabSheet14, 136, 89, kTtlMin, kTtlMax, kDefaultTtl);
    RadioButton_TTL1.Group = 4;
    RadioButton_TTL2.Group = 4;
    RadioButton_TTL1.SetChecked(true);

    // QoS
    PlaceHelp(HTMLabel_QoS, &TabSheet15,
              L"<b>QoS</b> (Quality of Service) darf einen Teil der Bandbreite für bevorzugte Programme "
              L"reservieren. Ohne solche Programme bleibt die Bandbreite ungenutzt.");
    PlaceText(CheckBox_Network_NonBestEffortLimit, &TabSheet15, L"QoS verwenden; reservierte Bandbreite (%):",
              12, 64, 300);
    PlaceSpin(AdvSpinEdit_Network_NonBestEffortLimit, &TabSheet15, 316, 63, kQosLimitMin, kQosLimitMax,
              kDefaultQosLimit);
    AdvSpinEdit_Network_NonBestEffortLimit.SetWidth(70);
    // Checked by default, so the manual view starts with QoS in use until the registry values are
    // read.
    CheckBox_Network_NonBestEffortLimit.SetChecked(true);

    // Other
    PlaceHelp(HTMLabel_Other, &TabSheet16, L"Weitere Einstellungen des TCP/IP-Protokolls für alle Adapter.");
    PlaceText(CheckBox_PMTUDiscovery, &TabSheet16, L"Path-MTU-Erkennung (PMTU Discovery)", 12, 64, 420);
    PlaceText(CheckBox_PMTU_BlackHole, &TabSheet16, L"Black-Hole-Router erkennen", 12, 90, 420);
    PlaceText(CheckBox_SackOpts, &TabSheet16, L"Selektive Bestätigungen (SACK)", 12, 116, 420);
    PlaceText(CheckBox_Tcp1323Opts, &TabSheet16, L"Empfangsfenster größer als 64 KB erlauben (RFC 1323)", 12,
              142, 420);
}

void TForm_IT::ApplyStripeIcons(const TStripeSkinner& stripe) {
    // Each list is cleared and refilled with six stripe cells. The order must match the image
    // indexes: 0 to 5 for the glow and tool bar buttons and for the six office tabs.
    PngImageList_32.Clear();
    for (int cell : {75, 23, 10, 0, 72, 92})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    PngImageList_16.Clear();
    for (int cell : {126, 83, 36, 55, 30, 69})
        stripe.AddOneToImageList(PngImageList_16, cell, false, 1.0f);
    Bitmap32 picture;
    // Image_Auto keeps its previous picture when the 48-pixel cell cannot be copied.
    if (stripe.CopyToPicture(48, picture, 92, false, 1.0f))
        Image_Auto.SetPicture(picture);
    Bitmap32 background;
    if (gSkin.HasPicture(L"navi.bmp"))
        background = gSkin.Picture(L"navi.bmp");
    // A skin background narrower than the navigation panel, or lower than 168 pixels, is replaced
    // by a plain 181 by 480 bitmap.
    if (background.Width() < kNaviWidth || background.Height() < 168) {
        background = Bitmap32(kNaviWidth, 480);
        background.Fill(0xFF2A3542);  // the skin's navigation captions are light
    }
    Image_Navi_Back.SetPicture(background);
    SkinNaviButton(background, DorranMouseImage3State1, MESSAGE_IT_NAVI1_CX8, 53, stripe);
    SkinNaviButton(background, DorranMouseImage3State2, MESSAGE_IT_NAVI2_CX8, 57, stripe);
    // The chosen selector is the disabled one. After reskinning, its pressed picture is put back
    // so the current view stays marked.
    for (TDorranMouseImage3State* selector : {&DorranMouseImage3State1, &DorranMouseImage3State2})
        if (!selector->Enabled())
            selector->SetPicture(selector->Picture_Pressed());
    AdvOfficeTabSet_Manuell_CX8.Invalidate();
    Invalidate();
}

void TForm_IT::DorranMouseImage3State1Click(TDorranMouseImage3State& sender) {
    // Disabling the chosen selector keeps it from being clicked again. AutomaticView also reads
    // this state: the first selector disabled means the automatic view. Refresh and Defaults stay
    // enabled in both views.
    const bool automatic = &sender == &DorranMouseImage3State1;
    for (TDorranMouseImage3State* selector : {&DorranMouseImage3State1, &DorranMouseImage3State2}) {
        const bool chosen = selector == &sender;
        selector->SetEnabled(!chosen);
        selector->SetPicture(chosen ? selector->Picture_Pressed() : selector->Picture_Normal());
    }
    PageControl1.SetActivePageIndex(automatic ? 0 : 1);
    AdvGlowButton_Apply_Manuell.SetEnabled(!automatic);
    AdvGlowButton_StartAuto.SetEnabled(automatic);
}

void TForm_IT::AdvOfficeTabSet_Manuell_CX8Change() {
    // Tab index and page index correspond one to one, as set up in BuildManualSheet.
    PageControl_Manuell.SetActivePageIndex(AdvOfficeTabSet_Manuell_CX8.ActiveTabIndex());
}

// --- reading

void TForm_IT::READ_ADAPTERS() {
    // The two vectors run in parallel: index i holds the same adapter's interface and connection
    // name. Combo entry 0 means all adapters and entry i + 1 means adapter i, which is the offset
    // TargetInterfaces undoes.
    TCP_IP_INTERFACES.clear();
    TCP_IP_ADAPTERNAMES.clear();
    ComboBox_Adapter.Clear();
    const std::vector<TcpIpAdapter> adapters = ReadTcpIpAdapters(setup_.keys);
    for (const TcpIpAdapter& adapter : adapters) {
        TCP_IP_INTERFACES.push_back(adapter.interfaceName);
        TCP_IP_ADAPTERNAMES.push_back(adapter.connectionName);
    }
    ComboBox_Adapter.AddItem(MESSAGE_IT_ALL_ADAPTERS);
    for (const std::wstring& name : TCP_IP_ADAPTERNAMES)
        ComboBox_Adapter.AddItem(name);
    ComboBox_Adapter.SetItemIndex(PreselectedAdapterEntry(adapters));
    // The automatic combo is a copy with the same entries and selection, so the two combos can
    // swap selections by index alone.
    ComboBox_Auto_Adapter.Clear();
    for (int i = 0; i < ComboBox_Adapter.Count(); ++i)
        ComboBox_Auto_Adapter.AddItem(ComboBox_Adapter.Item(i));
    ComboBox_Auto_Adapter.SetItemIndex(ComboBox_Adapter.ItemIndex());
}

std::vector<std::wstring> TForm_IT::TargetInterfaces() const {
    // Example with three adapters: entry 0 gives all three interfaces, entry 2 gives
    // TCP_IP_INTERFACES[1], and entry -1, entry 4 or no adapters give an empty list.
    const int entry = ComboBox_Adapter.ItemIndex();
    if (entry < 0 || TCP_IP_INTERFACES.empty())
        return {};
    if (entry == 0)
        return TCP_IP_INTERFACES;
    if (static_cast<std::size_t>(entry) <= TCP_IP_INTERFACES.size())
        return {TCP_IP_INTERFACES[static_cast<std::size_t>(entry) - 1]};
    return {};
}

void TForm_IT::GET_ADAPTER_SETTINGS() {
    // When all adapters are chosen, only the first interface's values are shown. With no target,
    // an empty interface name is passed.
    const std::vector<std::wstring> targets = TargetInterfaces();
    ShowAdapter(ReadAdapterSettings(setup_.keys, targets.empty() ? std::wstring() : targets.front()));
}

void TForm_IT::GET_SYSTEM() {
    ShowSystem(ReadSystemSettings(setup_.keys));
}

AdapterSettings TForm_IT::AdapterFromControls() const {
    AdapterSettings settings;
    // The MTU spin value is taken even when Windows decides. Nagle button 2 means Off, button 3
    // means On, and anything else means the Windows default.
    settings.fixedMtu = RadioButton_MTU2.Checked();
    settings.mtu = SpinEdit_MTU.Value();
    settings.nagle = RadioButton_Nagle2.Checked()   ? NagleMode::Off
                     : RadioButton_Nagle3.Checked() ? NagleMode::On
                                                    : NagleMode::WindowsDefault;
    return settings;
}

SystemSettings TForm_IT::SystemFromControls() const {
    SystemSettings settings;
    settings.windowMode = RadioButton_RWIN2.Checked()   ? WindowMode::FromMtu
                          : RadioButton_RWIN3.Checked() ? WindowMode::Fixed
                                                        : WindowMode::Windows;
    settings.receiveWindow = SpinEdit_RWIN.Value();
    settings.fixedTtl = RadioButton_TTL2.Checked();
    settings.ttl = SpinEdit_TTL.Value();
    settings.pmtuDiscovery = CheckBox_PMTUDiscovery.Checked();
    settings.blackHoleDetect = CheckBox_PMTU_BlackHole.Checked();
    settings.sackOpts = CheckBox_SackOpts.Checked();
    settings.largeWindows = CheckBox_Tcp1323Opts.Checked();
    settings.qos = CheckBox_Network_NonBestEffortLimit.Checked();
    settings.qosLimit = AdvSpinEdit_Network_NonBestEffortLimit.Value();
    return settings;
}

void TForm_IT::ShowAdapter(const AdapterSettings& settings) {
    // Mirrors AdapterFromControls, so showing settings and reading them back from the controls
    // yields the same values.
    SpinEdit_MTU.SetValue(settings.mtu);
    (settings.fixedMtu ? RadioButton_MTU2 : RadioButton_MTU1).SetChecked(true);
    RadioButton* nagle = &RadioButton_Nagle1;
    if (settings.nagle == NagleMode::Off)
        nagle = &RadioButton_Nagle2;
    else if (settings.nagle == NagleMode::On)
        nagle = &RadioButton_Nagle3;
    nagle->SetChecked(true);
}

void TForm_IT::ShowSystem(const SystemSettings& settings) {
    SpinEdit_RWIN.SetValue(settings.receiveWindow);
    RadioButton* window = &RadioButton_RWIN1;
    if (settings.windowMode == WindowMode::FromMtu)
        window = &RadioButton_RWIN2;
    else if (settings.windowMode == WindowMode::Fixed)
        window = &RadioButton_RWIN3;
    window->SetChecked(true);
    SpinEdit_TTL.SetValue(settings.ttl);
    (settings.fixedTtl ? RadioButton_TTL2 : RadioButton_TTL1).SetChecked(true);
    CheckBox_PMTUDiscovery.SetChecked(settings.pmtuDiscovery);
    CheckBox_PMTU_BlackHole.SetChecked(settings.blackHoleDetect);
    CheckBox_SackOpts.SetChecked(settings.sackOpts);
    CheckBox_Tcp1323Opts.SetChecked(settings.largeWindows);
    CheckBox_Network_NonBestEffortLimit.SetChecked(settings.qos);
    AdvSpinEdit_Network_NonBestEffortLimit.SetValue(settings.qosLimit);
}

void TForm_IT::AdvToolBarButton_RefreshClick() {
    // Keeps ComboBox_AdapterChange idle while the adapter combo is refilled and reselected. The
    // adapter and system settings are then read exactly once each.
    REACT_TO_ADAPTER_CHANGE = false;
    READ_ADAPTERS();
    GET_ADAPTER_SETTINGS();
    GET_SYSTEM();
    REACT_TO_ADAPTER_CHANGE = true;
    // Lets queued window messages be handled after the reads.
    ProcessPendingMessages();
}

void TForm_IT::ComboBox_AdapterChange() {
    // Switching adapters in the manual view reloads only that adapter's values; the system-wide
    // controls are left as they are.
    if (REACT_TO_ADAPTER_CHANGE)
        GET_ADAPTER_SETTINGS();
}

// --- writing

int TForm_IT::SET_ADAPTER_SETTINGS(const std::wstring& backupFile) {
    // Writes the same values to every target interface and returns WriteAdapterSettings' count of
    // failed values.
    const std::vector<std::wstring> targets = TargetInterfaces();
    const int failed = WriteAdapterSettings(backupFile, setup_.keys, targets, AdapterFromControls());
    // The acknowledgement buttons show what the registry holds now.
    AdapterSettings shown = AdapterFromControls();
    // The Nagle choice is taken from the first target after the write, while MTU and the fixed
    // flag stay as entered.
    shown.nagle = ReadAdapterSettings(setup_.keys, targets.empty() ? std::wstring() : targets.front()).nagle;
    ShowAdapter(shown);
    return failed;
}

int TForm_IT::SET_SYSTEM(const std::wstring& backupFile) {
    // The MTU spin's value is passed so the receive window can be derived from it when RWIN2 is
    // chosen.
    return WriteSystemSettings(backupFile, setup_.keys, SystemFromControls(), SpinEdit_MTU.Value());
}

std::wstring TForm_IT::NewBackupFile() {
    // With no MakeBackupFile, or an empty file name from it, the error box is shown. Each caller
    // then returns before anything is written.
    std::wstring file = MakeBackupFile ? MakeBackupFile() : std::wstring();
    if (file.empty())
        ShowError(
            L"Error creating backup-file! Operation aborted.\r\nPossible causes:\r\n- Disk "
            L"full\r\n-Insufficient "
            L"rights\r\n- Operation blocked by another Software (Security-Software)");
    return file;
}

void TForm_IT::ReportFailedWrites(int failed) {
    // Example: a failed count of 2 shows "2 Einstellungen konnten nicht geändert werden…". A count
    // of 0 shows nothing.
    if (failed > 0)
        ShowError(WithArgument(Label_WriteFailed.Caption(), L"%1", std::to_wstring(failed)));
}

void TForm_IT::AdvGlowButton_Apply_ManuellClick() {
    if (AskYesOrNo(MESSAGE_IT_ASK_SURETOAPPLY_MANUELL, 6) != IDYES)
        return;
    const std::wstring file = NewBackupFile();
    if (file.empty())
        return;
    // Adapter values are written before system values. Both record into the same backup file, and
    // their failure counts add up.
    const int failed = SET_ADAPTER_SETTINGS(file) + SET_SYSTEM(file);
    BackupWriteInfo(file, L"IT", L"IT_MANUELL", true, L"");
    // The failure report comes before the reboot hint, which is shown even when some values
    // failed.
    ReportFailedWrites(failed);
    if (Shell())
        Shell()->Show_Reboot_Hinweis();
}

void TForm_IT::AdvGlowButton_StartAutoClick() {
    if (AskYesOrNo(MESSAGE_IT_ASK_SUREAUTO, 6) != IDYES)
        return;
    // The automatic view's adapter becomes the manual selection, so TargetInterfaces, the reads
    // and the writes all refer to it.
    ComboBox_Adapter.SetItemIndex(ComboBox_Auto_Adapter.ItemIndex());
    GET_ADAPTER_SETTINGS();
    GET_SYSTEM();
    // The profile works on the values just read from the registry. Only values it actually changes
    // are counted.
    AdapterSettings adapter = AdapterFromControls();
    SystemSettings system = SystemFromControls();
    int changes = 0;
    const int type = ComboBox_Auto_ConnectionType.ItemIndex();
    const std::wstring typeText = type >= 0 ? ComboBox_Auto_ConnectionType.Item(type) : std::wstring();
    // Only the profile whose name equals the selected entry's text applies. With no selection,
    // typeText is empty.
    for (const ConnectionProfile& profile : ConnectionProfiles())
        if (*profile.name == typeText)
            changes += ApplyConnectionProfile(profile, adapter, system);
    if (CheckBox_Auto_QOS.Checked() && system.qos) {
        system.qos = false;
        ++changes;
    }
    // The new values are put into the controls first, because SET_SYSTEM and SET_ADAPTER_SETTINGS
    // read what they write from the controls.
    ShowAdapter(adapter);
    ShowSystem(system);
    int failed = 0;
    // With no changes, no backup file is made and nothing is written. Example: three profile
    // changes plus QoS switched off give changes = 4.
    if (changes > 0) {
        const std::wstring file = NewBackupFile();
        if (file.empty())
            return;
        failed = SET_SYSTEM(file) + SET_ADAPTER_SETTINGS(file);
        BackupWriteInfo(file, L"IT", L"IT_AUTO", true, typeText);
    }
    // The last choice is stored even when nothing changed or writes failed. It can be -1 with an
    // empty adapter text.
    RegWriteInteger(setup_.optionsRoot, setup_.optionsKey, kLastOptionValue, type);
    const int adapterEntry = ComboBox_Auto_Adapter.ItemIndex();
    RegWriteString(setup_.optionsRoot, setup_.optionsKey, kLastAdapterValue,
                   adapterEntry >= 0 ? ComboBox_Auto_Adapter.Item(adapterEntry) : std::wstring());
    // A failure report replaces the success message.
    if (failed > 0) {
        ReportFailedWrites(failed);
        return;
    }
    if (changes == 0)
        ShowInfo(MESSAGE_IT_AUTO_NOTHINGDONE);
    else
        ShowInfo(WithArgument(MESSAGE_IT_AUTO_DONE, L"%1", std::to_wstring(changes)));
}

void TForm_IT::AdvToolBarButton_SetToWindowsDefaultsClick() {
    if (AskYesOrNo(MESSAGE_IT_ASK_SURETORESETAUTO, 6) != IDYES)
        return;
    // As in the automatic run, the automatic view's adapter becomes the target.
    ComboBox_Adapter.SetItemIndex(ComboBox_Auto_Adapter.ItemIndex());
    GET_ADAPTER_SETTINGS();
    GET_SYSTEM();
    // Only MTU, RWIN, TTL and QoS are set back. Nagle, PMTU discovery, black-hole detection, SACK
    // and RFC 1323 keep the values just read.
    RadioButton_MTU1.SetChecked(true);
    RadioButton_RWIN1.SetChecked(true);
    RadioButton_TTL1.SetChecked(true);
    CheckBox_Network_NonBestEffortLimit.SetChecked(true);
    AdvSpinEdit_Network_NonBestEffortLimit.SetValue(kDefaultQosLimit);
    // Unlike the automatic run, this always makes a backup and writes, without counting changes.
    const std::wstring file = NewBackupFile();
    if (file.empty())
        return;
    const int failed = SET_SYSTEM(file) + SET_ADAPTER_SETTINGS(file);
    BackupWriteInfo(file, L"IT", L"IT_RESET", true, L"");
    ReportFailedWrites(failed);
    if (Shell())
        Shell()->Show_Reboot_Hinweis();
}

// --- the MTU probe

void TForm_IT::Button_AutoMTUClick() {
    // Blocks a second probe while one is running.
    if (probing_)
        return;
    // Cleared so a stop requested during an earlier probe does not end this one.
    gStopRequested = 0;
    Memo_AutoMTU.SetLines({});
    // setup_.makeEchoPath can supply the echo path; otherwise the ICMP path is used. A null or
    // unopened path only logs an error line and leaves the buttons unchanged.
    std::unique_ptr<EchoPath> path =
        setup_.makeEchoPath ? setup_.makeEchoPath() : std::make_unique<IcmpEchoPath>();
    if (!path || !path->Open()) {
        Memo_AutoMTU.AddLine(L"*** ERROR: Handle failed!!!");
        return;
    }
    probing_ = true;
    Button_AutoMTU.SetEnabled(false);
    Button_AutoMTU_Stop.SetEnabled(true);
    MtuProbeLog log;
    // The newest line stays in view.
    const auto showEnd = [this] {
        // EM_LINESCROLL scrolls vertically by the given number of lines, so passing the full line
        // count reaches the end. A memo without a window handle is skipped.
        if (HWND memo = Memo_AutoMTU.Handle())
            SendMessageW(memo, EM_LINESCROLL, 0, Memo_AutoMTU.LineCount());
    };
    log.addLine = [this, showEnd](const std::wstring& line) {
        Memo_AutoMTU.AddLine(line);
        showEnd();
    };
    log.endLine = [this, showEnd](const std::wstring& text) {
        // Appends text to the last memo line, creating one when the memo is empty. For example, a
        // size line can get its reply added to the same line.
        std::vector<std::wstring> lines = Memo_AutoMTU.Lines();
        if (lines.empty())
            lines.emplace_back();
        lines.back() += L" " + text;
        Memo_AutoMTU.SetLines(lines);
        showEnd();
    };
    const std::wstring host = Edit_AutoMTU_Server.Text();
    const int ttl = AdvSpinEdit_AutoMTU_TTL.Value();
    // The lambda captures path, host, ttl and log by reference. They are locals of this method,
    // and the code below treats the probe as finished once RunLongOperation returns.
    RunLongOperation([&](const OperationHooks& hooks) {
        lastProbe_ = RunMtuProbe(*path, host, ttl, hooks, log, setup_.probePauseMs);
    });
    // The result stays in lastProbe_ only and is never applied to SpinEdit_MTU.
    probing_ = false;
    Button_AutoMTU.SetEnabled(true);
    Button_AutoMTU_Stop.SetEnabled(false);
    ProcessPendingMessages();
}

void TForm_IT::Button_AutoMTU_StopClick() {
    // Only requests the stop. The buttons are restored by Button_AutoMTUClick once
    // RunLongOperation returns.
    RequestStop();
}
