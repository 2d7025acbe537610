// shell/main_window_menus.cpp — what the user reaches from the main window besides the navigation
// images: the module buttons with their side effects, the quick-access flyout that lists them, the
// header menus (options, internet, help) and the commands behind them.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdint>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/ini_file.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/wow64.h"
#include "interface_kit/help_links.h"
#include "interface_kit/messages.h"
#include "interface_kit/translation.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/graphics/image_decode.h"
#include "shell/about_box.h"
#include "shell/client_library.h"
#include "shell/main_window.h"
#include "shell/main_window_skin.h"
#include "shell/module_page.h"
#include "shell/page_factory.h"

namespace {

// Rows are stepped 20 pixels apart in BuildFlyout and PlaceFlyoutGroups, so each 25-pixel button
// reaches 5 pixels into the box of the row below it.
constexpr int kFlyoutButtonWidth = 160;
constexpr int kFlyoutButtonHeight = 25;
constexpr int kFlyoutHeaderHeight = 18;

// Joins the current skin folder and a file name with one backslash, e.g. folder "skins\blue" and
// "a.png" give "skins\blue\a.png".
std::wstring SkinFile(const wchar_t* name) {
    return gSkinFolder + L"\\" + name;
}
// The subkey that AskFirstStartOneClick writes the chosen one-click method to and that
// OptionsCommand reads ForceLanguage_LCID and UseSkin from, both under HKEY_LOCAL_MACHINE.
const std::wstring kOptionsKey = std::wstring(kProductKey) + L"\\Options";

// A 16-pixel picture of an icon handle (empty when it cannot be drawn).
Bitmap32 IconPicture(HICON icon) {
    // The icon is drawn into a 16x16, 32-bit DIB section and its pixels are then copied out. GDI
    // objects are released on every path, and a failed draw leaves the picture
    // default-constructed.
    constexpr int kSize = 16;
    Bitmap32 picture;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = kSize;
    // A negative height makes the DIB top-down, so p[y * kSize + x] is row y counted from the top,
    // which matches Row(y) below.
    bi.bmiHeader.biHeight = -kSize;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib && bits) {
        HGDIOBJ old = SelectObject(dc, dib);
        if (DrawIconEx(dc, 0, 0, icon, kSize, kSize, 0, nullptr, DI_NORMAL)) {
            // Drawing may be batched, so the batch is flushed before the bits are read directly
            // through the pointer.
            GdiFlush();
            auto* p = static_cast<std::uint32_t*>(bits);
            bool alpha = false;
            // Icons without an alpha channel draw with every alpha byte at 0. One non-zero alpha
            // byte anywhere is taken to mean the icon carries real alpha.
            for (int i = 0; i < kSize * kSize; ++i)
                alpha = alpha || (p[i] >> 24) != 0;
            picture = Bitmap32(kSize, kSize);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    std::uint32_t v = p[y * kSize + x];
                    // Without alpha, every non-zero pixel is made opaque, e.g. 0x00336699 becomes
                    // 0xFF336699, while pure 0 stays fully transparent.
                    if (!alpha && v != 0)
                        v |= 0xFF000000u;
                    picture.Row(y)[x] = v;
                }
        }
        // The old bitmap is selected back before the DIB is deleted, because a bitmap still
        // selected into a DC cannot be deleted.
        SelectObject(dc, old);
    }
    if (dib)
        DeleteObject(dib);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return picture;
}

std::wstring ExtractAfterLastBackslash(const std::wstring& path) {
    // With no backslash the whole string comes back; "skins\blue" gives "blue", and a trailing
    // backslash gives an empty string.
    const std::size_t at = path.find_last_of(L'\\');
    return at == std::wstring::npos ? path : path.substr(at + 1);
}

// Groups of the flyout: the header's message and the buttons in order. Groups 1 to 3 stay in the first
// column; 4 to 6 are placed when the flyout opens.
struct FlyoutGroup {
    // Used as a button-name suffix ("Header1" becomes component "VeskUnicodeSTButton_Header1").
    // The captions come from SkinFlyout's message keys, not from this text.
    const wchar_t* header;
    std::vector<const wchar_t*> buttons;
};
// BuildFlyout gives indexes 0 and 1 their own header tops and starts indexes 2 to 5 at
// kFlyoutHeader3Top. PlaceFlyoutGroups then moves indexes 3 to 5 each time the flyout opens.
const FlyoutGroup kGroups[] = {
    {L"Header1", {L"OCO", L"DC", L"RC", L"IC", L"DEFRAG", L"REGDEFRAG"}},
    {L"Header2", {L"SM", L"ST", L"IT", L"PM", L"UNINSTALL"}},
    {L"Header3", {L"TW", L"AS", L"FA", L"IS", L"RIGHTS", L"CM"}},
    {L"Header4", {L"SI", L"DSP", L"SB", L"SMART", L"FONTS"}},
    {L"Header5", {L"FW", L"FM", L"DD", L"LNKs", L"DF"}},
    {L"Header6", {L"HOME", L"Backups", L"Options", L"Help"}},
};
// Hidden by design: reached through the module page.
bool HiddenByDesign(std::wstring_view key) {
    // Nine keys are listed. CM, DD, REGDEFRAG, LNKs, DF and RIGHTS occur in kGroups. HDDBENCHMARK,
    // UNDELETE and RP are built separately as invisible buttons.
    for (std::wstring_view hidden :
         {L"CM", L"HDDBENCHMARK", L"UNDELETE", L"DD", L"REGDEFRAG", L"LNKs", L"DF", L"RP", L"RIGHTS"})
        if (key == hidden)
            return true;
    return false;
}

}  // namespace

