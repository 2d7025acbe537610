// analysis/disk_space_explorer_test.cpp — the disk space explorer's engine: a generated tree read
// through undelete.dll against a bare walk's sums at every folder, hand-made snapshots for the row
// rules (deleted entries, the deleted-files folder, extensions, texts), the filter and the list's
// compare, a stopped reading, a missing library or volume, paths past 260 characters, and the memory
// a 1,000,000-entry drive takes.
#include "analysis/disk_space_explorer.h"

#include <doctest/doctest.h>
#include <psapi.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "tests/support/fixtures.h"

namespace {

// Only the tests that read a real folder or volume need this library; the others pass a name that
// cannot load and feed hand-made records straight to ReadRecords.
std::wstring LibraryPath() {
    return TestDistFolder() + L"\\undelete.dll";
}

// folders counts only the folders below a folder, never the folder itself, while files and bytes
// add up every level below it.
struct Sums {
    std::int64_t folders = 0, files = 0, bytes = 0;
};

// The reference: a plain find-function walk adding up every folder's totals (folders, files, bytes at
// every level below), keyed by the folder's upper-cased path.
Sums BareWalkSums(const std::wstring& folder, std::map<std::wstring, Sums>& out) {
    // Each folder is stored in out after all of its subfolders, so the deepest folders are written
    // first and a folder's entry always holds its whole subtree.
    Sums sums;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            // The "." and ".." entries are skipped, or the walk would loop on the folder itself
            // and its parent.
            if (name == L"." || name == L"..")
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                const Sums below = BareWalkSums(folder + L"\\" + name, out);
                // One for the subfolder itself plus everything below it; a subfolder holding two
                // folders adds 3.
                sums.folders += 1 + below.folders;
                sums.files += below.files;
                sums.bytes += below.bytes;
            } else {
                sums.files += 1;
                // The 64-bit size is put together from its two halves: a high part of 1 and a low
                // part of 5 give 4,294,967,301 bytes.
                sums.bytes +=
                    static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // An entry is written even when FindFirstFileW fails, so a folder that cannot be listed shows
    // as all zeros and is not missing.
    out[UpperCase(folder)] = sums;
    return sums;
}

// Snapshot records made by hand: folders with items, as undelete.dll hands them out.
struct FakeSnapshot {
    // Deques are used because emplace_back on a deque never moves the elements already in it, so
    // the pointers between records, names, texts and streams stay valid.
    std::deque<TFILE_RECORD> records;
    std::deque<TFILE_NAME> names;
    std::deque<std::wstring> texts;
    std::deque<TDATA_STREAM> streams;
    // Each folder's item array lives here; DirItems points at the vector's data, which is why Add
    // looks a folder up by that pointer.
    std::deque<std::vector<TDIR_ITEM>> items;

    // A folder starts with IsDir set and no items; Add gives it its item array.
    TFILE_RECORD* Folder() {
        TFILE_RECORD& r = records.emplace_back();
        r.IsDir = TRUE;
        return &r;
    }
    // Without a stream the file has no size at all; deleted replaces Attr with kFileRecordDeleted
    // rather than adding a flag.
    TFILE_RECORD* File(std::int64_t size, bool withStream = true, bool deleted = false) {
        TFILE_RECORD& r = records.emplace_back();
        if (withStream) {
            TDATA_STREAM& s = streams.emplace_back();
            s.Size = size;
            r.Streams = &s;
        }
        if (deleted)
            r.Attr = kFileRecordDeleted;
        return &r;
    }
    // Adds `child` under `folder` by `name`; the item arrays are fixed once Link is done.
    TFILE_RECORD* Add(TFILE_RECORD* folder, const std::wstring& name, TFILE_RECORD* child) {
        TFILE_NAME& n = names.emplace_back();
        // The name is kept in texts so that its c_str pointer outlives this call.
        n.Name = texts.emplace_back(name).c_str();
        std::vector<TDIR_ITEM>* list = nullptr;
        // A folder that already has items is matched to its vector by the data pointer; a folder
        // with no items yet gets a new vector.
        for (std::size_t i = 0; i < items.size() && !list; ++i)
            if (folder->DirItems && folder->DirItems == items[i].data())
                list = &items[i];
        if (!list) {
            list = &items.emplace_back();
            // The reserve keeps data() in place for the first 64 items, and the lines below point
            // DirItems at the current data after every push anyway.
            list->reserve(64);
        }
        list->push_back({&n, child});
        folder->DirItems = list->data();
        // The item count is narrowed to the record's 32-bit field.
        folder->NumDirItems = static_cast<std::int32_t>(list->size());
        return child;
    }
};

// The counter is shared, so every copy of the hooks counts down the same number; with 2 the checks
// return true, true, then false for every later step.
OperationHooks StopAfter(int calls) {
    auto left = std::make_shared<int>(calls);
    OperationHooks hooks;
    hooks.continueAfterStep = [left] { return (*left)-- > 0; };
    return hooks;
}

}  // namespace

