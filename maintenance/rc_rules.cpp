// maintenance/rc_rules.cpp — the registry optimizer's text rules.
#include "maintenance/rc_rules.h"

#include <array>
#include <cwctype>

// ASCII letters are shifted directly. Characters from 0x80 up go through towupper. The length
// never changes, which callers rely on to index the original text.
std::wstring RcUpper(std::wstring_view text) {
    std::wstring upper(text);
    for (wchar_t& c : upper) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
        else if (c >= 0x80)
            c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
    }
    return upper;
}

// Comparing sizes first saves upper-casing strings that cannot be equal.
bool RcEqualNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && RcUpper(a) == RcUpper(b);
}

bool RcContains(std::wstring_view text, std::wstring_view part) {
    return text.find(part) != std::wstring_view::npos;
}

// substr clamps, so a text shorter than the prefix just compares unequal.
bool RcStartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool RcEndsWith(std::wstring_view text, std::wstring_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The path is upper-cased once and searched for fixed upper-case fragments. "?" or "*" anywhere
// also excludes it.
bool IsExcludedFindingPath(std::wstring_view fullPath) {
    if (fullPath.empty())
        return false;
    static constexpr std::array<std::wstring_view, 8> kNever = {
        L"\\INCREDIMAIL\\", L"\\VBE\\",     L"\\ETRUST", L"\\UMXEVENTCLI.DLL",
        L"\\UMXXMLSDP.DLL", L"\\OLE32.DLL", L"?",        L"*",
    };
    const std::wstring upper = RcUpper(fullPath);
    for (std::wstring_view part : kNever) {
        if (RcContains(upper, part))
            return true;
    }
    return false;
}

bool HasDrivePathForm(std::wstring_view path) {
    return path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
}

// Both "{" and "INSTALLER" must appear, anywhere. A library path followed by "\" (such as
// "C:\x\lib.dll\1") also counts.
bool IsPathThroughFile(std::wstring_view cleanedPath) {
    const std::wstring upper = RcUpper(cleanedPath);
    if (RcContains(upper, L"{") && RcContains(upper, L"INSTALLER"))
        return true;
    return RcContains(upper, L".DLL\\") || RcContains(upper, L".EXE\\") || RcContains(upper, L".ICO\\");
}

// ROT13 is its own inverse, so one routine serves to decode.
std::wstring Rot13Decode(std::wstring_view text) {
    std::wstring decoded(text);
    for (wchar_t& c : decoded) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(L'a' + (c - L'a' + 13) % 26);
        else if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(L'A' + (c - L'A' + 13) % 26);
    }
    return decoded;
}

// A path without "\" or ending in "\" returns unchanged with skip false. Extensions are found by
// containment, not only at the end.
std::wstring CutIconIndex(std::wstring_view location, bool& skip) {
    skip = false;
    std::wstring text(location);
    const size_t slash = text.rfind(L'\\');
    if (slash == std::wstring::npos || slash + 1 >= text.size())
        return text;
    const std::wstring last = RcUpper(std::wstring_view(text).substr(slash + 1));
    static constexpr std::array<std::wstring_view, 4> kTypes = {L".DLL", L".OCX", L".ICO", L".EXE"};
    bool named = false;
    for (std::wstring_view type : kTypes)
        named = named || RcContains(last, type);
    if (!named) {
        skip = true;
        return text;
    }
    // Each extension followed by "," cuts the index once; several would cut it again, as stored
    // locations never hold more than one, the first cut is the one that matters.
    for (std::wstring_view type : kTypes) {
        if (!RcContains(last, std::wstring(type) + L","))
            continue;
        const size_t comma = last.rfind(L',');
        // For "C:\x\app.exe,0": last is "APP.EXE,0" (9), the comma is at 7, the cut is 2, and the
        // result is "C:\x\app.exe".
        const size_t cut = last.size() - comma;  // the index and its comma
        if (cut <= text.size())
            text.resize(text.size() - cut);
        break;
    }
    return text;
}

// The search runs on an upper copy, but the original case is returned: "C:\a\b.Exe /x" finds
// ".EXE" at 6 and keeps 10 characters.
std::wstring CutAfterFirstExe(std::wstring_view text) {
    const size_t at = RcUpper(text).find(L".EXE");
    if (at == std::wstring::npos)
        return {};
    return std::wstring(text.substr(0, at + 4));
}

std::wstring ParseSlowInfoCachePath(std::span<const std::uint8_t> data) {
    if (data.size() < 34 || data[30] != 0x3A)
        return {};
    std::wstring path;
    // Takes every second byte as a character. It stops at a zero byte, or when fewer than two
    // bytes remain, so a record cut short yields a shorter path.
    for (size_t at = 28; at + 1 < data.size(); at += 2) {
        if (data[at] == 0)
            break;
        path.push_back(static_cast<wchar_t>(data[at]));
    }
    return path;
}

std::wstring ParseFirewallRuleApp(std::wstring_view rule) {
    // The offset from the upper copy applies to `rule`, whose value keeps its case; 5 is the
    // length of "|APP=".
    const size_t at = RcUpper(rule).find(L"|APP=");
    if (at == std::wstring::npos)
        return {};
    const std::wstring_view rest = rule.substr(at + 5);
    return std::wstring(rest.substr(0, rest.find(L'|')));
}

bool IsFirewallProgramPath(std::wstring_view app) {
    // "C:\a.exe" is the shortest accepted, at exactly 8 characters.
    return app.size() >= 8 && HasDrivePathForm(app) && RcEndsWith(RcUpper(app), L".EXE");
}

std::wstring StripMuiCacheSuffix(std::wstring_view name) {
    static constexpr std::array<std::wstring_view, 10> kExtensions = {
        L".EXE", L".DLL", L".COM", L".BAT", L".CMD", L".SCR", L".CPL", L".MSC", L".MSI", L".LNK",
    };
    const std::wstring upper = RcUpper(name);
    // Only the last path component: folders may carry such extensions in their names.
    const size_t slash = upper.rfind(L'\\');
    const size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    size_t best = std::wstring::npos;
    for (std::wstring_view ext : kExtensions) {
        // An occurrence followed by anything other than "." or the end is skipped and the search
        // goes on. The first fitting one ends the search for that extension.
        for (size_t at = upper.find(ext, start); at != std::wstring::npos; at = upper.find(ext, at + 1)) {
            const size_t end = at + ext.size();
            if (end == upper.size() || upper[end] == L'.') {
                // The earliest end over all extensions wins, so the name is cut right after the
                // program's own extension.
                if (best == std::wstring::npos || end < best)
                    best = end;
                break;
            }
        }
    }
    if (best == std::wstring::npos)
        return std::wstring(name);
    return std::wstring(name.substr(0, best));
}
