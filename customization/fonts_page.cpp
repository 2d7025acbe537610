// customization/fonts_page.cpp — the font manager's page.
#include "customization/fonts_page.h"

#include <windows.h>

#include <algorithm>

#include "core/backup_journal.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/placeholder.h"
#include "core/recycle_bin.h"
#include "core/registry.h"
#include "core/run_process.h"
#include "core/strings.h"
#include "core/wow64.h"
#include "customization/font_file.h"
#include "customization/font_rules.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines_view.h"
#include "platform/forms/canvas.h"
#include "shell/info_bar.h"
#include "shell/list_filter_row.h"
#include "shell/page_backups.h"
#include "shell/page_layout.h"
#include "shell/page_tool_bar.h"
#include "shell/shell_services.h"

namespace {

// Deletion is tried up to 10 times with a 200 ms pause before each retry, so it waits at most
// about 1.8 seconds before it reports an error.
constexpr int kAttempts = 10;
constexpr DWORD kAttemptPause = 200;

// Gives the text after the last backslash, or the whole path when there is none. The file name
// column shows this.
std::wstring LastComponent(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// This is the EnumFontFamiliesExW callback. The vector arrives through LPARAM, faces starting with
// '@' (the vertical variants) are left out, and returning 1 keeps the enumeration going.
int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM list) {
    auto* faces = reinterpret_cast<std::vector<std::wstring>*>(list);
    if (font->lfFaceName[0] != L'@')
        faces->emplace_back(font->lfFaceName);
    return 1;
}

// The screen's font families in the system's order, each once.
std::vector<std::wstring> InstalledScreenFonts() {
    std::vector<std::wstring> faces;
    HDC dc = GetDC(nullptr);
    if (!dc)
        return faces;
    // An empty face name together with DEFAULT_CHARSET lists every family once for each character
    // set it supports, so the same name can arrive several times.
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &query, &CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, dc);
    // The duplicates are removed while the first occurrence of each name keeps its place. This
    // preserves the system's order, which MatchScreenFont relies on because the first match wins.
    std::vector<std::wstring> unique;
    for (std::wstring& face : faces)
        if (std::find(unique.begin(), unique.end(), face) == unique.end())
            unique.push_back(std::move(face));
    return unique;
}

// Names come from the font file: its own "<" and "&" must not turn into markup.
std::wstring HtmlEscape(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
            case L'&':
                out += L"&amp;";
                break;
            case L'<':
                out += L"&lt;";
                break;
            case L'>':
                out += L"&gt;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// The details text of a TrueType font; a caption ending in its own colon gets no second one.
std::wstring DetailsHtml(const TFontInfoRec& info) {
    auto line = [](const std::wstring& caption, const std::wstring& value) {
        std::wstring head = caption;
        if (!head.empty() && head.back() == L':')
            head.pop_back();
        return head + L":<IND x=\"100\">" + HtmlEscape(value);
    };
    std::wstring text = line(MESSAGE_FONTVIEWER_DETAILS_COPYRIGHT, info.Copyright);
    text += L"<br>" + line(MESSAGE_FONTVIEWER_DETAILS_NAME,
                           info.FontSysName + L" ; " + info.FontSubfamily + L" ; ID=" + info.identifier);
    if (!info.Version.empty())
        text += L"<br>" + line(MESSAGE_FONTVIEWER_DETAILS_VERSION, info.Version);
    if (!info.Trademark.empty())
        text += L"<br>" + line(MESSAGE_FONTVIEWER_DETAILS_TRADEMARK, info.Trademark);
    return text;
}

}  // namespace

// Both paths are quoted so that folders with spaces reach fontview.exe as single arguments.
std::wstring FontViewerCommand(const std::wstring& systemFolder, const std::wstring& fontFile) {
    return L"\"" + systemFolder + L"\\fontview.exe\" \"" + fontFile + L"\"";
}

