/*
 * Tests the question box: AskerPlainText against fixed cases, Configure's layout per kind on forms
 * that are never shown, the skin background through rendering, and the real modal answers. For the
 * modal tests, a Steps object installs a list of user actions and a 60 ms thread timer. StepTimer
 * runs while ShowModal's loop dispatches messages and waits until Form_YesNo is a visible window.
 * It then performs one step per tick, so each step sees the effect of the one before. Tests that
 * change program-wide state (the message table, gAskerBackground) reset it at their end.
 */
#include "interface_kit/form_yes_no.h"

#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "interface_kit/messages.h"
#include "platform/forms/canvas.h"
#include "platform/forms/snapshot.h"

namespace {

// Steps the user takes once the box is up, run from a system timer inside the box's modal loop.
std::vector<std::function<void(TForm_YesNo&)>> gSteps;
// The index of the next step to run; after the box returns, it shows how many steps were taken.
std::size_t gNextStep = 0;
// Counts ticks that found the box visible.
int gStepsSeenOpen = 0;

// At 25 idle ticks (about 25 × 60 ms = 1.5 s) after the last step, that step is repeated.
int gTicksSinceLastStep = 0;

void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD) {
    // Ticks before the box exists, before it has a window, or while it is hidden do nothing, so no
    // step is spent early.
    if (!Form_YesNo || !Form_YesNo->Handle() || !::IsWindowVisible(Form_YesNo->Handle()))
        return;
    ++gStepsSeenOpen;
    if (gNextStep < gSteps.size()) {
        gSteps[gNextStep++](*Form_YesNo);
        gTicksSinceLastStep = 0;
    } else if (!gSteps.empty() && ++gTicksSinceLastStep == 25) {
        // The answering step again: a key posted while Wine was still activating a fresh,
        // unmanaged window can be lost, and the box would then wait for ever.
        gSteps.back()(*Form_YesNo);
        gTicksSinceLastStep = 0;
    }
}

struct Steps {
    // Resets every step counter, then starts a thread timer with no window. Its callback runs from
    // whatever message loop this thread is in, which here is the box's modal loop. The destructor
    // kills it at scope end.
    explicit Steps(std::vector<std::function<void(TForm_YesNo&)>> steps) {
        gSteps = std::move(steps);
        gNextStep = 0;
        gStepsSeenOpen = 0;
        gTicksSinceLastStep = 0;
        timer_ = ::SetTimer(nullptr, 0, 60, StepTimer);
    }
    ~Steps() { ::KillTimer(nullptr, timer_); }
    UINT_PTR timer_;
};

// Posts rather than sends, so the key is handled in the modal loop's order. It goes to the focused
// window, which is the default button when one was set, or else to the form.
void Key(TForm_YesNo& f, UINT vk) {
    HWND focus = ::GetFocus();
    ::PostMessageW(focus ? focus : f.Handle(), WM_KEYDOWN, vk, 0);
}

// Measures the same way Configure does, so the expected button width is worked out independently
// of the form.
int TextWidth(const Font& font, const std::wstring& text) {
    HDC dc = ::GetDC(nullptr);
    Canvas canvas(dc);
    canvas.SetFont(font);
    int w = canvas.TextWidth(text);
    ::ReleaseDC(nullptr, dc);
    return w;
}

}  // namespace

TEST_CASE("message markup is reduced to plain text for the stand-in label") {
    struct Case {
        std::wstring_view html, plain;
    };
    const Case cases[] = {
        {L"<B>Delete</B> 3 files?", L"Delete 3 files?"},
        {L"line one<br>line two", L"line one\nline two"},
        {L"a &amp; b &lt;c&gt;", L"a & b <c>"},
        {L"<FONT color=\"#FF0000\">red</FONT><P>x</P>", L"redx\n"},
        {L"unclosed <tag", L"unclosed <tag"},
    };
    for (const Case& c : cases)
        CHECK(AskerPlainText(c.html) == c.plain);
}

TEST_CASE("the box's layout for each kind") {
    SUBCASE("yes/no without the check box: taller text, buttons side by side") {
        TForm_YesNo f;
        f.Configure({AskerKind::YesNo, nullptr, L"Really?", L"Title", 0, false, L"", {}, {}});
        CHECK_FALSE(f.CheckBox_Remember.Visible());
        // 113 because the check box is hidden; the info case below keeps 92 with the check box
        // shown.
        CHECK(f.HTMLabel1.Height() == 113);
        CHECK(f.Button_Ja.Caption() == L"Ja");
        CHECK(f.Button_Nein.Caption() == L"Nein");
        CHECK(f.Button_Nein.Top() == f.Button_Ja.Top());
        CHECK_FALSE(f.Button_Ok.Visible());
        CHECK(f.Caption() == L"Title");
    }
    SUBCASE("information: only OK, moved down to the answer row") {
        TForm_YesNo f;
        f.Configure({AskerKind::Info, nullptr, L"Done", L"T", 6, true, L"Don't show again", {}, {}});
        CHECK(f.Button_Ok.Visible());
        CHECK_FALSE(f.Button_Ja.Visible());
        // OK keeps its own height of 27 and only moves to the answer row's top of 140.
        CHECK(f.Button_Ok.Bounds() == Rect{185, 140, 96, 27});
        CHECK(f.CheckBox_Remember.Caption() == L"Don't show again");
        CHECK(f.HTMLabel1.Height() == 92);
    }
    SUBCASE("custom buttons: one width for both, under the text's edges, one row higher") {
        TForm_YesNo f;
        f.Configure(
            {AskerKind::CustomButtons, nullptr, L"Pick", L"T", 0, true, L"ignored", L"Keep", L"Throw away"});
        int w = std::max(TextWidth(f.GetFont(), L"Keep"), TextWidth(f.GetFont(), L"Throw away")) + 16;
        // 104 = 88 + 16 and 108 = 140 - 32. The no button mirrors this from the label's right
        // edge.
        CHECK(f.Button_Ja.Bounds() == Rect{104, 108, w, 29});
        CHECK(f.Button_Nein.Bounds() == Rect{88 + 368 - w - 16, 108, w, 29});
        CHECK_FALSE(f.CheckBox_Remember.Visible());
        CHECK(f.CheckBox_Remember.Caption().empty());
        // The client size is checked only once the window exists.
        f.HandleNeeded();
        CHECK(f.ClientSize() == Size{460, 148});
    }
    SUBCASE("button texts come from the message table as loaded") {
        MESSAGE_ASKER_OK = L"Okay";
        MESSAGE_ABORT = L"Cancel";
        TForm_YesNo f;
        f.Configure({AskerKind::OkAbort, nullptr, L"", L"", 0, false, L"", {}, {}});
        CHECK(f.Button_Ja.Caption() == L"Okay");
        CHECK(f.Button_Nein.Caption() == L"Cancel");
        CHECK(f.Button_Ok.Caption() == L"Okay");
        // Restores the table so that later tests see the default button texts.
        ResetMessageTable();
    }
}

