// customization/tweak_page.cpp — the tweaking page: frame, categories, the sheets (the controls of
// their rows in tweak_row_controls.cpp), read again, apply and set to Windows defaults.
#include "customization/tweak_page.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>

#include "core/browser_profiles.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/trim.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_drawing.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/forms/application.h"
#include "shell/page_backups.h"
#include "shell/shell_services.h"

namespace {

// Layout sizes in pixels: toolbar, tab row, client area and the header strip at the top of each
// sheet.
constexpr int kToolBarHeight = 70;
constexpr int kTabHeight = 26;
constexpr int kClientWidth = 826;
constexpr int kClientHeight = 480;
constexpr int kHeaderHeight = 62;
// A sheet plus the side navigation must fill the client width exactly, so changing either size
// requires changing the other.
static_assert(TForm_TW::kSheetWidth == kClientWidth - SideNavi::kWidth);

// How one sheet looks: its component name, tab caption, header HTML and the skin cells for its
// 48-pixel header picture. With overlay -1 only cell is copied; otherwise cell and overlay are
// combined (see MakeSheetHeader).
struct SheetLook {
    const wchar_t* name;
    const wchar_t* caption;
    int cell;
    int overlay;  // -1: none
    const wchar_t* header;
};

// By sheet index.
const SheetLook kSheets[TForm_TW::kSheetCount] = {
    {L"TabSheet_MediaPlayer1", L"Media Player", 116, -1,
     L"<b>Media Player</b><br>Einstellungen des Windows Media Players: Lizenzen, Codecs und Datenschutz."},
    {L"TabSheet_OE1", L"Outlook Express", 120, -1,
     L"<b>Outlook Express</b><br>Sicherheit und Darstellung von Outlook Express (nur Windows XP)."},
    {L"TabSheet_MSOffice1", L"MS Office", 117, -1,
     L"<b>Microsoft Office</b><br>Menüs, Assistent und Fehlerberichte der neuesten installierten "
     L"Office-Version."},
    {L"TabSheet_Outlook1", L"Outlook", 119, -1,
     L"<b>Outlook</b><br>Blockierte Anhänge und die Darstellung von E-Mails in Outlook."},
    {L"TabSheet_Anmeldung1", L"Automatische Anmeldung", 141, 53,
     L"<b>Automatische Anmeldung</b><br>Windows meldet ein Benutzerkonto beim Start ohne Eingabe an."},
    {L"TabSheet_Anmeldung2", L"Anmelde-Optionen", 141, 22,
     L"<b>Anmelde-Optionen</b><br>Was der Anmeldebildschirm anzeigt und erlaubt."},
    {L"TabSheet_IE1", L"Sicherheit", 111, 54,
     L"<b>Sicherheit</b><br>Sicherheitseinstellungen des Internet Explorers."},
    {L"TabSheet_IE2", L"Bedienung", 111, 157, L"<b>Bedienung</b><br>Bedienung des Internet Explorers."},
    {L"TabSheet_IE3", L"Sperren", 111, 16, L"<b>Sperren</b><br>Funktionen des Internet Explorers sperren."},
    {L"TabSheet_IE4", L"Sonstiges", 111, 23,
     L"<b>Sonstiges</b><br>Weitere Einstellungen des Internet Explorers."},
    {L"TabSheet_Devices1", L"Sonstiges", 23, -1,
     L"<b>Geräte</b><br>Geräte-Manager, USB-Abfrage und Übertragungsmodus älterer Festplatten-Controller."},
    {L"TabSheet_OEM1", L"OEM-Informationen", 148, -1,
     L"<b>OEM-Informationen</b><br>Hersteller und Modell, wie sie die Systemeigenschaften anzeigen."},
    {L"TabSheet_Drives1", L"Medienwechsel", 47, 10,
     L"<b>Medienwechsel</b><br>Welche Laufwerke einen eingelegten Datenträger melden und automatisch "
     L"starten."},
    {L"TabSheet_Drives2", L"Laufwerke verstecken", 47, 60,
     L"<b>Laufwerke verstecken</b><br>Markierte Laufwerke erscheinen nicht mehr im Arbeitsplatz."},
    {L"TabSheet_Drives3", L"Dateisystem", 47, 69,
     L"<b>Dateisystem</b><br>Kurze Dateinamen, Zugriffszeiten und Freigaben des NTFS-Dateisystems."},
    {L"TabSheet_System1", L"System", 46, -1,
     L"<b>System</b><br>Boot-Defragmentierung, Verhalten bei Systemfehlern, Speichernutzung und der "
     L"registrierte "
     L"Besitzer."},
    {L"TabSheet_System2", L"Privatsphäre", 46, 146,
     L"<b>Privatsphäre</b><br>Spuren, die Windows von Ihrer Arbeit aufbewahrt."},
    {L"TabSheet_System3", L"Systemordner", 46, 48,
     L"<b>Systemordner</b><br>Wo Windows die Installationsdateien und Ihre persönlichen Ordner sucht."},
    {L"TabSheet_System5", L"Sonstiges", 46, 23,
     L"<b>Sonstiges</b><br>Hängende Anwendungen, Neustart des Explorers und der Papierkorb."},
    {L"TabSheet_Explorer1", L"Darstellung", 143, 24,
     L"<b>Darstellung</b><br>Verknüpfungspfeile, Menüschatten, Schriftglättung und Symbole im Explorer."},
    {L"TabSheet_Explorer2", L"Elemente", 149, -1, L"<b>Elemente</b><br>Was der Desktop anzeigt."},
    {L"TabSheet_Explorer3", L"Startmenü", 150, -1,
     L"<b>Startmenü</b><br>Verhalten und Inhalt des Startmenüs (nur Windows XP)."},
    {L"TabSheet_Explorer4", L"Infobereich", 152, -1,
     L"<b>Infobereich</b><br>Symbole, Uhr und Meldungen im Infobereich der Taskleiste."},
    {L"TabSheet_Explorer6", L"Sonstiges", 143, 23,
     L"<b>Sonstiges</b><br>Weitere Einstellungen des Windows Explorers."},
    {L"TabSheet_Drives4", L"Caches", 47, 136,
     L"<b>Caches</b><br>Größen der Caches für Ein-/Ausgabe, Dateinamen und Pfade. Ohne Angabe legt Windows "
     L"sie "
     L"fest."},
    {L"TabSheet_Vista1", L"Benutzerkontensteuerung", 153, -1,
     L"<b>Benutzerkontensteuerung</b><br>Wann und wie Windows vor Änderungen am System nachfragt (ab Windows "
     L"Vista)."},
    {L"TabSheet_Vista2", L"Aero Oberfläche", 172, -1,
     L"<b>Aero Oberfläche</b><br>Animationen und die Prüfung der Grafikkarte (Windows Vista und 7)."},
    {L"TabSheet_Vista3", L"Windows Mail", 121, -1,
     L"<b>Windows Mail</b><br>Fenstertitel, Startbild und Blindkopie-Feld von Windows Mail."},
    {L"TabSheet_Network1", L"Netzwerk", 126, -1,
     L"<b>Netzwerk</b><br>Netzwerksuche, Verbindungen, Bandbreite und administrative Freigaben."},
    {L"TabSheet_Firefox1", L"Bedienung", 112, 157, L"<b>Bedienung</b><br>Bedienung von Mozilla Firefox."},
    {L"TabSheet_Firefox2", L"Darstellung", 112, 24,
     L"<b>Darstellung</b><br>Darstellung von Mozilla Firefox."},
    {L"TabSheet_IE5", L"User Agent String", 111, 164,
     L"<b>User Agent String</b><br>Wie sich der Internet Explorer bei Webseiten ausweist."},
    {L"TabSheet_Firefox3", L"Tabs", 112, -1, L"<b>Tabs</b><br>Verhalten der Tabs von Mozilla Firefox."},
    {L"TabSheet_Maus1", L"Maus", 145, -1, L"<b>Maus</b><br>Tastenbelegung und Fensterverfolgung der Maus."},
    {L"TabSheet_Maus2", L"Mausrad", 156, -1,
     L"<b>Mausrad</b><br>Wie weit ein Schritt des Mausrads blättert."},
    {L"TabSheet_Maus3", L"Tastatur", 144, -1, L"<b>Tastatur</b><br>Blinken und Breite des Eingabecursors."},
    {L"TabSheet_Anmeldung3", L"Begrüßungsnachricht", 177, -1,
     L"<b>Begrüßungsnachricht</b><br>Eine Nachricht, die vor jeder Anmeldung bestätigt werden muss. Ohne "
     L"Titel "
     L"erscheint keine."},
    {L"TabSheet_Anmeldung4", L"Anmeldebildschirm", 141, -1,
     L"<b>Anmeldebildschirm</b><br>Aussehen des Anmeldebildschirms."},
    {L"TabSheet_IE6", L"Ältere IE-Versionen", 111, -1,
     L"<b>Ältere IE-Versionen</b><br>Einstellungen älterer Versionen des Internet Explorers."},
    {L"TabShee_MFT1", L"MFT", 173, -1,
     L"<b>MFT</b><br>Der Platz, den NTFS für seine Dateitabelle reserviert."},
    {L"TabSheet_Taskleiste1", L"Taskleiste", 151, -1, L"<b>Taskleiste</b><br>Verhalten der Taskleiste."},
    {L"TabSheet_Superbar1", L"Superbar", 160, -1, L"<b>Superbar</b><br>Die Taskleiste ab Windows 7."},
    {L"TabSheet_Superfetch1", L"Superfetch", 159, -1,
     L"<b>Superfetch</b><br>Vorausladen häufig benutzter Programme."},
    {L"TabSheet_Ruhezustand1", L"Ruhezustand", 175, -1,
     L"<b>Ruhezustand</b><br>Der Ruhezustand des Computers."},
    {L"TabSheet_IE7", L"HTTP", 214, -1,
     L"<b>HTTP</b><br>Gleichzeitige Verbindungen des Internet Explorers zu einem Server."},
    {L"TabSheet_FireFox4", L"HTTP", 214, -1,
     L"<b>HTTP</b><br>Gleichzeitige Verbindungen von Mozilla Firefox zu einem Server."},
    {L"TabSheet_Win8_1", L"Bootscreen", 212, -1, L"<b>Bootscreen</b><br>Der Startbildschirm von Windows 8."},
    {L"TabSheet_Win8_2", L"Startscreen", 172, -1, L"<b>Startscreen</b><br>Die Startseite von Windows 8."},
    {L"TabSheet_Win8_3", L"Modern UI", 213, -1, L"<b>Modern UI</b><br>Die Kacheloberfläche von Windows 8."},
    {L"TabSheet_Win8_4", L"Desktop", 149, -1, L"<b>Desktop</b><br>Der Desktop von Windows 8."},
};

// A navigation category: a pointer to its caption message, an icon cell and the sheet indices it
// shows. On XP, for example, the fifth category adds sheet 21 and the IE category inserts sheet 38
// before 9.
struct CategoryLook {
    const std::wstring* caption;
    int icon;
    std::vector<int> sheets;    // Vista and later
    std::vector<int> xpSheets;  // XP and older (empty: the same)
};

// Built once on first call as a function-local static; indices refer to kSheets.
const std::vector<CategoryLook>& Categories() {
    static const std::vector<CategoryLook> categories = {
        {&MESSAGE_TW_NAVI1, 141, {4, 36, 5, 37}, {}},
        {&MESSAGE_TW_NAVI2, 128, {28, 33, 34, 35, 10}, {}},
        {&MESSAGE_TW_NAVI3, 47, {12, 24, 14, 13, 39}, {}},
        {&MESSAGE_TW_NAVI4, 46, {15, 16, 17, 11, 18}, {}},
        {&MESSAGE_TW_NAVI5, 149, {26, 20, 40, 41, 22}, {26, 20, 40, 41, 22, 21}},
        {&MESSAGE_TW_NAVI6, 143, {25, 19, 42, 43, 23}, {}},
        {&MESSAGE_TW_NAVI7, 111, {7, 6, 8, 31, 9, 44}, {7, 6, 8, 31, 38, 9, 44}},
        {&MESSAGE_TW_NAVI8, 112, {29, 30, 32, 45}, {}},
        {&MESSAGE_TW_NAVI9, 127, {0, 1, 2, 3, 27}, {}},
        {&MESSAGE_TW_NAVI10, 212, {46, 47, 48, 49}, {}},
    };
    return categories;
}

// The running Windows' version as major * 100 + minor (the real one, not the compatibility answer).
int RunningWindowsVersion() {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    // Returns major * 100 + minor, so version 6.1 gives 601. RtlGetVersion is looked up in ntdll
    // at run time because it reports the real version.
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
        auto get = reinterpret_cast<RtlGetVersionFn>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
        // RtlGetVersion returns 0 (STATUS_SUCCESS) on success.
        if (get && get(&info) == 0)
            return static_cast<int>(info.dwMajorVersion * 100 + info.dwMinorVersion);
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Fallback when ntdll or the export is missing. If this call also fails, info stays zeroed and
    // the result is 0.
    GetVersionExW(&info);
#pragma GCC diagnostic pop
    return static_cast<int>(info.dwMajorVersion * 100 + info.dwMinorVersion);
}

}  // namespace