TForm_FONTS::TForm_FONTS(ShellServices* shell, FontsPageSetup setup) : ModulePage(shell, L"Form_FONTS") {
    UseSetup(std::move(setup));
    Build();
    // This default starts the program without waiting and only logs a failure. The
    // Wow64RedirectionOff guard lasts until StartProcess returns. Tests replace RunCommand before
    // any handler runs.
    RunCommand = [](const std::wstring& command) {
        Wow64RedirectionOff redirection;  // fontview.exe lives in the real System32
        if (!StartProcess(command, gProgramFolder, kShowNormal, false))
            DebugLog(L"FONTS : cannot start " + command);
    };
    // The starter timer is armed only when AutoStart is set. A page built with AutoStart false
    // stays empty until AdvToolBarButton_RefreshClick is called.
    OnCreate = [this](Form&) {
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        Label_FontSize.SetCaption(MESSAGE_FONTS_PREVIEWSIZE_LABEL);
        AdvSpinEdit_FontSizeChange();
        HTMLabel_Status.SetHTMLText(MESSAGE_PLEASEWAIT);
        VeskThreadTimer_Starter.Enabled = AutoStart;
    };
}

// The timer is stopped first so that a pending tick cannot start a refresh while the page is being
// torn down, and Rows is detached from the view before Destroy.
TForm_FONTS::~TForm_FONTS() {
    VeskThreadTimer_Starter.Enabled = false;
    VirtualDrawTree_Fonts.SetModel(nullptr);
    Destroy();
}

// The constructor runs this before Build. It fills an empty fonts folder with the Windows folder's
// Fonts and an empty backup folder with the program's default.
void TForm_FONTS::UseSetup(FontsPageSetup setup) {
    setup_ = std::move(setup);
    if (setup_.fontsFolder.empty())
        setup_.fontsFolder = gWindowsFolder + L"\\Fonts";
    UseProgramBackupFolderIfEmpty(setup_.backupFolder);
}

void TForm_FONTS::Build() {
    SetClientSize(800, 480);
    PageHelpKeyword = L"FONTS";
    ControlBar = &AdvPanel_ControlBar;
    ToolBarRow toolBar =
        StartToolBar(AdvPanel_ControlBar, PngImageList_32, AdvGlowButton_Mainmenu, L"Zurück zur Übersicht");
    toolBar.Add(AdvToolBarButton_Refresh, L"Neu einlesen", 90, 3);
    toolBar.Add(AdvGlowButton_Delete, L"Löschen", 80, 4);
    toolBar.Add(AdvGlowButton_SysControl, L"Systemsteuerung", 100, 5);
    toolBar.Add(AdvGlowButton_View, L"Betrachten", 80, 6);
    AdvGlowButton_Delete.SetEnabled(false);
    AdvGlowButton_View.SetEnabled(false);
    Label_FontSize.SetParent(&AdvPanel_ControlBar);
    Label_FontSize.AutoSize = false;
    Label_FontSize.Alignment = TextAlignment::Right;
    // The label and the spin edit are placed from the 800-pixel client width set above.
    Label_FontSize.SetBounds(800 - 230, 22, 150, 16);
    Label_FontSize.SetAnchors({false, true, true, false});
    AdvSpinEdit_FontSize.SetParent(&AdvPanel_ControlBar);
    // The range of 8 to 999 keeps the preview size positive; DrawCell additionally never starts
    // below 8 points.
    AdvSpinEdit_FontSize.MinValue = 8;
    AdvSpinEdit_FontSize.MaxValue = 999;
    AdvSpinEdit_FontSize.SetValue(12);
    AdvSpinEdit_FontSize.SetBounds(800 - 72, 19, 64, 22);
    AdvSpinEdit_FontSize.SetAnchors({false, true, true, false});
    AdvSpinEdit_FontSize.OnChange = [this](Edit&) { AdvSpinEdit_FontSizeChange(); };

    status_.Place(AdvSmoothPanel_InfoBar, 86, 10);
    InfoBar = &AdvSmoothPanel_InfoBar;
    Image_InfoBar.Center = true;
    PlaceInfoCounters(AdvSmoothPanel_InfoBar, 800,
                      {{Image_Status_Total, Label_DESC1, Label_Status_Total, L"Schriften installiert:"}});

    VirtualDrawTree_Fonts.SetAlign(Align::Client);
    VirtualDrawTree_Fonts.SelectionMode = TreeSelectionMode::Single;
    VirtualDrawTree_Fonts.Tag = 1;
    VirtualDrawTree_Fonts.AddColumn(L"Name", 200);
    VirtualDrawTree_Fonts.AddColumn(L"Dateiname", 140);
    VirtualDrawTree_Fonts.AddColumn(L"Textbeispiel", 420);
    VirtualDrawTree_Fonts.SetModel(&Rows);
    VirtualDrawTree_Fonts.OnDrawCell = [this](TreeCellPaint& paint) { DrawCell(paint); };
    VirtualDrawTree_Fonts.OnHeaderClick = [](TreeListView&, int) {};  // the list keeps its name order
    VirtualDrawTree_Fonts.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_FontsChange(); };
    VirtualDrawTree_Fonts.OnDblClick = [this](Control&) { AdvGlowButton_ViewClick(); };
    FitColumnsOnResize(*this, VirtualDrawTree_Fonts, {2});
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { AdvGlowButton_MainmenuClick(); };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvGlowButton_Delete.OnClick = [this](Control&) { AdvGlowButton_DeleteClick(); };
    AdvGlowButton_SysControl.OnClick = [this](Control&) { AdvGlowButton_SysControlClick(); };
    AdvGlowButton_View.OnClick = [this](Control&) { AdvGlowButton_ViewClick(); };
    VeskThreadTimer_Starter.Interval = 150;
    VeskThreadTimer_Starter.Enabled = false;
    VeskThreadTimer_Starter.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_StarterTimer(); };
}

