/*
 * Table-driven tests for the pure rules used at start-up: naming Windows from its version numbers
 * and product text, deriving the user temp folder and a program's folder, reading the Internet
 * Explorer major version with a fallback, and snapping memory sizes onto multiples.
 */
#include "core/environment_rules.h"

#include <doctest/doctest.h>

TEST_CASE("Windows version flags and names") {
    struct Case {
        unsigned major, minor;
        const wchar_t* product;
        const wchar_t* name;
        bool win7, win8, win10;
    };
    // Each row is major, minor, product text, expected name and the three flags. The second row
    // shows the product text is matched regardless of case and surrounding spaces. The last row
    // shows major 10 gets the plain name and no Windows 10 flag.
    const Case cases[] = {
        {6, 2, L"Windows 10 Pro", L"Windows 10", true, true, true},
        {6, 2, L"  windows 10 home ", L"Windows 10", true, true, true},
        {6, 2, L"Windows 8.1 Pro", L"Windows 8", true, true, false},
        {6, 3, L"", L"Windows 10", true, true, false},
        {6, 1, L"Windows 10", L"Windows 7", true, false, false},  // the product name counts from 6.2 on
        {6, 0, L"", L"Windows Vista", false, false, false},
        {5, 1, L"", L"Windows XP", false, false, false},
        {5, 2, L"", L"Windows", false, false, false},
        {10, 0, L"Windows 10 Pro", L"Windows", true, true, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.major);
        CAPTURE(c.minor);
        WindowsVersionFacts facts = ClassifyWindowsVersion(c.major, c.minor, c.product);
        CHECK(facts.name == c.name);
        CHECK(facts.isWin7OrLater == c.win7);
        CHECK(facts.isWin8OrLater == c.win8);
        CHECK(facts.isWin10 == c.win10);
    }
}

TEST_CASE("folders derived at start-up") {
    // Version 6 appends \Temp to the given folder, version 5 replaces its last component with
    // TEMP, and an empty folder gives an empty result.
    CHECK(UserTempFolderFrom(L"C:\\Users\\ann\\AppData\\Local", 6) ==
          L"C:\\Users\\ann\\AppData\\Local\\Temp");
    CHECK(UserTempFolderFrom(L"C:\\Documents and Settings\\ann\\Local Settings\\Application Data", 5) ==
          L"C:\\Documents and Settings\\ann\\Local Settings\\TEMP");
    CHECK(UserTempFolderFrom(L"", 6).empty());
    CHECK(FolderOfPath(L"C:\\Tools\\App\\prog.exe") == L"C:\\Tools\\App");
    CHECK(FolderOfPath(L"prog.exe").empty());
}

TEST_CASE("Internet Explorer major version") {
    // The second argument is the fallback: text without a dot, with a non-numeric major part, or
    // empty, returns 6.
    CHECK(IEMajorVersionFrom(L"9.11.10240.16384", 6) == 9);
    CHECK(IEMajorVersionFrom(L"11.0", 6) == 11);
    CHECK(IEMajorVersionFrom(L"9", 6) == 6);
    CHECK(IEMajorVersionFrom(L"x.1", 6) == 6);
    CHECK(IEMajorVersionFrom(L"", 6) == 6);
}

TEST_CASE("memory sizes snap onto multiples") {
    struct Case {
        std::int64_t count, unit, value, snapped;
    };
    // Rows are count, unit, value and expected result. 8191, 8193, 4097 and 255 land on a multiple
    // of 256, while 8000 and 20000 stay as they are. A zero count, unit or value returns the value
    // unchanged.
    const Case cases[] = {
        {64, 256, 8191, 8192},   {64, 256, 8193, 8192}, {64, 256, 8000, 8000},
        {64, 256, 20000, 20000}, {64, 256, 4097, 4096}, {64, 256, 255, 256},
        {0, 256, 8191, 8191},    {64, 0, 8191, 8191},   {64, 256, 0, 0},
    };
    for (const Case& c : cases)
        CHECK(SnapToMultiple(c.count, c.unit, c.value) == c.snapped);
}
