/*
 * Tests the rich controls inside a shown white form. It checks them by counting pixel colours in
 * rendered bitmaps, by sending mouse messages, and by reading their public state. WhiteForm owns
 * the form and its input helpers. Count tallies matching pixels in a rectangle clamped to the
 * bitmap, and the three predicates accept strong red, strong blue, or anything not near white. The
 * taskbar test registers a recording COM class object for the taskbar list in this thread, so the
 * calls from TaskbarProgress land in a vector that the checks compare.
 */
#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

#include <doctest/doctest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/popup_menu.h"
#include "platform/forms/snapshot.h"
#include "platform/forms/test_pump.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/office_tab_set.h"
#include "platform/rich_controls/page_control.h"
#include "platform/rich_controls/panels.h"
#include "platform/rich_controls/progress_bars.h"
#include "platform/rich_controls/smooth_label.h"
#include "platform/rich_controls/taskbar_progress.h"

namespace {

struct WhiteForm {
    Form form{nullptr, L"Form_Rich"};
    // The white background makes any painted pixel stand out to NotWhite and the colour
    // predicates.
    explicit WhiteForm(int width = 400, int height = 300) {
        form.SetClientSize(width, height);
        form.SetColor(RGB(255, 255, 255));
        form.Show();
    }
    ~WhiteForm() { form.Destroy(); }
    void Mouse(UINT msg, int x, int y) {
        ::SendMessageW(form.Handle(), msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }
    void Click(int x, int y) {
        // Moving there first lets hover state update before the press, as with a real mouse.
        Mouse(WM_MOUSEMOVE, x, y);
        Mouse(WM_LBUTTONDOWN, x, y);
        Mouse(WM_LBUTTONUP, x, y);
    }
    Bitmap32 Pixels() { return RenderToBitmap(form); }
};

int Count(const Bitmap32& b, const Rect& r, bool (*match)(Argb)) {
    int n = 0;
    // The bounds are clamped to the bitmap, so a rectangle partly off the image counts only the
    // pixels that exist.
    for (int y = std::max(0, r.top); y < std::min(b.Height(), r.Bottom()); ++y)
        for (int x = std::max(0, r.left); x < std::min(b.Width(), r.Right()); ++x)
            n += match(b.At(x, y)) ? 1 : 0;
    return n;
}

bool Red(Argb p) {
    // Wide margins let anti-aliased or gradient pixels count as long as one channel clearly
    // dominates.
    return RedOf(p) > 180 && GreenOf(p) < 90 && BlueOf(p) < 90;
}
bool Blue(Argb p) {
    return BlueOf(p) > 180 && RedOf(p) < 90 && GreenOf(p) < 90;
}
bool NotWhite(Argb p) {
    // A pixel counts if any channel is below 240.
    return RedOf(p) < 240 || GreenOf(p) < 240 || BlueOf(p) < 240;
}

// An image list of one opaque green 16x16 square.
void FillImages(ImageList& images) {
    Bitmap32 square(16, 16);
    square.Fill(MakeArgb(255, 0, 160, 0));
    images.Add(square);
}

}  // namespace

TEST_CASE("HTML label: colours, anchors with hover and click, wrapping and centring") {
    WhiteForm f;
    HtmlLabel label(&f.form, L"HTMLabel_Status");
    label.SetParent(&f.form);
    label.SetBounds(10, 10, 380, 100);
    label.SetHTMLText(
        L"<b>Prüfung abgeschlossen:</b> <font color=\"#FF0000\">1.234 Fundstücke</font><br>"
        L"<a href=\"details:DC\">Details anzeigen</a> &amp; mehr");
    std::wstring clicked;
    label.OnAnchorClick = [&](HtmlLabel&, const std::wstring& href) { clicked = href; };
    PumpFor(30);
    Bitmap32 pixels = f.Pixels();
    // The first text line lies in rows 10–29; more than 20 red pixels there mean the font colour
    // was applied.
    CHECK(Count(pixels, {10, 10, 380, 20}, Red) > 20);
    const int anchorBlue = Count(pixels, {10, 20, 200, 30}, Blue);
    CHECK(anchorBlue > 20);

    // The anchor lights up under the mouse and reports its href when clicked.
    int anchorX = -1, anchorY = -1;
    // Scans label coordinates for the first point of anchor 0, then moves 2 pixels further in so
    // the point is safely inside it.
    for (int y = 0; y < 60 && anchorX < 0; ++y)
        for (int x = 0; x < 200 && anchorX < 0; ++x)
            if (label.AnchorAt(x, y) == 0)
                anchorX = x + 2, anchorY = y + 2;
    REQUIRE(anchorX >= 0);
    f.Mouse(WM_MOUSEMOVE, 10 + anchorX, 10 + anchorY);
    CHECK(label.HoveredAnchor() == 0);
    pixels = f.Pixels();
    // Under the mouse the anchor is drawn in another colour, so its blue pixels drop below a
    // quarter of the earlier count.
    CHECK(Count(pixels, {10, 20, 200, 30}, Blue) < anchorBlue / 4);
    f.Click(10 + anchorX, 10 + anchorY);
    CHECK(clicked == L"details:DC");
    // Moving to the far corner of the form leaves the label, so the hover must clear.
    f.Mouse(WM_MOUSEMOVE, 395, 295);
    CHECK(label.HoveredAnchor() == -1);

    // Word wrap in a narrow label, and vertical centring.
    label.SetHTMLText(L"Ein ziemlich langer Satz über Größenänderungen, der umbrochen werden muss.");
    label.SetWidth(120);
    const Size wrapped = label.TextExtent();
    // More than 36 pixels means more than three lines of about 12 pixels each.
    CHECK(wrapped.height > 3 * 12);
    CHECK(wrapped.width <= 120);
    label.SetHTMLText(L"Mitte");
    label.VAlignCenter = true;
    label.SetBounds(10, 10, 120, 100);
    pixels = f.Pixels();
    // A 100-pixel-high label centres one line near y = 50 (form y = 60), so its top 30 rows stay
    // white while rows 50–69 hold ink.
    CHECK(Count(pixels, {10, 10, 120, 30}, NotWhite) == 0);
    CHECK(Count(pixels, {10, 50, 120, 20}, NotWhite) > 10);
}

TEST_CASE("glow button: hot and down looks, greyed icon when disabled, drop-down menu") {
    WhiteForm f;
    ImageList images(16, 16);
    FillImages(images);
    GlowButton button(&f.form, L"AdvGlowButton_Options");
    button.SetParent(&f.form);
    button.SetBounds(20, 20, 140, 32);
    button.SetCaption(L"Einstellungen");
    button.Images = &images;
    button.ImageIndex = 0;
    // The hot colours are set to pure red and blue so the hot look can be told apart from the
    // normal one by pixel counts.
    button.Appearance.ColorHot = button.Appearance.ColorHotTo = RGB(255, 0, 0);
    button.Appearance.ColorMirrorHot = button.Appearance.ColorMirrorHotTo = RGB(0, 0, 255);
    int clicks = 0;
    button.OnClick = [&](Control&) { ++clicks; };
    auto green = [](Argb p) { return GreenOf(p) > 140 && RedOf(p) < 40 && BlueOf(p) < 40; };
    auto grey = [](Argb p) { return RedOf(p) == GreenOf(p) && GreenOf(p) == BlueOf(p) && RedOf(p) < 200; };

    Bitmap32 pixels = f.Pixels();
    CHECK(Count(pixels, {20, 20, 140, 16}, Red) == 0);
    // The 16×16 image has 256 pixels, so more than 150 green ones show the icon is drawn.
    CHECK(Count(pixels, {20, 20, 140, 32}, green) > 150);
    // (150, 30) lies inside the button, which spans x 20–159 and y 20–51.
    f.Mouse(WM_MOUSEMOVE, 150, 30);
    CHECK(button.Hot());
    pixels = f.Pixels();
    CHECK(Count(pixels, {20, 20, 140, 16}, Red) > 500);   // upper half
    CHECK(Count(pixels, {20, 36, 140, 16}, Blue) > 500);  // mirrored lower half
    f.Click(150, 30);
    CHECK(clicks == 1);

    button.SetEnabled(false);
    f.Mouse(WM_MOUSEMOVE, 395, 295);
    pixels = f.Pixels();
    CHECK(Count(pixels, {20, 20, 140, 32}, green) == 0);
    // A disabled button shows no green at all; instead, neutral grey pixels appear where the icon
    // sits on the left.
    CHECK(Count(pixels, {20, 20, 60, 32}, grey) > 50);

    ToolBarButton tool(&f.form, L"AdvToolBarButton_DC_Search");
    CHECK(tool.Kind() == L"TAdvToolBarButton");
    CHECK(tool.Layout == GlowLayout::ImageTop);
}

TEST_CASE("glow button: a caption under the image wraps onto a second line, and is cut only beyond two") {
    // At a fixed 6 pixels per character the expected breaks can be worked out by hand; for
    // example, "Back to" is 42 and "overview" is 48.
    const auto sixPerChar = [](std::wstring_view text) { return 6 * static_cast<int>(text.size()); };
    struct Case {
        const wchar_t* caption;
        int width;
        int maxLines;
        std::vector<std::wstring> lines;
        bool cut;
    };
    const Case cases[] = {
        {L"Options", 60, 2, {L"Options"}, false},
        {L"Back to overview", 96, 2, {L"Back to overview"}, false},  // exactly as wide as the button
        {L"Back to overview", 80, 2, {L"Back to", L"overview"}, false},
        {L"Zurück zur Übersicht", 76, 2, {L"Zurück zur", L"Übersicht"}, false},
        {L"Anwendung deinstallieren", 100, 2, {L"Anwendung", L"deinstallieren"}, false},
        {L"Back to overview", 80, 1, {L"Back to overview"}, true},              // no room for a second line
        {L"Zurück zur Übersicht", 50, 2, {L"Zurück", L"zur Übersicht"}, true},  // two lines too narrow
        {L"Deinstallationsprogramm starten", 60, 2, {L"Deinstallationsprogramm", L"starten"}, true},
        {L"Übersichtsseite", 40, 2, {L"Übersichtsseite"}, true},  // one word: nowhere to break
        {L" Back  to   overview ", 80, 2, {L"Back  to", L"overview"}, false},
        {L"", 40, 2, {}, false},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.caption));
        CAPTURE(c.width);
        const GlowCaptionLines laid = LayOutGlowCaption(c.caption, c.width, c.maxLines, sixPerChar);
        CHECK(laid.lines == c.lines);
        CHECK(laid.cut == c.cut);
    }

    // Painted: the rows holding caption pixels under a 32-pixel image, in buttons of a tool bar.
    WhiteForm f;
    ImageList images(32, 32);
    Bitmap32 square(32, 32);
    square.Fill(MakeArgb(255, 0, 160, 0));
    images.Add(square);
    ToolBarButton button(&f.form, L"AdvGlowButton_Mainmenu");
    button.SetParent(&f.form);
    button.Images = &images;
    button.ImageIndex = 0;
    button.SetCaption(L"Back to overview");
    auto dark = [](Argb p) { return RedOf(p) < 110 && GreenOf(p) < 110 && BlueOf(p) < 110; };
    struct Painted {
        int width, height;
        int lines;
    };
    // At 140 wide the caption fits on one line. At 80 wide and 62 high it breaks into two. At 80
    // wide but 52 high there is room under the 32-pixel image for only one line.
    for (const Painted& c : {Painted{140, 62, 1}, Painted{80, 62, 2}, Painted{80, 52, 1}}) {
        CAPTURE(c.width);
        CAPTURE(c.height);
        button.SetBounds(20, 20, c.width, c.height);
        PumpFor(10);
        const Bitmap32 pixels = f.Pixels();
        int first = -1, last = -1;
        for (int y = 20; y < 20 + c.height; ++y)
            if (Count(pixels, {20, y, c.width, 1}, dark) > 0) {
                first = first < 0 ? y : first;
                last = y;
            }
        REQUIRE(first >= 0);
        const int rows = last - first + 1;
        // Dark rows spanning more than 16 pixels mean two text lines; 14 or fewer mean one.
        CHECK((c.lines == 2 ? rows > 16 : rows <= 14));
        CHECK(Count(pixels, {0, 20 + c.height, 400, 40}, dark) == 0);  // nothing drawn below the button
    }
}

