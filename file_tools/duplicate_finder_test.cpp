// file_tools/duplicate_finder_test.cpp — the duplicate finder on trees made in a temporary folder:
// the rules as a table of trees, block edges of the content comparison, links, hidden folders,
// locked files, long and non-ANSI paths, stopping, sorting, and recycling the checked files.
#include "file_tools/duplicate_finder.h"

#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "core/win_handles.h"
#include "tests/support/fixtures.h"

namespace {

// The finder's comparison block size. Trees built from it put a file's last byte exactly on a
// block edge or one byte past it, so the cases below exercise both sides of that edge.
constexpr std::size_t kMiB2 = TDuplicateFinder::kCompareBlock;

// One file of a test tree: its place below the temporary root and its exact contents, written byte
// for byte.
struct TreeFile {
    std::wstring path;  // relative, "\"-separated
    std::string bytes;
};

// `size` bytes of `fill` whose final byte is `last`. Two such strings differ only in that byte, or
// from the first byte on when the fills differ. For example, Bytes(4, 'q', 'z') gives "qqqz". A
// size of zero gives an empty string and drops `last`, because there is no back() to set.
std::string Bytes(std::size_t size, char fill, char last) {
    std::string bytes(size, fill);
    if (size)
        bytes.back() = last;
    return bytes;
}

// Writes every file of the tree below `root`. A failed write ends the test case through REQUIRE,
// since every later check would run on a partial tree.
void MakeTree(const TempFolder& root, const std::vector<TreeFile>& files) {
    for (const TreeFile& file : files)
        REQUIRE(WriteTestFile(root.File(file.path), file.bytes));
}

// The groups of the result list as sets of paths relative to `root`; checks the head bookkeeping.
std::set<std::set<std::wstring>> Groups(const DFResultTree& tree, const std::wstring& root) {
    // The groups as a set of sets of relative paths, so that the comparison with the expectation
    // ignores both the order of the groups and the order of files within a group.
    std::set<std::set<std::wstring>> groups;
    // Points at the set in `list` that is being filled. It is reset right after each emplace_back,
    // so a reallocation of `list` never leaves it stale.
    std::set<std::wstring>* current = nullptr;
    std::set<std::set<std::wstring>> done;
    std::vector<std::set<std::wstring>> list;
    const DFResultTree::Node* head = nullptr;
    std::uint32_t files = 0;
    std::uint64_t bytes = 0;
    // Checks the group that has just ended: the head's Count and GroupBytes must equal the number
    // and the summed sizes of the rows seen since it, and a group must hold at least two files. It
    // is called before each new head and once after the walk for the last group. Before the first
    // head there is nothing to check.
    auto close = [&] {
        if (head) {
            CHECK(head->Data.Count == files);
            CHECK(head->Data.GroupBytes == bytes);
            CHECK(files >= 2);
        }
    };
    // ForEach visits the rows in list order, so a file row belongs to the head seen last. Heads
    // carry no check box, while file rows carry one and must point back at that head and share its
    // name.
    tree.ForEach([&](DFResultTree::Node& node) {
        if (node.Data.IsGroupHead) {
            close();
            head = &node;
            files = 0;
            bytes = 0;
            CHECK(node.GetCheckType() == CheckType::None);
            list.emplace_back();
            current = &list.back();
            return;
        }
        // A file row before any head would leave `current` null; REQUIRE ends the case before it
        // is dereferenced.
        REQUIRE(head);
        CHECK(node.Data.GroupHead == head);
        CHECK(node.GetCheckType() == CheckType::CheckBox);
        CHECK(node.Data.Name == head->Data.Name);
        ++files;
        bytes += node.Data.Size;
        const std::wstring path = node.Data.Path();
        // Every path must lie below the root. The part after the root and its backslash is the
        // relative form the expectations use: root "C:\T" and path "C:\T\x\a.txt" give "x\a.txt".
        REQUIRE(path.starts_with(root + L"\\"));
        current->insert(path.substr(root.size() + 1));
    });
    close();
    for (auto& group : list)
        groups.insert(group);
    return groups;
}

// The groups in list order, each with its files in list order, as paths relative to `root`.
std::vector<std::vector<std::wstring>> OrderedGroups(const DFResultTree& tree, const std::wstring& root) {
    std::vector<std::vector<std::wstring>> groups;
    // Unlike Groups, this keeps the list order and checks no bookkeeping. A file row before the
    // first head is dropped by the empty() test.
    tree.ForEach([&](DFResultTree::Node& node) {
        if (node.Data.IsGroupHead)
            groups.emplace_back();
        else if (!groups.empty())
            groups.back().push_back(node.Data.Path().substr(root.size() + 1));
    });
    return groups;
}

// The plain pairwise grouping, the reference for the finder's block rounds: the walk's order (the
// files of a folder before its subfolders, subfolders in listing order, no "." folders, no links),
// each file compared with the first file of every earlier group under its key; an unreadable file
// is left out. Groups of two or more in the order of their first files.
std::vector<std::vector<std::wstring>> PairwiseGroups(const std::wstring& root,
                                                      const DuplicateSearchSettings& settings) {
    // One reference group: its paths relative to the root, first file first.
    struct Group {
        std::vector<std::wstring> paths;
        std::uint64_t size;
    };
    std::vector<Group> groups;
    // Maps each key built from the settings, the name and the size to indexes into `groups`, in
    // the order the groups were made. A file is tried against earlier groups with the same key in
    // that order.
    std::unordered_map<DuplicateKey, std::vector<std::size_t>, DuplicateKeyHash> byKey;
    DFResultTree unused;
    // A finder over a throwaway tree, used here only for its content comparison.
    TDuplicateFinder compare(unused);
    // Recursion goes through `self` because a lambda cannot name itself. `folder` always ends in a
    // backslash, so folder + "*" lists its entries and folder + name forms a full path.
    const auto visit = [&](const auto& self, const std::wstring& folder) -> void {
        std::vector<std::wstring> subfolders;
        WIN32_FIND_DATAW found;
        const HANDLE find = FindFirstFileW((folder + L"*").c_str(), &found);
        // A folder that cannot be listed is skipped without a note.
        if (find == INVALID_HANDLE_VALUE)
            return;
        do {
            const std::wstring name = found.cFileName;
            // Subfolders are queued rather than entered, so all files of a folder are handled
            // before any of its subfolders. Names beginning with "." (which include "." and "..")
            // and reparse points are never queued.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (name[0] != L'.' && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    subfolders.push_back(folder + name + L"\\");
                continue;
            }
            // The 64-bit size from its two halves: a high part of 1 and a low part of 5 give
            // 4294967301.
            const std::uint64_t size = (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
            // Linked files are left out, and so is any file rejected by the finder's own skip
            // rule. That rule gets the upper-cased name, while the key below gets the name as it
            // was listed.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
                SkipDuplicateCandidate(settings, found.dwFileAttributes, UpperCase(name), size) !=
                    DuplicateSkip::None)
                continue;
            const std::wstring path = folder + name;
            // operator[] creates an empty candidate list the first time a key is met.
            std::vector<std::size_t>& candidates = byKey[MakeDuplicateKey(settings, name, size)];
            bool placed = false, unreadable = false;
            for (std::size_t index : candidates) {
                // Content is compared only when both size and content count. Otherwise sharing the
                // key is enough, and the file joins the first group made under that key.
                if (settings.compareContent && settings.compareSize) {
                    const auto same = compare.FilesHaveSameContent(root + L"\\" + groups[index].paths.front(),
                                                                   path, size, {});
                    // Only a failure to read this file, the second one, marks it as unreadable.
                    // When the group's first file cannot be read, that candidate is merely passed
                    // over. The flag keeps the result of the last comparison made.
                    unreadable = same == ContentComparison::SecondUnreadable;
                    if (same != ContentComparison::Same)
                        continue;
                }
                groups[index].paths.push_back(path.substr(root.size() + 1));
                placed = true;
                break;
            }
            // A file that matched no group starts a new one unless it proved unreadable. For
            // example, contents A, B, A under one key give the groups {1, 3} and {2}.
            if (!placed && !unreadable) {
                candidates.push_back(groups.size());
                groups.push_back({{path.substr(root.size() + 1)}, size});
            }
        } while (FindNextFileW(find, &found));
        FindClose(find);
        for (const std::wstring& subfolder : subfolders)
            self(self, subfolder);
    };
    visit(visit, root + L"\\");
    std::vector<std::vector<std::wstring>> result;
    // A group of one file holds no duplicate and is dropped. The remaining groups keep the order
    // in which their first files were met.
    for (Group& group : groups) {
        if (group.paths.size() >= 2)
            result.push_back(std::move(group.paths));
    }
    return result;
}

