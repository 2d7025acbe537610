// shell/advisor_dialogs.cpp — the profile and problems dialogs.
#include "shell/advisor_dialogs.h"

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/strings.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_dialog.h"
#include "interface_kit/skinned_drawing.h"
#include "platform/forms/application.h"
#include "shell/navi_common.h"

using namespace navi;

namespace {

// Rows start 84 pixels down and each takes 62, so the four rows sit at 84, 146, 208 and 270, and
// `top` ends at 332. The two check boxes below them are placed from that value.
constexpr int kRowTop = 84;
constexpr int kRowStep = 62;

// Replaces every match of `what` in any letter case. Positions are searched in an upper-cased copy
// and then used on `text` itself. After each replacement the search resumes behind the inserted
// text, so a replacement that contains `what` is not replaced again. Example: "%1 Probleme" with
// "%1" → "3" gives "3 Probleme".
std::wstring ReplaceNoCase(std::wstring text, std::wstring_view what, std::wstring_view with) {
    const std::wstring upperWhat = UpperAscii(what);
    for (std::size_t at = UpperAscii(text).find(upperWhat); at != std::wstring::npos;
         at = UpperAscii(text).find(upperWhat, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

// --- profile

TForm_CX_Profil::TForm_CX_Profil(MaintenanceAdvisor* advisor)
    : Form(nullptr, L"Form_CX_Profil"), advisor_(advisor) {
    Border = BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    SetCaption(L"Profil festlegen");
    SetClientSize(600, 470);
    Image_Advisor1.SetBounds(16, 12, 48, 48);
    HTMLabel_Header1.SetBounds(76, 14, 508, 52);
    HTMLabel_Header1.SetHTMLText(
        L"<b>Ihr Systemprofil</b><br>Ihre Antworten bestimmen, welche Einstellungen die Systemprüfung "
        L"vorschlägt.");
    // One question row of the profile: its icon, its question label, its options from left to
    // right, and the group number its options get.
    struct Row {
        Image* icon;
        Label* question;
        const wchar_t* text;
        std::initializer_list<RadioButton*> options;
        int group;
    };
    // The old-backups row has only two options, and "Ja" (OldBackups2) comes before "Nein"
    // (OldBackups1), the reverse of their number order.
    const Row rows[] = {
        {&Image_Punkt4,
         &Label_SSD,
         L"Ist Windows auf einer SSD installiert?",
         {&AdvOfficeRadioButton_SSD1, &AdvOfficeRadioButton_SSD2, &AdvOfficeRadioButton_SSD3},
         1},
        {&Image_Punkt3,
         &Label_Ruhezustand,
         L"Verwenden Sie den Ruhezustand?",
         {&AdvOfficeRadioButton_Ruhezustand1, &AdvOfficeRadioButton_Ruhezustand2,
          &AdvOfficeRadioButton_Ruhezustand3},
         2},
        {&Image_Punkt2,
         &Label_Index,
         L"Verwenden Sie die Windows-Suche?",
         {&AdvOfficeRadioButton_Index1, &AdvOfficeRadioButton_Index2, &AdvOfficeRadioButton_Index3},
         3},
        {&Image_Punkt5,
         &Label_OldBackups,
         L"Alte Sicherungen von Windows-Updates suchen und löschen?",
         {&AdvOfficeRadioButton_OldBackups2, &AdvOfficeRadioButton_OldBackups1},
         4},
    };
    int top = kRowTop;
    for (const Row& row : rows) {
        row.icon->SetBounds(16, top, 48, 48);
        row.question->SetBounds(76, top + 2, 508, 18);
        row.question->SetCaption(row.text);
        row.question->Tag = 1;
        // Options run left to right from x = 76 with an 8-pixel gap. The "don't change" options
        // are 200 wide and the others 90. Example for the SSD row: SSD1 at 76, SSD2 at 284, SSD3
        // at 382.
        int left = 76;
        for (RadioButton* option : row.options) {
            const int width = option == &AdvOfficeRadioButton_SSD1 ||
                                      option == &AdvOfficeRadioButton_Ruhezustand1 ||
                                      option == &AdvOfficeRadioButton_Index1
                                  ? 200
                                  : 90;
            option->SetBounds(left, top + 24, width, 20);
            option->Group = row.group;
            option->Tag = 1;
            left += width + 8;
        }
        top += kRowStep;
    }
    // German default captions; OnCreate replaces them with the translated message texts unless a
    // translation export is running.
    for (RadioButton* b :
         {&AdvOfficeRadioButton_SSD1, &AdvOfficeRadioButton_Ruhezustand1, &AdvOfficeRadioButton_Index1})
        b->SetCaption(L"Einstellung nicht ändern");
    for (RadioButton* b : {&AdvOfficeRadioButton_SSD2, &AdvOfficeRadioButton_Ruhezustand2,
                           &AdvOfficeRadioButton_Index2, &AdvOfficeRadioButton_OldBackups2})
        b->SetCaption(L"Ja");
    for (RadioButton* b : {&AdvOfficeRadioButton_SSD3, &AdvOfficeRadioButton_Ruhezustand3,
                           &AdvOfficeRadioButton_Index3, &AdvOfficeRadioButton_OldBackups1})
        b->SetCaption(L"Nein");
    // All three SSD options call the same handler, which only reads whether "Ja" (SSD2) is
    // checked.
    for (RadioButton* b :
         {&AdvOfficeRadioButton_SSD1, &AdvOfficeRadioButton_SSD2, &AdvOfficeRadioButton_SSD3})
        b->OnClick = [this](Control&) { AdvOfficeRadioButton_SSD1Click(); };
    // Placed below the last row at 336 and 360, using the `top` left by the row loop.
    CheckBox_HideProblemDialogIfCleanerOnly.SetBounds(16, top + 4, 568, 20);
    CheckBox_HideProblemDialogIfCleanerOnly.SetCaption(
        L"Problemliste überspringen, wenn eine Kategorie nur Funde der Reinigung enthält");
    CheckBox_StartWartungsScan_Automatic.SetBounds(16, top + 28, 568, 20);
    CheckBox_StartWartungsScan_Automatic.SetCaption(
        L"Systemprüfung beim Öffnen der Startseite automatisch beginnen");
    Button_DeleteHiddenVorschlagKey.SetBounds(16, 428, 280, 28);
    Button_DeleteHiddenVorschlagKey.SetCaption(L"Ausgeblendete Probleme wieder anzeigen");
    Button_DeleteHiddenVorschlagKey.OnClick = [this](Control&) { Button_DeleteHiddenVorschlagKeyClick(); };
    Button_Ok.SetBounds(404, 428, 86, 28);
    Button_Ok.SetCaption(L"Ok");
    Button_Ok.Default = true;
    Button_Ok.OnClick = [this](Control&) { Button_OkClick(); };
    Button_Cancel.SetBounds(498, 428, 86, 28);
    Button_Cancel.SetCaption(L"Abbrechen");
    Button_Cancel.Cancel = true;
    // Cancel only sets result 2 and writes nothing. Ok sets result 1 in its handler after storing
    // the profile.
    Button_Cancel.ModalResult = 2;
    for (Component* c : std::initializer_list<Component*>{
             &HTMLabel_Header1, &CheckBox_HideProblemDialogIfCleanerOnly,
             &CheckBox_StartWartungsScan_Automatic, &Button_DeleteHiddenVorschlagKey, &Button_Cancel})
        c->Tag = 1;
    PlaceOnDialog(*this, &Image_Background, 600, 470);

    // `OK` goes back to false on every creation. During a translation export the form returns
    // before any translation, icon or profile reading.
    OnCreate = [this](Form&) {
        OK = false;
        if (TranslationExportRun())
            return;
        TranslateComponent(*this);
        Button_Ok.SetCaption(MESSAGE_OK);
        for (RadioButton* b :
             {&AdvOfficeRadioButton_SSD1, &AdvOfficeRadioButton_Ruhezustand1, &AdvOfficeRadioButton_Index1})
            b->SetCaption(MESSAGE_DONTCHANGESETTING);
        for (RadioButton* b : {&AdvOfficeRadioButton_SSD2, &AdvOfficeRadioButton_Ruhezustand2,
                               &AdvOfficeRadioButton_Index2, &AdvOfficeRadioButton_OldBackups2})
            b->SetCaption(MESSAGE_YES);
        for (RadioButton* b : {&AdvOfficeRadioButton_SSD3, &AdvOfficeRadioButton_Ruhezustand3,
                               &AdvOfficeRadioButton_Index3, &AdvOfficeRadioButton_OldBackups1})
            b->SetCaption(MESSAGE_NO);
        Image_Advisor1.SetPicture(StripeIcon(40, 48));
        Image_Punkt2.SetPicture(StripeIcon(15, 48, 0.8f));
        Image_Punkt3.SetPicture(StripeIcon(71, 48, 0.8f));
        Image_Punkt4.SetPicture(StripeIcon(126, 48, 0.8f));
        Image_Punkt5.SetPicture(StripeIcon(28, 48, 0.8f));

        // Defaults first. They stay in place when there is no advisor or when a stored answer is
        // neither 1 nor 2.
        AdvOfficeRadioButton_SSD1.SetChecked(true);
        AdvOfficeRadioButton_Ruhezustand1.SetChecked(true);
        AdvOfficeRadioButton_Index1.SetChecked(true);
        AdvOfficeRadioButton_OldBackups2.SetChecked(true);
        if (!advisor_)
            return;
        const TTuningProfile profile = advisor_->ReadTuningProfile();
        // Stored value 1 checks the "Ja" option and 2 checks "Nein". Any other value keeps "don't
        // change".
        const auto show = [](int value, RadioButton& yes, RadioButton& no) {
            if (value == 1)
                yes.SetChecked(true);
            else if (value == 2)
                no.SetChecked(true);
        };
        show(profile.SSD, AdvOfficeRadioButton_SSD2, AdvOfficeRadioButton_SSD3);
        show(profile.Ruhezustand, AdvOfficeRadioButton_Ruhezustand2, AdvOfficeRadioButton_Ruhezustand3);
        show(profile.Indexdienst, AdvOfficeRadioButton_Index2, AdvOfficeRadioButton_Index3);
        // 1 checks "Ja" and 0 checks "Nein".
        AdvOfficeRadioButton_OldBackups2.SetChecked(profile.Search_Old_Backups == 1);
        AdvOfficeRadioButton_OldBackups1.SetChecked(profile.Search_Old_Backups == 0);
        CheckBox_HideProblemDialogIfCleanerOnly.SetChecked(profile.HideProblemDialogIfCleanerOnly == 1);
        CheckBox_StartWartungsScan_Automatic.SetChecked(profile.AutoStartScan == 1);
        // The stored SSD answer keeps the other two groups as the user's click would.
        const bool ssd = AdvOfficeRadioButton_SSD2.Checked();
        // Only the enabling is repeated here. The stored answers of the hibernation and search
        // rows stay checked, unlike the click handler, which overwrites them.
        for (RadioButton* b : {&AdvOfficeRadioButton_Ruhezustand1, &AdvOfficeRadioButton_Ruhezustand2,
                               &AdvOfficeRadioButton_Ruhezustand3, &AdvOfficeRadioButton_Index1,
                               &AdvOfficeRadioButton_Index2, &AdvOfficeRadioButton_Index3})
            b->SetEnabled(!ssd);
        // The reset button is only usable while the hidden store has entries.
        Button_DeleteHiddenVorschlagKey.SetEnabled(advisor_->HiddenVorschlaegeCount() > 0);
    };
}

TForm_CX_Profil::~TForm_CX_Profil() {
    Destroy();
}

// "Ja" for SSD locks the hibernation and search rows and sets both to "Nein". Either other SSD
// answer unlocks them and resets both to "don't change", so an earlier choice in those rows is
// lost.
void TForm_CX_Profil::AdvOfficeRadioButton_SSD1Click() {
    const bool ssd = AdvOfficeRadioButton_SSD2.Checked();
    for (RadioButton* b : {&AdvOfficeRadioButton_Ruhezustand1, &AdvOfficeRadioButton_Ruhezustand2,
                           &AdvOfficeRadioButton_Ruhezustand3, &AdvOfficeRadioButton_Index1,
                           &AdvOfficeRadioButton_Index2, &AdvOfficeRadioButton_Index3})
        b->SetEnabled(!ssd);
    if (ssd) {
        AdvOfficeRadioButton_Ruhezustand3.SetChecked(true);
        AdvOfficeRadioButton_Index3.SetChecked(true);
    } else {
        AdvOfficeRadioButton_Ruhezustand1.SetChecked(true);
        AdvOfficeRadioButton_Index1.SetChecked(true);
    }
}

// Maps each three-way row to the profile's numbers: "Ja" → 1, "Nein" → 2, "don't change" → 0. Old
// backups is 0 only when "Nein" is checked and 1 otherwise. The profile is written only when an
// advisor exists, but the dialog always closes with OK true and result 1.
void TForm_CX_Profil::Button_OkClick() {
    TTuningProfile profile;
    profile.SSD = AdvOfficeRadioButton_SSD2.Checked() ? 1 : AdvOfficeRadioButton_SSD3.Checked() ? 2 : 0;
    profile.Ruhezustand = AdvOfficeRadioButton_Ruhezustand2.Checked()   ? 1
                          : AdvOfficeRadioButton_Ruhezustand3.Checked() ? 2
                                                                        : 0;
    profile.Indexdienst = AdvOfficeRadioButton_Index2.Checked()   ? 1
                          : AdvOfficeRadioButton_Index3.Checked() ? 2
                                                                  : 0;
    profile.Search_Old_Backups = AdvOfficeRadioButton_OldBackups1.Checked() ? 0 : 1;
    profile.HideProblemDialogIfCleanerOnly = CheckBox_HideProblemDialogIfCleanerOnly.Checked() ? 1 : 0;
    profile.AutoStartScan = CheckBox_StartWartungsScan_Automatic.Checked() ? 1 : 0;
    if (advisor_)
        advisor_->WriteTuningProfile(profile);
    OK = true;
    SetModalResult(1);
}

void TForm_CX_Profil::Button_DeleteHiddenVorschlagKeyClick() {
    if (!advisor_)
        return;
    // The count is read before the reset, so the message reports how many suggestions became
    // visible again. Example: 4 hidden entries turn "%1" into "4".
    const int hidden = advisor_->HiddenVorschlaegeCount();
    if (hidden <= 0)
        return;
    advisor_->ResetHiddenVorschlaege();
    Button_DeleteHiddenVorschlagKey.SetEnabled(false);
    const std::wstring text =
        ReplaceNoCase(MESSAGEHTML_PROBLEME_HIDEKEYDELETED, L"%1", std::to_wstring(hidden));
    // Without an info box from the main window, the message only goes to the debug log.
    if (ShowInfo)
        ShowInfo(text);
    else
        DebugLog(text);
}

// --- problems

TForm_Probleme::TForm_Probleme(MaintenanceAdvisor* advisor)
    : Form(nullptr, L"Form_Probleme"), advisor_(advisor) {
    Border = BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    SetCaption(L"Gefundene Probleme");
    SetClientSize(600, 420);
    Image_Advisor1.SetBounds(16, 12, 48, 48);
    HTMLabel_Header1.SetBounds(76, 14, 508, 48);
    HTMLabel_Header1.SetHTMLText(
        L"<b>Gefundene Probleme</b><br>Blättern Sie durch die Probleme dieser Kategorie.");
    HTMLabel_Header1.Tag = 1;
    Image_CurrentProblem.SetBounds(16, 80, 48, 48);
    Font header;
    header.height = -16;
    header.bold = true;
    VeskLabelGDIP_CurrentProblem_Header.SetBounds(76, 82, 508, 22);
    VeskLabelGDIP_CurrentProblem_Header.SetFont(header);
    VeskLabelGDIP_CurrentProblem_Header2.SetBounds(76, 106, 508, 20);
    HTMLabel_CurrentProblem.SetBounds(16, 140, 568, 210);
    // Anchor clicks are only passed on. With no `OpenAnchor` set, links do nothing.
    HTMLabel_CurrentProblem.OnAnchorClick = [this](HtmlLabel&, const std::wstring& anchor) {
        if (OpenAnchor)
            OpenAnchor(anchor);
    };
    DorranMouseImage3State_Back.SetBounds(16, 368, 32, 32);
    DorranMouseImage3State_Vor.SetBounds(56, 368, 32, 32);
    DorranMouseImage3State_Hide.SetBounds(110, 364, 184, 38);
    for (TDorranMouseImage3State* b :
         {&DorranMouseImage3State_Back, &DorranMouseImage3State_Vor, &DorranMouseImage3State_Hide})
        b->SetCursor(IDC_HAND);
    DorranMouseImage3State_Back.OnClick = [this](Control&) { DorranMouseImage3State_BackClick(); };
    DorranMouseImage3State_Vor.OnClick = [this](Control&) { DorranMouseImage3State_VorClick(); };
    DorranMouseImage3State_Hide.OnClick = [this](Control&) { DorranMouseImage3State_HideClick(); };
    Button_Ok.SetBounds(498, 370, 86, 28);
    Button_Ok.SetCaption(L"Ok");
    // Ok is both the default and the cancel button, so Enter and Escape both close the dialog with
    // result 1.
    Button_Ok.Default = Button_Ok.Cancel = true;
    Button_Ok.ModalResult = 1;
    PlaceOnDialog(*this, &Image_Background, 600, 420);

    // No list and problem number -1 until `CreateVorschlaege` is called, so the pager buttons do
    // nothing before then.
    OnCreate = [this](Form&) {
        Current_Liste = nullptr;
        Current_ProblemNr = -1;
        if (TranslationExportRun())
            return;
        TranslateComponent(*this);
        Button_Ok.SetCaption(MESSAGE_OK);
        Image_Advisor1.SetPicture(StripeIcon(53, 48));
        Image_CurrentProblem.SetPicture(StripeIcon(71, 48, 0.8f));
        // The hide button is drawn from the skin's small-button images over the piece of the
        // background it covers, cut out at the button's own bounds.
        TButtonDescription3 hide;
        hide.Text = MESSAGE_PROBLEME_HIDETHIS;
        hide.TextOffsetX = 12;
        hide.TextOffsetY = 10;
        hide.TextAlign = TextAlignment::Center;
        hide.StripeIndex = 11;
        hide.IconSize = 16;
        hide.IconOffsetX = hide.IconOffsetY = 8;
        hide.DrawIcon = true;
        hide.FontName = L"Arial";
        hide.FontSize = 14;
        hide.ShadowAlpha = 128;
        hide.PngFile_Normal = gSkin.Folder() + L"\\smallbutton_normal.png";
        hide.PngFile_Hover = gSkin.Folder() + L"\\smallbutton_hover.png";
        hide.PngFile_Down = gSkin.Folder() + L"\\smallbutton_down.png";
        hide.Font_Normal = hide.Font_Hover = hide.Font_Down = TFontDescription{RGB(255, 255, 255), 0, false};
        const Rect& r = DorranMouseImage3State_Hide.Bounds();
        PaintButtonDescription3(DorranMouseImage3State_Hide,
                                CutPicture(Image_Background.Picture(), r.left, r.top, r.width, r.height),
                                hide);
    };
}

TForm_Probleme::~TForm_Probleme() {
    Destroy();
}

// Keeps only the pointer. The caller's list must outlive the dialog, because hiding erases entries
// from it. An empty list leaves both arrows disabled and the problem fields unchanged.
void TForm_Probleme::CreateVorschlaege(VorschlagList* list) {
    Current_Liste = list;
    Show_Problem(1);
}

// Enabled arrows are drawn at 0.8 opacity and disabled ones at 0.5. Hover and pressed are always
// drawn fully opaque.
void TForm_Probleme::PaintArrow(TDorranMouseImage3State& button, int icon, bool enabled) {
    button.SetPicture_Normal(StripeIcon(icon, 32, enabled ? 0.8f : 0.5f));
    button.SetPicture_Highlight(StripeIcon(icon, 32, 1.0f));
    button.SetPicture_Pressed(StripeIcon(icon, 32, 1.0f));
    button.SetEnabled(enabled);
}

// Problem numbers are 1-based. The number and the arrows are updated even when the number is out
// of range, and only then does the method return without changing the text. Example with three
// entries: number 3 enables Back and disables Vor.
void TForm_Probleme::Show_Problem(int problemNr) {
    Current_ProblemNr = problemNr;
    const int count = Current_Liste ? static_cast<int>(Current_Liste->size()) : 0;
    PaintArrow(DorranMouseImage3State_Back, 67, problemNr > 1);
    PaintArrow(DorranMouseImage3State_Vor, 68, problemNr < count);
    if (problemNr < 1 || problemNr > count)
        return;
    // Number n is entry n - 1 of the list.
    const TVorschlag& entry = *(*Current_Liste)[static_cast<std::size_t>(problemNr - 1)];
    VeskLabelGDIP_CurrentProblem_Header.SetCaption(entry.Header);
    VeskLabelGDIP_CurrentProblem_Header2.SetCaption(entry.Header2);
    Image_CurrentProblem.SetPicture(StripeIcon(entry.IconIndex, 48));
    HTMLabel_CurrentProblem.SetHTMLText(entry.Html);
}

void TForm_Probleme::DorranMouseImage3State_BackClick() {
    if (Current_ProblemNr > 1)
        Show_Problem(Current_ProblemNr - 1);
}

// Vor stops at the last entry, and does nothing when no list is set.
void TForm_Probleme::DorranMouseImage3State_VorClick() {
    if (Current_Liste && Current_ProblemNr < static_cast<int>(Current_Liste->size()))
        Show_Problem(Current_ProblemNr + 1);
}

// Order of steps: the entry is moved out of the list and erased, recorded in the hidden store,
// then reported through `ProblemHidden`. The moved-out pointer keeps it alive for both calls. An
// emptied list closes the dialog with result 1.
void TForm_Probleme::DorranMouseImage3State_HideClick() {
    if (!Current_Liste || Current_ProblemNr < 1 ||
        Current_ProblemNr > static_cast<int>(Current_Liste->size()))
        return;
    const auto at = Current_Liste->begin() + (Current_ProblemNr - 1);
    std::unique_ptr<TVorschlag> entry = std::move(*at);
    Current_Liste->erase(at);
    if (advisor_)
        advisor_->Vorschlag_Hide(*entry);
    if (ProblemHidden)
        ProblemHidden(*entry);
    if (Current_Liste->empty()) {
        SetModalResult(1);
        Close();
        return;
    }
    // Steps back one place, but not below 1. With three entries: hiding number 1 shows the former
    // second entry, hiding 2 shows the first, and hiding 3 shows the former second.
    Show_Problem(std::max(1, Current_ProblemNr - 1));
}

// The prefix may appear anywhere in the upper-cased anchor and must be followed directly by at
// least one digit, or the result is -1. Digit reading stops once the value reaches 1000. Example:
// "DC_1234567" reads 1, 12, 123, 1234 and returns 1234, so long digit runs cannot overflow.
int AnchorViewButton(const std::wstring& anchor, int page) {
    const std::wstring upper = UpperAscii(anchor);
    const auto number = [&](std::wstring_view prefix) -> int {
        const std::size_t at = upper.find(prefix);
        if (at == std::wstring::npos)
            return -1;
        int n = 0;
        std::size_t i = at + prefix.size();
        if (i >= upper.size() || upper[i] < L'0' || upper[i] > L'9')
            return -1;
        for (; i < upper.size() && upper[i] >= L'0' && upper[i] <= L'9' && n < 1000; ++i)
            n = n * 10 + (upper[i] - L'0');
        return n;
    };
    // Drive cleaner: 1 to 12 map to themselves, and 13, 14 and 15 map to 15, 13 and 14. Example:
    // "DC_14" → 13, while "DC_16" → -1.
    switch (page) {
        case 1: {
            const int n = number(L"DC_");
            if (n >= 1 && n <= 12)
                return n;
            return n == 13 ? 15 : n == 14 ? 13 : n == 15 ? 14 : -1;
        }
        // Registry optimizer: only 1 to 12 map to a button; any other number or a missing number
        // gives -1.
        case 2: {
            const int n = number(L"RC_");
            return n >= 1 && n <= 12 ? n : -1;
        }
        // Internet cleaner: the anchor must contain "IC_", and the first browser id in the table's
        // order that occurs as a substring wins. Chrome gets button 4 and Safari button 5.
        case 3: {
            if (upper.find(L"IC_") == std::wstring::npos)
                return -1;
            const struct {
                const wchar_t* id;
                int button;
            } browsers[] = {
                {L"IC_IE", 1}, {L"IC_FIREFOX", 2}, {L"IC_OPERA", 3}, {L"IC_SAFARI", 5}, {L"IC_CHROME", 4}};
            for (const auto& b : browsers)
                if (upper.find(b.id) != std::wstring::npos)
                    return b.button;
            return -1;
        }
        default:
            return -1;
    }
}
