// components/pel_inet2/pel_inet2.cpp — our stand-in for the maker's client library: it accepts every call
// the program makes, offers a small internet menu, and logs each call for the tests. It talks to no
// server and shows no dialog.
#include "components/pel_inet2/pel_inet2.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <string>

namespace {

// Serializes the open, append and close in Log, so lines from calls on different threads do not
// interleave in the file.
std::mutex gLogLock;

// One line per call, appended to the file PEL_INET2_LOG names; nothing when it is unset.
void Log(const std::wstring& line) noexcept {
    // The catch swallows any failure to allocate or convert, so a noexcept export never terminates
    // the process; the line is just dropped.
    try {
        wchar_t path[MAX_PATH];
        // GetEnvironmentVariableW returns 0 when the variable is unset, and the size it needs (at
        // least MAX_PATH) when the value does not fit. Both cases skip logging, so a truncated
        // path is never opened.
        DWORD n = GetEnvironmentVariableW(L"PEL_INET2_LOG", path, MAX_PATH);
        if (n == 0 || n >= MAX_PATH)
            return;
        std::lock_guard<std::mutex> hold(gLogLock);
        // The file is opened and closed on every call, so each line is complete on disk once the
        // call returns. Binary mode keeps the explicit CR LF from being translated again.
        FILE* f = _wfopen(path, L"ab");
        if (!f)
            return;
        // The first call only measures the UTF-8 byte count and the second fills a string of
        // exactly that size; for L"pinet_Init(1)" both give 13 bytes.
        int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0,
                                       nullptr, nullptr);
        std::string utf8(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), size,
                            nullptr, nullptr);
        utf8 += "\r\n";
        std::fwrite(utf8.data(), 1, utf8.size(), f);
        std::fclose(f);
    } catch (...) {
    }
}

// A null argument prints as "(null)" instead of being dereferenced, so the call still leaves a
// line.
std::wstring Text(const wchar_t* text) {
    return text ? std::wstring(text) : std::wstring(L"(null)");
}

std::wstring Number(long long value) {
    return std::to_wstring(value);
}

// A handle is logged only as present or absent, never by its value.
std::wstring Window(HWND window) {
    return window ? L"window" : L"0";
}

struct MenuItem {
    const wchar_t* text;  // empty: a separator
    int id;
};
// The internet menu (menu 1): two entries and a separator.
constexpr MenuItem kMenu[] = {
    {L"Check for updates", 101},
    {L"", 0},
    {L"Information channels", 102},
};
// The separator counts as an item, so the menu reports 3 items with indices 0 to 2.
constexpr int kMenuCount = sizeof kMenu / sizeof kMenu[0];

// Only menu 1 exists. Any other menu, or an index outside 0..2, is rejected, and the callers then
// answer an empty text, id 0 or no icon.
bool ValidItem(int menu, int index) {
    return menu == 1 && index >= 0 && index < kMenuCount;
}

// PEL_INET2_MENU_ANSWERS=garbage makes the menu calls answer nonsense (a huge count, texts of 100000
// characters, icon handles that are none); =nothing makes them answer nothing (count 0).
int MenuAnswers() {
    // A value of 16 characters or more makes GetEnvironmentVariableW report the size it needs (16
    // or more), and the mode falls back to normal answers.
    wchar_t value[16] = {};
    DWORD n = GetEnvironmentVariableW(L"PEL_INET2_MENU_ANSWERS", value, 16);
    if (n == 0 || n >= 16)
        return 0;
    if (std::wcscmp(value, L"garbage") == 0)
        return 1;
    if (std::wcscmp(value, L"nothing") == 0)
        return 2;
    // 0 means normal answers, 1 garbage and 2 nothing; an unrecognized value also gives 0.
    return 0;
}

}  // namespace

#define PINET_EXPORT extern "C" __declspec(dllexport)

