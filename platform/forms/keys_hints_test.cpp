/*
 * Tests owned controls landing on their form, z-order, tab order, key routing, type-ahead and
 * hints, each on a real window. Key helpers post a message and then run App().ProcessMessages, so
 * the key takes the application's message-loop path like real input rather than going straight to
 * a window procedure. Block paints one flat colour, so a pixel read at an overlap shows which
 * control is on top. SamplePage places nothing but its edit, to show what the form does with
 * unparented owned controls when its window is made.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/canvas.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/hint_window.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/list_view.h"
#include "platform/forms/panel.h"
#include "platform/forms/snapshot.h"
#include "platform/forms/test_pump.h"

namespace {

// A windowless block of one colour: shows which control paints on top.
class Block : public GraphicControl {
public:
    Block(Component* owner, std::wstring_view name, COLORREF color)
        : GraphicControl(owner, name), color_(color) {}
    // The canvas is in the block's own coordinates, so the fill covers exactly its bounds.
    void Paint(Canvas& canvas) override { canvas.FillRect({0, 0, Width(), Height()}, color_); }

private:
    COLORREF color_;
};

// A helper component that owns controls of its own (as a frame object of a page might).
class Group : public Component {
public:
    explicit Group(Component* owner) : Component(owner, L"Group1") {}
    Label Label_Inner{this, L"Label_Inner"};
};

// A page written without a single SetParent call for its own controls.
class SamplePage : public Form {
public:
    // Only the edit is given a parent. Bounds set on the others are kept until the form adopts
    // them when its window is made.
    SamplePage() : Form(nullptr, L"Form_Sample") {
        SetClientSize(300, 200);
        Edit_OnPanel.SetParent(&Panel1);
        Button_Ok.SetBounds(10, 10, 75, 25);
        Panel1.SetBounds(10, 50, 200, 100);
    }
    // Runs OnDestroy and takes the window down while the member controls still live.
    ~SamplePage() override { Destroy(); }
    Button Button_Ok{this, L"Button_Ok"};
    Label Label_Info{this, L"Label_Info"};
    Panel Panel1{this, L"Panel1"};
    Edit Edit_OnPanel{this, L"Edit_OnPanel"};
    Group Group1{this};
    // Owned by the page but left as a window of its own; it must not be adopted.
    Form Form_Dialog{this, L"Form_Dialog"};  // owned, but a window of its own
};

// The lParam of 1 is a repeat count of one.
void PostKey(HWND hwnd, WORD vk) {
    ::PostMessageW(hwnd, WM_KEYDOWN, vk, 1);
    App().ProcessMessages();
}

void PostChar(HWND hwnd, wchar_t ch) {
    ::PostMessageW(hwnd, WM_CHAR, ch, 1);
    App().ProcessMessages();
}

// Changes only the thread's own keyboard state, which the key handling reads for Shift; callers
// must set it back.
void SetShiftHeld(bool held) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = held ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

// COLORREF holds 0x00BBGGRR; this returns opaque 0xFFRRGGBB, the form the rendered pixels use. For
// example, RGB(255,0,0) becomes 0xFFFF0000.
std::uint32_t Rgb(COLORREF c) {
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

}  // namespace

TEST_CASE("owned controls without a parent land on the form when its window is made") {
    SamplePage page;
    CHECK(page.Button_Ok.Parent() == nullptr);  // nothing happens before the window
    // Making the window is what gives the unplaced controls the form as their parent.
    page.HandleNeeded();
    CHECK(page.Button_Ok.Parent() == &page);
    CHECK(page.Label_Info.Parent() == &page);
    CHECK(page.Panel1.Parent() == &page);
    CHECK(page.Edit_OnPanel.Parent() == &page.Panel1);  // placed controls stay where they are
    CHECK(page.Group1.Label_Inner.Parent() == &page);   // through an owned component
    CHECK(page.Form_Dialog.Parent() == nullptr);        // an owned form stays a window of its own
    CHECK(::GetParent(page.Button_Ok.Handle()) == page.Handle());
    CHECK(::GetParent(page.Edit_OnPanel.Handle()) == page.Panel1.Handle());
    // Designer's order among the controls that got the form now.
    const auto& kids = page.Controls();
    // Four controls were adopted: Button_Ok, Label_Info, Panel1 and the group's label, in
    // declaration order. The edit stays on its panel and the owned form is skipped.
    REQUIRE(kids.size() == 4);
    CHECK(kids[0] == &page.Button_Ok);
    CHECK(kids[3] == &page.Group1.Label_Inner);
}

TEST_CASE("z-order: bring to front and send to back, windowless and windowed") {
    Form form(nullptr, L"Form_Z");
    form.SetClientSize(200, 100);
    Block red(&form, L"Block_Red", RGB(255, 0, 0)), blue(&form, L"Block_Blue", RGB(0, 0, 255));
    red.SetBounds(10, 10, 50, 50);
    blue.SetBounds(30, 30, 50, 50);  // overlaps red at (30..60, 30..60); created later, so on top
    Panel a(&form, L"Panel_A"), b(&form, L"Panel_B");
    a.SetBounds(100, 10, 60, 60);
    b.SetBounds(120, 20, 60, 60);
    form.HandleNeeded();

    struct Step {
        const char* name;
        Control* moved;
        bool front;
        COLORREF overlap;
    };
    const Step steps[] = {
        {"red to the front", &red, true, RGB(255, 0, 0)},
        {"red to the back", &red, false, RGB(0, 0, 255)},
        {"blue to the back", &blue, false, RGB(255, 0, 0)},
    };
    for (const Step& s : steps) {
        CAPTURE(s.name);
        // Red to the front puts red on top at the overlap. Red to the back uncovers blue. Blue to
        // the back brings red back on top. ControlAt must agree with what was painted at each
        // step.
        s.front ? s.moved->BringToFront() : s.moved->SendToBack();
        Bitmap32 pixels = RenderToBitmap(form);
        CHECK(pixels.At(45, 45) == Rgb(s.overlap));
        Control* hit = form.ControlAt(45, 45);
        CHECK(hit == (s.overlap == RGB(255, 0, 0) ? static_cast<Control*>(&red) : &blue));
    }

    // Point (130,30) lies in both A (100..160, 10..70) and B (120..180, 20..80), so the topmost of
    // the two wins.
    a.BringToFront();
    CHECK(::GetTopWindow(form.Handle()) == a.Handle());
    CHECK(::ChildWindowFromPoint(form.Handle(), POINT{130, 30}) == a.Handle());
    a.SendToBack();
    CHECK(::GetWindow(a.Handle(), GW_HWNDNEXT) == nullptr);
    CHECK(::ChildWindowFromPoint(form.Handle(), POINT{130, 30}) == b.Handle());
    form.Destroy();
}

TEST_CASE("tab order: Tab and Shift+Tab walk TabOrder through containers, skipping non-stops") {
    Form form(nullptr, L"Form_Tabs");
    form.SetClientSize(300, 200);
    Edit first(&form, L"Edit_First"), second(&form, L"Edit_Second");
    Panel panel(&form, L"Panel1");
    Edit inner(&form, L"Edit_Inner");
    Button skipped(&form, L"Button_Skipped"), last(&form, L"Button_Last");
    inner.SetParent(&panel);
    for (Control* c : std::vector<Control*>{&first, &second, &panel, &skipped, &last})
        c->SetParent(&form);
    first.SetBounds(10, 10, 80, 21);
    second.SetBounds(10, 40, 80, 21);
    panel.SetBounds(100, 10, 150, 60);
    inner.SetBounds(5, 5, 80, 21);
    skipped.SetBounds(10, 120, 75, 25);
    last.SetBounds(100, 120, 75, 25);
    skipped.SetTabStop(false);
    CHECK(first.TabStop());
    CHECK_FALSE(panel.TabStop());
    // Designed order: last, panel (inner), second, first.
    last.SetTabOrder(0);
    second.SetTabOrder(3);
    CHECK(last.TabOrder() == 0);
    CHECK(first.TabOrder() == 1);
    CHECK(panel.TabOrder() == 2);
    CHECK(second.TabOrder() == 3);
    CHECK(skipped.TabOrder() == 4);
    // Starting from the SetParent order first, second, panel, skipped, last, moving last to 0 and
    // second to 3 gives last, first, panel, second, skipped. Clamping first to the end then gives
    // last, panel, second, skipped, first.
    first.SetTabOrder(99);  // clamped to the end
    CHECK(first.TabOrder() == 4);
    form.Show();
    REQUIRE(PumpUntil([&] { return ::GetFocus() != nullptr; }));
    CHECK(::GetFocus() == last.Handle());  // the first tab stop gets the focus

    // Each step starts from the control the previous one reached; when another test's window took the
    // activation meanwhile (tests share one display), the form gets it back first.
    WinControl* current = &last;
    // The step retries up to three times, restoring foreground and focus before each try, and
    // checks the focus only afterwards.
    auto step = [&](WinControl* expected) {
        CAPTURE(expected->Name());
        // A step whose focus went to no window at all lost the activation to another test: repeated.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (::GetFocus() != current->Handle()) {
                ::SetForegroundWindow(form.Handle());
                current->SetFocus();
                PumpUntil([&] { return ::GetFocus() == current->Handle(); });
            }
            PostKey(current->Handle(), VK_TAB);
            if (::GetFocus() != nullptr)
                break;
        }
        CHECK(::GetFocus() == expected->Handle());
        current = expected;
    };
    // Tab goes from last into the panel's inner edit, then to second and first, wraps to last, and
    // reaches inner again. Shift+Tab from inner walks back through last, first and second. The
    // skipped button never takes the focus.
    for (WinControl* expected : std::vector<WinControl*>{&inner, &second, &first, &last, &inner})
        step(expected);
    SetShiftHeld(true);
    for (WinControl* expected : std::vector<WinControl*>{&last, &first, &second})
        step(expected);
    SetShiftHeld(false);
    form.Destroy();
}

TEST_CASE("key events: control handlers, the form's preview, and changed or dropped characters") {
    Form form(nullptr, L"Form_Keys");
    form.SetClientSize(200, 100);
    Edit edit(&form, L"Edit1");
    edit.SetBounds(10, 10, 150, 21);
    std::vector<std::wstring> seen;
    form.OnKeyDown = [&](Control& c, WORD vk, UINT, bool& handled) {
        seen.push_back(L"form " + c.Name() + L" " + std::to_wstring(vk));
        handled = vk == VK_F2;
    };
    edit.OnKeyDown = [&](Control& c, WORD vk, UINT shift, bool& handled) {
        seen.push_back(L"edit " + c.Name() + L" " + std::to_wstring(vk) + L" " + std::to_wstring(shift));
        handled = vk == VK_F3;
    };
    edit.OnKeyPress = [&](Control&, wchar_t& ch) {
        if (ch == L'x')
            ch = L'X';
        else if (ch == L'#')
            ch = 0;
    };
    form.Show();
    edit.SetFocus();

    // 113 and 114 are VK_F2 and VK_F3; the edit reports a shift state of 0.
    PostKey(edit.Handle(), VK_F2);  // no preview: the form does not see it
    CHECK(seen == std::vector<std::wstring>{L"edit Edit1 113 0"});
    seen.clear();
    form.KeyPreview = true;
    PostKey(edit.Handle(), VK_F2);  // the form handles it: the edit never sees it
    CHECK(seen == std::vector<std::wstring>{L"form Form_Keys 113"});
    seen.clear();
    // The form's preview does not mark F3 handled, so the key goes on to the edit.
    PostKey(edit.Handle(), VK_F3);
    CHECK(seen == std::vector<std::wstring>{L"form Form_Keys 114", L"edit Edit1 114 0"});

    // OnKeyPress turns 'x' into 'X' and drops '#' by setting the character to zero, so the edit
    // ends with "aXb".
    for (wchar_t ch : {L'a', L'x', L'#', L'b'})
        PostChar(edit.Handle(), ch);
    CHECK(edit.Text() == L"aXb");
    form.Destroy();
}

TEST_CASE("type-ahead in the list box and the list view") {
    Form form(nullptr, L"Form_TypeAhead");
    form.SetClientSize(400, 200);
    ListBox list(&form, L"ListBox1");
    list.SetBounds(10, 10, 150, 150);
    for (const wchar_t* s : {L"Apple", L"Banana", L"Blueberry", L"Cherry"})
        list.AddItem(s);
    ListView view(&form, L"ListView1");
    view.SetBounds(170, 10, 200, 150);
    view.AddColumn(L"Name", 150);
    for (const wchar_t* s : {L"System32", L"Setup", L"Temp"}) {
        ListRow row;
        row.caption = s;
        view.AddRow(row);
    }
    int changes = 0;
    list.OnSelectionChange = [&](ListBox&) { ++changes; };
    form.Show();

    // 'b' picks Banana; "bl" then picks Blueberry, and each pick counts as one selection change.
    PostChar(list.Handle(), L'b');
    CHECK(list.ItemIndex() == 1);
    PostChar(list.Handle(), L'l');
    CHECK(list.ItemIndex() == 2);
    CHECK(changes == 2);
    ::Sleep(1100);  // the prefix is forgotten
    PostChar(list.Handle(), L'c');
    CHECK(list.ItemIndex() == 3);

    // In the list view, 's' picks System32 and "se" picks Setup.
    PostChar(view.Handle(), L's');
    CHECK(view.ItemIndex() == 0);
    PostChar(view.Handle(), L'e');
    CHECK(view.ItemIndex() == 1);
    form.Destroy();
}

TEST_CASE("hints: one hint window shows the hint of the control under the mouse") {
    // Short pauses keep the waits below quick; the values are set again at the end of the test.
    App().SetHintPause(30);
    App().SetHintHidePause(400);
    Form form(nullptr, L"Form_Hints");
    form.SetClientSize(300, 150);
    Button withHint(&form, L"Button_Hint"), off(&form, L"Button_Off"), empty(&form, L"Button_Empty");
    Panel panel(&form, L"Panel1");
    Label label(&form, L"Label_OnPanel");
    label.SetParent(&panel);
    withHint.SetBounds(10, 10, 75, 25);
    off.SetBounds(90, 10, 75, 25);
    empty.SetBounds(170, 10, 75, 25);
    panel.SetBounds(10, 50, 200, 60);
    label.SetBounds(10, 10, 80, 20);
    withHint.Hint = L"Starts the scan";
    off.Hint = L"Never shown";
    off.ShowHint = false;
    label.Hint = L"A windowless control's hint";
    form.Show();

    struct Case {
        const char* name;
        HWND window;
        POINT at;
        std::wstring expected;  // empty: no hint
    };
    const Case cases[] = {
        {"windowed control", withHint.Handle(), {5, 5}, L"Starts the scan"},
        {"ShowHint off", off.Handle(), {5, 5}, L""},
        {"no hint text", empty.Handle(), {5, 5}, L""},
        {"windowless control on a panel", panel.Handle(), {20, 20}, L"A windowless control's hint"},
        {"the panel beside the label", panel.Handle(), {150, 40}, L""},
    };
    HintWindow& hints = App().Hints();
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // MouseLeft clears the state only when the hint belongs to the window given.
        hints.MouseLeft(::GetParent(c.window));  // start from nowhere
        ::PostMessageW(c.window, WM_MOUSEMOVE, 0, MAKELPARAM(c.at.x, c.at.y));
        // A hint is expected within 300 ms of the move, given the 30 ms hint pause set above.
        bool shown = PumpUntil([&] { return hints.Showing(); }, 300);
        CHECK(shown == !c.expected.empty());
        if (shown) {
            CHECK(hints.Text() == c.expected);
            CHECK(::IsWindowVisible(hints.Handle()));
            wchar_t buffer[80] = {};
            TOOLINFOW ti = {};
            ti.cbSize = sizeof(ti);
            ti.hwnd = hints.Handle();
            // The same tool id the hint window registers, so the tooltip's own text can be read
            // back.
            ti.uId = 1;
            ti.lpszText = buffer;
            ::SendMessageW(hints.Handle(), TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
            CHECK(std::wstring(buffer) == c.expected);
        }
        hints.MouseLeft(c.window);
        CHECK_FALSE(hints.Showing());
    }

    // A press hides the hint; the hide pause ends it by itself.
    ::PostMessageW(withHint.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    REQUIRE(PumpUntil([&] { return hints.Showing(); }, 300));
    ::PostMessageW(withHint.Handle(), WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    CHECK(PumpUntil([&] { return !hints.Showing(); }, 300));
    hints.MouseLeft(withHint.Handle());
    ::PostMessageW(withHint.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(6, 6));
    REQUIRE(PumpUntil([&] { return hints.Showing(); }, 300));
    // With nothing pressed, the 400 ms hide pause ends the hint by itself, well within 1500 ms.
    CHECK(PumpUntil([&] { return !hints.Showing(); }, 1500));
    hints.MouseLeft(withHint.Handle());
    App().SetHintPause(500);
    App().SetHintHidePause(2500);
    form.Destroy();
}
