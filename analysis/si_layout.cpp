/*
 * Describes the system information page as constant data: twenty sheets, each with its items in
 * display order. Small factory functions fill only the fields each item kind uses. MakeSheets
 * appends sheets so each index equals its position, and SiSheets builds the list once, on first
 * call, as a function-local static. SiCategories groups the sheet indexes behind five buttons.
 * SiDefaultCaption and SiFieldsUnder both scan the sheets in page order, and the first match wins.
 */
#include "analysis/si_layout.h"

namespace {

// The caption is the descriptive label's text. The value is the name of the separate label that
// shows the reading, not a reading itself.
SiItem Field(const wchar_t* name, const wchar_t* caption, const wchar_t* value) {
    return {SiItemKind::Field, name, caption, value, {}, 0, 0};
}
// A Group ends the section before it and starts its own in SiFieldsUnder. Its caption is the
// heading SiDefaultCaption returns.
SiItem Group(const wchar_t* name, const wchar_t* caption) {
    return {SiItemKind::Group, name, caption, L"", {}, 0, 0};
}
// Lists carry only column headings. Their caption is empty, so SiDefaultCaption yields an empty
// text for a list's name.
SiItem List(const wchar_t* name, std::vector<const wchar_t*> columns) {
    return {SiItemKind::List, name, L"", L"", std::move(columns), 0, 0};
}
// Same as List: tree items have column headings but no caption.
SiItem Tree(const wchar_t* name, std::vector<const wchar_t*> columns) {
    return {SiItemKind::Tree, name, L"", L"", std::move(columns), 0, 0};
}
// Only width and height are set. The caption stays empty.
SiItem Chart(const wchar_t* name, int width, int height) {
    return {SiItemKind::Chart, name, L"", L"", {}, width, height};
}
// A selection box has no caption; its entries are filled at run time.
SiItem Combo(const wchar_t* name) {
    return {SiItemKind::Combo, name, L"", L"", {}, 0, 0};
}
SiItem Check(const wchar_t* name, const wchar_t* caption) {
    return {SiItemKind::Check, name, caption, L"", {}, 0, 0};
}
// The text goes into caption, so SiDefaultCaption returns it with its %1 placeholder still in
// place.
SiItem Html(const wchar_t* name, const wchar_t* text) {
    return {SiItemKind::Html, name, text, L"", {}, 0, 0};
}
SiItem Button(const wchar_t* name, const wchar_t* caption) {
    return {SiItemKind::Button, name, caption, L"", {}, 0, 0};
}

// Appends the sheets in page order, so the vector's position of each sheet equals its index field.
std::vector<SiSheet> MakeSheets() {
    std::vector<SiSheet> s;
    // The next sheet; its index is its place.
    auto add = [&s](const wchar_t* name, const wchar_t* caption, int picture, const wchar_t* header,
                    const wchar_t* description, std::vector<SiItem> items) {
        // The index is taken from s.size() before the push: the first sheet gets 0, the twentieth
        // 19.
        s.push_back(
            {static_cast<int>(s.size()), name, caption, picture, header, description, std::move(items)});
    };
    // The ten Fields before the first Group fall under "TabSheet_Windows" in SiFieldsUnder. The
    // last two fall under "GroupBox_Vista_CX10".
    add(L"TabSheet_Windows", L"Windows", 72, L"HTMLabel_Windows",
        L"<b>Windows</b><br>Version, Lizenz und Anmeldung des laufenden Betriebssystems.",
        {Field(L"Label_DWindows_Typ", L"Betriebssystem:", L"Label_OS_Typ"),
         Field(L"Label_DWindows_Version", L"Version:", L"Label_OS_Version"),
         Field(L"Label_DWindows_SP", L"Service Pack:", L"Label_OS_SP"),
         Field(L"Label_DInstalledTime", L"Installiert am:", L"Label_OS_InstalledTime"),
         Field(L"Label_DWindows_gestartet", L"Gestartet am:", L"Label_OS_UpTime"),
         Field(L"Label_DLizenz_ID", L"Produkt-ID:", L"Label_WIN_ProductID"),
         Field(L"Label_DLizenz_Name", L"Lizenziert für:", L"Label_WIN_LicensedUser"),
         Field(L"Label_DLizenz_Firma", L"Firma:", L"Label_WIN_LicensedCompany"),
         Field(L"Label_DAnmeldung_Computername", L"Computername:", L"Label_WIN_Computername"),
         Field(L"Label_DAnmeldung_Benutzername", L"Benutzername:", L"Label_WIN_UserName"),
         Group(L"GroupBox_Vista_CX10", L"Sicherheit"),
         Field(L"Label_DUAC", L"Benutzerkontensteuerung:", L"Label_UAC"),
         Field(L"Label_DVirtualization", L"Virtualisierung:", L"Label_Virtualization")});
    // The tree has four columns. ReadInstalledPrograms fills a fifth cell per row that no column
    // shows.
    add(L"TabSheet_Software", L"Software", 127, L"HTMLabel_Software",
        L"<b>Installierte Programme</b><br>Alle Programme, die sich bei Windows als installiert "
        L"eingetragen haben.",
        {Tree(L"VirtualDrawTree_UNINSTALL", {L"Eintrag", L"Hersteller", L"Installiert am", L"Grösse"})});
    // Because this sheet opens with a Group, SiFieldsUnder("TabSheet_RAM") finds no Fields. Each
    // group's section also contains a Chart, which SiFieldsUnder skips.
    add(L"TabSheet_RAM", L"Speicher", 136, L"HTMLabel_RAM",
        L"<b>Speicher</b><br>Eingebauter Arbeitsspeicher und Auslagerungsdatei mit ihrer aktuellen "
        L"Belegung.",
        {Group(L"GroupBox_RAM", L"Arbeitsspeicher"),
         Field(L"Label_DRAM_Module", L"Module:", L"Label_RAM_Anzahl"),
         Field(L"Label_DRAM_Typ", L"Typ:", L"Label_RAM_Typ"),
         Field(L"Label_DRAM_Speed", L"Geschwindigkeit:", L"Label_RAM_Speed"),
         Field(L"Label_DPhysRAM_Gesamt", L"Gesamt:", L"Label_RAM_Phy_TOTAL"),
         Field(L"Label_DPhysRAM_Belegt", L"Belegt:", L"Label_RAM_Phy_USED"),
         Field(L"Label_DPhysRAM_Free", L"Frei:", L"Label_RAM_Phy_FREE"), Chart(L"NChart_RAM", 176, 102),
         Group(L"GroupBox_PageFile", L"Auslagerungsdatei"),
         Field(L"Label_DRAM_PageFile_TOTAL", L"Gesamt:", L"Label_RAM_PageFile_TOTAL"),
         Field(L"Label_DRAM_PageFile_USED", L"Belegt:", L"Label_RAM_PageFile_USED"),
         Field(L"Label_DRAM_PageFile_FREE", L"Frei:", L"Label_RAM_PageFile_FREE"),
         Chart(L"NChart_PageFile", 176, 102)});
    // One Field, then a two-column list of loaded drivers.
    add(L"TabSheet_Driver", L"Treiber", 137, L"HTMLabel_Driver",
        L"<b>Treiber</b><br>Die Kernel-Treiber und -Module, die Windows gerade geladen hat.",
        {Field(L"Label_DDrivers", L"Geladene Treiber:", L"Label_Drivers"),
         List(L"ListView_Treiber", {L"Datei", L"Ordner"})});
    // The Combo comes first, so every Field here lies under the sheet name. The Check and Chart
    // items are not Fields, so SiFieldsUnder leaves them out.
    add(L"TabSheet_Drives", L"Laufwerke", 47, L"HTMLabel_Drives",
        L"<b>Laufwerke</b><br>Größe, Belegung und Aufbau des gewählten Laufwerks.",
        {Combo(L"DriveComboBoxEx1"),
         Field(L"Label_DLaufwerke_Serial", L"Seriennummer:", L"Label_DriveSerial1"),
         Field(L"Label_DLaufwerke_Size", L"Kapazität", L"Label_DriveCapacity1"),
         Field(L"Label_DLaufwerke_BytesUsed", L"Belegt", L"Label_DriveBytesUsed1"),
         Field(L"Label_DLaufwerke_Bytesfree", L"Frei", L"Label_DriveBytesFree1"),
         Field(L"Label_DLaufwerke_Percent", L"Belegt in Prozent:", L"Label_DrivePercent1"),
         Field(L"Label_DLaufwerke_BPS", L"Bytes pro Sektor:", L"Label_DriveBPS1"),
         Field(L"Label_DLaufwerke_SPC", L"Sektoren pro Cluster:", L"Label_DriveSPC1"),
         Field(L"Label_DLaufwerke_FC", L"Freie Cluster:", L"Label_DriveFC1"),
         Field(L"Label_DLaufwerke_TC", L"Cluster gesamt:", L"Label_DriveTC1"),
         Check(L"CheckBox_DISK_Compressed", L"Komprimiert"), Chart(L"NChart_Drive", 196, 124)});
    // Nine Fields numbered D1 to D9 show the details of the disk chosen in the tree.
    add(L"TabSheet_IDE", L"Geräte", 173, L"HTMLabel_IDE",
        L"<b>Festplatten</b><br>Die Datenträger des Computers mit ihren Laufwerken; wählen Sie einen, um "
        L"seine Daten zu sehen.",
        {Tree(L"VirtualDrawTree_IDE", {L"Datenträger"}),
         Field(L"Label_IDE_D1", L"Hersteller:", L"Label_IDE_Detail1"),
         Field(L"Label_IDE_D2", L"Modell:", L"Label_IDE_Detail2"),
         Field(L"Label_IDE_D3", L"Version:", L"Label_IDE_Detail3"),
         Field(L"Label_IDE_D4", L"Seriennummer:", L"Label_IDE_Detail4"),
         Field(L"Label_IDE_D5", L"SMART:", L"Label_IDE_Detail5"),
         Field(L"Label_IDE_D6", L"Zylinder:", L"Label_IDE_Detail6"),
         Field(L"Label_IDE_D7", L"Spuren pro Zylinder:", L"Label_IDE_Detail7"),
         Field(L"Label_IDE_D8", L"Sektoren pro Spur:", L"Label_IDE_Detail8"),
         Field(L"Label_IDE_D9", L"Bytes pro Sektor:", L"Label_IDE_Detail9")});
    // The Html text's %1 is left in place in the data.
    add(L"TabSheet_CPU", L"Prozessor", 133, L"HTMLabel_CPU",
        L"<b>Prozessor</b><br>Typ, Takt, Kerne und Cache des Prozessors.",
        {Field(L"Label_DCPU_Count", L"Anzahl:", L"Label_CPU_Count"),
         Field(L"Label_DCPUTyp_Name", L"Name:", L"Label_CPU_Name"),
         Field(L"Label_DCPUTyp_Frequenz", L"Taktfrequenz:", L"Label_CPU_Freq"),
         Field(L"Label_DCPU_Socket", L"Sockel:", L"Label_CPU_Socket"),
         Field(L"Label_DCPU_Voltage", L"Spannung:", L"Label_CPU_Voltage"),
         Field(L"Label_DCpu_Vendor", L"Hersteller:", L"Label_CPU_Vendor"),
         Field(L"Label_DCpuTyp_Modell", L"Modell:", L"Label_CPU_Modell"),
         Field(L"Label_DCPU_Cache", L"Cache:", L"Label_CPU_Cache"),
         Html(L"HTMLabel_CPUFeatures", L"Der Prozessor unterstützt <b>%1</b> Erweiterungen."),
         Button(L"Button_CPU_Details", L"Details...")});
    // Label_DSlots and Label_DOnboard are Group items despite their names. They open sections that
    // hold only lists, so SiFieldsUnder returns no Fields for them.
    add(L"TabSheet_Mainboard", L"Mainboard", 135, L"HTMLabel_Mainboard",
        L"<b>Mainboard</b><br>Hersteller und Modell der Hauptplatine, ihre Steckplätze und Onboard-Geräte.",
        {Field(L"Label_DMainboard_Name", L"Modell:", L"Label_Mainboard_Modell"),
         Field(L"Label_DMainboard_Typ", L"Hersteller:", L"Label_Mainboard_Vendor"),
         Field(L"Label_DMainboard_SN", L"Seriennummer:", L"Label_Mainboard_SN"),
         Group(L"Label_DSlots", L"Steckplätze:"),
         List(L"ListView_Slots", {L"Steckplatz", L"Breite", L"Belegt"}),
         Group(L"Label_DOnboard", L"Onboard-Geräte:"),
         List(L"ListView_OnBoardDevices", {L"Gerät", L"Typ", L"Aktiv"})});
    // Eight Fields, an Html text with a %1 placeholder, and a button; there is no Group, so all
    // eight lie under the sheet name.
    add(L"TabSheet_Display", L"Anzeige", 132, L"HTMLabel_Display",
        L"<b>Anzeige</b><br>Grafikkarte und Bildschirm mit Auflösung und Bildwiederholrate.",
        {Field(L"Label_DGrafikkarte_name", L"Grafikkarte:", L"Label_GFX_Name"),
         Field(L"Label_DGrafikkarte_Chip", L"Chipsatz:", L"Label_GFX_Chipset"),
         Field(L"Label_DGrafikkarte_RAM", L"Grafikspeicher:", L"Label_GFX_RAM"),
         Field(L"Label_DGFX_Resolution", L"Auflösung:", L"Label_GFX_Resolution"),
         Field(L"Label_DGFX_Physical", L"Bildschirmgröße:", L"Label_GFX_Physical"),
         Field(L"Label_DGFX_FontRes", L"Schriftauflösung:", L"Label_GFX_FontRes"),
         Field(L"Label_DGFX_Refresh", L"Bildwiederholrate:", L"Label_GFX_Refresh"),
         Field(L"Label_DGFX_Monitor_ManufacturerDate", L"Hergestellt:",
               L"Label_GFX_Monitor_ManufacturerDate"),
         Html(L"Label_GFX_Modes", L"Die Anzeige kennt <b>%1</b> Anzeigemodi."),
         Button(L"Button_DisplayDetails", L"Details...")});
    // The adapter list sits under a Group, so only the four Fields above it count as under the
    // sheet name.
    add(L"TabSheet_Network", L"Netzwerk", 126, L"HTMLabel_Network",
        L"<b>Netzwerk</b><br>Name des Computers im Netzwerk, seine Adressen und Netzwerkadapter.",
        {Field(L"Label_DAdapter_Hostname", L"Hostname:", L"Label_NET_Host"),
         Field(L"Label_DAdapter_Domain", L"Domäne:", L"Label_NET_Domain"),
         Field(L"Label_DAdapter_Adressen", L"IP-Adressen:", L"Label_NET_IPs"),
         Field(L"Label_DAdapter_MACs", L"MAC-Adressen:", L"Label_NET_MACs"),
         Group(L"Label_DAdapter", L"Netzwerkadapter:"), List(L"ListBox_Adapter", {L"Adapter"})});
    // One count Field above a single-column device tree.
    add(L"TabSheet_USB", L"USB", 129, L"HTMLabel_USB",
        L"<b>USB</b><br>Die angeschlossenen USB-Geräte mit Hersteller, Klasse und Stromaufnahme.",
        {Field(L"Label_DUSBConnected", L"Angeschlossene Geräte:", L"Label_USBConnected"),
         Tree(L"Tree_USB", {L"Gerät"})});
    // Shares picture number 135 with the mainboard sheet. Its only item is a list.
    add(L"TabSheet_Connectors_CX9", L"Anschlüsse", 135, L"HTMLabel_Connectors",
        L"<b>Anschlüsse</b><br>Die Anschlüsse der Hauptplatine und ihre Art.",
        {List(L"ListView_Ports", {L"Anschluss", L"Typ"})});
    // The selection box picks a user. Six Check items follow the Fields; SiFieldsUnder ignores
    // them.
    add(L"TabSheet_Users", L"Benutzer", 153, L"HTMLabel_Users",
        L"<b>Benutzer</b><br>Die Benutzerkonten dieses Computers; wählen Sie eines, um seine Daten zu "
        L"sehen.",
        {Combo(L"ComboBox_User"),
         Field(L"Label_DUsers_FullName", L"Vollständiger Name:", L"Label_Users_FullName"),
         Field(L"Label_DUsers_Comment", L"Beschreibung:", L"Label_Users_Comment"),
         Field(L"Label_DUsers_SID", L"SID:", L"Label_Users_SID"),
         Field(L"Label_DUsers_NumLogons", L"Anmeldungen:", L"Label_Users_NumLogons"),
         Field(L"Label_DUsers_Priv", L"Berechtigung:", L"Label_Users_Priv"),
         Check(L"CheckBox_Users_Flags_Script", L"Anmeldeskript wird ausgeführt"),
         Check(L"CheckBox_Users_Flags_Disabled", L"Konto ist deaktiviert"),
         Check(L"CheckBox_Users_Flags_LockOut", L"Konto ist gesperrt"),
         Check(L"CheckBox_Users_Flags_PassReq", L"Kennwort erforderlich"),
         Check(L"CheckBox_Users_Flags_PassCanChange", L"Benutzer kann das Kennwort nicht ändern"),
         Check(L"CheckBox_Users_Flags_PassDontExpire", L"Kennwort läuft nie ab")});
    // Ten Fields under the selection box, all under the sheet name since no Group appears.
    add(L"TabSheet_Printers", L"Drucker", 216, L"HTMLabel_Printers",
        L"<b>Drucker</b><br>Die eingerichteten Drucker; wählen Sie einen, um Papier, Qualität und Status "
        L"zu sehen.",
        {Combo(L"ComboBox_Printer"),
         Field(L"Label_DPrinter_ShareName", L"Freigabename:", L"Label_Printer_ShareName"),
         Field(L"Label_DPrinter_Port", L"Anschluss:", L"Label_Printer_Port"),
         Field(L"Label_DPrinter_Processor", L"Druckprozessor:", L"Label_Printer_Processor"),
         Field(L"Label_DPrinter_Priority", L"Priorität:", L"Label_Printer_Priority"),
         Field(L"Label_DPrinter_Available", L"Verfügbar:", L"Label_Printer_Available"),
         Field(L"Label_DPrinter_Paper_Size", L"Papierformat:", L"Label_Printer_Paper_Size"),
         Field(L"Label_DPrinter_Paper_Orientation", L"Ausrichtung:", L"Label_Printer_Paper_Orientation"),
         Field(L"Label_DPrinter_Paper_Quality", L"Druckqualität:", L"Label_Printer_Paper_Quality"),
         Field(L"Label_DPrinter_Status_Jobs", L"Aufträge:", L"Label_Printer_Status_Jobs"),
         Field(L"Label_DPrinter_Status_Status", L"Status:", L"Label_Printer_Status_Status")});
    // Four columns, matching the four cells ReadShares writes per share.
    add(L"TabSheet_Shares", L"Freigaben", 140, L"HTMLabel_Shares",
        L"<b>Freigaben</b><br>Ordner, Drucker und Geräte, die dieser Computer im Netzwerk freigibt.",
        {List(L"ListView_Shares", {L"Name", L"Art", L"Pfad", L"Bemerkung"})});
    // Three columns, matching the file, version and description cells AddVideoCodecs writes.
    add(L"TabSheet_VideoCodecs", L"Video-Codecs", 217, L"HTMLabel_VideoCodecs",
        L"<b>Video-Codecs</b><br>Die installierten Video-Codecs mit Version und Beschreibung.",
        {List(L"ListView_VideoCodecs", {L"Datei", L"Version", L"Beschreibung"})});
    // The name stands as written. Its position makes it index 16, which SiCategories refers to.
    add(L"TabShee_AudioCodecs", L"Audio-Codecs", 186, L"HTMLabel_AudioCodecs",
        L"<b>Audio-Codecs</b><br>Die installierten Audio-Codecs; aufgeklappt zeigen sie Hersteller, "
        L"Fähigkeiten und Version.",
        {Tree(L"TreeView_AudioCodecs", {L"Codec"})});
    // Five columns for the routing rows.
    add(L"TabSheet_Routing", L"Routing", 139, L"HTMLabel_Routing",
        L"<b>Routing</b><br>Die IPv4-Routingtabelle: welcher Adapter und welches Gateway welches Netz "
        L"erreicht.",
        {List(L"ListView_IPRouting", {L"Ziel", L"Maske", L"Gateway", L"Metrik", L"Adapter"})});
    // Two columns, name and entry.
    add(L"TabSheet_Vars", L"Umgebung", 142, L"HTMLabel_Vars",
        L"<b>Umgebung</b><br>Die Umgebungsvariablen, mit denen Programme gestartet werden.",
        {List(L"ListView_Vars", {L"Name", L"Eintrag"})});
    // Three Groups split the sheet into Java, .NET and Browser sections. The browser Fields'
    // descriptive labels are the names ReadFrameworks writes texts to.
    add(L"TabSheet_Frameworks", L"Framework", 198, L"HTMLabel_Frameworks",
        L"<b>Frameworks und Browser</b><br>Installierte Java- und .NET-Versionen und die Versionen der "
        L"bekannten Browser.",
        {Group(L"GroupBox_Framework_Java", L"Java"),
         Field(L"Label_Framework_Java1", L"Java (32 Bit):", L"Label_Framework_Java_32"),
         Field(L"Label_Framework_Java2", L"Java (64 Bit):", L"Label_Framework_Java_64"),
         Group(L"GroupBox_Framework_dotnet", L".NET Framework"),
         Field(L"Label_dotnet_Header", L"Versionen:", L"Label_DotNet"),
         Group(L"GroupBox_Framework_Browser", L"Browser"),
         Field(L"Label_Browsers1", L"Internet Explorer", L"Label_Browsers_IE"),
         Field(L"Label_Browsers2", L"Firefox", L"Label_Browsers_FireFox"),
         Field(L"Label_Browsers3", L"Chrome", L"Label_Browsers_Chrome"),
         Field(L"Label_Browsers4", L"Opera", L"Label_Browsers_Opera")});
    return s;
}

}  // namespace

