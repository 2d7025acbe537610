// customization/antispy_page.cpp — the anti-spy page.
#include "customization/antispy_page.h"

#include <windows.h>

#include <array>
#include <stdexcept>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/placeholder.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_drawing.h"
#include "interface_kit/stripe_skinner.h"
#include "shell/page_backups.h"
#include "shell/page_layout.h"
#include "shell/page_tool_bar.h"
#include "shell/shell_services.h"
#include "shell/side_navi.h"

namespace {

// The check boxes: row id, page, built-in caption.
struct BoxPlace {
    // Key of boxes_ and of rows_->Find. It must match the row id exactly, including the lower-case
    // b some entries spell.
    const wchar_t* id;
    // Index for Sheet(), from 0 to 7, in the order of the page captions in Build; for example, 4
    // is the Internet Explorer page.
    int sheet;
    const wchar_t* caption;
};
// 31 boxes; together with the two radio groups they make up the page's settings. Within one sheet,
// their order in this table is their order from top to bottom.
const BoxPlace kBoxes[] = {
    {L"CheckBox_Dienst_wuauserv", 7, L"Dienst \"Automatische Updates\" automatisch starten"},
    {L"CheckBox_Dienst_W32Time", 1, L"Zeitdienst deaktivieren"},
    {L"CheckBox_Dienst_ERSVc", 1, L"Fehlerberichterstattungsdienst deaktivieren"},
    {L"CheckBox_Dienst_IPSpam", 1, L"Nachrichtendienst deaktivieren (Messenger-Spam)"},
    {L"CheckBox_NTP", 1, L"Uhrzeit mit einem Internet-Zeitserver abgleichen"},
    {L"CheckBox_fDenyTSConnections", 2, L"Remotedesktop-Verbindungen zulassen"},
    {L"CheckBox_fAllowToGetHelp", 2, L"Remoteunterstützung zulassen"},
    {L"CheckBox_fAllowFullControl", 2, L"Remoteunterstützung darf den Computer steuern"},
    {L"CheckBox_EnableSecureCredentialPrompting", 2, L"Anmeldedaten nur auf dem sicheren Desktop abfragen"},
    {L"CheckBox_DisableSavePassword", 2, L"Kennwörter von DFÜ-Verbindungen nicht speichern"},
    {L"CheckBox_AutoShareWks", 3, L"Administrative Freigaben (C$, ADMIN$) anlegen"},
    {L"CheckBox_RestrictAnonymous", 3, L"Anonymen Zugriff auf Freigaben und Konten erlauben"},
    {L"CheckBox_AllocateFloppies", 3, L"Diskettenlaufwerke nur für den angemeldeten Benutzer"},
    {L"CheckBox_AllocateCDRoms", 3, L"CD-Laufwerke nur für den angemeldeten Benutzer"},
    {L"CheckBox_EnableNegotiate", 4, L"Integrierte Windows-Authentifizierung"},
    {L"CheckBox_Persistent", 4, L"Temporäre Internetdateien beim Beenden löschen"},
    {L"CheckBox_UseFormSuggest", 4, L"AutoVervollständigen für Formulare"},
    {L"CheckBox_Alexa", 4, L"Schaltfläche \"Verwandte Links\" anzeigen"},
    {L"Checkbox_IEWatsonEnabled", 4, L"Fehlerberichte des Internet Explorers senden"},
    {L"CheckBox_UpgradeCodecPrompt", 5, L"Codecs automatisch herunterladen"},
    {L"CheckBox_SendUserGUID", 5, L"Server dürfen den Player eindeutig identifizieren"},
    {L"CheckBox_SilentAcquisition", 5, L"Lizenzen automatisch erwerben"},
    {L"CheckBox_MediaPlayer_DisableMRU", 5, L"Zuletzt wiedergegebene Dateien merken"},
    {L"CheckBox_MediaPlayer_MetadataRetrieval", 5, L"Medieninformationen aus dem Internet abrufen"},
    {L"CheckBox_MediaPlayer_UsageTracking", 5, L"Nutzungsdaten an Microsoft senden"},
    {L"CheckBox_AutoAddMusicToLibrary", 5, L"Gespielte Musik zur Medienbibliothek hinzufügen"},
    {L"CheckBox_MediaPlayer_StartInMediaGuide", 5, L"Beim Start den Medienführer zeigen"},
    {L"CheckBox_ClearRecentDocsOnExit", 6, L"Liste der zuletzt verwendeten Dokumente beim Abmelden löschen"},
    {L"Checkbox_ClearPageFileAtShutdown", 6, L"Auslagerungsdatei beim Herunterfahren löschen"},
    {L"CheckBox_SecurityLevel", 6, L"Wiederherstellungskonsole ohne Kennwort"},
    {L"CheckBox_Scripthost_Enable", 6, L"Windows Script Host aktivieren"},
};

// Packs the running version as major * 100 + minor, the form AntiSpySetup::version uses: 5.1 gives
// 501 and 10.0 gives 1000.
int ThisWindows() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&info);
#pragma GCC diagnostic pop
    return static_cast<int>(info.dwMajorVersion * 100 + info.dwMinorVersion);
}

}  // namespace

