// file_tools/file_split_test.cpp — splitting and joining on disk, byte for byte, with missing
// pieces, hostile indexes and stops leaving nothing behind.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "file_tools/file_split.h"
#include "file_tools/split_format.h"
#include "file_tools/test_core_stand_ins.h"
#include "tests/support/fixtures.h"

namespace {
// Adds to the shared file-tool fixture a Join helper that takes the two steps a caller needs:
// inspect the chosen file, then join from what the inspection found.
struct SplitFixture : FileToolsFixture {
    // An empty target writes the joined file next to the pieces, as the first test's rejoin into
    // `source` shows; any other target is a folder.
    JoinResult Join(const std::wstring& chosen, const std::wstring& target = L"") {
        return JoinFile(InspectJoinChoice(chosen, core), target, hooks, core);
    }
};
}  // namespace

// With kPieceSizeFloppy the checks fix the piece size at 1,433,600 bytes: pieces 0 and 1 are full,
// and piece 2 holds the remaining 3,000,000 − 2,867,200 = 132,800 bytes.
TEST_CASE("3,000,000 bytes in floppy pieces: three pieces, the index, and back") {
    SplitFixture f;
    std::wstring source = f.folder.File(L"report.pdf");
    std::string bytes = TestBytes(3000000);
    REQUIRE(WriteTestFile(source, bytes));
    SplitResult split = SplitFile({source, L"", kPieceSizeFloppy}, f.hooks, f.core);
    REQUIRE(split.status == SplitStatus::Success);
    CHECK(split.pieces == 3);
    CHECK(ReadTestFile(source + L".part00000") == bytes.substr(0, 1433600));
    CHECK(ReadTestFile(source + L".part00001") == bytes.substr(1433600, 1433600));
    CHECK(ReadTestFile(source + L".part00002") == bytes.substr(2867200));
    // The index lists piece names without their folder and ends every line in CRLF, with a blank
    // line between the [Parts] and [Split] sections.
    CHECK(ReadTestFile(source + L".partX") ==
          "[Parts]\r\nreport.pdf.part00000\r\nreport.pdf.part00001\r\nreport.pdf.part00002\r\n\r\n"
          "[Split]\r\nPartCount=3\r\nOrgSize=3000000\r\n");

    // Any piece, not only the first one or the index, leads back to the original name, the piece
    // count and the size.
    JoinInfo info = InspectJoinChoice(source + L".part00002", f.core);
    CHECK(info.orgFile == source);
    CHECK(info.fileCount == 3);
    CHECK(info.orgSize == 3000000);

    // The original is deleted first, so the join writes a new file instead of meeting an existing
    // one.
    REQUIRE(DeleteFileW(source.c_str()));
    REQUIRE(f.Join(source + L".part00002").status == JoinStatus::Success);
    CHECK(ReadTestFile(source) == bytes);

    // Without the index the pieces are counted and summed.
    REQUIRE(DeleteFileW((source + L".partX").c_str()));
    // Choosing piece 0 or piece 1 makes no difference without the index either: both give the same
    // count and size.
    info = InspectJoinChoice(source + L".part00000", f.core);
    CHECK(info.fileCount == 3);
    CHECK(info.orgSize == 3000000);
    CHECK(f.Join(source + L".part00001").status == JoinStatus::Success);
    CHECK(ReadTestFile(source) == bytes);
}

// A 2,048-byte file at a piece size of 2,048 or 4,096 would become a single piece, which is
// refused as FileTooSmall; at 1,024 it becomes two pieces.
TEST_CASE("piece counts at the edges; old pieces go to the Recycle Bin") {
    SplitFixture f;
    std::wstring source = f.folder.File(L"x.bin");
    REQUIRE(WriteTestFile(source, TestBytes(2048)));
    CHECK(SplitFile({source, L"", 2048}, f.hooks, f.core).status == SplitStatus::FileTooSmall);
    CHECK(SplitFile({source, L"", 4096}, f.hooks, f.core).status == SplitStatus::FileTooSmall);
    REQUIRE(WriteTestFile(source + L".part00007", "stale"));  // beyond the run of old pieces: stays
    SplitResult split = SplitFile({source, L"", 1024}, f.hooks, f.core);
    CHECK(split.pieces == 2);
    // The first split finds no earlier pieces, so nothing is recycled.
    CHECK(f.record->recycled.empty());
    // The second split recycles the first split's pieces and index, from piece 0 up to the first
    // missing number; .part00002 breaks that run, so .part00007 stays.
    split = SplitFile({source, L"", 1024}, f.hooks, f.core);
    CHECK(split.status == SplitStatus::Success);
    CHECK(f.record->recycled ==
          std::vector<std::wstring>{source + L".part00000", source + L".part00001", source + L".partX"});
}