TEST_CASE("disk space explorer: a generated tree's totals match a bare walk's at every folder") {
    TempFolder temp;
    // Three levels, uneven sizes, an empty folder and an empty file.
    const std::wstring root = temp.File(L"tree");
    // n runs across all files, so sizes follow (n*37)%5000: the first file is empty and the sizes
    // differ.
    int n = 0;
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 3; ++b) {
            const std::wstring folder = root + L"\\A" + std::to_wstring(a) + L"\\B" + std::to_wstring(b);
            // Each B folder gets a*3+b files: A1\B2 gets 5 and A3\B2 gets 11, while A0\B0 gets
            // none.
            for (int c = 0; c < a * 3 + b; ++c)
                REQUIRE(WriteTestFile(folder + L"\\f" + std::to_wstring(c) + L".dat",
                                      std::string((n++ * 37) % 5000, 'x')));
        }
        REQUIRE(WriteTestFile(root + L"\\A" + std::to_wstring(a) + L"\\top.txt", std::string(a * 1000, 't')));
    }
    REQUIRE(CreateDirectoryW((root + L"\\Empty").c_str(), nullptr));
    REQUIRE(WriteTestFile(root + L"\\zero.bin", ""));

    std::map<std::wstring, Sums> reference;
    // whole holds the root's sums, which leave out the root itself; this is the reason for the +1
    // in the two checks after the reading.
    const Sums whole = BareWalkSums(root, reference);
    std::vector<std::wstring> errors;
    // Every error text the engine reports is collected, so a clean reading leaves the list empty.
    TDiskSpaceExplorer dse(LibraryPath(), [&](const std::wstring& text) { errors.push_back(text); });
    REQUIRE(dse.LibraryLoaded());
    // The folder is given as a root with a trailing backslash, as a drive would be.
    REQUIRE(dse.DO_Drive(root + L"\\", {}));
    CHECK(errors.empty());
    CHECK(dse.TotalFiles == whole.files);
    CHECK(dse.TotalSize == whole.bytes);
    // The engine counts the root among its folders, while the bare walk does not.
    CHECK(dse.TotalFolders == whole.folders + 1);
    // The rows are every file, every folder below the root and the root itself.
    CHECK(dse.Count() == static_cast<std::size_t>(whole.files + whole.folders + 1));
    for (const auto& [path, sums] : reference) {
        CAPTURE(path);
        // The reference keys are upper-cased, so this also shows that the lookup finds a folder
        // whatever the case of the path it is given.
        const DseIndex node = dse.FindRootNodeForDir(path);
        REQUIRE(node != kNoDseEntry);
        CHECK(dse.FolderCount(node) == sums.folders);
        CHECK(dse.FileCount(node) == sums.files);
        CHECK(dse.Size(node) == sums.bytes);
        CHECK(UpperCase(dse.FullPath(node)) == path);
    }
    // The file view holds every file once, in tree order.
    const std::vector<DseIndex> files = dse.Copy_All_Files();
    CHECK(files.size() == static_cast<std::size_t>(whole.files));
    CHECK(std::is_sorted(files.begin(), files.end()));
}

