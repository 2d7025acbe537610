// customization/rights_page.cpp — the user-rights manager's page.
#include "customization/rights_page.h"

#include <windows.h>

#include <cpl.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "core/backup_journal.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/placeholder.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/system_routines.h"
#include "core/trim.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_drawing.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/forms/common_dialogs.h"
#include "shell/page_backups.h"
#include "shell/page_layout.h"
#include "shell/page_tool_bar.h"
#include "shell/shell_services.h"
#include "shell/side_navi.h"

namespace {

// The page's content area sits to the right of the side navigation, so widths are computed from
// this.
constexpr int kNaviWidth = SideNavi::kWidth;
constexpr wchar_t kOptionsKey[] = L"SOFTWARE\\Pellior\\Pellior Corvexa 2016\\Options";

// A tab index with its policy box names in display order. The index selects an entry of the
// six-sheet array in BuildPolicyBoxes, where 0 is the applet sheet.
struct SheetBoxes {
    int sheet;
    std::vector<const wchar_t*> boxes;
};

// Which page shows which policy box, with the box's built-in caption.
struct BoxCaption {
    const wchar_t* name;
    const wchar_t* caption;
};
// German captions keyed by box name. CaptionOf falls back to the box name for anything missing
// here.
const BoxCaption kCaptions[] = {
    {L"CheckBox_NoDispCPL", L"Eigenschaften von Anzeige sperren"},
    {L"CheckBox_NoDispScrSavPage", L"Registerkarte \"Bildschirmschoner\" ausblenden"},
    {L"CheckBox_NoDispBackgroundPage", L"Registerkarte \"Desktop\" ausblenden"},
    {L"CheckBox_NoDispAppearancePage", L"Registerkarte \"Darstellung\" ausblenden"},
    {L"CheckBox_NoDispSettingsPage_CX10", L"Registerkarte \"Einstellungen\" ausblenden"},
    {L"CheckBox_NoAddPrinter", L"Hinzufügen von Druckern verhindern"},
    {L"CheckBox_NoDeletePrinter", L"Löschen von Druckern verhindern"},
    {L"CheckBox_NoWindowsSetupPage", L"Windows-Komponenten in der Softwareverwaltung ausblenden"},
    {L"CheckBox_NoRemovePage", L"Programme ändern oder entfernen ausblenden"},
    {L"CheckBox_WriteProtect", L"USB-Laufwerke schreibschützen (alle Benutzer)"},
    {L"CheckBox_NoCDBurning", L"CD-Brennfunktion des Explorers sperren"},
    {L"CheckBox_NoHardwareTab", L"Registerkarte \"Hardware\" ausblenden"},
    {L"CheckBox_NoControlPanel", L"Systemsteuerung sperren"},
    {L"CheckBox_RestrictToPermittedSnapins", L"Nur erlaubte Snap-Ins der Managementkonsole"},
    {L"CheckBox_DisallowRun", L"Nur die folgenden Programme sperren:"},
    {L"CheckBox_NoRecentDocsMenu", L"Menü \"Zuletzt verwendete Dokumente\" ausblenden"},
    {L"CheckBox_NoFavoritesMenu", L"Menü \"Favoriten\" ausblenden"},
    {L"CheckBox_NoFind", L"Menü \"Suchen\" ausblenden"},
    {L"CheckBox_NoSMHelp", L"Menü \"Hilfe und Support\" ausblenden"},
    {L"CheckBox_NoRun", L"Menü \"Ausführen\" ausblenden"},
    {L"CheckBox_StartMenuLogoff", L"\"Abmelden\" im Startmenü ausblenden"},
    {L"CheckBox_NoClose", L"\"Herunterfahren\" im Startmenü ausblenden"},
    {L"CheckBox_NoEntireNetwork", L"\"Gesamtes Netzwerk\" ausblenden"},
    {L"CheckBox_NoWorkgroupContents", L"Computer der Arbeitsgruppe ausblenden"},
    {L"CheckBox_NoFileAssociate", L"Ändern von Dateizuordnungen verhindern"},
    {L"CheckBox_NoFileMenu", L"Menü \"Datei\" im Explorer ausblenden"},
    {L"CheckBox_NoViewContextMenu", L"Kontextmenü des Explorers sperren"},
    {L"CheckBox_NoTrayContextMenu", L"Kontextmenü der Taskleiste sperren"},
    {L"CheckBox_DisableTaskMgr", L"Task-Manager sperren"},
};

// Every box appears on exactly one sheet; sheet 3 (the programs tab) holds only the DisallowRun
// box, whose list and buttons share that sheet.
const SheetBoxes kSheets[] = {
    {1,
     {L"CheckBox_NoControlPanel", L"CheckBox_NoDispCPL", L"CheckBox_NoDispScrSavPage",
      L"CheckBox_NoDispBackgroundPage", L"CheckBox_NoDispAppearancePage", L"CheckBox_NoDispSettingsPage_CX10",
      L"CheckBox_NoAddPrinter", L"CheckBox_NoDeletePrinter", L"CheckBox_NoWindowsSetupPage",
      L"CheckBox_NoRemovePage"}},
    {2,
     {L"CheckBox_DisableTaskMgr", L"CheckBox_NoHardwareTab", L"CheckBox_NoCDBurning",
      L"CheckBox_WriteProtect", L"CheckBox_RestrictToPermittedSnapins"}},
    {3, {L"CheckBox_DisallowRun"}},
    {4,
     {L"CheckBox_NoFileMenu", L"CheckBox_NoViewContextMenu", L"CheckBox_NoTrayContextMenu",
      L"CheckBox_NoFileAssociate", L"CheckBox_NoEntireNetwork", L"CheckBox_NoWorkgroupContents"}},
    {5,
     {L"CheckBox_NoRun", L"CheckBox_NoFind", L"CheckBox_NoSMHelp", L"CheckBox_NoRecentDocsMenu",
      L"CheckBox_NoFavoritesMenu", L"CheckBox_StartMenuLogoff", L"CheckBox_NoClose"}},
};

std::wstring CaptionOf(const wchar_t* name) {
    for (const BoxCaption& c : kCaptions)
        if (std::wstring_view(c.name) == name)
            return c.caption;
    return name;
}

// Returns the part after the last backslash, or the whole string when there is none.
// "C:\Tools\game.exe" gives "game.exe".
std::wstring LastComponent(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Draws the icon into a top-down 16x16 32-bit DIB (the negative height) and copies it pixel by
// pixel into a Bitmap32. If the DC cannot be created, an empty bitmap is returned.
Bitmap32 IconPicture(HICON icon) {
    Bitmap32 result(16, 16);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    if (HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        // The buffer is cleared first, so pixels the icon leaves untouched stay fully transparent
        // black.
        std::fill_n(static_cast<Argb*>(bits), 256, 0u);
        DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
        GdiFlush();
        const Argb* pixels = static_cast<const Argb*>(bits);
        // If any pixel carries alpha, the icon is taken to have its own transparency and is copied
        // as drawn. Otherwise every non-black pixel is made opaque and black becomes transparent,
        // so 0x00FF0000 turns into 0xFFFF0000 and 0x00000000 stays 0.
        const bool alpha = std::any_of(pixels, pixels + 256, [](Argb p) { return AlphaOf(p) != 0; });
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const Argb p = pixels[y * 16 + x];
                result.Set(x, y, alpha ? p : (p & 0xFFFFFF ? p | 0xFF000000u : 0));
            }
        SelectObject(dc, old);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
    return result;
}

using CplEntry = LONG(APIENTRY*)(HWND, UINT, LPARAM, LPARAM);

// The applets of one library; the known fallback when it gives none.
void ReadCplFile(const std::wstring& path, HWND owner, std::vector<CplApplet>& applets) {
    // The fallback adds at most one entry, and only for file names GetCPLDisplayName knows. That
    // entry has a stripe icon index instead of a picture.
    const std::wstring file = LastComponent(path);
    auto fallback = [&] {
        CplApplet applet;
        if (GetCPLDisplayName(file, applet.caption, applet.stripeIcon)) {
            applet.file = file;
            applets.push_back(std::move(applet));
        }
    };
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) {
        DebugLog(L"***CPL failed LoadLibrary = \"" + path);
        fallback();
        return;
    }
    auto entry = reinterpret_cast<CplEntry>(reinterpret_cast<void*>(GetProcAddress(module, "CPlApplet")));
    // CPL_GETCOUNT asks the library how many applets it holds. A missing entry point or a count of
    // 0 or less falls back to the known caption.
    const LONG count = entry ? entry(owner, CPL_GETCOUNT, 0, 0) : 0;
    if (!entry || count <= 0) {
        DebugLog((entry ? L"***CPL failed NumberOfApplets = \"" : L"***CPL failed GetProcAddress = \"") +
                 path);
        fallback();
        FreeLibrary(module);
        return;
    }
    bool any = false;
    // Each applet is queried with CPL_INQUIRE for its name and icon resource IDs, which are then
    // loaded from the module itself.
    for (LONG i = 0; i < count; ++i) {
        CPLINFO info{};
        entry(owner, CPL_INQUIRE, i, reinterpret_cast<LPARAM>(&info));
        wchar_t name[2048] = {};
        LoadStringW(module, static_cast<UINT>(info.idName), name, 2048);
        const std::wstring caption = Trim(name);
        // A caption of two characters or fewer ends the scan of this library. The fallback applies
        // only if no applet was added before, so a partial result is kept as it is.
        if (caption.size() <= 2) {
            DebugLog(L"***CPL failed Name = \"" + path);
            if (!any)
                fallback();
            break;
        }
        CplApplet applet;
        applet.caption = caption;
        applet.file = file;
        if (HICON icon = LoadIconW(module, MAKEINTRESOURCEW(info.idIcon)))
            applet.icon = IconPicture(icon);
        DebugLog(L"CPL \"" + caption + L"\" = " + file);
        applets.push_back(std::move(applet));
        any = true;
    }
    // The library is freed only after all captions and icons have been copied out of its
    // resources.
    FreeLibrary(module);
}

DWORD WindowsMajor() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&info);
#pragma GCC diagnostic pop
    return info.dwMajorVersion;
}

}  // namespace