TEST_CASE("splitting into another folder, joining into another folder") {
    SplitFixture f;
    std::wstring source = f.folder.File(L"src\\movie.avi");
    std::string bytes = TestBytes(5000);
    REQUIRE(WriteTestFile(source, bytes));
    // The output folder comes with surrounding spaces and a trailing backslash and does not exist
    // yet; the split trims it and creates out\deep, leaving only the source in src.
    REQUIRE(SplitFile({source, L"  " + f.folder.File(L"out\\deep") + L"\\ ", 2000}, f.hooks, f.core).status ==
            SplitStatus::Success);
    CHECK(FolderNames(f.folder.File(L"out\\deep")) ==
          std::vector<std::wstring>{L"movie.avi.part00000", L"movie.avi.part00001", L"movie.avi.part00002",
                                    L"movie.avi.partX"});
    CHECK(FolderNames(f.folder.File(L"src")) == std::vector<std::wstring>{L"movie.avi"});

    // A file of the same name next to the pieces is never touched by a join elsewhere.
    REQUIRE(WriteTestFile(f.folder.File(L"out\\deep\\movie.avi"), "next to the pieces"));
    REQUIRE(WriteTestFile(f.folder.File(L"joined\\movie.avi"), "older"));
    // With false the hooks answer no to the replace question, so the join ends as ReplaceDeclined
    // and the older file keeps its bytes; with true it is replaced.
    f.hooks = StopAfter(-1, false);
    CHECK(f.Join(f.folder.File(L"out\\deep\\movie.avi.partX"), f.folder.File(L"joined")).status ==
          JoinStatus::ReplaceDeclined);
    CHECK(ReadTestFile(f.folder.File(L"joined\\movie.avi")) == "older");
    f.hooks = StopAfter(-1, true);
    CHECK(f.Join(f.folder.File(L"out\\deep\\movie.avi.partX"), f.folder.File(L"joined")).status ==
          JoinStatus::Success);
    CHECK(ReadTestFile(f.folder.File(L"joined\\movie.avi")) == bytes);
    CHECK(ReadTestFile(f.folder.File(L"out\\deep\\movie.avi")) == "next to the pieces");
}

// The 10,000-byte source split at 3,000 makes four pieces of 3,000, 3,000, 3,000 and 1,000 bytes;
// each case copies them into a fresh folder, less piece 1 where asked, and pairs them with a
// damaged or absent index.
TEST_CASE("joins that cannot be whole write nothing") {
    SplitFixture f;
    std::wstring source = f.folder.File(L"d.bin");
    REQUIRE(WriteTestFile(source, TestBytes(10000)));
    REQUIRE(SplitFile({source, L"", 3000}, f.hooks, f.core).status == SplitStatus::Success);
    REQUIRE(DeleteFileW(source.c_str()));
    std::string index = ReadTestFile(source + L".partX");

    struct Case {
        std::string name;
        std::string index;  // empty: no index
        bool dropMiddle;
        JoinStatus status;
    };
    // Expected outcomes: PartCount 4,000,000,000 meets the absent piece 4; OrgSize 10,001 exceeds
    // the 10,000 bytes on disk; PartCount 3 covers only 9,000 of the 10,000 bytes.
    const Case cases[] = {
        {"piece missing in the middle", index, true, JoinStatus::MissingPiece},
        {"gap without an index", "", true, JoinStatus::MissingPiece},
        {"PartCount of 4 billion", "[Parts]\r\n\r\n[Split]\r\nPartCount=4000000000\r\nOrgSize=10000\r\n",
         false, JoinStatus::MissingPiece},
        {"PartCount 0", "[Split]\r\nPartCount=0\r\nOrgSize=0\r\n", false, JoinStatus::BadIndex},
        {"PartCount not a number", "[Split]\r\nPartCount=x\r\nOrgSize=10000\r\n", false,
         JoinStatus::BadIndex},
        {"OrgSize too large", "[Split]\r\nPartCount=4\r\nOrgSize=10001\r\n", false, JoinStatus::SizeMismatch},
        {"fewer pieces than there are", "[Split]\r\nPartCount=3\r\nOrgSize=10000\r\n", false,
         JoinStatus::SizeMismatch},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TempFolder work;
        std::wstring org = work.File(L"d.bin");
        // SplitPieceName builds the same .partNNNNN names from the original path, so the copies
        // match what the source's split wrote.
        for (int n = 0; n < 4; ++n) {
            if (!(c.dropMiddle && n == 1))
                REQUIRE(WriteTestFile(SplitPieceName(org, static_cast<std::uint64_t>(n)),
                                      ReadTestFile(SplitPieceName(source, static_cast<std::uint64_t>(n)))));
        }
        if (!c.index.empty())
            REQUIRE(WriteTestFile(org + L".partX", c.index));
        const auto before = FolderNames(work.Path());
        JoinResult result = f.Join(SplitPieceName(org, 0));
        CHECK(result.status == c.status);
        // When a piece is dropped, the result path must end in the missing piece's ten-character
        // suffix, .part00001.
        if (c.dropMiddle)
            CHECK(result.path.rfind(L".part00001") == result.path.size() - 10);
        // Whatever the status, the folder listing must equal the one before the join: no joined
        // file and no partial output.
        CHECK(FolderNames(work.Path()) == before);
    }
    // A default JoinInfo, which names no original, ends as NoFile.
    CHECK(JoinFile({}, L"", f.hooks, f.core).status == JoinStatus::NoFile);
    // A chosen piece that does not exist yields an empty orgFile.
    CHECK(InspectJoinChoice(f.folder.File(L"missing.part00000"), f.core).orgFile.empty());
}

