// maintenance/rc_rules.h — the registry optimizer's text rules: which paths are never reported,
// the drive-path form, the decoders of UserAssist names, ARP cache records, firewall rules and
// MuiCache names, and the icon-index cut. Pure: no registry, no files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Upper case as the registry compares names (every letter the C library knows).
[[nodiscard]] std::wstring RcUpper(std::wstring_view text);
[[nodiscard]] bool RcEqualNoCase(std::wstring_view a, std::wstring_view b);
[[nodiscard]] bool RcContains(std::wstring_view text, std::wstring_view part);  // case-sensitive
[[nodiscard]] bool RcStartsWith(std::wstring_view text, std::wstring_view prefix);
[[nodiscard]] bool RcEndsWith(std::wstring_view text, std::wstring_view suffix);

// Paths of components that must never be touched, and wildcard texts: no finding is made.
[[nodiscard]] bool IsExcludedFindingPath(std::wstring_view fullPath);

// Characters 2 and 3 are ":\" (a drive letter path); anything else (relative, UNC, "%VAR%",
// "@resource") is never tested.
[[nodiscard]] bool HasDrivePathForm(std::wstring_view path);

// Cleaned paths that go through a file (a resource inside a library) or name an installer
// cache entry become empty.
[[nodiscard]] bool IsPathThroughFile(std::wstring_view cleanedPath);

// Letters a-z and A-Z moved 13 places; everything else unchanged.
[[nodiscard]] std::wstring Rot13Decode(std::wstring_view text);

// "C:\x\lib.dll,-102" → "C:\x\lib.dll": cuts the index after the last "," of the last path
// component when that component names a .DLL, .OCX, .ICO or .EXE. `skip` is set when the text holds
// a "\" but its last component names none of those (the entry is not examined).
[[nodiscard]] std::wstring CutIconIndex(std::wstring_view location, bool& skip);

// The text up to and including the first ".EXE" (upper-case search); empty without one.
[[nodiscard]] std::wstring CutAfterFirstExe(std::wstring_view text);

// The program path stored in an ARP cache "SlowInfoCache" record: UTF-16 from offset 28 when the
// record has at least 34 bytes and byte 30 is ':'; low bytes only, up to the first unit whose
// low byte is 0. Empty otherwise.
[[nodiscard]] std::wstring ParseSlowInfoCachePath(std::span<const std::uint8_t> data);

// The program of a firewall rule text: after "|APP=" (any case) up to the next "|" or the end;
// empty without the field.
[[nodiscard]] std::wstring ParseFirewallRuleApp(std::wstring_view rule);
// A firewall program is tested only as a plain drive path of at least 8 characters ending in ".EXE".
[[nodiscard]] bool IsFirewallProgramPath(std::wstring_view app);

// A MuiCache value name is a program path, on Windows 10 followed by ".FriendlyAppName" or
// ".ApplicationCompany": the text up to the end of the program's extension (".EXE", ".DLL",
// ".COM", ".BAT", ".CMD", ".SCR", ".CPL", ".MSC", ".MSI", ".LNK" followed by "." or the end of
// the name), else the name unchanged.
[[nodiscard]] std::wstring StripMuiCacheSuffix(std::wstring_view name);

// A key or value name the registry API can address: no embedded NUL.
[[nodiscard]] inline bool IsAddressableName(std::wstring_view name) {
    return name.find(L'\0') == std::wstring_view::npos;
}