TEST_CASE("panels, bars, tab set and page control") {
    WhiteForm f(500, 400);
    SmoothPanel panel(&f.form, L"AdvSmoothPanel_Info");
    panel.SetParent(&f.form);
    panel.SetBounds(0, 0, 500, 60);
    panel.Fill.Color = RGB(255, 0, 0);
    panel.Fill.ColorTo = RGB(0, 0, 255);
    AdvProgressBar progress(&f.form, L"ProgressBar_DC");
    progress.SetParent(&f.form);
    progress.SetBounds(10, 100, 202, 18);
    progress.Max = 4;
    progress.SetPosition(2);
    progress.BarColor = progress.BarColorTo = RGB(0, 0, 255);
    CapacityBar capacity(&f.form, L"CapacityBar_C");
    capacity.SetParent(&f.form);
    capacity.SetBounds(10, 130, 302, 40);
    capacity.TotalCapacity = 100;
    capacity.Items.push_back({L"Belegt", 25, RGB(255, 0, 0)});
    capacity.Legend = L"75 GB von 100 GB frei";
    PumpFor(30);
    const Bitmap32 fill = RenderToBitmap(panel);
    // FillGradient gives exactly `from` on the top row and exactly `to` on the bottom row.
    CHECK(Red(fill.At(250, 0)));
    CHECK(Blue(fill.At(250, 59)));
    Bitmap32 pixels = f.Pixels();
    // A width of 202 leaves 200 pixels inside the border; 2 of 0..4 fills half, so x 11–110 is
    // blue and x 112 onward is not.
    CHECK(progress.FilledWidth(200) == 100);
    CHECK(Count(pixels, {11, 101, 100, 16}, Blue) > 1400);
    CHECK(Count(pixels, {112, 101, 99, 16}, Blue) == 0);
    progress.SetPosition(99);  // clamped
    // 99 is clamped to Max. The pixels checked below still come from the earlier render.
    CHECK(progress.Position() == 4);
    // The item is 25 of 100 across 300 inner pixels, so about 75 columns are red; over 16 rows
    // that is far above 600. Its lightened top stays within the Red thresholds.
    CHECK(Count(pixels, {11, 131, 300, 16}, Red) > 60 * 10);
    CHECK(Count(pixels, {120, 131, 190, 16}, Red) == 0);

    OfficeTabSet tabs(&f.form, L"AdvOfficeTabSet_Sysinfo");
    tabs.SetParent(&f.form);
    tabs.SetBounds(0, 200, 500, 26);
    tabs.AdvOfficeTabs = {{L"Übersicht"}, {L"Versteckt", false}, {L"Größe"}};
    tabs.TabsChanged();
    CHECK(tabs.ActiveTabIndex() == 0);
    int changes = 0;
    tabs.OnChange = [&](OfficeTabSet&) { ++changes; };
    // Rendering calls Paint, which fills the tab rectangles that TabAt relies on.
    f.Pixels();  // measures the tabs
    int third = -1;
    // Row 12 is inside every tab, since inactive tabs start at row 2. Adding 3 moves the click
    // point inside the third tab's left edge.
    for (int x = 0; x < 500 && third < 0; ++x)
        if (tabs.TabAt(x, 12) == 2)
            third = x + 3;
    REQUIRE(third > 0);
    // Form y 212 is tab-set y 12, because the tab set starts at y 200.
    f.Click(third, 212);
    CHECK(tabs.ActiveTabIndex() == 2);
    CHECK(changes == 1);
    tabs.SetActiveTabIndex(1);  // hidden: refused
    CHECK(tabs.ActiveTabIndex() == 2);

    PageControl pages(&f.form, L"PageControl_Main");
    pages.SetParent(&f.form);
    pages.SetBounds(0, 230, 500, 170);
    TabSheet first(&f.form, L"TabSheet_1"), second(&f.form, L"TabSheet_2");
    first.SetCaption(L"Erste");
    pages.AddPage(first);
    pages.AddPage(second);
    CHECK(first.Visible());
    // Only the first page added is shown. Align Client makes the page as wide as the control.
    CHECK_FALSE(second.Visible());
    pages.SetActivePageIndex(1);
    CHECK_FALSE(first.Visible());
    CHECK(second.Visible());
    CHECK(second.Width() == 500);
    // An index out of range leaves the active page as it was.
    pages.SetActivePageIndex(7);
    CHECK(pages.ActivePageIndex() == 1);
}

