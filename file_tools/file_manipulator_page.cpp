/*
 * A module page for four file tools: splitting a file into pieces, joining pieces again, and
 * encrypting or decrypting a file. Four navigation selectors pick the tool, and the one selector
 * that is disabled marks the current choice. Start reads that choice and runs the matching DO_
 * method, which gathers its request from the edit boxes and hands it to RunOnWorkingPage.
 * RunOnWorkingPage shows the working tab with its progress bar while the operation runs, then
 * returns to the tool's tab, and the status that comes back is turned into a message box. Start
 * arguments can open the page on one tool with its file filled in. A one-shot timer reads them
 * once, after the first show.
 */
#include "file_tools/file_manipulator_page.h"

#include <windows.h>

#include <shlobj.h>

#include <cwctype>

#include "core/environment.h"
#include "core/files.h"
#include "file_tools/file_wiper.h"
#include "file_tools/page_hooks.h"
#include "file_tools/self_decrypting.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_drawing.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/forms/application.h"
#include "platform/forms/common_dialogs.h"
#include "shell/page_drive_box.h"
#include "shell/page_flags.h"
#include "shell/shell_services.h"

namespace {

// The toolbar's height. Each button in it is 8 pixels shorter and starts 4 pixels down.
constexpr int kToolBarHeight = 70;
// The width of the navigation panel and of each selector, and the least width a skin's navigation
// background must have.
constexpr int kNaviWidth = 181;
constexpr int kProgressStep = 524288;  // the bar counts 512 KiB steps

// Unlike Trimmed, this also strips CR and LF, so pasted text with a line break still gives a
// usable path.
std::wstring Trim(const std::wstring& text) {
    const std::size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

// Lets the start switches match regardless of case.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The search goes on after the inserted text, so a replacement that contains `what` is not
// replaced again. Example: "%1 of %1" with "x" gives "x of x".
std::wstring ReplaceAll(std::wstring text, std::wstring_view what, const std::wstring& with) {
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

TForm_FM::TForm_FM(ShellServices* shell) : TForm_FM(shell, DefaultCoreFileRoutines()) {}

// The stub program is looked for in the program folder. The controls are built before OnCreate,
// and OnCreate selects the split tool through the selector click handler.
TForm_FM::TForm_FM(ShellServices* shell, CoreFileRoutines core)
    : ModulePage(shell, L"Form_FM"), core_(std::move(core)) {
    StartArguments = ProgramStartArguments();
    StubPath = gProgramFolder + L"\\EXEDecrypt.exe";
    Build();
    OnCreate = [this](Form&) {
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        HTMLabel_Join_Info.SetHTMLText(L"");
        DorranMouseImage3State1Click(DorranMouseImage3State1);
    };
}

TForm_FM::~TForm_FM() {
    // Stops the context timer so that it cannot fire into a page that is being destroyed.
    VeskThreadTimer_ContextCheck.Enabled = false;
}

void TForm_FM::Build() {
    SetClientSize(826, 491);
    PageHelpKeyword = L"FM";
    ControlBar = &AdvPanel_ControlBar;
    // Abort is the one control left enabled while an operation disables the page's actions.
    KeepEnabledDuringOperation = {&AdvGlowButton_Abort};

    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(kToolBarHeight);
    int image = 0;
    // Image indices 0 to 3 follow this button order, which matches the order of the four cells
    // that ApplyStripeIcons adds.
    for (GlowButton* button :
         {&AdvGlowButton_Mainmenu, &AdvGlowButton_Options, &AdvGlowButton_Start, &AdvGlowButton_Abort}) {
        button->SetParent(&AdvPanel_ControlBar);
        button->Layout = GlowLayout::ImageTop;
        button->Images = &PngImageList_32;
        button->ImageIndex = image++;
    }
    AdvGlowButton_Start.Tag = 1;
    AdvGlowButton_Start.SetCaption(L"Start");
    AdvGlowButton_Start.SetBounds(4, 4, 90, kToolBarHeight - 8);
    AdvGlowButton_Abort.Tag = 1;
    AdvGlowButton_Abort.SetCaption(L"Abbrechen");
    AdvGlowButton_Abort.SetBounds(98, 4, 90, kToolBarHeight - 8);
    AdvGlowButton_Abort.SetEnabled(false);
    AdvGlowButton_Options.SetVisible(false);
    // Options and Main menu are anchored to the right edge, 124 pixels apart, so they follow the
    // page when it is resized.
    AdvGlowButton_Options.SetBounds(826 - 248, 4, 120, kToolBarHeight - 8);
    AdvGlowButton_Options.SetAnchors({false, true, true, false});
    AdvGlowButton_Mainmenu.SetBounds(826 - 124, 4, 120, kToolBarHeight - 8);
    AdvGlowButton_Mainmenu.SetAnchors({false, true, true, false});
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ShowMainmenu();
    };
    AdvGlowButton_Options.OnClick = [this](Control&) {
        if (Shell())
            Shell()->OpenOptions();
    };
    AdvGlowButton_Start.OnClick = [this](Control&) { AdvGlowButton_StartClick(); };
    AdvGlowButton_Abort.OnClick = [this](Control&) { AdvGlowButton_AbortClick(); };

    Panel_Navi.SetAlign(Align::Left);
    Panel_Navi.SetWidth(kNaviWidth);
    Image_Navi_Back.SetParent(&Panel_Navi);
    Image_Navi_Back.SetAlign(Align::Client);
    int top = 8;
    for (TDorranMouseImage3State* selector : {&DorranMouseImage3State1, &DorranMouseImage3State2,
                                              &DorranMouseImage3State3, &DorranMouseImage3State4}) {
        selector->SetParent(&Panel_Navi);
        selector->SetBounds(0, top, kNaviWidth, 40);
        selector->SetCursor(IDC_HAND);
        // The selector pointer is captured by value, so all four share the one click handler, each
        // passing itself.
        selector->OnClick = [this, selector](Control&) { DorranMouseImage3State1Click(*selector); };
        top += 40;
    }

    PageControl1.SetAlign(Align::Client);
    // The order of the pages here fixes the tab indices that SetActivePageIndex receives: split,
    // join, working, encrypt, decrypt.
    for (TabSheet* sheet : {&TabSheet1, &TabSheet2, &TabSheet3, &TabSheet4, &TabSheet5}) {
        PageControl1.AddPage(*sheet);
        sheet->SetColor(RGB(255, 255, 255));
    }
    BuildSplitPage();
    BuildJoinPage();
    BuildWorkingPage();
    BuildCryptPages();

    VeskThreadTimer_ContextCheck.Interval = 150;
    VeskThreadTimer_ContextCheck.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_ContextCheckTimer(); };
    // Chains any OnShow handler that was already set. The timer starts only on the first show, so
    // the start arguments are acted on once, after the page is visible.
    OnShow = [this, previous = OnShow](Form& form) {
        if (previous)
            previous(form);
        if (!shownOnce_) {
            shownOnce_ = true;
            VeskThreadTimer_ContextCheck.Enabled = true;
        }
    };
}

namespace {

void PlaceLabel(Label& label, WinControl* parent, const wchar_t* caption, int left, int top, int width) {
    label.SetParent(parent);
    label.Tag = 1;
    label.SetCaption(caption);
    label.SetBounds(left, top, width, 16);
}

void PlaceHeader(Image& picture, HtmlLabel& text, WinControl* parent, const wchar_t* html) {
    picture.SetParent(parent);
    picture.SetBounds(16, 16, 48, 48);
    text.SetParent(parent);
    text.Tag = 1;
    text.SetBounds(80, 16, 520, 56);
    text.SetHTMLText(html);
}

// The browse button sits 4 pixels right of the 480-pixel edit, which starts at 16.
void PlaceEdit(Edit& edit, Button& browse, WinControl* parent, int top) {
    edit.SetParent(parent);
    edit.SetBounds(16, top, 480, 22);
    browse.SetParent(parent);
    browse.SetCaption(L"...");
    browse.SetBounds(500, top, 30, 22);
}

// A password edit at `left` with its caption over it.
void PlacePassword(Label& label, const wchar_t* caption, Edit& edit, WinControl* parent, int left) {
    // The caption sits at 134, 18 pixels above the edit at 152.
    PlaceLabel(label, parent, caption, left, 134, 240);
    edit.SetParent(parent);
    edit.PasswordChar = L'*';
    edit.SetBounds(left, 152, 200, 22);
}

}  // namespace

void TForm_FM::PlacePathChooser(Label& label,
                                const wchar_t* caption,
                                Edit& edit,
                                Button& browse,
                                WinControl* parent,
                                int top,
                                void (TForm_FM::*choose)(Edit&)) {
    // The caption goes 18 pixels above the edit.
    PlaceLabel(label, parent, caption, 16, top - 18, 400);
    PlaceEdit(edit, browse, parent, top);
    // Captures the edit by reference, which holds because every edit passed in is a member of this
    // page. The member pointer lets one layout serve both BrowseFile and BrowseFolder.
    browse.OnClick = [this, &edit, choose](Control&) { (this->*choose)(edit); };
}

void TForm_FM::BuildSplitPage() {
    PlaceHeader(Image_Split, HTMLabel_Split, &TabSheet1,
                L"<b>Datei aufteilen</b><br>Teilt eine große Datei in mehrere kleinere Dateien auf, z.B. "
                L"um sie auf mehrere Datenträger zu verteilen. Die Originaldatei bleibt erhalten.");
    PlacePathChooser(Label_Split_File, L"Datei, die aufgeteilt werden soll:", AdvFileNameEdit_Split,
                     Button_Split_File, &TabSheet1, 102, &TForm_FM::BrowseFile);
    PlacePathChooser(Label_Split_Folder, L"Zielordner (leer: Ordner der Datei):", AdvDirectoryEdit_Split,
                     Button_Split_Folder, &TabSheet1, 152, &TForm_FM::BrowseFolder);
    struct Choice {
        RadioButton& button;
        const wchar_t* caption;
    };
    const Choice choices[] = {{RadioButton_SplitDISK, L"Diskette (1,44 MB)"},
                              {RadioButton_Split100, L"100 MB"},
                              {RadioButton_Split650, L"74 Minuten CD-ROM (650 MB)"},
                              {RadioButton_Split700, L"80 Minuten CD-ROM (700 MB)"},
                              {RadioButton_SplitUSER, L"Benutzerdefinierte Grösse"}};
    // The buttons go 24 pixels apart from 188, so after the loop top is 188 + 5 × 24 = 308. That
    // puts the spin edit at 284, beside the last (custom) choice.
    int top = 188;
    for (const Choice& choice : choices) {
        choice.button.SetParent(&TabSheet1);
        choice.button.Tag = 1;
        choice.button.SetCaption(choice.caption);
        choice.button.SetBounds(16, top, 260, 20);
        top += 24;
    }
    // Diskette is the default, matching the 1433600 that PieceSize returns when no other choice is
    // checked.
    RadioButton_SplitDISK.SetChecked(true);
    SpinEdit_KB.SetParent(&TabSheet1);
    SpinEdit_KB.MinValue = 1;
    // The value is in KB. PieceSize multiplies it by 1024.
    SpinEdit_KB.MaxValue = 999999999;
    SpinEdit_KB.SetBounds(280, top - 24, 110, 22);
    SpinEdit_KB.SetValue(1024);
    PlaceLabel(Label_KB, &TabSheet1, L"KB (1024 = 1 MB)", 396, top - 21, 160);
}

void TForm_FM::BuildJoinPage() {
    PlaceHeader(Image_Join, HTMLabel_Join, &TabSheet2,
                L"<b>Dateien zusammenfügen</b><br>Fügt eine zuvor aufgeteilte Datei wieder zusammen. Wählen "
                L"Sie irgendein Teilstück der Datei aus.");
    PlacePathChooser(Label_Join_File, L"Ein Teilstück der aufgeteilten Datei:", AdvFileNameEdit_Join,
                     Button_Join_File, &TabSheet2, 102, &TForm_FM::BrowseFile);
    PlacePathChooser(Label_Join_Folder, L"Zielordner (leer: Ordner der Teilstücke):", AdvDirectoryEdit_Join,
                     Button_Join_Folder, &TabSheet2, 152, &TForm_FM::BrowseFolder);
    // Every change to the edit runs the join inspection again, so the info box always describes
    // the current text.
    AdvFileNameEdit_Join.OnChange = [this](Edit&) { AdvFileNameEdit_JoinChange(); };
    HTMLabel_Join_Info.SetParent(&TabSheet2);
    HTMLabel_Join_Info.SetBounds(16, 190, 520, 64);
}

void TForm_FM::BuildWorkingPage() {
    Image_Working.SetParent(&TabSheet3);
    Image_Working.SetBounds(16, 16, 48, 48);
    HTMLabel_Working.SetParent(&TabSheet3);
    HTMLabel_Working.Tag = 1;
    HTMLabel_Working.SetBounds(80, 16, 520, 40);
    HTMLabel_Working.SetHTMLText(L"Die gewählte Aktion wird jetzt durchgeführt. Bitte warten...");
    ProgressBar1.SetParent(&TabSheet3);
    ProgressBar1.SetBounds(80, 64, 440, 18);
    ProgressBar1.ShowPercentage = true;
}

void TForm_FM::BuildCryptPages() {
    PlaceHeader(Image_Crypt, HTMLabel_Crypt, &TabSheet4,
                L"<b>Datei verschlüsseln</b><br>Verschlüsselt eine Datei mit einem Passwort (Blowfish). Die "
                L"verschlüsselte Datei erhält die Endung .crypted.");
    PlacePathChooser(Label_Crypt_File, L"Datei, die verschlüsselt werden soll:", AdvFileNameEdit_Crypt,
                     Button_Crypt_File, &TabSheet4, 102, &TForm_FM::BrowseFile);
    PlacePassword(Label_Crypt_Passwort, L"Passwort (4 bis 16 Zeichen):", Edit_Crypt_Passwort, &TabSheet4, 16);
    PlacePassword(Label_Crypt_Passwort2, L"Passwort wiederholen:", Edit_Crypt_Passwort2, &TabSheet4, 240);
    CheckBox_CreateEXE.SetParent(&TabSheet4);
    CheckBox_CreateEXE.Tag = 1;
    CheckBox_CreateEXE.SetCaption(L"Selbstentschlüsselnde Datei erstellen (.exe, englische Oberfläche)");
    CheckBox_CreateEXE.SetBounds(16, 188, 520, 20);
    CheckBox_DeleteOrginal.SetParent(&TabSheet4);
    CheckBox_DeleteOrginal.Tag = 1;
    CheckBox_DeleteOrginal.SetCaption(L"Originaldatei danach mit dem File Wiper vernichten");
    CheckBox_DeleteOrginal.SetBounds(16, 212, 520, 20);

    PlaceHeader(Image_Decrypt, HTMLabel_Decrypt, &TabSheet5,
                L"<b>Datei entschlüsseln</b><br>Entschlüsselt eine zuvor verschlüsselte Datei (.crypted). "
                L"Die verschlüsselte Datei bleibt erhalten.");
    PlacePathChooser(Label_Decrypt_File, L"Verschlüsselte Datei:", AdvFileNameEdit_Decrypt,
                     Button_Decrypt_File, &TabSheet5, 102, &TForm_FM::BrowseFile);
    PlacePassword(Label_Decrypt_Passwort, L"Passwort:", Edit_Decrypt, &TabSheet5, 16);
}

void TForm_FM::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_32.Clear();
    // Adds the four cells in order as image indices 0 to 3, the indices that Build gave the
    // toolbar buttons.
    for (int cell : {75, 23, 6, 7})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    Bitmap32 picture;
    const std::pair<Image*, int> pages[] = {
        {&Image_Split, 107}, {&Image_Join, 108}, {&Image_Crypt, 109}, {&Image_Decrypt, 110}};
    // When a copy fails, that page image keeps its previous picture.
    for (const auto& [image, cell] : pages)
        if (stripe.CopyToPicture(48, picture, cell, false, 1.0f))
            image->SetPicture(picture);
    Bitmap32 background;
    if (gSkin.HasPicture(L"navi.bmp"))
        background = gSkin.Picture(L"navi.bmp");
    // A missing skin picture, or one smaller than 181 × 168, is replaced by a plain 181 × 480
    // background.
    if (background.Width() < kNaviWidth || background.Height() < 168) {
        background = Bitmap32(kNaviWidth, 480);
        background.Fill(0xFF2A3542);  // the skin's navigation captions are light
    }
    Image_Navi_Back.SetPicture(background);
    const std::pair<TDorranMouseImage3State*, std::wstring> selectors[] = {
        {&DorranMouseImage3State1, MESSAGE_FSJ_NAVI1_CX8},
        {&DorranMouseImage3State2, MESSAGE_FSJ_NAVI2_CX8},
        {&DorranMouseImage3State3, MESSAGE_FED_NAVI1_CX8},
        {&DorranMouseImage3State4, MESSAGE_FED_NAVI2_CX8}};
    // The navigation selectors use cells 107 to 110, the same cells as the four page images.
    int cell = 107;
    for (const auto& [selector, caption] : selectors)
        SkinNaviButton(background, *selector, caption, cell++, stripe);
    // After reskinning, the selected tool's selector gets its pressed picture back, which shows
    // the choice again. While an operation runs, nothing is marked.
    if (const int page = SelectedPage(); page >= 0)
        SelectorOf(page).SetPicture(SelectorOf(page).Picture_Pressed());
}

