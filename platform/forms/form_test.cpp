/*
 * Exercises Form through doctest cases that build a real window and drive it with Win32 messages,
 * the test pump or direct calls. The cases cover ownership order, layout on showing and resizing,
 * the handler sequence and a refused close, the modal loop ended by buttons or keys, focus kept
 * across activation, F1 help, embedding a form as a page, mouse and painting of windowless
 * children, invalidation, anti-aliased text, and queued calls dropped when their control dies.
 * TForm_Sample is the shared page; each case makes its own form and ends with Destroy, which its
 * destructor also calls.
 */
#include "platform/forms/form.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/forms/snapshot.h"
#include "platform/forms/test_pump.h"

namespace {

// A small page as the pages are written: controls are value members owned by the form.
class TForm_Sample : public Form {
public:
    // The member controls below are constructed before this body runs, so every SetParent and
    // SetBounds here acts on live controls. The top panel keeps its 40-pixel height and stretches
    // across the form; the client panel takes whatever is left.
    TForm_Sample() : Form(nullptr, L"Form_Sample") {
        SetClientSize(400, 300);
        Panel_Top.SetParent(this);
        Panel_Top.SetBounds(0, 0, 0, 40);
        Panel_Top.SetAlign(Align::Top);
        Panel_Client.SetParent(this);
        Panel_Client.SetAlign(Align::Client);
        Button_Ok.SetParent(this);
        Button_Ok.SetCaption(L"OK");
        Button_Ok.SetBounds(310, 260, 80, 25);
        // Only the last two flags are set, the right and bottom anchors, so the resize test sees a
        // resize move the button by the growth rather than stretch it.
        Button_Ok.SetAnchors({false, false, true, true});
        Button_Ok.ModalResult = kModalOk;
        // Default makes Enter answer this button and Cancel makes Escape answer the other one,
        // both without focus; the modal test relies on both.
        Button_Ok.Default = true;
        Button_Cancel.SetParent(this);
        Button_Cancel.SetBounds(220, 260, 80, 25);
        Button_Cancel.Cancel = true;
        Button_Cancel.ModalResult = kModalCancel;
        Label_Info.SetParent(&Panel_Top);
        Label_Info.SetCaption(L"Info");
        Label_Info.Tag = 1;
    }
    // Without this call the value members would already be gone when the base destructor takes the
    // window down, and OnDestroy could not reach them.
    ~TForm_Sample() override { Destroy(); }

    // Declaration order is the order Components() reports, which the first test checks name by
    // name.
    Panel Panel_Top{this, L"Panel_Top"};
    Panel Panel_Client{this, L"Panel_Client"};
    Button Button_Ok{this, L"Button_Ok"};
    Button Button_Cancel{this, L"Button_Cancel"};
    Label Label_Info{this, L"Label_Info"};
};

// The click is posted rather than sent so it waits in the queue until ShowModal's own loop picks
// it up.
void PostClick(HWND button) {
    ::PostMessageW(button, BM_CLICK, 0, 0);
}

}  // namespace

TEST_CASE("a form owns its components in declaration order, by name") {
    TForm_Sample form;
    std::vector<std::wstring> names;
    for (Component* c : form.Components())
        names.push_back(c->Name());
    CHECK(names == std::vector<std::wstring>{L"Panel_Top", L"Panel_Client", L"Button_Ok", L"Button_Cancel",
                                             L"Label_Info"});
    CHECK(form.FindComponent(L"Label_Info")->Tag == 1);
    CHECK(form.Components()[2]->Kind() == L"TButton");
    // Construction and SetParent make no window; the handle comes only once the form is shown or
    // asked for one.
    CHECK(form.Handle() == nullptr);  // nothing made before it is shown
    CHECK_FALSE(form.Visible());
}

