// shell/options_layout.cpp — TForm_Options's layout: the pages with their icons and explanations, the
// navigation bar and tab set, and the skin's pictures of both.
#include "shell/options_dialog.h"

#include <iterator>

#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/skin_catalogue.h"
#include "interface_kit/skinned_drawing.h"
#include "interface_kit/stripe_skinner.h"
#include "shell/options_pages.h"

namespace {

// BuildPages sizes the client area and makes one tab sheet per kOptionsPages entry, each with an
// icon and an explanation. It then places every named control on its page with its design caption
// and default value, marking translatable text with Tag 1. BuildNavigation stacks eleven
// navigation buttons in a column and wires them to ShowCategory. It also wires the tab set to the
// page control through each tab's ImageIndex. ApplyStripe paints the navigation background from
// the skin and, when a stripe skinner exists, fills the button pictures, the tab and list images
// and the page icons. It finds the page icons by the names BuildPages gave them, so BuildPages
// must run first.
constexpr int kClientWidth = 800, kClientHeight = 482;
// Width of the navigation column. The tab set and the pages start at this x.
constexpr int kNaviWidth = 181;
constexpr int kPageWidth = kClientWidth - kNaviWidth;  // 619
// The page control starts just below the tab strip, at y 4 + 28 = 32.
constexpr int kTabHeight = 28;
// The pages end at 32 + 404 = 436, leaving the bottom of the 482-pixel client area for the OK
// button at y 442.
constexpr int kPageHeight = 404;
constexpr int kTop = 70;  // first row below the icon and the explanation

// The explanation of each page, in page-control order.
constexpr std::wstring_view kPageCaptions[] = {
    L"Skin",         L"Sprache",       L"Passwort",
    L"Kontextmenü",  L"Sonstiges",     L"1-Klick-Optimierer",
    L"Pro-Aktiv",    L"Clustermap",    L"Internet Explorer",
    L"Cookies",      L"Kategorien",    L"Ausnahmen",
    L"Methode",      L"Anzeige",       L"Filter",
    L"Boot-Time",    L"Übersicht",     L"Dateiformate",
    L"Diagramm",     L"Kategorien",    L"Optionen",
    L"Laufwerke",    L"Eigene Filter", L"Firefox",
    L"Chrome",       L"Safari",        L"Opera",
    L"Ausnahmen",    L"Sicherungen",   L"Suchen in",
    L"Dateiformate", L"Kriterien",     L"Ausnahmen",
};
// HTML shown in each page's label, in page-control order: a bold title, a line break, then the
// text.
constexpr std::wstring_view kPageExplanations[] = {
    L"<B>Aussehen</B><BR>Wählen Sie die Oberfläche des Programms. Die Wahl gilt ab dem nächsten Start.",
    L"<B>Sprache</B><BR>Wählen Sie die Sprache des Programms. Die Wahl gilt ab dem nächsten Start.",
    L"<B>Start-Passwort</B><BR>Das Programm fragt beim Start nach diesem Passwort (mindestens 6 Zeichen). "
    L"Es hält Unbefugte vom Bedienen ab, verschlüsselt aber nichts.",
    L"<B>Kontextmenü</B><BR>Welche Befehle das Programm im Kontextmenü des Explorers anbietet.",
    L"<B>Sonstiges</B><BR>Bewertungen der Gemeinschaft und Animationen.",
    L"<B>1-Klick-Optimierer</B><BR>Welche Reiniger der 1-Klick-Optimierer nacheinander ausführt und ob er "
    L"vor "
    L"dem Löschen fragt.",
    L"<B>Pro-aktive Defragmentierung</B><BR>Wann im Hintergrund defragmentiert wird und ab welcher "
    L"Fragmentierung eine Defragmentierung empfohlen wird.",
    L"<B>Clustermap</B><BR>Darstellung der Belegung des Laufwerks und ihrer Legende.",
    L"<B>Internet Explorer</B><BR>Welche Spuren des Internet Explorers der Internet-Reiniger sucht.",
    L"<B>Cookies behalten</B><BR>Die Cookies dieser Seiten bleiben beim Reinigen erhalten (nicht bei Opera "
    L"und Safari).",
    L"<B>Kategorien</B><BR>Welche Arten von Dateien der Laufwerksreiniger sucht.",
    L"<B>Ausnahmen</B><BR>Dateien und Ordner, die der Laufwerksreiniger nie löscht.",
    L"<B>Löschmethode</B><BR>Wie oft der Datei-Schredder die Daten überschreibt.",
    L"<B>Anzeige</B><BR>Welche gelöschten Dateien der Undeleter zeigt und wie er sie wiederherstellt.",
    L"<B>Filter</B><BR>Die Dateiendungen der Filter der Dateizuordnungen, durch Kommas getrennt.",
    L"<B>Boot-Time-Defragmentierung</B><BR>Defragmentierung der Systemdateien beim Start von Windows.",
    L"<B>Übersicht</B><BR>Welche Prüfungen die Übersicht ausführt und welche Seite beim Start erscheint.",
    L"<B>Dateiformate</B><BR>Die Gruppen von Dateiformaten des DiskSpace Explorers, durch \";\" getrennt.",
    L"<B>Diagramm</B><BR>Die Darstellung des Diagramms des DiskSpace Explorers.",
    L"<B>Kategorien</B><BR>In welchen Bereichen der Registry-Optimierer verwaiste Einträge sucht.",
    L"<B>Optionen</B><BR>Wie der Laufwerksreiniger mit geschützten und geöffneten Dateien umgeht.",
    L"<B>Laufwerke</B><BR>Auf welchen Laufwerken nach Dateimasken gesucht wird.",
    L"<B>Eigene Filter</B><BR>Eigene Dateimasken, nach denen der Laufwerksreiniger sucht, z. B. *.tmp.",
    L"<B>Firefox</B><BR>Welche Spuren von Firefox der Internet-Reiniger sucht.",
    L"<B>Chrome</B><BR>Welche Spuren von Chrome der Internet-Reiniger sucht.",
    L"<B>Safari</B><BR>Welche Spuren von Safari der Internet-Reiniger sucht.",
    L"<B>Opera</B><BR>Welche Spuren von Opera der Internet-Reiniger sucht.",
    L"<B>Ausnahmen</B><BR>Registry-Einträge, die der Registry-Optimierer nie meldet.",
    L"<B>Sicherungen</B><BR>Wie lange Sicherungen aufbewahrt werden und wie sie gelöscht werden.",
    L"<B>Suchen in</B><BR>Wo der Duplicate Finder nach doppelten Dateien sucht.",
    L"<B>Dateiformate</B><BR>Welche Dateiformate der Duplicate Finder vergleicht.",
    L"<B>Kriterien</B><BR>Wann zwei Dateien als gleich gelten und welche Dateien übergangen werden.",
    L"<B>Ausnahmen</B><BR>Ordner und Dateinamen, die der Duplicate Finder übergeht.",
};
// Both tables need exactly one entry per page or the build fails. A new page therefore needs a
// caption and an explanation at the same index.
static_assert(std::size(kPageCaptions) == kOptionsPages.size());
static_assert(std::size(kPageExplanations) == kOptionsPages.size());

}  // namespace

