// Tests of the undeleter's row rules: listing filters, order, size texts and restore targets.
#include "file_tools/undeleter_rows.h"

#include <doctest/doctest.h>

// The table pairs each path and name with whether it is listed under one of three filter sets.
// `defaults` hides zero-byte entries, condition 4 and the Thumbs.db case. `everything` turns all
// three flags off. `recycler` lists only entries under $Recycle.Bin or RECYCLER. Paths under {ALL
// DELETED FILES} and System Volume Information stay hidden even with `everything`.
TEST_CASE("undeleter: which deleted files are listed") {
    UndeleterFilters defaults;
    UndeleterFilters recycler;
    recycler.RecyclerFilesOnly = true;
    // Aggregate order is DontShowZeroBytes, DontShowLost, RecyclerFilesOnly, so every filter is
    // off here.
    UndeleterFilters everything{false, false, false};
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        std::uint64_t size;
        int condition;
        const UndeleterFilters* filters;
        bool listed;
    };
    const Case cases[] = {
        {L"C:\\Data\\", L"x.txt", 5, 1, &defaults, true},
        {L"C:\\Data\\", L"Thumbs.db", 5, 1, &defaults, false},
        {L"C:\\Data\\", L"empty.txt", 0, 1, &defaults, false},
        {L"C:\\Data\\", L"empty.txt", 0, 1, &everything, true},
        {L"C:\\Data\\", L"gone.txt", 5, 4, &defaults, false},
        {L"C:\\Data\\", L"gone.txt", 5, 4, &everything, true},
        {L"C:\\{ALL DELETED FILES}\\", L"o.txt", 5, 1, &everything, false},
        {L"C:\\System Volume Information\\", L"s.dat", 5, 1, &everything, false},
        {L"C:\\$Recycle.Bin\\S-1-5-21-1\\", L"$RABC.txt", 5, 1, &recycler, true},
        {L"C:\\RECYCLER\\S-1\\", L"Dc1.txt", 5, 1, &recycler, true},
        {L"C:\\Data\\", L"x.txt", 5, 1, &recycler, false},
    };
    for (const Case& c : cases) {
        // CAPTURE puts the failing path and name into the report, since the loop alone would not
        // say which case broke.
        CAPTURE(std::wstring(c.path) + c.name);
        CHECK(IsListedDeletedFile(c.path, c.name, c.size, c.condition, *c.filters) == c.listed);
    }
}

TEST_CASE("undeleter: rows compare equal on equal keys, and by each column") {
    // a and b differ only in letter case, so they must compare equal on every column. Path and
    // extension are compared upper-cased, and size and condition match. c differs from a on all
    // four keys.
    TTreeData_Undelete a{L"C:\\a\\X.TXT", L"txt", 10, 1};
    TTreeData_Undelete b{L"c:\\A\\x.txt", L"TXT", 10, 1};
    TTreeData_Undelete c{L"C:\\b.doc", L"doc", 20, 3};
    for (int column = 0; column < 4; ++column) {
        CAPTURE(column);
        CHECK(CompareUndeleteRows(a, b, column) == 0);
        CHECK(CompareUndeleteRows(a, a, column) == 0);
        // Swapping the operands must flip the sign; the stable sort of the rows relies on a
        // consistent order.
        CHECK(CompareUndeleteRows(a, c, column) == -CompareUndeleteRows(c, a, column));
        CHECK(CompareUndeleteRows(a, c, column) != 0);
    }
    // Size 10 against 20.
    CHECK(CompareUndeleteRows(a, c, 2) < 0);
    // Extension "TXT" sorts after "DOC".
    CHECK(CompareUndeleteRows(a, c, 1) > 0);
}

TEST_CASE("undeleter: size texts") {
    CHECK(UndeleteSizeText(0) == L"0");
    CHECK(UndeleteSizeText(10239) == L"10239");
    // 10240 / 1024 = 10, the first value shown in KB.
    CHECK(UndeleteSizeText(10240) == L"10 KB");
    CHECK(UndeleteSizeText(10752) == L"10 KB");  // 10.5 rounds to even
    CHECK(UndeleteSizeText(11776) == L"12 KB");  // 11.5 rounds to even
    // 10485760 / 1048576 = 10, the first value shown in MB.
    CHECK(UndeleteSizeText(10485760) == L"10 MB");
}

TEST_CASE("undeleter: restore targets stay below the chosen folder") {
    struct Case {
        const wchar_t* fullPath;
        const wchar_t* target;
        bool flat;
        const wchar_t* file;  // null: refused
        const wchar_t* folder;
    };
    const Case cases[] = {
        {L"C:\\$Recycle.Bin\\S-1-5-21-1\\$R1.txt", L"E:\\", false, L"E:\\S-1-5-21-1\\$R1.txt",
         L"E:\\S-1-5-21-1"},
        {L"C:\\$Recycle.Bin\\S-1-5-21-1\\$R1.txt", L"E:\\Rescue", false,
         L"E:\\Rescue\\$Recycle.Bin\\S-1-5-21-1\\$R1.txt", L"E:\\Rescue\\$Recycle.Bin\\S-1-5-21-1"},
        {L"C:\\RECYCLER\\S-1\\Dc1.txt", L"E:\\", false, L"E:\\S-1\\Dc1.txt", L"E:\\S-1"},
        {L"C:\\Users\\a\\r.docx", L"  E:\\Rescue\\ ", false, L"E:\\Rescue\\Users\\a\\r.docx",
         L"E:\\Rescue\\Users\\a"},
        {L"C:\\Users\\a\\r.docx", L"E:\\Rescue", true, L"E:\\Rescue\\r.docx", L"E:\\Rescue"},
        {L"C:\\..\\..\\Windows\\evil.dll", L"E:\\Rescue", false, nullptr, nullptr},
        {L"C:\\a\\..\\..\\evil.dll", L"E:\\Rescue", false, nullptr, nullptr},
        {L"C:\\a\\x:stream", L"E:\\Rescue", false, nullptr, nullptr},
        {L"C:\\a\\D:\\evil", L"E:\\Rescue", false, nullptr, nullptr},
        {L"C:\\..", L"E:\\Rescue", true, nullptr, nullptr},
        {L"C:\\a\\\\b", L"E:\\Rescue", false, nullptr, nullptr},
        {L"C:\\a.txt", L"   ", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.fullPath));
        const auto target = RestoreTargetFor(c.fullPath, c.target, c.flat);
        // REQUIRE ends the case on a mismatch, so the fields below are read only when a target
        // exists.
        REQUIRE(target.has_value() == (c.file != nullptr));
        if (target) {
            CHECK(target->file == c.file);
            CHECK(target->folder == c.folder);
        }
    }
}
