// Tests of the volume readers on small volumes built in memory: hostile boot sectors, names, trees.
#include "components/undelete/volume_readers.h"

#include <doctest/doctest.h>

#include "components/undelete/memory_volume.h"
#include "components/undelete/volume_names.h"
#include "components/undelete/volume_tree.h"

// Each name in the table must come out as exactly one component. Separators, colons, control
// characters, wildcards and a lone surrogate each become '_'. ".", ".." and the empty name become
// "_". Slashes inside "../../x" are replaced, but its dots stay. Device names (CON, NUL, COMn,
// LPTn in any case, with or without an extension) get a leading '_', while COM10 and console are
// kept. Trailing dots and spaces are dropped.
TEST_CASE("names from a volume become safe path components") {
    struct Case {
        std::wstring in;
        std::wstring out;
    };
    const Case cases[] = {
        {L"report.docx", L"report.docx"},
        {L"..", L"_"},
        {L".", L"_"},
        {L"", L"_"},
        {L"a\\b", L"a_b"},
        {L"../../x", L".._.._x"},
        {L"c:evil", L"c_evil"},
        {L"name:stream", L"name_stream"},
        {std::wstring(L"a\x01\x1F"
                      L"b"),
         L"a__b"},
        {L"CON", L"_CON"},
        {L"nul.txt", L"_nul.txt"},
        {L"Com1.log", L"_Com1.log"},
        {L"lpt9", L"_lpt9"},
        {L"COM10", L"COM10"},
        {L"console", L"console"},
        {L"trailing. . ", L"trailing"},
        {L"wild*?<>|\"", L"wild______"},
        {std::wstring(1, static_cast<wchar_t>(0xD800)) + L"x", L"_x"},
    };
    for (const Case& c : cases) {
        // Only the input's length shows in a failure message.
        CAPTURE(c.in.size());
        CHECK(SafeEntryName(c.in) == c.out);
    }
    const std::wstring longName(300, L'n');
    // A 300-character name is cut to 255.
    CHECK(SafeEntryName(longName).size() == 255);
    // Every kind of 255-character name stays one safe component.
    for (wchar_t fill : {L'.', L'\\', L':', L' ', L'\x7F', L'/'}) {
        const std::wstring safe = SafeEntryName(std::wstring(255, fill));
        CHECK(!safe.empty());
        CHECK(safe.size() <= 255);
        CHECK(safe.find_first_of(L"\\/:") == std::wstring::npos);
        CHECK(safe != L"..");
    }
}

namespace {
// Builds a 64 KiB image with little-endian fields: bytes per sector at 0x0B, sectors per cluster
// at 0x0D, total sectors at 0x28, the $MFT cluster at 0x30, and a signed record-size byte at 0x40.
// A negative value there means 2^-n bytes, so -10 gives 1024.
std::vector<std::uint8_t> NtfsBoot(std::uint16_t bytesPerSector,
                                   std::uint8_t spc,
                                   std::int8_t record,
                                   std::uint64_t sectors,
                                   std::uint64_t mft) {
    std::vector<std::uint8_t> image(64 * 1024, 0);
    std::memcpy(image.data() + 3, "NTFS    ", 8);
    image[0x0B] = static_cast<std::uint8_t>(bytesPerSector);
    image[0x0C] = static_cast<std::uint8_t>(bytesPerSector >> 8);
    image[0x0D] = spc;
    for (int i = 0; i < 8; ++i) {
        image[0x28 + i] = static_cast<std::uint8_t>(sectors >> (8 * i));
        image[0x30 + i] = static_cast<std::uint8_t>(mft >> (8 * i));
    }
    image[0x40] = static_cast<std::uint8_t>(record);
    image[510] = 0x55;
    image[511] = 0xAA;
    return image;
}

// The image is `sectors` × 512 bytes, or 64 sectors when `sectors` is 0. Bytes per sector is
// always 512 (0x0200 at offset 11). The total sector count is the 16-bit field at 19, and the FAT
// size is at 22.
std::vector<std::uint8_t> FatBoot(std::uint8_t spc,
                                  std::uint16_t reserved,
                                  std::uint8_t fats,
                                  std::uint16_t rootEntries,
                                  std::uint16_t sectors,
                                  std::uint16_t fatSectors) {
    std::vector<std::uint8_t> image(static_cast<std::size_t>(sectors ? sectors : 64) * 512, 0);
    image[0] = 0xEB;
    image[11] = 0x00;
    image[12] = 0x02;
    image[13] = spc;
    image[14] = static_cast<std::uint8_t>(reserved);
    image[15] = static_cast<std::uint8_t>(reserved >> 8);
    image[16] = fats;
    image[17] = static_cast<std::uint8_t>(rootEntries);
    image[18] = static_cast<std::uint8_t>(rootEntries >> 8);
    image[19] = static_cast<std::uint8_t>(sectors);
    image[20] = static_cast<std::uint8_t>(sectors >> 8);
    image[22] = static_cast<std::uint8_t>(fatSectors);
    image[23] = static_cast<std::uint8_t>(fatSectors >> 8);
    image[510] = 0x55;
    image[511] = 0xAA;
    return image;
}
}  // namespace