// Only prepares the page: the setup defaults, the rows for the chosen version and places, and the
// controls. The registry is first read in OnCreate.
TForm_AS::TForm_AS(ShellServices* shell, AntiSpySetup setup)
    : ModulePage(shell, L"Form_AS"), setup_(std::move(setup)) {
    UseProgramBackupFolderIfEmpty(setup_.backupFolder);
    // Zero means the running Windows. Any other value goes as is to AntiSpyTable and to every
    // later Read, so a test can act as another version.
    if (setup_.version == 0)
        setup_.version = ThisWindows();
    rows_ = std::make_unique<SettingRows>(AntiSpyTable(setup_.version, setup_.places));
    Build();
    OnCreate = [this](Form&) {
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        // Selects the first navigation entry, then reads and shows the registry. The action
        // buttons, switched off in Build, come on only after this first read.
        DorranMouseImage3State1Click(DorranMouseImage3State1);
        AdvToolBarButton_RefreshClick();
    };
}

TForm_AS::~TForm_AS() {
    Destroy();
}

// This order is the sheet numbering used by kBoxes, the navigation groups and the captions. The
// index is not checked, so it must lie between 0 and 7.
TabSheet& TForm_AS::Sheet(int index) {
    TabSheet* sheets[] = {&TabSheet_ErrorReporting,
                          &TabSheet_OtherServices,
                          &TabSheet_RemoteDesktop,
                          &TabSheet_Shares,
                          &TabSheet_IE,
                          &TabSheet_mediaPlayer,
                          &TabSheet_System,
                          &TabSheet_AutoUpdate};
    return *sheets[index];
}

// Throws std::out_of_range for an id no box was built for.
CheckBox& TForm_AS::Box(const std::wstring& id) const {
    auto found = boxes_.find(id);
    if (found == boxes_.end())
        throw std::out_of_range("no such anti-spy box");
    return *found->second;
}