// Built once, on the first call. The returned reference stays valid for the rest of the program.
const std::vector<SiSheet>& SiSheets() {
    static const std::vector<SiSheet> sheets = MakeSheets();
    return sheets;
}

// Each sheet index from 0 to 19 appears in exactly one category. The button name and icon number
// are passed through as they are.
const std::vector<SiCategory>& SiCategories() {
    static const std::vector<SiCategory> categories = {
        {L"DorranMouseImage3State1", 128, {6, 7, 11, 8, 10, 13}},
        {L"DorranMouseImage3State2", 47, {4, 5}},
        {L"DorranMouseImage3State3", 127, {0, 1, 2, 3, 12, 18, 19}},
        {L"DorranMouseImage3State4", 126, {9, 17, 14}},
        {L"DorranMouseImage3State5", 186, {15, 16}},
    };
    return categories;
}

// For each sheet in order, it checks the sheet name, then the header label's name (returning the
// description HTML), then item names. A value label's name such as "Label_RAM_Typ" matches none of
// these, so it yields empty. "Label_DRAM_Typ" yields "Typ:".
std::wstring SiDefaultCaption(std::wstring_view name) {
    for (const SiSheet& sheet : SiSheets()) {
        if (name == sheet.name)
            return sheet.caption;
        if (name == sheet.header)
            return sheet.description;
        for (const SiItem& item : sheet.items)
            if (name == item.name)
                return item.caption;
    }
    return {};
}

// Walks every sheet. For "GroupBox_PageFile" it skips until that Group, collects the three Fields
// and the Chart is skipped; the sheet then ends and those three are returned. For
// "TabSheet_Windows" it collects ten Fields and stops at the first Group.
std::vector<const SiItem*> SiFieldsUnder(std::wstring_view header, std::size_t limit) {
    std::vector<const SiItem*> fields;
    for (const SiSheet& sheet : SiSheets()) {
        // The flag is reset for each sheet, so a group's section never runs into the next sheet.
        bool under = header == sheet.name;
        for (const SiItem& item : sheet.items) {
            if (item.kind == SiItemKind::Group) {
                // Reaching any Group while collecting ends the requested section.
                if (under)
                    return fields;
                // A Group whose name matches starts collecting. A limit of 0 still stops at the
                // section's end, but returns nothing.
                under = header == item.name;
            } else if (under && item.kind == SiItemKind::Field && fields.size() < limit) {
                // Once the limit is reached, later Fields are skipped, but the walk continues
                // until the section ends.
                fields.push_back(&item);
            }
        }
        // The section ran to the end of the sheet.
        if (under)
            return fields;
    }
    // No sheet or group carried that name, so the result is empty.
    return fields;
}