// Any other value, the working page included, falls back to the split selector.
TDorranMouseImage3State& TForm_FM::SelectorOf(int page) {
    switch (page) {
        case kPageJoin:
            return DorranMouseImage3State2;
        case kPageCrypt:
            return DorranMouseImage3State3;
        case kPageDecrypt:
            return DorranMouseImage3State4;
        default:
            return DorranMouseImage3State1;
    }
}

// The disabled selector marks the choice. During a run SetActionsEnabled disables all four, so
// without the runningPage_ check this would report split.
int TForm_FM::SelectedPage() const {
    if (runningPage_ >= 0)
        return -1;
    if (!DorranMouseImage3State1.Enabled())
        return kPageSplit;
    if (!DorranMouseImage3State2.Enabled())
        return kPageJoin;
    if (!DorranMouseImage3State3.Enabled())
        return kPageCrypt;
    if (!DorranMouseImage3State4.Enabled())
        return kPageDecrypt;
    return -1;
}

// Ignored during a run. The clicked selector is disabled and shown pressed, and all others are
// enabled and shown normal, so exactly one is marked.
void TForm_FM::DorranMouseImage3State1Click(TDorranMouseImage3State& sender) {
    if (runningPage_ >= 0)
        return;
    const std::pair<TDorranMouseImage3State*, int> selectors[] = {{&DorranMouseImage3State1, kPageSplit},
                                                                  {&DorranMouseImage3State2, kPageJoin},
                                                                  {&DorranMouseImage3State3, kPageCrypt},
                                                                  {&DorranMouseImage3State4, kPageDecrypt}};
    for (const auto& [selector, page] : selectors) {
        const bool chosen = selector == &sender;
        selector->SetEnabled(!chosen);
        selector->SetPicture(chosen ? selector->Picture_Pressed() : selector->Picture_Normal());
        if (chosen)
            PageControl1.SetActivePageIndex(page);
    }
}