// Gathers from the machine the facts the tweak tables depend on: WOW64 twins, the Windows folder,
// IE and platform text, Office and Outlook versions and the Outlook Express identity key.
TweakContext TForm_TW::MachineContext(int windowsVersion) {
    TweakContext context;
    // True for a 32-bit process under WOW64 and for every 64-bit build.
    context.wow64Twins = gIsWow64 || sizeof(void*) == 8;
    context.windowsFolder = gWindowsFolder;
    const std::wstring ie =
        Trim(RegReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Internet Explorer", L"Version"));
    // Keeps the first three characters of the stored version: "8.0.7601" gives "MSIE 8.0". A
    // missing value gives "MSIE 7.0".
    context.ieVersionText = L"MSIE " + (ie.empty() ? std::wstring(L"7.0") : ie.substr(0, 3));
    // 601 gives "Windows NT 6.1"; 1000 gives "Windows NT 10.0".
    context.platformText =
        L"Windows NT " + std::to_wstring(windowsVersion / 100) + L"." + std::to_wstring(windowsVersion % 100);
    // Newest version first, and each field is set only while still empty, so the newest match wins
    // for each. The two can differ: a 16.0 key without Outlook and a 15.0 key with it give Office
    // 16.0 and Outlook 15.0.
    for (const wchar_t* version : {L"16.0", L"15.0", L"14.0", L"12.0", L"11.0", L"10.0"}) {
        HKEY root = HKEY_CURRENT_USER;
        std::wstring key = std::wstring(L"Software\\Microsoft\\Office\\") + version;
        // Each key is passed through RedirectCurrentUserKey before it is checked.
        RedirectCurrentUserKey(root, key);
        if (context.outlookVersion.empty() && RegKeyExists(root, key + L"\\Outlook"))
            context.outlookVersion = version;
        if (context.officeVersion.empty() && RegKeyExists(root, key))
            context.officeVersion = version;
    }
    // Outlook Express keeps its settings per identity: the first one listed.
    HKEY root = HKEY_CURRENT_USER;
    std::wstring identities = L"Identities";
    RedirectCurrentUserKey(root, identities);
    std::vector<std::wstring> names;
    // The key is stored as the plain "Identities\\..." path, but its existence is checked under
    // the redirected root and path.
    if (RegEnumSubKeys(root, identities, names) && !names.empty()) {
        const std::wstring key =
            L"Identities\\" + names.front() + L"\\Software\\Microsoft\\Outlook Express\\5.0";
        if (RegKeyExists(root,
                         identities + L"\\" + names.front() + L"\\Software\\Microsoft\\Outlook Express\\5.0"))
            context.oeIdentityKey = key;
    }
    return context;
}

// Without a supplied context the machine is read. Each family's item rows are copied into its own
// SettingRows engine before the controls are built.
TForm_TW::TForm_TW(ShellServices* shell, const TweakContext* context) : ModulePage(shell, L"Form_TW") {
    WindowsVersion = RunningWindowsVersion();
    BackupFolder = gProgramFolder + L"\\Backups";
    FirefoxFolder = GetFirefoxProfileFolder(nullptr);
    for (TweakFamily& family : TweakFamilies(context ? *context : MachineContext(WindowsVersion))) {
        std::vector<SettingRow> rows;
        for (const TweakItem& item : family.items)
            rows.push_back(item.row);
        auto engine = std::make_unique<SettingRows>(std::move(rows));
        families_.push_back(FamilyRows{std::move(family), std::move(engine)});
    }
    Build();
    // On creation the first category is chosen; when AutoStart is set the 100 ms one-shot timer
    // then triggers the first read.
    OnCreate = [this](Form&) {
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        DorranMouseImage3State1Click(*NaviButtons[0]);
        VeskThreadTimer_Starter.Enabled = AutoStart;
    };
}

// The timer is stopped before Destroy so a pending tick cannot start a read while the page is torn
// down.
TForm_TW::~TForm_TW() {
    VeskThreadTimer_Starter.Enabled = false;
    Destroy();
}

// Lays out the toolbar, side navigation, sheets and the first-read timer.
void TForm_TW::Build() {
    SetClientSize(kClientWidth, kClientHeight);
    PageHelpKeyword = L"TW";
    ControlBar = &AdvPanel_ControlBar;

    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(kToolBarHeight);
    // Image indices 0 to 4 follow this button order and match the five cells ApplyStripeIcons adds
    // in turn.
    int image = 0;
    for (GlowButton* button : std::initializer_list<GlowButton*>{
             &AdvGlowButton_Mainmenu, &AdvGlowButton_Options, &AdvToolBarButton_Refresh, &AdvGlowButton_Apply,
             &AdvToolBarButton_SetToDefaults}) {
        button->SetParent(&AdvPanel_ControlBar);
        button->Layout = GlowLayout::ImageTop;
        button->Images = &PngImageList_32;
        button->ImageIndex = image++;
    }
    const struct {
        GlowButton* button;
        const wchar_t* caption;
        int width;
    } tools[] = {{&AdvToolBarButton_Refresh, L"Neu einlesen", 100},
                 {&AdvGlowButton_Apply, L"Übernehmen", 100},
                 {&AdvToolBarButton_SetToDefaults, L"Auf Standard setzen", 130}};
    // Buttons sit at x = 4, 108 and 212, each followed by a 4-pixel gap.
    int left = 4;
    for (const auto& tool : tools) {
        tool.button->Tag = 1;
        tool.button->SetCaption(tool.caption);
        tool.button->SetBounds(left, 4, tool.width, kToolBarHeight - 8);
        tool.button->SetEnabled(false);  // the first read enables them
        left += tool.width + 4;
    }
    AdvGlowButton_Options.SetVisible(false);
    // Both buttons are 120 wide on the right: options at 826 - 248 = 578 and main menu at 702.
    AdvGlowButton_Options.SetBounds(kClientWidth - 248, 4, 120, kToolBarHeight - 8);
    AdvGlowButton_Mainmenu.SetBounds(kClientWidth - 124, 4, 120, kToolBarHeight - 8);
    AdvGlowButton_Mainmenu.SetAnchors({false, true, true, false});
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ShowMainmenu();
    };
    AdvGlowButton_Options.OnClick = [this](Control&) {
        if (Shell())
            Shell()->OpenOptions();
    };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvGlowButton_Apply.OnClick = [this](Control&) { AdvGlowButton_ApplyClick(); };
    AdvToolBarButton_SetToDefaults.OnClick = [this](Control&) { AdvToolBarButton_SetToDefaultsClick(); };

    std::vector<NaviGroup> groups;
    // Each group's sheet list is fetched through CategorySheets when needed, so the XP variant
    // depends on WindowsVersion.
    for (int i = 0; i < kCategoryCount; ++i) {
        NaviButtons.push_back(std::make_unique<TDorranMouseImage3State>(
            this, L"DorranMouseImage3State" + std::to_wstring(i + 1)));
        const CategoryLook& look = Categories()[static_cast<size_t>(i)];
        groups.push_back({NaviButtons.back().get(), look.sheets, look.caption, look.icon,
                          [this, i] { return CategorySheets(i); }});
    }
    navi_.Place(std::move(groups), kClientWidth, kClientHeight, kToolBarHeight);
    // Fifty sheets of controls: each sheet's windows are made when it is first shown.
    PageControl1.MakePagesWhenShown = true;
    // Header pictures are made lazily on the first change to each sheet; nothing happens before a
    // skin exists.
    PageControl1.OnChange = [this](PageControl&) {
        if (gStripeSkinner)
            MakeSheetHeader(ActiveSheet(), *gStripeSkinner);
    };
    BuildSheets();
    Label_TW_UnknownValue.Tag = 1;
    Label_TW_UnknownValue.SetCaption(L"Der gespeicherte Wert ist unbekannt und bleibt unverändert.");
    Label_TW_UnknownValue.SetVisible(false);

    VeskThreadTimer_Starter.Interval = 100;
    VeskThreadTimer_Starter.Enabled = false;
    // One-shot: the timer disables itself before the read so it never repeats.
    VeskThreadTimer_Starter.OnTimer = [this](TVeskThreadTimer& timer) {
        timer.Enabled = false;
        AdvToolBarButton_RefreshClick();
    };
}