// ---- module buttons ------------------------------------------------------------------------------

void TForm_CX7::ModuleButtonClick(std::wstring_view key) {
    // Unknown keys are only logged, so a misspelt key from the flyout or catalogue does nothing
    // visible.
    const ModuleButtonRule* rule = FindModuleButton(key);
    if (!rule) {
        DebugLog(L"ModuleButtonClick: unknown button " + std::wstring(key));
        return;
    }
    // A rule with an empty class name returns to the overview (navigation index 1) and skips all
    // other flags of the rule.
    if (rule->className.empty()) {  // HOME: always the overview
        Current_MainNavi_Index = 1;
        ShowMainmenu();
        return;
    }
    // The steps run in a fixed order: stale flag, first-start question, freeing cached cleaner
    // pages, back-button repair, redirection, then ChangeModule. The question therefore appears
    // before any cached page is freed or the module changes.
    if (rule->freshCleaner)
        gOverviewResultsStale = 1;
    if (rule->firstStartQuestion) {
        // If the AskOneClickFirstStart callable is set it replaces the built-in question.
        // Otherwise AskFirstStartOneClick runs.
        if (AskOneClickFirstStart)
            AskOneClickFirstStart();
        else
            AskFirstStartOneClick();
    }
    if (rule->freshCleaner)
        host_.FreeCachedCleanerPages();
    if (rule->restoreBackButton)
        RestoreBackButton(rule->className);
    // Redirection is switched back on only for rules that ask for it and only when gIsWow64 is
    // set.
    if (rule->redirectionOn && gIsWow64)
        EnableWow64Redirection();
    ChangeModule(rule->className, rule->resizeable);
}

// The one-click optimizer's details view points the kept page's back button elsewhere; opening the
// page by its button gives it its own handler back.
void TForm_CX7::RestoreBackButton(std::wstring_view className) {
    // If no page of that class is kept, there is no button to repair.
    Form* page = host_.KeptPage(className);
    if (!page)
        return;
    // Assigning OnClick replaces any handler set earlier, including the one that pointed
    // elsewhere.
    if (auto* button = dynamic_cast<Control*>(page->FindComponent(L"AdvGlowButton_Mainmenu")))
        button->OnClick = [this](Control&) { ShowMainmenu(); };
}

void TForm_CX7::AskFirstStartOneClick() {
    // The question is asked at most once per machine. A value of 1 under the product key means
    // done, and any other value or a missing value lets it run.
    if (RegReadInteger(HKEY_LOCAL_MACHINE, kProductKey, L"OCO_FirstStartDone") == 1)
        return;
    const PageInfo* info = FindPageClass(L"TForm_OCO_FirstStart");
    std::unique_ptr<Form> dialog;
    // A creation failure is logged and swallowed. The dialog stays null, so nothing is asked or
    // stored, yet the done flag below is still written.
    try {
        if (info)
            dialog = CreatePageForm(*info, this);
    } catch (...) {
        DebugLog(L"first-start question: " + DescribeException(std::current_exception()));
    }
    if (dialog) {
        {
            // The busy scope covers only the modal dialog and ends before the answers are read.
            ModuleHost::BusyScope busy(host_);
            dialog->ShowModal();
        }
        auto* method1 = dynamic_cast<RadioButton*>(dialog->FindComponent(L"RadioButton_OCO_Methode1"));
        auto* method2 = dynamic_cast<RadioButton*>(dialog->FindComponent(L"RadioButton_OCO_Methode2"));
        // Both radio buttons must be found; otherwise no choice is stored.
        if (method1 && method2) {
            Settings().SetChecked(L"RadioButton_OCO_Methode1", method1->Checked());
            Settings().SetChecked(L"RadioButton_OCO_Methode2", method2->Checked());
            // Method 2 checked stores "RadioButton_OCO_Methode2". Any other state, including both
            // unchecked, stores "RadioButton_OCO_Methode1".
            RegWriteString(HKEY_LOCAL_MACHINE, kOptionsKey,
                           L"RadioButton_OCO_Methode1-RadioButton_OCO_Methode2",
                           method2->Checked() ? L"RadioButton_OCO_Methode2" : L"RadioButton_OCO_Methode1");
        }
    }
    // Written on every path past the early return, so a failed or skipped dialog also counts as
    // done.
    RegWriteInteger(HKEY_LOCAL_MACHINE, kProductKey, L"OCO_FirstStartDone", 1);
}