// Returns bytes. The int64 cast comes before the multiplication, so the custom limit of 999999999
// KB cannot overflow an int. Example: 1024 KB gives 1048576.
std::int64_t TForm_FM::PieceSize() const {
    if (RadioButton_Split100.Checked())
        return 104857600;
    if (RadioButton_Split650.Checked())
        return 680525824;
    if (RadioButton_Split700.Checked())
        return 732954624;
    if (RadioButton_SplitUSER.Checked())
        return static_cast<std::int64_t>(SpinEdit_KB.Value()) * 1024;
    return 1433600;
}

void TForm_FM::AdvFileNameEdit_JoinChange() {
    // The result is kept in join_ for DO_JOIN and mirrored into the JOIN_ fields.
    join_ = InspectJoinChoice(Trim(AdvFileNameEdit_Join.Text()), core_);
    JOIN_ORGFILE = join_.orgFile;
    JOIN_FILECOUNT = join_.fileCount;
    JOIN_ORGSIZE = join_.orgSize;
    // An empty edit clears the info box, while text that names no split file shows the no-file
    // message.
    if (join_.orgFile.empty()) {
        HTMLabel_Join_Info.SetHTMLText(
            Trim(AdvFileNameEdit_Join.Text()).empty() ? std::wstring() : MESSAGE_FSJ_JOIN_INFOBOXNOFILE);
        return;
    }
    const std::size_t slash = join_.orgFile.find_last_of(L'\\');
    // Only the name after the last backslash replaces %1. %2 gets the piece count and %3 the
    // original size.
    std::wstring text =
        ReplaceAll(MESSAGE_FSJ_JOIN_INFOBOXINFO, L"%1",
                   slash == std::wstring::npos ? join_.orgFile : join_.orgFile.substr(slash + 1));
    text = ReplaceAll(text, L"%2", std::to_wstring(join_.fileCount));
    text = ReplaceAll(text, L"%3", std::to_wstring(join_.orgSize));
    HTMLabel_Join_Info.SetHTMLText(text);
}

