// customization/tweak_families.cpp — the settings tables of the tweaking page, one function per
// family, rows in the order the page reads and writes them.
#include "customization/tweak_families.h"

#include <algorithm>
#include <cwctype>

#include "core/trim.h"

namespace {

using V = RowValue;

const wchar_t kWinlogon[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
const wchar_t kPolicySystem[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
const wchar_t kPolicyExplorer[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
const wchar_t kExplorer[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
const wchar_t kAdvanced[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
const wchar_t kDesktop[] = L"Control Panel\\Desktop";
const wchar_t kFileSystem[] = L"SYSTEM\\CurrentControlSet\\Control\\FileSystem";
const wchar_t kMemory[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management";
const wchar_t kEnvironment[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const wchar_t kDwm[] = L"Software\\Microsoft\\Windows\\DWM";
const wchar_t kMail[] = L"Software\\Microsoft\\Windows Mail";

RowLocation Cu(const std::wstring& key, const std::wstring& name) {
    return {RowRoot::CurrentUser, key, name};
}
RowLocation Lm(const std::wstring& key, const std::wstring& name) {
    return {RowRoot::LocalMachine, key, name};
}
RowLocation Cr(const std::wstring& key, const std::wstring& name) {
    return {RowRoot::ClassesRoot, key, name};
}

// A DWORD box: `off` unchecked, `on` checked.
TweakItem
Box(int sheet, const wchar_t* id, RowLocation at, V off, V on, bool byDefault, const wchar_t* caption) {
    TweakItem item;
    item.sheet = sheet;
    item.row = CheckRow(id, std::move(at), std::move(off), std::move(on), byDefault);
    item.caption = caption;
    return item;
}
// A box whose "missing value" is one of its states and whose explicit value reads the same.
TweakItem BoxAbsent(int sheet,
                    const wchar_t* id,
                    RowLocation at,
                    bool absentChecked,
                    V present,
                    V alsoAbsent,
                    bool byDefault,
                    const wchar_t* caption) {
    TweakItem item = absentChecked ? Box(sheet, id, std::move(at), present, V::Absent(), byDefault, caption)
                                   : Box(sheet, id, std::move(at), V::Absent(), present, byDefault, caption);
    AlsoReads(item.row, absentChecked ? 1 : 0, {std::move(alsoAbsent)});
    return item;
}
TweakItem Text(int sheet,
               const wchar_t* id,
               RowLocation at,
               const wchar_t* caption,
               bool emptyDeletes,
               bool keepOnDefaults) {
    TweakItem item;
    item.sheet = sheet;
    item.row = TextRow(id, std::move(at), L"");
    if (emptyDeletes) {
        item.row.states = {RowState{V::Absent(), {V::Text(L"")}}};
    }
    item.row.keepOnDefaults = keepOnDefaults;
    item.caption = caption;
    return item;
}
// A cache size: "Windows decides" (no value, or 0) or a number of KB.
TweakItem CacheSize(int sheet,
                    const wchar_t* id,
                    RowLocation at,
                    std::int64_t min,
                    std::int64_t max,
                    const wchar_t* windows,
                    const wchar_t* manual) {
    TweakItem item;
    item.sheet = sheet;
    item.row = NumberRow(id, std::move(at), RowKind::DWord, min, max, min);
    item.row.states = {RowState{V::Absent(), {V::DWord(0)}}};
    item.row.defaultState = 0;
    item.look = ItemLook::ChoiceNumber;
    item.stateCaptions = {windows};
    item.caption = manual;
    item.unit = L"KB";
    return item;
}
TweakItem DriveMask(int sheet, const wchar_t* id, RowLocation at, bool inverted, const wchar_t* caption) {
    TweakItem item;
    item.sheet = sheet;
    item.row = NumberRow(id, std::move(at), RowKind::DWord, 0, 0x3FFFFFF, 0);
    item.row.states = {RowState{V::Absent(), {V::DWord(0)}}};  // no bit set: the value goes
    item.row.defaultState = 0;
    item.look = ItemLook::DriveMask;
    item.inverted = inverted;
    item.caption = caption;
    return item;
}
TweakItem&& Only(TweakItem&& item, int minVersion, int maxVersion) {
    item.row.minVersion = minVersion;
    item.row.maxVersion = maxVersion;
    return std::move(item);
}
TweakItem&& NoCase(TweakItem&& item) {
    item.row.ignoreCase = true;
    return std::move(item);
}
TweakItem&& Keep(TweakItem&& item) {
    item.row.keepOnDefaults = true;
    return std::move(item);
}

TweakFamily Logon() {
    const wchar_t* userList =
        L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\SpecialAccounts\\UserList";
    return {
        L"ANMELDUNG",
        {
            Box(5, L"CheckBox_IgnoreShiftOverride", Lm(kWinlogon, L"IgnoreShiftOverride"), V::Text(L"0"),
                V::Text(L"1"), false,
                L"Automatische Anmeldung kann nicht durch Drücken von \"SHIFT\" umgangen werden"),
            Box(5, L"CheckBox_AllowMultipleTSSessions", Lm(kWinlogon, L"AllowMultipleTSSessions"),
                V::DWord(0), V::DWord(1), true, L"\"Benutzer wechseln\" anzeige bei Abmeldung"),
            Box(5, L"CheckBox_ShutdownWithoutLogon", Lm(kPolicySystem, L"ShutdownWithoutLogon"), V::DWord(0),
                V::DWord(1), false,
                L"Schaltfläche \"Herunterfahren / Ausschalten\" im Anmeldebildschirm anzeigen"),
            Only(BoxAbsent(5, L"CheckBox_Administrator", Lm(userList, L"Administrator"), false, V::DWord(1),
                           V::DWord(0), false,
                           L"Konto \"Administrator\" zeigen (Auf keinen Fall abschalten wenn dies das "
                           L"aktuelle Konto ist!)"),
                 0, kWinXPMax),
            Text(36, L"Edit_LegalNoticeCaption", Lm(kWinlogon, L"LegalNoticeCaption"), L"Titelzeile:", false,
                 false),
            Text(36, L"Memo_LegalNoticeText", Lm(kWinlogon, L"LegalNoticeText"), L"Nachricht:", false, false),
        }};
}

TweakFamily Devices() {
    const wchar_t* usb =
        L"System\\CurrentControlSet\\Control\\Class\\{36FC9E60-C465-11CF-8056-444553540000}\\0000";
    const wchar_t* ide =
        L"System\\CurrentControlSet\\Control\\Class\\{4D36E96A-E325-11CE-BFC1-08002BE10318}\\0000";
    TweakItem qos;
    qos.sheet = 28;
    qos.row = NumberRow(L"AdvSpinEdit_Network_NonBestEffortLimit",
                        Lm(L"SOFTWARE\\Policies\\Microsoft\\Windows\\Psched", L"NonBestEffortLimit"),
                        RowKind::DWord, 1, 80, 20);
    qos.row.states = {RowState{V::DWord(0), {}}};
    qos.look = ItemLook::CheckNumber;
    qos.caption = L"QoS verwenden";
    qos.unit = L"%";
    TweakItem shares = BoxAbsent(
        28, L"CheckBox_Network_AutoShareWks",
        Lm(L"SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\parameters", L"AutoShareWks"), true,
        V::DWord(0), V::DWord(1), true, L"Administrative Laufwerksfreigaben erzeugen (Abschalten empfohlen)");
    shares.row.twins = {
        Lm(L"SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\parameters", L"AutoShareServer")};
    return {
        L"SYSTEMSTEUERUNG",
        {
            Box(10, L"CheckBox_IdleEnable", Lm(usb, L"IdleEnable"), V::DWord(0), V::DWord(1), false,
                L"USB-Ports alle 5 Millisekunden abfragen (statt jede Millisekunde)"),
            Only(Box(10, L"CheckBox_EnableUDMA66", Lm(ide, L"EnableUDMA66"), V::DWord(0), V::DWord(1), true,
                     L"UDMA-66 für ältere Intel-Chipsätzen aktivieren"),
                 0, kWinXPMax),
            BoxAbsent(10, L"CheckBox_DEVMGR_SHOW_NONPRESENT_DEVICES",
                      Lm(kEnvironment, L"DEVMGR_SHOW_NONPRESENT_DEVICES"), false, V::Text(L"1"),
                      V::Text(L"0"), false,
                      L"Alle Geräte auflisten (auch derzeit nicht angeschlossene oder deaktivierte)"),
            BoxAbsent(10, L"CheckBox_DEVMGR_SHOW_DETAILS", Lm(kEnvironment, L"DEVMGR_SHOW_DETAILS"), false,
                      V::Text(L"1"), V::Text(L"0"), false,
                      L"Erweiterte Details zu jedem Gerät anzeigen (nur für fortgeschrittene Benutzer)"),
            BoxAbsent(
                28, L"CheckBox_Network_NoNetcrawling", Cu(kAdvanced, L"NoNetcrawling"), true, V::DWord(1),
                V::DWord(0), true,
                L"Automatische Netzwerksuche (durchsucht regelmäßig das Netzwerk nach neuen Computern)"),
            Box(28, L"CheckBox_Network_RestoreConnection",
                Lm(L"SYSTEM\\CurrentControlSet\\Control\\NetworkProvider", L"RestoreConnection"), V::DWord(1),
                V::DWord(0), false, L"Netzwerkverbindung erst beim Zugriff wiederherstellen"),
            qos,
            shares,
            Box(28, L"CheckBox_AllocateFloppies", Lm(kWinlogon, L"AllocateFloppies"), V::Text(L"0"),
                V::Text(L"1"), false,
                L"Diskettenlaufwerke können nur vom aktuell angemeldeten Benutzer verwendet werden"),
            Box(28, L"CheckBox_AllocateCDRoms", Lm(kWinlogon, L"AllocateCDRoms"), V::Text(L"0"),
                V::Text(L"1"), false,
                L"CD-Laufwerke können nur vom aktuell angemeldeten Benutzer verwendet werden"),
        }};
}

TweakFamily Input() {
    TweakItem blink;
    blink.sheet = 35;
    blink.row =
        NumberRow(L"TrackBar_CursorBlinkRate", Cu(kDesktop, L"CursorBlinkRate"), RowKind::Text, 0, 2500, 530);
    blink.row.states = {RowState{V::Text(L"9999999"), {}}};
    blink.look = ItemLook::CheckNumber;
    blink.caption = L"Eingabecursor soll blinken (damit dieser leichter sichtbar ist)";
    blink.unit = L"ms";
    return {L"INPUT",
            {
                Box(33, L"CheckBox_SwapMouseButtons", Cu(L"Control Panel\\Mouse", L"SwapMouseButtons"),
                    V::Text(L"0"), V::Text(L"1"), false, L"Maustasten vertauschen"),
                Box(33, L"CheckBox_SwapMouseButtons_Anmeldung",
                    {RowRoot::Users, L".DEFAULT\\Control Panel\\Mouse", L"SwapMouseButtons"}, V::Text(L"0"),
                    V::Text(L"1"), false, L"Maustasten auf dem Anmeldebildschirm vertauschen"),
                blink,
            }};
}

TweakFamily Drives() {
    TweakItem lastAccess = Keep(Box(
        14, L"CheckBox_NTFSDisableLastAccessUpdate", Lm(kFileSystem, L"NTFSDisableLastAccessUpdate"),
        V::DWord(0), V::DWord(1), false, L"Datum des letzten Zugriffs auf Verzeichnisse nicht mehr merken"));
    // The system-managed and user-managed forms of newer Windows read as what they mean.
    AlsoReads(lastAccess.row, 0, {V::DWord(0x80000000), V::DWord(0x80000002)});
    AlsoReads(lastAccess.row, 1, {V::DWord(0x80000001), V::DWord(0x80000003)});
    return {
        L"DRIVES",
        {
            DriveMask(12, L"ListView_AutorunDrives", Cu(kPolicyExplorer, L"NoDriveAutoRun"), true,
                      L"Markierte Laufwerke sollen Medienwechsel melden:"),
            DriveMask(13, L"ListView_NoDrives", Cu(kPolicyExplorer, L"NoDrives"), false,
                      L"Markierte Laufwerke sollen auf dem Arbeitsplatz versteckt werden:"),
            Text(12, L"Edit_AudioCD", Cr(L"AudioCD\\shell\\play\\command", L""), L"Audio-CD abspielen mit:",
                 false, true),
            Keep(Box(12, L"CheckBox_NoCDBurning_CX10", Cu(kPolicyExplorer, L"NoCDBurning"), V::DWord(0),
                     V::DWord(1), false, L"In Windows eingebaute Funktionen zum CD-Brennen abschalten")),
            BoxAbsent(
                14, L"CheckBox_ForceGuest", Lm(L"SYSTEM\\CurrentControlSet\\Control\\Lsa", L"ForceGuest"),
                false, V::DWord(0), V::DWord(1), false,
                L"Erweiterte Sicherheitseinstellungen für NTFS-Freigaben aktivieren (ab Windows XP Pro)"),
            Box(14, L"CheckBox_NtfsDisable8dot3NameCreation",
                Lm(kFileSystem, L"NtfsDisable8dot3NameCreation"), V::DWord(0), V::DWord(1), true,
                L"Zusätzliche Erstellung von DOS-Dateinamen nach Muster 8.3 abschalten"),
            lastAccess,
            Keep(Box(14, L"CheckBox_NoResolveTrack", Lm(kPolicyExplorer, L"NoResolveTrack"), V::DWord(0),
                     V::DWord(1), false,
                     L"Bei verwaisten Verknüpfungen nicht automatisch nach der verknüpften Datei suchen")),
            CacheSize(24, L"AdvSpinEdit_IoPageLockLimit", Lm(kMemory, L"IoPageLockLimit"), 512, 262144,
                      L"Windows soll die Cachegrösse festlegen", L"Cachegrösse manuell festlegen:"),
            CacheSize(24, L"AdvSpinEdit_FileNameCache", Lm(kFileSystem, L"FileNameCache"), 128, 4096,
                      L"Windows soll die Grösse des Dateinamen-Caches festlegen",
                      L"Dateinamen-Cache manuell festlegen:"),
            CacheSize(24, L"AdvSpinEdit_PathCache", Lm(kFileSystem, L"PathCache"), 8, 512,
                      L"Windows soll die Grösse des Pfad-Caches festlegen", L"Pfad-Cache manuell festlegen:"),
        }};
}

TweakFamily System() {
    TweakItem cache;
    cache.sheet = 15;
    cache.row = ChoiceRow(L"RadioButton_Systemcache", Lm(kMemory, L"LargeSystemCache"),
                          {V::DWord(0), V::DWord(1)}, 0);
    cache.stateCaptions = {L"Arbeitsspeichernutzung auf Anwendungen optimieren (Standard)",
                           L"Arbeitsspeichernutzung auf Systemcache (Dienste) optimieren"};
    TweakItem wait;
    wait.sheet = 18;
    wait.row = NumberRow(L"SpinEdit_AutoEndTasks", Cu(kDesktop, L"WaitToKillAppTimeout"), RowKind::Text, 100,
                         999999, 10000);
    wait.caption = L"Millisekunden beenden wenn Anwendung nicht reagiert";
    const wchar_t* ntVersion = L"Software\\Microsoft\\Windows NT\\CurrentVersion";
    std::vector<TweakItem> items{
        NoCase(BoxAbsent(15, L"CheckBox_BootDefrag",
                         Lm(L"SOFTWARE\\Microsoft\\Dfrg\\BootOptimizeFunction", L"Enable"), true,
                         V::Text(L"N"), V::Text(L"Y"), true,
                         L"Windows Boot-Defragmentierung aktivieren (empfohlen)")),
        Box(15, L"CheckBox_AutoReboot",
            Lm(L"SYSTEM\\CurrentControlSet\\Control\\CrashControl", L"AutoReboot"), V::DWord(0), V::DWord(1),
            false, L"Bei sehr schweren Systemfehlern (Blue Screen) Computer neu starten"),
        cache,
        Keep(Text(15, L"LabeledEdit_User", Lm(ntVersion, L"RegisteredOwner"), L"Benutzername", false, true)),
        Keep(Text(15, L"LabeledEdit_Firma", Lm(ntVersion, L"RegisteredOrganization"), L"Firma", false, true)),
        Box(16, L"CheckBox_ClearPageFileAtShutdown", Lm(kMemory, L"ClearPageFileAtShutdown"), V::DWord(0),
            V::DWord(1), false, L"Auslagerungsdatei bei Herunterfahren löschen"),
        Box(16, L"CheckBox_NoRecentDocsHistory_CX7", Cu(kPolicyExplorer, L"NoRecentDocsHistory"), V::DWord(0),
            V::DWord(1), false, L"Diesem Ordner keine Objekte mehr hinzufügen"),
        Box(16, L"CheckBox_ClearRecentDocsOnExit_CX7", Cu(kPolicyExplorer, L"ClearRecentDocsOnExit"),
            V::DWord(0), V::DWord(1), false,
            L"Ordnerinhalt bei Beenden von Windows löschen (verlangsamt den Neustart)"),
        Text(17, L"JvDirectoryEdit_SourcePath",
             Lm(L"Software\\Microsoft\\Windows\\CurrentVersion\\Setup", L"SourcePath"),
             L"Installationsdateien:", true, true),
    };
    const struct {
        const wchar_t* id;
        const wchar_t* name;
        const wchar_t* caption;
    } folders[] = {
        {L"JvDirectoryEdit_Favorites", L"Favorites", L"Favoriten:"},
        {L"JvDirectoryEdit_OwnFiles", L"Personal", L"Eigene Dateien:"},
        {L"JvDirectoryEdit_OwnPictures", L"My Pictures", L"Eigene Bilder:"},
        {L"JvDirectoryEdit_OwnMusic", L"My Music", L"Eigene Musik:"},
        {L"JvDirectoryEdit_OwnVideos", L"My Video", L"Eigene Videos:"},
        {L"JvDirectoryEdit_SendTo", L"SendTo", L"Senden an:"},
        {L"JvDirectoryEdit_Templates", L"Templates", L"Vorlagen:"},
    };
    for (const auto& folder : folders) {
        items.push_back(Text(17, folder.id, Cu(kShellFolders, folder.name), folder.caption, false, true));
    }
    items.push_back(
        NoCase(Box(18, L"CheckBox_AutoEndTasks", Cu(kDesktop, L"AutoEndTasks"), V::Text(L"0"), V::Text(L"1"),
                   false, L"Anwendungen, die nicht mehr reagieren (abgestürzt sind), automatisch beenden")));
    items.push_back(wait);
    const wchar_t* oem = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation";
    items.push_back(
        Only(Text(11, L"Edit_Oem1", Lm(oem, L"Manufacturer"), L"Hersteller", true, true), kVista, 0));
    items.push_back(Only(
        Text(11, L"Edit_Oem2", Lm(oem, L"Model"), L"Modell , zusätzliche Angaben", true, true), kVista, 0));
    items.push_back(Box(18, L"CheckBox_AutoRestartShell", Lm(kWinlogon, L"AutoRestartShell"), V::DWord(0),
                        V::DWord(1), false, L"Nur Explorer statt gesamtes System neu starten"));
    items.push_back(Only(
        BoxAbsent(18, L"CheckBox_NukeOnDelete",
                  Lm(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\BitBucket", L"NukeOnDelete"),
                  false, V::DWord(1), V::DWord(0), false,
                  L"Dateien, die in den Papierkorb verschoben werden, sofort löschen"),
        0, kWinXPMax));
    return {L"SYSTEM", std::move(items)};
}

// The desktop's objects: a value per object under HideDesktopIcons (1 = hidden), and/or a key under
// the desktop's name space (present = shown); an object of both kinds has one box for both rows.
void AddDesktopObjects(std::vector<TweakItem>& items) {
    const std::wstring hide = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\HideDesktopIcons\\";
    const std::wstring space =
        L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Desktop\\NameSpace\\";
    const struct {
        const wchar_t* id;
        const wchar_t* clsid;
        int kind;  // 0 hidden value, 1 name-space key, 2 both
        bool shown;
        bool xpOnly;
        const wchar_t* caption;
    } objects[] = {
        {L"ListView_Desktop_MyComputer", L"{20D04FE0-3AEA-1069-A2D8-08002B30309D}", 0, false, false,
         L"Arbeitsplatz"},
        {L"ListView_Desktop_Network", L"{208D2C60-3AEA-1069-A2D7-08002B30309D}", 0, false, true,
         L"Netzwerkumgebung"},
        {L"ListView_Desktop_Printers", L"{2227A280-3AEA-1069-A2DE-08002B30309D}", 1, false, false,
         L"Drucker und Faxgeräte"},
        {L"ListView_Desktop_Personal", L"{450D8FBA-AD25-11D0-98A8-0800361B1103}", 1, true, true,
         L"Eigene Dateien"},
        {L"ListView_Desktop_Tasks", L"{D6277990-4C6A-11CF-8D87-00AA0060F5BF}", 1, false, true,
         L"Geplante Tasks"},
        {L"ListView_Desktop_Connections", L"{7007ACC7-3202-11D1-AAD2-00805FC1270E}", 1, false, false,
         L"Netzwerkverbindungen"},
        {L"ListView_Desktop_RecycleBin", L"{645FF040-5081-101B-9F08-00AA002F954E}", 2, true, false,
         L"Papierkorb"},
        {L"ListView_Desktop_Scanners", L"{E211B736-43FD-11D1-9EFB-0000F8757FCD}", 1, false, true,
         L"Scanner und Kameras"},
        {L"ListView_Desktop_Fonts", L"{D20EA4E1-3957-11d2-A40B-0C5020524152}", 1, false, true,
         L"Schriftarten"},
        {L"ListView_Desktop_Tools", L"{D20EA4E1-3957-11d2-A40B-0C5020524153}", 1, false, false,
         L"Verwaltung"},
    };
    for (const auto& object : objects) {
        const int maxVersion = object.xpOnly ? kWinXPMax : 0;
        if (object.kind != 1) {
            TweakItem item = Box(20, object.id, Cu(hide + L"NewStartPanel", object.clsid), V::DWord(1),
                                 V::DWord(0), object.shown, object.caption);
            item.row.twins.push_back(Cu(hide + L"ClassicStartMenu", object.clsid));
            item.row.maxVersion = maxVersion;
            items.push_back(std::move(item));
        }
        if (object.kind != 0) {
            TweakItem item =
                Box(20, object.kind == 2 ? L"ListView_Desktop_RecycleBin_NameSpace" : object.id,
                    Lm(space + object.clsid, L""), V::Absent(), V::Key(), object.shown, object.caption);
            item.row.maxVersion = maxVersion;
            if (object.kind == 2)
                item.sameControlAs = object.id;
            items.push_back(std::move(item));
        }
    }
}

TweakFamily Explorer() {
    TweakItem shadow = Box(19, L"CheckBox_MenuSchatten", Cu(kDesktop, L"UserPreferencesMask"), V::DWord(0),
                           V::DWord(4), true, L"Schatten unter allen Menüs (in allen Fenstern) anzeigen");
    shadow.row.kind = RowKind::Bits;  // its own bit of byte 2, the other settings of the mask kept
    shadow.row.byteIndex = 2;
    shadow.row.bitMask = 0x04;
    TweakItem link = Box(19, L"CheckBox_LNKsmit", Cu(kExplorer, L"link"), V::DWord(0), V::DWord(0x1E), true,
                         L"Neue Verknüpfungen mit Zusatz \"Verknüpfung mit...\" erstellen");
    link.row.kind = RowKind::Bits;
    link.row.byteIndex = 0;
    AlsoReads(link.row, 1, {V::DWord(0x16), V::DWord(0x28)});
    TweakItem adminTools =
        Only(NoCase(Box(21, L"CheckBox_StartMenuAdminTools", Cu(kAdvanced, L"StartMenuAdminTools"),
                        V::Text(L"NO"), V::Text(L"YES"), false,
                        L"Programmgruppe \"Verwaltung\" im Startmenü anzeigen (nur für "
                        L"Administrator-Konten)")),
             0, kVista);
    AlsoReads(adminTools.row, 0, {V::DWord(0)});
    AlsoReads(adminTools.row, 1, {V::DWord(1)});
    TweakItem delay;
    delay.sheet = 21;
    delay.row =
        NumberRow(L"SpinEdit_MenuShowDelay", Cu(kDesktop, L"MenuShowDelay"), RowKind::Text, 1, 9999, 400);
    delay.row.states = {RowState{V::Absent(), {V::Text(L"400")}}, RowState{V::Text(L"60000"), {}},
                        RowState{V::Text(L"0"), {}}};
    delay.row.defaultState = 0;
    delay.row.maxVersion = kWinXPMax;
    delay.look = ItemLook::ChoiceNumber;
    delay.stateCaptions = {L"Windows-Standard verwenden (400 Millisekunden)",
                           L"Programmgruppen nicht automatisch öffnen (Mausklick nötig)",
                           L"Programmgruppen ohne Verzögerung öffnen"};
    delay.caption = L"Nach einer bestimmten Zeitspanne öffnen:";
    delay.unit = L"ms";
    std::vector<TweakItem> items{
        shadow,
        NoCase(Only(Box(19, L"CheckBox_LNKs_CX6",
                        Lm(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Icons", L"29"),
                        V::Text(L"imageres.dll,-121"), V::Absent(), true,
                        L"Verknüpfungen im Symbol (als kleinen Pfeil) darstellen"),
                    kWin7, 0)),
        Box(19, L"CheckBox_PIFs", Cr(L"Piffile", L"IsShortCut"), V::Absent(), V::Text(L""), true,
            L"Verknüpfungen zu DOS-Anwendungen (PIF-Dateien) im Symbol darstellen"),
        link,
        Box(19, L"CheckBox_FontSmoothing", Cu(kDesktop, L"FontSmoothing"), V::Text(L"0"), V::Text(L"2"),
            false, L"Bildschirmschriften glätten"),
        Only(Text(19, L"JvFilenameEdit_BackBitmapShell",
                  Cu(L"Software\\Microsoft\\Internet Explorer\\Toolbar", L"BackBitmapShell"),
                  L"Hintergrundbild der Toolbar in Explorerfenstern (nur Windows XP):", true, false),
             0, kWinXPMax),
        Box(20, L"CheckBox_PaintDesktopVersion", Cu(kDesktop, L"PaintDesktopVersion"), V::DWord(0),
            V::DWord(1), false, L"Windows-Version in der rechten, unteren Ecke auf dem Desktop anzeigen"),
        Box(21, L"CheckBox_Start_NotifyNewApps", Cu(kAdvanced, L"Start_NotifyNewApps"), V::DWord(0),
            V::DWord(1), true, L"Neu installierte Anwendungen im Startmenü farbig hervorheben"),
        adminTools,
        delay,
        Only(NoCase(
                 BoxAbsent(21, L"CheckBox_StartMenuScrollPrograms", Lm(kAdvanced, L"StartMenuScrollPrograms"),
                           false, V::Text(L"Yes"), V::Text(L"NO"), false,
                           L"Startmenü -> \"Alle Programme\" soll scrollbar sein (nur Windows 2000 / XP)")),
             0, kWinXPMax),
        Only(BoxAbsent(21, L"CheckBox_NoUserNameInStartMenu_CX6",
                       Cu(kPolicyExplorer, L"NoUserNameInStartMenu"), true, V::DWord(1), V::DWord(0), true,
                       L"Name des aktuellen Benutzers im Startmenü anzeigen (nur Windows 2000 / XP)"),
             0, kWinXPMax),
        Box(22, L"CheckBox_EnableBalloonTips", Cu(kAdvanced, L"EnableBalloonTips"), V::DWord(0), V::DWord(1),
            true,
            L"Allgemeine Meldungen (\"Neue Hardware gefunden\", \"Windows-Aktivierung\" etc.) zulassen"),
        BoxAbsent(22, L"CheckBox_NoLowDiskSpaceChecks", Cu(kPolicyExplorer, L"NoLowDiskSpaceChecks"), true,
                  V::DWord(1), V::DWord(0), true,
                  L"Meldung \"Sehr wenig Speicherplatz auf Laufwerk...\" zulassen"),
        Box(22, L"CheckBox_EnableAutoTray", Cu(kExplorer, L"EnableAutoTray"), V::DWord(0), V::DWord(1), true,
            L"Symbole von nicht aktiven Anwendungen ausblenden"),
        Only(BoxAbsent(22, L"CheckBox_HideClock", Cu(kPolicyExplorer, L"HideClock"), true, V::DWord(1),
                       V::DWord(0), true, L"Uhrzeit einblenden"),
             0, kWinXPMax),
        BoxAbsent(22, L"CheckBox_NoTrayItemsDisplay", Cu(kPolicyExplorer, L"NoTrayItemsDisplay"), false,
                  V::DWord(1), V::DWord(0), false, L"Alle Symbole entfernen (ausser der Uhr)"),
        BoxAbsent(
            23, L"CheckBox_DesktopProcess", Cu(kExplorer, L"DesktopProcess"), false, V::DWord(1), V::DWord(0),
            false,
            L"Desktop und Taskleiste in eigenem Prozess starten (stabiler, kostet jedoch mehr Speicher)"),
        Box(23, L"CheckBox_PersistBrowsers", Cu(kAdvanced, L"PersistBrowsers"), V::DWord(0), V::DWord(1),
            false, L"Bei Neustart alle zuletzt geöffneten Explorer-Fenster wieder anzeigen"),
    };
    AddDesktopObjects(items);
    return {L"EXPLORER", std::move(items)};
}

TweakFamily Vista() {
    TweakItem admin = Box(25, L"CheckBox_Vista_ConsentPromptBehaviorAdmin",
                          Lm(kPolicySystem, L"ConsentPromptBehaviorAdmin"), V::DWord(2), V::DWord(0), false,
                          L"Zustimmung (\"Fortsetzen\") automatisch erteilen für Administratoren");
    // Every asking behaviour (5 is the default of newer Windows) shows as "not automatic".
    AlsoReads(admin.row, 0, {V::DWord(1), V::DWord(3), V::DWord(4), V::DWord(5)});
    TweakItem user = Box(25, L"CheckBox_Vista_ConsentPromptBehaviorUser",
                         Lm(kPolicySystem, L"ConsentPromptBehaviorUser"), V::DWord(1), V::DWord(0), false,
                         L"Zustimmung (\"Fortsetzen\") automatisch erteilen für normale Benutzer");
    AlsoReads(user.row, 0, {V::DWord(3)});
    TweakItem bin;
    bin.sheet = 20;
    bin.row = CheckRow(L"CheckBox_Vista_DeleteableRecycleBin",
                       Cr(L"CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}\\Shell\\Delete", L""), V::Key(),
                       V::Absent(), true);
    bin.caption = L"Papierkorb-Symbol kann vom Desktop gelöscht werden (ab Windows Vista)";
    std::vector<TweakItem> items{
        Box(25, L"CheckBox_Vista_EnableLUA", Lm(kPolicySystem, L"EnableLUA"), V::DWord(0), V::DWord(1), true,
            L"Benutzerkontensteuerung (UAC) verwenden"),
        admin,
        user,
        Box(25, L"CheckBox_Vista_PromptOnSecureDesktop", Lm(kPolicySystem, L"PromptOnSecureDesktop"),
            V::DWord(0), V::DWord(1), true,
            L"UAC-Abfragen auf dem sicheren (abgedunkelten) Desktop anzeigen"),
        bin,
        Only(Box(26, L"CheckBox_Vista_Aero_Animations", Cu(kDwm, L"Animations"), V::DWord(0), V::DWord(1),
                 true, L"Animationseffekte anzeigen"),
             kVista, kWin7),
        Only(Box(26, L"CheckBox_Vista_Aero_AnimationsShiftKey", Cu(kDwm, L"AnimationsShiftKey"), V::DWord(0),
                 V::DWord(1), false, L"Animationseffekte in Zeitlupe anzeigen"),
             kVista, kWin7),
        Only(Box(26, L"CheckBox_Vista_Aero_EnableMachineCheck", Cu(kDwm, L"EnableMachineCheck"), V::DWord(0),
                 V::DWord(1), true, L"Grafikkarte prüfen auf \"Aero\" Glass-Oberfläche"),
             kVista, kWin7),
        Text(27, L"Edit_WindowsMail_WindowTitle", Cu(kMail, L"WindowTitle"), L"Fenstertitel verwenden:", true,
             false),
        Box(27, L"CheckBox_WindowsMail_NoSplash", Cu(kMail, L"NoSplash"), V::DWord(1), V::DWord(0), true,
            L"Splash-Screen während des Ladens von Windows Mail anzeigen"),
        Box(27, L"CheckBox_WindowsMail_ShowAdvMailSend", Cu(kMail, L"Show Adv Mail Send"), V::DWord(0),
            V::DWord(1), false, L"Blindkopie-Feld (BCC) zeigen beim Erstellen einer E-Mail"),
    };
    for (TweakItem& item : items) {
        if (item.row.minVersion == 0) {
            item.row.minVersion = kVista;  // nothing of this family exists before Vista
        }
    }
    return {L"VISTA", std::move(items)};
}

TweakItem CheckNumber(int sheet,
                      const wchar_t* id,
                      RowLocation at,
                      std::int64_t min,
                      std::int64_t max,
                      std::int64_t number,
                      RowValue off,
                      const wchar_t* caption,
                      const wchar_t* unit) {
    TweakItem item;
    item.sheet = sheet;
    item.row = NumberRow(id, std::move(at), RowKind::DWord, min, max, number);
    item.row.states = {RowState{std::move(off), {}}};
    item.look = ItemLook::CheckNumber;
    item.caption = caption;
    item.unit = unit;
    return item;
}

TweakItem Choice(int sheet,
                 const wchar_t* id,
                 RowLocation at,
                 std::vector<RowValue> values,
                 int byDefault,
                 std::vector<std::wstring> captions) {
    TweakItem item;
    item.sheet = sheet;
    item.row = ChoiceRow(id, std::move(at), std::move(values), byDefault);
    item.stateCaptions = std::move(captions);
    return item;
}

TweakFamily Newer(const TweakContext& c) {
    const wchar_t* complete = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoComplete";
    const wchar_t* fs = L"System\\CurrentControlSet\\Control\\FileSystem";
    TweakItem count =
        CheckNumber(4, L"AdvSpinEdit_AutoLogonCount", Lm(kWinlogon, L"AutoLogonCount"), 1, 9999, 10,
                    V::Absent(), L"Die Anzahl der automatischen Anmeldungen begrenzen auf:", L"");
    AlsoReads(count.row, 0, {V::DWord(0)});
    TweakItem mft =
        Choice(39, L"RadioButton_NtfsMftZoneReservation", Lm(fs, L"NtfsMftZoneReservation"),
               {V::Absent(), V::DWord(2), V::DWord(3), V::DWord(4)}, 0,
               {L"Wenig Speicherplatz reservieren (Standard)", L"Mittlere Menge an Speicherplatz reservieren",
                L"Viel Speicherplatz reservieren", L"Maximale Menge an Speicherplatz reservieren"});
    AlsoReads(mft.row, 0, {V::DWord(1)});
    TweakItem peek = CheckNumber(
        26, L"AdvSpinEdit_Win7_AeroPeekHoverTime", Cu(kAdvanced, L"DesktopLivePreviewHoverTime"), 1, 999999,
        1000, V::DWord(0), L"Aero Peek verwenden", L"Millisekunden bis die Desktop-Vorschau erscheinen soll");
    peek.row.states.push_back(RowState{V::Absent(), {V::DWord(1000)}});  // 1000 ms is what Windows assumes
    peek.row.defaultState = 1;
    peek.row.minVersion = kWin7;
    peek.row.maxVersion = kWin7;
    TweakItem thumbs;
    thumbs.sheet = 41;
    thumbs.row = NumberRow(L"AdvSpinEdit_Win7_ThumbnailLivePreviewHoverTime",
                           Cu(kAdvanced, L"ThumbnailLivePreviewHoverTime"), RowKind::DWord, 0, 999999, 1000);
    thumbs.row.states = {RowState{V::Absent(), {V::DWord(1000)}}};
    thumbs.row.defaultState = 0;
    thumbs.row.minVersion = kWin7;
    thumbs.look = ItemLook::ChoiceNumber;
    thumbs.stateCaptions = {L"Vorschau nach der Standard-Wartezeit zeigen (1000 Millisekunden)"};
    thumbs.caption = L"Millisekunden warten bis Vorschau gezeigt wird:";
    thumbs.unit = L"ms";
    TweakItem group;
    group.sheet = 40;
    group.row = NumberRow(L"AdvSpinEdit_TaskbarGroupSize", Cu(kAdvanced, L"TaskbarGroupSize"), RowKind::DWord,
                          2, 9999, 2);
    group.row.states = {RowState{V::DWord(0), {}}, RowState{V::DWord(1), {}}};
    group.row.defaultState = 0;
    group.row.minVersion = kWin7;
    group.look = ItemLook::ChoiceNumber;
    group.stateCaptions = {L"Am seltensten genutzte Anwendungen zuerst gruppieren",
                           L"Anwendungen mit den meisten Fenstern zuerst gruppieren"};
    group.caption = L"Automatisch gruppieren ab mindestens Fenstern:";
    std::vector<TweakItem> items;
    items.push_back(count);
    items.push_back(Box(5, L"CheckBox_VerboseStatus", Lm(kPolicySystem, L"VerboseStatus"), V::DWord(0),
                        V::DWord(1), false, L"Zusätzliche Statusmeldungen beim An- und Abmelden zeigen"));
    items.push_back(Only(
        BoxAbsent(37, L"CheckBox_DontDisplayLastUserName", Lm(kWinlogon, L"DontDisplayLastUserName"), false,
                  V::DWord(1), V::DWord(0), false, L"Kontoname des zuletzt angemeldeten Benutzers verbergen"),
        0, kWinXPMax));
    items.push_back(
        NoCase(Box(7, L"CheckBox_IE_AppendCompletion", Cu(complete, L"Append Completion"), V::Text(L"no"),
                   V::Text(L"yes"), true, L"URLs automatisch ergänzen bei Eingabe in der Adressleiste")));
    items.push_back(NoCase(
        Box(7, L"CheckBox_IE_AutoSuggest", Cu(complete, L"AutoSuggest"), V::Text(L"no"), V::Text(L"yes"),
            true, L"Bei Eingabe einer URL eine Liste mit Vorschlägen zu ähnlichen URLs zeigen")));
    items.push_back(
        Box(7, L"CheckBox_IE_AutoCorrect",
            Cu(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Band\\Address", L"AutoCorrect"),
            V::DWord(0), V::DWord(1), true, L"Tippfehler in der Adressleiste automatisch korrigieren"));
    // Where Internet Explorer puts downloaded ActiveX objects: two values that say the same.
    const std::wstring settings = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    TweakItem activeX = Text(9, L"AdvDirectoryEdit_ActiveXCache", Lm(settings, L"ActiveXCache"),
                             L"ActiveX-Objekte in diesen Ordner runterladen:", false, true);
    activeX.row.defaultText = c.windowsFolder + L"\\Downloaded Program Files";
    activeX.row.twins.push_back(Lm(settings + L"\\ActiveX Cache", L"0"));
    if (c.wow64Twins) {
        const std::wstring wow =
            L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
        activeX.row.twins.push_back(Lm(wow, L"ActiveXCache"));
        activeX.row.twins.push_back(Lm(wow + L"\\ActiveX Cache", L"0"));
    }
    items.push_back(activeX);
    items.push_back(
        Keep(Text(17, L"DirectoryEdit_Cookies", Cu(kShellFolders, L"Cookies"), L"Cookies:", false, true)));
    items.push_back(
        Keep(Text(17, L"DirectoryEdit_Cache", Cu(kShellFolders, L"Cache"), L"Browser-Cache:", false, true)));
    items.push_back(mft);
    items.push_back(
        Only(Box(26, L"HTMLCheckBox_Win7_AeroSnap", Cu(kDesktop, L"WindowArrangementActive"), V::Text(L"0"),
                 V::Text(L"1"), true, L"Aero Snap verwenden (Fenster am Bildschirmrand anordnen)"),
             kWin7, 0));
    items.push_back(
        Only(Box(26, L"HTMLCheckBox_Win7_AeroShake", Cu(kDesktop, L"DockMoving"), V::Text(L"0"),
                 V::Text(L"1"), true, L"Aero Shake verwenden (andere Fenster durch Schütteln minimieren)"),
             kWin7, 0));
    items.push_back(peek);
    items.push_back(Box(40, L"CheckBox_TaskbarGlomming", Cu(kAdvanced, L"TaskbarGlomming"), V::DWord(0),
                        V::DWord(1), true, L"Ähnliche Elemente gruppieren"));
    items.push_back(group);
    items.push_back(
        Only(Box(41, L"HTMLCheckBox_Win7_ThumbnailPreview", Cu(kAdvanced, L"DisablePreviewWindow"),
                 V::DWord(1), V::DWord(0), true,
                 L"Thumbnail-Vorschau für geöffnete Fenster einer Anwendung aus der Superbar zeigen"),
             kWin7, 0));
    items.push_back(thumbs);
    items.push_back(Only(Box(41, L"HTMLCheckBox_Win7_TaskbarSmallIcons", Cu(kAdvanced, L"TaskbarSmallIcons"),
                             V::DWord(0), V::DWord(1), false, L"Kleine Symbole verwenden"),
                         kWin7, 0));
    items.push_back(
        Only(Choice(41, L"AdvOfficeRadioButton_Win7_TaskbarGlomLevel_", Cu(kAdvanced, L"TaskbarGlomLevel"),
                    {V::DWord(0), V::DWord(1), V::DWord(2)}, 0,
                    {L"Immer gruppieren und Beschriftungen ausblenden (Standard)",
                     L"Nur gruppieren, wenn die Superbar voll ist", L"Niemals gruppieren"}),
             kWin7, 0));
    items.push_back(Only(
        Choice(
            42, L"AdvOfficeRadioButton_Superfetch",
            Lm(L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management\\PrefetchParameters",
               L"EnableSuperFetch"),
            {V::DWord(0), V::DWord(1), V::DWord(2), V::DWord(3)}, 3,
            {L"Superfetch komplett deaktivieren", L"Nur das Starten von Anwendungen beschleunigen",
             L"Nur den Bootvorgang beschleunigen",
             L"Das Starten von Anwendungen und den Bootvorgang beschleunigen (Standard)"}),
        kVista, 0));
    return {L"NEWCX7", std::move(items)};
}

TweakFamily Win8() {
    const wchar_t* switcher = L"Software\\Microsoft\\Windows\\CurrentVersion\\ImmersiveShell\\Switcher";
    TweakItem parallax;
    parallax.sheet = 47;
    parallax.row = NumberRow(
        L"AdvSpinEdit_Win8_Parallax",
        Cu(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\VisualEffects\\Accent", L"Parallax"),
        RowKind::DWord, 0, 1000, 5);
    parallax.row.states = {RowState{V::Absent(), {}}};
    parallax.row.defaultState = 0;
    parallax.row.minVersion = kWin8;
    parallax.look = ItemLook::ChoiceNumber;
    parallax.stateCaptions = {L"Windows-Standard verwenden (entspricht dem Wert 5)"};
    parallax.caption = L"Parallax-Effekt anpassen:";
    parallax.unit = L"(0 = aus)";
    return {
        L"WIN8",
        {
            parallax,
            Only(CheckNumber(48, L"AdvSpinEdit_MouseCloseThreshold", Cu(switcher, L"MouseCloseThreshold"), 1,
                             1000, 1000, V::Absent(), L"Nötige Bewegung mit der Maus festlegen", L"(1-1000)"),
                 kWin8, 0),
            Only(CheckNumber(48, L"AdvSpinEdit_TouchCloseThreshold", Cu(switcher, L"TouchCloseThreshold"), 1,
                             1000, 1000, V::Absent(),
                             L"Nötige Bewegung mit dem Finger (Touchscreen/pad) festlegen", L"(1-1000)"),
                 kWin8, 0),
        }};
}

TweakFamily InternetExplorer(const TweakContext& c) {
    const wchar_t* is = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    const wchar_t* ua = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\User Agent";
    const wchar_t* main = L"Software\\Microsoft\\Internet Explorer\\Main";
    const wchar_t* res = L"Software\\Policies\\Microsoft\\Internet Explorer\\Restrictions";
    const wchar_t* cpl = L"Software\\Policies\\Microsoft\\Internet Explorer\\Control Panel";
    auto limit = [&](const wchar_t* id, const wchar_t* name, std::uint32_t standard, const wchar_t* caption) {
        TweakItem item;
        item.sheet = 44;
        item.row = NumberRow(id, Cu(is, name), RowKind::DWord, 1, 999, standard);
        item.row.states = {RowState{V::Absent(), {V::DWord(standard), V::DWord(0)}}};
        item.row.defaultState = 0;
        item.row.keepOnDefaults = true;
        item.caption = caption;
        return item;
    };
    auto agent = [&](const wchar_t* id, const wchar_t* name, const std::wstring& standard,
                     const wchar_t* caption) {
        TweakItem item = Text(31, id, Cu(ua, name), caption, false, false);
        item.row.states = {RowState{V::Absent(), {V::Text(standard), V::Text(L"")}}};
        item.row.defaultState = 0;
        return item;
    };
    TweakItem compatible =
        Box(31, L"Checkbox_IE_UserAgent_Compatible", Cu(ua, L"Compatible"), V::Text(L""), V::Absent(), true,
            L"Browser als \"Kompatibilitäts\"-fähig melden (verbessert die Kompatibilität)");
    AlsoReads(compatible.row, 1, {V::Text(L"compatible")});
    compatible.row.ignoreCase = true;
    TweakItem title = Only(Text(7, L"Edit_WindowTitle_IE", Cu(main, L"Window Title"),
                                L"Fenstertitel verwenden (ab IE10 nicht mehr verfügbar):", true, false),
                           0, kWin7);
    AlsoReads(title.row, 0, {V::Text(L"Microsoft Internet Explorer")});
    TweakItem editor =
        Text(9, L"AdvFileNameEdit_EditorName",
             Lm(L"SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name", L""),
             L"Ansicht->Quelltext aufrufen mit:", false, false);
    editor.row.states = {RowState{V::Absent(), {V::Text(L"notepad.exe"), V::Text(L"")}}};
    editor.row.defaultState = 0;
    TweakItem download = Only(Text(9, L"AdvDirectoryEdit_DownloadDir",
                                   Cu(L"Software\\Microsoft\\Internet Explorer", L"Download Directory"),
                                   L"Fester Speicherort für alle Downloads:", true, false),
                              0, kWin7);
    download.row.twins.push_back(Cu(main, L"Save Directory"));
    std::vector<TweakItem> items{
        limit(L"SpinEdit_IE_HTTP11", L"MaxConnectionsPerServer", 2, L"Maximale Verbindungen über HTTP 1.1:"),
        limit(L"SpinEdit_IE_HTTP10", L"MaxConnectionsPer1_0Server", 4,
              L"Maximale Verbindungen über HTTP 1.0:"),
        agent(L"Edit_IE_UserAgent_ID", L"", L"Mozilla/4.0", L"Kennung:"),
        agent(L"Edit_IE_UserAgent_Version", L"Version", c.ieVersionText, L"Kompatibel mit:"),
        agent(L"Edit_IE_UserAgent_Platform", L"Platform", c.platformText, L"Betriebssystem:"),
        compatible,
        Box(9, L"CheckBox_NoUpdateCheck", Cu(main, L"NoUpdateCheck"), V::DWord(1), V::DWord(0), true,
            L"Internet Explorer soll automatisch nach Updates im Internet suchen (wenn online)"),
        Box(6, L"CheckBox_Persistent",
            Cu(L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache", L"Persistent"),
            V::DWord(1), V::DWord(0), false,
            L"Inhalt von \"Temporäre Internet Dateien\" bei Beenden des Browsers löschen"),
        Box(6, L"CheckBox_EnableNegotiate", Cu(is, L"EnableNegotiate"), V::DWord(0), V::DWord(1), true,
            L"Windows-Authentifizierung aktiv ; erlaubt es den Computer zu identifizieren"),
        BoxAbsent(9, L"CheckBox_NoScheduledUpdates",
                  Cu(L"Software\\Microsoft\\Windows\\CurrentVersion\\Webcheck", L"NoScheduledUpdates"), true,
                  V::DWord(1), V::DWord(0), true,
                  L"Geplante Updates ausführen (auch wenn automatische Updates deaktiviert sind)"),
        title,
        Only(Text(38, L"AdvFileNameEdit_IEBackBitmap",
                  Cu(L"Software\\Microsoft\\Internet Explorer\\Toolbar", L"BackBitmapIE5"),
                  L"Toolbar-Hintergrundbild (nur bis IE6):", true, false),
             0, kWinXPMax),
        NoCase(Box(7, L"CheckBox_FavIntelliMenus", Cu(main, L"FavIntelliMenus"), V::Text(L"No"),
                   V::Text(L"yes"), true, L"Favoriten: nur häufig benutzte Einträge anzeigen")),
        Only(NoCase(Box(7, L"CheckBox_ShowGoButton", Cu(main, L"ShowGoButton"), V::Text(L"no"),
                        V::Text(L"yes"), true, L"Schaltfläche \"Wechseln zu\" anzeigen")),
             0, kWinXPMax),
        NoCase(Box(7, L"CheckBox_NotifyDownloadComplete", Cu(main, L"NotifyDownloadComplete"), V::Text(L"no"),
                   V::Text(L"yes"), true, L"Benutzer benachrichtigen über Abschluss von Downloads")),
        download,
        editor,
    };
    const struct {
        const wchar_t* id;
        const wchar_t* name;
        const wchar_t* caption;
    } locks[] = {
        {L"CheckBox_NoFileNew", L"NoFileNew", L"Menü \"Datei->Neu->Fenster\" deaktivieren"},
        {L"CheckBox_NoFileOpen", L"NoFileOpen", L"Menü \"Datei->Öffnen\" deaktivieren"},
        {L"CheckBox_NoBrowserSaveAs", L"NoBrowserSaveAs", L"Menü \"Datei->Speichern unter...\" deaktivieren"},
        {L"CheckBox_NoTheaterMode", L"NoTheaterMode", L"Menü \"Ansicht->Vollbild\" deaktivieren"},
        {L"CheckBox_NoFavorites", L"NoFavorites", L"Menü \"Favoriten\" deaktivieren"},
        {L"CheckBox_NoBrowserOptions", L"NoBrowserOptions",
         L"Menü \"Extras->Internetoptionen\" deaktivieren"},
    };
    for (const auto& lock : locks)
        items.push_back(Box(8, lock.id, Lm(res, lock.name), V::DWord(0), V::DWord(1), false, lock.caption));
    items.push_back(Box(8, L"CheckBox_SecurityTab", Lm(cpl, L"SecurityTab"), V::DWord(0), V::DWord(1), false,
                        L"Internetoptionen :  \"Sicherheit\" deaktivieren"));
    items.push_back(
        Only(Box(8, L"CheckBox_ConnectionsTab_CX10", Lm(cpl, L"ConnectionsTab"), V::DWord(0), V::DWord(1),
                 false, L"Internetoptionen : \"Verbindungen\" deaktivieren (ab IE10 nicht mehr verfügbar)"),
             0, kWin7));
    items.push_back(
        Only(Box(8, L"CheckBox_SecChangeSettings_CX10", Lm(cpl, L"SecChangeSettings"), V::DWord(0),
                 V::DWord(1), false,
                 L"Internetoptionen : \"Sicherheit -> Sicherheitsstufe\" deaktivieren (ab IE8 ohne Wirkung)"),
             0, kWinXPMax));
    // Values Internet Explorer also reads from the 32-bit view on 64-bit Windows.
    if (c.wow64Twins) {
        for (TweakItem& item : items) {
            const std::wstring& key = item.row.at.key;
            const bool twinned = item.row.at.root == RowRoot::CurrentUser &&
                                 key.rfind(L"Software\\", 0) == 0 && item.sheet != 44 && item.sheet != 8 &&
                                 item.row.id != L"CheckBox_NoUpdateCheck" &&
                                 item.row.id != L"CheckBox_NoScheduledUpdates";
            if (twinned)
                item.row.twins.push_back(
                    {RowRoot::CurrentUser, L"Software\\Wow6432Node\\" + key.substr(9), item.row.at.name});
        }
    }
    return {L"IE", std::move(items)};
}

TweakFamily MediaPlayer() {
    const wchar_t* mp = L"Software\\Microsoft\\MediaPlayer\\Preferences";
    auto byteBox = [&](const wchar_t* id, const wchar_t* name, std::uint32_t off, std::uint32_t on,
                       const wchar_t* caption) {
        TweakItem item = Box(0, id, Cu(mp, name), V::DWord(off), V::DWord(on), true, caption);
        item.row.kind = RowKind::Bits;  // a single-byte REG_BINARY
        return item;
    };
    return {L"MEDIAPLAYER",
            {
                Box(0, L"CheckBox_UpgradeCodecPrompt", Cu(mp, L"UpgradeCodecPrompt"), V::DWord(0),
                    V::DWord(1), true, L"Codecs automatisch downloaden"),
                byteBox(L"CheckBox_SendUserGUID", L"SendUserGUID", 0, 1,
                        L"Bei Empfang von Streaming Media dürfen Server dieses System identifizieren"),
                byteBox(L"CheckBox_SilentAcquisition", L"SilentAcquisition", 0, 1,
                        L"Benötigte Lizenzen automatisch erwerben"),
                byteBox(L"CheckBox_MediaPlayer_DisableMRU", L"DisableMRU", 1, 0,
                        L"Zuletzt abgespielte Dateien merken (erscheinen im Menü \"Datei\")"),
                Box(0, L"CheckBox_MediaPlayer_MetadataRetrieval", Cu(mp, L"MetadataRetrieval"), V::DWord(0),
                    V::DWord(1), true, L"Fehlende Medieninformationen aus dem Internet abrufen"),
                Box(0, L"CheckBox_MediaPlayer_UsageTracking", Cu(mp, L"UsageTracking"), V::DWord(0),
                    V::DWord(1), true, L"Daten zur Playerverwendung an Microsoft schicken"),
                Text(0, L"Edit_MediaPlayer_TitleBar",
                     Cu(L"Software\\Policies\\Microsoft\\WindowsMediaPlayer", L"TitleBar"),
                     L"Fenstertitel verwenden:", true, false),
            }};
}

TweakFamily Office(const TweakContext& c) {
    const int none = 99999;  // a version no Windows has: the row is unavailable
    const std::wstring office = L"Software\\Microsoft\\Office\\" + c.officeVersion;
    const std::wstring outlook = L"Software\\Microsoft\\Office\\" + c.outlookVersion + L"\\Outlook";
    TweakItem menus = BoxAbsent(
        2, L"CheckBox_AdaptiveMenus_XP", Cu(office + L"\\Common\\Toolbars", L"AdaptiveMenus"), true,
        V::DWord(0), V::DWord(1), true, L"Persönlich angepasste Menüs verwenden in allen Office-Anwendungen");
    TweakItem assistant =
        Box(2, L"CheckBox_AsstState_XP", Cu(L"Software\\Microsoft\\Office\\Common\\Assistant", L"AsstState"),
            V::DWord(21), V::DWord(38), false, L"Office-Assistenten komplett abschalten");
    TweakItem reports =
        Box(2, L"CheckBox_ErrorReport",
            Cu(L"Software\\Policies\\Microsoft\\Office\\" + c.officeVersion + L"\\Common", L"DWNeverUpload"),
            V::DWord(0), V::DWord(1), false, L"Fehlerberichterstattung von Office komplett deaktivieren");
    TweakItem plain = Box(3, L"CheckBox_OutlookXP_ReadAsPlain",
                          Cu(outlook + L"\\Options\\Mail", L"ReadAsPlain"), V::DWord(0), V::DWord(1), false,
                          L"Nicht signierte E-Mails nur als Text darstellen und HTML-Elemente blockieren");
    TweakItem types =
        Text(3, L"CheckListBox_OutlookXP_Level1Remove", Cu(outlook + L"\\Security", L"Level1Remove"),
             L"Markierte Dateitypen in Anhängen blockieren:", true, false);
    types.look = ItemLook::TypeList;
    TweakItem url =
        Text(3, L"Edit_Outlook_URL", Cu(outlook + L"\\Today", L"URL"), L"Diese URL verwenden:", true, false);
    for (TweakItem* item : {&menus, &assistant, &reports})
        if (c.officeVersion.empty())
            item->row.minVersion = none;
    for (TweakItem* item : {&plain, &types, &url})
        if (c.outlookVersion.empty())
            item->row.minVersion = none;
    return {L"MSOFFICE", {menus, assistant, reports, plain, types, url}};
}

TweakFamily OutlookExpress() {
    const wchar_t* oe = L"SOFTWARE\\Microsoft\\Outlook Express";
    return {L"OE",
            {
                Only(Box(1, L"CheckBox_OE_BlockExeAttachments", Lm(oe, L"BlockExeAttachments"), V::Text(L"0"),
                         V::Text(L"1"), false, L"Empfangen von ausführbare Dateien in E-Mails blockieren"),
                     0, kWinXPMax),
                Only(Keep(Box(1, L"CheckBox_OE_NoModifyAccts", Lm(oe, L"No Modify Accts"), V::DWord(0),
                              V::DWord(1), false, L"Änderungen an Konteneinstellungen blockieren")),
                     0, kWinXPMax),
            }};
}

TweakFamily Firefox() {
    // Preferences: the key names the file that holds it ("prefs.js" only, or "user.js" winning).
    auto pref = [](int sheet, const wchar_t* id, const wchar_t* name, bool byDefault,
                   const wchar_t* caption) {
        TweakItem item = Box(sheet, id, {RowRoot::CurrentUser, L"user.js", name}, V::Text(L"false"),
                             V::Text(L"true"), byDefault, caption);
        item.row.ignoreCase = true;
        return item;
    };
    auto number = [](int sheet, const wchar_t* id, const wchar_t* file, const wchar_t* name, std::int64_t min,
                     std::int64_t max, std::int64_t standard, const wchar_t* caption, const wchar_t* unit) {
        TweakItem item;
        item.sheet = sheet;
        item.row = NumberRow(id, {RowRoot::CurrentUser, file, name}, RowKind::Text, min, max, standard);
        item.caption = caption;
        item.unit = unit;
        return item;
    };
    TweakItem spelling = Box(
        30, L"CheckBox_firefox_layout_spellcheckDefault_CX8",
        {RowRoot::CurrentUser, L"user.js", L"layout.spellcheckDefault"}, V::Text(L"1"), V::Text(L"2"), false,
        L"Automatische Rechtschreibprüfung aktivieren (benötigt installiertes Wörterbuch in Firefox)");
    TweakItem close = Choice(
        32, L"RadioButton_FireFox_browser_tabs_closeButtons",
        {RowRoot::CurrentUser, L"user.js", L"browser.tabs.closeButtons"},
        {V::Text(L"0"), V::Text(L"1"), V::Text(L"2"), V::Text(L"3")}, 1,
        {L"Nur auf dem jeweils aktiven Browsertab zeigen", L"Auf jedem Browsertabs zeigen", L"Nicht zeigen",
         L"Eine einzige Schliessen-Schaltfläche oben rechts neben den Browsertabs anzeigen"});
    return {
        L"FIREFOX",
        {
            pref(29, L"CheckBox_FireFox_browser_urlbar_autoFill", L"browser.urlbar.autoFill", false,
                 L"Autovervollständigen für Addressleiste aktivieren"),
            pref(29, L"CheckBox_FireFox_browser_search_openintab", L"browser.search.openintab", false,
                 L"Suchergebnisse in neuem Tab öffnen"),
            pref(29, L"CheckBox_FireFox_browser_urlbar_hideGoButton", L"browser.urlbar.hideGoButton", false,
                 L"Die Schaltfläche \"Wechseln zu\" neben der Addressleiste ausblenden"),
            pref(29, L"CheckBox_Firefox_network_prefetch_next", L"network.prefetch-next", true,
                 L"Vorabrufen von Links um Ladezeit zu verkürzen"),
            pref(30, L"CheckBox_Firefox_browser_blink_allowed", L"browser.blink_allowed", true,
                 L"Blinken von Texten zulassen"),
            number(30, L"AdvSpinEdit_firefox_nglayout_initialpaint_delay", L"user.js",
                   L"nglayout.initialpaint.delay", 0, 10000, 250, L"Verzögerung vor jedem Seitenaufbau:",
                   L"Millisekunden"),
            spelling,
            close,
            pref(32, L"CheckBox_FireFox_browser_tabs_opentabfor_middleclick",
                 L"browser.tabs.opentabfor.middleclick", true,
                 L"Link bei Klick auf mittlere Maustaste in einem neuem Tab öffnen (sonst in neuem Fenster)"),
            number(32, L"AdvSpinEdit_FireFox_browser_tabs_tabMinWidth", L"user.js",
                   L"browser.tabs.tabMinWidth", 0, 10000, 100, L"Mindestbreite für alle Tabs:", L"Pixel"),
            number(45, L"SpinEdit_Firefox_HTTP", L"prefs.js",
                   L"network.http.max-persistent-connections-per-server", 1, 999, 6,
                   L"Maximale HTTP-Verbindungen zu einem Server:", L""),
        }};
}

}  // namespace

std::vector<TweakFamily> TweakFamilies(const TweakContext& context) {
    return {MediaPlayer(), Logon(),        Office(context), OutlookExpress(), InternetExplorer(context),
            Devices(),     Drives(),       System(),        Explorer(),       Vista(),
            Input(),       Newer(context), Win8(),          Firefox()};
}

const std::vector<std::wstring>& OutlookAttachmentTypes() {
    static const std::vector<std::wstring> types = {
        L"ade", L"adp", L"asx", L"bas", L"bat", L"chm", L"cmd", L"com", L"cpl", L"crt", L"exe",
        L"hlp", L"hta", L"inf", L"ins", L"isp", L"js",  L"jse", L"lnk", L"mda", L"mdb", L"mde",
        L"mdz", L"msc", L"msi", L"msp", L"mst", L"pcd", L"pif", L"prf", L"reg", L"scf", L"scr",
        L"sct", L"shb", L"shs", L"url", L"vb",  L"vbe", L"vbs", L"wsc", L"wsf", L"wsh"};
    return types;
}

namespace {

std::wstring Upper(std::wstring text) {
    for (wchar_t& ch : text)
        ch = static_cast<wchar_t>(std::towupper(ch));
    return text;
}

}  // namespace

std::vector<std::wstring> SplitReleasedTypes(const std::wstring& stored) {
    std::vector<std::wstring> items;
    size_t start = 0;
    while (start <= stored.size()) {
        size_t end = stored.find(L';', start);
        if (end == std::wstring::npos)
            end = stored.size();
        std::wstring item = Upper(Trim(std::wstring_view(stored).substr(start, end - start)));
        if (!item.empty())
            items.push_back(std::move(item));
        start = end + 1;
    }
    return items;
}

std::wstring JoinReleasedTypes(const std::vector<std::wstring>& list,
                               const std::vector<bool>& blocked,
                               const std::wstring& stored) {
    const std::vector<std::wstring> storedItems = SplitReleasedTypes(stored);
    auto storedHas = [&](const std::wstring& item) {
        return std::find(storedItems.begin(), storedItems.end(), Upper(item)) != storedItems.end();
    };
    auto inList = [&](const std::wstring& item) {
        return std::any_of(list.begin(), list.end(), [&](const std::wstring& l) { return Upper(l) == item; });
    };
    bool same = true;
    for (size_t i = 0; i < list.size(); ++i)
        same = same && (i < blocked.size() && !blocked[i]) == storedHas(list[i]);
    if (same)
        return stored;
    std::wstring text;
    for (size_t i = 0; i < list.size(); ++i)
        if (i < blocked.size() && !blocked[i])
            text += (text.empty() ? L"" : L";") + list[i];
    for (const std::wstring& item : storedItems)
        if (!inList(item))
            text += (text.empty() ? L"" : L";") + item;
    return text;
}
