// maintenance/oco_page.cpp — the one-click optimizer's page: its rows and bars, their looks, and the
// first-start question. The run itself is in oco_page_run.cpp.
#include "maintenance/oco_page.h"

#include "core/environment.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_drawing.h"
#include "interface_kit/stripe_skinner.h"
#include "maintenance/cleaner_page.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/internet_cleaner_page.h"
#include "maintenance/registry_optimizer_page.h"
#include "platform/graphics/image_decode.h"
#include "shell/live_settings.h"
#include "shell/page_layout.h"
#include "shell/shell_services.h"

namespace {

constexpr int kWidth = 830;
constexpr int kHeight = 581;
constexpr int kToolBarHeight = 60;
constexpr int kInfoBarHeight = 70;
constexpr int kPanelLeft = 25;
constexpr int kPanelTop = 84;
constexpr int kPanelHeader = 32;
// A row's top is kPanelTop + kPanelHeader + index * kRowHeight: 116 for row 0, 205 for row 1, 294
// for row 2.
constexpr int kRowHeight = 89;
// 25 + 440 = 465, the left edge of the status column.
constexpr int kStatusLeft = kPanelLeft + 440;
// 25 + 585 = 610, the left edge of the result counters.
constexpr int kResultLeft = kPanelLeft + 585;

// Stripe cells of the tool bar's image list: back, options, search, delete, stop, close.
constexpr int kToolBarIcons[] = {75, 23, 15, 14, 7, 67};

}  // namespace