TEST_CASE("disk space explorer: rows of a snapshot, deleted entries and the deleted-files folder left out") {
    FakeSnapshot s;
    TFILE_RECORD* root = s.Folder();
    TFILE_RECORD* data = s.Add(root, L"Data", s.Folder());
    s.Add(root, L"boot.ini", s.File(100));
    s.Add(data, L"archive.tar.gz", s.File(5000));
    s.Add(data, L"README", s.File(7));
    s.Add(data, L"name.", s.File(3));
    s.Add(data, L".profile", s.File(11));
    s.Add(data, L"  padded.txt  ", s.File(2));
    s.Add(data, L"nostream.bin", s.File(0, false));
    s.Add(data, L"gone.doc", s.File(999999, true, true));  // deleted: never a row
    // This folder and lost.jpg below it must not become rows; it is the reason Count is 9 and not
    // 11.
    TFILE_RECORD* orphans = s.Add(root, L"{ALL DELETED FILES}", s.Folder());
    s.Add(orphans, L"lost.jpg", s.File(123456));
    // A folder marked deleted is left out just like a deleted file.
    TFILE_RECORD* deletedFolder = s.Folder();
    deletedFolder->Attr = kFileRecordDeleted;
    s.Add(root, L"OldFolder", deletedFolder);

    // ReadRecords works on the given records without the library, so an unloadable name is fine
    // here.
    TDiskSpaceExplorer dse(L"missing-library-on-purpose.dll", {});
    REQUIRE(dse.ReadRecords(root, L"C:\\", {}));
    CHECK(dse.Count() == 9);  // root, Data, boot.ini and six files in Data
    CHECK(dse.TotalFiles == 7);
    // The file without a stream is a row and is counted as a file, but with size 0; the sum is
    // 5,123 bytes.
    CHECK(dse.TotalSize == 100 + 5000 + 7 + 3 + 11 + 2);
    const TTreeData_DSP rootRow = dse.Row(dse.Root());
    CHECK(rootRow.FullPath == L"C:\\");
    // Only the root row shows the whole root path as its folder text; other folder rows show just
    // their own name.
    CHECK(rootRow.Folder == L"C:\\");
    CHECK(rootRow.IsFolder);
    // A lower-case path still finds "Data".
    const DseIndex dataNode = dse.FindRootNodeForDir(L"c:\\data");
    REQUIRE(dataNode != kNoDseEntry);
    const TTreeData_DSP dataRow = dse.Row(dataNode);
    CHECK(dataRow.FullPath == L"C:\\Data");
    CHECK(dataRow.Folder == L"Data");
    // Six files, because the deleted gone.doc is not counted.
    CHECK(dataRow.FileCount == 6);
    CHECK(dataRow.FolderCount == 0);
    CHECK(dse.FindRootNodeForDir(L"C:\\Data\\README") == kNoDseEntry);  // files are never found
    CHECK(dse.FindRootNodeForDir(L"C:\\{ALL DELETED FILES}") == kNoDseEntry);
    // The drive letter is part of the match, so the same folder on D: is not found.
    CHECK(dse.FindRootNodeForDir(L"D:\\Data") == kNoDseEntry);

    struct Expected {
        const wchar_t* name;
        const wchar_t* extension;
        std::int64_t size;
    };
    // The extension is the upper-cased text after the last dot: a trailing dot or no dot gives
    // none, a leading dot gives the whole rest, and padding around a name is trimmed before the
    // row is made.
    const Expected expected[] = {
        {L"archive.tar.gz", L"GZ", 5000}, {L"README", L"", 7},        {L"name.", L"", 3},
        {L".profile", L"PROFILE", 11},    {L"padded.txt", L"TXT", 2}, {L"nostream.bin", L"BIN", 0},
    };
    // Children come back in the order they were added; the deleted file is absent.
    std::vector<DseIndex> children = dse.Copy_Visible_Children(dataNode, false);
    REQUIRE(children.size() == std::size(expected));
    for (std::size_t i = 0; i < children.size(); ++i) {
        CAPTURE(expected[i].name);
        const TTreeData_DSP row = dse.Row(children[i]);
        CHECK(row.FileName == expected[i].name);
        CHECK(row.Extension == expected[i].extension);
        CHECK(row.Size == expected[i].size);
        // A file row's folder text is its parent's full path with a trailing backslash.
        CHECK(row.Folder == L"C:\\Data\\");
        CHECK(row.FullPath == std::wstring(L"C:\\Data\\") + expected[i].name);
        CHECK_FALSE(row.IsFolder);
    }
}

