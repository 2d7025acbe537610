// Form creation benchmark: a page of 300 controls created, translated (captions looked up by
// "Form.Component" key) and shown until painted, against a bare Win32 window that creates the same 300
// native child windows with the same texts. Tearing down (slow under Wine without a window manager)
// is outside the timed part.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_util.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"

namespace {

constexpr int kPerKind = 100;  // buttons, check boxes and edits: 300 controls
constexpr int kRuns = 5;

// Only kind 0, 1 or 2 is valid, the three kinds that every loop here walks.
const wchar_t* KindName(int kind) {
    static const wchar_t* kNames[] = {L"Button_", L"CheckBox_", L"Edit_"};
    return kNames[kind];
}

// The language file's texts for every control: what a translation engine hands the page.
const std::unordered_map<std::wstring, std::wstring>& Texts() {
    static const auto texts = [] {
        std::unordered_map<std::wstring, std::wstring> t;
        for (int kind = 0; kind < 3; ++kind)
            for (int i = 0; i < kPerKind; ++i) {
                std::wstring name = KindName(kind) + std::to_wstring(i);
                t[L"Form_Bench." + name] = L"Text " + name;
            }
        return t;
    }();
    return texts;
}

// Places ten controls a row, 95 pixels apart across and 24 down. Index 23 lands at x 293, y 56.
// The last row (indices 290 to 299) sits at y 704, which fits a 21-pixel control inside the
// 740-pixel client height.
void PlaceInGrid(int index, int& x, int& y) {
    x = 8 + (index % 10) * 95;
    y = 8 + (index / 10) * 24;
}

class BenchPage : public Form {
public:
    // The form name "Form_Bench" is the key prefix used in Texts(). Each control is handed to
    // Adopt and then used through the reference Adopt returns. Tag 1 marks the control for
    // Translate.
    BenchPage() : Form(nullptr, L"Form_Bench") {
        SetClientSize(960, 740);
        int index = 0;
        for (int kind = 0; kind < 3; ++kind)
            for (int i = 0; i < kPerKind; ++i, ++index) {
                std::wstring name = KindName(kind) + std::to_wstring(i);
                WinControl* c =
                    kind == 0   ? static_cast<WinControl*>(&Adopt(std::make_unique<Button>(this, name)))
                    : kind == 1 ? static_cast<WinControl*>(&Adopt(std::make_unique<CheckBox>(this, name)))
                                : static_cast<WinControl*>(&Adopt(std::make_unique<Edit>(this, name)));
                int x, y;
                PlaceInGrid(index, x, y);
                c->SetParent(this);
                c->SetBounds(x, y, 90, 21);
                c->Tag = 1;
            }
    }
    ~BenchPage() override { Destroy(); }
};

// Only components tagged 1 are looked up, by "form name.component name". A caption is set only
// when the key exists and the component is a Control.
void Translate(Form& form) {
    const auto& texts = Texts();
    for (Component* c : form.Components()) {
        if (c->Tag != 1)
            continue;
        auto it = texts.find(form.Name() + L"." + c->Name());
        if (it != texts.end())
            if (auto* control = dynamic_cast<Control*>(c))
                control->SetCaption(it->second);
    }
}

// UpdateWindow paints any pending update region at once, and GdiFlush sends out batched GDI work.
// Together they make the timed span end only after the window has actually drawn.
void Settle(HWND hwnd) {
    ::UpdateWindow(hwnd);
    ::GdiFlush();
}

// The clock covers construction, translation, showing and painting. Teardown and message
// processing happen after the time is taken. Sorting the five times and taking index 2 gives their
// median.
double TimeOurs() {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        double start = NowSeconds();
        auto page = std::make_unique<BenchPage>();
        Translate(*page);
        page->Show();
        Settle(page->Handle());
        times.push_back(NowSeconds() - start);
        page.reset();
        App().ProcessMessages();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

LRESULT CALLBACK BareProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

// The class and the font are set up before the loop, so neither is timed. The class stays
// registered for the rest of the process.
double TimeReference() {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = BareProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"BenchBare";
    ::RegisterClassW(&wc);
    HFONT font = ::CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                               0, L"Tahoma");
    const auto& texts = Texts();
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        double start = NowSeconds();
        // AdjustWindowRectEx grows the 960 by 740 client rectangle to the outer window size, so
        // the client area matches BenchPage's SetClientSize.
        RECT rc = {0, 0, 960, 740};
        ::AdjustWindowRectEx(&rc, WS_OVERLAPPEDWINDOW, FALSE, 0);
        HWND top =
            ::CreateWindowExW(0, wc.lpszClassName, L"Bare", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                              rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, instance, nullptr);
        int index = 0;
        for (int kind = 0; kind < 3; ++kind)
            for (int i = 0; i < kPerKind; ++i, ++index) {
                std::wstring name = KindName(kind) + std::to_wstring(i);
                // at() throws if the key is missing. The key here is built the same way Texts()
                // builds it.
                const std::wstring& text = texts.at(L"Form_Bench." + name);
                int x, y;
                PlaceInGrid(index, x, y);
                const wchar_t* cls = kind == 2 ? L"EDIT" : L"BUTTON";
                DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                              (kind == 0   ? BS_PUSHBUTTON
                               : kind == 1 ? BS_CHECKBOX
                                           : ES_AUTOHSCROLL);
                // Edits get the sunken client edge, and child ids run from 1000 to 1299.
                // WM_SETFONT with FALSE sets the font without redrawing, leaving the painting to
                // Settle.
                HWND child = ::CreateWindowExW(
                    kind == 2 ? WS_EX_CLIENTEDGE : 0, cls, text.c_str(), style, x, y, 90, 21, top,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(1000 + index)), instance, nullptr);
                ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            }
        ::ShowWindow(top, SW_SHOW);
        Settle(top);
        times.push_back(NowSeconds() - start);
        ::DestroyWindow(top);
    }
    ::DeleteObject(font);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

// App() is created before either timing, and the bare windows are timed first.
int main() {
    App();
    double reference = TimeReference();
    double ours = TimeOurs();
    char details[96];
    std::snprintf(details, sizeof details, "controls=%d ours_ms=%.1f", 3 * kPerKind, ours * 1000);
    PrintBench("form_create", ours, reference, details);
    return 0;
}
