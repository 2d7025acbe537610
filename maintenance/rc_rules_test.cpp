// maintenance/rc_rules_test.cpp — the registry optimizer's text rules.
#include "maintenance/rc_rules.h"

#include <doctest/doctest.h>

#include <cstdint>
#include <vector>

// Each path is checked against both rules. An empty path is neither excluded nor a drive path, and
// UNC, "%VAR%" and "@" forms are never drive paths.
TEST_CASE("paths never reported and the drive-path form") {
    struct Case {
        std::wstring_view path;
        bool excluded;
        bool drivePath;
    };
    const Case cases[] = {
        {L"C:\\Tools\\App.exe", false, true},
        {L"C:\\Windows\\System32\\ole32.dll", true, true},
        {L"C:\\x\\*.dll", true, true},
        {L"C:\\Program Files\\IncrediMail\\a.exe", true, true},
        {L"\\\\server\\share\\a.exe", false, false},
        {L"%SystemRoot%\\a.dll", false, false},
        {L"@shell32.dll,-1", false, false},
        {L"a.exe", false, false},
        {L"", false, false},
    };
    for (const Case& c : cases) {
        // Narrowing each wchar_t to char is enough here because every path in the table is ASCII.
        CAPTURE(std::string(c.path.begin(), c.path.end()));
        CHECK(IsExcludedFindingPath(c.path) == c.excluded);
        CHECK(HasDrivePathForm(c.path) == c.drivePath);
    }
}

// A ".png" location sets skip and stays unchanged. A location without "\" keeps its index and does
// not set skip.
TEST_CASE("icon index cut and first .EXE cut") {
    struct Case {
        std::wstring_view location;
        std::wstring_view path;
        bool skip;
    };
    const Case cases[] = {
        {L"C:\\Windows\\System32\\imageres.dll,-102", L"C:\\Windows\\System32\\imageres.dll", false},
        {L"C:\\x\\app.exe,0", L"C:\\x\\app.exe", false},
        {L"C:\\x\\icon.ico", L"C:\\x\\icon.ico", false},
        {L"C:\\x\\picture.png", L"C:\\x\\picture.png", true},
        {L"shell32.dll,3", L"shell32.dll,3", false},  // no "\": the cleaner looks it up
    };
    for (const Case& c : cases) {
        bool skip = false;
        CHECK(CutIconIndex(c.location, skip) == c.path);
        CHECK(skip == c.skip);
    }
    // The original case of ".Exe" is kept, and a text without ".EXE" gives empty.
    CHECK(CutAfterFirstExe(L"C:\\a\\b.Exe /x") == L"C:\\a\\b.Exe");
    CHECK(CutAfterFirstExe(L"C:\\a\\b.dll") == L"");
}

TEST_CASE("UserAssist names decode with ROT13") {
    CHECK(Rot13Decode(L"HRZR_EHACNGU:P:\\Gbbyf\\Ncc.rkr") == L"UEME_RUNPATH:C:\\Tools\\App.exe");
    // "n" and "m" wrap around the alphabet to "a" and "z"; digits, braces and "-" are unchanged.
    CHECK(Rot13Decode(L"{1234-nm}") == L"{1234-az}");
}

TEST_CASE("ARP cache records") {
    // Writes each character's low byte from offset 28, leaving high bytes zero. It stops before
    // overrunning `size`, so a 40-byte record holds six characters.
    auto record = [](std::wstring_view path, std::size_t size) {
        std::vector<std::uint8_t> bytes(size, 0);
        for (std::size_t i = 0; i < path.size() && 28 + 2 * i + 1 < size; ++i)
            bytes[28 + 2 * i] = static_cast<std::uint8_t>(path[i]);
        return bytes;
    };
    CHECK(ParseSlowInfoCachePath(record(L"C:\\App\\app.exe", 80)) == L"C:\\App\\app.exe");
    CHECK(ParseSlowInfoCachePath(record(L"C:\\App\\app.exe", 33)).empty());  // shorter than 34
    CHECK(ParseSlowInfoCachePath(record(L"\\\\srv\\app.exe", 80)).empty());  // byte 30 is not ':'
    const auto truncated = record(L"C:\\App\\application.exe", 40);          // runs to the end
    // Six characters fit, and the parser reads exactly those up to the end of the record.
    CHECK(ParseSlowInfoCachePath(truncated) == L"C:\\App");
}

TEST_CASE("firewall rule programs") {
    // The field ends at the next "|", or at the end of the text when it is last; "APP=" matches in
    // any case.
    CHECK(ParseFirewallRuleApp(L"v2.10|Action=Allow|App=C:\\Old\\old.exe|Name=x|") == L"C:\\Old\\old.exe");
    CHECK(ParseFirewallRuleApp(L"v2.10|Action=Allow|APP=C:\\Old\\last.exe") == L"C:\\Old\\last.exe");
    CHECK(ParseFirewallRuleApp(L"v2.10|Action=Allow|Name=x|").empty());
    CHECK(IsFirewallProgramPath(L"C:\\a\\b.exe"));
    CHECK_FALSE(IsFirewallProgramPath(L"%SystemRoot%\\system32\\svchost.exe"));
    // "C:\.exe" is 7 characters.
    CHECK_FALSE(IsFirewallProgramPath(L"C:\\.exe"));  // shorter than 8
    CHECK_FALSE(IsFirewallProgramPath(L"C:\\a\\b.dll"));
}

// The dotted folder name is ignored because only the last component is searched. ".dll" followed
// by "," does not count, and a name without an extension is kept.
TEST_CASE("MuiCache names lose the suffix after the program's extension") {
    struct Case {
        std::wstring_view name;
        std::wstring_view path;
    };
    const Case cases[] = {
        {L"C:\\Tools\\App.exe.FriendlyAppName", L"C:\\Tools\\App.exe"},
        {L"C:\\Tools\\App.exe.ApplicationCompany", L"C:\\Tools\\App.exe"},
        {L"C:\\Tools\\App.exe", L"C:\\Tools\\App.exe"},
        {L"C:\\My.exe.files\\Run.exe.FriendlyAppName", L"C:\\My.exe.files\\Run.exe"},
        {L"@C:\\Windows\\system32\\shell32.dll,-22069", L"@C:\\Windows\\system32\\shell32.dll,-22069"},
        {L"LangID", L"LangID"},
    };
    for (const Case& c : cases)
        CHECK(StripMuiCacheSuffix(c.name) == c.path);
}

TEST_CASE("names with embedded NULs are not addressable") {
    CHECK(IsAddressableName(L"abc"));
    // The explicit length keeps the NUL inside the view; the literal alone would end at it.
    CHECK_FALSE(IsAddressableName(std::wstring_view(L"a\0b", 3)));
}