void TForm_FONTS::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_32.Clear();
    for (int cell : {75, 23, 0, 10, 16, 72, 15})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    stripe.CombineToImageList(PngImageList_32, 28, 14, false, 1.0f, 0, 0);
    stripe.CombineToImageList(PngImageList_32, 51, 14, false, 1.0f, 0, 0);
    Image_Status_Total.SetPicture(stripe.GetOnePngImage(16, 59, false, 1.0f));
    Image_InfoBar.SetPicture(stripe.GetOnePngImage(48, 3, false, 1.0f));
    Invalidate();
}

TForm_FONTS::Model::Node* TForm_FONTS::Selected() const {
    return Model::Cast(Rows.GetFirstSelected());
}

void TForm_FONTS::AdvGlowButton_MainmenuClick() {
    if (Shell())
        Shell()->ShowMainmenu();
}

// The timer fires once: it disables itself and then reads the list, so the slow read happens after
// the page is shown and not in the constructor.
void TForm_FONTS::VeskThreadTimer_StarterTimer() {
    VeskThreadTimer_Starter.Enabled = false;
    AdvToolBarButton_RefreshClick();
}

// The wait text is painted before the slow read by pumping messages. Screen fonts are enumerated
// only while the list is empty, so tests that preset ScreenFonts keep their own.
void TForm_FONTS::AdvToolBarButton_RefreshClick() {
    Rows.Clear();
    HTMLabel_Status.SetHTMLText(MESSAGE_PLEASEWAIT);
    ProcessPendingMessages();
    if (ScreenFonts.empty())
        ScreenFonts = InstalledScreenFonts();
    std::vector<std::wstring> names;
    RegEnumValueNames(setup_.root, setup_.key, names);
    // Names are sorted by their ASCII upper case, so "arial" and "Arial" sort together ahead of
    // "Broken". Because the header click does nothing, this stays the list's order.
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return UpperAscii(a) < UpperAscii(b); });
    {
        TreeUpdateBracket update(Rows);
        for (const std::wstring& valueName : names) {
            // Value names that are full paths get no row.
            if (IsSkippedFontValue(valueName))
                continue;
            TTreeData_FONTS font;
            font.ValueName = valueName;
            font.Name = FontDisplayName(valueName);
            // The value's data is the file, either as a bare name inside the fonts folder or as a
            // full path.
            font.FileName =
                FontFilePath(RegReadString(setup_.root, setup_.key, valueName), setup_.fontsFolder);
            DebugLog(L"Fontvalue=" + valueName + L" ; Filename=" + font.FileName);
            // An empty full name, from a missing, unreadable or non-TrueType file, falls back to
            // the first screen font that the display name starts with. If that also fails,
            // FaceName stays empty and the row shows no sample.
            font.FaceName = GetTrueTypeFullName(font.FileName);
            if (font.FaceName.empty())
                font.FaceName = MatchScreenFont(font.Name, ScreenFonts);
            font.Style = FontStyleFromName(font.Name);
            Rows.AddChild(nullptr, std::move(font));
        }
    }
    // New nodes need the current preview height, and AdvSpinEdit_FontSizeChange applies it to
    // every node.
    AdvSpinEdit_FontSizeChange();
    Label_Status_Total.SetCaption(std::to_wstring(Rows.TotalCount()));
    if (TreeNodeBase* first = Rows.GetFirst()) {
        Rows.SetSelected(first, true);
        Rows.SetFocusedNode(first);
    }
    VirtualDrawTree_FontsChange();
}