// Matches the trimmed, upper-cased file name (path stripped) against a fixed list. On a match it
// sets the localized caption and a stripe icon cell, where -1 means no stripe icon. It returns
// false and leaves both outputs unchanged otherwise.
bool GetCPLDisplayName(const std::wstring& file, std::wstring& caption, int& stripeIcon) {
    const std::wstring upper = UpperAscii(Trim(LastComponent(file)));
    struct Known {
        const wchar_t* file;
        const std::wstring* caption;
        int icon;
    };
    const Known known[] = {
        {L"ACCESS.CPL", &MESSAGE_RIGHTS_CPLDESC_ACCESS, -1},
        {L"APPWIZ.CPL", &MESSAGE_RIGHTS_CPLDESC_APPWIZ, 130},
        {L"BTHPROPS.CPL", &MESSAGE_RIGHTS_CPLDESC_BTHPROPS, -1},
        {L"DESK.CPL", &MESSAGE_RIGHTS_CPLDESC_DESK, -1},
        {L"FIREWALL.CPL", &MESSAGE_RIGHTS_CPLDESC_FIREWALL, 170},
        {L"WSCUI.CPL", &MESSAGE_RIGHTS_CPLDESC_WSCUI, 165},
    };
    for (const Known& k : known) {
        if (upper == k.file) {
            caption = *k.caption;
            stripeIcon = k.icon;
            return true;
        }
    }
    return false;
}