TEST_CASE("disk space explorer: the filter, the flat lists and the list's compare") {
    FakeSnapshot s;
    TFILE_RECORD* root = s.Folder();
    TFILE_RECORD* a = s.Add(root, L"A", s.Folder());
    TFILE_RECORD* b = s.Add(a, L"B", s.Folder());
    s.Add(root, L"top.zip", s.File(10));
    s.Add(a, L"mid.ZIP", s.File(20));
    s.Add(a, L"mid.txt", s.File(30));
    s.Add(b, L"deep.zip", s.File(40));
    s.Add(b, L"deep.rar", s.File(50));
    TDiskSpaceExplorer dse(L"missing-library-on-purpose.dll", {});
    REQUIRE(dse.ReadRecords(root, L"E:\\", {}));
    const DseIndex folderA = dse.FindRootNodeForDir(L"E:\\A");
    REQUIRE(folderA != kNoDseEntry);

    auto names = [&](const std::vector<DseIndex>& rows) {
        std::vector<std::wstring> out;
        for (DseIndex i : rows)
            out.emplace_back(dse.Name(i));
        return out;
    };
    // Without a filter the call lists only A's direct children, folder B included.
    CHECK(names(dse.Copy_Visible_Children(folderA, false)) ==
          std::vector<std::wstring>{L"B", L"mid.ZIP", L"mid.txt"});

    struct Case {
        const wchar_t* filter;
        std::int64_t bytes;
        std::vector<std::wstring> belowA;  // recursive, as the folder view lists with a filter
    };
    // Byte totals cover the whole tree: the zip files give 10+20+40 = 70, and rar adds 50 for 120;
    // matching ignores case, spaces and empty parts of the list.
    const Case cases[] = {
        {L"zip", 70, {L"deep.zip", L"mid.ZIP"}},
        {L" zip ; rar ;; ", 120, {L"deep.zip", L"deep.rar", L"mid.ZIP"}},
        {L"exe", 0, {}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.filter);
        // ApplyFilter returns the same byte total it stores in CURRENT_FILTER_TOTALFILESIZE,
        // top.zip outside A included.
        CHECK(dse.ApplyFilter(Read_Filter_From_Edit(c.filter), {}) == c.bytes);
        CHECK(dse.CURRENT_FILTER_TOTALFILESIZE == c.bytes);
        // The recursive list under a filter holds only matching files, B's before A's own, and no
        // folders.
        CHECK(names(dse.Copy_Visible_Children(folderA, true)) == c.belowA);
        // A folder row is hidden while a filter is set.
        CHECK_FALSE(dse.IsVisible(folderA));
        // With a filter the name column shows full paths.
        if (!c.belowA.empty())
            CHECK(dse.CellText(dse.Copy_Visible_Children(folderA, true)[0], 0) == L"E:\\A\\B\\deep.zip");
    }
    // ShowAllNodes clears the filter; the recursive list below A then holds B, mid.ZIP, mid.txt,
    // deep.zip and deep.rar.
    dse.ShowAllNodes();
    CHECK(dse.CURRENT_FILTER.empty());
    CHECK(dse.Copy_Visible_Children(folderA, true).size() == 5);
    // With no filter the name column holds just the name again.
    CHECK(dse.CellText(folderA, 0) == L"A");

    // Ascending on a number column lists the largest first; the path column compares upper-cased.
    // Tree order: B's files come before A's own, as the folder's items are read depth first.
    const std::vector<DseIndex> files = dse.Copy_All_Files();
    CHECK(names(files) ==
          std::vector<std::wstring>{L"deep.zip", L"deep.rar", L"mid.ZIP", L"mid.txt", L"top.zip"});
    REQUIRE(files.size() == 5);
    const DseIndex top = files[4], deepRar = files[1];
    // Column 3 is the size: top.zip is 10 bytes and deep.rar 50, and since the larger comes first
    // the smaller compares as 1.
    CHECK(dse.CompareNodes(top, deepRar, 3) == 1);
    // Column 4 is the share: deep.rar's 50 bytes are larger than top.zip's 10, so it comes first
    // with -1.
    CHECK(dse.CompareNodes(deepRar, top, 4) == -1);
    CHECK(dse.CompareNodes(top, top, 3) == 0);
    // Column 1 is the folder count: A has 1 folder and top.zip 0, so A comes first.
    CHECK(dse.CompareNodes(folderA, top, 1) == -1);
    CHECK(dse.CompareNodes(files[2], files[3], 0) == 1);  // E:\A\MID.ZIP after E:\A\MID.TXT
    // The path column agrees with comparing the whole upper-cased paths, for every pair of rows.
    for (DseIndex x = 0; x < dse.Count(); ++x) {
        for (DseIndex y = 0; y < dse.Count(); ++y) {
            const std::wstring px = UpperCase(dse.FullPath(x)), py = UpperCase(dse.FullPath(y));
            CAPTURE(px);
            CAPTURE(py);
            CHECK(dse.CompareNodes(x, y, 0) == (px < py ? -1 : px == py ? 0 : 1));
        }
    }
    // A holds one folder, B, and four files below it: two of its own and two in B.
    CHECK(dse.CellText(folderA, 1) == L"1");
    CHECK(dse.CellText(folderA, 2) == L"4");
}

