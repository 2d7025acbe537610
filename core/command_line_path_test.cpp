/*
 * Exercises the file-system side of command-line resolution against the real machine: bare-name
 * lookup in the System folder and in a temporary PATH, expansion of environment references longer
 * than MAX_PATH, and short names made long. Checks that depend on what the machine has, such as
 * notepad.exe or short-name support, are skipped when it is absent.
 */
#include "core/command_line_path.h"

#include <doctest/doctest.h>

#include "core/environment.h"
#include "tests/support/fixtures.h"

TEST_CASE("bare names are found in the system folders and along PATH") {
    InitEnvironmentGlobals();
    const std::wstring notepad = gSystemFolder + L"\\notepad.exe";
    if (GetFileAttributesW(notepad.c_str()) != INVALID_FILE_ATTRIBUTES)
        CHECK(ExtractExeFromCommandLine(L"notepad.exe") == notepad);

    TempFolder temp;
    REQUIRE(WriteTestFile(temp.File(L"cx_only_here.exe"), "MZ"));
    const std::vector<std::wstring> saved = gPathFolders;
    // The missing first folder checks that the search moves on to the next one. gPathFolders is
    // restored afterwards because other code reads the same global.
    gPathFolders = {temp.File(L"missing"), temp.Path()};
    CHECK(ExtractExeFromCommandLine(L"cx_only_here.exe -run") == temp.File(L"cx_only_here.exe"));
    CHECK(ExtractTargetFromCommandLine(L"cx_only_here.exe /x") == temp.File(L"cx_only_here.exe"));
    CHECK(ExtractExeFromCommandLine(L"cx_nowhere.exe arg") == L"cx_nowhere.exe");  // relative, unchanged
    CHECK(ExtractExeFromCommandLine(L"").empty());
    gPathFolders = saved;
}

TEST_CASE("environment references expand, without a length limit") {
    REQUIRE(SetEnvironmentVariableW(L"CX_TEST_DIR", L"C:\\Some Folder"));
    CHECK(ExtractExeFromCommandLine(L"\"%CX_TEST_DIR%\\app.exe\" -min") == L"C:\\Some Folder\\app.exe");
    // 2000 characters exceed MAX_PATH, so the expansion must not rely on a fixed buffer.
    const std::wstring longValue(2000, L'x');
    REQUIRE(SetEnvironmentVariableW(L"CX_TEST_LONG", longValue.c_str()));
    std::wstring text = L"C:\\%CX_TEST_LONG%\\y";
    CHECK(ExpandEnvironmentInPlace(text));
    CHECK(text == L"C:\\" + longValue + L"\\y");
    std::wstring value;
    CHECK(GetEnvironmentValue(L"CX_TEST_DIR", value, false));
    CHECK(value == L"C:\\Some Folder");
    CHECK_FALSE(GetEnvironmentValue(L"CX_TEST_NOT_SET", value, true));
    CHECK(value.empty());
}

TEST_CASE("short names behind a command line become long") {
    TempFolder temp;
    const std::wstring folder = temp.File(L"Long Folder Name");
    REQUIRE(WriteTestFile(folder + L"\\target.exe", "MZ"));
    wchar_t shortPath[MAX_PATH] = {};
    DWORD n = GetShortPathNameW((folder + L"\\target.exe").c_str(), shortPath, MAX_PATH);
    // GetShortPathNameW returns the length without the NUL on success, and the size it needs when
    // the buffer is short. The n < MAX_PATH test turns an oversized answer into the empty text,
    // and the case is then skipped.
    const std::wstring shortText(shortPath, n < MAX_PATH ? n : 0);
    if (shortText.find(L"~1") == std::wstring::npos)
        return;  // the file system keeps no short names here
    const std::wstring got = ExtractTargetFromCommandLine(shortText + L" -arg");
    CHECK(CompareStringOrdinal(got.c_str(), -1, (folder + L"\\target.exe").c_str(), -1, TRUE) == CSTR_EQUAL);
}