TEST_CASE("hostile boot sectors give a clear error for the volume") {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> image;
    };
    // Each case must give an error with text, never a scan. With 4096-byte clusters, an $MFT at
    // cluster 2^30 lies far past 100000 sectors, while the one at cluster 4 lies in the zeroed
    // image, where no record is found. In "areas larger", 1 reserved sector + 2 × 30 FAT sectors +
    // 32 root sectors is 93, more than 40. In "too small", 3965 data sectors face a single
    // 512-byte FAT sector. "too short" fails the 512-byte boot read.
    const Case cases[] = {
        {"NTFS cluster size 0", NtfsBoot(512, 0, -10, 100000, 4)},
        {"NTFS cluster size not a power of two", NtfsBoot(512, 3, -10, 100000, 4)},
        {"NTFS huge cluster size", NtfsBoot(4096, 0xE0, -10, 100000, 4)},
        {"NTFS sector size 0", NtfsBoot(0, 8, -10, 100000, 4)},
        {"NTFS record size not a power of two", NtfsBoot(512, 8, 3, 100000, 4)},
        {"NTFS record size 2^100", NtfsBoot(512, 8, -100, 100000, 4)},
        {"NTFS $MFT past the volume", NtfsBoot(512, 8, -10, 100000, 1u << 30)},
        {"NTFS no sectors", NtfsBoot(512, 8, -10, 0, 4)},
        {"NTFS $MFT record not there", NtfsBoot(512, 8, -10, 100000, 4)},
        {"FAT cluster size 0", FatBoot(0, 1, 2, 512, 4000, 12)},
        {"FAT cluster size not a power of two", FatBoot(3, 1, 2, 512, 4000, 12)},
        {"FAT no FATs", FatBoot(1, 1, 0, 512, 4000, 12)},
        {"FAT areas larger than the volume", FatBoot(1, 1, 2, 512, 40, 30)},
        {"FAT too small for the clusters", FatBoot(1, 1, 2, 512, 4000, 1)},
        {"nothing", std::vector<std::uint8_t>(4096, 0)},
        {"too short", std::vector<std::uint8_t>(100, 0)},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        MemoryVolume volume(c.image);
        auto scan = ReadVolume(volume, kScanExisting | kScanDeleted | kScanCondition, nullptr);
        CHECK_FALSE(scan.has_value());
        // error() is called only when there is no value.
        if (!scan)
            CHECK_FALSE(scan.error().empty());
    }
}

// Exactly half reused (5 of 10) is still Fair, and 6 of 10 is Poor. Zero clusters with zero reused
// counts as Good.
TEST_CASE("condition from the share of reused clusters") {
    CHECK(ConditionFromReuse(10, 0) == EntryCondition::Good);
    CHECK(ConditionFromReuse(0, 0) == EntryCondition::Good);
    CHECK(ConditionFromReuse(10, 5) == EntryCondition::Fair);
    CHECK(ConditionFromReuse(10, 6) == EntryCondition::Poor);
    CHECK(ConditionFromReuse(10, 10) == EntryCondition::Lost);
}

// Entry 2 matches its folder's sequence 3. Entry 7's 2 does not match, and the folder is not
// deleted, so the one-higher allowance does not apply. Entries 3 and 4 loop, 5 hangs below them, 6
// names a missing record and 8 a file, so all six go to the orphan folder added at index 9. That
// folder is linked after the rebuild, which is why it follows folder 1 among the root's children.
TEST_CASE("the tree: folders that loop or are missing end in the folder of deleted files") {
    VolumeScan scan;
    auto add = [&](std::int64_t record, std::int64_t parent, bool dir, bool deleted, std::uint16_t seq = 0,
                   std::uint16_t parentSeq = 0) {
        VolumeEntry e;
        e.record = record;
        e.isDir = dir;
        e.deleted = deleted;
        e.sequence = seq;
        e.names.push_back({L"n" + std::to_wstring(record), L"", parent, parentSeq});
        scan.entries.push_back(std::move(e));
    };
    // The root names itself; LinkVolumeTree skips the root when setting parents, so this never
    // forms a loop.
    add(5, 5, true, false);          // 0: root, its own parent
    add(10, 5, true, false, 3);      // 1: folder
    add(11, 10, false, true, 0, 3);  // 2: deleted file in it
    add(12, 13, true, true);         // 3: deleted folders naming each other
    add(13, 12, true, true);         // 4
    add(14, 12, false, true);        // 5: file below the loop
    add(15, 99, false, true);        // 6: parent missing
    add(16, 10, false, true, 0, 2);  // 7: parent reused since
    add(17, 11, false, true);        // 8: parent is a file
    LinkVolumeTree(scan, 5);
    REQUIRE(scan.root == 0);
    REQUIRE(scan.entries.size() == 10);
    const VolumeEntry& orphans = scan.entries[9];
    CHECK(orphans.names.front().name == kOrphanFolderName);
    CHECK(orphans.parentIndex == 0);
    CHECK(scan.entries[2].parentIndex == 1);
    for (std::uint32_t i : {3u, 4u, 5u, 6u, 7u, 8u})
        CHECK(scan.entries[i].parentIndex == 9);
    CHECK(orphans.children.size() == 6);
    CHECK(scan.entries[0].children == std::vector<std::uint32_t>{1, 9});
}