// ---- flyout --------------------------------------------------------------------------------------

TVeskUnicodeSTButton* TForm_CX7::FlyoutButton(std::wstring_view key) const {
    // Headers, module entries and the three invisible buttons share one list, so
    // FlyoutButton(L"Header1") also finds a header. The pointer is borrowed; flyoutButtons_ keeps
    // ownership.
    const std::wstring name = L"VeskUnicodeSTButton_" + std::wstring(key);
    for (const auto& button : flyoutButtons_)
        if (button->Name() == name)
            return button.get();
    return nullptr;
}

void TForm_CX7::BuildFlyout() {
    Panel_Schnellzugriff.SetParent(this);
    // These are only initial bounds. VeskLabelGDIP_CurrentModuleClick sets position and size from
    // the computed layout each time the flyout opens.
    Panel_Schnellzugriff.SetBounds(830 - 340 - 2, 68, 340, 460);
    Panel_Schnellzugriff.SetVisible(false);
    // Reparenting the three images into the panel makes them move and hide together with it.
    for (Image* image : {&ImageBack, &Image_Schnellzugriff_UntenRechts, &Image_QuickStart_Hover})
        image->SetParent(&Panel_Schnellzugriff);
    ImageBack.SetBounds(0, 0, 340, 460);
    ImageBack.SetAlign(Align::Client);
    Image_Schnellzugriff_UntenRechts.SetBounds(340 - 70, 460 - 70, 64, 64);
    Image_Schnellzugriff_UntenRechts.SetAnchors(Anchors{false, false, true, true});
    Image_QuickStart_Hover.SetBounds(8, 0, kFlyoutButtonWidth, 20);
    Image_QuickStart_Hover.SetVisible(false);
    for (std::size_t g = 0; g < std::size(kGroups); ++g) {
        const FlyoutGroup& group = kGroups[g];
        // Index 2 and every later index start at kFlyoutHeader3Top. Only indexes 0 and 1 keep a
        // place of their own before PlaceFlyoutGroups runs.
        const int top = g == 0 ? kFlyoutHeader1Top : g == 1 ? kFlyoutHeader2Top : kFlyoutHeader3Top;
        auto header = std::make_unique<TVeskUnicodeSTButton>(
            this, L"VeskUnicodeSTButton_" + std::wstring(group.header));
        header->SetParent(&Panel_Schnellzugriff);
        header->SetBounds(8, top, kFlyoutButtonWidth, kFlyoutHeaderHeight);
        header->AutoWidth = false;
        // Headers are bold in both normal and hot state and get no click handler.
        Font bold = header->GetFont();
        bold.bold = true;
        header->SetFont(bold);
        header->SetFontHOT(bold);
        flyoutButtons_.push_back(std::move(header));
        // The first entry sits 20 pixels below its header's top.
        int y = top + 20;
        for (const wchar_t* key : group.buttons) {
            auto button =
                std::make_unique<TVeskUnicodeSTButton>(this, L"VeskUnicodeSTButton_" + std::wstring(key));
            button->SetParent(&Panel_Schnellzugriff);
            button->SetBounds(8, y, kFlyoutButtonWidth, kFlyoutButtonHeight);
            button->AutoWidth = false;
            button->SetCursor(IDC_HAND);
            button->Images = &PngImageList16_Module;
            // A found rule supplies the icon index. Options and Help override it below with
            // indexes of their own.
            if (const ModuleButtonRule* rule = FindModuleButton(key))
                button->ImageIndex = rule->iconIndex;
            // The key is copied into a std::wstring so the click lambda owns its own copy.
            const std::wstring k = key;
            if (k == L"Options") {
                button->ImageIndex = 25;
                button->OnClick = [this](Control&) { OptionsCommand(); };
            } else if (k == L"Help") {
                button->ImageIndex = 26;
                button->OnClick = [this](Control&) { HelpCommand(); };
            } else {
                // The flyout is closed before the module changes.
                button->OnClick = [this, k](Control&) {
                    Close_SchnellzugriffPanel();
                    ModuleButtonClick(k);
                };
            }
            // The raw pointer stays valid after the move below, because moving the unique_ptr into
            // flyoutButtons_ does not move the button itself.
            TVeskUnicodeSTButton* raw = button.get();
            button->OnMouseEnter = [this, raw](Control&) {
                // The hover bar follows the entered button, one pixel lower and 20 high, the same
                // as the row step.
                Image_QuickStart_Hover.SetBounds(raw->Left(), raw->Top() + 1, kFlyoutButtonWidth, 20);
                Image_QuickStart_Hover.SetVisible(true);
            };
            button->OnMouseLeave = [this](Control&) { Image_QuickStart_Hover.SetVisible(false); };
            // A hidden entry is still sized but does not advance y, so the next visible one takes
            // its slot. In group 5, for example, FW is at top+20, FM at top+40, and DD, LNKs and
            // DF all sit hidden at top+60.
            if (HiddenByDesign(key))
                button->SetVisible(false);
            else
                y += 20;
            flyoutButtons_.push_back(std::move(button));
        }
    }
    // The hidden ones are still made: the module catalogue fires their handlers.
    for (const wchar_t* key : {L"HDDBENCHMARK", L"UNDELETE", L"RP"}) {
        // Unlike the grouped entries, these get no bounds, icon or hover handlers, and their click
        // does not close the flyout.
        auto button =
            std::make_unique<TVeskUnicodeSTButton>(this, L"VeskUnicodeSTButton_" + std::wstring(key));
        button->SetParent(&Panel_Schnellzugriff);
        button->SetVisible(false);
        const std::wstring k = key;
        button->OnClick = [this, k](Control&) { ModuleButtonClick(k); };
        flyoutButtons_.push_back(std::move(button));
    }

    // The arrow image and the current-module label both toggle the flyout through the same
    // handler.
    Image_Schnellzugriff.OnClick = [this](Control&) { VeskLabelGDIP_CurrentModuleClick(); };
    VeskLabelGDIP_CurrentModule.OnClick = [this](Control&) { VeskLabelGDIP_CurrentModuleClick(); };
    for (Control* c : {static_cast<Control*>(&Image_Schnellzugriff),
                       static_cast<Control*>(&VeskLabelGDIP_CurrentModule)}) {
        // Hovering either control swaps the arrow picture; see QuickAccessHover.
        c->OnMouseEnter = [this](Control&) { QuickAccessHover(true); };
        c->OnMouseLeave = [this](Control&) { QuickAccessHover(false); };
    }
}