TForm_OCO::TForm_OCO(ShellServices* shell) : ModulePage(shell, L"Form_OCO") {
    SetClientSize(kWidth, kHeight);
    PageHelpKeyword = L"OCO";
    // The module page base is handed the tool bar and info bar panels.
    ControlBar = &AdvPanel_ControlBar;
    InfoBar = &AdvSmoothPanel_InfoBar;
    // Stop must stay usable while an operation runs, or a search could not be stopped.
    KeepEnabledDuringOperation = {&AdvToolBarButton_Stop};
    SetColor(RGB(255, 255, 255));

    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(kToolBarHeight);
    ToolBarRow toolBar(AdvPanel_ControlBar, ImageList_Toolbar);
    // The last argument picks the image list entry; ApplyStripeIcons fills the list in
    // kToolBarIcons order, so 0, 1, 3 and 4 are back, options, delete and stop.
    toolBar.Add(AdvGlowButton_Mainmenu, MESSAGE_BACKTOMAINMENU_CX9, 120, 0);
    AdvGlowButton_Mainmenu.Tag = 0;  // the caption comes from the message table
    toolBar.Add(AdvGlowButton_Options, MESSAGE_OPTIONS, 96, 1);
    AdvGlowButton_Options.Tag = 0;
    toolBar.Add(AdvToolBarButton_Delete, L"Löschen", 90, 3);
    toolBar.Add(AdvToolBarButton_Stop, L"Stopp", 90, 4);
    AdvToolBarButton_Delete.SetEnabled(false);
    AdvToolBarButton_Stop.SetEnabled(false);
    // Hidden: it is clicked by the start timer, not by the user.
    AdvGlowButton_Dummy_Start.SetVisible(false);
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        // The update timer is halted before leaving for the main menu.
        VeskThreadTimer_Update.Enabled = false;
        if (Shell())
            Shell()->ShowMainmenu();
    };
    AdvGlowButton_Options.OnClick = [this](Control&) {
        if (Shell())
            Shell()->OpenOptions();
    };
    AdvToolBarButton_Delete.OnClick = [this](Control&) { AdvToolBarButton_DeleteClick(); };
    AdvToolBarButton_Stop.OnClick = [this](Control&) { AdvToolBarButton_StopClick(); };
    AdvGlowButton_Dummy_Start.OnClick = [this](Control&) { AdvGlowButton_Dummy_StartClick(); };

    // The panel with its column headers, then one row per cleaner.
    Image_Panel.SetBounds(kPanelLeft, kPanelTop, 780, 300);
    Image_Panel.Stretch = true;
    struct Column {
        TVeskLabelGDIP& label;
        const wchar_t* caption;
        int left;
    };
    // One bold header per column, aligned with the row contents built below.
    for (const Column& c : {Column{VeskLabelGDIP_PanelHeader1, L"Beschreibung", kPanelLeft + 72},
                            Column{VeskLabelGDIP_PanelHeader2, L"Status", kStatusLeft},
                            Column{VeskLabelGDIP_PanelHeader3, L"Ergebnis", kResultLeft + 20}}) {
        c.label.Tag = 1;
        c.label.SetCaption(c.caption);
        c.label.SetBounds(c.left, kPanelTop + 8, 160, 18);
        Font font = c.label.GetFont();
        font.bold = true;
        font.color = RGB(70, 80, 96);
        c.label.SetFont(font);
    }
    // Each row is tied by index to a cleaner page class, which ObtainPage asks the shell for.
    BuildRow(kOcoIC, L"IC", L"TForm_IC", 87,
             L"Entfernt die Spuren, die Ihre Browser beim Surfen hinterlassen: Cache, Cookies, Verlauf.");
    BuildRow(kOcoDC, L"DC", L"TForm_DC", 85,
             L"Entfernt temporäre Dateien, Protokolle und andere überflüssige Dateien von Ihren Laufwerken.");
    BuildRow(kOcoRC, L"RC", L"TForm_RC", 86,
             L"Entfernt fehlerhafte und verwaiste Einträge aus der Registry (mit Sicherung).");

    // Information bar: icon, status, the large delete button.
    AdvSmoothPanel_InfoBar.SetAlign(Align::Bottom);
    AdvSmoothPanel_InfoBar.SetHeight(kInfoBarHeight);
    Image_InfoBar.SetParent(&AdvSmoothPanel_InfoBar);
    Image_InfoBar.SetBounds(8, 3, 64, 64);
    HTMLabel_Status.SetParent(&AdvSmoothPanel_InfoBar);
    // Width 830 - 84 - 184 = 562, ending before the large delete image at kWidth - 175.
    HTMLabel_Status.SetBounds(84, 4, kWidth - 84 - 184, kInfoBarHeight - 8);
    HTMLabel_Status.SetAnchors({true, true, true, true});
    HTMLabel_Status.VAlignCenter = true;
    DorranMouseImage3State_Delete.SetParent(&AdvSmoothPanel_InfoBar);
    // Left 655, width 161, so it ends 14 pixels from the right edge; anchored right to follow
    // resizing.
    DorranMouseImage3State_Delete.SetBounds(kWidth - 175, 13, 161, 44);
    DorranMouseImage3State_Delete.SetAnchors({false, true, true, false});
    DorranMouseImage3State_Delete.SetCursor(IDC_HAND);
    DorranMouseImage3State_Delete.SetVisible(false);
    // Runs the same handler as the tool bar's delete button.
    DorranMouseImage3State_Delete.OnClick = [this](Control&) { AdvToolBarButton_DeleteClick(); };
    Label_OCO_NotDeleted.Tag = 1;
    Label_OCO_NotDeleted.SetCaption(L"Nicht gelöscht:");
    Label_OCO_NotDeleted.SetVisible(false);

    // Single-shot start timer: the tick switches the timer off, then starts the run only when
    // AutoStart is set, not all rows are done and no operation runs.
    VeskThreadTimer1.Interval = 150;
    VeskThreadTimer1.OnTimer = [this](TVeskThreadTimer& timer) {
        timer.Enabled = false;
        if (AutoStart && !All_DONE && !OperationRunning())
            AdvGlowButton_Dummy_Start.Click();
    };
    VeskThreadTimer_Update.Interval = 333;
    VeskThreadTimer_Update.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_UpdateTimer(); };

    // ReadOptions runs first because the delete button's visibility below and the rows' visibility
    // depend on the options.
    OnCreate = [this](Form&) {
        ReadOptions();
        for (OcoRow& row : rows_) {
            // Replaces the key set as caption by BuildRow with the module name from the shell.
            if (Shell())
                row.header->SetCaption(Shell()->GetModuleName(row.key));
        }
        if (gSkin.HasPicture(L"panel_oco.png"))
            Image_Panel.SetPicture(gSkin.Picture(L"panel_oco.png"));
        AdvToolBarButton_Delete.SetVisible(!DeleteWithOutAsking);
        SetStatus(MESSAGEHTML_OCO_INITSEARCH);
        // The start timer is armed last, once options and captions are in place.
        VeskThreadTimer1.Enabled = true;
    };
}