// Client height 300 minus the top panel's 40 leaves 260 for the client panel. Growing the window
// by 100x50 keeps the frame the same, so the client area becomes 500x350. OK, anchored right and
// bottom, moves from (310,260) to (410,310), and the client panel becomes 500x310.
TEST_CASE("showing lays out aligned and anchored controls; resizing follows") {
    TForm_Sample form;
    form.Show();
    CHECK(form.ClientSize() == Size{400, 300});
    CHECK(form.Panel_Top.Bounds() == Rect{0, 0, 400, 40});
    CHECK(form.Panel_Client.Bounds() == Rect{0, 40, 400, 260});
    RECT wr;
    ::GetWindowRect(form.Handle(), &wr);
    form.SetBounds(wr.left, wr.top, wr.right - wr.left + 100, wr.bottom - wr.top + 50);
    // Lets the messages caused by the resize be handled before the sizes are read.
    PumpFor(50);
    CHECK(form.ClientSize() == Size{500, 350});
    CHECK(form.Button_Ok.Bounds() == Rect{410, 310, 80, 25});
    CHECK(form.Panel_Client.Bounds() == Rect{0, 40, 500, 310});
    // Mapping the real child window back into form coordinates shows the window itself moved, not
    // only the stored Bounds.
    RECT br;
    ::GetWindowRect(form.Button_Ok.Handle(), &br);
    ::MapWindowPoints(HWND_DESKTOP, form.Handle(), reinterpret_cast<POINT*>(&br), 2);
    CHECK(br.left == 410);
}

// Cancel is moved to (300,100) after showing, so its anchor distances are taken from there.
// Widening by 60 moves it to x 360, not to 280 as the designed position 220 would give.
TEST_CASE("a control placed after the form was shown is anchored from where it was put") {
    TForm_Sample form;
    form.Show();
    form.Button_Cancel.SetBounds(300, 100, 80, 25);
    form.Button_Cancel.SetAnchors({false, true, true, false});
    RECT wr;
    ::GetWindowRect(form.Handle(), &wr);
    form.SetBounds(wr.left, wr.top, wr.right - wr.left + 60, wr.bottom - wr.top);
    PumpFor(50);
    CHECK(form.Button_Cancel.Bounds() == Rect{360, 100, 80, 25});
}

// DoCreate is called by hand because the form is not made through CreateForm. The first WM_CLOSE
// is refused by the query, so the form stays visible. The second is allowed and produces query
// then close. OnDestroy comes last, from Destroy.
TEST_CASE("the form's handlers come in order; a refused close keeps it open") {
    TForm_Sample form;
    std::vector<std::wstring> log;
    bool allowClose = false;
    form.OnCreate = [&](Form&) { log.push_back(L"create"); };
    form.OnShow = [&](Form&) { log.push_back(L"show"); };
    form.OnCloseQuery = [&](Form&, bool& can) {
        log.push_back(L"query");
        can = allowClose;
    };
    form.OnClose = [&](Form&, CloseAction&) { log.push_back(L"close"); };
    form.OnDestroy = [&](Form&) { log.push_back(L"destroy"); };
    form.DoCreate();
    form.Show();
    ::SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    CHECK(::IsWindowVisible(form.Handle()));
    allowClose = true;
    ::SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    CHECK_FALSE(::IsWindowVisible(form.Handle()));
    form.Destroy();
    CHECK(form.Handle() == nullptr);
    // Destroying the form's window also ends its children's windows, and their handles read null
    // afterwards.
    CHECK(form.Button_Ok.Handle() == nullptr);  // the children's windows went with it
    CHECK(log == std::vector<std::wstring>{L"create", L"show", L"query", L"query", L"close", L"destroy"});
}

// Each case makes a fresh form, so a result left over from one modal run cannot leak into the
// next.
TEST_CASE("a modal form runs its own loop until a button sets the result") {
    struct Case {
        const char* what;
        int expected;
    };
    const Case cases[] = {{"OK button", kModalOk},
                          {"Escape answers the cancel button", kModalCancel},
                          {"Enter answers the default button", kModalOk}};
    for (const Case& c : cases) {
        CAPTURE(c.what);
        TForm_Sample form;
        // The button and panel handles must exist before messages are posted to them, and
        // ShowModal has not made them yet.
        form.HandleNeeded();
        // Only the OK case clicks. The key cases put the focus on the client panel from OnShow, so
        // neither button has the focus; Escape then has to find the Cancel button and Enter the
        // Default button.
        if (c.expected == kModalOk && std::string(c.what) == "OK button") {
            PostClick(form.Button_Ok.Handle());
        } else {
            UINT key = c.expected == kModalCancel ? VK_ESCAPE : VK_RETURN;
            HWND focusTarget = form.Panel_Client.Handle();  // focus on no button
            form.OnShow = [focusTarget](Form&) { ::SetFocus(focusTarget); };
            ::PostMessageW(focusTarget, WM_KEYDOWN, key, 0);
        }
        // The posted click or key is handled inside ShowModal's loop, whose button sets the result
        // that ends it.
        CHECK(form.ShowModal() == c.expected);
        CHECK_FALSE(::IsWindowVisible(form.Handle()));
    }
}

