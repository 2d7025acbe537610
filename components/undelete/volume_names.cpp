// components/undelete/volume_names.cpp — making untrusted names from a volume safe as file names.
#include "components/undelete/volume_names.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace {
// Characters below 0x20, DEL, both separators, the colon, wildcards, the quote, the angle brackets
// and the pipe.
bool IsForbidden(wchar_t c) {
    if (c < 0x20 || c == 0x7F)
        return true;
    switch (c) {
        case L'\\':
        case L'/':
        case L':':
        case L'*':
        case L'?':
        case L'"':
        case L'<':
        case L'>':
        case L'|':
            return true;
        default:
            return false;
    }
}

// Only a to z are upper-cased, whatever the locale.
wchar_t AsciiUpper(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$, whatever follows a point.
bool IsDeviceName(std::wstring_view name) {
    // The stem is the text before the first point with trailing spaces removed, so "nul .txt" and
    // "Con.tar.gz" both match.
    std::wstring stem;
    for (wchar_t c : name) {
        if (c == L'.')
            break;
        stem.push_back(AsciiUpper(c));
    }
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    static constexpr std::array<std::wstring_view, 6> kPlain = {L"CON", L"PRN",    L"AUX",
                                                                L"NUL", L"CONIN$", L"CONOUT$"};
    if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end())
        return true;
    // "COM1" and "LPT9" match; "COM0" and "COM10" do not.
    if (stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0)) {
        const wchar_t digit = stem[3];
        // The superscript digits count as well.
        return (digit >= L'1' && digit <= L'9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    return false;
}
}  // namespace

// Valid surrogate pairs are copied as two units; an unpaired high or low surrogate becomes "_"
// like a forbidden character.
std::wstring SafeEntryName(std::wstring_view name) {
    std::wstring safe;
    safe.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
            safe.push_back(c);
            safe.push_back(name[++i]);
        } else if (high || low || IsForbidden(c)) {
            safe.push_back(L'_');
        } else {
            safe.push_back(c);
        }
    }
    // The system drops trailing points and spaces, so "a." would land on "a".
    while (!safe.empty() && (safe.back() == L'.' || safe.back() == L' '))
        safe.pop_back();
    // Names made only of points or spaces, such as "." or "..", are empty by now and become "_".
    if (safe.empty())
        safe = L"_";
    // "con.txt" becomes "_con.txt".
    if (IsDeviceName(safe))
        safe.insert(safe.begin(), L'_');
    // Cutting at 255 may split a pair, so a trailing high surrogate becomes "_"; trimming again
    // keeps at least one character.
    if (safe.size() > 255) {
        safe.resize(255);
        if (safe.back() >= 0xD800 && safe.back() <= 0xDBFF)
            safe.back() = L'_';
        while (safe.size() > 1 && (safe.back() == L'.' || safe.back() == L' '))
            safe.pop_back();
    }
    return safe;
}

// Reads units little-endian code units, so p must hold 2 * units bytes.
std::wstring Utf16LeText(const std::uint8_t* p, std::size_t units) {
    std::wstring text(units, L'\0');
    for (std::size_t i = 0; i < units; ++i)
        text[i] = static_cast<wchar_t>(Le16(p + 2 * i));
    return text;
}