void TForm_AS::Build() {
    SetClientSize(800, 480);
    PageHelpKeyword = L"AS";
    ControlBar = &AdvPanel_ControlBar;
    ToolBarRow toolBar =
        StartToolBar(AdvPanel_ControlBar, PngImageList_32, AdvGlowButton_Mainmenu, L"Zurück zur Übersicht");
    toolBar.Add(AdvToolBarButton_Refresh, L"Neu einlesen", 90, 2);
    toolBar.Add(AdvGlowButton_Apply, L"Übernehmen", 90, 3);
    toolBar.Add(AdvToolBarButton_SetToSecureSettings, L"Sichere Einstellungen", 130, 4);
    toolBar.Add(AdvToolBarButton_SetToDefaults, L"Windows-Standard", 120, 5);
    AddHiddenOptionsButton(toolBar, AdvGlowButton_Options, 70, Shell());
    EnableActions(false);

    // Each navigation entry lists the sheet indices it shows; the first gathers error reporting,
    // automatic updates and the other services (0, 7, 1).
    navi_.Place({{&DorranMouseImage3State1, {0, 7, 1}, &MESSAGE_AS_NAVI1, 69},
                 {&DorranMouseImage3State2, {2, 3}, &MESSAGE_AS_NAVI2, 126},
                 {&DorranMouseImage3State3, {4, 5}, &MESSAGE_AS_NAVI3, 127},
                 {&DorranMouseImage3State4, {6}, &MESSAGE_AS_NAVI4, 46}},
                TabImages, 800, 480);
    const wchar_t* captions[] = {L"Fehlerberichte", L"Weitere Dienste",     L"Remotezugriff",
                                 L"Freigaben",      L"Internet Explorer",   L"Media Player",
                                 L"System",         L"Automatische Updates"};
    // Eight sheets, matching Sheet() and the captions. Each gets a 48-pixel picture at its top
    // left, kept in tabPictures_ in sheet order so ApplyStripeIcons can skin them by index.
    for (int i = 0; i < 8; ++i) {
        TabSheet& sheet = Sheet(i);
        PageControl1.AddPage(sheet);
        sheet.SetCaption(captions[i]);
        sheet.Tag = 1;
        sheet.SetColor(RGB(255, 255, 255));
        auto picture = std::make_unique<Image>(this, L"Image_Tab" + std::to_wstring(i));
        picture->SetParent(&sheet);
        picture->SetBounds(12, 12, 48, 48);
        tabPictures_.push_back(std::move(picture));
    }
    // Holds the next free y per sheet, and each placed control moves it 26 pixels down. On sheet 7
    // the radios land at 12, 38 and 64, next becomes 90, the gap below raises it to 100, and the
    // automatic-updates box goes there.
    std::array<int, 8> next{};
    next.fill(12);
    auto place = [&](CheckBox& box, int sheet, const wchar_t* caption) {
        box.SetParent(&Sheet(sheet));
        box.SetBounds(72, next[static_cast<std::size_t>(sheet)], 520, 20);
        box.SetCaption(caption);
        box.Tag = 1;
        next[static_cast<std::size_t>(sheet)] += 26;
    };
    place(RadioButton_Report1, 0, L"Fehlerberichte für alle Fehler senden");
    place(RadioButton_Report2, 0, L"Keine Berichte senden, aber bei Fehlern benachrichtigen");
    place(RadioButton_Report3, 0, L"Fehlerberichterstattung deaktivieren");
    place(RadioButton_AUOptions_4, 7, L"Updates automatisch herunterladen und installieren");
    place(RadioButton_AUOptions_2, 7, L"Vor dem Herunterladen benachrichtigen");
    place(RadioButton_AUOptions_1, 7, L"Automatische Updates deaktivieren");
    next[7] += 10;
    // Boxes are built in table order and owned by boxes_. A repeated id would keep the first box
    // in the map and destroy the second.
    for (const BoxPlace& entry : kBoxes) {
        auto box = std::make_unique<CheckBox>(this, entry.id);
        place(*box, entry.sheet, entry.caption);
        boxes_.emplace(entry.id, std::move(box));
    }

    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { AdvGlowButton_MainmenuClick(); };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvGlowButton_Apply.OnClick = [this](Control&) { AdvGlowButton_ApplyClick(); };
    AdvToolBarButton_SetToSecureSettings.OnClick = [this](Control&) {
        AdvToolBarButton_SetToSecureSettingsClick();
    };
    AdvToolBarButton_SetToDefaults.OnClick = [this](Control&) { AdvToolBarButton_SetToDefaultsClick(); };
}