TEST_CASE("disk space explorer: size and share texts, and the extension list syntax") {
    struct SizeCase {
        std::int64_t size;
        const wchar_t* text;
    };
    const SizeCase sizes[] = {
        {0, L"0 Byte"},
        {1023, L"1023 Byte"},
        {1024, L"1.0 KB"},
        {1536, L"1.5 KB"},
        {std::int64_t{5} << 20, L"5.0 MB"},
        {std::int64_t{3} << 30, L"3.00 GB"},
        {std::int64_t{1234567} << 20, L"1,206.00 GB"},
    };
    // The locale's separators are the test machine's: compare with "." and "," put in.
    wchar_t thousands[8] = {}, decimal[8] = {};
    // The calls read the user's thousands and decimal separators, which local() puts in place of
    // the "," and "." of the expected texts.
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousands, 8);
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
    auto local = [&](std::wstring text) {
        std::wstring out;
        for (wchar_t c : text)
            out += c == L','   ? std::wstring(thousands)
                   : c == L'.' ? std::wstring(decimal)
                               : std::wstring(1, c);
        return out;
    };
    for (const SizeCase& c : sizes) {
        CAPTURE(c.size);
        CHECK(DseSizeText(c.size) == local(c.text));
    }
    // A whole of zero gives "0" instead of a division.
    CHECK(DseShareText(5, 0) == L"0");
    CHECK(DseShareText(1, 3) == local(L"33.330"));
    CHECK(DseShareText(3, 3) == local(L"100.000"));

    // The text is split at semicolons, each part trimmed and upper-cased, and empty parts are
    // dropped; a blank text gives an empty list.
    CHECK(Read_Filter_From_Edit(L"zip ; rar ;; ace") == std::vector<std::wstring>{L"ZIP", L"RAR", L"ACE"});
    CHECK(Read_Filter_From_Edit(L"  ").empty());
    CHECK(Read_Filter_From_Edit(L"MP3") == std::vector<std::wstring>{L"MP3"});
}

TEST_CASE("disk space explorer: a stopped reading keeps a partial tree whose totals match its rows") {
    FakeSnapshot s;
    TFILE_RECORD* root = s.Folder();
    // Twenty folders of 30 files give 621 rows with the root, which is what a full reading would
    // hold.
    for (int f = 0; f < 20; ++f) {
        TFILE_RECORD* folder = s.Add(root, L"F" + std::to_wstring(f), s.Folder());
        for (int i = 0; i < 30; ++i)
            s.Add(folder, L"x" + std::to_wstring(i) + L".bin", s.File(f * 100 + i));
    }
    // A stop after 0 steps halts at the first check; every stop point must leave totals that agree
    // with the rows.
    for (int stopAt : {0, 1, 5, 12}) {
        CAPTURE(stopAt);
        TDiskSpaceExplorer dse(L"missing-library-on-purpose.dll", {});
        // A reading stopped through the hooks returns false.
        CHECK_FALSE(dse.ReadRecords(root, L"C:\\", StopAfter(stopAt)));
        // Recount from the rows present.
        std::int64_t files = 0, bytes = 0, folders = 0;
        // The count starts at 1 because index 0 is the root row, which the totals do not count as
        // a file.
        for (DseIndex i = 1; i < dse.Count(); ++i) {
            if (dse.IsFolder(i))
                ++folders;
            else {
                ++files;
                bytes += dse.Size(i);
            }
        }
        CHECK(dse.TotalFiles == files);
        CHECK(dse.TotalSize == bytes);
        // The root adds one folder whenever any row was kept.
        CHECK(dse.TotalFolders == folders + (dse.Count() > 0 ? 1 : 0));
        // A stopped reading must hold fewer than the 621 rows of a full one.
        CHECK(dse.Count() < 20 * 31 + 1);
    }
}

