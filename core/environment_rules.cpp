/*
 * Pure helpers the environment globals are computed from; each takes plain values and reads no
 * system state.
 */
#include "core/environment_rules.h"

#include "core/number_text.h"
#include "core/strings.h"

WindowsVersionFacts ClassifyWindowsVersion(unsigned major, unsigned minor, std::wstring_view productName) {
    WindowsVersionFacts facts;
    facts.isWin7OrLater = major > 6 || (major >= 6 && minor >= 1);
    facts.isWin8OrLater = major > 6 || (major >= 6 && minor >= 2);
    if (major == 5 && minor == 1)
        facts.name = L"Windows XP";
    else if (major == 6 && minor == 0)
        facts.name = L"Windows Vista";
    else if (major == 6 && minor == 1)
        facts.name = L"Windows 7";
    else if (major == 6 && minor == 2)
        facts.name = L"Windows 8";
    else if (major == 6 && minor >= 3)
        facts.name = L"Windows 10";
    // A reported 6.2 or higher is renamed Windows 10 only when the upper-cased ProductName
    // contains "WINDOWS 10". Otherwise 6.2 stays Windows 8, and 6.3 or higher keeps the name given
    // above.
    if (major == 6 && minor >= 2) {
        if (UpperAscii(productName).find(L"WINDOWS 10") != std::wstring::npos) {
            facts.name = L"Windows 10";
            facts.isWin8OrLater = true;
            facts.isWin10 = true;
        }
    }
    return facts;
}

std::wstring UserTempFolderFrom(std::wstring_view localAppData, unsigned major) {
    if (localAppData.empty())
        return {};
    size_t cut = localAppData.rfind(L'\\');
    std::wstring folder(localAppData.substr(0, cut == std::wstring_view::npos ? localAppData.size() : cut));
    folder += major < 6 ? L"\\TEMP" : L"\\Local\\Temp";
    return folder;
}

int IEMajorVersionFrom(std::wstring_view version, int fallback) {
    size_t dot = version.find(L'.');
    if (dot == std::wstring_view::npos)
        return fallback;
    return ParseInt32(version.substr(0, dot)).value_or(fallback);
}

std::wstring FolderOfPath(std::wstring_view path) {
    size_t cut = path.rfind(L'\\');
    return std::wstring(cut == std::wstring_view::npos ? std::wstring_view() : path.substr(0, cut));
}

std::int64_t SnapToMultiple(std::int64_t count, std::int64_t unit, std::int64_t value) noexcept {
    if (count == 0 || unit == 0 || value == 0)
        return value;
    // The loop walks the first count multiples and stops once m - 1 passes value. With unit 1024
    // and value 8191, i = 8 gives m 8192 and m - 1 == value, so 8192 is returned; this needs count
    // to be at least 8.
    for (std::int64_t i = 1; i <= count; ++i) {
        const std::int64_t m = unit * i;
        if (m - 1 > value)
            return value;
        if (m - 1 == value || m + 1 == value)
            return m;
    }
    return value;
}
