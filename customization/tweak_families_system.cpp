// customization/tweak_families_system.cpp — the tables of the logon, devices and network, input,
// drives and system families.
#include "customization/tweak_family_items.h"

namespace tweak_tables {

// Builds the logon family; the notice caption and text rows are made first because their fields
// are set after construction.
TweakFamily Logon() {
    // The logon message: shown while its caption is not empty; without a caption there is no text.
    TweakItem notice = Text(36, L"Edit_LegalNoticeCaption", Lm(kWinlogon, L"LegalNoticeCaption"),
                            L"Titelzeile:", false, false);
    notice.look = ItemLook::CheckText;
    notice.checkCaption = L"Nachricht anzeigen bei Anmeldung";
    TweakItem noticeText =
        Text(36, L"Memo_LegalNoticeText", Lm(kWinlogon, L"LegalNoticeText"), L"Nachricht:", false, false);
    // Links the text memo to the caption row by its id string, so this must stay equal to the id
    // given to the caption item above; renaming either breaks the link.
    noticeText.emptyWith = L"Edit_LegalNoticeCaption";
    // The Administrator row below names a value under this key; it is wrapped in Only with bounds
    // 0 and kWinXPMax, like the UDMA-66 row in Devices.
    const wchar_t* userList =
        L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\SpecialAccounts\\UserList";
    return {L"ANMELDUNG",
            {
                Box(5, L"CheckBox_IgnoreShiftOverride", Lm(kWinlogon, L"IgnoreShiftOverride"), V::Text(L"0"),
                    V::Text(L"1"), false,
                    L"Automatische Anmeldung kann nicht durch Drücken von \"SHIFT\" umgangen werden"),
                Box(5, L"CheckBox_AllowMultipleTSSessions", Lm(kWinlogon, L"AllowMultipleTSSessions"),
                    V::DWord(0), V::DWord(1), true, L"\"Benutzer wechseln\" anzeige bei Abmeldung"),
                Box(5, L"CheckBox_ShutdownWithoutLogon", Lm(kPolicySystem, L"ShutdownWithoutLogon"),
                    V::DWord(0), V::DWord(1), false,
                    L"Schaltfläche \"Herunterfahren / Ausschalten\" im Anmeldebildschirm anzeigen"),
                Only(BoxAbsent(5, L"CheckBox_Administrator", Lm(userList, L"Administrator"), false,
                               V::DWord(1), V::DWord(0), false,
                               L"Konto \"Administrator\" zeigen (Auf keinen Fall abschalten wenn dies das "
                               L"aktuelle Konto ist!)"),
                     0, kWinXPMax),
                notice,
                noticeText,
            }};
}

// Builds the devices and network family; the first rows use sheet 10 and the network and
// drive-allocation rows use sheet 28.
TweakFamily Devices() {
    // Both class paths end in the instance subkey 0000, and both the IdleEnable and EnableUDMA66
    // rows read and write only that instance.
    const wchar_t* usb =
        L"System\\CurrentControlSet\\Control\\Class\\{36FC9E60-C465-11CF-8056-444553540000}\\0000";
    const wchar_t* ide =
        L"System\\CurrentControlSet\\Control\\Class\\{4D36E96A-E325-11CE-BFC1-08002BE10318}\\0000";
    // QoS row: a check caption plus a number with the unit %, taking the numbers 1, 80 and 20 and
    // the value DWord(0) as given here.
    TweakItem qos = CheckNumber(28, L"AdvSpinEdit_Network_NonBestEffortLimit",
                                Lm(L"SOFTWARE\\Policies\\Microsoft\\Windows\\Psched", L"NonBestEffortLimit"),
                                1, 80, 20, V::DWord(0), L"QoS verwenden", L"%");
    // The caption marks this as a row where switching off is recommended; the item is kept in a
    // local so its twins can be set before it goes into the list.
    TweakItem shares = BoxAbsent(
        28, L"CheckBox_Network_AutoShareWks",
        Lm(L"SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\parameters", L"AutoShareWks"), true,
        V::DWord(0), V::DWord(1), true, L"Administrative Laufwerksfreigaben erzeugen (Abschalten empfohlen)");
    // Adds AutoShareServer under the same parameters key as a twin location of this one row, so
    // one checkbox stands for both values.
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

// Input family; the first two rows are the same SwapMouseButtons value, once under the current
// user and once under the Users root's .DEFAULT profile for the logon screen.
TweakFamily Input() {
    // Blink rate as a text value in ms, with 0 and 2500 as bounds and 530 as the seeded number;
    // the other value passed is V::Text(L"9999999").
    TweakItem blink = CheckNumber(
        35, L"TrackBar_CursorBlinkRate", Cu(kDesktop, L"CursorBlinkRate"), 0, 2500, 530, V::Text(L"9999999"),
        L"Eingabecursor soll blinken (damit dieser leichter sichtbar ist)", L"ms", RowKind::Text);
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

// Builds the drives family across sheets 12, 13, 14 and 24, with the last-access row prepared
// first because extra readings are added to it.
TweakFamily Drives() {
    TweakItem lastAccess = Keep(Box(
        14, L"CheckBox_NTFSDisableLastAccessUpdate", Lm(kFileSystem, L"NTFSDisableLastAccessUpdate"),
        V::DWord(0), V::DWord(1), false, L"Datum des letzten Zugriffs auf Verzeichnisse nicht mehr merken"));
    // The system-managed and user-managed forms of newer Windows read as what they mean.
    AlsoReads(lastAccess.row, 0, {V::DWord(0x80000000), V::DWord(0x80000002)});
    // State index 1 is the second of the two values given to Box, DWord(1), so these two extra
    // values read as checked, just as the pair above reads as index 0.
    AlsoReads(lastAccess.row, 1, {V::DWord(0x80000001), V::DWord(0x80000003)});
    // The two drive-mask rows differ in their flag: NoDriveAutoRun passes true and NoDrives passes
    // false, each naming a policy value under the current user.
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

// Builds the system family; unlike the other families its items go into a vector that is later
// extended by a loop and by push_back calls.
TweakFamily System() {
    // Assembled field by field because it is a two-button choice rather than a checkbox.
    TweakItem cache;
    cache.sheet = 15;
    // Two states, DWord(0) and DWord(1), with index 0 as the last argument to ChoiceRow.
    cache.row = ChoiceRow(L"RadioButton_Systemcache", Lm(kMemory, L"LargeSystemCache"),
                          {V::DWord(0), V::DWord(1)}, 0);
    // One caption for each state, in the same order; the table test checks that a choice row has
    // as many captions as states.
    cache.stateCaptions = {L"Arbeitsspeichernutzung auf Anwendungen optimieren (Standard)",
                           L"Arbeitsspeichernutzung auf Systemcache (Dienste) optimieren"};
    // Spin edit stored as text between 100 and 999999 with 10000 passed as the default number,
    // e.g. 10000 is written as the text "10000".
    TweakItem wait =
        Number(18, L"SpinEdit_AutoEndTasks", Cu(kDesktop, L"WaitToKillAppTimeout"), RowKind::Text, 100,
               999999, 10000, L"Millisekunden beenden wenn Anwendung nicht reagiert", L"");
    // Shared by the registered owner and organization rows, which both read from this one key.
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
    // Each entry becomes one text row on sheet 17 that reads the named value under kShellFolders
    // for the current user.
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
    // Appends in table order, so these rows follow the SourcePath row and come before the
    // AutoEndTasks row.
    for (const auto& folder : folders) {
        items.push_back(Text(17, folder.id, Cu(kShellFolders, folder.name), folder.caption, false, true));
    }
    items.push_back(
        NoCase(Box(18, L"CheckBox_AutoEndTasks", Cu(kDesktop, L"AutoEndTasks"), V::Text(L"0"), V::Text(L"1"),
                   false, L"Anwendungen, die nicht mehr reagieren (abgestürzt sind), automatisch beenden")));
    // The timeout row is pushed right after AutoEndTasks so both sheet-18 rows stay together.
    items.push_back(wait);
    const wchar_t* oem = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation";
    // The bounds here are kVista then 0, the reverse of the 0, kWinXPMax pattern used elsewhere,
    // and both OEM rows are on sheet 11.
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
    // Moves the vector into the family to avoid copying every item.
    return {L"SYSTEM", std::move(items)};
}

}  // namespace tweak_tables