// Sheets are created in kOptionsPages order, so sheet i of PageControl1 is page i. The controls
// are then placed by page constant. The helper lambdas return the next free y, so groups on a page
// stack one below another.
void TForm_Options::BuildPages() {
    SetClientSize(kClientWidth, kClientHeight);
    Panel_Navi.SetBounds(0, 0, kNaviWidth, kClientHeight);
    Image_Navi_Back.SetParent(&Panel_Navi);
    Image_Navi_Back.SetBounds(0, 0, kNaviWidth, kClientHeight);
    // The tab strip sits right of the navigation column and spans the 619-pixel page width.
    AdvOfficeTabSet1.SetBounds(kNaviWidth, 4, kPageWidth, kTabHeight);
    // ApplyStripe fills these images later, one per page, in page order.
    AdvOfficeTabSet1.Images = &tabImages_;
    PageControl1.SetBounds(kNaviWidth, 4 + kTabHeight, kPageWidth, kPageHeight);
    // OK sits 104 pixels from the right edge and 40 from the bottom: x 696, y 442.
    Button_Ok.SetBounds(kClientWidth - 104, kClientHeight - 40, 92, 28);
    Button_Ok.SetCaption(L"OK");
    Button_Ok.Default = true;
    // Tag 1 marks the caption for translation, as for every captioned control below.
    Button_Ok.Tag = 1;

    for (size_t i = 0; i < kOptionsPages.size(); ++i) {
        // Adopt keeps the new sheet in the form and returns a reference to it. The sheet carries
        // the page's name.
        auto& sheet = Adopt(std::make_unique<TabSheet>(this, kOptionsPages[i].name));
        sheet.SetCaption(kPageCaptions[i]);
        sheet.Tag = 1;
        PageControl1.AddPage(sheet);
        sheets_.push_back(&sheet);
        // The name "Image_" plus the page name is how ApplyStripe finds this image to give it the
        // page's 48-pixel icon.
        auto& icon = Adopt(std::make_unique<Image>(this, L"Image_" + std::wstring(kOptionsPages[i].name)));
        icon.SetParent(&sheet);
        icon.SetBounds(10, 8, 48, 48);
        auto& text =
            Adopt(std::make_unique<HtmlLabel>(this, L"HTMLabel_" + std::wstring(kOptionsPages[i].name)));
        text.SetParent(&sheet);
        // The explanation sits beside the 48-pixel icon: it starts at x 68, is 619 - 84 = 535 wide
        // and ends at y 64, above kTop.
        text.SetBounds(68, 6, kPageWidth - 84, 58);
        text.SetHTMLText(kPageExplanations[i]);
        text.VAlignCenter = true;
        text.Tag = 1;
    }

    // Places a control on a page with its design caption (translated by its name).
    auto put = [this](Control& control, int page, int x, int y, int w, int h,
                      std::wstring_view caption = {}) {
        control.SetParent(&Sheet(page));
        control.SetBounds(x, y, w, h);
        if (!caption.empty()) {
            control.SetCaption(caption);
            control.Tag = 1;
        }
    };
    // Stacks check boxes 24 pixels apart, 560 wide, all in one initial state, and returns the y
    // after the last box. For example, three boxes from kTop 70 return 142.
    auto boxes = [&](int page, int x, int y,
                     std::initializer_list<std::pair<CheckBox*, std::wstring_view>> list, bool checked) {
        for (const auto& [box, caption] : list) {
            put(*box, page, x, y, 560, 20, caption);
            box->SetChecked(checked);
            y += 24;
        }
        return y;
    };
    // Stacks radio buttons the same way, 540 wide, each tagged with the group number. The groups
    // below use 1 to 9, one per group. No button is checked here, so each group's default is set
    // after the call.
    auto radios = [&](int page, int x, int y, int group,
                      std::initializer_list<std::pair<RadioButton*, std::wstring_view>> list) {
        for (const auto& [button, caption] : list) {
            put(*button, page, x, y, 540, 20, caption);
            button->Group = group;
            y += 24;
        }
        return y;
    };
    // Each label sits at x 16, 3 pixels lower than its 22-pixel edit at x 150, and rows are 30
    // pixels apart. Only the label gets the caption.
    auto edits = [&](int page, int y,
                     std::initializer_list<std::tuple<Label*, Edit*, std::wstring_view>> list) {
        for (const auto& [label, edit, caption] : list) {
            put(*label, page, 16, y + 3, 130, 18, caption);
            put(*edit, page, 150, y, 440, 22);
            y += 30;
        }
        return y;
    };

    // General.
    put(ListBox_Skins, kPageSkin, 16, kTop, 586, 316);
    // Skin rows are drawn by DrawSkinListItem at 92 pixels each.
    ListBox_Skins.OwnerDraw = true;
    ListBox_Skins.ItemHeight = 92;
    ListBox_Skins.OnDrawItem = [](ListBox& list, Canvas& canvas, const DrawItemArgs& args) {
        DrawSkinListItem(list, canvas, args);
    };
    put(ListView_Options_Language, kPageLang, 16, kTop, 586, 290);
    ListView_Options_Language.Tag = 1;  // its column captions
    ListView_Options_Language.AddColumn(L"Sprache", 300);
    ListView_Options_Language.AddColumn(L"Übersetzer", 260);
    // Language rows show their images from flags_.
    ListView_Options_Language.SetSmallImages(&flags_);
    put(HTMLabel_Options_GUI_TranslationLinkTarget, kPageLang, 16, kTop + 298, 586, 22);
    HTMLabel_Options_GUI_TranslationLinkTarget.SetHTMLText(
        L"Ihre Sprache fehlt? <A href=\"translation\">Übersetzen Sie das Programm</A>");
    HTMLabel_Options_GUI_TranslationLinkTarget.Tag = 1;
    put(Label_Pass1, kPagePassword, 16, kTop + 13, 150, 18, L"Passwort:");
    put(Edit_Pass1, kPagePassword, 170, kTop + 10, 220, 22);
    put(Label_Pass2, kPagePassword, 16, kTop + 45, 150, 18, L"Wiederholung:");
    put(Edit_Pass2, kPagePassword, 170, kTop + 42, 220, 22);
    // Both password fields show '*' for each character.
    Edit_Pass1.PasswordChar = L'*';
    Edit_Pass2.PasswordChar = L'*';
    put(Button_PassSet, kPagePassword, 170, kTop + 80, 106, 28, L"Festlegen");
    put(Button_PassDelete, kPagePassword, 284, kTop + 80, 106, 28, L"Entfernen");
    put(CheckBox_ShowContextMenu, kPageContextMenu, 16, kTop, 560, 20,
        L"Befehle im Kontextmenü des Explorers anzeigen");
    CheckBox_ShowContextMenu.SetChecked(true);
    // The command boxes are indented to x 40 and start 28 pixels below the main box.
    boxes(kPageContextMenu, 40, kTop + 28,
          {{&CheckBox_Context_DEFRAG, L"Laufwerk defragmentieren"},
           {&CheckBox_Context_DL, L"Speicherplatz analysieren"},
           {&CheckBox_Context_FW, L"Sicher löschen (Datei-Schredder)"},
           {&CheckBox_Context_ED, L"Ver- und entschlüsseln"},
           {&CheckBox_Context_FSJ, L"Teilen und zusammenfügen"},
           {&CheckBox_Context_Recycle_FW, L"Papierkorb: Inhalt sicher löschen"},
           {&CheckBox_Context_Recycle_Undelete, L"Papierkorb: gelöschte Dateien suchen"}},
          true);
    // y carries the bottom of the overview boxes, so the start-page radios follow 10 pixels lower.
    int y = boxes(kPageOverview, 16, kTop,
                  {{&CheckBox_Overview_DC, L"Überflüssige Dateien suchen"},
                   {&CheckBox_Overview_RC, L"Registry-Fehler suchen"},
                   {&CheckBox_Overview_SM, L"Dienste prüfen"},
                   {&CheckBox_Overview_ST, L"Autostart prüfen"},
                   {&CheckBox_Overview_OptimizeTweaks, L"Optimierungen prüfen"},
                   {&CheckBox_Overview_IC, L"Internet-Spuren suchen"},
                   {&CheckBox_Overview_SecurityTweaks, L"Sicherheitseinstellungen prüfen"}},
                  true);
    radios(kPageOverview, 16, y + 10, 1,
           {{&RadioButton_Overview_Startpage1, L"Beim Start die Übersicht zeigen"},
            {&RadioButton_Overview_Startpage2, L"Beim Start alle Module zeigen"},
            {&RadioButton_Overview_Startpage3, L"Beim Start die Favoriten zeigen"}});
    RadioButton_Overview_Startpage1.SetChecked(true);
    put(GroupBox_AutoDownloads, kPageOther, 16, kTop, 586, 84, L"Bewertungen der Gemeinschaft");
    // These two live in the group box, not on the page, so they are placed by hand with
    // coordinates relative to it. Their caption, Tag and checked state are set as put and boxes
    // would set them.
    for (auto [box, top, caption] :
         {std::tuple{&CheckBox_AutoDownload_SM, 24, L"Dienste-Manager: aktuelle Bewertungen täglich laden"},
          std::tuple{&CheckBox_AutoDownload_ST, 50,
                     L"Autostart-Manager: aktuelle Bewertungen täglich laden"}}) {
        box->SetParent(&GroupBox_AutoDownloads);
        box->SetBounds(12, top, 560, 20);
        box->SetCaption(caption);
        box->Tag = 1;
        box->SetChecked(true);
    }
    boxes(kPageOther, 16, kTop + 96,
          {{&CheckBox_Animation_QuickAccess, L"Schnellzugriff animiert ein- und ausblenden"}}, true);
    put(Button_ConfigChannels, kPageOther, 16, kTop + 130, 220, 28, L"Info-Kanäle einstellen...");
    y = radios(kPageBackups, 16, kTop, 2,
               {{&RadioButton_Backups_AutoDelete_30, L"Sicherungen älter als 30 Tage löschen"},
                {&RadioButton_Backups_AutoDelete_14, L"Sicherungen älter als 14 Tage löschen"},
                {&RadioButton_Backups_AutoDelete_7, L"Sicherungen älter als 7 Tage löschen"},
                {&RadioButton_Backups_AutoDelete_Never, L"Alte Sicherungen nie löschen"}});
    RadioButton_Backups_AutoDelete_30.SetChecked(true);
    y = boxes(kPageBackups, 16, y + 10,
              {{&CheckBox_Backups_Ask_Before_AutoDelete, L"Vor dem Löschen alter Sicherungen fragen"}}, true);
    // These two start unchecked, unlike the ask box above them.
    boxes(kPageBackups, 16, y,
          {{&CheckBox_Backups_UseRecycleBin, L"Gelöschte Sicherungen in den Papierkorb legen"},
           {&CheckBox_Backups_DeleteAfterSuccessfullRestore,
            L"Sicherung nach erfolgreicher Wiederherstellung löschen"}},
          false);

    // One-click optimizer.
    y = boxes(kPageOco1, 16, kTop,
              {{&CheckBox_OCO_IC, L"Internet-Reiniger"},
               {&CheckBox_OCO_DC, L"Laufwerksreiniger"},
               {&CheckBox_OCO_RC, L"Registry-Optimierer"}},
              true);
    radios(kPageOco1, 16, y + 10, 3,
           {{&RadioButton_OCO_Methode1, L"Suchen und ohne Rückfrage löschen"},
            {&RadioButton_OCO_Methode2, L"Suchen und vor dem Löschen fragen"}});
    RadioButton_OCO_Methode1.SetChecked(true);

    // Drive cleaner.
    put(VirtualDrawTree_DC_Types, kPageDc1, 16, kTop, 586, 320);
    VirtualDrawTree_DC_Types.Tag = 1;  // its column captions
    VirtualDrawTree_DC_Types.AddColumn(L"Kategorie", 560);
    VirtualDrawTree_DC_Types.ShowHeader = false;
    // The tree shows DummyDCTypes, and each node's text is its Display field.
    VirtualDrawTree_DC_Types.SetModel(&DummyDCTypes);
    VirtualDrawTree_DC_Types.OnGetText = [](TreeNodeBase& node, int) {
        return DCTypeTree::Data(node).Display;
    };
    put(ListView_DC_Ausnahmen, kPageDc2, 16, kTop, 586, 282);
    ListView_DC_Ausnahmen.Tag = 1;  // its column captions
    ListView_DC_Ausnahmen.AddColumn(L"Datei oder Ordner", 560);
    ListView_DC_Ausnahmen.MultiSelect = true;
    // stripe16_ holds the two 16-pixel images ApplyStripe adds. The duplicate exception list uses
    // it too.
    ListView_DC_Ausnahmen.SetSmallImages(&stripe16_);
    put(Button_DC_Ausnahmen_AddFiles, kPageDc2, 16, kTop + 290, 150, 28, L"Dateien hinzufügen...");
    put(Button_DC_Ausnahmen_AddOrdner, kPageDc2, 172, kTop + 290, 150, 28, L"Ordner hinzufügen...");
    put(Button_DC_Ausnahmen_Delete, kPageDc2, 452, kTop + 290, 150, 28, L"Entfernen");
    y = boxes(kPageDc3, 16, kTop,
              {{&CheckBox_Optionen_DC_IgnoreWriteProtected, L"Schreibgeschützte Dateien übergehen"}}, true);
    // The radios start 6 pixels below the single box above them, and the boxes that follow start 6
    // pixels below the radios.
    y = radios(
        kPageDc3, 16, y + 6, 4,
        {{&RadioButton_DC_CheckInUse_Always_CX12, L"Immer prüfen, ob eine Datei in Benutzung ist"},
         {&RadioButton_DC_CheckInUse_TempOnly_CX12, L"Nur bei temporären Dateien und Protokollen prüfen"},
         {&RadioButton_DC_CheckInUse_Never, L"Nie prüfen"}});
    RadioButton_DC_CheckInUse_Always_CX12.SetChecked(true);
    y = boxes(kPageDc3, 16, y + 6,
              {{&CheckBox_Optionen_DC_MultiUser, L"Auch die Dateien anderer Benutzer suchen"}}, true);
    boxes(kPageDc3, 16, y, {{&CheckBox_Optionen_DC_RecycleFiles, L"Dateien in den Papierkorb verschieben"}},
          false);
    put(ListView_Drives, kPageDc4, 16, kTop, 586, 130);
    ListView_Drives.Tag = 1;  // its column captions
    // Each row gets a check box. No drive rows are made here.
    ListView_Drives.CheckBoxes = true;
    ListView_Drives.AddColumn(L"Laufwerk", 420);
    ListView_Drives.AddColumn(L"Größe", 140);
    ListView_Drives.SetSmallImages(&driveImages_);
    y = boxes(kPageDc4, 16, kTop + 138,
              {{&CheckBox_DC_DontUseUndeleterDLL, L"Nicht die schnelle Suche verwenden"}}, false);
    boxes(kPageDc4, 16, y,
          {{&Checkbox_DC_Format_TMP, L"Temporäre Dateien (*.tmp, *.temp, ~*.*)"},
           {&CheckBox_DC_Format_Backup, L"Sicherungsdateien (*.bak, *.old)"},
           {&CheckBox_DC_Format_Backup2, L"Weitere Sicherungsdateien (*.~*, *.sik)"},
           {&CheckBox_DC_Format_ThumbsDB, L"Miniaturansichten (thumbs.db)"},
           {&CheckBox_DC_Format_Useless, L"Andere überflüssige Dateien (*.chk, *.dmp)"}},
          true);
    put(CheckListBox_DC_UserFilters, kPageDc5, 16, kTop, 586, 282);
    // Sorted, so added masks take their place by name.
    CheckListBox_DC_UserFilters.Sorted = true;
    CheckListBox_DC_UserFilters.MultiSelect = true;
    put(Edit_DC_UserFilter, kPageDc5, 16, kTop + 292, 220, 22);
    put(Button_DC_UserFilter_Add, kPageDc5, 242, kTop + 290, 110, 28, L"Hinzufügen");
    put(Button_DC_UserFilter_Delete, kPageDc5, 492, kTop + 290, 110, 28, L"Entfernen");

    // Registry optimizer.
    y = boxes(kPageRc1, 16, kTop - 4,
              {{&CheckBox_RC_FileFormate_CX8, L"Dateiformate"},
               {&CheckBox_RC_COMOLEActiveX_CX8, L"COM/OLE/ActiveX"},
               {&CheckBox_RC_Shared_CX8, L"Gemeinsame Dateien"},
               {&CheckBox_RC_Fonts_CX8, L"Schriftarten"},
               {&CheckBox_RC_Media_CX8, L"Systemklänge"},
               {&CheckBox_RC_Help_CX8, L"Hilfedateien"}},
              true);
    boxes(kPageRc1, 310, kTop - 4,
          {{&CheckBox_RC_AppPaths_CX8, L"Anwendungspfade"},
           {&CheckBox_RC_WindowsHistory_CX8, L"Verlaufslisten"},
           {&CheckBox_RC_Installer_CX8, L"Software"},
           {&CheckBox_RC_Startmenu_CX8, L"Startmenü"},
           {&CheckBox_RC_WindowsFirewall_CX10, L"Windows-Firewall"},
           {&CheckBox_RC_Other_CX10, L"Sonstige"}},
          true);
    // Two columns: the left boxes end where the right ones begin, or they would cover them.
    for (CheckBox* box :
         {&CheckBox_RC_FileFormate_CX8, &CheckBox_RC_COMOLEActiveX_CX8, &CheckBox_RC_Shared_CX8,
          &CheckBox_RC_Fonts_CX8, &CheckBox_RC_Media_CX8, &CheckBox_RC_Help_CX8, &CheckBox_RC_AppPaths_CX8,
          &CheckBox_RC_WindowsHistory_CX8, &CheckBox_RC_Installer_CX8, &CheckBox_RC_Startmenu_CX8,
          &CheckBox_RC_WindowsFirewall_CX10, &CheckBox_RC_Other_CX10})
        box->SetWidth(290);
    // y is the bottom of the left column. Both columns hold six boxes, so it is also the bottom of
    // the right column.
    boxes(kPageRc1, 16, y + 10, {{&CheckBox_RC_IgnoreNoHDDs, L"Nur Verweise auf lokale Festplatten prüfen"}},
          true);
    put(ListView_RC_Exceptions, kPageRc2, 16, kTop, 586, 282);
    ListView_RC_Exceptions.Tag = 1;  // its column captions
    ListView_RC_Exceptions.MultiSelect = true;
    ListView_RC_Exceptions.AddColumn(L"Typ", 70);
    ListView_RC_Exceptions.AddColumn(L"Wurzel", 140);
    ListView_RC_Exceptions.AddColumn(L"Ort", 250);
    ListView_RC_Exceptions.AddColumn(L"Wert", 110);
    put(Button_RC_RemoveExceptions, kPageRc2, 452, kTop + 290, 150, 28, L"Entfernen");

    // Internet cleaner.
    boxes(kPageIc1, 16, kTop,
          {{&CheckBox_IC_IE_Cache, L"Zwischenspeicher (Cache)"},
           {&CheckBox_IC_IE_Cookies, L"Cookies"},
           {&CheckBox_IC_IE_History, L"Verlauf"},
           {&CheckBox_IC_IE_TypedURLs, L"Eingegebene Adressen"},
           {&CheckBox_IC_IE_FormData, L"Formulardaten"}},
          true);
    CheckBox_IC_IE_FormData.SetVisible(false);
    boxes(kPageIc3, 16, kTop,
          {{&CheckBox_IC_FireFox_Cache, L"Zwischenspeicher (Cache)"},
           {&CheckBox_IC_FireFox_Cookies, L"Cookies"},
           {&CheckBox_IC_FireFox_History_CX8, L"Verlauf"},
           {&CheckBox_IC_FireFox_DownloadHistory, L"Download-Verlauf"},
           {&CheckBox_IC_FireFox_FormData, L"Formulardaten"},
           {&CheckBox_IC_FireFox_Session, L"Sitzung"},
           {&CheckBox_IC_FireFox_MultiUser, L"Auch die Daten anderer Benutzer"},
           {&CheckBox_IC_Firefox_Warning, L"Warnen, wenn Firefox läuft"}},
          true);
    boxes(kPageIc4, 16, kTop,
          {{&CheckBox_IC_Chrome_Cache, L"Zwischenspeicher (Cache)"},
           {&CheckBox_IC_Chrome_Cookies, L"Cookies"},
           {&CheckBox_IC_Chrome_History_andMore, L"Verlauf und mehr"},
           {&CheckBox_IC_Chrome_Other, L"Sonstiges"},
           {&CheckBox_IC_Chrome_MultiUser, L"Auch die Daten anderer Benutzer"},
           {&CheckBox_IC_Chrome_Warning, L"Warnen, wenn Chrome läuft"}},
          true);
    boxes(kPageIc5, 16, kTop,
          {{&CheckBox_IC_Safari_Cache, L"Zwischenspeicher (Cache)"},
           {&CheckBox_IC_Safari_Cookies, L"Cookies"},
           {&CheckBox_IC_Safari_History, L"Verlauf"},
           {&CheckBox_IC_Safari_FormData, L"Formulardaten"},
           {&CheckBox_IC_Safari_Warning, L"Warnen, wenn Safari läuft"}},
          true);
    boxes(kPageIc6, 16, kTop,
          {{&CheckBox_IC_Opera_Cache, L"Zwischenspeicher (Cache)"},
           {&CheckBox_IC_Opera_Cookies, L"Cookies"},
           {&CheckBox_IC_Opera_History, L"Verlauf"},
           {&CheckBox_IC_Opera_Icons, L"Symbole"},
           {&CheckBox_IC_Opera_DownloadHistory, L"Download-Verlauf"},
           {&CheckBox_IC_Opera_MultiUser, L"Auch die Daten anderer Benutzer"},
           {&CheckBox_IC_Opera_Warning, L"Warnen, wenn Opera läuft"}},
          true);
    boxes(kPageIc2, 16, kTop, {{&CheckBox_KeepCookies_CX8, L"Cookies dieser Seiten behalten"}}, true);
    // The cookie list sits 28 pixels below the keep box.
    put(ListBox_Cookies, kPageIc2, 16, kTop + 28, 586, 256);
    ListBox_Cookies.Sorted = true;
    ListBox_Cookies.MultiSelect = true;
    put(Edit_Cookie, kPageIc2, 16, kTop + 294, 220, 22);
    put(Button_AddCookie, kPageIc2, 242, kTop + 292, 110, 28, L"Hinzufügen");
    put(Button_DeleteSelectedCookies, kPageIc2, 452, kTop + 292, 150, 28, L"Entfernen");

    // Defragmentation.
    put(Label_DEFRAG_IOGuardPercent, kPageDefrag1, 16, kTop + 3, 420, 18,
        L"Festplatte muss zu so viel Prozent ruhen:");
    put(AdvSpinEdit_DEFRAG_IOGuardPercent, kPageDefrag1, 440, kTop, 70, 22);
    AdvSpinEdit_DEFRAG_IOGuardPercent.MinValue = 1;
    AdvSpinEdit_DEFRAG_IOGuardPercent.MaxValue = 99;
    // Range 1..99 with 98 as the default, the value the defrag tests expect when the engine gives
    // nothing.
    AdvSpinEdit_DEFRAG_IOGuardPercent.SetValue(98);
    put(Label_DEFRAG_DefragEmpfehlung, kPageDefrag1, 16, kTop + 35, 420, 18,
        L"Defragmentierung empfehlen ab (Prozent):");
    put(AdvSpinEdit_DEFRAG_DefragEmpfehlung, kPageDefrag1, 440, kTop + 32, 70, 22);
    AdvSpinEdit_DEFRAG_DefragEmpfehlung.MinValue = 1;
    AdvSpinEdit_DEFRAG_DefragEmpfehlung.MaxValue = 100;
    // Range 1..100 with 15 as the default. The 5000 of the hostile-values test falls back to this
    // 15.
    AdvSpinEdit_DEFRAG_DefragEmpfehlung.SetValue(15);
    // Both warnings take the same spot, kTop + 250, on their own pages: an icon, and a label
    // centred vertically beside it.
    for (auto [image, label, page] :
         {std::tuple{&Image_DEFRAG1_Warning, &HTMLabel_DEFRAG1_Warning, kPageDefrag1},
          std::tuple{&Image_DEFRAG3_Warning, &HTMLabel_DEFRAG3_Warning, kPageDefrag3}}) {
        put(*image, page, 16, kTop + 250, 48, 48);
        put(*label, page, 72, kTop + 250, 520, 48);
        label->VAlignCenter = true;
    }
    y = boxes(kPageDefrag2, 16, kTop,
              {{&CheckBox_DEFRAG_Clustermap_draw, L"Clustermap zeichnen"},
               {&CheckBox_DEFRAG_Clustermap_verlauf, L"Farbverlauf hinter der Clustermap"}},
              true);
    radios(kPageDefrag2, 16, y + 10, 5,
           {{&RadioButton_DEFRAG_Legend_Unten, L"Legende unten"},
            {&RadioButton_DEFRAG_Legend_Rechts, L"Legende rechts"},
            {&RadioButton_DEFRAG_Legend_Aus, L"Keine Legende"}});
    RadioButton_DEFRAG_Legend_Unten.SetChecked(true);
    // Both boot-time boxes start unchecked.
    boxes(kPageDefrag3, 16, kTop,
          {{&CheckBox_BoottimeDefrag, L"Boot-Time-Defragmentierung aktivieren"},
           {&CheckBox_BoottimeKeyboardWaitTime,
            L"Vor der Boot-Time-Defragmentierung 4 Sekunden auf Abbruch warten"}},
          false);

    // File associator.
    edits(kPageFa1, kTop,
          {{&Label_FA_Filter1, &Edit_FA_Filter1, L"Bilder:"},
           {&Label_FA_Filter2, &Edit_FA_Filter2, L"Videos:"},
           {&Label_FA_Filter3, &Edit_FA_Filter3, L"Musik:"},
           {&Label_FA_Filter4, &Edit_FA_Filter4, L"Dokumente:"},
           {&Label_FA_Filter5, &Edit_FA_Filter5, L"Eigener Filter:"}});
    // The default extension lists are comma-separated. An over-long or wrongly typed stored value
    // falls back to these.
    Edit_FA_Filter1.SetText(
        L"bmp,cam,crw,cr2,cur,dcx,dds,ecw,emf,eps,ps,gif,hdp,wdp,iff,lbm,jls,jp2,jpc,j2k,jpf,jpg,jpeg,jpe,"
        L"jpm,kdc,"
        L"mng,jng,nlm,nol,ngg,gsm,pbm,pcd,pcx,pgm,png,ppm,psd,psp,tga,raw,tif,tiff,wmf");
    Edit_FA_Filter2.SetText(
        L"swf,flv,avi,mpg,mpe,mpeg,mpeg1,mpeg2,mpeg4,mov,wmv,3g2,3gp,3gp2,3gpp,mkv,mka,mp4,mqv,qt,qtl,divx,"
        L"vob");
    Edit_FA_Filter3.SetText(
        L"aif,mid,midi,rmi,med,mp3,ogg,ra,wav,wma,cda,flac,mod,stm,s3m,s3z,xm,xmz,669,amf,voc,m3u,m3u8,pls,"
        L"b4s,"
        L"wpl,asx,aac,ac3");
    Edit_FA_Filter4.SetText(
        L"pdf,pdx,xdp,fdf,xfdf, pot,potm,potx,pps,ppsm,ppsx,ppt,pptm,pptx, "
        L"doc,docx,docm,dot,dotm,dotx,wri,rtf,ott,"
        L"stw,sdw,sxw,hwp,odt,wpd, "
        L"123,csv,dbf,ods,slk,wk1,wks,xlw,ots,ott,stc,stw,sdc,sds,xlt,xltm,xltx,xls,xlsb,"
        L"xlsm,xlsx");

    // Disk space explorer.
    y = edits(kPageDsp1, kTop - 4,
              {{&Label_DSP_Audio, &Edit_DSP_Audio, L"Musik:"},
               {&Label_DSP_Video, &Edit_DSP_Video, L"Videos:"},
               {&Label_DSP_Bild, &Edit_DSP_Bild, L"Bilder:"},
               {&Label_DSP_Archive, &Edit_DSP_Archive, L"Archive:"},
               {&Label_DSP_Docs, &Edit_DSP_Docs, L"Dokumente:"},
               {&Label_DSP_Apps, &Edit_DSP_Apps, L"Programme:"}});
    // The default groups separate their formats with " ; ".
    Edit_DSP_Audio.SetText(L"MP3 ; OGG ; WAV ; MID ; WMA");
    Edit_DSP_Video.SetText(L"AVI ; MPG ; MPEG ; RM ; WMV ; MOV ; VOB");
    Edit_DSP_Bild.SetText(L"BMP ; JPG ; JPEG ; PNG ; GIF ; PSD ; TGA ; TIF");
    Edit_DSP_Archive.SetText(L"ZIP ; RAR ; CAB ; 7Z ; ACE ; GZIP ; TAR");
    Edit_DSP_Docs.SetText(L"DOC ; XLS ; XLM ; PPT ; RTF ; HTM ; HTML");
    Edit_DSP_Apps.SetText(L"EXE ; COM ; BAT ; DLL ; OCX");
    // The own-group box sits 4 pixels below the last row, beside two edits for the group's name
    // and its formats.
    put(CheckBox_DSP_ShowOwnGroup, kPageDsp1, 16, y + 4, 130, 20, L"Eigene Gruppe:");
    put(Edit_DSP_Name_OwnGroup, kPageDsp1, 150, y + 2, 120, 22);
    put(Edit_DSP_Formate_OwnGroup, kPageDsp1, 276, y + 2, 314, 22);
    put(Label_DSP_Diagram, kPageDsp2, 16, kTop + 3, 300, 18, L"Abschnitte im Diagramm:");
    put(SpinEdit_DSP_Diagram, kPageDsp2, 320, kTop, 70, 22);
    SpinEdit_DSP_Diagram.MinValue = 2;
    SpinEdit_DSP_Diagram.MaxValue = 16;
    // Range 2..16 with 10 as the default. The -3 of the hostile-values test gives this 10 back.
    SpinEdit_DSP_Diagram.SetValue(10);
    boxes(
        kPageDsp2, 16, kTop + 34,
        {{&CheckBox_DSP_Donut, L"Ring statt Torte"}, {&CheckBox_DSP_Pie_Halb, L"Halbkreis statt Vollkreis"}},
        false);

    // File wiper, undeleter.
    radios(kPageFw1, 16, kTop, 6,
           {{&RadioButton_FW_Methode0, L"Einmal überschreiben (schnell)"},
            {&RadioButton_FW_Methode1, L"Dreimal überschreiben"},
            {&RadioButton_FW_Methode2, L"DoD 5220.22-M (7 Durchgänge)"},
            {&RadioButton_FW_Methode3, L"Gutmann (35 Durchgänge)"}});
    // The third of the four methods is the default.
    RadioButton_FW_Methode2.SetChecked(true);
    boxes(kPageUndeleter1, 16, kTop,
          {{&CheckBox_Undeleter_DontShowLost, L"Dateien mit größtenteils verlorenen Daten ausblenden"}},
          false);
    // The undeleter boxes take three calls because the middle box starts checked and the others do
    // not.
    boxes(kPageUndeleter1, 16, kTop + 24,
          {{&CheckBox_Undeleter_DontShowZeroBytes, L"Dateien mit 0 Bytes ausblenden"}}, true);
    boxes(kPageUndeleter1, 16, kTop + 48,
          {{&CheckBox_Undeleter_DontShowIcon, L"Keine Dateisymbole anzeigen (schneller)"},
           {&CheckBox_Undeleter_IgnoreFolderStructures, L"Ohne Ordnerstruktur wiederherstellen"}},
          false);

    // Duplicate finder.
    y = radios(kPageDf1, 16, kTop - 4, 7,
               {{&RadioButton_DF_SearchIn1, L"Alle lokalen Festplatten"},
                {&RadioButton_DF_SearchIn2, L"Nur diese Laufwerke und Ordner:"}});
    RadioButton_DF_SearchIn1.SetChecked(true);
    // The list starts at the y the radios return, right below them.
    put(CheckListBox_DF_SearchIn, kPageDf1, 16, y, 586, 240);
    CheckListBox_DF_SearchIn.MultiSelect = true;
    put(Button_DF_SearchIn_Add, kPageDf1, 16, y + 248, 150, 28, L"Ordner hinzufügen...");
    put(Button_DF_SearchIn_Remove, kPageDf1, 452, y + 248, 150, 28, L"Entfernen");
    y = radios(kPageDf2, 16, kTop - 6, 8,
               {{&RadioButton_DF_FileTypes1, L"Alle Dateiformate"},
                {&RadioButton_DF_FileTypes2, L"Nur diese Dateiformate:"},
                {&RadioButton_DF_FileTypes3, L"Alle außer diesen Dateiformaten:"}});
    RadioButton_DF_FileTypes1.SetChecked(true);
    put(Label_DF_Dateiformate_DESC, kPageDf2, 16, y, 290, 18, L"Dateimaske, z. B. *.mp3:");
    put(CheckListBox_DF_FileFormateInclude, kPageDf2, 16, y + 20, 288, 180);
    put(Edit_DF_DateiformateInclude, kPageDf2, 16, y + 206, 130, 22);
    put(Button_DF_DateiformateInclude_Add, kPageDf2, 150, y + 204, 76, 26, L"Hinzufügen");
    put(Button_DF_DateiformateInclude_Remove, kPageDf2, 228, y + 204, 76, 26, L"Entfernen");
    // No caption is given here, so put sets no Tag for this label.
    put(Label_DF_Dateiformate_DESC2, kPageDf2, 314, y, 290, 18);
    put(CheckListBox_DF_FileFormateExclude, kPageDf2, 314, y + 20, 288, 180);
    put(Edit_DF_DateiformateExclude, kPageDf2, 314, y + 206, 130, 22);
    put(Button_DF_DateiformateExclude_Add, kPageDf2, 448, y + 204, 76, 26, L"Hinzufügen");
    put(Button_DF_DateiformateExclude_Remove, kPageDf2, 526, y + 204, 76, 26, L"Entfernen");
    for (CheckListBox* list : {&CheckListBox_DF_FileFormateInclude, &CheckListBox_DF_FileFormateExclude})
        list->MultiSelect = true;
    y = radios(kPageDf3, 16, kTop, 9,
               {{&RadioButton_DF_Kriterien_NameANDSIze, L"Name und Größe gleich"},
                {&RadioButton_DF_Kriterien_NameANDSizeANDContent, L"Name, Größe und Inhalt gleich"},
                {&RadioButton_DF_Kriterien_NameOnly, L"Nur der Name gleich"}});
    RadioButton_DF_Kriterien_NameANDSIze.SetChecked(true);
    // Separate calls again, because each box has its own initial state.
    y = boxes(kPageDf3, 16, y + 10,
              {{&CheckBox_DF_IgnoreWriteProtected, L"Schreibgeschützte Dateien übergehen"}}, true);
    y = boxes(kPageDf3, 16, y, {{&CheckBox_DF_IgnoreZeroByteFiles, L"Dateien mit 0 Bytes übergehen"}}, false);
    boxes(kPageDf3, 16, y, {{&CheckBox_DF_IgnoreSysFiles, L"Systemdateien übergehen"}}, true);
    put(ListView_DF_Ausnahmen, kPageDf4, 16, kTop, 586, 282);
    ListView_DF_Ausnahmen.Tag = 1;  // its column captions
    ListView_DF_Ausnahmen.AddColumn(L"Ordner oder Dateiname", 560);
    ListView_DF_Ausnahmen.MultiSelect = true;
    ListView_DF_Ausnahmen.SetSmallImages(&stripe16_);
    put(Button_DF_Ausnahmen_AddFile, kPageDf4, 16, kTop + 290, 150, 28, L"Dateien hinzufügen...");
    put(Button_DF_Ausnahmen_AddFolder, kPageDf4, 172, kTop + 290, 150, 28, L"Ordner hinzufügen...");
    put(Button_DF_Ausnahmen_Remove, kPageDf4, 452, kTop + 290, 150, 28, L"Entfernen");

    // The dialog opens on the first page.
    PageControl1.SetActivePageIndex(0);
}