// Both image lists are cleared before they are refilled, so a new skin replaces the icons instead
// of adding to them.
void TForm_AS::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_32.Clear();
    for (int cell : {75, 23, 10, 0, 54, 72})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    const int cells[] = {138, 69, 139, 140, 111, 116, 46, 44};
    TabImages.Clear();
    // Bounded by the eight pictures, matching the eight cells; each sheet gets the same cell as
    // its picture and as its tab image.
    for (std::size_t i = 0; i < tabPictures_.size(); ++i) {
        tabPictures_[i]->SetPicture(stripe.GetOnePngImage(48, cells[i], false, 1.0f));
        stripe.AddOneToImageList(TabImages, cells[i], false, 1.0f);
    }
    navi_.Skin(stripe);
    Invalidate();
}

void TForm_AS::DorranMouseImage3State1Click(TDorranMouseImage3State& sender) {
    navi_.Choose(sender);
}

void TForm_AS::AdvGlowButton_MainmenuClick() {
    if (Shell())
        Shell()->ShowMainmenu();
}

// Covers only the four actions that read or write settings; the main-menu and options buttons stay
// usable.
void TForm_AS::EnableActions(bool enabled) {
    for (Control* button : std::initializer_list<Control*>{&AdvToolBarButton_Refresh, &AdvGlowButton_Apply,
                                                           &AdvToolBarButton_SetToSecureSettings,
                                                           &AdvToolBarButton_SetToDefaults})
        button->SetEnabled(enabled);
}

void TForm_AS::ShowRows() {
    // Report choice 0, 1 or 2 checks RadioButton_Report1, 2 or 3. The three are enabled only when
    // both error-reporting rows are.
    const int report = ReportChoice(*rows_);
    RadioButton* reports[] = {&RadioButton_Report1, &RadioButton_Report2, &RadioButton_Report3};
    for (int i = 0; i < 3; ++i)
        reports[i]->SetChecked(i == report);
    const int doReport = rows_->Find(kReportDoReport), showUI = rows_->Find(kReportShowUI);
    const bool reportEnabled =
        rows_->Enabled(static_cast<size_t>(doReport)) && rows_->Enabled(static_cast<size_t>(showUI));
    for (RadioButton* radio : reports)
        radio->SetEnabled(reportEnabled);
    const size_t au = static_cast<size_t>(rows_->Find(kAUOptions));
    RadioButton* updates[] = {&RadioButton_AUOptions_4, &RadioButton_AUOptions_2, &RadioButton_AUOptions_1};
    for (int i = 0; i < 3; ++i) {
        // Row states 0, 1 and 2 map to the buttons in this order: AUOptions_4, _2, _1.
        updates[i]->SetChecked(rows_->Shown(au).state == i);
        updates[i]->SetEnabled(rows_->Enabled(au));
    }
    // A box is checked when its row's state is 1. A box whose id has no row keeps its check and
    // enabled state.
    for (auto& [id, box] : boxes_) {
        const int i = rows_->Find(id);
        if (i < 0)
            continue;
        box->SetChecked(rows_->Shown(static_cast<size_t>(i)).state == 1);
        box->SetEnabled(rows_->Enabled(static_cast<size_t>(i)));
    }
}

// Reverses ShowRows, but only for enabled rows, so a row that is disabled on this Windows keeps
// the state that was read.
void TForm_AS::CollectRows() {
    // Report1 stands for the whole group, since ShowRows enables the three together. Report3 wins
    // over Report2, and anything else gives choice 0.
    if (RadioButton_Report1.Enabled()) {
        const int choice = RadioButton_Report3.Checked() ? 2 : (RadioButton_Report2.Checked() ? 1 : 0);
        SetReportChoice(*rows_, choice);
    }
    const size_t au = static_cast<size_t>(rows_->Find(kAUOptions));
    // Uses the reverse of ShowRows' mapping: AUOptions_1 gives 2, _2 gives 1, and anything else
    // gives 0.
    if (rows_->Enabled(au))
        rows_->SetState(au,
                        RadioButton_AUOptions_1.Checked() ? 2 : (RadioButton_AUOptions_2.Checked() ? 1 : 0));
    for (auto& [id, box] : boxes_) {
        const int i = rows_->Find(id);
        if (i >= 0 && rows_->Enabled(static_cast<size_t>(i)))
            rows_->SetState(static_cast<size_t>(i), box->Checked() ? 1 : 0);
    }
    // Runs after every box is collected, so it sees their final states.
    SyncAlexaValues(*rows_);
}