void TForm_FM::VeskThreadTimer_ContextCheckTimer() {
    // Disabled first, so the arguments are handled only once.
    VeskThreadTimer_ContextCheck.Enabled = false;
    // Needs a switch and a non-blank file. The switch is compared in upper case, so "-contextjoin"
    // works too.
    if (StartArguments.size() < 2 || Trim(StartArguments[1]).empty())
        return;
    const std::wstring sw = Upper(StartArguments[0]);
    const std::wstring& file = StartArguments[1];
    if (sw == L"-CONTEXTSPLIT") {
        AdvFileNameEdit_Split.SetText(file);
        DorranMouseImage3State1Click(DorranMouseImage3State1);
    } else if (sw == L"-CONTEXTJOIN") {
        AdvFileNameEdit_Join.SetText(file);
        // Inspects the pieces before the join tool is selected, so its info box is already filled
        // in.
        AdvFileNameEdit_JoinChange();
        DorranMouseImage3State1Click(DorranMouseImage3State2);
    } else if (sw == L"-CONTEXTENCRYPT") {
        AdvFileNameEdit_Crypt.SetText(file);
        DorranMouseImage3State1Click(DorranMouseImage3State3);
    } else if (sw == L"-CONTEXTDECRYPT") {
        AdvFileNameEdit_Decrypt.SetText(file);
        DorranMouseImage3State1Click(DorranMouseImage3State4);
    } else {
        // An unknown switch leaves the page as it is.
        return;
    }
    App().ProcessMessages();
}

