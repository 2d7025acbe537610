// Proves the chain (MinGW build, Wine, registry, file system) and the fixtures themselves.
#include "tests/support/fixtures.h"

#include <doctest/doctest.h>

TEST_CASE("a value written under the scratch key reads back, and the key goes away") {
    std::wstring path;
    {
        ScratchKey scratch;
        path = scratch.Path();
        const wchar_t text[] = L"Grüße";
        // sizeof text counts bytes including the terminating null, which a REG_SZ value stores.
        REQUIRE(RegSetKeyValueW(scratch.Root(), scratch.Path().c_str(), L"v", REG_SZ, text, sizeof text) ==
                ERROR_SUCCESS);
        wchar_t back[32] = {};
        // The size is in bytes, so the 32 wide characters offer 64.
        DWORD size = sizeof back;
        REQUIRE(RegGetValueW(scratch.Root(), scratch.Path().c_str(), L"v", RRF_RT_REG_SZ, nullptr, back,
                             &size) == ERROR_SUCCESS);
        CHECK(std::wstring(back) == text);
    }
    HKEY key = nullptr;
    // The scope has ended and the destructor has deleted the key, so opening it again must report
    // not found.
    CHECK(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_FILE_NOT_FOUND);
}

TEST_CASE("temporary folder, files and trees") {
    std::wstring root;
    {
        TempFolder temp;
        root = temp.Path();
        REQUIRE(WriteTestFile(temp.File(L"a\\b\\c.txt"), "hello"));
        CHECK(ReadTestFile(temp.File(L"a\\b\\c.txt")) == "hello");
        CHECK(MakeFileTree(temp.File(L"tree"), 250, 3) == 250);
        // 250 files fill d00\e000 and d00\e001 with 100 each, leaving 50 in d00\e002; the last is
        // f00049 with extension ini, holding three 'x' bytes.
        CHECK(ReadTestFile(temp.File(L"tree\\d00\\e002\\f00049.ini")) == "xxx");
    }
    CHECK(GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES);
}

TEST_CASE("removing a tree never descends a junction") {
    TempFolder kept;
    REQUIRE(WriteTestFile(kept.File(L"precious.txt"), "keep me"));
    {
        TempFolder temp;
        // A file system that refuses junctions ends the test with a message instead of a failure.
        if (!MakeJunction(temp.File(L"link"), kept.Path())) {
            MESSAGE("junctions are not supported by this file system");
            return;
        }
        CHECK(ReadTestFile(temp.File(L"link\\precious.txt")) == "keep me");
        CHECK((GetFileAttributesW(temp.File(L"link").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
        // A loop back to the folder itself must not trap the removal either.
        CHECK(MakeJunction(temp.File(L"loop"), temp.Path()));
    }
    // The inner folder held a junction to kept; kept's file surviving proves its removal did not
    // enter the link.
    CHECK(ReadTestFile(kept.File(L"precious.txt")) == "keep me");
}

TEST_CASE("the runtime folder is laid out beside the tests") {
    // Only the data subfolder is checked, as evidence that dist was laid out.
    DWORD attr = GetFileAttributesW((TestDistFolder() + L"\\data").c_str());
    CHECK(attr != INVALID_FILE_ATTRIBUTES);
    CHECK((attr & FILE_ATTRIBUTE_DIRECTORY) != 0);
}