TForm_OCO::~TForm_OCO() {
    // Both timers are halted so no tick reaches a page being destroyed.
    VeskThreadTimer1.Enabled = false;
    VeskThreadTimer_Update.Enabled = false;
    // The cleaner pages belong to the main window, which frees them with this page.
}

void TForm_OCO::BuildRow(int index,
                         const wchar_t* key,
                         const wchar_t* pageClass,
                         int icon,
                         const wchar_t* text) {
    // at() throws std::out_of_range for an index beyond rows_.
    OcoRow& row = rows_.at(static_cast<std::size_t>(index));
    row.key = key;
    row.pageClass = pageClass;
    row.icon = icon;
    const std::wstring k = key;
    const int top = kPanelTop + kPanelHeader + index * kRowHeight;
    // Makes a named label owned by the page through Adopt and hands back a reference to it.
    auto label = [&](const std::wstring& name) -> Label& {
        return Adopt(std::make_unique<Label>(this, name));
    };
    row.headerImage = &Adopt(std::make_unique<Image>(this, L"Image_Header" + std::to_wstring(index + 1)));
    row.headerImage->SetBounds(kPanelLeft + 12, top + 16, 48, 48);
    row.header =
        &Adopt(std::make_unique<TVeskLabelGDIP>(this, L"VeskLabelGDIP_Header" + std::to_wstring(index + 1)));
    row.header->SetBounds(kPanelLeft + 72, top + 8, 340, 20);
    Font font = row.header->GetFont();
    font.bold = true;
    font.height = -15;
    row.header->SetFont(font);
    row.header->SetCaption(k);
    row.description = &Adopt(std::make_unique<HtmlLabel>(this, L"HTMLabel_" + k));
    row.description->Tag = 1;
    row.description->SetBounds(kPanelLeft + 72, top + 30, 340, 50);
    row.description->SetHTMLText(text);
    row.statusImage = &Adopt(std::make_unique<Image>(this, L"Image_Status_" + k));
    row.statusImage->SetBounds(kStatusLeft + 4, top + 14, 32, 32);
    // Both bars get the same bounds; the delete bar is drawn over the search bar.
    for (AdvProgressBar** bar : {&row.searchBar, &row.deleteBar}) {
        // The bars are told apart by the address of the row field being filled.
        const wchar_t* kind = bar == &row.searchBar ? L"_Search" : L"_Delete";
        *bar = &Adopt(std::make_unique<AdvProgressBar>(this, L"ProgressBar_" + k + kind));
        (*bar)->SetBounds(kStatusLeft + 4, top + 56, 110, 12);  // the delete bar over the search bar
        (*bar)->SetVisible(false);
    }
    row.deleteBar->BarColor = RGB(255, 170, 90);
    row.deleteBar->BarColorTo = RGB(224, 96, 32);
    // References to the row's pointer fields, so assigning c.value and c.caption fills the row
    // itself.
    struct Counter {
        Label*& value;
        Label*& caption;
        const wchar_t* name;
    };
    // Counters stack 20 pixels apart: top + 14, top + 34, top + 54.
    int y = top + 14;
    for (const Counter& c :
         {Counter{row.found, row.foundDesc, L"_Found"}, Counter{row.deleted, row.deletedDesc, L"_Deleted"},
          Counter{row.size, row.sizeDesc, L"_Size"}}) {
        // The RC row gets no size counter, so row.size and row.sizeDesc are not assigned here; the
        // null checks in ResetRows and below cover that row.
        if (index == kOcoRC && std::wstring_view(c.name) == L"_Size")
            break;
        c.caption = &label(L"Label_" + k + c.name + L"_DESC");
        c.caption->AutoSize = false;
        c.caption->Alignment = TextAlignment::Right;
        c.caption->SetBounds(kResultLeft, y, 86, 16);
        c.value = &label(L"Label_" + k + c.name);
        c.value->AutoSize = false;
        c.value->SetBounds(kResultLeft + 92, y, 78, 16);
        Font bold = c.value->GetFont();
        bold.bold = true;
        c.value->SetFont(bold);
        y += 20;
    }
    row.details =
        &Adopt(std::make_unique<TDorranMouseImage3State>(this, L"DorranMouseImage3State_" + k + L"_Details"));
    row.details->SetBounds(kPanelLeft + 745, top + 30, 24, 24);
    row.details->SetCursor(IDC_HAND);
    row.details->SetVisible(false);
    // The row index is captured by value, so each details button opens its own row.
    row.details->OnClick = [this, index](Control&) { ShowDetails(index); };
    row.foundDesc->SetCaption(MESSAGE_OCO_TEXT_FOUND);
    row.deletedDesc->SetCaption(MESSAGE_OCO_TEXT_DELETED);
    if (row.sizeDesc)
        row.sizeDesc->SetCaption(MESSAGE_OCO_TEXT_SIZE);
}