// Captions, colours, pictures and icons of the flyout (set-up, after the skin is known).
void TForm_CX7::SkinFlyout() {
    // Entry i is the caption of header "Header" + (i + 1). A message key that is not found gives
    // an empty caption.
    const wchar_t* headerTexts[] = {L"MESSAGE_MAINMENU_NAVI3", L"MESSAGE_MAINMENU_NAVI4",
                                    L"MESSAGE_MAINMENU_NAVI5", L"MESSAGE_MAINMENU_NAVI6",
                                    L"MESSAGE_MAINMENU_NAVI7", L"MESSAGE_ALLGEMEIN"};
    for (int i = 0; i < 6; ++i) {
        if (TVeskUnicodeSTButton* header = FlyoutButton(L"Header" + std::to_wstring(i + 1))) {
            const std::wstring* text = FindMessage(headerTexts[i]);
            header->SetCaption(text ? *text : std::wstring());
        }
    }
    // These four entries have fixed captions rather than module names.
    if (auto* b = FlyoutButton(L"HOME"))
        b->SetCaption(MESSAGE_MAINMENU_NAVI1);
    if (auto* b = FlyoutButton(L"Backups"))
        b->SetCaption(MESSAGE_MAINMENU_NAVI9);
    if (auto* b = FlyoutButton(L"Options"))
        b->SetCaption(MESSAGE_SETTINGS);
    if (auto* b = FlyoutButton(L"Help"))
        b->SetCaption(MESSAGE_HELP);
    // Rules with an empty module key are skipped. Because FlyoutButton searches the whole list,
    // the invisible buttons are captioned too.
    for (const ModuleButtonRule& rule : ModuleButtons())
        if (!rule.moduleKey.empty())
            if (auto* b = FlyoutButton(rule.buttonKey))
                b->SetCaption(GetModuleName(rule.moduleKey));

    Panel_Schnellzugriff.GradientFrom = SkinColor(L"QuickAccess", L"Color_Begin");
    Panel_Schnellzugriff.GradientTo = SkinColor(L"QuickAccess", L"Color_End");
    // Font colours are applied only when the skin defines the font colour. The shadow colour is
    // read unchecked, and every button, header and hidden button included, gets the colour and a
    // shadow.
    if (SkinHas(L"QuickAccess", L"QuickAccessContent_FontColor")) {
        const COLORREF color = SkinColor(L"QuickAccess", L"QuickAccessContent_FontColor");
        const COLORREF shadow = SkinColor(L"QuickAccess", L"QuickAccessContent_ShadowColor");
        for (const auto& button : flyoutButtons_) {
            Font font = button->GetFont();
            font.color = color;
            button->SetFont(font);
            Font hot = button->FontHOT();
            hot.color = color;
            button->SetFontHOT(hot);
            button->SetShadowColor(shadow);
            button->SetShadow(true);
        }
    }
    Image_QuickStart_Hover.SetPicture(LoadPictureOrBlank(SkinFile(L"quickaccess_menu_hover.png")));
    // Without a stripe skinner the corner picture is left unchanged.
    if (gStripeSkinner)
        Image_Schnellzugriff_UntenRechts.SetPicture(gStripeSkinner->GetOnePngImage(64, 66, false, 0.1f));
}

