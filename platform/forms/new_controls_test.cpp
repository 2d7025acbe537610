/*
 * Drives the new controls through real windows on a shown 400 x 300 form and checks their native
 * state, their events and what they paint. Each case builds a fresh Host, whose destructor
 * destroys the form's window at the end. Messages are sent synchronously, and the mouse cases feed
 * the form raw button messages, so the mouse router and the splitter run as they do for a user.
 * Further cases check that a paint which throws frees its GDI objects, and that stretched images
 * match a direct Lanczos-3 resample.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forms/canvas.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/memo.h"
#include "platform/forms/panel.h"
#include "platform/forms/scroll_box.h"
#include "platform/forms/snapshot.h"
#include "platform/forms/splitter.h"
#include "platform/forms/tab_control.h"
#include "platform/forms/test_pump.h"
#include "platform/forms/track_bar.h"
#include "platform/graphics/gdi_guards.h"
#include "platform/graphics/resampler.h"

namespace {

struct Host {
    Form form{nullptr, L"Form_NewControls"};
    Host() {
        form.SetClientSize(400, 300);
        form.Show();
    }
    ~Host() { form.Destroy(); }
};

// A windowless block of one colour.
class Block : public GraphicControl {
public:
    Block(Component* owner, std::wstring_view name, COLORREF color)
        : GraphicControl(owner, name), color_(color) {}
    void Paint(Canvas& canvas) override { canvas.FillRect({0, 0, Width(), Height()}, color_); }

private:
    COLORREF color_;
};

// Presses and moves carry MK_LBUTTON, so a move reads as a drag. Releases carry no keys, as after
// the button is let go. x and y are client coordinates of hwnd.
void Mouse(HWND hwnd, UINT msg, int x, int y) {
    ::SendMessageW(hwnd, msg, msg == WM_LBUTTONDOWN || msg == WM_MOUSEMOVE ? MK_LBUTTON : 0,
                   MAKELPARAM(x, y));
}

}  // namespace

TEST_CASE("memo: lines in and out, read-only and scroll bars from the options") {
    Host host;
    Memo memo(&host.form, L"Memo_Log");
    memo.ReadOnly = true;
    memo.ScrollBars = ScrollStyle::Vertical;
    // The lines are set before SetParent creates the window, and the checks after it show they
    // reach the native control.
    memo.SetLines({L"first", L"", L"third"});
    memo.SetParent(&host.form);
    LONG_PTR style = ::GetWindowLongPtrW(memo.Handle(), GWL_STYLE);
    CHECK((style & ES_MULTILINE) != 0);
    CHECK((style & ES_READONLY) != 0);
    CHECK((style & WS_VSCROLL) != 0);
    CHECK((style & WS_HSCROLL) == 0);
    CHECK(memo.Lines() == std::vector<std::wstring>{L"first", L"", L"third"});
    CHECK(::SendMessageW(memo.Handle(), EM_GETLINECOUNT, 0, 0) == 3);
    memo.AddLine(L"fourth");
    CHECK(memo.LineCount() == 4);
    ::SetWindowTextW(memo.Handle(), L"typed\r\nby hand\n");  // as the window holds it
    CHECK(memo.Lines() == std::vector<std::wstring>{L"typed", L"by hand"});
    memo.SetLines({});
    // An empty list joins to empty text, which splits into no lines at all.
    CHECK(memo.LineCount() == 0);
}

TEST_CASE("splitter: dragging resizes the neighbour, within the minimum sizes") {
    // Worked: a left drag of -90 would leave 10, so it is raised to MinSize 40. A drag of 400 is
    // stopped at 400 - 3 - 40 = 357, which leaves room for the splitter and 40 for the client
    // panel. A right neighbour grows against the pointer, so -50 gives 150.
    struct Case {
        const char* name;
        Align align;
        int drag;      // along the moving axis
        int expected;  // the neighbour's size afterwards
    };
    // The neighbour starts at 100 in a 400 x 300 client, the splitter 3 pixels thick, MinSize 40.
    const Case cases[] = {
        {"left, wider", Align::Left, 50, 150},
        {"left, narrower", Align::Left, -30, 70},
        {"left, not below MinSize", Align::Left, -90, 40},
        {"left, keeps MinSize beyond", Align::Left, 400, 400 - 3 - 40},
        {"right, wider to the left", Align::Right, -50, 150},
        {"top, taller", Align::Top, 20, 120},
        {"top, keeps MinSize beyond", Align::Top, 400, 300 - 3 - 40},
        {"bottom, shorter", Align::Bottom, 30, 70},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Host host;
        Panel neighbour(&host.form, L"Panel_Tree"), rest(&host.form, L"Panel_List");
        Splitter splitter(&host.form, L"Splitter1");
        neighbour.SetParent(&host.form);
        splitter.SetParent(&host.form);
        rest.SetParent(&host.form);
        // Left and right splitters move along x, top and bottom along y; the drag and the 3-pixel
        // thickness follow that axis.
        const bool horizontal = c.align == Align::Left || c.align == Align::Right;
        neighbour.SetBounds(0, 0, 100, 100);
        neighbour.SetAlign(c.align);
        splitter.SetAlign(c.align);
        horizontal ? splitter.SetWidth(3) : splitter.SetHeight(3);
        rest.SetAlign(Align::Client);
        splitter.MinSize = 40;
        int moved = 0;
        splitter.OnMoved = [&](Splitter&) { ++moved; };
        // Stops this case if the splitter is not paired with the aligned panel, since the size
        // checks would then mean nothing.
        REQUIRE(splitter.Neighbour() == &neighbour);
        const Rect b = splitter.Bounds();
        // One pixel in from the splitter's corner, so the press lands on the splitter and not on
        // its neighbour.
        const int x = b.left + 1, y = b.top + 1;
        HWND h = host.form.Handle();
        Mouse(h, WM_LBUTTONDOWN, x, y);
        Mouse(h, WM_MOUSEMOVE, horizontal ? x + c.drag : x, horizontal ? y : y + c.drag);
        Mouse(h, WM_LBUTTONUP, horizontal ? x + c.drag : x, horizontal ? y : y + c.drag);
        CHECK((horizontal ? neighbour.Width() : neighbour.Height()) == c.expected);
        CHECK(moved == 1);
        // The splitter stays against the neighbour and the client control takes the rest.
        if (c.align == Align::Left)
            CHECK(splitter.Left() == neighbour.Bounds().Right());
        if (c.align == Align::Top)
            CHECK(rest.Top() == splitter.Bounds().Bottom());
    }
}

TEST_CASE("scroll box: scroll bars follow the children and scrolling moves them") {
    Host host;
    ScrollBox box(&host.form, L"ScrollBox1");
    box.SetBounds(10, 10, 200, 100);
    Block top(&host.form, L"Block_Top", RGB(255, 0, 0)), distant(&host.form, L"Block_Far", RGB(0, 160, 0));
    top.SetParent(&box);
    distant.SetParent(&box);
    top.SetBounds(0, 0, 50, 20);
    distant.SetBounds(20, 300, 50, 20);  // 320 high in all: only vertical scrolling
    box.SetParent(&host.form);
    // Called after the children are placed. The content reaches from 0 to the lowest bottom, 300 +
    // 20 = 320.
    box.UpdateScrollRange();
    CHECK(box.ContentSize().height == 320);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    REQUIRE(::GetScrollInfo(box.Handle(), SB_VERT, &si));
    // Scroll ranges are inclusive, so content 320 high gives nMax 319, with a page of the client
    // height.
    CHECK(si.nMax == 319);
    CHECK(static_cast<int>(si.nPage) == box.ClientSize().height);
    const LONG_PTR style = ::GetWindowLongPtrW(box.Handle(), GWL_STYLE);
    CHECK((style & WS_VSCROLL) != 0);
    CHECK((style & WS_HSCROLL) == 0);

    ::SendMessageW(box.Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    // One line down scrolls 16 pixels, and the children move up by that amount while the box stays
    // put.
    CHECK(box.VertPosition() == 16);
    CHECK(distant.Top() == 300 - 16);
    box.ScrollTo(0, 10000);  // clamped to the end
    // The last position puts the content's end at the client's bottom: 320 minus the client
    // height.
    const int end = 320 - box.ClientSize().height;
    CHECK(box.VertPosition() == end);
    CHECK(distant.Top() == 300 - end);
    Bitmap32 pixels = RenderToBitmap(box);
    // RGB(0, 160, 0) read back as opaque ARGB; it is there only if the scrolled child was painted
    // at its new top.
    CHECK(pixels.At(30, distant.Top() + 5) == 0xFF00A000u);  // the far block is in view now
    ::SendMessageW(box.Handle(), WM_VSCROLL, SB_TOP, 0);
    CHECK(top.Top() == 0);
    CHECK(distant.Top() == 300);
}

TEST_CASE("track bar: range, position and OnChange from the user's keys") {
    Host host;
    TrackBar bar(&host.form, L"TrackBar_Level");
    // Range and position are set before the window exists; the two messages below read them back
    // from the native control.
    bar.SetRange(0, 5);
    bar.SetPosition(2);
    std::vector<int> changes;
    bar.OnChange = [&](TrackBar& t) { changes.push_back(t.Position()); };
    bar.SetParent(&host.form);
    CHECK(::SendMessageW(bar.Handle(), TBM_GETRANGEMAX, 0, 0) == 5);
    CHECK(::SendMessageW(bar.Handle(), TBM_GETPOS, 0, 0) == 2);
    ::SendMessageW(bar.Handle(), WM_KEYDOWN, VK_RIGHT, 0);  // the user moves it one step
    CHECK(bar.Position() == 3);
    bar.SetPosition(99);  // clamped
    CHECK(bar.Position() == 5);
    bar.SetPosition(5);  // no change, no event
    bar.SetRange(0, 4);  // the position follows the range
    CHECK(bar.Position() == 4);
    // 3 from the key, 5 from the clamped 99, and 4 when the narrower range pulls the position
    // down; setting 5 again recorded nothing.
    CHECK(changes == std::vector<int>{3, 5, 4});
}

TEST_CASE("tab control: visible tabs, index and OnChange on a click") {
    Host host;
    TabControl tabs(&host.form, L"TabControl1");
    tabs.SetBounds(10, 10, 300, 200);
    tabs.AddTab(L"General");
    tabs.AddTab(L"Advanced");
    CHECK(tabs.TabIndex() == 0);
    int changes = 0;
    tabs.OnChange = [&](TabControl&) { ++changes; };
    tabs.SetParent(&host.form);
    CHECK(::SendMessageW(tabs.Handle(), TCM_GETITEMCOUNT, 0, 0) == 2);
    RECT second = {};
    REQUIRE(::SendMessageW(tabs.Handle(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    CHECK(second.right > second.left);  // the tabs show
    const Rect display = tabs.DisplayRect();
    // The display area starts below the row of tabs.
    CHECK(display.top >= second.bottom);
    ::SendMessageW(tabs.Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                   MAKELPARAM((second.left + second.right) / 2, (second.top + second.bottom) / 2));
    ::SendMessageW(tabs.Handle(), WM_LBUTTONUP, 0,
                   MAKELPARAM((second.left + second.right) / 2, (second.top + second.bottom) / 2));
    // A click in the middle of the second tab's rectangle selects it and raises OnChange once.
    CHECK(tabs.TabIndex() == 1);
    CHECK(changes == 1);
    tabs.SetTabIndex(0);  // as a property: no event
    CHECK(::SendMessageW(tabs.Handle(), TCM_GETCURSEL, 0, 0) == 0);
    CHECK(changes == 1);
    tabs.SetTabCaption(1, L"Expert");
    wchar_t text[32] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 32;
    ::SendMessageW(tabs.Handle(), TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
    CHECK(std::wstring(text) == L"Expert");
}

namespace {

// Paints with a brush and pen of its own, then fails half way (after leaking one brush when asked:
// that shows the leak test can see a leak).
class FailingPanel : public Panel {
public:
    using Panel::Panel;
    bool leak = false;
    int paints = 0;

protected:
    // The guards are declared after the objects they select, so unwinding from the throw deselects
    // the pen and brush before deleting them. The extra brush made when leak is set has no owner
    // and stays counted.
    void PaintWindow(Canvas& canvas) override {
        ++paints;
        if (leak)
            (void)::CreateSolidBrush(RGB(7, 8, 9));
        OwnedBrush brush(::CreateSolidBrush(RGB(1, 2, 3)));
        OwnedPen pen(::CreatePen(PS_SOLID, 1, RGB(4, 5, 6)));
        SelectGuard b(canvas.Dc(), brush.Get());
        SelectGuard p(canvas.Dc(), pen.Get());
        ::Rectangle(canvas.Dc(), 0, 0, 10, 10);
        throw std::runtime_error("paint failed");
    }
};

// Whether `paint` leaves GDI objects behind, by the system's count of the process's GDI objects.
bool LeavesGdiObjects(const std::function<void()>& paint) {
    // Any change in the process's GDI object count across the call counts as leaving objects
    // behind.
    const DWORD counted = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    paint();
    return ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS) != counted;
}

}  // namespace

TEST_CASE("a paint that throws leaks no GDI object") {
    Host host;
    FailingPanel panel(&host.form, L"Panel_Failing");
    panel.SetBounds(10, 10, 100, 100);
    panel.SetParent(&host.form);
    ::UpdateWindow(host.form.Handle());
    auto paintOnce = [&] {
        ::InvalidateRect(panel.Handle(), nullptr, FALSE);
        ::UpdateWindow(panel.Handle());
    };
    paintOnce();  // first paint: caches (fonts, brushes, window DCs) settle
    // A zero count means the system does not report GDI objects, and the comparison would prove
    // nothing.
    if (::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS) == 0) {
        MESSAGE("this system does not count GDI objects (Wine): the count is checked on Windows only");
        return;
    }
    // The leaking round first shows the check can see a leak; the clean round must then leave the
    // count unchanged.
    for (bool leak : {true, false}) {
        CAPTURE(leak);
        panel.leak = leak;
        const int paintsBefore = panel.paints;
        CHECK(LeavesGdiObjects(paintOnce) == leak);
        CHECK(panel.paints == paintsBefore + 1);  // the paint ran (and threw)
    }
}

namespace {

// An opaque picture of two colours, so a stretch shows where its parts went.
Bitmap32 TwoColours(int width, int height, Argb left, Argb right) {
    // Left half one colour, right half the other: with width 16, columns 0 to 7 take left and 8 to
    // 15 take right.
    Bitmap32 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Set(x, y, x < width / 2 ? left : right);
    return picture;
}

// What `image` paints, read back from a 32-bit picture.
Bitmap32 Painted(Image& image) {
    // Paints the image into a DIB section of its own size and copies its bits out in one block
    // from Row(0). GdiFlush makes pending GDI drawing reach the bits before the copy.
    void* bits = nullptr;
    BufferDc buffer(image.Width(), image.Height(), &bits);
    REQUIRE(buffer.Valid());
    Canvas canvas(buffer.Get());
    image.Paint(canvas);
    ::GdiFlush();
    Bitmap32 out(image.Width(), image.Height());
    std::memcpy(out.Row(0), bits, out.Pixels().size() * sizeof(Argb));
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
            out.Set(x, y, out.At(x, y) | 0xFF000000u);  // a copied picture carries no alpha
    return out;
}

}  // namespace

TEST_CASE("image: stretched, it shows its own picture resampled to its own size") {
    Host host;
    const Bitmap32 blueRed = TwoColours(16, 16, 0xFF0000FFu, 0xFFFF0000u);
    const Bitmap32 greenWhite = TwoColours(16, 16, 0xFF00FF00u, 0xFFFFFFFFu);
    struct Case {
        const Bitmap32* picture;
        int width, height;
    };
    // Pictures and sizes repeated and mixed: an image never shows another's stretch.
    const Case cases[] = {{&blueRed, 40, 30}, {&blueRed, 40, 30},    {&greenWhite, 40, 30},
                          {&blueRed, 30, 40}, {&greenWhite, 40, 30}, {&blueRed, 40, 30}};
    std::vector<std::unique_ptr<Image>> images;
    // Each case makes a new image and keeps it alive in images, so a stretch shared between images
    // would show up as a mismatch.
    for (const Case& c : cases) {
        CAPTURE(images.size());
        auto& image = *images.emplace_back(std::make_unique<Image>(&host.form, L"Image_Stretched"));
        image.SetParent(&host.form);
        image.Stretch = true;
        image.SetBounds(0, 0, c.width, c.height);
        image.SetPicture(*c.picture);
        // The painted pixels must equal a direct Lanczos-3 resample of the picture to the image's
        // own size.
        CHECK(Painted(image).Pixels() == ResampleLanczos3(*c.picture, c.width, c.height).Pixels());
    }
    // A new picture or size is stretched anew.
    Image& first = *images.front();
    // A new picture, and then new bounds, must each give a fresh resample rather than the earlier
    // 40 x 30 result.
    first.SetPicture(greenWhite);
    CHECK(Painted(first).Pixels() == ResampleLanczos3(greenWhite, 40, 30).Pixels());
    first.SetBounds(0, 0, 20, 50);
    CHECK(Painted(first).Pixels() == ResampleLanczos3(greenWhite, 20, 50).Pixels());
}