// The tool bar list is refilled in kToolBarIcons order so positions match the indices passed to
// toolBar.Add.
void TForm_OCO::ApplyStripeIcons(const TStripeSkinner& stripe) {
    ImageList_Toolbar.Clear();
    for (int cell : kToolBarIcons)
        stripe.AddOneToImageList(ImageList_Toolbar, cell, false, 1.0f);
    Bitmap32 picture;
    for (OcoRow& row : rows_) {
        if (stripe.CopyToPicture(48, picture, row.icon, false, 1.0f))
            row.headerImage->SetPicture(picture);
        Bitmap32 normal, full;
        // The same cell rendered twice, with 0.8 for the normal picture and 1.0 for highlight and
        // pressed.
        if (stripe.CopyToPicture(24, normal, 19, false, 0.8f) &&
            stripe.CopyToPicture(24, full, 19, false, 1.0f)) {
            row.details->SetPicture_Normal(normal);
            row.details->SetPicture_Highlight(full);
            row.details->SetPicture_Pressed(full);
        }
    }
    // Reapplies the info icon last set; while infoIcon_ is zero, the IC row's icon is used.
    SetInfoIcon(infoIcon_ ? infoIcon_ : rows_[kOcoIC].icon);
}

void TForm_OCO::ReadOptions() {
    LiveSettings& settings = Settings();
    // Every setting falls back to true when the options give no value.
    rows_[kOcoIC].Do = settings.Checked(L"CheckBox_OCO_IC", true);
    rows_[kOcoDC].Do = settings.Checked(L"CheckBox_OCO_DC", true);
    rows_[kOcoRC].Do = settings.Checked(L"CheckBox_OCO_RC", true);
    // Methode1 is the first-start dialog's "delete without asking"; with it on the tool bar's
    // delete button is hidden.
    DeleteWithOutAsking = settings.Checked(L"RadioButton_OCO_Methode1", true);
}