void TForm_TW::BuildSheets() {
    // 480 - 70 - 26 - 62 = 322 pixels for the scroll box below each header.
    const int boxHeight = kClientHeight - kToolBarHeight - kTabHeight - kHeaderHeight;
    for (int i = 0; i < kSheetCount; ++i) {
        auto sheet = std::make_unique<TabSheet>(this, kSheets[i].name);
        sheet->Tag = 1;
        sheet->SetCaption(kSheets[i].caption);
        sheet->SetColor(RGB(255, 255, 255));
        PageControl1.AddPage(*sheet);
        SheetParts parts;
        // Text after the first underscore names the sheet's parts: "TabSheet_MediaPlayer1" gives
        // "MediaPlayer1" and "TabShee_MFT1" gives "MFT1".
        const std::wstring suffix =
            std::wstring(kSheets[i].name).substr(std::wstring(kSheets[i].name).find(L'_') + 1);
        parts.header = &Make<Image>(L"Image_" + suffix, sheet.get());
        parts.header->SetBounds(8, 7, 48, 48);
        parts.text = &Make<HtmlLabel>(L"HTMLabel_" + suffix, sheet.get());
        parts.text->Tag = 1;
        parts.text->SetBounds(64, 4, kSheetWidth - 76, kHeaderHeight - 6);
        parts.text->SetHTMLText(kSheets[i].header);
        parts.box = &Make<ScrollBox>(L"ScrollBox_" + suffix, sheet.get());
        parts.box->SetBounds(0, kHeaderHeight, kSheetWidth, boxHeight);
        parts.box->SetColor(RGB(255, 255, 255));
        sheetParts_.push_back(parts);
        Sheets.push_back(std::move(sheet));
    }
    // Items are built only after every sheet exists, since a row's controls go onto its sheet's
    // scroll box.
    for (size_t f = 0; f < families_.size(); ++f)
        for (size_t r = 0; r < families_[f].table.items.size(); ++r)
            BuildItem(f, r, families_[f].table.items[r]);
    SortShellObjects();
    BuildExtras();
    // Scroll ranges are updated last, after all rows and extras are placed.
    for (SheetParts& parts : sheetParts_)
        parts.box->UpdateScrollRange();
}