void TForm_FM::AdvGlowButton_StartClick() {
    // During a run SelectedPage is -1, so Start does nothing.
    switch (SelectedPage()) {
        case kPageSplit:
            DO_SPLIT();
            break;
        case kPageJoin:
            DO_JOIN();
            break;
        case kPageCrypt:
            DO_CRYPT();
            break;
        case kPageDecrypt:
            DO_DECRYPT();
            break;
        default:
            break;
    }
}

void TForm_FM::AdvGlowButton_AbortClick() {
    // Abort is disabled after one request, so the stop is asked for only once. ProcessMessages
    // lets the change be painted at once.
    RequestStop();
    AdvGlowButton_Abort.SetEnabled(false);
    App().ProcessMessages();
}

void TForm_FM::SetActionsEnabled(bool enabled) {
    ModulePage::SetActionsEnabled(enabled);
    // Disabling covers the selectors as well. Enabling leaves them to RunOnWorkingPage, which
    // enables all but the current tool's selector.
    if (!enabled) {
        for (TDorranMouseImage3State* selector : {&DorranMouseImage3State1, &DorranMouseImage3State2,
                                                  &DorranMouseImage3State3, &DorranMouseImage3State4})
            selector->SetEnabled(false);
    }
}

void TForm_FM::ShowOperationProgress(std::int64_t position, std::int64_t maximum) {
    // The bar shows 512 KiB steps, as the operations count them.
    ProgressBar1.Max = maximum / kProgressStep + 1;
    ProgressBar1.SetPosition(position / kProgressStep);
    ModulePage::ShowOperationProgress(position, maximum);
}