void TForm_CX7::EnsureIconLists() {
    // The flag is set before filling, so a fill without a skinner leaves the lists empty for good
    // and is never retried. MenuOf and opening the flyout both call this.
    if (iconListsFilled_)
        return;
    iconListsFilled_ = true;
    FillIconLists();
}

void TForm_CX7::FillIconLists() {
    // Both lists are cleared first, so a repeated fill never appends duplicates.
    PngImageList_16.Clear();
    PngImageList16_Module.Clear();
    if (!gStripeSkinner)
        return;
    // Icons are added in cell order, so the imageIndex values in BuildMenus and in the module
    // rules index positions in these lists.
    for (int cell : HeaderMenuIconCells())
        PngImageList_16.Add(gStripeSkinner->GetOnePngImage(16, cell, false, 1.0f));
    for (int cell : ModuleIconCells())
        PngImageList16_Module.Add(gStripeSkinner->GetOnePngImage(16, cell, false, 1.0f));
}

void TForm_CX7::PlaceFlyoutGroups(const FlyoutLayout& layout) {
    // Only indexes 3 to 5 move. layout.groupTop[0..2] gives their tops, and all three share
    // layout.groupX.
    for (int g = 3; g < 6; ++g) {
        const FlyoutGroup& group = kGroups[g];
        const int top = layout.groupTop[g - 3];
        if (auto* header = FlyoutButton(group.header))
            header->SetBounds(layout.groupX, top, kFlyoutButtonWidth, kFlyoutHeaderHeight);
        int y = top + 20;
        for (const wchar_t* key : group.buttons) {
            auto* button = FlyoutButton(key);
            // Invisible entries are skipped and get no slot, which keeps the 20-pixel stacking
            // that BuildFlyout used.
            if (!button || !button->Visible())
                continue;
            button->SetBounds(layout.groupX, y, kFlyoutButtonWidth, kFlyoutButtonHeight);
            y += 20;
        }
    }
}

