/*
 * Table-driven doctest cases for the autostart text rules. Each table row pairs an input with its
 * expected result, and CAPTURE attaches the input to any failed CHECK.
 */
#include "performance/autostart_rules.h"

#include <doctest/doctest.h>

TEST_CASE("the name a shortcut row shows") {
    const struct {
        std::wstring_view path, name;
    } cases[] = {
        {L"C:\\Start\\Tool.lnk", L"Tool"},
        {L"C:\\Start\\Tool.v2.lnk", L"Tool"},  // cut at the first dot
        {L"C:\\Start.d\\noext", L"noext"},     // a dot in the folder does not count
        {L"Tool.lnk", L"Tool"},
        {L"C:\\Start\\.lnk", L""},
    };
    for (const auto& c : cases) {
        // Narrows each wide character to char only for the failure report; the inputs here are
        // ASCII.
        CAPTURE(std::string(c.path.begin(), c.path.end()));
        CHECK(ShortcutDisplayName(c.path) == c.name);
    }
}

// Covers unquoted and quoted RUNDLL32 paths, a library path with a space, a line without an entry
// point, nothing after RUNDLL32.EXE, and a line that does not run RUNDLL32.
TEST_CASE("the library behind a RUNDLL32 command line") {
    const struct {
        std::wstring_view command, library;
    } cases[] = {
        {L"RUNDLL32.EXE SHELL32.DLL,Control_RunDLL", L"SHELL32.DLL"},
        {L"C:\\WINDOWS\\SYSTEM32\\RUNDLL32.EXE C:\\APP\\HOOK.DLL,Start 1", L"C:\\APP\\HOOK.DLL"},
        {L"\"C:\\WINDOWS\\SYSTEM32\\RUNDLL32.EXE\" \"C:\\MY APP\\HOOK.DLL\",Start", L"C:\\MY APP\\HOOK.DLL"},
        {L"RUNDLL32.EXE C:\\APP\\PLAIN.DLL", L"C:\\APP\\PLAIN.DLL"},  // no entry point: kept whole
        {L"RUNDLL32.EXE", L""},
        {L"C:\\APP\\TOOL.EXE", L""},  // not a RUNDLL32 line
    };
    for (const auto& c : cases) {
        CAPTURE(std::string(c.command.begin(), c.command.end()));
        CHECK(RundllLibraryFromCommand(c.command) == c.library);
    }
}

// The folder is given in mixed case and without a trailing backslash. The lower-case quoted
// command checks the case folding and the leading-quote skip, and the CXOld row checks the
// appended backslash.
TEST_CASE("the program's own entries") {
    const struct {
        std::wstring_view command;
        bool own;
    } cases[] = {
        {L"C:\\Program Files\\CX\\CX2016.exe -x", true},  {L"\"c:\\program files\\cx\\tray.exe\"", true},
        {L"C:\\Program Files\\CXOld\\CX2016.exe", false},  // a sibling folder with the same start
        {L"C:\\Program Files\\Other\\x.exe", false},      {L"", false},
    };
    for (const auto& c : cases) {
        CAPTURE(std::string(c.command.begin(), c.command.end()));
        CHECK(IsOwnAutostartCommand(c.command, L"C:\\Program Files\\CX") == c.own);
    }
    // An empty program folder claims no command at all.
    CHECK_FALSE(IsOwnAutostartCommand(L"C:\\x.exe", L""));
}

// The 1.59f/1.60f pair pins the limit at 1.6 compared in double; the last four rows each break one
// other condition.
TEST_CASE("an entry the community finds useless") {
    const struct {
        bool active, untouchable, exception;
        int count;
        float average;
        bool unneeded;
    } cases[] = {
        {true, false, false, 3, 1.59f, true},
        {true, false, false, 3, 1.60f, false},  // 1.60f lies just above 1.6
        {true, false, false, 2, 1.0f, false},   // too few votes
        {false, false, false, 9, 1.0f, false},  // disabled already
        {true, true, false, 9, 1.0f, false},
        {true, false, true, 9, 1.0f, false},
    };
    // Each row is checked on its own, so one failing row does not hide the others.
    for (const auto& c : cases)
        CHECK(IsUnneededRating(c.active, c.untouchable, c.exception, c.count, c.average) == c.unneeded);
}

TEST_CASE("key paths and comparisons") {
    CHECK(LastKeyComponent(L"SOFTWARE\\Run\\not active") == L"not active");
    CHECK(LastKeyComponent(L"Run") == L"Run");
    CHECK(ParentKeyPath(L"SOFTWARE\\Run\\not active") == L"SOFTWARE\\Run");
    CHECK(ParentKeyPath(L"Run").empty());
    CHECK(CompareUpperAscii(L"abc", L"ABC") == 0);
    CHECK(CompareUpperAscii(L"abc", L"abd") < 0);
    // UpperAscii leaves non-ASCII letters unchanged, so these two letters stay different.
    CHECK(CompareUpperAscii(L"\u00e4", L"\u00c4") != 0);  // only a-z ignore case
}