// Both buttons follow the selection, and Delete is also disabled for a protected family. With no
// selection the method returns early and the status text is left as it was.
void TForm_FONTS::VirtualDrawTree_FontsChange() {
    Model::Node* node = Selected();
    AdvGlowButton_Delete.SetEnabled(node != nullptr);
    AdvGlowButton_View.SetEnabled(node != nullptr);
    if (!node)
        return;
    const TTreeData_FONTS& font = node->Data;
    if (FindProtectedFont(font.Name))
        AdvGlowButton_Delete.SetEnabled(false);
    // Only files whose extension is TTF are read for details; .FON and others get the fixed
    // notice.
    if (FontFileExtension(font.FileName) != L"TTF") {
        HTMLabel_Status.SetHTMLText(MESSAGEHTML_FONTVIEWER_INFOBAR_NOTTF);
        return;
    }
    TFontInfoRec info;
    if (!ReadTrueTypeInfo(font.FileName, 0, info)) {
        HTMLabel_Status.SetHTMLText(L"Error reading True-Type-Information...");
        return;
    }
    HTMLabel_Status.SetHTMLText(DetailsHtml(info));
}

void TForm_FONTS::AdvSpinEdit_FontSizeChange() {
    const int size = AdvSpinEdit_FontSize.Value();
    // The height is the size plus 10 with a floor of 18: 8 gives 18, 9 gives 19, 12 gives 22 and
    // 40 gives 50.
    const int height = size < 9 ? 18 : size + 10;
    Rows.DefaultNodeHeight = height;
    {
        TreeUpdateBracket update(Rows);
        for (TreeNodeBase* node = Rows.GetFirst(); node; node = Rows.GetNext(node))
            Rows.SetHeight(node, height);
    }
    VirtualDrawTree_Fonts.Invalidate();
}

// The name and file columns use the tree's own font made plain, with white text on a selected and
// focused row and black otherwise. The sample column uses the row's face and style instead.
void TForm_FONTS::DrawCell(TreeCellPaint& paint) {
    const TTreeData_FONTS& font = Model::Data(paint.node);
    Font face = VirtualDrawTree_Fonts.GetFont();
    face.bold = face.italic = face.underline = face.strikeOut = false;
    face.color = paint.selected && paint.focused ? RGB(255, 255, 255) : RGB(0, 0, 0);
    paint.canvas.SetFont(face);
    const Rect r = paint.cellRect;
    if (paint.column == 0 || paint.column == 1) {
        const std::wstring text = paint.column == 0 ? font.Name : LastComponent(font.FileName);
        const int textHeight = paint.canvas.TextHeight(L"Ag");
        // The text is centred vertically by the height of "Ag" with 3 pixels of padding on each
        // side. DT_NOPREFIX keeps an "&" in a name from turning into an underline.
        const int top = r.top + (r.height - textHeight) / 2;
        paint.canvas.DrawText({r.left + 3, top, std::max(0, r.width - 6), textHeight}, text,
                              DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_LEFT);
        return;
    }
    if (paint.column != 2 || font.FaceName.empty())
        return;
    HDC dc = paint.canvas.Dc();
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    int points = std::max(8, AdvSpinEdit_FontSize.Value());
    const std::wstring& sample = MESSAGE_FONTVIEWER_PREVIEWTEXT2;
    // The sample shrinks point by point until it fits the row.
    for (;;) {
        LOGFONTW description{};
        // A negative lfHeight asks for a character height in pixels: for example, 12 points at 96
        // dpi gives MulDiv(12, 96, 72) = 16, so -16.
        description.lfHeight = -MulDiv(points, dpi, 72);
        description.lfWeight = font.Style.bold ? FW_BOLD : FW_NORMAL;
        description.lfItalic = font.Style.italic ? TRUE : FALSE;
        description.lfCharSet = DEFAULT_CHARSET;
        description.lfQuality = ANTIALIASED_QUALITY;
        lstrcpynW(description.lfFaceName, font.FaceName.c_str(), LF_FACESIZE);
        HFONT sampleFont = CreateFontIndirectW(&description);
        // If the font cannot be created, the cell stays empty.
        if (!sampleFont)
            return;
        HGDIOBJ old = SelectObject(dc, sampleFont);
        SIZE extent{};
        GetTextExtentPoint32W(dc, sample.c_str(), static_cast<int>(sample.size()), &extent);
        // The text is drawn as soon as it is shorter than the row. For example, a row of 22 pixels
        // lets a 12-point sample that measures 22 high shrink to 11 points. Stopping at 1 point
        // ends the loop even when nothing fits.
        if (extent.cy < r.height || points <= 1) {
            RECT cell{r.left + 3, r.top, r.left + r.width - 3, r.top + r.height};
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, face.color);
            ::DrawTextW(dc, sample.c_str(), static_cast<int>(sample.size()), &cell,
                        DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
            SelectObject(dc, old);
            DeleteObject(sampleFont);
            return;
        }
        // On both paths the sample font is selected out and deleted, so each paint releases the
        // GDI font it created.
        SelectObject(dc, old);
        DeleteObject(sampleFont);
        --points;
    }
}

