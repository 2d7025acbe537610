// Tests of the link checker's rules: the verdict on targets, row names, the filter and the sort order.
#include "file_tools/link_checker_rules.h"

#include <doctest/doctest.h>

#include <set>

TEST_CASE("verdict on a shortcut's target") {
    const std::set<std::wstring> present = {L"C:\\App\\app.exe", L"C:\\Program Files\\Moved\\m.exe",
                                            L"C:\\Windows\\System32\\only64.exe", L"C:\\Folder"};
    std::set<std::wstring> asked;
    LinkTargetTests local;
    local.localDrives = L"C";
    // Records every path passed to exists, so each case can check whether the target was tested;
    // calls to existsUnredirected are not recorded.
    local.exists = [&](const std::wstring& path) {
        asked.insert(path);
        // only64.exe is hidden from exists but visible to existsUnredirected, so only the WOW64
        // retry without redirection can find it.
        return present.contains(path) && path != L"C:\\Windows\\System32\\only64.exe";
    };
    local.existsUnredirected = [&](const std::wstring& path) { return present.contains(path); };
    // The three test sets share the same hooks and drive list and differ only in
    // onlyLocalHardDisks and wow64.
    LinkTargetTests everywhere = local;
    everywhere.onlyLocalHardDisks = false;
    LinkTargetTests wow64 = local;
    wow64.wow64 = true;

    struct Case {
        const LinkTargetTests* tests;
        std::wstring target;
        bool shellItem;
        LinkVerdict verdict;
        bool touched;  // whether the target was tested at all
    };
    const Case cases[] = {
        {&local, L"Computer", true, {true, false}, false},
        {&local, L"", false, {false, false}, false},
        {&local, L"C:\\App\\app.exe", false, {true, false}, true},
        {&local, L"c:\\App\\gone.exe", false, {false, false}, true},
        {&local, L"C:\\Folder", false, {true, false}, true},
        {&local, L"E:\\setup.exe", false, {true, true}, false},  // not a local hard disk: skipped untouched
        {&local, L"\\\\server\\share\\tool.exe", false, {true, true}, false},  // network: never woken
        {&everywhere, L"E:\\setup.exe", false, {false, false}, true},
        {&everywhere, L"\\\\server\\share\\tool.exe", false, {false, false}, true},
        {&local, L"C:\\Program Files (x86)\\Moved\\m.exe", false, {false, false}, true},
        {&wow64, L"C:\\Program Files (x86)\\Moved\\m.exe", false, {true, false}, true},
        {&local, L"C:\\Windows\\System32\\only64.exe", false, {false, false}, true},
        {&wow64, L"C:\\Windows\\System32\\only64.exe", false, {true, false}, true},
    };
    for (const Case& c : cases) {
        // Narrows each wide character to char, which is enough for the ASCII targets used here.
        CAPTURE(std::string(c.target.begin(), c.target.end()));
        asked.clear();
        CHECK(JudgeLinkTarget(c.target, c.shellItem, *c.tests) == c.verdict);
        // touched is true exactly when exists was called at least once.
        CHECK(!asked.empty() == c.touched);
    }
}

TEST_CASE("row names") {
    CHECK(LinkRowName(L"C:\\Menu\\Programs\\Editor.lnk") == L"Editor");
    CHECK(LinkRowName(L"C:\\Menu\\Editor.LNK") == L"Editor");
    CHECK(LinkRowName(L"C:\\Menu\\Editor.lnk.bak") == L"Editor.lnk.bak");
    CHECK(LinkRowName(L"Editor.lnk") == L"Editor");
    CHECK(LinkRowName(L".lnk") == L"");
}

TEST_CASE("filter") {
    const TTreeData_LNK valid{L"Editor", L"x", L"C:\\Tools\\edit.exe", 0, false, true, false};
    const TTreeData_LNK invalid{L"Old", L"y", L"C:\\Gone\\old.exe", 1, false, false, false};
    const TTreeData_LNK skipped{L"Setup", L"z", L"E:\\setup.exe", 2, false, true, true};
    struct Case {
        const TTreeData_LNK* row;
        int filter;
        std::wstring_view text;
        bool shown;
    };
    // Rows are: valid, invalid, then skipped; filter 2 shows the skipped row because it keeps
    // Valid true, and filter 3 shows only the skipped one.
    const Case cases[] = {
        {&valid, 0, L"", true},      {&invalid, 0, L"", true},     {&skipped, 0, L"", true},
        {&valid, 1, L"", false},     {&invalid, 1, L"", true},     {&skipped, 1, L"", false},
        {&valid, 2, L"", true},      {&invalid, 2, L"", false},    {&skipped, 2, L"", true},
        {&valid, 3, L"", false},     {&invalid, 3, L"", false},    {&skipped, 3, L"", true},
        {&valid, 0, L"edit", true},   // the name, without case
        {&valid, 0, L"TOOLS", true},  // the target
        {&valid, 0, L"gone", false}, {&invalid, 1, L"gone", true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.filter);
        CHECK(LinkRowShown(*c.row, c.filter, c.text) == c.shown);
    }
}

TEST_CASE("sort order: equal keys compare equal") {
    const TTreeData_LNK a{L"alpha", L"", L"C:\\A.exe", 0, false, true, false};
    const TTreeData_LNK b{L"Beta", L"", L"c:\\a.EXE", 3, false, false, false};
    const TTreeData_LNK c{L"alpha", L"", L"C:\\B.exe", 0, false, true, true};
    for (int column = 0; column < 4; ++column) {
        CAPTURE(column);
        CHECK(CompareLinkRows(a, a, column) == 0);
        // Swapping the arguments must flip the sign, including 0, in every column.
        CHECK(CompareLinkRows(a, b, column) == -CompareLinkRows(b, a, column));
    }
    // b is invalid and ranks 0, a is valid and ranks 1.
    CHECK(CompareLinkRows(b, a, 0) < 0);  // invalid first
    CHECK(CompareLinkRows(a, c, 0) < 0);  // skipped last
    // 'B' is 66 and 'a' is 97, so the ordinal compare puts "Beta" first.
    CHECK(CompareLinkRows(b, a, 1) < 0);  // ordinal: upper case before lower
    CHECK(CompareLinkRows(a, c, 1) == 0);
    // "C:\A.exe" and "c:\a.EXE" are equal once both are upper-cased.
    CHECK(CompareLinkRows(a, b, 2) == 0);  // targets without case
    CHECK(CompareLinkRows(a, c, 2) < 0);
    // Locations 0 and 3 compare as numbers, while a and c share location 0.
    CHECK(CompareLinkRows(a, b, 3) < 0);
    CHECK(CompareLinkRows(a, c, 3) == 0);
}
