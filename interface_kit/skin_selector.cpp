// interface_kit/skin_selector.cpp — layout and handlers of the skin selector.
#include "interface_kit/skin_selector.h"

#include "interface_kit/form_translation.h"

#include <cwctype>

#include "core/environment.h"
#include "interface_kit/skin_catalogue.h"
#include "platform/graphics/image_decode.h"

namespace {

// Upper-cases each character before comparing, so "-save" and "-Save" match too; only the whole
// argument counts.
bool IsSaveSwitch(std::wstring_view argument) {
    std::wstring upper(argument);
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
    return upper == L"-SAVE";
}

// The picture changes only when the file exists, so a skin without head_logo.bmp leaves the
// previous logo in place.
void ShowLogo(Image& image, const std::wstring& skinFolder) {
    const std::wstring logo = skinFolder + L"\\head_logo.bmp";
    if (::GetFileAttributesW(logo.c_str()) != INVALID_FILE_ATTRIBUTES)
        image.SetPicture(LoadPictureOrBlank(logo));
}

}  // namespace

TForm_SkinSelector::TForm_SkinSelector(std::wstring_view firstArgument)
    : Form(nullptr, L"Form_SkinSelector") {
    SetCaption(L"Willkommen bei Pellior Corvexa");
    Border = BorderStyle::Dialog;
    MinimizeBox = false;
    MaximizeBox = false;
    Position = FormPosition::ScreenCenter;
    SetClientSize(590, 482);
    SetColor(RGB(255, 255, 255));

    Image_Logo.SetParent(this);
    // Top alignment keeps the logo strip across the full client width.
    Image_Logo.SetBounds(0, 0, 590, 60);
    Image_Logo.SetAlign(Align::Top);
    HTMLabel_FirstStart.SetParent(this);
    HTMLabel_FirstStart.SetBounds(9, 68, 572, 48);
    HTMLabel_FirstStart.VAlignCenter = true;
    HTMLabel_FirstStart.Tag = 1;
    HTMLabel_FirstStart.SetHTMLText(
        L"Dies ist das erste Mal, dass Sie die Software starten. Bitte wählen Sie aus, mit welcher "
        L"Benutzeroberfläche die Software dargestellt werden soll und klicken Sie auf \"Ok\". Sie können "
        L"diese "
        L"und viele andere Einstellungen später jederzeit wieder ändern. Klicken Sie dazu in der Software "
        L"auf "
        L"\"Optionen\".");
    ListBox_Skins.SetParent(this);
    ListBox_Skins.SetBounds(9, 130, 573, 311);
    // Item height 92 fits DrawSkinListItem's layout: preview at (4, 4) and text lines at 20, 36
    // and 52 from the item's top.
    ListBox_Skins.OwnerDraw = true;
    ListBox_Skins.ItemHeight = 92;
    ListBox_Skins.OnDrawItem = [](ListBox& list, Canvas& canvas, const DrawItemArgs& item) {
        DrawSkinListItem(list, canvas, item);
    };
    // Selecting an entry shows that skin's logo as a preview.
    ListBox_Skins.OnSelectionChange = [this](ListBox&) { ListBox_SkinsClick(); };
    Button_Ok.SetParent(this);
    Button_Ok.SetBounds(497, 449, 85, 25);
    Button_Ok.SetCaption(L"Ok");
    Button_Ok.Tag = 1;
    Button_Ok.OnClick = [this](Control&) { Button_OkClick(); };
    OnShow = [this](Form&) {
        // The fixed owner-drawn list asks its height while it is being created; set it again.
        ::SendMessageW(ListBox_Skins.Handle(), LB_SETITEMHEIGHT, 0, ListBox_Skins.ItemHeight);
        ListBox_Skins.SetFocus();
    };
    // Called last, so every control already has its parent, bounds and handlers before translation
    // and filling.
    FormCreate(IsSaveSwitch(firstArgument));
}

TForm_SkinSelector::~TForm_SkinSelector() {
    Destroy();
}

// In export mode nothing is translated, no logo is loaded and the list stays empty, so the texts
// remain as set in the constructor.
void TForm_SkinSelector::FormCreate(bool exportOnly) {
    if (exportOnly)
        return;
    TranslateComponent(*this);
    // The first logo always comes from the default skin, whichever skin is active.
    ShowLogo(Image_Logo, gProgramFolder + L"\\skins\\default");
    FillSkinList(ListBox_Skins);
}

void TForm_SkinSelector::ListBox_SkinsClick() {
    const int index = ListBox_Skins.ItemIndex();
    // A negative index or one at or past Count leaves the logo as it is.
    if (index >= 0 && index < ListBox_Skins.Count())
        ShowLogo(Image_Logo, gProgramFolder + L"\\skins\\" + ListBox_Skins.Item(index));
}

void TForm_SkinSelector::Button_OkClick() {
    // Stored before closing; LoadSkinChoice reads this value back at the next start.
    SaveSkinChoice(ListBox_Skins);
    Close();
}