// Rewrites the location and twins of each non-Firefox row through relocate and rebuilds that
// family's engine from the moved rows. Anything the old engine had read is discarded, so a read
// must follow. The page's own special keys are moved too.
void TForm_TW::RelocateRows(const std::function<RowLocation(const RowLocation&)>& relocate) {
    for (FamilyRows& family : families_) {
        if (family.table.name == L"FIREFOX")
            continue;  // its rows live in the profile's files
        std::vector<SettingRow> rows;
        for (TweakItem& item : family.table.items) {
            item.row.at = relocate(item.row.at);
            for (RowLocation& twin : item.row.twins)
                twin = relocate(twin);
            rows.push_back(item.row);
        }
        family.rows = std::make_unique<SettingRows>(std::move(rows));
    }
    CommandPromptKey = relocate(CommandPromptKey);
    AutoLogonKey = relocate(AutoLogonKey);
    PinToStartKey = relocate(PinToStartKey);
    PinToStartModel = relocate(PinToStartModel);
    ClassesKey = relocate(ClassesKey);
}

// The XP list is used only when WindowsVersion is at most kWinXPMax and the category defines one.
std::vector<int> TForm_TW::CategorySheets(int category) const {
    const CategoryLook& look = Categories().at(static_cast<size_t>(category));
    if (WindowsVersion <= kWinXPMax && !look.xpSheets.empty())
        return look.xpSheets;
    return look.sheets;
}