// Button i stands for kOptionsCategories[i]. Positions are fixed by index at 40 pixels apart from
// y 8, so a hidden category leaves its slot empty.
void TForm_Options::BuildNavigation() {
    naviButtons_ = {&DorranMouseImage3State1,  &DorranMouseImage3State2, &DorranMouseImage3State3,
                    &DorranMouseImage3State4,  &DorranMouseImage3State5, &DorranMouseImage3State6,
                    &DorranMouseImage3State7,  &DorranMouseImage3State8, &DorranMouseImage3State9,
                    &DorranMouseImage3State10, &DorranMouseImage3State11};
    for (size_t i = 0; i < naviButtons_.size(); ++i) {
        TDorranMouseImage3State& button = *naviButtons_[i];
        button.SetParent(&Panel_Navi);
        button.SetBounds(0, 8 + 40 * static_cast<int>(i), kNaviWidth, 40);
        button.SetVisible(kOptionsCategories[i].visible);
        // i is captured by value, so each button opens its own category.
        button.OnClick = [this, i](Control&) { ShowCategory(static_cast<int>(i)); };
    }
    // The active tab's ImageIndex is used as the page index, so each tab carries the index of its
    // page. A negative index, or one past the last tab, changes nothing.
    AdvOfficeTabSet1.OnChange = [this](OfficeTabSet& tabs) {
        const int active = tabs.ActiveTabIndex();
        if (active >= 0 && active < static_cast<int>(tabs.AdvOfficeTabs.size()))
            PageControl1.SetActivePageIndex(tabs.AdvOfficeTabs[static_cast<size_t>(active)].ImageIndex);
    };
}