// Scans `folder` for *.cpl files, skipping directories, and collects every applet of each one.
std::vector<CplApplet> ReadControlPanelApplets(const std::wstring& folder, HWND owner) {
    std::vector<CplApplet> applets;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + L"\\*.cpl").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ReadCplFile(folder + L"\\" + found.cFileName, owner, applets);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    // A stable sort keeps applets with the same upper-cased caption in the order the files were
    // found.
    std::stable_sort(applets.begin(), applets.end(), [](const CplApplet& a, const CplApplet& b) {
        return UpperAscii(a.caption) < UpperAscii(b.caption);
    });
    DebugLog(L"CPLs found = " + std::to_wstring(applets.size()));
    return applets;
}

TForm_RIGHTS::TForm_RIGHTS(ShellServices* shell, RightsPageSetup setup)
    : ModulePage(shell, L"Form_RIGHTS"), setup_(std::move(setup)) {
    UseProgramBackupFolderIfEmpty(setup_.backupFolder);
    // A setup value of 0 for major, or a negative win8, means "ask the system". The other values
    // let callers fix the Windows version, as the engine test does with PolicyAvailable.
    major_ = setup_.major ? setup_.major : WindowsMajor();
    win8_ = setup_.win8 >= 0 ? setup_.win8 != 0 : gIsWin8OrLater;
    Build();
    // On creation the page picks the third navigation image and starts the one-shot timer only
    // when AutoStart is set. The slow applet and user reading then happen after the page is shown.
    OnCreate = [this](Form&) {
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        DorranMouseImage3State1Click(DorranMouseImage3State1);
        VeskThreadTimer_Starter.Enabled = AutoStart;
    };
    // Closing the page releases a mounted hive at once instead of waiting for destruction.
    OnClose = [this](Form&, CloseAction&) { mount_.Unload(); };
}

// The timer is stopped before the mount is released, so a late tick cannot fill the page during
// teardown.
TForm_RIGHTS::~TForm_RIGHTS() {
    VeskThreadTimer_Starter.Enabled = false;
    mount_.Unload();
    Destroy();
}