TEST_CASE("disk space explorer: a missing library, a missing volume and a path past 260 characters") {
    std::vector<std::wstring> errors;
    auto record = [&](const std::wstring& text) { errors.push_back(text); };
    {
        // The library path cannot exist, so loading fails in the constructor and the error
        // callback gets its text there.
        TDiskSpaceExplorer dse(L"C:\\no-such-folder\\undelete.dll", record);
        CHECK_FALSE(dse.LibraryLoaded());
        // Without the library DO_Drive fails and leaves no rows and no totals.
        CHECK_FALSE(dse.DO_Drive(L"C:\\", {}));
        CHECK(dse.Count() == 0);
        CHECK(dse.TotalSize == 0);
        CHECK(errors == std::vector<std::wstring>{L"Error loading Undelete-DLL! Handle=0 ?"});
    }
    errors.clear();
    TempFolder temp;
    TDiskSpaceExplorer dse(LibraryPath(), record);
    REQUIRE(dse.LibraryLoaded());
    // The folder was never made, so opening it as a volume fails and exactly one error is
    // reported.
    CHECK_FALSE(dse.DO_Drive(temp.File(L"vanished\\"), {}));
    CHECK(dse.Count() == 0);
    CHECK(dse.TotalFiles == 0);
    CHECK(errors == std::vector<std::wstring>{L"Error: OpenVolume failed"});

    // A folder chain longer than MAX_PATH, made through the long-path prefix.
    std::wstring deep = L"\\\\?\\" + temp.Path();
    for (int i = 0; i < 12; ++i) {
        deep += L"\\" + std::wstring(30, static_cast<wchar_t>(L'a' + i));
        REQUIRE(CreateDirectoryW(deep.c_str(), nullptr));
    }
    const std::wstring file = deep + L"\\far.txt";
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // Five bytes are written, matching the TotalSize checked below.
    WriteFile(h, "12345", 5, &written, nullptr);
    CloseHandle(h);
    errors.clear();
    // The reading starts at the plain path without the prefix and must still reach the file past
    // 260 characters.
    REQUIRE(dse.DO_Drive(temp.Path() + L"\\", {}));
    CHECK(errors.empty());
    CHECK(dse.TotalFiles == 1);
    CHECK(dse.TotalSize == 5);
    const std::vector<DseIndex> files = dse.Copy_All_Files();
    REQUIRE(files.size() == 1);
    CHECK(dse.FullPath(files[0]).size() > 260);
    CHECK(dse.FindRootNodeForDir(deep.substr(4)) != kNoDseEntry);
}

TEST_CASE("disk space explorer: folders that vanish while the drive is read") {
    TempFolder temp;
    // Thirty folders of 20 ten-byte files: 600 files and 6,000 bytes in all.
    for (int f = 0; f < 30; ++f)
        for (int i = 0; i < 20; ++i)
            REQUIRE(WriteTestFile(
                temp.File(L"tree\\F" + std::to_wstring(f) + L"\\x" + std::to_wstring(i) + L".bin"),
                std::string(10, 'v')));
    TDiskSpaceExplorer dse(LibraryPath(), {});
    // Once the reading has begun, the second half of the folders goes away.
    OperationHooks hooks;
    bool removed = false;
    // Only the first step removes F15 to F29; every step, the first included, lets the reading go
    // on.
    hooks.continueAfterStep = [&] {
        if (!removed) {
            removed = true;
            for (int f = 15; f < 30; ++f)
                RemoveTree(temp.File(L"tree\\F" + std::to_wstring(f)));
        }
        return true;
    };
    // The result is not checked: success and failure are both allowed, as long as the totals agree
    // with the rows kept.
    dse.DO_Drive(temp.File(L"tree\\"), hooks);
    REQUIRE(removed);
    // Whatever was read: the totals are those of the rows present.
    std::int64_t files = 0, bytes = 0;
    for (DseIndex i = 1; i < dse.Count(); ++i)
        if (!dse.IsFolder(i)) {
            ++files;
            bytes += dse.Size(i);
        }
    CHECK(dse.TotalFiles == files);
    CHECK(dse.TotalSize == bytes);
    // No more files can be counted than the 600 written.
    CHECK(files <= 600);
}