void TForm_FM::RunOnWorkingPage(int page,
                                const std::wstring& replaceQuestion,
                                const std::function<void(const FileToolHooks& hooks)>& operation) {
    Image_Working.SetPicture(page == kPageSplit   ? Image_Split.Picture()
                             : page == kPageJoin  ? Image_Join.Picture()
                             : page == kPageCrypt ? Image_Crypt.Picture()
                                                  : Image_Decrypt.Picture());
    ProgressBar1.Min = 0;
    ProgressBar1.Max = 1;
    ProgressBar1.SetPosition(0);
    // Set before the tab changes, so SelectedPage reports -1 and selector clicks are ignored
    // during the run.
    runningPage_ = page;
    PageControl1.SetActivePageIndex(kPageWorking);
    // The operation's locals, replaceQuestion among them, are captured by reference, so the run
    // must be over once RunLongOperation returns.
    RunLongOperation([&](const OperationHooks& hooks) {
        FileToolHooks fileHooks = ThrottledPageHooks(hooks);
        fileHooks.confirmReplace = [this, &replaceQuestion](const std::wstring&) {
            // Only a return of 6 counts as Yes to replacing.
            return AskYesOrNo(replaceQuestion, 7) == 6;
        };
        operation(fileHooks);
    });
    runningPage_ = -1;
    // While the application is closing, the page is left as it is.
    if (gAppClosing.load() != 0)
        return;
    PageControl1.SetActivePageIndex(page);
    for (TDorranMouseImage3State* selector : {&DorranMouseImage3State1, &DorranMouseImage3State2,
                                              &DorranMouseImage3State3, &DorranMouseImage3State4})
        selector->SetEnabled(selector != &SelectorOf(page));
    AdvGlowButton_Abort.SetEnabled(false);
}

void TForm_FM::DO_SPLIT() {
    SplitRequest request;
    request.file = Trim(AdvFileNameEdit_Split.Text());
    request.targetFolder = Trim(AdvDirectoryEdit_Split.Text());
    request.pieceSize = PieceSize();
    SplitResult result;
    RunOnWorkingPage(kPageSplit, MESSAGE_FSJ_JOIN_FILEEXISTS,
                     [&](const FileToolHooks& hooks) { result = SplitFile(request, hooks, core_); });
    switch (result.status) {
        case SplitStatus::Success:
            ShowInfo(MESSAGE_FSJ_SPLITSUCCESS);
            break;
        case SplitStatus::NoFile:
            ShowWarning(MESSAGE_FSJ_SPLITNOFILE);
            break;
        case SplitStatus::FileNotFound:
            ShowError(MESSAGE_FSJ_SPLITFILEEXISTS);
            break;
        case SplitStatus::SizeZero:
            ShowError(MESSAGE_FSJ_SPLITSIZEZERO);
            break;
        case SplitStatus::NotEnoughSpace:
            ShowError(MESSAGE_NOTENOUGH_FREEDISKSPACE);
            break;
        case SplitStatus::FileTooSmall:
            ShowWarning(MESSAGE_FSJ_SPLITFILETOSMALL);
            break;
        case SplitStatus::OpenError:
            ShowError(MESSAGE_FSJ_SPLITFILEERROR);
            break;
        case SplitStatus::NewFileError:
            ShowError(ReplaceAll(MESSAGE_FSJ_SPLITNEWFILEERROR, L"%1", result.path));
            break;
        case SplitStatus::ReadWriteError:
            ShowError(MESSAGE_FM_READWRITE_ERROR_CX16);
            break;
        case SplitStatus::Aborted:
            ShowWarning(MESSAGE_FSJ_ABORTED);
            break;
    }
}