// The panels take no tab, so Button_Ok is the first tab stop. After Button_Cancel is focused,
// deactivation records it, focus is cleared, and reactivation gives it back instead of the first
// stop.
TEST_CASE("an activated form gives the focus to its first tab stop, later back to the last focused control") {
    TForm_Sample form;
    form.Show();
    ::SetForegroundWindow(form.Handle());
    ::SendMessageW(form.Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    CHECK(::GetFocus() == form.Button_Ok.Handle());  // the first control that takes the tab
    form.Button_Cancel.SetFocus();
    ::SendMessageW(form.Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
    ::SetFocus(nullptr);
    ::SendMessageW(form.Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    CHECK(::GetFocus() == form.Button_Cancel.Handle());
}

// Button_Ok's own HelpContext 77 answers the first request. Button_Cancel has no help, and neither
// has its parent, the form; Panel_Client's keyword is not on its chain. So the second request
// never reaches OnHelp and exactly one request is logged.
TEST_CASE("F1 asks for help about the focused control's keyword, else its parent's") {
    TForm_Sample form;
    form.Panel_Client.HelpKeyword = L"client_help";
    form.Button_Ok.HelpContext = 77;
    form.Show();
    std::vector<HelpRequest> asked;
    App().OnHelp = [&](const HelpRequest& r) { asked.push_back(r); };
    HELPINFO info = {sizeof(info), HELPINFO_WINDOW, 0, form.Button_Ok.Handle(), 0, {}};
    ::SendMessageW(form.Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    info.hItemHandle = form.Button_Cancel.Handle();  // no help of its own, nor has the form
    ::SendMessageW(form.Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    // Cleared so later tests do not call a handler that refers to this test's local vector.
    App().OnHelp = nullptr;
    REQUIRE(asked.size() == 1);
    CHECK(asked[0].context == 77);
}

// A form with no owner, parented into the host's client panel, becomes a WS_CHILD window. Aligned
// to Client, it fills the panel's 400x260 area.
TEST_CASE("a form embedded as a page is a child window that fills its host") {
    TForm_Sample host;
    host.Show();
    Form page(nullptr, L"Form_Page");
    Label caption(&page, L"Label_Page");
    caption.SetParent(&page);
    caption.SetCaption(L"page");
    page.SetParent(&host.Panel_Client);
    page.SetAlign(Align::Client);
    page.Show();
    CHECK(::GetParent(page.Handle()) == host.Panel_Client.Handle());
    CHECK((::GetWindowLongPtrW(page.Handle(), GWL_STYLE) & WS_CHILD) != 0);
    CHECK(page.Bounds() == Rect{0, 0, 400, 260});
    // Called while caption still lives; caption was declared after page and so is destroyed before
    // it.
    page.Destroy();
}

// The label has no window, so all mouse traffic goes to Panel_Top. The label covers x 10..70 and y
// 10..26 there. A release at (21,15) is still inside and clicks; a release at (200,15) is outside
// and does not. The move to (200,15) gives leave. After disabling, the move in still logs enter,
// but the press and release log no click.
TEST_CASE("windowless controls get enter, leave and click from their parent's mouse") {
    TForm_Sample form;
    form.Show();
    Label& label = form.Label_Info;
    label.SetBounds(10, 10, 60, 16);
    std::vector<std::wstring> log;
    label.OnMouseEnter = [&](Control&) { log.push_back(L"enter"); };
    label.OnMouseLeave = [&](Control&) { log.push_back(L"leave"); };
    label.OnClick = [&](Control&) { log.push_back(L"click"); };
    HWND panel = form.Panel_Top.Handle();
    auto at = [](int x, int y) { return MAKELPARAM(x, y); };
    ::SendMessageW(panel, WM_MOUSEMOVE, 0, at(20, 15));
    ::SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, at(20, 15));
    ::SendMessageW(panel, WM_LBUTTONUP, 0, at(21, 15));
    ::SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, at(20, 15));
    ::SendMessageW(panel, WM_LBUTTONUP, 0, at(200, 15));  // released outside: no click
    ::SendMessageW(panel, WM_MOUSEMOVE, 0, at(200, 15));
    label.SetEnabled(false);
    ::SendMessageW(panel, WM_MOUSEMOVE, 0, at(20, 15));
    ::SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, at(20, 15));
    ::SendMessageW(panel, WM_LBUTTONUP, 0, at(20, 15));  // disabled: no click
    CHECK(log == std::vector<std::wstring>{L"enter", L"click", L"leave", L"enter"});
}

// The 10x10 picture in a 5x5 image is cut at x 25, so (26,22) stays white. Alpha 0x80 over white
// gives red 255 and green about 255*(127/255) = 127; the range 126..128 allows for rounding.
TEST_CASE("windowless children are painted on the parent's background, clipped to their bounds") {
    Form form(nullptr, L"Form_Paint");
    form.SetClientSize(100, 60);
    form.SetColor(RGB(255, 255, 255));
    Image image(&form, L"Image_Red");
    image.SetParent(&form);
    Bitmap32 red(10, 10);
    red.Fill(0x80FF0000);  // half-transparent red
    image.SetPicture(red);
    image.SetBounds(20, 20, 5, 5);  // smaller than the picture: clipped
    form.Show();
    Bitmap32 shot = RenderToBitmap(form);
    CHECK(shot.At(5, 5) == 0xFFFFFFFF);
    Argb p = shot.At(22, 22);  // red at half over white
    CHECK(RedOf(p) == 255);
    CHECK(GreenOf(p) >= 126);
    CHECK(GreenOf(p) <= 128);
    CHECK(shot.At(26, 22) == 0xFFFFFFFF);  // outside the image's bounds
    form.Destroy();
}

// A hidden form collects no invalid area. Once it is shown, its first paint is still pending and
// covers the whole client area. After UpdateWindow paints it, a caption change marks at least the
// label's 10..50 span. form.Invalidate then widens that to the whole form for the next round.
TEST_CASE(
    "a windowless control's change reaches the screen: invalidated on a painted form, in the whole paint of "
    "a form that shows") {
    Form form(nullptr, L"Form_Invalidate");
    form.SetClientSize(100, 60);
    Label label(&form, L"Label_Changing");
    label.SetParent(&form);
    label.SetBounds(10, 10, 40, 16);
    form.HandleNeeded();
    HWND hwnd = form.Handle();
    RECT pending = {};
    label.SetCaption(L"hidden");  // nothing is painted while the form is hidden
    CHECK_FALSE(::GetUpdateRect(hwnd, &pending, FALSE));

    form.Show();
    label.SetCaption(L"shown");  // the form waits for its first paint, all of it
    REQUIRE(::GetUpdateRect(hwnd, &pending, FALSE));
    RECT client = {};
    ::GetClientRect(hwnd, &client);
    CHECK(::EqualRect(&pending, &client));

    for (int round = 0; round < 2; ++round) {
        CAPTURE(round);
        ::UpdateWindow(hwnd);
        CHECK_FALSE(::GetUpdateRect(hwnd, &pending, FALSE));
        label.SetCaption(round == 0 ? L"painted" : L"painted again");
        REQUIRE(::GetUpdateRect(hwnd, &pending, FALSE));
        CHECK(pending.left <= 10);
        CHECK(pending.right >= 50);
        form.Invalidate();  // all of it, then painted: later changes are invalidated again
    }
    form.Destroy();
}

// The form gets a handle but is never shown; RenderToBitmap draws it anyway. Green below 40 counts
// as ink and 60..200 as an edge grey; both counts over 20 show that text was drawn and smoothed.
TEST_CASE("GDI text of labels is anti-aliased (grey edge pixels between ink and paper)") {
    Form form(nullptr, L"Form_Text");
    form.SetClientSize(200, 40);
    form.SetColor(RGB(255, 255, 255));
    Label label(&form, L"Label_Text");
    label.SetParent(&form);
    Font big;
    // A negative height asks GDI for a 24-unit character height, not a cell height.
    big.height = -24;
    label.SetFont(big);
    label.SetCaption(L"Wolf Aw");
    form.HandleNeeded();
    Bitmap32 shot = RenderToBitmap(form);
    int ink = 0, edge = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            int g = GreenOf(shot.At(x, y));
            ink += g < 40;
            edge += g >= 60 && g <= 200;
        }
    CHECK(ink > 20);
    CHECK(edge > 20);
    form.Destroy();
}

// The queued call is tied to the button's Liveness token. Resetting the form destroys the button
// first, so CheckSynchronize finds the token expired and skips the call, and the captured pointer
// is never used.
TEST_CASE("a control destroyed while a call for it is queued is not called") {
    auto form = std::make_unique<TForm_Sample>();
    form->Show();
    bool touched = false;
    Button* target = &form->Button_Ok;
    App().Queue(target->Liveness(), [&touched, target] {
        target->SetCaption(L"too late");
        touched = true;
    });
    form.reset();
    App().CheckSynchronize();
    CHECK_FALSE(touched);
}