void TForm_OCO::ResetRows() {
    for (OcoRow& row : rows_) {
        row.Done = false;
        row.Deleted = false;
        row.Stopped = false;
        row.NotDeleted.clear();
        row.details->SetVisible(false);
        row.statusImage->SetVisible(false);
        row.searchBar->SetVisible(false);
        row.deleteBar->SetVisible(false);
        row.found->SetCaption(L"0");
        row.deleted->SetCaption(L"0");
        row.foundDesc->SetCaption(MESSAGE_OCO_TEXT_FOUND);
        row.deletedDesc->SetCaption(MESSAGE_OCO_TEXT_DELETED);
        if (row.size) {
            row.size->SetCaption(MESSAGE_OCO_TEXT_SEARCHING);
            row.sizeDesc->SetCaption(MESSAGE_OCO_TEXT_SIZE);
        }
        // Counters show only for rows switched on in the options; the null size label of the RC
        // row is skipped.
        for (Label* label : {row.found, row.deleted, row.size, row.foundDesc, row.deletedDesc, row.sizeDesc})
            if (label)
                label->SetVisible(row.Do);
        // The description as translated, kept the first time (after the page's translation).
        if (row.text.empty())
            row.text = row.description->HTMLText();
        // A row switched off shows a notice instead of its description; the kept text comes back
        // when it is switched on.
        row.description->SetHTMLText(row.Do ? row.text : MESSAGE_OCO_TEXT_NOT_IN_OPTIONS);
    }
}

CleanerPage* TForm_OCO::PageOf(int row) const {
    if (!Shell())
        return nullptr;
    // Null when there is no shell or the kept page is not a CleanerPage.
    return dynamic_cast<CleanerPage*>(Shell()->KeptPage(Row(row).pageClass, false));
}

CleanerPage* TForm_OCO::ObtainPage(int row) {
    if (!Shell())
        return nullptr;
    auto* page = dynamic_cast<CleanerPage*>(Shell()->KeptPage(Row(row).pageClass, true));
    if (!page)
        return nullptr;
    // Each time a page is obtained it is set for one-click use: no own auto start, OCO_MODE on,
    // then the optional PreparePage hook.
    page->AutoStartSearch = false;
    page->OCO_MODE = true;
    if (PreparePage)
        PreparePage(*page);
    return page;
}

void TForm_OCO::SetStatus(const std::wstring& html) {
    HTMLabel_Status.SetHTMLText(html);
    HTMLabel_Status.Invalidate();
}

void TForm_OCO::SetInfoIcon(int cell) {
    // The cell is stored even when no skinner can draw it, so ApplyStripeIcons can apply it later.
    infoIcon_ = cell;
    Bitmap32 picture;
    if (gStripeSkinner && gStripeSkinner->CopyToPicture(64, picture, cell, false, 1.0f))
        Image_InfoBar.SetPicture(picture);
}

void TForm_OCO::SetStatusIcon(int row, int cell) {
    Image& image = *Row(row).statusImage;
    Bitmap32 picture;
    if (gStripeSkinner && gStripeSkinner->CopyToPicture(32, picture, cell, false, 0.75f))
        image.SetPicture(picture);
    // The image's HelpContext holds the cell shown.
    image.HelpContext = cell;
    image.SetVisible(true);
}

void TForm_OCO::Set_InfoBar_Color(int state) {
    colorState_ = state;
    COLORREF text = RGB(0, 0, 0);
    // State 0 gives the skinned look and keeps the label's color; 1 fills green, any other state
    // red, both with white text.
    if (state == 0) {
        SkinControlBar(&AdvPanel_ControlBar, &AdvSmoothPanel_InfoBar);
        text = HTMLabel_Status.GetFont().color;
    } else {
        const COLORREF fill = state == 1 ? RGB(120, 174, 67) : RGB(212, 37, 37);
        AdvSmoothPanel_InfoBar.Fill.Color = fill;
        AdvSmoothPanel_InfoBar.Fill.ColorTo = fill;
        AdvSmoothPanel_InfoBar.Invalidate();
        text = RGB(255, 255, 255);
    }
    Font font = HTMLabel_Status.GetFont();
    font.color = state == 0 ? text : RGB(255, 255, 255);
    HTMLabel_Status.SetFont(font);
}