void TForm_FM::DO_JOIN() {
    // The choice may have changed on disk since it was made: look again.
    AdvFileNameEdit_JoinChange();
    const std::wstring target = Trim(AdvDirectoryEdit_Join.Text());
    JoinResult result;
    RunOnWorkingPage(kPageJoin, MESSAGE_FSJ_JOIN_FILEEXISTS,
                     [&](const FileToolHooks& hooks) { result = JoinFile(join_, target, hooks, core_); });
    switch (result.status) {
        case JoinStatus::Success:
            ShowInfo(MESSAGE_FSJ_JOIN_SUCCESS);
            break;
        case JoinStatus::NoFile:
            ShowWarning(MESSAGE_FSJ_JOIN_NOFILE);
            break;
        // No message, because the user has just answered the replace question.
        case JoinStatus::ReplaceDeclined:
            break;
        case JoinStatus::NotEnoughSpace:
            ShowError(MESSAGE_NOTENOUGH_FREEDISKSPACE);
            break;
        case JoinStatus::BadIndex:
        // Both cases show the original name with ".partX" appended.
        case JoinStatus::SizeMismatch:
            ShowError(MESSAGE_FSJ_JOIN_UNABLE_CX16 + L"\r\n" + MESSAGE_FSJ_JOIN_DAMAGEDINDEX_CX16 + L"\r\n" +
                      JOIN_ORGFILE + L".partX");
            break;
        case JoinStatus::MissingPiece:
            ShowError(MESSAGE_FSJ_JOIN_UNABLE_CX16 + L"\r\n" + MESSAGE_FSJ_JOIN_MISSINGFILE_CX16 + L"\r\n" +
                      result.path);
            break;
        case JoinStatus::FileError:
            ShowError(MESSAGE_FSJ_JOIN_FILEERROR);
            break;
        case JoinStatus::ReadWriteError:
            ShowError(MESSAGE_FM_READWRITE_ERROR_CX16);
            break;
        case JoinStatus::Aborted:
            ShowWarning(MESSAGE_FSJ_ABORTED);
            break;
    }
}

void TForm_FM::DO_CRYPT() {
    EncryptRequest request;
    request.file = Trim(AdvFileNameEdit_Crypt.Text());
    request.password = Edit_Crypt_Passwort.Text();
    request.passwordRepeat = Edit_Crypt_Passwort2.Text();
    request.createExe = CheckBox_CreateEXE.Checked();
    // The plain file goes only after everything else succeeded, and through the wiper: a plain
    // delete would leave it to any undeleter.
    request.deleteOriginal = false;
    const bool wipeOriginal = CheckBox_DeleteOrginal.Checked();
    // Failed is the start value, so an operation that never set a status is reported as an
    // encryption error.
    CryptStatus status = CryptStatus::Failed;
    bool originalKept = false;
    std::wstring exeProblem;
    RunOnWorkingPage(kPageCrypt, MESSAGE_FED_DECRYPT_FILEEXISTS, [&](const FileToolHooks& hooks) {
        status = EncryptFileToCrypted(request, hooks, core_);
        // The .crypted name is built the same way as the file the encryption wrote.
        const std::wstring crypted = Trim(request.file) + L".crypted";
        if (status == CryptStatus::Success && request.createExe) {
            // The program replaces the .crypted file only once it is complete; until then both the
            // plain file and the .crypted file stay.
            const std::wstring target = Trim(request.file) + L".exe";
            // Declining to replace an existing .exe keeps the .crypted file and records the
            // problem, which also blocks the wipe.
            if (FileExists(target) && !hooks.ConfirmReplace(target)) {
                exeProblem = MESSAGE_FM_EXE_KEPT_CX16 + L"\r\n" + target;
            } else if (!CreateSelfDecryptingProgram(StubPath, crypted, target)) {
                exeProblem =
                    ReplaceAll(ReplaceAll(MESSAGE_FM_EXE_FAILED_CX16, L"%1", target), L"%2", crypted);
            } else {
                // The .crypted file is removed only once the program has been made. On failure,
                // both files stay and the message names them.
                DeleteFileW(crypted.c_str());
            }
        }
        // Wiping runs only after full success, and not when the .exe step had a problem.
        if (status == CryptStatus::Success && wipeOriginal && exeProblem.empty()) {
            TFileWiper wiper(core_);
            wiper.USE_WIPE_METHOD = kWipeStandard;
            int errors = 0, wiped = 0;
            if (wiper.Add_File(request.file))
                wiper.Wipe(errors, wiped);
            // Anything but exactly one wiped file, including Add_File refusing the file, counts as
            // the original being kept.
            originalKept = wiped != 1;
        }
    });
    switch (status) {
        case CryptStatus::Success:
            // An .exe problem is shown instead of the success message, even though the .crypted
            // step succeeded.
            if (!exeProblem.empty())
                ShowError(exeProblem);
            else if (originalKept)
                ShowWarning(MESSAGE_FED_CRYPT_SUCCESS + L"\r\n" + MESSAGE_FM_ORIGINAL_KEPT_CX16 + L"\r\n" +
                            request.file);
            else
                ShowInfo(MESSAGE_FED_CRYPT_SUCCESS);
            break;
        case CryptStatus::NoFile:
            ShowWarning(MESSAGE_FED_CRYPT_NOFILE);
            break;
        case CryptStatus::FileNotFound:
            ShowError(MESSAGE_FED_CRYPT_FILENOTFOUND);
            break;
        case CryptStatus::FileEmpty:
            ShowError(MESSAGE_FED_CRYPT_FILEEMPTY);
            break;
        case CryptStatus::PasswordLength:
            ShowWarning(MESSAGE_FED_CRYPT_PASSWORTLENGTH);
            break;
        case CryptStatus::PasswordsNotSame:
            ShowWarning(MESSAGE_FED_CRYPT_PASSWORDSNOTSAME);
            break;
        case CryptStatus::NotEnoughSpace:
            ShowError(MESSAGE_NOTENOUGH_FREEDISKSPACE);
            break;
        case CryptStatus::ExeTooBig:
            ShowError(MESSAGE_FED_CRYPT_EXETOOBIG);
            break;
        case CryptStatus::ReplaceDeclined:
            break;
        case CryptStatus::Aborted:
            ShowWarning(MESSAGE_ABORTED);
            break;
        // Covers Failed, WrongFile and WrongPassword alike.
        default:
            ShowError(MESSAGE_FED_CRYPT_ERROR);
            break;
    }
}