// PolicyBoxes is indexed like RightsPolicies(), so the table position finds the box. An unknown
// name throws std::out_of_range.
CheckBox& TForm_RIGHTS::PolicyBox(const wchar_t* name) const {
    const auto& policies = RightsPolicies();
    for (std::size_t i = 0; i < policies.size(); ++i)
        if (std::wstring_view(policies[i].checkBox) == name)
            return *PolicyBoxes[i];
    throw std::out_of_range("no such policy box");
}

// Builds all controls on an 800x480 client area. Apply and "remove all" start disabled and are
// enabled only by READ_FOR_THIS_USER once a scope is ready.
void TForm_RIGHTS::Build() {
    SetClientSize(800, 480);
    PageHelpKeyword = L"RIGHTS";
    ControlBar = &AdvPanel_ControlBar;
    ToolBarRow toolBar =
        StartToolBar(AdvPanel_ControlBar, PngImageList_32, AdvGlowButton_Mainmenu, L"Zurück zur Übersicht");
    toolBar.Add(AdvToolBarButton_SetToDefaults, L"Alle Einschränkungen entfernen", 176, 5);
    toolBar.Add(AdvGlowButton_Apply, L"Einschränkungen setzen", 140, 3);
    AddHiddenOptionsButton(toolBar, AdvGlowButton_Options, 70, Shell());
    AdvToolBarButton_SetToDefaults.SetEnabled(false);
    AdvGlowButton_Apply.SetEnabled(false);
    Label_UserDesc.SetParent(&AdvPanel_ControlBar);
    Label_UserDesc.AutoSize = false;
    Label_UserDesc.SetBounds(800 - 250, 8, 240, 16);
    Label_UserDesc.SetAnchors({false, true, true, false});
    Label_UserDesc.SetCaption(L"Einschränkungen für Benutzer:");
    Label_UserDesc.Tag = 1;
    ComboBox_User.SetParent(&AdvPanel_ControlBar);
    ComboBox_User.SetBounds(800 - 250, 28, 240, 22);
    ComboBox_User.SetAnchors({false, true, true, false});
    ComboBox_User.OnChange = [this](ComboBox&) { ComboBox_UserChange(); };

    // Each navigation entry names its image, a pair of tab indices, its caption and a width.
    navi_.Place({{&DorranMouseImage3State3, {0, 1}, &MESSAGE_RIGHTS_NAVI1, 46},
                 {&DorranMouseImage3State2, {4, 5}, &MESSAGE_RIGHTS_NAVI2, 143},
                 {&DorranMouseImage3State1, {2, 3}, &MESSAGE_RIGHTS_NAVI3, 102}},
                TabImages, 800, 480);
    const std::pair<TabSheet*, const wchar_t*> sheets[] = {
        {&TabSheet_CPL1, L"Systemsteuerung"}, {&TabSheet_CPL2, L"Anzeige und Drucker"},
        {&TabSheet_Hardware, L"System"},      {&TabSheet_Apps, L"Programme"},
        {&TabSheet_Explorer, L"Explorer"},    {&TabSheet_Startmenu, L"Startmenü"}};
    Image* pictures[] = {&Image_Tab_CPL1,  &Image_Tab_CPL2,     &Image_Tab_System,
                         &Image_Tabs_Apps, &Image_Tab_Explorer, &Image_Tab_Startmenu};
    for (std::size_t i = 0; i < 6; ++i) {
        PageControl1.AddPage(*sheets[i].first);
        sheets[i].first->SetCaption(sheets[i].second);
        sheets[i].first->Tag = 1;
        sheets[i].first->SetColor(RGB(255, 255, 255));
        pictures[i]->SetParent(sheets[i].first);
        pictures[i]->SetBounds(12, 12, 48, 48);
    }
    ListView_ControlPanel.SetParent(&TabSheet_CPL1);
    // The list view fills the first sheet to the right of the tab picture, with its width reduced
    // by the navigation width and the margins.
    ListView_ControlPanel.SetBounds(72, 12, 800 - kNaviWidth - 72 - 16, 480 - 90 - 28);
    ListView_ControlPanel.SetAnchors({true, true, true, true});
    ListView_ControlPanel.CheckBoxes = true;
    ListView_ControlPanel.AddColumn(L"Nicht laden", 320);
    ListView_ControlPanel.Tag = 1;
    ListView_ControlPanel.SetSmallImages(&PngImageList_CPL);

    BuildPolicyBoxes();

    ListBox_DisallowRun.SetParent(&TabSheet_Apps);
    ListBox_DisallowRun.SetBounds(72, 40, 300, 240);
    ListBox_DisallowRun.MultiSelect = true;
    const std::pair<Button*, const wchar_t*> listButtons[] = {
        {&Button_DisallowRun_Add, L"Hinzufügen..."},
        {&Button_DisallowRun_Delete, L"Entfernen"},
        {&Button_DisallowRun_DeleteAll, L"Alle entfernen"}};
    int buttonTop = 40;
    for (const auto& [button, caption] : listButtons) {
        button->SetParent(&TabSheet_Apps);
        button->SetBounds(384, buttonTop, 120, 26);
        button->SetCaption(caption);
        button->Tag = 1;
        buttonTop += 32;
    }
    Button_DisallowRun_Add.OnClick = [this](Control&) { Button_DisallowRun_AddClick(); };
    Button_DisallowRun_Delete.OnClick = [this](Control&) { Button_DisallowRun_DeleteClick(); };
    Button_DisallowRun_DeleteAll.OnClick = [this](Control&) { Button_DisallowRun_DeleteAllClick(); };
    // The list controls start disabled, and READ_FOR_THIS_USER switches them on only when
    // DisallowRun is checked and available.
    SetListEnabled(false);

    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { AdvGlowButton_MainmenuClick(); };
    AdvGlowButton_Apply.OnClick = [this](Control&) { AdvGlowButton_ApplyClick(); };
    AdvToolBarButton_SetToDefaults.OnClick = [this](Control&) { AdvToolBarButton_SetToDefaultsClick(); };
    VeskThreadTimer_Starter.Interval = 150;
    VeskThreadTimer_Starter.Enabled = false;
    VeskThreadTimer_Starter.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_StarterTimer(); };
}