TEST_CASE("page control: a page's windows are made when the page is first shown") {
    Form form(nullptr, L"Form_Pages");
    form.SetClientSize(500, 300);
    PageControl pages(&form, L"PageControl_Main");
    pages.SetParent(&form);
    pages.SetBounds(0, 30, 500, 270);
    pages.SetAnchors({true, true, true, true});
    pages.MakePagesWhenShown = true;
    TabSheet first(&form, L"TabSheet_1"), second(&form, L"TabSheet_2");
    pages.AddPage(first);
    pages.AddPage(second);
    Edit shown(&form, L"Edit_First");
    shown.SetParent(&first);
    CheckBox box(&form, L"CheckBox_Second");
    box.SetParent(&second);
    box.SetBounds(10, 10, 200, 20);
    Edit text(&form, L"Edit_Second");
    text.SetParent(&second);
    text.SetBounds(10, 40, 200, 22);
    Button corner(&form, L"Button_Second");  // kept at the page's right edge
    corner.SetParent(&second);
    corner.SetBounds(410, 10, 80, 24);
    corner.SetAnchors({false, true, true, false});
    // Showing the form happens after all pages and children exist, so window creation runs with
    // MakePagesWhenShown already in force.
    form.Show();
    PumpFor(20);

    CHECK(shown.HandleAllocated());
    CHECK_FALSE(second.HandleAllocated());
    CHECK_FALSE(box.HandleAllocated());
    // Meanwhile the controls keep what they are given, and a control added later waits as well.
    box.SetChecked(true);
    text.SetText(L"Wert");
    CHECK(box.Checked());
    CHECK(text.Text() == L"Wert");
    Edit later(&form, L"Edit_Later");
    later.SetParent(&second);
    later.SetBounds(10, 70, 200, 22);
    CHECK_FALSE(later.HandleAllocated());

    pages.SetActivePageIndex(1);
    REQUIRE(box.HandleAllocated());
    REQUIRE(later.HandleAllocated());
    // Once its window exists, the check box reports the state it was given while it had no window.
    CHECK(::SendMessageW(box.Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED);
    wchar_t typed[16] = {};
    ::GetWindowTextW(text.Handle(), typed, 16);
    CHECK(std::wstring(typed) == L"Wert");
    CHECK(::IsWindowVisible(text.Handle()));
    // Made at its final size: the anchored button measures from the page's real width.
    CHECK(second.Width() == 500);
    // The page is already 500 wide when its windows are made, so the right-anchored button keeps
    // its left at 410 instead of being shifted.
    CHECK(corner.Bounds().left == 410);
    form.SetClientSize(600, 300);
    PumpFor(20);
    // Widening the form by 100 widens the anchored page, and the button follows its right edge.
    CHECK(corner.Bounds().left == 510);
    RECT placed{};
    ::GetWindowRect(corner.Handle(), &placed);
    ::MapWindowPoints(HWND_DESKTOP, second.Handle(), reinterpret_cast<POINT*>(&placed), 2);
    CHECK(placed.left == 510);

    // Back and forth: the windows stay, the hidden page's too.
    pages.SetActivePageIndex(0);
    CHECK(box.HandleAllocated());
    // Hiding a page keeps its child windows but makes them invisible.
    CHECK_FALSE(::IsWindowVisible(box.Handle()));
    form.Destroy();
}

namespace {
// A taskbar list registered for this thread under the system's class id, so that TaskbarProgress
// gets it: records the calls that reach it and counts its references. (COM interfaces have no
// virtual destructor; nothing deletes this object through them.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RecordingTaskbarList final : public ITaskbarList3, public IClassFactory {
public:
    struct Call {
        HWND window;
        TBPFLAG state;  // for SetProgressState
        ULONGLONG completed, total;
        // SetProgressValue records TBPF_NOPROGRESS as its state, so the two kinds of call can be
        // told apart.
        bool operator==(const Call&) const = default;
    };
    // HrInit returns this, so a test can make the taskbar list fail to start.
    HRESULT initResult = S_OK;
    std::vector<Call> calls;
    LONG references = 0;

    RecordingTaskbarList() {
        // The class object is registered for CLSID_TaskbarList in this thread, so creating a
        // taskbar list here returns this object.
        REQUIRE(SUCCEEDED(::CoRegisterClassObject(CLSID_TaskbarList, static_cast<IClassFactory*>(this),
                                                  CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_)));
    }
    ~RecordingTaskbarList() { ::CoRevokeClassObject(cookie_); }
    RecordingTaskbarList(const RecordingTaskbarList&) = delete;
    RecordingTaskbarList& operator=(const RecordingTaskbarList&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory)
            *out = static_cast<IClassFactory*>(this);
        else if (iid == IID_ITaskbarList || iid == IID_ITaskbarList2 || iid == IID_ITaskbarList3)
            *out = static_cast<ITaskbarList3*>(this);
        else
            return *out = nullptr, E_NOINTERFACE;
        // A successful query adds a reference, which the caller's Release must balance.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
    // Nothing is deleted when the count reaches zero; the object lives on the stack, and the count
    // only shows whether references stay balanced.
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        // Every instance created is this same object, and aggregation is refused.
        return outer ? CLASS_E_NOAGGREGATION : QueryInterface(iid, out);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE HrInit() override { return initResult; }
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND window, ULONGLONG completed, ULONGLONG total) override {
        calls.push_back({window, TBPF_NOPROGRESS, completed, total});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND window, TBPFLAG state) override {
        calls.push_back({window, state, 0, 0});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return E_NOTIMPL; }

private:
    DWORD cookie_ = 0;
};
#pragma GCC diagnostic pop
}  // namespace

