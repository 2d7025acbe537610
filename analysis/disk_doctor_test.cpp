// analysis/disk_doctor_test.cpp — the disk doctor's read-only walk: unreadable files and folders that
// cannot be listed (through the file-reading interface's fake, and a file locked by another handle on
// a real tree), the counts, a stop at every stage, the surface read of a volume with a bad range, and
// the log it writes.
#include "analysis/disk_doctor.h"

#include <doctest/doctest.h>

#include <map>
#include <memory>
#include <set>

#include "core/win_handles.h"
#include "tests/support/fixtures.h"

namespace {

// A tree in memory: folders list their entries; files have sizes or an error.
class FakeFiles final : public DiskDoctorFiles {
public:
    // Keys are folder paths with a trailing backslash, as the walk asks for them.
    std::map<std::wstring, std::vector<DiskDoctorEntry>> folders;
    std::map<std::wstring, DWORD> folderErrors;
    std::map<std::wstring, std::int64_t> sizes;
    std::map<std::wstring, DWORD> fileErrors;
    std::vector<std::wstring> read;

    // A folder with an error fails. An unknown folder is inserted by operator[] as an empty list,
    // so it lists as empty.
    std::expected<std::vector<DiskDoctorEntry>, DWORD> ListFolder(const std::wstring& folder) override {
        if (auto it = folderErrors.find(folder); it != folderErrors.end())
            return std::unexpected(it->second);
        return folders[folder];
    }
    // Every read attempt is recorded, including failing ones. An unknown file reads as 0 bytes.
    std::expected<std::int64_t, DWORD> ReadThrough(const std::wstring& file, const OperationHooks&) override {
        read.push_back(file);
        if (auto it = fileErrors.find(file); it != fileErrors.end())
            return std::unexpected(it->second);
        return sizes[file];
    }
};

FakeFiles Tree() {
    FakeFiles f;
    // Entries with one value are files; those with true are folders. The "Link" entry has a third
    // true value, and the tests expect it never to be entered.
    f.folders[L"X:\\"] = {{L"a.txt"}, {L"Docs", true}, {L"Locked", true}, {L"Link", true, true}, {L"b.bin"}};
    f.folders[L"X:\\Docs\\"] = {{L"c.doc"}, {L"bad.doc"}};
    f.sizes = {{L"X:\\a.txt", 10}, {L"X:\\b.bin", 20}, {L"X:\\Docs\\c.doc", 30}};
    // ERROR_CRC is 23 and ERROR_ACCESS_DENIED is 5. The reports are expected to carry these
    // numbers in parentheses.
    f.fileErrors[L"X:\\Docs\\bad.doc"] = ERROR_CRC;
    f.folderErrors[L"X:\\Locked\\"] = ERROR_ACCESS_DENIED;
    return f;
}

// The hook allows the first `calls` steps and refuses every step after them. With calls 2: 2 > 0
// gives true, 1 > 0 gives true, 0 > 0 gives false.
OperationHooks StopAfter(int calls) {
    auto left = std::make_shared<int>(calls);
    OperationHooks hooks;
    hooks.continueAfterStep = [left] { return (*left)-- > 0; };
    return hooks;
}

// A volume of zeros whose bytes [badFrom, badTo) cannot be read.
class BadRangeVolume final : public BlockReader {
public:
    std::uint64_t badFrom = 0, badTo = 0;
    bool Read(std::uint64_t offset, void* buffer, std::size_t length) override {
        // A read fails if it passes the end, or if its half-open range [offset, offset + length)
        // overlaps [badFrom, badTo).
        if (offset + length > Size() || (offset < badTo && offset + length > badFrom))
            return false;
        std::fill_n(static_cast<char*>(buffer), length, '\0');
        return true;
    }
    std::uint64_t Size() const override { return 1 << 20; }
};

}  // namespace

TEST_CASE("disk doctor: every folder listed and every file read, each failure reported with its error") {
    FakeFiles files = Tree();
    DiskDoctorResult result;
    // An empty set of hooks is passed, so nothing stops the walk.
    CheckFiles(L"X:\\", files, {}, result);
    CHECK_FALSE(result.stopped);
    CHECK(result.foldersListed == 2);  // X:\ and Docs; the link is never entered
    CHECK(result.filesRead == 3);
    // 10 + 20 + 30 bytes from the three readable files; bad.doc adds nothing.
    CHECK(result.bytesRead == 60);
    // The root's files are read before its folders are entered, even though Docs is listed before
    // b.bin.
    CHECK(files.read ==
          std::vector<std::wstring>{L"X:\\a.txt", L"X:\\b.bin", L"X:\\Docs\\c.doc", L"X:\\Docs\\bad.doc"});
    REQUIRE(result.files.size() == 1);
    CHECK(result.files[0].path == L"X:\\Docs\\bad.doc");
    CHECK(result.files[0].problem.find(L"(23)") != std::wstring::npos);
    REQUIRE(result.folders.size() == 1);
    CHECK(result.folders[0].path == L"X:\\Locked\\");
    CHECK(result.folders[0].problem.find(L"(5)") != std::wstring::npos);
    CHECK(result.ProblemCount() == 2);

    // The log text takes the root, the deep flag (false here) and the date text to show.
    const std::wstring log = DiskDoctorLogText(result, L"X:\\", false, L"today");
    for (const wchar_t* part : {L"X:\\Docs\\bad.doc - ", L"X:\\Locked\\ - ", L"Files read through: 3",
                                L"2 problems were found.", L"nothing was repaired"})
        CHECK(log.find(part) != std::wstring::npos);
}