void TForm_RIGHTS::BuildPolicyBoxes() {
    // One box per table row, created in table order; that order is what lets PolicyBox and
    // SAVE_FOR_THIS_USER index PolicyBoxes by row.
    for (const RightsPolicy& policy : RightsPolicies())
        PolicyBoxes.push_back(std::make_unique<CheckBox>(this, policy.checkBox));
    const std::array<TabSheet*, 6> sheets = {&TabSheet_CPL1, &TabSheet_CPL2,     &TabSheet_Hardware,
                                             &TabSheet_Apps, &TabSheet_Explorer, &TabSheet_Startmenu};
    for (const SheetBoxes& sheet : kSheets) {
        int y = 12;
        for (const wchar_t* name : sheet.boxes) {
            CheckBox& box = PolicyBox(name);
            // Boxes are stacked 24 pixels apart from y=12, so the sixth box on a sheet lands at
            // y=132.
            box.SetParent(sheets[static_cast<std::size_t>(sheet.sheet)]);
            box.SetBounds(72, y, 520, 20);
            box.SetCaption(CaptionOf(name));
            box.Tag = 1;
            y += 24;
        }
    }
    // Only this box has a click handler, because it switches the program list on and off.
    PolicyBox(L"CheckBox_DisallowRun").OnClick = [this](Control&) { CheckBox_DisallowRunClick(); };
}

// Rebuilds the toolbar images, the 48-pixel tab pictures and the tab image list from the stripe
// skin, then repaints.
void TForm_RIGHTS::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_32.Clear();
    for (int cell : {75, 23, 10, 0, 54, 72})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    const std::pair<Image*, int> pictures[] = {{&Image_Tab_CPL1, 50},      {&Image_Tab_CPL2, 127},
                                               {&Image_Tab_System, 135},   {&Image_Tabs_Apps, 137},
                                               {&Image_Tab_Explorer, 143}, {&Image_Tab_Startmenu, 176}};
    TabImages.Clear();
    for (const auto& [image, cell] : pictures) {
        image->SetPicture(stripe.GetOnePngImage(48, cell, false, 1.0f));
        stripe.AddOneToImageList(TabImages, cell, false, 1.0f);
    }
    navi_.Skin(stripe);
    Invalidate();
}

void TForm_RIGHTS::DorranMouseImage3State1Click(TDorranMouseImage3State& sender) {
    navi_.Choose(sender);
}

void TForm_RIGHTS::AdvGlowButton_MainmenuClick() {
    if (Shell())
        Shell()->ShowMainmenu();
}