void TForm_OCO::PaintDeleteImage() {
    TButtonDescription3 description;
    description.Text = MESSAGE_OCO_DELETENOW_BUTTONTEXT;
    description.TextOffsetX = 40;
    description.TextOffsetY = 11;
    description.TextAlign = TextAlignment::Left;
    description.DrawIcon = false;
    description.FontName = L"Arial";
    description.FontSize = 16;
    description.FontAlpha = 255;
    description.ShadowAlpha = 64;
    description.PngFile_Normal = gSkinFolder + L"\\button_deleteoco_normal.png";
    description.PngFile_Hover = gSkinFolder + L"\\button_deleteoco_hover.png";
    // The pressed look reuses the hover picture.
    description.PngFile_Down = description.PngFile_Hover;
    for (TFontDescription* state :
         {&description.Font_Normal, &description.Font_Hover, &description.Font_Down}) {
        state->Color = RGB(255, 255, 255);
        state->ShadowColor = RGB(0, 0, 0);
        state->UseShadow = true;
    }
    PaintButtonDescription3(DorranMouseImage3State_Delete, Bitmap32(), description);
}

void TForm_OCO::AdvToolBarButton_StopClick() {
    // The flag is set before asking the running operation to stop.
    stopped_ = true;
    RequestStop();
}

// --- the first-start question

TForm_OCO_FirstStart::TForm_OCO_FirstStart() : Form(nullptr, L"Form_OCO_FirstStart") {
    Border = BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    MinimizeBox = false;
    MaximizeBox = false;
    SetCaption(L"Bitte Arbeitsmethode wählen");
    SetClientSize(480, 220);
    SetColor(RGB(255, 255, 255));
    // The list is typed as Control* because the controls are of different classes and a plain
    // braced list could not deduce one type.
    for (Control* control :
         std::initializer_list<Control*>{&Image_Background, &Image1, &HTMLabel_FirstOCOStart,
                                         &RadioButton_OCO_Methode1, &RadioButton_OCO_Methode2, &Button_Ok})
        control->SetParent(this);
    Image_Background.SetAlign(Align::Client);
    Image_Background.Stretch = true;
    Image1.SetBounds(14, 14, 64, 64);
    HTMLabel_FirstOCOStart.Tag = 1;
    HTMLabel_FirstOCOStart.SetBounds(92, 12, 376, 78);
    HTMLabel_FirstOCOStart.SetHTMLText(
        L"<b>Wie soll der One Click Optimizer arbeiten?</b><br>Er kann alles Gefundene sofort löschen, oder "
        L"Ihnen die Funde zuerst zeigen, damit Sie vor dem Löschen prüfen können, was entfernt wird. Sie "
        L"können dies jederzeit in den Optionen ändern.");
    RadioButton_OCO_Methode1.Tag = 1;
    RadioButton_OCO_Methode1.SetCaption(L"Suchen und danach direkt löschen ohne Rückfrage (Standard)");
    RadioButton_OCO_Methode1.SetBounds(92, 100, 376, 22);
    // The first method is preselected, as ReadOptions defaults RadioButton_OCO_Methode1 to true.
    RadioButton_OCO_Methode1.SetChecked(true);
    RadioButton_OCO_Methode2.Tag = 1;
    RadioButton_OCO_Methode2.SetCaption(L"Suchen und erst nach Rückfrage löschen");
    RadioButton_OCO_Methode2.SetBounds(92, 126, 376, 22);
    Button_Ok.SetCaption(L"Ok");
    Button_Ok.SetBounds(384, 178, 84, 28);
    Button_Ok.Default = true;
    // Ok closes the dialog with kModalOk.
    Button_Ok.OnClick = [this](Control&) { SetModalResult(kModalOk); };
    OnCreate = [this](Form&) {
        TranslateComponent(*this);
        Image_Background.SetPicture(LoadPictureOrBlank(gSkinFolder + L"\\Background_Asker.bmp"));
        // Sent to the back so the stretched background lies behind the other controls.
        Image_Background.SendToBack();
        if (gStripeSkinner)
            Image1.SetPicture(gStripeSkinner->GetOnePngImage(64, 84, false, 1.0f));
    };
}

TForm_OCO_FirstStart::~TForm_OCO_FirstStart() {
    Destroy();
}