// Settings with only the two comparison flags set; every other field keeps its default.
DuplicateSearchSettings Criteria(bool size, bool content) {
    DuplicateSearchSettings settings;
    settings.compareSize = size;
    settings.compareContent = content;
    return settings;
}

}  // namespace

// Each case builds its tree in a fresh temporary folder and searches only that folder. The result
// is checked as a set against the expectation and, in list order, against PairwiseGroups.
TEST_CASE("duplicate rules on trees") {
    using Set = std::set<std::set<std::wstring>>;
    // Ten bytes, as long as "abcdefghij" and "xxxxxxxxxx", so those cases share a size and differ
    // only in content.
    const std::string ten = "0123456789";
    struct Case {
        const char* what;
        std::vector<TreeFile> files;
        DuplicateSearchSettings settings;
        Set groups;
    };
    // Size and content compared, with zero-byte files excluded, for the case in which two empty
    // files must not form a group.
    DuplicateSearchSettings noZeroes = Criteria(true, true);
    noZeroes.ignoreZeroByteFiles = true;
    const Case cases[] = {
        {"same name and size: one group",
         {{L"x\\a.txt", ten}, {L"y\\a.txt", "abcdefghij"}},
         Criteria(true, false),
         {{L"x\\a.txt", L"y\\a.txt"}}},
        {"same name, same size, different content: no group by content",
         {{L"x\\a.txt", ten}, {L"y\\a.txt", "abcdefghij"}},
         Criteria(true, true),
         {}},
        {"same name, different size",
         {{L"x\\a.txt", ten}, {L"y\\a.txt", ten + "!"}},
         Criteria(true, false),
         {}},
        {"name only: sizes do not matter",
         {{L"x\\a.txt", ten}, {L"y\\a.txt", ten + "!"}},
         Criteria(false, false),
         {{L"x\\a.txt", L"y\\a.txt"}}},
        {"same content, different names: never a group (sizes)",
         {{L"x\\a.txt", ten}, {L"y\\b.txt", ten}},
         Criteria(true, true),
         {}},
        {"same content, different names: never a group (name only)",
         {{L"x\\a.txt", ten}, {L"y\\b.txt", ten}},
         Criteria(false, false),
         {}},
        {"names compare with case",
         {{L"x\\Readme.txt", ten}, {L"y\\README.TXT", ten}},
         Criteria(true, true),
         {}},
        {"zero-byte files are equal",
         {{L"x\\e.dat", ""}, {L"y\\e.dat", ""}},
         Criteria(true, true),
         {{L"x\\e.dat", L"y\\e.dat"}}},
        {"zero-byte files ignored on request", {{L"x\\e.dat", ""}, {L"y\\e.dat", ""}}, noZeroes, {}},
        {"exactly one block, equal",
         {{L"x\\b.bin", Bytes(kMiB2, 'q', 'z')}, {L"y\\b.bin", Bytes(kMiB2, 'q', 'z')}},
         Criteria(true, true),
         {{L"x\\b.bin", L"y\\b.bin"}}},
        {"exactly one block, last byte differs",
         {{L"x\\b.bin", Bytes(kMiB2, 'q', 'z')}, {L"y\\b.bin", Bytes(kMiB2, 'q', 'y')}},
         Criteria(true, true),
         {}},
        {"one block and one byte, equal",
         {{L"x\\c.bin", Bytes(kMiB2 + 1, 'q', 'z')}, {L"y\\c.bin", Bytes(kMiB2 + 1, 'q', 'z')}},
         Criteria(true, true),
         {{L"x\\c.bin", L"y\\c.bin"}}},
        {"one block and one byte, the byte of the second block differs",
         {{L"x\\c.bin", Bytes(kMiB2 + 1, 'q', 'z')}, {L"y\\c.bin", Bytes(kMiB2 + 1, 'q', 'y')}},
         Criteria(true, true),
         {}},
        {"three copies and a stranger of the same name and size",
         {{L"a\\s.txt", ten}, {L"b\\s.txt", ten}, {L"c\\s.txt", "xxxxxxxxxx"}, {L"d\\s.txt", ten}},
         Criteria(true, true),
         {{L"a\\s.txt", L"b\\s.txt", L"d\\s.txt"}}},
        {"two content groups under one name and size",
         {{L"a\\s.txt", ten}, {L"b\\s.txt", "xxxxxxxxxx"}, {L"c\\s.txt", ten}, {L"d\\s.txt", "xxxxxxxxxx"}},
         Criteria(true, true),
         {{L"a\\s.txt", L"c\\s.txt"}, {L"b\\s.txt", L"d\\s.txt"}}},
        {"one block and one byte: sets split in the first block and again in the second",
         {{L"a\\r.bin", Bytes(kMiB2 + 1, 'q', 'z')},
          {L"b\\r.bin", Bytes(kMiB2 + 1, 'w', 'z')},
          {L"c\\r.bin", Bytes(kMiB2 + 1, 'q', 'y')},
          {L"d\\r.bin", Bytes(kMiB2 + 1, 'q', 'z')},
          {L"e\\r.bin", Bytes(kMiB2 + 1, 'w', 'z')},
          {L"f\\r.bin", Bytes(kMiB2 + 1, 'q', 'y')}},
         Criteria(true, true),
         {{L"a\\r.bin", L"d\\r.bin"}, {L"b\\r.bin", L"e\\r.bin"}, {L"c\\r.bin", L"f\\r.bin"}}},
        {"two sizes under one name: each size its own group",
         {{L"a\\z.txt", ten}, {L"b\\z.txt", ten + ten}, {L"c\\z.txt", ten}, {L"d\\z.txt", ten + ten}},
         Criteria(true, true),
         {{L"a\\z.txt", L"c\\z.txt"}, {L"b\\z.txt", L"d\\z.txt"}}},
        {"a folder whose name begins with a point is not entered",
         {{L"a\\h.txt", ten}, {L".git\\h.txt", ten}},
         Criteria(true, true),
         {}},
        {"non-ANSI names keep their characters",
         {{L"a\\\u00e4\u4e2d\u0416.txt", ten}, {L"b\\\u00e4\u4e2d\u0416.txt", ten}},
         Criteria(true, true),
         {{L"a\\\u00e4\u4e2d\u0416.txt", L"b\\\u00e4\u4e2d\u0416.txt"}}},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's description.
        CAPTURE(c.what);
        TempFolder root;
        MakeTree(root, c.files);
        DFResultTree results;
        TDuplicateFinder finder(results);
        // Empty hooks: the search is never stopped and reports no status.
        const DuplicateSearchTotals totals = finder.Search({root.Path()}, c.settings, {});
        CHECK(Groups(results, root.Path()) == c.groups);
        // The finder's list order must equal the reference's, not merely contain the same groups.
        CHECK(OrderedGroups(results, root.Path()) == PairwiseGroups(root.Path(), c.settings));
        // Every file of an expected group is a duplicate, so the count is the sum of the group
        // sizes. "Three copies and a stranger" gives 3 duplicates in 1 group.
        std::uint64_t inGroups = 0;
        for (const auto& group : c.groups)
            inGroups += group.size();
        CHECK(totals.duplicates == inGroups);
        CHECK(totals.groups == c.groups.size());
        CHECK(finder.DuplicatesFoundCount() == inGroups);
        CHECK(!totals.stopped);
    }
}