// The timer is one-shot. It reads the applets first, because ReadRightsSettings needs their file
// names, and then fills the user list, which in turn reads the first selected scope.
void TForm_RIGHTS::VeskThreadTimer_StarterTimer() {
    VeskThreadTimer_Starter.Enabled = false;
    // setup_.applets, when set, replaces the scan of the system folder.
    applets_ = setup_.applets ? setup_.applets() : ReadControlPanelApplets(gSystemFolder, Handle());
    ListView_ControlPanel.Clear();
    PngImageList_CPL.Clear();
    for (const CplApplet& applet : applets_) {
        ListRow row;
        row.caption = applet.caption;
        row.subItems = {applet.file};
        // A picture taken from the library wins over a stripe cell. Rows with neither get no
        // image.
        if (applet.icon.Width() > 0)
            row.imageIndex = PngImageList_CPL.Add(applet.icon);
        else if (applet.stripeIcon >= 0 && gStripeSkinner)
            row.imageIndex =
                gStripeSkinner->AddOneToImageList(PngImageList_CPL, applet.stripeIcon, false, 1.0f);
        ListView_ControlPanel.AddRow(row);
    }
    ListView_ControlPanel.SetSmallImages(&PngImageList_CPL);  // hands the new icons to the window
    Fill_UserList();
}

// The applet file names in list-view order. They are the `applets` argument for both reading and
// saving.
std::vector<std::wstring> TForm_RIGHTS::AppletFiles() const {
    std::vector<std::wstring> files;
    for (const CplApplet& applet : applets_)
        files.push_back(applet.file);
    return files;
}

// READING_SETTINGS_NOW is set while filling, so ComboBox_UserChange ignores the change events that
// filling causes. The scope is then read once by the explicit call at the end.
void TForm_RIGHTS::Fill_UserList() {
    READING_SETTINGS_NOW = true;
    users_ = setup_.users ? setup_.users() : ReadRightsUsers();
    ComboBox_User.Clear();
    const std::wstring programUser = BackupUserName();
    int select = -1, byName = -1;
    for (std::size_t i = 0; i < users_.size(); ++i) {
        const TRightsUserEntry& user = users_[i];
        const std::wstring full = Trim(user.FullName);
        // A full name is shown only when it is non-empty after trimming and shorter than 32
        // characters; otherwise the account name is shown.
        std::wstring text = !full.empty() && full.size() < 32 ? user.FullName : user.UserName;
        const std::wstring upper = UpperAscii(user.UserName);
        // Accounts already named Admin or Administrator get no extra admin suffix.
        if (user.IsAdmin && upper != L"ADMIN" && upper != L"ADMINISTRATOR")
            text += L" (" + MESSAGE_PRIV_ADMIN + L")";
        if (user.IsGuest)
            text += L" (" + MESSAGE_PRIV_GUEST + L")";
        ComboBox_User.AddItem(text);
        // The last logged-on user in the list wins, so `select` holds the highest such index.
        if (user.LoggedOn)
            select = static_cast<int>(i);
        if (EqualsNoCaseAscii(user.UserName, programUser))
            byName = static_cast<int>(i);
    }
    // The all-users entry is always appended last, both to users_ and to the combo box, so the two
    // stay index-aligned.
    TRightsUserEntry all;
    all.AllUsers = true;
    users_.push_back(all);
    ComboBox_User.AddItem(MESSAGE_USERS_ALLUSERS);
    // The first choice is a logged-on user, then the account matching BackupUserName(), then the
    // first entry.
    ComboBox_User.SetItemIndex(select >= 0 ? select : (byName >= 0 ? byName : 0));
    READING_SETTINGS_NOW = false;
    ComboBox_UserChange();
}

// Returns -1 for no selection or an index outside users_.
int TForm_RIGHTS::SelectedEntry() const {
    const int index = ComboBox_User.ItemIndex();
    return index >= 0 && index < static_cast<int>(users_.size()) ? index : -1;
}