TEST_CASE("taskbar progress reaches the taskbar list, or quietly does nothing") {
    ::CoInitialize(nullptr);
    {
        WhiteForm f;
        const HWND window = f.form.Handle();
        RecordingTaskbarList list;
        // This baseline lets the later checks require that each TaskbarProgress released
        // everything it took.
        const LONG registered = list.references;  // COM holds the class object while registered
        {
            TaskbarProgress progress(window);
            REQUIRE(progress.Available());
            progress.SetProgress(50, 100);
            const std::pair<TaskbarState, TBPFLAG> states[] = {
                {TaskbarState::Normal, TBPF_NORMAL},   {TaskbarState::Paused, TBPF_PAUSED},
                {TaskbarState::Error, TBPF_ERROR},     {TaskbarState::Indeterminate, TBPF_INDETERMINATE},
                {TaskbarState::None, TBPF_NOPROGRESS},
            };
            for (const auto& state : states)
                progress.SetState(state.first);
            REQUIRE(list.calls.size() == 6);
            // The first call is the value set by SetProgress(50, 100); the next five are the
            // states in the order they were set.
            CHECK(list.calls[0] == RecordingTaskbarList::Call{window, TBPF_NOPROGRESS, 50, 100});
            for (size_t i = 0; i < 5; ++i)
                CHECK(list.calls[i + 1] == RecordingTaskbarList::Call{window, states[i].second, 0, 0});

            list.calls.clear();
            TaskbarProgress detached(nullptr);  // no window: nothing to show it on
            // Without a window the list is still obtained, so Available is true, but nothing is
            // sent to it.
            CHECK(detached.Available());
            detached.SetProgress(1, 2);
            detached.SetState(TaskbarState::Error);
            CHECK(list.calls.empty());
        }
        CHECK(list.references == registered);  // every progress released the list

        list.initResult = E_FAIL;  // a taskbar list that cannot start (no taskbar)
        {
            TaskbarProgress progress(window);
            // A failed HrInit makes the progress unavailable, and its calls then reach nothing.
            CHECK_FALSE(progress.Available());
            progress.SetProgress(1, 2);
            progress.SetState(TaskbarState::Normal);
        }
        CHECK(list.calls.empty());
        CHECK(list.references == registered);
    }
    ::CoUninitialize();
}