PINET_EXPORT int PINET_API pinet_Init(int mode) {
    Log(L"pinet_Init(" + Number(mode) + L")");
    return 1;
}
PINET_EXPORT void PINET_API pinet_SetBaseFolder(const wchar_t* folder) {
    Log(L"pinet_SetBaseFolder(" + Text(folder) + L")");
}
PINET_EXPORT void PINET_API pinet_SetProductID(const wchar_t* id) {
    Log(L"pinet_SetProductID(" + Text(id) + L")");
}
PINET_EXPORT void PINET_API pinet_SetProductVersion(const wchar_t* version) {
    Log(L"pinet_SetProductVersion(" + Text(version) + L")");
}
PINET_EXPORT void PINET_API pinet_SetProductName(const wchar_t* name) {
    Log(L"pinet_SetProductName(" + Text(name) + L")");
}
PINET_EXPORT void PINET_API pinet_SetProductLang(const wchar_t* locale) {
    Log(L"pinet_SetProductLang(" + Text(locale) + L")");
}
PINET_EXPORT void PINET_API pinet_SetRegistryKey(int root, const wchar_t* key) {
    // root is cast to unsigned before widening, so a high-bit root such as 0x80000001 logs as
    // 2147483649 rather than as a negative number.
    Log(L"pinet_SetRegistryKey(" + Number(static_cast<unsigned>(root)) + L"," + Text(key) + L")");
}
PINET_EXPORT void PINET_API pinet_SetUserRegistryKey(int root, const wchar_t* key) {
    Log(L"pinet_SetUserRegistryKey(" + Number(static_cast<unsigned>(root)) + L"," + Text(key) + L")");
}
PINET_EXPORT void PINET_API pinet_SetSystemRegistryKey(int root, const wchar_t* key) {
    Log(L"pinet_SetSystemRegistryKey(" + Number(static_cast<unsigned>(root)) + L"," + Text(key) + L")");
}
PINET_EXPORT void PINET_API pinet_InitAnalyticsManager() {
    Log(L"pinet_InitAnalyticsManager()");
}
// Only logs and reports 1; no check is started.
PINET_EXPORT int PINET_API pinet_StartAllChecks(HWND window) {
    Log(L"pinet_StartAllChecks(" + Window(window) + L")");
    return 1;
}
PINET_EXPORT void PINET_API pinet_AnalyticsManagerAddFeature(const wchar_t* feature, int count) {
    Log(L"pinet_AnalyticsManagerAddFeature(" + Text(feature) + L"," + Number(count) + L")");
}
// This call, the information-channel configuration and the problem report each log and return 0
// without showing anything.
PINET_EXPORT int PINET_API pinet_StartAnalyticsConfig(HWND window) {
    Log(L"pinet_StartAnalyticsConfig(" + Window(window) + L")");
    return 0;
}
PINET_EXPORT int PINET_API pinet_StartInfoChannelsConfig(HWND window) {
    Log(L"pinet_StartInfoChannelsConfig(" + Window(window) + L")");
    return 0;
}
PINET_EXPORT int PINET_API pinet_ProblemReportSend(HWND window) {
    Log(L"pinet_ProblemReportSend(" + Window(window) + L")");
    return 0;
}
// Garbage mode answers 0x7FFFFFFF and nothing mode 0; otherwise menu 1 answers 3 and every other
// menu 0.
PINET_EXPORT int PINET_API pinet_GetMenuItemsCount(int menu) {
    Log(L"pinet_GetMenuItemsCount(" + Number(menu) + L")");
    switch (MenuAnswers()) {
        case 1:
            return 0x7FFFFFFF;
        case 2:
            return 0;
        default:
            return menu == 1 ? kMenuCount : 0;
    }
}
// The caller frees the text with pinet_FreeWideString.
PINET_EXPORT wchar_t* PINET_API pinet_GetMenuItemsText(int menu, int index) {
    Log(L"pinet_GetMenuItemsText(" + Number(menu) + L"," + Number(index) + L")");
    // In garbage mode this builds 100000 copies of one character; otherwise the string stays empty
    // and the table text is chosen.
    const std::wstring garbage(MenuAnswers() == 1 ? 100000 : 0, L'\x263A');
    const wchar_t* text = !garbage.empty()         ? garbage.c_str()
                          : ValidItem(menu, index) ? kMenu[index].text
                                                   : L"";
    // The copy includes the terminator and lives in malloc memory, so pinet_FreeWideString can
    // free it; the separator gives a buffer that holds only the terminator. If allocation fails,
    // null is returned.
    size_t n = std::wcslen(text) + 1;
    auto* copy = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
    if (copy)
        std::wmemcpy(copy, text, n);
    return copy;
}
PINET_EXPORT int PINET_API pinet_GetMenuItemsID(int menu, int index) {
    Log(L"pinet_GetMenuItemsID(" + Number(menu) + L"," + Number(index) + L")");
    // Index 0 answers 101, the separator 0 and index 2 answers 102; invalid items also answer 0.
    return ValidItem(menu, index) ? kMenu[index].id : 0;
}
PINET_EXPORT HICON PINET_API pinet_GetMenuItemsImage(int menu, int index) {
    Log(L"pinet_GetMenuItemsImage(" + Number(menu) + L"," + Number(index) + L")");
    // Garbage mode invents handle values 0x1234 + index that refer to no loaded icon.
    if (MenuAnswers() == 1)
        return reinterpret_cast<HICON>(static_cast<INT_PTR>(0x1234 + index));
    // Only the first entry has an icon, the system information icon; the separator and the second
    // entry get null.
    return ValidItem(menu, index) && index == 0 ? LoadIconW(nullptr, IDI_INFORMATION) : nullptr;
}
PINET_EXPORT int PINET_API pinet_ProcessMenuItem(HWND window, int id) {
    Log(L"pinet_ProcessMenuItem(" + Window(window) + L"," + Number(id) + L")");
    // _wtoi parses the value, so "7x" answers 7 and "abc" answers 0; an unset variable or one of
    // 16 characters or more also answers 0.
    wchar_t value[16];
    DWORD n = GetEnvironmentVariableW(L"PEL_INET2_MENU_RESULT", value, 16);
    return n > 0 && n < 16 ? _wtoi(value) : 0;
}
PINET_EXPORT void PINET_API pinet_OpenLinkTargetInBrowser(const wchar_t* target,
                                                          const wchar_t* productId,
                                                          const wchar_t* version,
                                                          int flags,
                                                          const wchar_t* locale,
                                                          const wchar_t* query) {
    // Only logs the six arguments; no browser is opened.
    Log(L"pinet_OpenLinkTargetInBrowser(" + Text(target) + L"," + Text(productId) + L"," + Text(version) +
        L"," + Number(flags) + L"," + Text(locale) + L"," + Text(query) + L")");
}
PINET_EXPORT void PINET_API pinet_FreeWideString(wchar_t* text) {
    // Releases texts from pinet_GetMenuItemsText, whose malloc it pairs with; free of a null
    // pointer does nothing.
    std::free(text);
}
PINET_EXPORT int PINET_API pinet_Shutdown(HWND window) {
    Log(L"pinet_Shutdown(" + Window(window) + L")");
    return 1;
}
PINET_EXPORT void PINET_API pinet_Destroy() {
    Log(L"pinet_Destroy()");
}
