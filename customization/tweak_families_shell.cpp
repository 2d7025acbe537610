// customization/tweak_families_shell.cpp — the tables of the Explorer and desktop, user account
// control, Windows 7 and Windows 8 families.
#include "customization/tweak_family_items.h"

namespace tweak_tables {

namespace {

// The desktop's objects: a value per object under HideDesktopIcons (1 = hidden), and/or a key under
// the desktop's name space (present = shown); an object of both kinds has one box for both rows.
void AddDesktopObjects(std::vector<TweakItem>& items) {
    // Both bases end in a backslash so that a CLSID or a sub key name can be appended directly.
    const std::wstring hide = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\HideDesktopIcons\\";
    const std::wstring space =
        L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Desktop\\NameSpace\\";
    const struct {
        const wchar_t* id;
        const wchar_t* clsid;
        // Kind 0 makes only the hidden value row, kind 1 only the name-space row, and kind 2 both.
        int kind;  // 0 hidden value, 1 name-space key, 2 both
        bool shown;
        bool xpOnly;
        const wchar_t* caption;  // when the shell names it not
        const wchar_t* icon;     // when the shell has no icon for it: file and index
    } objects[] = {
        {L"ListView_Desktop_MyComputer", L"{20D04FE0-3AEA-1069-A2D8-08002B30309D}", 0, false, false,
         L"Arbeitsplatz", L"%SystemRoot%\\explorer.exe,0"},
        {L"ListView_Desktop_Network", L"{208D2C60-3AEA-1069-A2D7-08002B30309D}", 0, false, true,
         L"Netzwerkumgebung", L"%SystemRoot%\\system32\\SHELL32.dll,17"},
        {L"ListView_Desktop_Printers", L"{2227A280-3AEA-1069-A2DE-08002B30309D}", 1, false, false,
         L"Drucker und Faxgeräte", L"%SystemRoot%\\System32\\shell32.dll,-138"},
        {L"ListView_Desktop_Personal", L"{450D8FBA-AD25-11D0-98A8-0800361B1103}", 1, true, true,
         L"Eigene Dateien", L"%SystemRoot%\\System32\\shell32.dll,-138"},
        {L"ListView_Desktop_Tasks", L"{D6277990-4C6A-11CF-8D87-00AA0060F5BF}", 1, false, true,
         L"Geplante Tasks", L"%SystemRoot%\\System32\\mstask.dll,-100"},
        {L"ListView_Desktop_Connections", L"{7007ACC7-3202-11D1-AAD2-00805FC1270E}", 1, false, false,
         L"Netzwerkverbindungen", L"%SystemRoot%\\system32\\netshell.dll"},
        {L"ListView_Desktop_RecycleBin", L"{645FF040-5081-101B-9F08-00AA002F954E}", 2, true, false,
         L"Papierkorb", L"%SystemRoot%\\system32\\SHELL32.dll,31"},
        {L"ListView_Desktop_Scanners", L"{E211B736-43FD-11D1-9EFB-0000F8757FCD}", 1, false, true,
         L"Scanner und Kameras", L"wiashext.dll,0"},
        {L"ListView_Desktop_Fonts", L"{D20EA4E1-3957-11d2-A40B-0C5020524152}", 1, false, true,
         L"Schriftarten", L"%SystemRoot%\\system32\\main.cpl,9"},
        {L"ListView_Desktop_Tools", L"{D20EA4E1-3957-11d2-A40B-0C5020524153}", 1, false, false, L"Verwaltung",
         L"%SystemRoot%\\system32\\main.cpl,10"},
    };
    // For example, the recycle bin (kind 2, shown) yields its HideDesktopIcons box and then a
    // name-space row tied to that box; the printers (kind 1) yield a single name-space box with
    // its shell object.
    for (const auto& object : objects) {
        // Objects marked xpOnly stop at kWinXPMax; the others get 0, the same upper bound the
        // later-Windows rows use.
        const int maxVersion = object.xpOnly ? kWinXPMax : 0;
        if (object.kind != 1) {
            // The hidden value stores 1 when unchecked (hidden) and 0 when checked. It is written
            // under NewStartPanel and, through the twin, under ClassicStartMenu.
            TweakItem item = Box(20, object.id, Cu(hide + L"NewStartPanel", object.clsid), V::DWord(1),
                                 V::DWord(0), object.shown, object.caption);
            item.row.twins.push_back(Cu(hide + L"ClassicStartMenu", object.clsid));
            item.row.maxVersion = maxVersion;
            item.shellObject = std::wstring(L"::") + object.clsid;
            item.fallbackIcon = object.icon;
            items.push_back(std::move(item));
        }
        if (object.kind != 0) {
            // The name-space row removes the key when unchecked and makes it when checked. The
            // fixed name fits only while the recycle bin stays the single object of kind 2.
            TweakItem item =
                Box(20, object.kind == 2 ? L"ListView_Desktop_RecycleBin_NameSpace" : object.id,
                    Lm(space + object.clsid, L""), V::Absent(), V::Key(), object.shown, object.caption);
            item.row.maxVersion = maxVersion;
            // The kind-2 row carries no shell object or icon of its own: it has no box of its own
            // and is shown by the first row's box through sameControlAs.
            if (object.kind == 2) {
                item.sameControlAs = object.id;
            } else {
                item.shellObject = std::wstring(L"::") + object.clsid;
                item.fallbackIcon = object.icon;
            }
            items.push_back(std::move(item));
        }
    }
}

}  // namespace

// Explorer and desktop rows on sheets 19 to 23; the desktop objects are appended last, so they
// follow all fixed rows.
TweakFamily Explorer() {
    // On is 4 and off 0, applied to byte 2 under the mask 0x04. If byte 2 holds 0x3E, unchecking
    // gives 0x3A and checking restores 0x3E.
    TweakItem shadow = Box(19, L"CheckBox_MenuSchatten", Cu(kDesktop, L"UserPreferencesMask"), V::DWord(0),
                           V::DWord(4), true, L"Schatten unter allen Menüs (in allen Fenstern) anzeigen");
    shadow.row.kind = RowKind::Bits;  // its own bit of byte 2, the other settings of the mask kept
    shadow.row.byteIndex = 2;
    shadow.row.bitMask = 0x04;
    // A Bits row on byte 0 without a bitMask: 0 is unchecked and 0x1E checked, the box being
    // checked by default.
    TweakItem link = Box(19, L"CheckBox_LNKsmit", Cu(kExplorer, L"link"), V::DWord(0), V::DWord(0x1E), true,
                         L"Neue Verknüpfungen mit Zusatz \"Verknüpfung mit...\" erstellen");
    link.row.kind = RowKind::Bits;
    link.row.byteIndex = 0;
    // Besides 0x1E, the bytes 0x16 and 0x28 also read as checked.
    AlsoReads(link.row, 1, {V::DWord(0x16), V::DWord(0x28)});
    // Texts "NO" and "YES" are compared without case, offered up to kVista.
    TweakItem adminTools =
        Only(NoCase(Box(21, L"CheckBox_StartMenuAdminTools", Cu(kAdvanced, L"StartMenuAdminTools"),
                        V::Text(L"NO"), V::Text(L"YES"), false,
                        L"Programmgruppe \"Verwaltung\" im Startmenü anzeigen (nur für "
                        L"Administrator-Konten)")),
             0, kVista);
    // The DWORDs 0 and 1 read as unchecked and checked, so a numeric value found here still maps
    // to the box.
    AlsoReads(adminTools.row, 0, {V::DWord(0)});
    AlsoReads(adminTools.row, 1, {V::DWord(1)});
    // Radio states are an absent value (also read from "400"), "60000" and "0", paired in order
    // with the three captions. Another number from 1 to 9999 goes to the spin edit, and the row is
    // offered only up to kWinXPMax.
    TweakItem delay = Only(NumberChoice(21, L"SpinEdit_MenuShowDelay", Cu(kDesktop, L"MenuShowDelay"),
                                        RowKind::Text, 1, 9999, 400,
                                        {RowState{V::Absent(), {V::Text(L"400")}},
                                         RowState{V::Text(L"60000"), {}}, RowState{V::Text(L"0"), {}}},
                                        {L"Windows-Standard verwenden (400 Millisekunden)",
                                         L"Programmgruppen nicht automatisch öffnen (Mausklick nötig)",
                                         L"Programmgruppen ohne Verzögerung öffnen"},
                                        L"Nach einer bestimmten Zeitspanne öffnen:", L"ms"),
                           0, kWinXPMax);
    // Windows 7 and later use the "29" icon value: unchecked stores the text, checked removes it;
    // the IsShortCut row below serves older versions with the same box.
    std::vector<TweakItem> items{
        shadow,
        NoCase(Only(Box(19, L"CheckBox_LNKs_CX6",
                        Lm(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Icons", L"29"),
                        V::Text(L"imageres.dll,-121"), V::Absent(), true,
                        L"Verknüpfungen im Symbol (als kleinen Pfeil) darstellen"),
                    kWin7, 0)),
        // Before Windows 7 the arrow is the presence of the shortcut class's IsShortCut; the same box.
        SameControl(Only(Box(19, L"CheckBox_LNKs_CX6_IsShortCut", Cr(L"Lnkfile", L"IsShortCut"), V::Absent(),
                             V::Text(L""), true, L"Verknüpfungen im Symbol (als kleinen Pfeil) darstellen"),
                         0, kVista),
                    L"CheckBox_LNKs_CX6"),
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

// User account control, the recycle bin's delete verb, Aero and Windows Mail rows; the loop at the
// end makes all of them start at Vista.
TweakFamily Vista() {
    // Stores 2 unchecked and 0 checked; the caption says checking grants consent automatically.
    TweakItem admin = Box(25, L"CheckBox_Vista_ConsentPromptBehaviorAdmin",
                          Lm(kPolicySystem, L"ConsentPromptBehaviorAdmin"), V::DWord(2), V::DWord(0), false,
                          L"Zustimmung (\"Fortsetzen\") automatisch erteilen für Administratoren");
    // Every asking behaviour (5 is the default of newer Windows) shows as "not automatic".
    AlsoReads(admin.row, 0, {V::DWord(1), V::DWord(3), V::DWord(4), V::DWord(5)});
    TweakItem user = Box(25, L"CheckBox_Vista_ConsentPromptBehaviorUser",
                         Lm(kPolicySystem, L"ConsentPromptBehaviorUser"), V::DWord(1), V::DWord(0), false,
                         L"Zustimmung (\"Fortsetzen\") automatisch erteilen für normale Benutzer");
    // For standard users the unchecked value is 1, and 3 also reads as unchecked.
    AlsoReads(user.row, 0, {V::DWord(3)});
    // Built from CheckRow rather than a Box helper, so the sheet and caption are set by hand.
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
    // Only rows with minVersion still 0 are raised; the Aero rows' bounds, kVista to kWin7, stay
    // as they are.
    for (TweakItem& item : items) {
        if (item.row.minVersion == 0) {
            item.row.minVersion = kVista;  // nothing of this family exists before Vista
        }
    }
    return {L"VISTA", std::move(items)};
}

// The "NEWCX7" family mixes logon, address bar, folder, file system, Windows 7 taskbar and
// Superfetch rows; its items are pushed one by one, and the order matters for the joined radio
// button.
TweakFamily Newer(const TweakContext& c) {
    const wchar_t* complete = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoComplete";
    const wchar_t* fs = L"System\\CurrentControlSet\\Control\\FileSystem";
    // Unchecked (state 0) removes the value, and a stored 0 also reads as unchecked; checked
    // stores the spin edit's number, 1..9999, 10 at first.
    TweakItem count =
        CheckNumber(4, L"AdvSpinEdit_AutoLogonCount", Lm(kWinlogon, L"AutoLogonCount"), 1, 9999, 10,
                    V::Absent(), L"Die Anzahl der automatischen Anmeldungen begrenzen auf:", L"");
    AlsoReads(count.row, 0, {V::DWord(0)});
    // State 0 is the absent value and the default; the stored 1 also reads as state 0, while 2, 3
    // and 4 each have their own button.
    TweakItem mft =
        Choice(39, L"RadioButton_NtfsMftZoneReservation", Lm(fs, L"NtfsMftZoneReservation"),
               {V::Absent(), V::DWord(2), V::DWord(3), V::DWord(4)}, 0,
               {L"Wenig Speicherplatz reservieren (Standard)", L"Mittlere Menge an Speicherplatz reservieren",
                L"Viel Speicherplatz reservieren", L"Maximale Menge an Speicherplatz reservieren"});
    AlsoReads(mft.row, 0, {V::DWord(1)});
    // Unchecked stores 0, turning Peek off. The added state 1 is an absent value that also reads
    // from 1000, and it is the default, so a machine without the value shows Peek on with 1000 ms.
    TweakItem peek = CheckNumber(
        26, L"AdvSpinEdit_Win7_AeroPeekHoverTime", Cu(kAdvanced, L"DesktopLivePreviewHoverTime"), 1, 999999,
        1000, V::DWord(0), L"Aero Peek verwenden", L"Millisekunden bis die Desktop-Vorschau erscheinen soll");
    peek.row.states.push_back(RowState{V::Absent(), {V::DWord(1000)}});  // 1000 ms is what Windows assumes
    peek.row.defaultState = 1;
    // Both bounds are kWin7, so the row exists on Windows 7 alone.
    peek.row.minVersion = kWin7;
    peek.row.maxVersion = kWin7;
    // Offered from kWin7 with no upper bound. The one radio state is an absent value, also read
    // from 1000; any other stored number from 0 to 999999 goes to the spin edit.
    TweakItem thumbs =
        Only(NumberChoice(41, L"AdvSpinEdit_Win7_ThumbnailLivePreviewHoverTime",
                          Cu(kAdvanced, L"ThumbnailLivePreviewHoverTime"), RowKind::DWord, 0, 999999, 1000,
                          {RowState{V::Absent(), {V::DWord(1000)}}},
                          {L"Vorschau nach der Standard-Wartezeit zeigen (1000 Millisekunden)"},
                          L"Millisekunden warten bis Vorschau gezeigt wird:", L"ms"),
             kWin7, 0);
    // The stored 0 and 1 are radio choices; a number from 2 to 9999 goes to the spin edit,
    // starting at 2.
    TweakItem group =
        Only(NumberChoice(40, L"AdvSpinEdit_TaskbarGroupSize", Cu(kAdvanced, L"TaskbarGroupSize"),
                          RowKind::DWord, 2, 9999, 2, {RowState{V::DWord(0), {}}, RowState{V::DWord(1), {}}},
                          {L"Am seltensten genutzte Anwendungen zuerst gruppieren",
                           L"Anwendungen mit den meisten Fenstern zuerst gruppieren"},
                          L"Automatisch gruppieren ab mindestens Fenstern:", L""),
             kWin7, 0);
    std::vector<TweakItem> items;
    items.push_back(count);
    items.push_back(Box(5, L"CheckBox_VerboseStatus", Lm(kPolicySystem, L"VerboseStatus"), V::DWord(0),
                        V::DWord(1), false, L"Zusätzliche Statusmeldungen beim An- und Abmelden zeigen"));
    // Windows XP's logon screen, one group of buttons for two values: the welcome screen with or without
    // the count of unread mails (3 days is what Windows assumes without a value), or the classic logon.
    TweakItem mail = Only(
        NumberChoice(37, L"AdvSpinEdit_MessageExpiryDays",
                     Cu(L"Software\\Microsoft\\Windows\\CurrentVersion\\UnreadMail", L"MessageExpiryDays"),
                     RowKind::DWord, 1, 9999, 3,
                     {RowState{V::DWord(0), {}}, RowState{V::DWord(0xFFFFFFFF), {}},
                      RowState{V::Absent(), {V::DWord(3)}}},
                     {L"Willkommensseite zeigen und Anzahl ungelesener E-Mails nicht anzeigen",
                      L"Willkommensseite zeigen und Anzahl aller ungelesener E-Mails anzeigen"},
                     L"Willkommensseite zeigen und Anzahl ungelesener E-Mails anzeigen, die "
                     L"maximal",
                     L"Tage alt sind"),
        0, kWinXPMax);
    // State 2, the absent value also read from 3, is the default.
    mail.row.defaultState = 2;
    items.push_back(std::move(mail));
    TweakItem classic =
        Only(Box(37, L"AdvOfficeRadioButton_LogonType0", Lm(kWinlogon, L"LogonType"), V::DWord(1),
                 V::DWord(0), false, L"Klassische Windows2000-Anmeldung verwenden"),
             0, kWinXPMax);
    // JoinedRadio puts this button into the group of the row pushed just before it, the mail row,
    // so the two pushes must stay adjacent. Checked stores LogonType 0 as state 1.
    classic.look = ItemLook::JoinedRadio;
    items.push_back(std::move(classic));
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
    // The default text is derived from the context. For a windowsFolder of "C:\\Windows" it is
    // "C:\\Windows\\Downloaded Program Files".
    TweakItem activeX = Text(9, L"AdvDirectoryEdit_ActiveXCache", Lm(settings, L"ActiveXCache"),
                             L"ActiveX-Objekte in diesen Ordner runterladen:", false, true);
    activeX.row.defaultText = c.windowsFolder + L"\\Downloaded Program Files";
    // The "0" value under the "ActiveX Cache" sub key gets the same folder; on 64-bit Windows both
    // locations also get twins under Wow6432Node.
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
    // DisablePreviewWindow is reversed: unchecked stores 1 and checked stores 0.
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
    // Four states 0..3 with 3 as the default, offered from Vista on.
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

// Windows 8 rows on sheets 47 and 48, each offered from kWin8 with no upper bound.
TweakFamily Win8() {
    const wchar_t* switcher = L"Software\\Microsoft\\Windows\\CurrentVersion\\ImmersiveShell\\Switcher";
    // The one radio state is an absent value with no alternates. A number from 0 to 1000 goes to
    // the spin edit, where 0 switches the effect off.
    TweakItem parallax = Only(
        NumberChoice(
            47, L"AdvSpinEdit_Win8_Parallax",
            Cu(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\VisualEffects\\Accent", L"Parallax"),
            RowKind::DWord, 0, 1000, 5, {RowState{V::Absent(), {}}},
            {L"Windows-Standard verwenden (entspricht dem Wert 5)"}, L"Parallax-Effekt anpassen:",
            L"(0 = aus)"),
        kWin8, 0);
    // Both thresholds remove the value when unchecked and store a number from 1 to 1000 when
    // checked, 1000 at first.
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

}  // namespace tweak_tables