// With CX_SHOW_MS set, the controls stay on screen that long for a screenshot.
TEST_CASE("showcase of the rich controls") {
    WhiteForm f(560, 330);
    ImageList images(16, 16);
    FillImages(images);
    AdvPanel bar(&f.form, L"AdvPanel_Toolbar");
    bar.SetParent(&f.form);
    bar.SetBounds(0, 0, 560, 50);
    bar.SetColor(RGB(255, 255, 255));
    bar.ColorTo = RGB(215, 225, 238);
    GlowButton search(&f.form, L"AdvToolBarButton_Search");
    search.SetParent(&bar);
    search.SetBounds(8, 6, 150, 38);
    search.SetCaption(L"Suchen und prüfen");
    search.Images = &images;
    search.ImageIndex = 0;
    GlowButton more(&f.form, L"AdvGlowButton_More");
    PopupMenu menu(&f.form, L"PopupMenu_More");
    more.SetParent(&bar);
    more.SetBounds(166, 6, 150, 38);
    more.SetCaption(L"Weitere Aktionen");
    more.DropDownMenu = &menu;
    HtmlLabel html(&f.form, L"HTMLabel_Info");
    html.SetParent(&f.form);
    html.SetBounds(10, 60, 540, 80);
    html.Images = &images;
    html.SetHTMLText(
        L"<b>Laufwerksreinigung</b> – <font color=\"#C00000\">1.234 überflüssige Dateien</font> gefunden "
        L"<IMG src=\"idx:0\"><br><ul><li>Temporäre Dateien: <b>512 MB</b><li><shad>Größte Datei</shad>: "
        L"Übergröße.tmp</ul><a href=\"x\">Details anzeigen</a><ind x=\"300\">rechts eingerückt");
    SmoothLabel smooth(&f.form, L"AdvSmoothLabel_Title");
    smooth.SetParent(&f.form);
    smooth.SetBounds(10, 150, 300, 30);
    Font big;
    big.height = -20;
    big.color = RGB(40, 80, 160);
    smooth.SetFont(big);
    smooth.Shadow = true;
    smooth.SetCaption(L"Glättende Überschrift");
    AdvProgressBar progress(&f.form, L"ProgressBar_Run");
    progress.SetParent(&f.form);
    progress.SetBounds(10, 190, 300, 18);
    progress.ShowPercentage = true;
    progress.SetPosition(62);
    CapacityBar capacity(&f.form, L"CapacityBar_C");
    capacity.SetParent(&f.form);
    capacity.SetBounds(10, 218, 300, 40);
    capacity.TotalCapacity = 500;
    capacity.Items = {{L"System", 120, RGB(200, 60, 60)}, {L"Daten", 180, RGB(60, 120, 200)}};
    capacity.Legend = L"Laufwerk C: 200 GB von 500 GB frei";
    OfficeTabSet tabs(&f.form, L"AdvOfficeTabSet_Main");
    tabs.SetParent(&f.form);
    tabs.SetBounds(0, 270, 560, 26);
    tabs.Images = &images;
    tabs.AdvOfficeTabs = {{L"Übersicht", true, 0, 0}, {L"Dateien"}, {L"Größenverteilung"}};
    tabs.TabsChanged();
    if (const char* ms = std::getenv("CX_SHOW_MS"))
        PumpFor(static_cast<DWORD>(std::atoi(ms)));
    // The check only confirms that something was painted; the controls' own tests above check the
    // details.
    CHECK(Count(f.Pixels(), {0, 0, 560, 330}, NotWhite) > 1000);
}