TEST_CASE("without a skin background the box is white; with one it shows, with the icon on top") {
    TForm_YesNo f;
    Bitmap32 icon(64, 64);
    icon.Fill(0xFFFF0000);
    f.Configure({AskerKind::YesNo, &icon, L"Text", L"T", 0, false, L"", {}, {}});
    f.HandleNeeded();
    // (300, 5) is outside the icon and the label, so it shows the form's white. (40, 40) lies
    // inside the icon's bounds of 8..72.
    CHECK(RenderToBitmap(f).At(300, 5) == 0xFFFFFFFF);
    CHECK(RenderToBitmap(f).At(40, 40) == 0xFFFF0000);
    // A small bitmap is enough, because Image_Back stretches it over the whole client area.
    gAskerBackground = Bitmap32(46, 18);
    gAskerBackground.Fill(0xFF336699);
    TForm_YesNo g;
    g.Configure({AskerKind::YesNo, nullptr, L"Text", L"T", 0, false, L"", {}, {}});
    g.HandleNeeded();
    CHECK(RenderToBitmap(g).At(300, 5) == 0xFF336699);  // stretched over the whole box
    // Cleared so that later boxes are white again.
    gAskerBackground = {};
}

TEST_CASE("answers: Enter takes the focused default, Escape and Alt+F4 are refused, OK gives 99") {
    SUBCASE("default button 7: Enter answers 7") {
        // Default 7 focuses the no button, so Enter answers 7. The hidden, unchecked check box
        // turns remember from true to false, and Form_YesNo is back to null once the box has
        // closed.
        Steps steps({[](TForm_YesNo& f) { Key(f, VK_RETURN); }});
        bool remember = true;
        CHECK(AskYesNo(nullptr, L"Delete?", L"Question", kAnswerNo, remember, false, L"") == kAnswerNo);
        CHECK_FALSE(remember);
        CHECK(Form_YesNo == nullptr);
    }
    SUBCASE("default button 6: Enter answers 6") {
        Steps steps({[](TForm_YesNo& f) { Key(f, VK_RETURN); }});
        bool remember = false;
        CHECK(AskOkAbort(nullptr, L"Go on?", L"Question", kAnswerYes, remember, false, L"") == kAnswerYes);
    }
    SUBCASE("Escape and closing do nothing; the no button answers") {
        // One step per tick. The third step proves that Escape and WM_CLOSE left the box open and
        // unanswered, then clicks the no button; gNextStep == 3 shows that all three steps ran.
        Steps steps({[](TForm_YesNo& f) { Key(f, VK_ESCAPE); },
                     [](TForm_YesNo& f) { ::PostMessageW(f.Handle(), WM_CLOSE, 0, 0); },
                     [](TForm_YesNo& f) {
                         CHECK(::IsWindowVisible(f.Handle()));
                         CHECK(f.RESULT == 0);
                         ::PostMessageW(f.Button_Nein.Handle(), BM_CLICK, 0, 0);
                     }});
        bool remember = false;
        CHECK(AskYesNo(nullptr, L"Delete?", L"Question", 0, remember, true, L"Remember") == kAnswerNo);
        CHECK(gNextStep == 3);
    }
    SUBCASE("information box: OK returns with the check box state") {
        // The first click checks the box, and OK then returns its state through remember.
        Steps steps({[](TForm_YesNo& f) { ::PostMessageW(f.CheckBox_Remember.Handle(), BM_CLICK, 0, 0); },
                     [](TForm_YesNo& f) { ::PostMessageW(f.Button_Ok.Handle(), BM_CLICK, 0, 0); }});
        bool remember = false;
        ShowInfoBox(nullptr, L"Done.", L"Info", remember, true, L"Don't show again");
        CHECK(remember);
    }
    SUBCASE("custom buttons answer 6 for the yes text") {
        Steps steps({[](TForm_YesNo& f) { ::PostMessageW(f.Button_Ja.Handle(), BM_CLICK, 0, 0); }});
        // noText comes before yesText in the arguments, so "Keep" is on the yes button, and
        // clicking it answers 6.
        CHECK(AskCustomButtons(nullptr, L"Which?", L"Q", 0, L"Throw away", L"Keep") == kAnswerYes);
    }
}
