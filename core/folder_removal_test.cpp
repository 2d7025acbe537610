/*
 * Checks folder removal on real folders: that removal goes bottom-up, that kept folders keep their
 * attributes, and that junctions are neither entered nor removed. It also checks the
 * trailing-backslash rule and that attributes come back when a removal fails.
 */
#include "core/folder_removal.h"

#include <windows.h>

#include <doctest/doctest.h>

#include "core/win_handles.h"
#include "tests/support/fixtures.h"

namespace {
bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
}  // namespace

TEST_CASE("empty subfolders go bottom-up; folders that stay keep their attributes") {
    TempFolder temp;
    TempFolder outside;
    WriteTestFile(temp.File(L"kept\\file.txt"), "x");
    CreateDirectoryW(temp.File(L"kept\\b").c_str(), nullptr);
    CreateDirectoryW(temp.File(L"kept\\b\\c").c_str(), nullptr);
    CreateDirectoryW(temp.File(L"readonly").c_str(), nullptr);
    CreateDirectoryW(outside.File(L"empty").c_str(), nullptr);
    // A junction to a folder holding an empty subfolder; neither the junction nor that subfolder
    // may be removed.
    REQUIRE(MakeJunction(temp.File(L"link"), outside.Path()));
    // `kept` holds a file, so it must stay and its attributes must stay unchanged.
    REQUIRE(SetFileAttributesW(temp.File(L"kept").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    // Empty and read-only, so it must still be removed; its attribute is cleared for the removal.
    REQUIRE(SetFileAttributesW(temp.File(L"readonly").c_str(), FILE_ATTRIBUTE_READONLY));
    const DWORD keptAttributes = GetFileAttributesW(temp.File(L"kept").c_str());

    RemoveEmptySubfolders(temp.Path() + L"\\");
    CHECK_FALSE(Exists(temp.File(L"kept\\b\\c")));
    CHECK_FALSE(Exists(temp.File(L"kept\\b")));  // empty once c was gone
    CHECK_FALSE(Exists(temp.File(L"readonly")));
    CHECK(Exists(temp.File(L"kept\\file.txt")));
    CHECK(GetFileAttributesW(temp.File(L"kept").c_str()) == keptAttributes);
    CHECK(Exists(temp.Path()));             // the folder itself stays
    CHECK(Exists(outside.File(L"empty")));  // never through the junction
    CHECK(Exists(temp.File(L"link")));
    SetFileAttributesW(temp.File(L"kept").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_CASE("removing a folder tree, with and without the trailing backslash") {
    TempFolder temp;
    const std::wstring root = temp.File(L"tree");
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW((root + L"\\a").c_str(), nullptr);
    CreateDirectoryW((root + L"\\a\\b").c_str(), nullptr);
    // A shared name prefix that must not be touched by removing `tree`.
    CreateDirectoryW(temp.File(L"treeSibling").c_str(), nullptr);  // shares the name's beginning

    RemoveFolderTree(root);  // no "\": only the folder itself, and it is not empty
    CHECK(Exists(root + L"\\a\\b"));
    CHECK(Exists(temp.File(L"treeSibling")));
    // With the backslash, a and b go first, which leaves `tree` empty enough to go too.
    RemoveFolderTree(root + L"\\");
    CHECK_FALSE(Exists(root));
    RemoveFolderTree(temp.File(L"treeSibling"));
    CHECK_FALSE(Exists(temp.File(L"treeSibling")));

    WriteTestFile(temp.File(L"full\\a\\file.txt"), "x");
    // The file keeps a and `full` in place; nothing but empty folders is removed.
    RemoveFolderTree(temp.File(L"full\\"));
    CHECK(Exists(temp.File(L"full\\a\\file.txt")));
}

TEST_CASE("a folder whose removal fails gets its attributes back") {
    TempFolder temp;
    const std::wstring folder = temp.File(L"busy");
    CreateDirectoryW(folder.c_str(), nullptr);
    REQUIRE(SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    const DWORD before = GetFileAttributesW(folder.c_str());
    {
        // Held open without delete sharing, the folder cannot be removed.
        UniqueFileHandle held(CreateFileW(folder.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        REQUIRE(held);
        CHECK_FALSE(RemoveFolderIfEmpty(folder));
        CHECK(Exists(folder));
        CHECK(GetFileAttributesW(folder.c_str()) == before);  // cleared for the attempt, then put back
    }
    // Clears the attributes set above so that the folder is plain again.
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
}