// Disables saving before anything else, so a failed or ignored switch never leaves Apply pointing
// at the previous scope.
void TForm_RIGHTS::ComboBox_UserChange() {
    AdvToolBarButton_SetToDefaults.SetEnabled(false);
    AdvGlowButton_Apply.SetEnabled(false);
    DebugLog(L"USERMANAGER : ComboBox_UserChange");
    if (READING_SETTINGS_NOW || ComboBox_User.Count() == 0)
        return;
    targetReady_ = false;
    // Any hive mounted for the previous user is unloaded before another scope is chosen; only one
    // mount exists at a time.
    mount_.Unload();
    const int index = SelectedEntry();
    if (index < 0)
        return;
    const TRightsUserEntry& user = users_[static_cast<std::size_t>(index)];
    DebugLog(L"USERMANAGER : Selected Username = " + user.UserName);
    // All users uses setup_.allUsers, and the hint is shown unless the options key holds 1 for
    // UserManager_HideHintAllUsers.
    if (user.AllUsers) {
        if (!RegIntegerEquals(HKEY_LOCAL_MACHINE, kOptionsKey, L"UserManager_HideHintAllUsers", 1))
            ShowInfo(MESSAGEHTML_USERMANAGER_HINT_ALLUSERS);
        target_ = setup_.allUsers;
    } else if (HiveKeyLoaded(user.SidText)) {
        DebugLog(L"USERMANAGER : LoadKey skipped - the real key is already loaded (User logged in)");
        target_ = UserTarget(user.SidText);
    } else {
        DebugLog(L"USERMANAGER : Selected hive file = " + user.HiveFile);
        const DWORD status = mount_.Load(user.HiveFile);
        if (status != ERROR_SUCCESS) {
            // targetReady_ is still false here, so READ_FOR_THIS_USER clears every box and leaves
            // the buttons off. The extra disabling below covers the list and the boxes.
            READ_FOR_THIS_USER(true);
            for (auto& box : PolicyBoxes)
                box->SetEnabled(false);
            SetListEnabled(false);
            ShowError(
                FillPlaceholder(FillPlaceholder(MESSAGE_RIGHTS_HIVE_UNAVAILABLE_CX16, L"%1", user.UserName),
                                L"%2", GetErrorTextOrCode(status)));
            AdvToolBarButton_SetToDefaults.SetEnabled(false);
            AdvGlowButton_Apply.SetEnabled(false);
            return;
        }
        // The mounted hive is addressed through the mount's own key, which stays loaded until the
        // next change, close or destruction.
        target_ = UserTarget(mount_.Key());
    }
    targetReady_ = true;
    READ_FOR_THIS_USER(false);
}

void TForm_RIGHTS::SetListEnabled(bool enabled) {
    for (Control* control :
         std::initializer_list<Control*>{&Button_DisallowRun_Add, &Button_DisallowRun_Delete,
                                         &Button_DisallowRun_DeleteAll, &ListBox_DisallowRun})
        control->SetEnabled(enabled);
}

// When setting defaults, or when no scope is ready, an empty RightsSettings is shown: every box is
// unchecked and the list and applet checks are cleared. Each box's enabled state comes from
// PolicyAvailable.
void TForm_RIGHTS::READ_FOR_THIS_USER(bool setToDefaults) {
    READING_SETTINGS_NOW = true;
    const RightsSettings settings =
        setToDefaults || !targetReady_ ? RightsSettings{} : ReadRightsSettings(target_, AppletFiles());
    const auto& policies = RightsPolicies();
    for (std::size_t i = 0; i < policies.size(); ++i) {
        CheckBox& box = *PolicyBoxes[i];
        box.SetChecked(i < settings.policies.size() && settings.policies[i]);
        box.SetEnabled(targetReady_ && PolicyAvailable(policies[i], target_, major_, win8_));
    }
    // The program list can be edited only when its box is both checked and available in this
    // scope.
    const bool listOn =
        PolicyBox(L"CheckBox_DisallowRun").Checked() && PolicyBox(L"CheckBox_DisallowRun").Enabled();
    SetListEnabled(listOn);
    ListBox_DisallowRun.Clear();
    for (const std::wstring& program : settings.disallowRun)
        ListBox_DisallowRun.AddItem(program);
    // An applet row is checked when its trimmed file name, in the second column, matches a blocked
    // applet case-insensitively.
    for (int i = 0; i < ListView_ControlPanel.Count(); ++i) {
        const ListRow row = ListView_ControlPanel.Row(i);
        const std::wstring file = row.subItems.empty() ? L"" : Trim(row.subItems[0]);
        ListView_ControlPanel.SetChecked(
            i, !file.empty() &&
                   std::any_of(settings.blockedApplets.begin(), settings.blockedApplets.end(),
                               [&](const std::wstring& b) { return EqualsNoCaseAscii(Trim(b), file); }));
    }
    AdvToolBarButton_SetToDefaults.SetEnabled(targetReady_);
    AdvGlowButton_Apply.SetEnabled(targetReady_);
    READING_SETTINGS_NOW = false;
}

