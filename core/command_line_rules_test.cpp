/*
 * Table-driven checks of the pure command-line cuts: programs, targets through
 * CutTargetCommandLine followed by CutAtFileExtension, icon locations and PATH texts. Each line is
 * narrowed character by character for CAPTURE, so doctest can print it with a failed check.
 */
#include "core/command_line_rules.h"

#include <doctest/doctest.h>

TEST_CASE("a command line cut down to its program") {
    struct Case {
        std::wstring_view line, exe;
    };
    // "C:\Tools\setup.msi -x" loses " -x" through the ".MSI -" rule. CutExecutableCommandLine
    // applies that rule, but CutTargetCommandLine does not.
    const Case cases[] = {
        {L"\"C:\\Program Files\\App\\app.exe\" -min", L"C:\\Program Files\\App\\app.exe"},
        {L"C:\\Tools\\tool.exe -silent", L"C:\\Tools\\tool.exe"},
        {L"C:\\Tools\\setup.msi -x", L"C:\\Tools\\setup.msi"},
        {L"C:\\Tools\\tool.exe /s", L"C:\\Tools\\tool.exe"},
        {L"  C:\\Tools\\TOOL.EXE -s  ", L"C:\\Tools\\TOOL.EXE"},
        {L"C:\\a b\\x.exe\" arg", L"C:\\a b\\x.exe"},  // stray quote after the name
        {L"\"C:\\unterminated.exe", L"C:\\unterminated.exe"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.line.begin(), c.line.end()));
        CHECK(CutExecutableCommandLine(c.line) == c.exe);
    }
    // FinishExecutableCut keeps four characters from the match, so "app.exe arg" keeps ".exe". A
    // name with no ".EXE " comes back unchanged.
    CHECK(FinishExecutableCut(L"C:\\x\\app.exe arg") == L"C:\\x\\app.exe");
    CHECK(FinishExecutableCut(L"app.exe") == L"app.exe");
}

TEST_CASE("a command line cut down to its target file") {
    struct Case {
        std::wstring_view line, target;
    };
    const Case cases[] = {
        {L"rundll32.exe \"C:\\Lib\\x.dll\",Entry", L"C:\\Lib\\x.dll"},
        {L"RUNDLL32 C:\\Lib\\y.dll,Entry", L"C:\\Lib\\y.dll"},
        {L"C:\\a.exe\\b\\prog.exe -x", L"C:\\a.exe\\b\\prog.exe"},  // a folder named *.exe
        {L"C:\\lib.dll\\tool.com arg", L"C:\\lib.dll\\tool.com"},
        {L"\"C:\\Program Files\\P\\p.exe\" /quiet", L"C:\\Program Files\\P\\p.exe"},
        {L"C:\\x\\setup.exe /uninstall", L"C:\\x\\setup.exe"},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.line.begin(), c.line.end()));
        CHECK(CutAtFileExtension(CutTargetCommandLine(c.line)) == c.target);
    }
    CHECK(BeforeFirstBlank(L"C:\\PROGRA~1\\x.exe arg") == L"C:\\PROGRA~1\\x.exe");
}

TEST_CASE("icon locations split into path and index") {
    struct Case {
        std::wstring_view text, path;
        int index;
    };
    const Case cases[] = {
        {L"\"C:\\x.dll\",-102", L"C:\\x.dll", -102},
        {L"C:\\x.dll", L"C:\\x.dll", 0},
        {L"C:\\x.dll,abc", L"C:\\x.dll", -1},
        {L"C:\\a,b\\x.dll,3", L"C:\\a,b\\x.dll", 3},
    };
    for (const Case& c : cases) {
        // Sentinel values in path and index show that each case sets both outputs, including the 0
        // index for a text without a comma.
        std::wstring path = L"unchanged";
        int index = 99;
        SplitIconLocation(c.text, path, index);
        CHECK(path == c.path);
        CHECK(index == c.index);
    }
}

TEST_CASE("PATH texts split into folders") {
    using Folders = std::vector<std::wstring>;
    CHECK(ParsePathFolders(L"C:\\A;C:\\B\\") == Folders{L"C:\\A", L"C:\\B"});
    CHECK(ParsePathFolders(L"C:\\A;;C:\\B;") == Folders{L"C:\\A", L"C:\\B"});
    // Leading and repeated semicolons make empty pieces, which are skipped while the scan goes on.
    CHECK(ParsePathFolders(L";;;C:\\A;;;C:\\B") == Folders{L"C:\\A", L"C:\\B"});  // nothing lost after gaps
    CHECK(ParsePathFolders(L"  ").empty());
}