void TForm_AS::GET_INFOS(bool setToDefaults) {
    // Always reads first, so SetDefaults works on freshly read rows.
    rows_->Read(setup_.version);
    if (setToDefaults)
        rows_->SetDefaults();
    ShowRows();
}

void TForm_AS::AdvToolBarButton_RefreshClick() {
    // The actions stay off while the registry is read; pending messages are handled first, with
    // the buttons already off.
    EnableActions(false);
    ProcessPendingMessages();
    GET_INFOS(false);
    EnableActions(true);
}

bool TForm_AS::SET_INFOS(const std::wstring& action, bool tellNothing) {
    EnableActions(false);
    ProcessPendingMessages();
    // One call writes the rows under one backup, labelled with module AS and this action.
    const ApplyOutcome outcome = ApplyWithBackup({rows_.get()}, setup_.backupFolder, L"AS", action);
    EnableActions(true);
    if (outcome.backupFailed) {
        ShowError(kBackupFileError);
        return false;
    }
    // No backup means nothing was written, as when Apply finds no change. The info is shown only
    // when tellNothing is set.
    if (!outcome.backupMade) {
        if (tellNothing)
            ShowInfo(MESSAGEHTML_BACKUP_NIX);
        return false;
    }
    GET_INFOS(false);  // what the registry holds now
    // Returns true even when some rows failed, after showing how many, so a preset's caller still
    // shows its own message.
    if (outcome.failedRows > 0) {
        ShowError(
            FillPlaceholder(MESSAGE_SETTINGS_NOT_ALL_SAVED_CX16, L"%1", std::to_wstring(outcome.failedRows)));
        return true;
    }
    // The secure preset gets no reboot hint; its caller shows its own message instead.
    if (action != L"AS_SECURE" && Shell())
        Shell()->Show_Reboot_Hinweis();
    return true;
}

void TForm_AS::AdvGlowButton_ApplyClick() {
    CollectRows();
    SET_INFOS(L"AS_CHANGED", true);
}

// Collects unapplied edits first, then lays the defaults over them and shows the result before
// writing, so the page and the registry agree.
void TForm_AS::AdvToolBarButton_SetToDefaultsClick() {
    if (AskYesOrNo(MESSAGE_AS_SURETORESET, 6) != IDYES)
        return;
    CollectRows();
    rows_->SetDefaults();
    ShowRows();
    SET_INFOS(L"AS_DEFAULT", true);
}

void TForm_AS::AdvToolBarButton_SetToSecureSettingsClick() {
    if (AskYesOrNo(MESSAGE_AS_SURETO_AUTO, 6) != IDYES)
        return;
    CollectRows();
    // count is the number of rows the preset set. If it is zero and the user changed no row
    // either, nothing is written and no backup is made.
    const int count = ApplySecurePreset(*rows_);
    ShowRows();
    if (count == 0 && !rows_->AnyChanged()) {
        ShowInfo(MESSAGE_AS_ASSISTENT_DONE_NIX);
        return;
    }
    // The message with the count appears only when something was written. A write that found
    // nothing stays silent, because tellNothing is false.
    if (SET_INFOS(L"AS_SECURE", false))
        ShowInfo(FillPlaceholder(MESSAGE_AS_ASSISTENT_DONE, L"%1", std::to_wstring(count)));
}