// Loads the five toolbar icons in ImageIndex order and marks every header unmade, so each sheet's
// header is redrawn with the new skin when it is next shown.
void TForm_TW::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_32.Clear();
    for (int cell : {75, 23, 10, 0, 72})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    // A sheet's header picture is made when the sheet is first shown (again after a skin change).
    headerMade_.assign(kSheetCount, false);
    MakeSheetHeader(ActiveSheet(), stripe);
    navi_.Skin(stripe);
    Invalidate();
}

// Returns for an out-of-range index and for a header already made. headerMade_ is empty until
// ApplyStripeIcons, so no header is made before then.
void TForm_TW::MakeSheetHeader(int sheet, const TStripeSkinner& stripe) {
    if (sheet < 0 || static_cast<size_t>(sheet) >= headerMade_.size() ||
        headerMade_[static_cast<size_t>(sheet)])
        return;
    headerMade_[static_cast<size_t>(sheet)] = true;
    const SheetLook& look = kSheets[sheet];
    Bitmap32 picture;
    // If neither call succeeds, the sheet keeps no picture but stays marked as made, so it is not
    // retried until the next skin change.
    const bool made = look.overlay >= 0
                          ? stripe.CombineToPicture(48, picture, look.cell, look.overlay, false, 1.0f, 0, 0)
                          : stripe.CopyToPicture(48, picture, look.cell, false, 1.0f);
    if (made)
        sheetParts_[static_cast<size_t>(sheet)].header->SetPicture(picture);
}

