/*
 * Runs the file, drive and recycle routines against real system files, a temporary folder and a
 * drive letter that is not in use. Failure paths are checked to reset their outputs, not merely to
 * return false.
 */
#include "core/files.h"

#include <doctest/doctest.h>

#include "core/recycle_bin.h"
#include "core/win_handles.h"
#include "tests/support/fixtures.h"

namespace {
// A raw attribute test, so that the checks do not depend on the PathExists under test.
bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A system DLL is used because it carries a version resource.
std::wstring SystemFile(const wchar_t* name) {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system) + L"\\" + name;
}

// Scans Z down to C and returns 0 when every letter has a drive; the test requires that one is
// free.
wchar_t LetterWithoutDrive() {
    for (wchar_t letter = L'Z'; letter > L'B'; --letter) {
        const wchar_t root[] = {letter, L':', L'\\', 0};
        if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR)
            return letter;
    }
    return 0;
}
}  // namespace

TEST_CASE("version texts") {
    TempFolder temp;
    // Seeded so that the failing calls are seen to clear it.
    std::wstring text = L"stale";
    CHECK(GetFileVersionText(SystemFile(L"kernel32.dll"), L"FileVersion", text));
    CHECK_FALSE(text.empty());
    // Version texts come back trimmed.
    CHECK(text.front() != L' ');
    CHECK_FALSE(GetFileVersionText(SystemFile(L"kernel32.dll"), L"NoSuchItem", text));
    CHECK(text.empty());
    WriteTestFile(temp.File(L"plain.txt"), "no resource");
    text = L"stale";
    CHECK_FALSE(GetFileVersionText(temp.File(L"plain.txt"), L"FileVersion", text));
    CHECK(text.empty());
}

TEST_CASE("drives") {
    std::int64_t freeBytes = 0, total = 0;
    // Assumes that the machine has a C drive.
    CHECK(GetDriveSpace(L'C', freeBytes, total));
    CHECK(total > 0);
    CHECK(freeBytes >= 0);
    const wchar_t none = LetterWithoutDrive();
    REQUIRE(none != 0);
    CHECK_FALSE(GetDriveSpace(none, freeBytes, total));
    CHECK(freeBytes == -1);
    CHECK(total == -1);
    const std::wstring letters = GetLocalDriveLetters();
    CHECK(letters.find(L'A') == std::wstring::npos);
    CHECK(letters.find(L'C') != std::wstring::npos);
    CHECK(letters.find(none) == std::wstring::npos);
    // A missing drive is not ready, whatever the path under it.
    CHECK_FALSE(IsPathReady(std::wstring(1, none) + L":\\x"));
}

TEST_CASE("in-use tests, sizes and ready paths") {
    TempFolder temp;
    const std::wstring file = temp.File(L"f.bin");
    REQUIRE(WriteTestFile(file, "12345"));
    CHECK_FALSE(IsFileInUse(file));
    CHECK_FALSE(IsFileLocked(file));
    {
        // Opened with no sharing, so the exclusive open inside IsFileInUse must fail while this
        // handle lives.
        UniqueFileHandle held(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        REQUIRE(held);
        CHECK(IsFileInUse(file));
        CHECK(IsFileLocked(file));
    }
    // A missing file counts as in use but not as locked.
    CHECK(IsFileInUse(temp.File(L"missing")));
    CHECK_FALSE(IsFileLocked(temp.File(L"missing")));

    CHECK(GetFileSizeByName(file) == 5);
    // A folder gives -1, the same as a missing file.
    CHECK(GetFileSizeByName(temp.Path()) == -1);
    CHECK(GetFileSizeByName(temp.File(L"missing")) == -1);

    CHECK(IsPathReady(temp.Path()));
    CHECK(IsPathReady(temp.File(L"missing")));  // the folder is there: only the file is missing
    // A missing parent folder yields "path not found", which counts as not ready.
    CHECK_FALSE(IsPathReady(temp.File(L"no\\such\\path")));
}

TEST_CASE("shell moves") {
    TempFolder temp;
    REQUIRE(WriteTestFile(temp.File(L"from.txt"), "x"));
    CHECK(ShellMoveFile(temp.File(L"from.txt"), temp.File(L"to.txt")));
    CHECK_FALSE(Exists(temp.File(L"from.txt")));
    CHECK(Exists(temp.File(L"to.txt")));
    REQUIRE(WriteTestFile(temp.File(L"other.txt"), "x"));
    // A wildcard source is refused, and the matching other.txt stays where it was.
    CHECK_FALSE(ShellMoveFile(temp.File(L"*.txt"), temp.File(L"sub")));
    CHECK(Exists(temp.File(L"other.txt")));
}

TEST_CASE("recycling takes exactly the named files") {
    TempFolder temp;
    // A name outside every ANSI code page: through ANSI it became "?", a wildcard that matched
    // its neighbours.
    const std::wstring unicode = temp.File(L"f\u4E2D\u0915.txt");
    const std::wstring neighbour = temp.File(L"fab.txt");
    REQUIRE(WriteTestFile(unicode, "u"));
    REQUIRE(WriteTestFile(neighbour, "n"));
    REQUIRE(WriteTestFile(temp.File(L"fxy.txt"), "n"));
    CHECK(RecycleFile(unicode));
    CHECK_FALSE(Exists(unicode));
    CHECK(Exists(neighbour));
    CHECK(Exists(temp.File(L"fxy.txt")));

    // Wildcards in the name are refused, so no neighbour can be matched.
    CHECK_FALSE(RecycleFileW(temp.File(L"f??.txt")));
    CHECK_FALSE(RecycleFileW(temp.File(L"*.txt")));
    CHECK(Exists(neighbour));
    CHECK_FALSE(RecycleFile(temp.File(L"missing.txt")));
    CHECK_FALSE(RecycleFileSilent(temp.File(L"missing.txt")));
    CHECK_FALSE(RecycleFileW(temp.File(std::wstring(300, L'x'))));  // too long: refused, not cut

    CHECK(RecycleFileSilent(neighbour));
    CHECK_FALSE(Exists(neighbour));

    REQUIRE(WriteTestFile(temp.File(L"one.txt"), "1"));
    REQUIRE(WriteTestFile(temp.File(L"two.txt"), "2"));
    bool aborted = true;
    // No owner window is given; `aborted` is seeded true to show that a successful call writes it.
    CHECK(RecycleFiles({temp.File(L"one.txt"), temp.File(L"two.txt")}, nullptr, aborted));
    CHECK_FALSE(aborted);
    CHECK_FALSE(Exists(temp.File(L"one.txt")));
    CHECK_FALSE(Exists(temp.File(L"two.txt")));
    CHECK(Exists(temp.File(L"fxy.txt")));
    // One wildcard entry fails the whole call, and the valid fxy.txt is not recycled.
    CHECK_FALSE(RecycleFiles({temp.File(L"fxy.txt"), temp.File(L"*")}, nullptr, aborted));
    CHECK(Exists(temp.File(L"fxy.txt")));
}