TEST_CASE("a junction inside the tree is not followed") {
    TempFolder outside;  // outlives the tree that links to it
    TempFolder root;
    MakeTree(root, {{L"a\\j.txt", "same"}});
    REQUIRE(WriteTestFile(outside.File(L"j.txt"), "same"));
    // Making a junction can fail where it is not permitted; the case then ends with a message
    // instead of failing.
    if (!MakeJunction(root.File(L"link"), outside.Path())) {
        MESSAGE("junctions not available here");
        return;
    }
    DFResultTree results;
    TDuplicateFinder finder(results);
    // Following the link would pair the outside j.txt with a\j.txt, so an empty result shows that
    // the link was not walked.
    finder.Search({root.Path()}, Criteria(true, true), {});
    CHECK(results.Empty());
    RemoveDirectoryW(root.File(L"link").c_str());  // the link itself, never what it points at
}

TEST_CASE("roots given twice and with or without a final backslash are walked once") {
    TempFolder root;
    MakeTree(root, {{L"a\\d.txt", "1"}, {L"b\\d.txt", "1"}});
    DFResultTree results;
    TDuplicateFinder finder(results);
    // The same folder is given twice, once with a trailing backslash. Two duplicates rather than
    // four show that it was walked once.
    const auto totals = finder.Search({root.Path(), root.Path() + L"\\"}, Criteria(true, true), {});
    CHECK(totals.duplicates == 2);
    CHECK(Groups(results, root.Path()) == std::set<std::set<std::wstring>>{{L"a\\d.txt", L"b\\d.txt"}});
}