void TForm_CX7::VeskLabelGDIP_CurrentModuleClick() {
    // Clicks do nothing while the arrow image is disabled or a maintenance run is active.
    if (!Image_Schnellzugriff.Enabled() || gMaintenanceRunning)
        return;
    Image_QuickStart_Hover.SetVisible(false);
    // A second click while open closes the flyout, so the handler toggles.
    if (FlyoutVisible()) {
        Close_SchnellzugriffPanel();
        return;
    }
    // The module icon list must be filled before the panel shows, since every flyout entry draws
    // from PngImageList16_Module.
    EnsureIconLists();
    Image_Schnellzugriff.SetPicture(LoadPictureOrBlank(SkinFile(L"schnellzugriff_open_normal.png")));
    const Size client = ClientSize();
    const FlyoutLayout layout =
        ComputeFlyoutLayout(client.width, client.height, AdvPanel_Navi.Top(), Image_Schnellzugriff.Top(),
                            Image_Schnellzugriff.Height());
    Font font = VeskLabelGDIP_CurrentModule.GetFont();
    font.color = SkinColor(L"QuickAccess", L"QuickAccess_OpenFontColor");
    VeskLabelGDIP_CurrentModule.SetFont(font);
    VeskLabelGDIP_CurrentModule.SetShadowColor(SkinColor(L"QuickAccess", L"QuickAccess_OpenFontShadowColor"));
    // Groups 4 to 6 are placed before the panel takes its new size.
    PlaceFlyoutGroups(layout);
    Panel_Schnellzugriff.SetBounds(layout.left, layout.top, layout.width, layout.height);
    Image_Schnellzugriff_UntenRechts.SetBounds(layout.width - 70, layout.height - 70, 64, 64);
    // The corner image stays hidden until the background is set and is shown again just before the
    // panel.
    Image_Schnellzugriff_UntenRechts.SetVisible(false);

    // The blurred background: what the screen shows under the flyout.
    std::vector<std::uint32_t> pixels;
    const int w = layout.width, h = layout.height;
    // Capture needs a window handle and a positive size. Otherwise ImageBack keeps its previous
    // picture.
    if (HWND hwnd = Handle(); hwnd && w > 0 && h > 0) {
        POINT origin{layout.left, layout.top};
        // The layout is in client coordinates, and the screen DC needs screen coordinates.
        ClientToScreen(hwnd, &origin);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (dib && bits) {
            HGDIOBJ old = SelectObject(dc, dib);
            BitBlt(dc, 0, 0, w - 1, h - 1, screen, origin.x, origin.y, SRCCOPY);
            SelectObject(dc, old);
            const auto* p = static_cast<const std::uint32_t*>(bits);
            // The pixels are copied row-major into a plain buffer, e.g. 340 by 460 gives 156400
            // values.
            pixels.assign(p, p + std::size_t(w) * h);
        }
        if (dib)
            DeleteObject(dib);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
    if (!pixels.empty()) {
        // BlurScreenShot works on the buffer in place with the two skin colours. The result is
        // then copied row by row into a Bitmap32 for ImageBack.
        BlurScreenShot(pixels, w, h, 3, SkinColor(L"QuickAccess", L"Color_Rille1"),
                       SkinColor(L"QuickAccess", L"Color_Rille2"));
        Bitmap32 back(w, h);
        for (int y = 0; y < h; ++y)
            std::copy_n(pixels.begin() + std::ptrdiff_t(y) * w, w, back.Row(y));
        ImageBack.SetPicture(std::move(back));
    }
    Image_Schnellzugriff_UntenRechts.SetVisible(true);
    Panel_Schnellzugriff.SetVisible(true);
    Panel_Schnellzugriff.BringToFront();
    if (HWND panel = Panel_Schnellzugriff.Handle()) {
        // The panel is raised to the top of the z-order without being moved, resized or activated.
        SetWindowPos(panel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // AnimateWindow animates showing only for a hidden window, so the panel is hidden first
        // and slid in right to left. If the animation fails, it is shown plainly.
        if (Settings().Checked(L"CheckBox_Animation_QuickAccess", false)) {
            ShowWindow(panel, SW_HIDE);
            if (!AnimateWindow(panel, 200, AW_ACTIVATE | AW_HOR_NEGATIVE))
                ShowWindow(panel, SW_SHOW);
        }
    }
    Panel_Schnellzugriff.Invalidate();
    // The panel rectangle, the arrow image's horizontal span in form coordinates and the window
    // handle are recorded together. watchFlyout_ marks them as current until
    // Close_SchnellzugriffPanel clears it.
    watchLeft_ = layout.left;
    watchTop_ = layout.top;
    watchWidth_ = layout.width;
    watchHeight_ = layout.height;
    watchImageLeft_ = AdvPanel_Navi.Left() + Image_Schnellzugriff.Left();
    watchImageWidth_ = Image_Schnellzugriff.Width();
    watchWindow_ = Handle();
    watchFlyout_ = true;
}

void TForm_CX7::Close_SchnellzugriffPanel() {
    // The watch flag is cleared even when the panel is already closed. In that case nothing else
    // changes.
    watchFlyout_ = false;
    if (!FlyoutVisible())
        return;
    Image_QuickStart_Hover.SetVisible(false);
    Image_Schnellzugriff.SetPicture(LoadPictureOrBlank(SkinFile(L"schnellzugriff_closed_normal.png")));
    Font font = VeskLabelGDIP_CurrentModule.GetFont();
    font.color = SkinColor(L"QuickAccess", L"QuickAccess_FontColor");
    VeskLabelGDIP_CurrentModule.SetFont(font);
    VeskLabelGDIP_CurrentModule.SetShadowColor(SkinColor(L"QuickAccess", L"QuickAccess_FontShadowColor"));
    // The slide-out animation runs only when the option is on. SetVisible(false) follows either
    // way, so the control's own state always ends hidden.
    if (HWND panel = Panel_Schnellzugriff.Handle();
        panel && Settings().Checked(L"CheckBox_Animation_QuickAccess", false))
        AnimateWindow(panel, 200, AW_HIDE | AW_HOR_POSITIVE);
    Panel_Schnellzugriff.SetVisible(false);
}

void TForm_CX7::QuickAccessHover(bool inside) {
    if (!Image_Schnellzugriff.Enabled())
        return;
    const bool open = FlyoutVisible();
    // There are four pictures, chosen by hover and open state; e.g. the mouse entering while the
    // flyout is closed gives schnellzugriff_closed_hover.png.
    const wchar_t* picture =
        inside ? (open ? L"schnellzugriff_open_hover.png" : L"schnellzugriff_closed_hover.png")
               : (open ? L"schnellzugriff_open_normal.png" : L"schnellzugriff_closed_normal.png");
    Image_Schnellzugriff.SetPicture(LoadPictureOrBlank(SkinFile(picture)));
}

// ---- header menus and commands -------------------------------------------------------------------

void TForm_CX7::BuildMenus() {
    // Builds a menu entry with tag 1. An empty run leaves onClick unset, so the entry does nothing
    // when chosen.
    auto item = [](const wchar_t* name, const wchar_t* caption, int image, std::function<void()> run) {
        MenuItem entry;
        entry.name = name;
        entry.caption = caption;
        entry.imageIndex = image;
        entry.tag = 1;  // translated
        if (run)
            entry.onClick = [run = std::move(run)](MenuItem&) { run(); };
        return entry;
    };
    // A caption of "-" makes a separator with no name, image or handler.
    MenuItem separator;
    separator.caption = L"-";
    // Image indexes such as 1, 8 and 6 refer to PngImageList_16, which MenuOf fills on first use.
    AdvPopupMenu_Options.Images = &PngImageList_16;
    AdvPopupMenu_Options.Items = {
        item(L"MenuItem_Options", L"Optionen", 1, [this] { OptionsCommand(); }),
        item(L"MenuItems_pelinetStatistics", L"Nutzungsstatistik", 8,
             [this] { pinet_StartAnalyticsConfig(Handle()); }),
        separator,
        item(L"MenuItem_Taskplaner", L"Aufgabenplaner", 6, [this] { TaskPlannerCommand(); }),
    };
    AdvPopupMenu_Help.Images = &PngImageList_16;
    MenuItem beta =
        item(L"MenuItem_help_BetaReport", L"Feedback", 7, [this] { pinet_ProblemReportSend(Handle()); });
    beta.enabled = false;  // hidden by design: kept out of the menu below
    AdvPopupMenu_Help.Items = {
        item(L"MenuItem_help_Help", L"Hilfe", 4, [this] { HelpCommand(); }),
        separator,
        item(L"MenuItem_help_About", L"\u00DCber ...", 5, [this] { AboutCommand(); }),
    };
    // The internet menu's images come from ImageList_IM, which INIT_INTERNETMENU rebuilds.
    AdvPopupMenu_IM.Images = &ImageList_IM;

    // The numbers 1, 2 and 3 select the menu in MenuOf and the label in HeaderLinkClick.
    VeskLabelGDIP_Header_Options.OnClick = [this](Control&) { HeaderLinkClick(1); };
    VeskLabelGDIP_Header_Internet.OnClick = [this](Control&) { HeaderLinkClick(2); };
    VeskLabelGDIP_Header_Help.OnClick = [this](Control&) { HeaderLinkClick(3); };
    // Both links pass the current locale code and an empty third argument.
    VeskLabelGDIP_SoftwareDeals.OnClick = [](Control&) {
        pinet_OpenLinkTargetInBrowser(L"marketplace", GetLanguageLocaleCode(), L"");
    };
    VeskLabelGDIP_MoreDownloads.OnClick = [](Control&) {
        pinet_OpenLinkTargetInBrowser(L"moredownloads", GetLanguageLocaleCode(), L"");
    };
}

PopupMenu& TForm_CX7::MenuOf(int which) {
    EnsureIconLists();
    // 1 gives options and 2 gives internet. Any other value, not only 3, gives the help menu.
    // Icons are made sure of before the menu is returned.
    return which == 1 ? AdvPopupMenu_Options : which == 2 ? AdvPopupMenu_IM : AdvPopupMenu_Help;
}

void TForm_CX7::HeaderLinkClick(int which) {
    // The flyout is closed first so it does not stay open under the popup.
    Close_SchnellzugriffPanel();
    TVeskLabelGDIP& label = which == 1   ? VeskLabelGDIP_Header_Options
                            : which == 2 ? VeskLabelGDIP_Header_Internet
                                         : VeskLabelGDIP_Header_Help;
    // The internet menu is rebuilt every time it opens.
    if (which == 2)
        INIT_INTERNETMENU();
    RECT window{};
    GetWindowRect(Handle(), &window);
    // The popup's position is the window's screen corner plus the label's Left and Top, moved 16
    // pixels down.
    MenuOf(which).Popup(Handle(), window.left + label.Left(), window.top + label.Top() + 16);
}

void TForm_CX7::INIT_INTERNETMENU() {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    // Only the first argument is checked, case-insensitively, so "-save" matches too. While
    // saving, the menu keeps whatever items it already has.
    const bool saving = args && count > 1 && lstrcmpiW(args[1], L"-SAVE") == 0;
    LocalFree(args);
    if (saving)
        return;
    // Items and images are cleared together, so the image indexes start again from 0.
    AdvPopupMenu_IM.Items.clear();
    ImageList_IM.Clear();
    // The library's answers are not trusted: a bad count gives an empty menu, bad entries are skipped.
    constexpr int kMaxItems = 64;
    const int n = pinet_GetMenuItemsCount(1);
    // A count of 0 quietly gives an empty menu. 65 or a negative count is logged and also gives an
    // empty menu.
    if (n <= 0 || n > kMaxItems) {
        if (n != 0)
            DebugLog(L"internet menu: implausible item count " + std::to_wstring(n));
        return;
    }
    for (int i = 0; i < n; ++i) {
        MenuItem entry;
        entry.caption = pinet_GetMenuItemsText(1, i);
        // Captions are cut to 200 characters.
        if (entry.caption.size() > 200)
            entry.caption.resize(200);
        // An empty caption becomes a separator and gets no icon.
        if (entry.caption.empty()) {
            entry.caption = L"-";
        } else if (HICON icon = pinet_GetMenuItemsImage(1, i)) {
            // A handle that is no icon (a library answering garbage) draws nothing and is skipped.
            Bitmap32 picture = IconPicture(icon);
            // The entry's index is the one Add returns, so it stays right even when some icons are
            // skipped.
            if (!picture.Empty())
                entry.imageIndex = ImageList_IM.Add(picture);
        }
        const int id = pinet_GetMenuItemsID(1, i);
        // Separators get no handler. The id is captured by value per entry.
        if (entry.caption != L"-")
            entry.onClick = [this, id](MenuItem&) { InternetMenuItemClick(id); };
        AdvPopupMenu_IM.Items.push_back(std::move(entry));
    }
}

void TForm_CX7::OptionsCommand() {
    Close_SchnellzugriffPanel();
    pinet_AnalyticsManagerAddFeature(L"CX12.OTHER.OPTIONS");
    // The current language and skin name are taken before the options open, so changes can be
    // detected afterwards.
    const std::wstring language = gLanguageName;
    const std::wstring skin = ExtractAfterLastBackslash(gSkinFolder);
    OpenOptions();
    const std::wstring forcedLanguage = RegReadString(HKEY_LOCAL_MACHINE, kOptionsKey, L"ForceLanguage_LCID");
    const std::wstring useSkin = RegReadString(HKEY_LOCAL_MACHINE, kOptionsKey, L"UseSkin");
    // The notice appears only when a stored value is non-empty and differs, e.g. UseSkin "dark"
    // while the skin folder ends in "light". Empty stored values never trigger it.
    if ((!useSkin.empty() && useSkin != skin) || (!forcedLanguage.empty() && forcedLanguage != language))
        Show_Info(MESSAGEHTML_OPTIONS_SKINORLANG_CHANGED);
}

void TForm_CX7::TaskPlannerCommand() {
    pinet_AnalyticsManagerAddFeature(L"CX12.OTHER.TASKPLANER");
    // Redirection is switched back on before the task page is created.
    if (gIsWow64)
        EnableWow64Redirection();
    const PageInfo* info = FindPageClass(L"TForm_CX6_Tasks");
    // An unregistered class silently does nothing, though the feature has already been recorded.
    if (!info)
        return;
    try {
        // Errors from creating or showing the dialog are reported to the user rather than
        // propagated.
        if (std::unique_ptr<Form> dialog = CreatePageForm(*info, this)) {
            ModuleHost::BusyScope busy(host_);
            dialog->ShowModal();
        }
    } catch (...) {
        Show_Error(DescribeException(std::current_exception()));
    }
}

std::wstring TForm_CX7::HelpTopicNow() const {
    // The stored keyword is used only while a module form is current. Otherwise the topic is
    // "main".
    if (!LastHelpKeyword.empty() && host_.CurrentModuleForm())
        return LastHelpKeyword;
    return L"main";
}

void TForm_CX7::HelpCommand() {
    Close_SchnellzugriffPanel();
    ShowHelpTopic(HelpTopicNow());
}

void TForm_CX7::AboutCommand() {
    // The caption defaults to "About" and takes the translated About entry's caption when one is
    // present. If several match, the last one wins.
    std::wstring caption = L"About";
    for (const MenuItem& entry : AdvPopupMenu_Help.Items)
        if (entry.name == L"MenuItem_help_About")
            caption = entry.caption;
    try {
        // The busy scope covers the about box, and any exception is shown as an error.
        ModuleHost::BusyScope busy(host_);
        ShowAboutBox(caption);
    } catch (...) {
        Show_Error(DescribeException(std::current_exception()));
    }
}
