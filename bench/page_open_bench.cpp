// Page opening benchmark: every hosted page of the page table (the stand-in where a page is not built
// yet) is made as the module switch makes it — created, translated, skinned — and shown until painted;
// the slowest is compared with bare Win32 creating as many native child windows, with texts, in one
// top-level window and painting them, in the same run. Tearing down is outside the timed part.
// A page painted mostly in one window has a reference of next to nothing; so a second figure,
// ratio_text, compares it with bare Win32 opening one top-level window and painting in it as many
// strings as the page drew (anti-aliased GDI text, in as many windows as the page has).
#include <windows.h>

#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "core/environment.h"
#include "core/reg_key.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/skin_catalogue.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/translation.h"
#include "platform/forms/application.h"
#include "platform/graphics/gdiplus_text.h"
#include "platform/graphics/phase_timing.h"
#include "shell/fake_shell_services.h"
#include "shell/page_factory.h"
#include "shell/page_registry.h"

namespace {

constexpr int kRuns = 3;

BOOL CALLBACK CountOne(HWND, LPARAM counter) {
    ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

int CountWindows(HWND top) {
    int count = 1;
    EnumChildWindows(top, CountOne, reinterpret_cast<LPARAM>(&count));
    return count;
}

void Settle(HWND hwnd) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
}

// One opening of a page as the host makes it; seconds, and the number of windows it made.
// The shell services a page gets; boxes are answered at once (a page that asks is not what is measured).
FakeShellServices& Shell() {
    static FakeShellServices shell;
    return shell;
}

double OpenOnce(const PageInfo& page,
                int& windows,
                PhaseSeconds& phases,
                PhaseCounts& entries,
                int& strings) {
    const long long drawnBefore = DrawnStringCount();
    BeginPhaseTiming();
    const double start = NowSeconds();
    std::unique_ptr<Form> form = CreatePageForm(page, &Shell());
    form->SetClientSize(830, 581);
    form->Show();
    Settle(form->Handle());
    const double seconds = NowSeconds() - start;
    phases = EndPhaseTiming();
    entries = PhaseEntries();
    strings = static_cast<int>(DrawnStringCount() - drawnBefore);
    windows = CountWindows(form->Handle());
    form->Hide();
    form.reset();
    App().ProcessMessages();
    return seconds;
}

LRESULT CALLBACK BareProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Bare Win32: one top-level window and `windows - 1` labelled buttons, shown and painted.
double BareOnce(int windows) {
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = BareProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = L"PageOpenBare";
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                             L"Tahoma");
    const double start = NowSeconds();
    HWND top = CreateWindowExW(0, L"PageOpenBare", L"Bare", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 846,
                               620, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    for (int i = 1; i < windows; ++i) {
        const std::wstring text = L"Text " + std::to_wstring(i);
        HWND child = CreateWindowExW(0, L"BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                     8 + (i % 8) * 100, 8 + (i / 8) * 24, 95, 21, top,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(1000 + i)),
                                     GetModuleHandleW(nullptr), nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ShowWindow(top, SW_SHOW);
    Settle(top);
    const double seconds = NowSeconds() - start;
    DestroyWindow(top);
    DeleteObject(font);
    return seconds;
}

// The texts of the text reference: as long as the captions of a page.
const wchar_t* const kTexts[] = {L"Your system has not been checked yet.",
                                 L"Check now",
                                 L"Details",
                                 L"Registry cleaner",
                                 L"Speed up",
                                 L"Clean up"};

struct TextWindow {
    HFONT font = nullptr;
    int strings = 0;
};

LRESULT CALLBACK TextProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        const auto* text = reinterpret_cast<const TextWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (text) {
            HGDIOBJ old = SelectObject(dc, text->font);
            SetBkMode(dc, TRANSPARENT);
            for (int i = 0; i < text->strings; ++i) {
                const wchar_t* s = kTexts[i % std::size(kTexts)];
                TextOutW(dc, 8 + (i % 4) * 200, 8 + (i / 4) * 16 % 560, s, static_cast<int>(wcslen(s)));
            }
            SelectObject(dc, old);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Bare Win32 drawing text: one top-level window and `windows - 1` plain children, shown and painted,
// the top-level window drawing `strings` strings.
double BareTextOnce(int windows, int strings) {
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = TextProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = L"PageOpenBareText";
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    TextWindow text{CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                                0, L"Tahoma"),
                    strings};
    const double start = NowSeconds();
    HWND top = CreateWindowExW(0, L"PageOpenBareText", L"Bare", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                               846, 620, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(top, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&text));
    for (int i = 1; i < windows; ++i)
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 8 + (i % 8) * 100, 560, 95, 21, top,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(1000 + i)), GetModuleHandleW(nullptr),
                        nullptr);
    ShowWindow(top, SW_SHOW);
    Settle(top);
    const double seconds = NowSeconds() - start;
    DestroyWindow(top);
    DeleteObject(text.font);
    return seconds;
}

struct PageTime {
    std::wstring className;
    double seconds = 0;
    int windows = 1;
    int strings = 0;        // drawn through GDI+
    PhaseSeconds phases{};  // of the median run
    PhaseCounts entries{};
};

void PrintPhases(const PageTime& page) {
    std::fprintf(stderr, "page_open phases: %ls %.1f ms:", page.className.c_str(), page.seconds * 1000);
    for (int i = 0; i < static_cast<int>(OpenPhase::Count); ++i)
        std::fprintf(stderr, " %ls=%.1f/%d", PhaseName(static_cast<OpenPhase>(i)), page.phases[i] * 1000,
                     page.entries[i]);
    std::fprintf(stderr, " strings=%d\n", page.strings);
}

}  // namespace