TEST_CASE("disk space explorer: a drive of 1,000,000 entries stays within its memory budget") {
    // 1,000 folders of 999 files, names shared between the records as a snapshot's would not be:
    // only the engine's own memory is measured.
    constexpr int kFolders = 1000, kFiles = 999;
    // A thousand folders share one list of 999 names, and every item shares one file record and
    // one stream, so the snapshot adds almost nothing to what is measured.
    std::vector<std::wstring> fileNames;
    std::deque<TFILE_NAME> nameRecords;
    for (int i = 0; i < kFiles; ++i) {
        fileNames.push_back(L"document_" + std::to_wstring(i) + L".txt");
        // The name text comes first and the other three fields are left empty.
        nameRecords.push_back({fileNames.back().c_str(), nullptr, 0, nullptr});
    }
    TDATA_STREAM stream{};
    stream.Size = 4096;
    TFILE_RECORD file{};
    file.Streams = &stream;
    std::vector<TFILE_RECORD> folders(kFolders);
    std::vector<std::vector<TDIR_ITEM>> items(kFolders);
    std::vector<std::wstring> folderNames;
    std::deque<TFILE_NAME> folderNameRecords;
    for (int f = 0; f < kFolders; ++f) {
        folderNames.push_back(L"Folder number " + std::to_wstring(f));
        folderNameRecords.push_back({folderNames.back().c_str(), nullptr, 0, nullptr});
    }
    // Each item vector is filled completely before its data() is stored, so no reallocation can
    // move it afterwards.
    for (int f = 0; f < kFolders; ++f) {
        folders[f].IsDir = TRUE;
        for (int i = 0; i < kFiles; ++i)
            items[f].push_back({&nameRecords[i], &file});
        folders[f].DirItems = items[f].data();
        folders[f].NumDirItems = kFiles;
    }
    TFILE_RECORD root{};
    root.IsDir = TRUE;
    std::vector<TDIR_ITEM> rootItems;
    for (int f = 0; f < kFolders; ++f)
        rootItems.push_back({&folderNameRecords[f], &folders[f]});
    root.DirItems = rootItems.data();
    root.NumDirItems = kFolders;

    PROCESS_MEMORY_COUNTERS_EX before{}, after{};
    // cb must hold the structure's size; the extended structure is passed through the base type
    // the call takes.
    before.cb = after.cb = sizeof(before);
    REQUIRE(GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&before),
                                 sizeof(before)));
    TDiskSpaceExplorer dse(L"missing-library-on-purpose.dll", {});
    REQUIRE(dse.ReadRecords(&root, L"C:\\", {}));
    REQUIRE(GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&after),
                                 sizeof(after)));
    // One root, 1,000 folders and 999,000 files make 1,000,001 rows.
    CHECK(dse.Count() == 1 + kFolders + std::size_t{kFolders} * kFiles);
    CHECK(dse.TotalFiles == std::int64_t{kFolders} * kFiles);
    // 999,000 files of 4,096 bytes come to 4,091,904,000 bytes, past the 32-bit range.
    CHECK(dse.TotalSize == std::int64_t{kFolders} * kFiles * 4096);
    const double treeMb = static_cast<double>(dse.MemoryBytes()) / (1 << 20);
    const double privateMb =
        (static_cast<double>(after.PrivateUsage) - static_cast<double>(before.PrivateUsage)) / (1 << 20);
    MESSAGE("1,000,000 entries: tree " << treeMb << " MB, private memory grew by " << privateMb << " MB");
    // The 120 MB budget is about 126 bytes a row for 1,000,001 rows.
    CHECK(treeMb < 120);
    // The growth in private memory covers everything the process allocated during the reading, not
    // only the tree.
    CHECK(privateMb < 200);
    // The file view of every file: 4 bytes a row.
    CHECK(dse.Copy_All_Files().size() == std::size_t{kFolders} * kFiles);
}
