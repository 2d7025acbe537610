// core/environment_rules.h — the pure rules behind the environment globals: Windows version flags
// and name, the user's temporary folder, the Internet Explorer version, the program folder, and
// the snapping of memory sizes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct WindowsVersionFacts {
    bool isWin7OrLater = false;
    bool isWin8OrLater = false;
    bool isWin10 = false;
    std::wstring name = L"Windows";
};

// From the version the system reports to the program (8.1 and 10 report 6.2, as the manifest
// declares no newer compatibility) and the registry's ProductName, which tells Windows 10 apart.
[[nodiscard]] WindowsVersionFacts ClassifyWindowsVersion(unsigned major,
                                                         unsigned minor,
                                                         std::wstring_view productName);

// The user's temporary folder from the local application-data folder: its last component cut,
// then "\TEMP" before Vista (major < 6) or "\Local\Temp" from Vista on; empty for an empty input.
[[nodiscard]] std::wstring UserTempFolderFrom(std::wstring_view localAppData, unsigned major);

// The major version before the first "." of Internet Explorer's Version value; `fallback` when
// there is no "." or the part is no number.
[[nodiscard]] int IEMajorVersionFrom(std::wstring_view version, int fallback);

// The executable's folder without the trailing "\".
[[nodiscard]] std::wstring FolderOfPath(std::wstring_view path);

// Moves `value` onto a whole multiple of `unit` when it lies one off one of the first `count`
// multiples (a reported 8191 MB becomes 8192 MB); otherwise, or when an argument is 0, `value`.
[[nodiscard]] std::int64_t SnapToMultiple(std::int64_t count, std::int64_t unit, std::int64_t value) noexcept;