int main() {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    // The program's runtime folders (language files, skins) lie in dist beside the benchmarks' folder.
    gProgramFolder += L"\\..\\dist";
    OleInitialize(nullptr);
    App();
    RegisterModulePages();
    gLanguageName = L"en-us";
    LoadLanguage(TranslationFolder(), gLanguageName);
    LoadSkinChoice(gSkinFolder);
    gStripeSkinner = std::make_unique<TStripeSkinner>();
    gStripeSkinner->LoadFromStripeFile(gSkinFolder + L"\\stripe.png");

    // The slowest page by its median opening time; where the time of the three slowest goes.
    std::vector<PageTime> pages;
    for (const PageInfo& page : AllPageClasses()) {
        if (page.kind == PageKind::Dialog)
            continue;
        std::vector<PageTime> runs;
        for (int run = 0; run < kRuns; ++run) {
            PageTime time{std::wstring(page.className)};
            time.seconds = OpenOnce(page, time.windows, time.phases, time.entries, time.strings);
            runs.push_back(time);
        }
        std::sort(runs.begin(), runs.end(),
                  [](const PageTime& a, const PageTime& b) { return a.seconds < b.seconds; });
        pages.push_back(runs[runs.size() / 2]);
        std::fprintf(stderr, "page_open: %ls %.1f ms, %d windows\n", pages.back().className.c_str(),
                     pages.back().seconds * 1000, pages.back().windows);
    }
    std::sort(pages.begin(), pages.end(),
              [](const PageTime& a, const PageTime& b) { return a.seconds > b.seconds; });
    for (std::size_t i = 0; i < pages.size() && i < 3; ++i)
        PrintPhases(pages[i]);
    const std::wstring slowest = pages.empty() ? L"" : pages[0].className;
    const double slowestSeconds = pages.empty() ? -1 : pages[0].seconds;
    const int slowestWindows = pages.empty() ? 1 : pages[0].windows;
    std::vector<double> bare;
    for (int run = 0; run < kRuns; ++run)
        bare.push_back(BareOnce(slowestWindows));
    std::sort(bare.begin(), bare.end());
    const int slowestStrings = pages.empty() ? 0 : pages[0].strings;
    std::vector<double> bareText;
    for (int run = 0; run < kRuns; ++run)
        bareText.push_back(BareTextOnce(slowestWindows, slowestStrings));
    std::sort(bareText.begin(), bareText.end());
    const double bareTextSeconds = bareText[bareText.size() / 2];
    char details[256];
    std::snprintf(
        details, sizeof details,
        "page=%ls windows=%d ours_ms=%.1f bare_ms=%.1f strings=%d bare_text_ms=%.1f ratio_text=%.3f",
        slowest.c_str(), slowestWindows, slowestSeconds * 1000, bare[bare.size() / 2] * 1000, slowestStrings,
        bareTextSeconds * 1000, bareTextSeconds > 0 ? slowestSeconds / bareTextSeconds : 0.0);
    PrintBench("page_open", slowestSeconds, bare[bare.size() / 2], details);
    gStripeSkinner.reset();
    OleUninitialize();
    return 0;
}