// The handler does nothing without a selection or a RunCommand. The double click on a row runs the
// same handler.
void TForm_FONTS::AdvGlowButton_ViewClick() {
    if (Model::Node* node = Selected(); node && RunCommand)
        RunCommand(FontViewerCommand(gSystemFolder, node->Data.FileName));
}

void TForm_FONTS::AdvGlowButton_SysControlClick() {
    // This opens the Fonts folder through Shell32's rundll entry.
    if (RunCommand)
        RunCommand(L"Rundll32 Shell32.dll,SHHelpShortcuts_RunDLL FontsFolder");
}

// A missing file skips the unload and the recycle, so only the registration is removed. Failed
// unloads are only logged, but a file that cannot be recycled fails the attempt so the caller
// retries. The value is deleted through the backup journal, which records it in backupFile for
// restoring.
bool TForm_FONTS::TryDelete(const TTreeData_FONTS& font, const std::wstring& backupFile) {
    const bool present = GetFileAttributesW(font.FileName.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (present && !RemoveFontResourceW(font.FileName.c_str())) {
        DebugLog(L"RemoveFontResourceW failed");
        if (!RemoveFontResourceExW(font.FileName.c_str(), 0, nullptr))
            DebugLog(L"RemoveFontResourceExW failed");  // not loaded in this session: nothing to unload
    }
    if (present && !RecycleFileSilent(font.FileName)) {
        DebugLog(L"RecycleFile failed");
        return false;
    }
    if (!BackupDeleteValue(backupFile, setup_.root, setup_.key, font.ValueName)) {
        DebugLog(L"DeleteValue failed");
        return false;
    }
    return true;
}

// The selected row's data is copied because the message pumping between attempts and the final
// refresh can replace Rows' nodes. Protection is checked again because this handler is reachable
// without the Delete button.
void TForm_FONTS::AdvGlowButton_DeleteClick() {
    Model::Node* node = Selected();
    if (!node)
        return;
    const TTreeData_FONTS font = node->Data;
    if (FindProtectedFont(font.Name))
        return;
    if (AskYesOrNo(FillPlaceholder(MESSAGEHTML_FONVIEWER_ASKER_SURETODELETE, L"%1", font.Name), 7) != IDYES)
        return;
    // Without a backup file the method stops before it unloads, recycles or deletes anything.
    const std::wstring backupFile = MakeBackupFileName(setup_.backupFolder, L"FONTS");
    if (backupFile.empty()) {
        ShowError(kBackupFileError);
        return;
    }
    // The backup entry is opened before the first attempt and finished after the last, whether or
    // not deletion succeeded, so every attempt writes into the same file.
    BackupWriteInfo(backupFile, L"FONTS", L"FONTS_DELETED", true, font.Name);
    bool done = false;
    // Each retry repeats every step. A file recycled on an earlier try is then absent, so a later
    // try goes straight to removing the registration.
    for (int attempt = 0; attempt < kAttempts && !done; ++attempt) {
        if (attempt > 0) {
            Sleep(kAttemptPause);
            ProcessPendingMessages();
        }
        done = TryDelete(font, backupFile);
    }
    BackupFinishInfo(backupFile);
    if (!done) {
        ShowError(MESSAGEHTML_FONVIEWER_DELETE_ERROR);
        return;
    }
    // The font change is posted to all top-level windows without waiting, and the list is read
    // again so that the deleted row disappears.
    PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    ShowInfo(MESSAGEHTML_FONVIEWER_DELETE_DONE);
    AdvToolBarButton_RefreshClick();
}