// 3 × 524,288 + 17 = 1,572,881 bytes split at 700,000 makes three pieces, the last of 172,881
// bytes.
TEST_CASE("a stopped split or join leaves nothing; the source and an old file stay") {
    SplitFixture f;
    std::wstring source = f.folder.File(L"s.bin");
    std::string bytes = TestBytes(3 * 524288 + 17);
    REQUIRE(WriteTestFile(source, bytes));
    // StopAfter(2) stops the split partway; the folder must then hold only the untouched source.
    f.hooks = StopAfter(2);
    CHECK(SplitFile({source, L"", 700000}, f.hooks, f.core).status == SplitStatus::Aborted);
    CHECK(FolderNames(f.folder.Path()) == std::vector<std::wstring>{L"s.bin"});
    CHECK(ReadTestFile(source) == bytes);

    f.hooks = StopAfter(-1);
    REQUIRE(SplitFile({source, L"", 700000}, f.hooks, f.core).status == SplitStatus::Success);
    REQUIRE(WriteTestFile(source, "older"));
    // The join, stopped after its third step, must keep the file already at the target and leave
    // the source, three pieces and the index: 1 + 3 + 1 names.
    f.hooks = StopAfter(3);
    CHECK(f.Join(source + L".partX").status == JoinStatus::Aborted);
    CHECK(ReadTestFile(source) == "older");
    CHECK(FolderNames(f.folder.Path()).size() == 1 + 3 + 1);
}

// A bare name without a folder counts as no file, and a path on a network share as not found; the
// empty file gives SizeZero.
TEST_CASE("bad split input") {
    SplitFixture f;
    REQUIRE(WriteTestFile(f.folder.File(L"empty"), ""));
    REQUIRE(WriteTestFile(f.folder.File(L"f"), "abc"));
    struct Case {
        std::wstring file;
        SplitStatus status;
    };
    const Case cases[] = {
        {L"", SplitStatus::NoFile},
        {L"f", SplitStatus::NoFile},
        {f.folder.File(L"missing"), SplitStatus::FileNotFound},
        {f.folder.File(L"empty"), SplitStatus::SizeZero},
        {L"\\\\server\\share\\f", SplitStatus::FileNotFound},
    };
    for (const Case& c : cases)
        CHECK(SplitFile({c.file, L"", 1}, f.hooks, f.core).status == c.status);
    // Output to a network share must fail, whatever its status, and no piece or index may appear
    // beside the inputs in any case.
    CHECK(SplitFile({f.folder.File(L"f"), L"\\\\server\\share", 1}, f.hooks, f.core).status !=
          SplitStatus::Success);
    CHECK(FolderNames(f.folder.Path()) == std::vector<std::wstring>{L"empty", L"f"});
}

// On the join the last progress position must equal the 1,572,881 bytes of the file.
TEST_CASE("split and join report progress that rises to its maximum") {
    SplitFixture f;
    const std::wstring source = f.folder.File(L"p.bin");
    REQUIRE(WriteTestFile(source, TestBytes(3 * 524288 + 17)));
    ProgressRecord progress;
    progress.Attach(f.hooks);
    REQUIRE(SplitFile({source, L"", 700000}, f.hooks, f.core).status == SplitStatus::Success);
    CHECK(progress.RisesToMaximum());
    REQUIRE(DeleteFileW(source.c_str()));
    progress.Attach(f.hooks);
    REQUIRE(f.Join(source + L".partX").status == JoinStatus::Success);
    CHECK(progress.RisesToMaximum());
    CHECK(progress.seen.back().second == 3 * 524288 + 17);
}