// Collects the page's state, opens a new journal file and saves into the current scope. Returns
// false if nothing is selected, no scope is ready, the journal file cannot be created or any write
// fails.
bool TForm_RIGHTS::SAVE_FOR_THIS_USER(const std::wstring& action) {
    DebugLog(L"USERMANAGER : SAVE_FOR_THIS_USER 1");
    const int index = SelectedEntry();
    if (index < 0 || ComboBox_User.Count() == 0 || !targetReady_)
        return false;
    DebugLog(L"USERMANAGER : SAVE_FOR_THIS_USER 2");
    RightsSettings wanted;
    std::vector<bool> available;
    // A disabled box is passed as unavailable, so its row is not written whatever its checked
    // state.
    for (const auto& box : PolicyBoxes) {
        wanted.policies.push_back(box->Checked());
        available.push_back(box->Enabled());
    }
    for (int i = 0; i < ListBox_DisallowRun.Count(); ++i)
        wanted.disallowRun.push_back(ListBox_DisallowRun.Item(i));
    for (int i = 0; i < ListView_ControlPanel.Count(); ++i) {
        const ListRow row = ListView_ControlPanel.Row(i);
        if (ListView_ControlPanel.Checked(i) && !row.subItems.empty())
            wanted.blockedApplets.push_back(row.subItems[0]);
    }
    const std::wstring regFile = MakeBackupFileName(setup_.backupFolder, L"RIGHTS");
    if (regFile.empty()) {
        ShowError(kBackupFileError);
        return false;
    }
    const TRightsUserEntry& user = users_[static_cast<std::size_t>(index)];
    // The journal header records the action and the account name, or the all-users caption, before
    // any write.
    BackupWriteInfo(regFile, L"RIGHTS", action, true, user.AllUsers ? MESSAGE_USERS_ALLUSERS : user.UserName);
    std::wstring failure;
    // The list is written only while its controls are enabled, that is while DisallowRun is
    // checked and available.
    const bool ok = SaveRightsSettings(target_, wanted, available, ListBox_DisallowRun.Enabled(),
                                       AppletFiles(), regFile, failure);
    BackupFinishInfo(regFile);
    // Recomputes the list state from the DisallowRun box after saving.
    SetListEnabled(PolicyBox(L"CheckBox_DisallowRun").Checked() &&
                   PolicyBox(L"CheckBox_DisallowRun").Enabled());
    if (!ok) {
        ShowError(FillPlaceholder(MESSAGE_RIGHTS_SAVE_FAILED_CX16, L"%1", failure));
        return false;
    }
    return true;
}

void TForm_RIGHTS::AdvGlowButton_ApplyClick() {
    if (AskYesOrNo(MESSAGE_RIGHTS_SURETOAPPLY, 6) == IDYES)
        SAVE_FOR_THIS_USER(L"RIGHTS_CHANGED");
}

void TForm_RIGHTS::AdvToolBarButton_SetToDefaultsClick() {
    if (AskYesOrNo(MESSAGE_RIGHTS_SURETORESET, 6) != IDYES)
        return;
    // Shows an empty state with every box unchecked, then saves it, so every available policy
    // value and every applet value is deleted.
    READ_FOR_THIS_USER(true);
    ListBox_DisallowRun.Clear();
    SAVE_FOR_THIS_USER(L"RIGHTS_DEFAULT");
}

// Only the file name is kept, since the list holds file names. Blank names are dropped, and names
// already listed in any letter case are not added again.
void TForm_RIGHTS::AddDisallowRun(const std::wstring& path) {
    const std::wstring name = LastComponent(path);
    if (Trim(name).empty())
        return;
    for (int i = 0; i < ListBox_DisallowRun.Count(); ++i)
        if (EqualsNoCaseAscii(ListBox_DisallowRun.Item(i), name))
            return;
    ListBox_DisallowRun.AddItem(name);
}

// The ChooseProgram hook replaces the open dialog when set. A cancelled choice leaves the list
// unchanged.
void TForm_RIGHTS::Button_DisallowRun_AddClick() {
    std::wstring path;
    if (ChooseProgram) {
        path = ChooseProgram();
    } else {
        FileDialogOptions options;
        options.filter = L"Executeable Files|*.EXE;*.COM";
        if (auto chosen = ShowOpenDialog(Handle(), options))
            path = *chosen;
    }
    if (!path.empty())
        AddDisallowRun(path);
}

// Rebuilds the list from the unselected items, keeping their order.
void TForm_RIGHTS::Button_DisallowRun_DeleteClick() {
    std::vector<std::wstring> kept;
    for (int i = 0; i < ListBox_DisallowRun.Count(); ++i)
        if (!ListBox_DisallowRun.Selected(i))
            kept.push_back(ListBox_DisallowRun.Item(i));
    ListBox_DisallowRun.Clear();
    for (const std::wstring& item : kept)
        ListBox_DisallowRun.AddItem(item);
}

void TForm_RIGHTS::Button_DisallowRun_DeleteAllClick() {
    ListBox_DisallowRun.Clear();
}

// Clicks made while settings are being filled are ignored, so reading a scope does not override
// the list state worked out in READ_FOR_THIS_USER.
void TForm_RIGHTS::CheckBox_DisallowRunClick() {
    if (!READING_SETTINGS_NOW)
        SetListEnabled(PolicyBox(L"CheckBox_DisallowRun").Checked());
}