void TForm_TW::DorranMouseImage3State1Click(TDorranMouseImage3State& sender) {
    navi_.Choose(sender);
}

// Forwards to the tab set's own change handler when one is set.
void TForm_TW::AdvOfficeTabSet1Change() {
    if (AdvOfficeTabSet1.OnChange)
        AdvOfficeTabSet1.OnChange(AdvOfficeTabSet1);
}

void TForm_TW::EnableActions(bool enabled) {
    for (Control* button : std::initializer_list<Control*>{&AdvToolBarButton_Refresh, &AdvGlowButton_Apply,
                                                           &AdvToolBarButton_SetToDefaults})
        button->SetEnabled(enabled);
}

// Buttons stay disabled during the read. Firefox families are read by ReadFirefox rather than by
// the registry engine; ShowRows then copies the values into the controls.
void TForm_TW::AdvToolBarButton_RefreshClick() {
    EnableActions(false);
    RunLongOperation([&](const OperationHooks&) {
        for (FamilyRows& family : families_)
            if (family.table.name != L"FIREFOX")
                family.rows->Read(WindowsVersion);
        ReadFirefox();
        ReadExtras(false);
    });
    ShowRows();
    EnableActions(true);
}

// Applies the non-Firefox engines with a backup. A failed backup stops with an error message. No
// backup means nothing changed. Otherwise LastBackupFile records the backup and the system is told
// about the change.
void TForm_TW::ApplyRows(const std::wstring& action) {
    EnableActions(false);
    ApplyOutcome outcome;
    RunLongOperation([&](const OperationHooks&) {
        std::vector<SettingRows*> rows;
        for (FamilyRows& family : families_)
            if (family.table.name != L"FIREFOX")  // written into its files by its extra
                rows.push_back(family.rows.get());
        outcome = ApplyWithBackup(rows, BackupFolder, L"TW", action, ExtrasForApply());
    });
    ShowRows();
    EnableActions(true);
    if (outcome.backupFailed) {
        MessageBoxW(Handle(), kBackupFileError, gProductTitle.c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
        return;
    }
    if (!outcome.backupMade)
        return;  // nothing changed: nothing written, no backup
    LastBackupFile = outcome.regFile;
    if (outcome.failedRows > 0)
        DebugLog(L"Tweaking: " + std::to_wstring(outcome.failedRows) + L" settings could not be written");
    // Tell running programs that settings changed.
    UINT width = 0;
    // Setting the caret width to its current value with SPIF_SENDCHANGE broadcasts a settings
    // change without altering anything.
    if (SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &width, 0))
        SystemParametersInfoW(SPI_SETCARETWIDTH, 0, reinterpret_cast<void*>(static_cast<UINT_PTR>(width)),
                              SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    // SHCNE_ASSOCCHANGED makes the shell refresh icons and associations.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    if (Shell())
        Shell()->Show_Reboot_Hinweis();
}

// The controls are collected into the rows only after a yes, and just before writing.
void TForm_TW::AdvGlowButton_ApplyClick() {
    if (AskYesOrNo(MESSAGE_TW_SURETOAPPLY, IDYES) != IDYES)
        return;
    CollectRows();
    ApplyRows(L"TW_CHANGED");
}

// Defaults are set in every engine, including the Firefox rows. They are shown in the controls,
// the extras are read in default mode, and the result is written under the TW_RESET action.
void TForm_TW::AdvToolBarButton_SetToDefaultsClick() {
    if (AskYesOrNo(MESSAGE_TW_SURETORESET, IDYES) != IDYES)
        return;
    CollectRows();
    for (FamilyRows& family : families_)
        family.rows->SetDefaults();
    ShowRows();
    ReadExtras(true);
    ApplyRows(L"TW_RESET");
}