void TForm_FM::DO_DECRYPT() {
    DecryptRequest request;
    request.file = Trim(AdvFileNameEdit_Decrypt.Text());
    request.password = Edit_Decrypt.Text();
    CryptStatus status = CryptStatus::Failed;
    RunOnWorkingPage(kPageDecrypt, MESSAGE_FED_DECRYPT_FILEEXISTS,
                     [&](const FileToolHooks& hooks) { status = DecryptCryptedFile(request, hooks, core_); });
    switch (status) {
        case CryptStatus::Success:
            ShowInfo(MESSAGE_FED_DECRYPT_SUCCESS);
            break;
        case CryptStatus::NoFile:
            ShowWarning(MESSAGE_FED_DECRYPT_NOFILE);
            break;
        case CryptStatus::WrongFile:
            ShowWarning(MESSAGE_FED_DECRYPT_WRONGFILE);
            break;
        // A password of the wrong length gets the general password message here.
        case CryptStatus::PasswordLength:
            ShowWarning(MESSAGE_FED_DECRYPT_PASSWORDERROR);
            break;
        case CryptStatus::NotEnoughSpace:
            ShowError(MESSAGE_NOTENOUGH_FREEDISKSPACE);
            break;
        case CryptStatus::ReplaceDeclined:
            break;
        case CryptStatus::Aborted:
            ShowWarning(MESSAGE_ABORTED);
            break;
        case CryptStatus::WrongPassword:
            ShowError(MESSAGE_FED_DECRYPT_WRONGPASSWORD);
            break;
        default:
            ShowError(MESSAGE_FED_DECRYPT_ERROR);
            break;
    }
}

void TForm_FM::BrowseFile(Edit& edit) {
    FileDialogOptions options;
    options.filter = L"*.*|*.*";
    // The dialog opens on the current text of the edit.
    options.fileName = Trim(edit.Text());
    if (const auto chosen = ShowOpenDialog(Handle(), options)) {
        edit.SetText(*chosen);
        // The join page's info box is refreshed at once for the chosen file.
        if (&edit == &AdvFileNameEdit_Join)
            AdvFileNameEdit_JoinChange();
    }
}

void TForm_FM::BrowseFolder(Edit& edit) {
    BROWSEINFOW info{};
    info.hwndOwner = Handle();
    // Only file system folders can be chosen. A choice with no path leaves the edit unchanged.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;  // a new folder may be made
    if (PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info)) {
        wchar_t path[MAX_PATH] = {};
        if (SHGetPathFromIDListW(list, path))
            edit.SetText(path);
        // The item list is freed whether or not it gave a path.
        CoTaskMemFree(list);
    }
}