TEST_CASE("disk doctor: a check stopped at every stage says so and reports only what it saw") {
    // Stops after 0 to 6 allowed steps, so the walk is cut off at each of its stages in turn.
    for (int stopAt = 0; stopAt < 7; ++stopAt) {
        CAPTURE(stopAt);
        FakeFiles files = Tree();
        DiskDoctorResult result;
        CheckFiles(L"X:\\", files, StopAfter(stopAt), result);
        CHECK(result.stopped);
        // Files counted as read plus files reported can never exceed the read attempts the fake
        // recorded.
        CHECK(result.filesRead + static_cast<std::int64_t>(result.files.size()) <=
              static_cast<std::int64_t>(files.read.size()));
        const std::wstring log = DiskDoctorLogText(result, L"X:\\", false, L"today");
        CHECK(log.find(L"stopped before its end") != std::wstring::npos);
        CHECK(log.find(L"No problems were found") == std::wstring::npos);
    }
    BadRangeVolume volume;
    DiskDoctorResult result;
    // A deep volume check whose very first step is refused must report itself as stopped.
    CheckVolume(volume, true, StopAfter(0), result);
    CHECK(result.stopped);
}

TEST_CASE("disk doctor: a real tree with a file another handle holds exclusively, and the log file") {
    TempFolder temp;
    // 3 << 20 = 3145728 bytes. Together with the 3 bytes of two.txt, this gives the bytesRead of
    // 3145731 checked below.
    REQUIRE(WriteTestFile(temp.File(L"tree\\one.txt"), std::string(3 << 20, 'o')));
    REQUIRE(WriteTestFile(temp.File(L"tree\\sub\\two.txt"), "two"));
    REQUIRE(WriteTestFile(temp.File(L"tree\\sub\\held.txt"), "held"));
    // Share mode 0 makes every other open of held.txt fail with a sharing violation while this
    // handle is open.
    UniqueFileHandle held(CreateFileW(temp.File(L"tree\\sub\\held.txt").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    REQUIRE(held);
    SystemDiskDoctorFiles files;
    DiskDoctorResult result;
    CheckFiles(temp.File(L"tree\\"), files, {}, result);
    CHECK(result.foldersListed == 2);
    CHECK(result.filesRead == 2);
    CHECK(result.bytesRead == (3 << 20) + 3);
    REQUIRE(result.files.size() == 1);
    CHECK(result.files[0].path == temp.File(L"tree\\sub\\held.txt"));
    CHECK(result.files[0].problem.find(L"(32)") != std::wstring::npos);  // sharing violation

    // Two non-ASCII characters are appended to the text, so the check shows that they are written
    // as UTF-16 code units.
    const std::wstring text = DiskDoctorLogText(result, L"T:\\", true, L"now") + L"\x00e4\x4e2d";
    const std::wstring log = temp.File(L"Logfile_DiskDoctor.txt");
    REQUIRE(WriteDiskDoctorLog(log, text));
    const std::string bytes = ReadTestFile(log);
    // The two-byte mark plus two bytes for each UTF-16 code unit.
    REQUIRE(bytes.size() == 2 + 2 * text.size());
    // FF FE is the UTF-16 little-endian byte order mark.
    CHECK(bytes.substr(0, 2) == "\xFF\xFE");
    CHECK(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), text.size()) == text);
    // Writing into a folder that does not exist fails, and the function returns false.
    CHECK_FALSE(WriteDiskDoctorLog(temp.File(L"no-such-folder\\log.txt"), text));
}

TEST_CASE("disk doctor: the volume check of a volume that is not NTFS, with a bad range in its surface") {
    BadRangeVolume volume;
    volume.badFrom = 200000;
    volume.badTo = 300000;
    DiskDoctorResult result;
    // Without the deep flag, nothing is read from the surface: no volume findings, only the note
    // that the volume is not NTFS.
    CheckVolume(volume, false, {}, result);
    CHECK(result.volume.empty());
    CHECK(result.volumeNote.find(L"not NTFS") != std::wstring::npos);
    CheckVolume(volume, true, {}, result);
    // The two failing pieces lie next to each other and are reported as one range rather than as
    // two findings.
    REQUIRE(result.volume.size() == 1);
    // 64 KB pieces: the bad bytes lie in the pieces from 196608 to 327680.
    CHECK(result.volume[0] == L"Unreadable: 131072 bytes from byte offset 196608 of the volume.");
    CHECK_FALSE(result.stopped);
}