TEST_CASE("a file that cannot be read is left out and counted; the folder's other files still count") {
    TempFolder root;
    MakeTree(root, {{L"a\\l.txt", "abc"}, {L"b\\l.txt", "abc"}, {L"b\\m.txt", "xyz"}, {L"c\\m.txt", "xyz"}});
    // Held open without sharing: the comparison cannot open it.
    UniqueFileHandle lock(
        CreateFileW(root.File(L"b\\l.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // Without the lock the file would be readable, and the expectations below would not hold.
    REQUIRE(lock);
    DFResultTree results;
    TDuplicateFinder finder(results);
    const auto totals = finder.Search({root.Path()}, Criteria(true, true), {});
    CHECK(totals.unreadableFiles == 1);
    // With b\l.txt unreadable, a\l.txt has no partner and forms no group, while the m.txt pair is
    // unaffected.
    CHECK(Groups(results, root.Path()) == std::set<std::set<std::wstring>>{{L"b\\m.txt", L"c\\m.txt"}});
}

TEST_CASE("a file that vanishes after it was listed is left out and counted") {
    TempFolder root;
    // c\v.txt is listed before its subfolder d is entered, and deleted then.
    MakeTree(root, {{L"a\\v.txt", "abc"}, {L"b\\v.txt", "abc"}, {L"c\\v.txt", "abc"}, {L"c\\d\\w.txt", "w"}});
    OperationHooks hooks;
    hooks.showStatus = [&](std::wstring_view folder) {
        if (folder.ends_with(L"\\c\\d\\"))
            DeleteFileW(root.File(L"c\\v.txt").c_str());
    };
    DFResultTree results;
    TDuplicateFinder finder(results);
    const auto totals = finder.Search({root.Path()}, Criteria(true, true), hooks);
    CHECK(totals.unreadableFiles == 1);
    // Of the four files written, the one that vanished is not counted.
    CHECK(totals.files == 3);
    CHECK(Groups(results, root.Path()) == std::set<std::set<std::wstring>>{{L"a\\v.txt", L"b\\v.txt"}});
}

TEST_CASE("first blocks beyond the memory kept for comparing are read again") {
    // 40 files of one name and 2 MiB, 36 different first blocks (more than 64 MiB of them): the last
    // files' copies match blocks that were not kept.
    TempFolder root;
    std::vector<TreeFile> files;
    for (int i = 0; i < 36; ++i)
        files.push_back(
            {L"f" + std::to_wstring(100 + i) + L"\\k.bin", Bytes(kMiB2, static_cast<char>('A' + i), 'k')});
    // Copies of the first two and the last two contents, placed in g folders that are listed after
    // every f folder. Each copy must therefore be matched against a first block met many files
    // earlier.
    for (int i : {0, 1, 34, 35})
        files.push_back(
            {L"g" + std::to_wstring(100 + i) + L"\\k.bin", Bytes(kMiB2, static_cast<char>('A' + i), 'k')});
    MakeTree(root, files);
    DFResultTree results;
    TDuplicateFinder finder(results);
    finder.Search({root.Path()}, Criteria(true, true), {});
    const auto groups = OrderedGroups(results, root.Path());
    // The finder's grouping, whatever blocks it keeps, must match the plain pairwise reference in
    // order.
    CHECK(groups == PairwiseGroups(root.Path(), Criteria(true, true)));
    CHECK(Groups(results, root.Path()) == std::set<std::set<std::wstring>>{{L"f100\\k.bin", L"g100\\k.bin"},
                                                                           {L"f101\\k.bin", L"g101\\k.bin"},
                                                                           {L"f134\\k.bin", L"g134\\k.bin"},
                                                                           {L"f135\\k.bin", L"g135\\k.bin"}});
}

TEST_CASE("sets of few and of many files of one name split by content alike") {
    // Three contents that differ only in their last byte, taken in turn, and one file of each
    // content shorter by a byte (another size); small sets compare blocks one by one, larger ones
    // through their hashes: both must give the pairwise grouping.
    struct Case {
        int count;
        std::size_t groups;
        std::uint64_t duplicates;
    };
    // count, expected groups, expected duplicates. With last bytes x, y, z in turn: 4 files give x
    // at 0 and 3, so 1 group of 2. 8 files give 3 + 3 + 2 = 8 in 3 groups. 9 files give 3 + 3 + 3.
    // 25 files give 9 + 8 + 8. The 4999-byte file has another size and never joins a group.
    for (const Case& c : {Case{4, 1, 2}, Case{8, 3, 8}, Case{9, 3, 9}, Case{25, 3, 25}}) {
        const int count = c.count;
        CAPTURE(count);
        TempFolder root;
        std::vector<TreeFile> files;
        for (int i = 0; i < count; ++i)
            files.push_back({L"f" + std::to_wstring(100 + i) + L"\\s.bin", Bytes(5000, 'q', "xyz"[i % 3])});
        files.push_back({L"short\\s.bin", Bytes(4999, 'q', 'x')});
        MakeTree(root, files);
        DFResultTree results;
        TDuplicateFinder finder(results);
        const auto totals = finder.Search({root.Path()}, Criteria(true, true), {});
        const auto groups = OrderedGroups(results, root.Path());
        CHECK(groups == PairwiseGroups(root.Path(), Criteria(true, true)));
        CHECK(groups.size() == c.groups);
        CHECK(totals.duplicates == c.duplicates);
    }
}

TEST_CASE("content comparison of files that are missing") {
    TempFolder root;
    MakeTree(root, {{L"f.txt", "abc"}});
    DFResultTree results;
    TDuplicateFinder finder(results);
    // The result names which side could not be read. A file compared with itself is Same.
    CHECK(finder.FilesHaveSameContent(root.File(L"gone.txt"), root.File(L"f.txt"), 3, {}) ==
          ContentComparison::FirstUnreadable);
    CHECK(finder.FilesHaveSameContent(root.File(L"f.txt"), root.File(L"gone.txt"), 3, {}) ==
          ContentComparison::SecondUnreadable);
    CHECK(finder.FilesHaveSameContent(root.File(L"f.txt"), root.File(L"f.txt"), 3, {}) ==
          ContentComparison::Same);
}

TEST_CASE("folders beyond MAX_PATH are walked with their full paths") {
    TempFolder root;
    std::wstring deep = root.Path();
    std::vector<std::wstring> made;
    // Nests folders named by 40 repeats of one letter until the path passes 300 characters, beyond
    // MAX_PATH (260). The "\\?\" prefix lets CreateDirectoryW take such paths.
    for (int i = 0; deep.size() < 300; ++i) {
        deep += L"\\" + std::wstring(40, static_cast<wchar_t>(L'a' + i));
        REQUIRE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr));
        made.push_back(deep);
    }
    const std::wstring longFile = deep + L"\\n.txt";
    {
        UniqueFileHandle file(
            CreateFileW((L"\\\\?\\" + longFile).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        REQUIRE(file);
        DWORD written = 0;
        REQUIRE(WriteFile(file.Get(), "long", 4, &written, nullptr));
    }
    // A twin with the same name and content at a short path, so the long file can appear only as
    // this twin's partner.
    REQUIRE(WriteTestFile(root.File(L"short\\n.txt"), "long"));

    DFResultTree results;
    TDuplicateFinder finder(results);
    finder.Search({root.Path()}, Criteria(true, true), {});
    std::vector<std::wstring> paths;
    results.ForEach([&](DFResultTree::Node& node) {
        if (!node.Data.IsGroupHead)
            paths.push_back(node.Data.Path());
    });
    CHECK(std::find(paths.begin(), paths.end(), longFile) != paths.end());
    // Exactly the two n.txt rows: the long file was walked once and nothing else was found.
    CHECK(paths.size() == 2);

    // Cleanup needs the "\\?\" prefix as well. Folders are removed innermost first because
    // RemoveDirectoryW fails on a folder that is not empty.
    DeleteFileW((L"\\\\?\\" + longFile).c_str());
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        RemoveDirectoryW((L"\\\\?\\" + *it).c_str());
}

TEST_CASE("a stopped search shows the groups found so far, consistent") {
    TempFolder root;
    std::vector<TreeFile> files;
    // 6 folders of 5 files, all holding "x": a full search would give 5 groups of 6 files, one per
    // name.
    for (int folder = 0; folder < 6; ++folder)
        for (int file = 0; file < 5; ++file)
            files.push_back({L"d" + std::to_wstring(folder) + L"\\f" + std::to_wstring(file) + L".txt", "x"});
    MakeTree(root, files);
    // continueAfterStep returns false on its stopAfter-th call, which ends the search there.
    // Whatever is found up to that point must still have heads that agree with their rows and a
    // group count that agrees with the list.
    for (int stopAfter : {1, 7, 13, 29}) {
        CAPTURE(stopAfter);
        int steps = 0;
        OperationHooks hooks;
        hooks.continueAfterStep = [&] { return ++steps < stopAfter; };
        DFResultTree results;
        TDuplicateFinder finder(results);
        const auto totals = finder.Search({root.Path()}, Criteria(true, true), hooks);
        CHECK(totals.stopped);
        const auto groups = Groups(results, root.Path());  // checks heads against their rows
        CHECK(totals.groups == groups.size());
    }
}

TEST_CASE("sorting keeps groups together, heads first") {
    TempFolder root;
    // The a files hold 1 byte, the b files 2 and the c files 3, and a has three copies. Ordering
    // by name and by size therefore agree, which is why columns 0 and 1 give the same group order
    // below.
    MakeTree(root, {{L"a\\b.txt", "22"},
                    {L"b\\b.txt", "22"},
                    {L"a\\a.txt", "1"},
                    {L"b\\a.txt", "1"},
                    {L"c\\a.txt", "1"},
                    {L"a\\c.txt", "333"},
                    {L"b\\c.txt", "333"}});
    DFResultTree results;
    TDuplicateFinder finder(results);
    finder.Search({root.Path()}, Criteria(true, true), {});
    const auto order = [&] {
        std::wstring names;
        results.ForEach([&](DFResultTree::Node& node) {
            // Encodes the list: each head as "|" plus the first letter of its name, each file row
            // as ".". "|a..." is the a group with its three rows.
            names += node.Data.IsGroupHead ? L"|" + node.Data.Name.substr(0, 1) : L".";
        });
        return names;
    };
    SortDuplicateRows(results, 0, SortDirection::Ascending);
    CHECK(order() == L"|a...|b..|c..");
    SortDuplicateRows(results, 0, SortDirection::Descending);
    CHECK(order() == L"|c..|b..|a...");
    SortDuplicateRows(results, 1, SortDirection::Descending);
    CHECK(order() == L"|c..|b..|a...");
    SortDuplicateRows(results, 1, SortDirection::Ascending);
    CHECK(order() == L"|a...|b..|c..");
    // The return value is unused; the call is made for its checks.
    Groups(results, root.Path());  // rows still follow their own heads
}

// The t group has three files, and the u and v groups two each: seven rows in all.
TEST_CASE("recycling the checked files") {
    TempFolder root;
    MakeTree(root, {{L"a\\t.txt", "abc"},
                    {L"b\\t.txt", "abc"},
                    {L"c\\t.txt", "abc"},
                    {L"a\\u.txt", "uu"},
                    {L"b\\u.txt", "uu"},
                    {L"a\\v.txt", "v"},
                    {L"b\\v.txt", "v"}});
    DFResultTree results;
    TDuplicateFinder finder(results);
    finder.Search({root.Path()}, Criteria(true, true), {});
    std::vector<std::wstring> recycled;
    std::wstring refuse;
    // Replaces recycling with a stub that records the path and deletes the file, or returns false
    // for the path held in `refuse`.
    finder.Recycle = [&](const std::wstring& path) {
        if (path == refuse)
            return false;
        recycled.push_back(path);
        return DeleteFileW(path.c_str()) != FALSE;
    };
    // Checks the file row whose full path matches the relative one given; head rows are never
    // touched.
    const auto check = [&](const std::wstring& relative) {
        results.ForEach([&](DFResultTree::Node& node) {
            if (!node.Data.IsGroupHead && node.Data.Path() == root.File(relative))
                results.SetCheckState(&node, CheckState::Checked);
        });
    };
    const auto rows = [&] {
        std::size_t count = 0;
        results.ForEach([&](DFResultTree::Node& node) { count += node.Data.IsGroupHead ? 0 : 1; });
        return count;
    };

    SUBCASE("two of three: the group of one leaves the list") {
        check(L"a\\t.txt");
        check(L"b\\t.txt");
        CHECK(!finder.GroupFullyChecked(results.GetFirst()));
        // false: fully checked groups are not confirmed.
        const auto totals = finder.RecycleChecked(false, {});
        CHECK(totals.recycled == 2);
        CHECK(recycled.size() == 2);
        // 7 rows minus the 2 recycled leaves 5; c\t.txt, now alone, leaves the list with its
        // group, which leaves 4.
        CHECK(rows() == 4);
        CHECK(GetFileAttributesW(root.File(L"c\\t.txt").c_str()) != INVALID_FILE_ATTRIBUTES);
    }
    SUBCASE("a whole group is kept unless confirmed") {
        check(L"a\\u.txt");
        check(L"b\\u.txt");
        check(L"a\\v.txt");  // one of two: not the whole group
        // The u group is fully checked and unconfirmed, so it stays; only a\v.txt goes.
        auto totals = finder.RecycleChecked(false, {});
        CHECK(totals.recycled == 1);
        CHECK(totals.wholeGroups == 2);
        CHECK(recycled == std::vector<std::wstring>{root.File(L"a\\v.txt")});
        // 7 - 1 recycled - 1 for b\v.txt leaving with its group = 5.
        CHECK(rows() == 5);  // the v group fell to one file and left the list
        // Confirmed this time, so the two u files go too: 5 - 2 = 3.
        totals = finder.RecycleChecked(true, {});
        CHECK(totals.recycled == 2);
        CHECK(rows() == 3);  // the u group went whole
    }
    SUBCASE("a file changed or gone since the search is left alone") {
        check(L"a\\t.txt");
        check(L"b\\t.txt");
        check(L"a\\u.txt");
        REQUIRE(WriteTestFile(root.File(L"a\\t.txt"), "abcd"));  // other size
        REQUIRE(DeleteFileW(root.File(L"b\\t.txt").c_str()));
        const auto totals = finder.RecycleChecked(false, {});
        CHECK(totals.changed == 2);
        CHECK(totals.recycled == 1);
        CHECK(totals.notRecycled.size() == 2);
        CHECK(recycled == std::vector<std::wstring>{root.File(L"a\\u.txt")});
    }
    SUBCASE("a refused file stays checked and is counted") {
        check(L"a\\t.txt");
        check(L"b\\t.txt");
        refuse = root.File(L"a\\t.txt");
        const auto totals = finder.RecycleChecked(false, {});
        CHECK(totals.failed == 1);
        CHECK(totals.recycled == 1);
        bool stillChecked = false;
        results.ForEach([&](DFResultTree::Node& node) {
            if (node.Data.Path() == refuse && !node.Data.IsGroupHead)
                stillChecked = node.IsChecked();
        });
        CHECK(stillChecked);
        // b\t.txt was recycled while a\t.txt and c\t.txt remain, so the first head counts two
        // files.
        CHECK(results.GetFirst()->Data.Count == 2);
    }
}

// Run by duplicate_oracle_test.sh with a generated tree and jdupes' answer on it.
TEST_CASE("the groups equal jdupes' on a tree where duplicates share their names") {
    wchar_t tree[1024] = {}, answer[1024] = {};
    // Both variables must be set; without them the case ends with a message instead of failing.
    if (!GetEnvironmentVariableW(L"CX_DUP_ORACLE_TREE", tree, 1024) ||
        !GetEnvironmentVariableW(L"CX_DUP_ORACLE_ANSWER", answer, 1024)) {
        MESSAGE("no oracle tree given (duplicate_oracle_test.sh runs this case)");
        return;
    }
    const std::wstring root = tree;
    // jdupes' answer: one path a line, sets separated by empty lines; Unix paths below "/".
    const std::string text = ReadTestFile(answer);
    REQUIRE(!text.empty());
    std::set<std::set<std::wstring>> expected;
    std::set<std::wstring> set;
    std::size_t start = 0;
    // The loop runs up to and including text.size(), so a last line without a newline is still
    // read. For "a\nb\n", the final pass reads an empty line, which closes the last set.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            if (!set.empty())
                expected.insert(std::exchange(set, {}));
            continue;
        }
        // Turns a Unix path into a path on drive Z: by prefixing "Z:" and turning slashes into
        // backslashes: "/t/x/a.bin" becomes "Z:\t\x\a.bin".
        std::wstring path = L"Z:" + std::wstring(line.begin(), line.end());
        std::replace(path.begin(), path.end(), L'/', L'\\');
        REQUIRE(path.starts_with(root + L"\\"));
        set.insert(path.substr(root.size() + 1));
    }
    if (!set.empty())
        expected.insert(set);
    // Fewer than 11 sets would make the comparison too thin, so the case stops there.
    REQUIRE(expected.size() > 10);

    DFResultTree results;
    TDuplicateFinder finder(results);
    const auto totals = finder.Search({root}, Criteria(true, true), {});
    CHECK(totals.unreadableFiles == 0);
    // Besides matching jdupes, the finder must keep the pairwise reference's order.
    CHECK(OrderedGroups(results, root) == PairwiseGroups(root, Criteria(true, true)));
    const auto found = Groups(results, root);
    CHECK(found.size() == expected.size());
    // Checks both directions. Each missing set is reported by its first path and the number of the
    // others.
    for (const auto& group : expected) {
        if (!found.contains(group))
            FAIL_CHECK("jdupes' set not found: " << std::string(group.begin()->begin(), group.begin()->end())
                                                 << " and " << group.size() - 1 << " more");
    }
    for (const auto& group : found) {
        if (!expected.contains(group))
            FAIL_CHECK("set jdupes did not find: "
                       << std::string(group.begin()->begin(), group.begin()->end()) << " and "
                       << group.size() - 1 << " more");
    }
}
