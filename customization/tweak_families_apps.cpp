// customization/tweak_families_apps.cpp — the tables of the application families: Internet Explorer,
// Media Player, Office and Outlook, Outlook Express and Firefox.
#include "customization/tweak_family_items.h"

namespace tweak_tables {

// Builds the "IE" family from fixed key paths plus the context's user agent version and platform
// texts; the context's wow64Twins flag adds twins only after all items exist, so every item must
// be in `items` before the final loop.
TweakFamily InternetExplorer(const TweakContext& c) {
    // The current-user paths here start with "Software\\" in exactly this casing, because the twin
    // loop at the end matches that prefix case-sensitively and cuts its 9 characters off.
    const wchar_t* is = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    const wchar_t* ua = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\User Agent";
    const wchar_t* main = L"Software\\Microsoft\\Internet Explorer\\Main";
    const wchar_t* res = L"Software\\Policies\\Microsoft\\Internet Explorer\\Restrictions";
    const wchar_t* cpl = L"Software\\Policies\\Microsoft\\Internet Explorer\\Control Panel";
    // Connection limit rows on sheet 44 with a spin range of 1..999. The single state pairs an
    // absent value with the standard number and 0 and is the default state; keepOnDefaults is set
    // as well. Sheet 44 is also what keeps these rows out of the 32-bit twins below.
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
    // User agent parts on sheet 31. The one default state pairs an absent value with the given
    // standard text and an empty text; the identifier row passes an empty value name, the key's
    // unnamed value.
    auto agent = [&](const wchar_t* id, const wchar_t* name, const std::wstring& standard,
                     const wchar_t* caption) {
        TweakItem item = Text(31, id, Cu(ua, name), caption, false, false);
        item.row.states = {RowState{V::Absent(), {V::Text(standard), V::Text(L"")}}};
        item.row.defaultState = 0;
        return item;
    };
    // Box takes the unchecked value, then the checked one. Unchecking stores an empty text;
    // checking removes the value.
    TweakItem compatible =
        Box(31, L"Checkbox_IE_UserAgent_Compatible", Cu(ua, L"Compatible"), V::Text(L""), V::Absent(), true,
            L"Browser als \"Kompatibilitäts\"-fähig melden (verbessert die Kompatibilität)");
    // A stored "compatible" also reads as checked (state 1), and ignoreCase lets "Compatible"
    // match too.
    AlsoReads(compatible.row, 1, {V::Text(L"compatible")});
    compatible.row.ignoreCase = true;
    // Window title, offered up to kWin7; the stock title text reads as state 0 like an absent
    // value.
    TweakItem title = Only(Text(7, L"Edit_WindowTitle_IE", Cu(main, L"Window Title"),
                                L"Fenstertitel verwenden (ab IE10 nicht mehr verfügbar):", true, false),
                           0, kWin7);
    AlsoReads(title.row, 0, {V::Text(L"Microsoft Internet Explorer")});
    // The editor's name is the unnamed value of the machine key; the default state pairs an absent
    // value with "notepad.exe" and an empty text.
    TweakItem editor =
        Text(9, L"AdvFileNameEdit_EditorName",
             Lm(L"SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name", L""),
             L"Ansicht->Quelltext aufrufen mit:", false, false);
    editor.row.states = {RowState{V::Absent(), {V::Text(L"notepad.exe"), V::Text(L"")}}};
    editor.row.defaultState = 0;
    // The download folder is also written to Main's "Save Directory" through a twin. On 64-bit
    // Windows it gets a third location from the loop below.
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
    // Menu locks in the machine-wide restrictions policy key, each on sheet 8, storing 0 unchecked
    // and 1 checked, unchecked by default.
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
    // The "related links" add-on: its extension key with the values that make it.
    TweakItem alexa =
        Only(Keep(Box(38, L"CheckBox_Alexa",
                      Lm(L"SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\"
                         L"{c95fe080-8f5d-11d2-a20b-00aa003c157a}",
                         L""),
                      V::Absent(), V::Key(), false, L"Das Plug-In\"Alexa\" aktivieren im Internet Explorer")),
             0, kWinXPMax);
    // The script path is stored as narrow bytes, not as a wide text.
    const std::string script = "%SystemRoot%\\web\\related.htm";
    std::vector<std::uint8_t> scriptBytes(script.begin(), script.end());
    // The terminating zero goes into the binary value itself, so the stored bytes end in a NUL.
    scriptBytes.push_back(0);
    alexa.row.keyValues = {{L"ButtonText", V::Text(L"@shdoclc.dll,-866")},
                           {L"clsid", V::Text(L"{1FBA04EE-3024-11D2-8F1F-0000F87ABD16}")},
                           {L"HotIcon", V::Text(L",4")},
                           {L"Icon", V::Text(L",4")},
                           {L"MenuStatusBar", V::Text(L"@shdoclc.dll,-865")},
                           {L"MenuText", V::Text(L"@shdoclc.dll,-864")},
                           {L"Script", V::Bytes(std::move(scriptBytes))}};
    items.push_back(std::move(alexa));
    // The search pane's provider (Internet Explorer 6 and older): a list of providers before the address.
    TweakItem search =
        Only(Keep(Text(38, L"Edit_Searchbar",
                       Lm(L"SOFTWARE\\Microsoft\\Internet Explorer\\Search", L"SearchAssistant"), L"URL:",
                       true, false)),
             0, kWinXPMax);
    // Presets look: stateCaptions and presets pair up by index, six entries each, so both lists
    // must keep the same length and order. The last entry's placeholder in braces is stored as
    // written.
    search.look = ItemLook::Presets;
    search.presetLabel = L"Suchmaschine:";
    search.stateCaptions = {
        L"Benutzerdefiniert", L"Google", L"Yahoo", L"Lycos", L"MSN", L"Auf Windows-Standard zurücksetzen"};
    search.presets = {L"",
                      L"http://www.google.com/ie",
                      L"http://search.yahoo.com/search/ie.html",
                      L"http://www.lycos.com/search/msie40.html",
                      L"http://search.msn.com/en-us/srchasst/srchasst.htm",
                      L"http://ie.search.msn.com/{SUB_RFC1766}/srchasst/srchasst.htm"};
    items.push_back(std::move(search));
    // Control panel policy locks on sheet 8: 0 unchecked, 1 checked, unchecked by default; the
    // next two are limited to older Windows versions.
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
        // Adds a twin only for current-user rows under "Software\\", skipping sheet 44, sheet 8
        // and the two update rows. For example, the identifier's "Software\\Microsoft\\...\\User
        // Agent" gains "Software\\Wow6432Node\\Microsoft\\...\\User Agent" with the same value
        // name. A row that already has twins, such as the download folder, gets this one added
        // after them.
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
    // The name "IE" selects GET_INFOS_IE.
    return {L"IE", std::move(items)};
}

// Media Player preferences, all on sheet 0 and checked by default, plus one policy text for the
// title bar.
TweakFamily MediaPlayer() {
    const wchar_t* mp = L"Software\\Microsoft\\MediaPlayer\\Preferences";
    auto byteBox = [&](const wchar_t* id, const wchar_t* name, std::uint32_t off, std::uint32_t on,
                       const wchar_t* caption) {
        // Same on/off values as a DWORD box, but the kind becomes Bits. For DisableMRU the values
        // are reversed (off 1, on 0), so checking "remember" stores 0.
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

// Office and Outlook rows build their paths from the context versions even when a version is
// empty. Those paths are unused then, because the rows get a minimum version that no Windows
// reaches.
TweakFamily Office(const TweakContext& c) {
    const int none = 99999;  // a version no Windows has: the row is unavailable
    const std::wstring office = L"Software\\Microsoft\\Office\\" + c.officeVersion;
    const std::wstring outlook = L"Software\\Microsoft\\Office\\" + c.outlookVersion + L"\\Outlook";
    TweakItem menus = BoxAbsent(
        2, L"CheckBox_AdaptiveMenus_XP", Cu(office + L"\\Common\\Toolbars", L"AdaptiveMenus"), true,
        V::DWord(0), V::DWord(1), true, L"Persönlich angepasste Menüs verwenden in allen Office-Anwendungen");
    // The assistant's path has no version in it, yet it is still grouped with the Office rows and
    // becomes unavailable without Office. It stores 21 unchecked and 38 checked.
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
    // Level1Remove holds the ";" list of released attachment types; the TypeList look shows one
    // box per type from OutlookAttachmentTypes, checked meaning blocked.
    TweakItem types =
        Text(3, L"CheckListBox_OutlookXP_Level1Remove", Cu(outlook + L"\\Security", L"Level1Remove"),
             L"Markierte Dateitypen in Anhängen blockieren:", true, false);
    types.look = ItemLook::TypeList;
    TweakItem url =
        Text(3, L"Edit_Outlook_URL", Cu(outlook + L"\\Today", L"URL"), L"Diese URL verwenden:", true, false);
    // These three depend on Office's version, the next three on Outlook's; setting minVersion to
    // `none` is the only thing that marks them unavailable.
    for (TweakItem* item : {&menus, &assistant, &reports})
        if (c.officeVersion.empty())
            item->row.minVersion = none;
    for (TweakItem* item : {&plain, &types, &url})
        if (c.outlookVersion.empty())
            item->row.minVersion = none;
    return {L"MSOFFICE", {menus, assistant, reports, plain, types, url}};
}

// Outlook Express rows, all offered only up to kWinXPMax. The identity's rows use the identity key
// from the context as their path.
TweakFamily OutlookExpress(const TweakContext& c) {
    const wchar_t* oe = L"SOFTWARE\\Microsoft\\Outlook Express";
    // The first identity's settings; without an identity they are unavailable.
    const int identity = c.oeIdentityKey.empty() ? 99999 : 0;
    TweakItem title = Only(Text(1, L"Edit_WindowTitle_Outlook", Cu(c.oeIdentityKey, L"WindowTitle"),
                                L"Fenstertitel verwenden:", true, false),
                           identity, kWinXPMax);
    // A stored "Outlook Express" title reads like state 0, the same as no title.
    AlsoReads(title.row, 0, {V::Text(L"Outlook Express")});
    TweakItem splash =
        Only(BoxAbsent(1, L"CheckBox_NoSplash_Outlook", Cu(c.oeIdentityKey, L"NoSplash"), true, V::DWord(1),
                       V::DWord(0), true, L"Splash-Screen während des Ladens von Outlook Express anzeigen"),
             identity, kWinXPMax);
    // NoSplash may be found as text: "1" reads as unchecked (splash hidden), and "0" or an empty
    // text as checked.
    AlsoReads(splash.row, 0, {V::Text(L"1")});
    AlsoReads(splash.row, 1, {V::Text(L"0"), V::Text(L"")});
    return {L"OE",
            {
                Only(Box(1, L"CheckBox_OE_BlockExeAttachments", Lm(oe, L"BlockExeAttachments"), V::Text(L"0"),
                         V::Text(L"1"), false, L"Empfangen von ausführbare Dateien in E-Mails blockieren"),
                     0, kWinXPMax),
                title,
                splash,
                Only(Keep(Box(1, L"CheckBox_OE_NoModifyAccts", Lm(oe, L"No Modify Accts"), V::DWord(0),
                              V::DWord(1), false, L"Änderungen an Konteneinstellungen blockieren")),
                     0, kWinXPMax),
            }};
}

// Firefox preferences: the row's key is the preference file's name and the value name is the
// preference's name. Boxes store the texts "false" and "true".
TweakFamily Firefox() {
    // Preferences: the key names the file that holds it ("prefs.js" only, or "user.js" winning).
    auto pref = [](int sheet, const wchar_t* id, const wchar_t* name, bool byDefault,
                   const wchar_t* caption) {
        TweakItem item = Box(sheet, id, {RowRoot::CurrentUser, L"user.js", name}, V::Text(L"false"),
                             V::Text(L"true"), byDefault, caption);
        // Case is ignored, so a stored "True" or "FALSE" is still recognised.
        item.row.ignoreCase = true;
        return item;
    };
    // Numbers are kept as text, as the preference files hold them; the file is chosen per row.
    auto number = [](int sheet, const wchar_t* id, const wchar_t* file, const wchar_t* name, std::int64_t min,
                     std::int64_t max, std::int64_t standard, const wchar_t* caption, const wchar_t* unit) {
        return Number(sheet, id, {RowRoot::CurrentUser, file, name}, RowKind::Text, min, max, standard,
                      caption, unit);
    };
    // The spell check preference stores "1" unchecked and "2" checked.
    TweakItem spelling = Box(
        30, L"CheckBox_firefox_layout_spellcheckDefault_CX8",
        {RowRoot::CurrentUser, L"user.js", L"layout.spellcheckDefault"}, V::Text(L"1"), V::Text(L"2"), false,
        L"Automatische Rechtschreibprüfung aktivieren (benötigt installiertes Wörterbuch in Firefox)");
    // Four radio buttons for stored "0".."3"; state 1, buttons on every tab, is the default.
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

}  // namespace tweak_tables