// Needs BuildPages and BuildNavigation to have run: it fills the buttons in naviButtons_ and finds
// page images by name.
void TForm_Options::ApplyStripe() {
    const Bitmap32 back = gSkin.Picture(L"navi.bmp");
    Bitmap32 background(kNaviWidth, kClientHeight);
    // A solid fill shows where the skin has no navi.bmp or its tiles are transparent.
    background.Fill(0xFF2A3340);
    // Tiles navi.bmp from the top left, blending each copy over the fill. An empty picture is
    // skipped, which also keeps the loop steps from being zero.
    if (!back.Empty())
        for (int x = 0; x < kNaviWidth; x += back.Width())
            for (int y = 0; y < kClientHeight; y += back.Height())
                BlendOver(background, back, x, y);
    Image_Navi_Back.SetPicture(background);
    // Without a stripe skinner only the background is set. Button pictures, tab images and page
    // icons stay as they were.
    if (!gStripeSkinner)
        return;
    const TStripeSkinner& stripe = *gStripeSkinner;
    for (size_t i = 0; i < naviButtons_.size(); ++i)
        SkinNaviButton(background, *naviButtons_[i],
                       MessageOr(kOptionsCategories[i].captionKey, kOptionsCategories[i].captionKey),
                       kOptionsCategories[i].icon, stripe);
    // Both lists are cleared before filling, so a second call does not append duplicates.
    stripe16_.Clear();
    stripe16_.Add(stripe.GetOnePngImage(16, 48, false, 1.0f));
    stripe16_.Add(stripe.GetOnePngImage(16, 49, false, 1.0f));
    tabImages_.Clear();
    for (size_t i = 0; i < kOptionsPages.size(); ++i) {
        const OptionsPageInfo& page = kOptionsPages[i];
        tabImages_.Add(stripe.GetOnePngImage(16, page.icon, false, 1.0f));
        Bitmap32 icon;
        // A page with an overlay gets the two images combined at 48 pixels. With no overlay
        // (negative) or a failed combine, it gets its plain 48-pixel icon.
        if (page.overlay < 0 ||
            !stripe.CombineToPicture(48, icon, page.icon, page.overlay, false, 1.0f, 0, 0))
            icon = stripe.GetOnePngImage(48, page.icon, false, 1.0f);
        // A page whose image is not found, or whose component is not an Image, gets no icon.
        if (auto* image = dynamic_cast<Image*>(FindComponent(L"Image_" + std::wstring(page.name))))
            image->SetPicture(std::move(icon));
    }
    // Both warning icons use the same 48-pixel stripe image.
    Image_DEFRAG1_Warning.SetPicture(stripe.GetOnePngImage(48, 4, false, 1.0f));
    Image_DEFRAG3_Warning.SetPicture(stripe.GetOnePngImage(48, 4, false, 1.0f));
}
