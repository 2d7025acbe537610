// file_tools/undeleter_test_image.h — a small FAT12 volume image (1.44 MB) with deleted files, the
// way the file system leaves them: the entry's first byte is 0xE5, its long-name slots too, and its
// clusters are free again in the FAT while their bytes are still there. For the undeleter's tests
// and the gallery.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// One file of the image; MakeFatTestImage turns each of these into directory slots, cluster bytes
// and, for live files, FAT chains.
struct FatTestFile {
    std::wstring folder;  // "" for the root, else one folder below the root
    std::wstring name;    // long name
    std::string content;
    bool deleted = true;
    std::size_t reusedClusters = 0;  // of a deleted file: this many of its clusters taken again
};

namespace fat_test_image {
constexpr std::size_t kSector = 512;
constexpr std::size_t kRootEntries = 224;
constexpr std::size_t kFatSectors = 9;
// 1 boot sector, plus 2 FATs of 9 sectors, plus 224 root entries × 32 bytes / 512 = 14 sectors.
constexpr std::size_t kDataStart = 1 + 2 * kFatSectors + kRootEntries * 32 / kSector;  // sector 33

// FAT12 packs two 12-bit entries into 3 bytes, with entry n starting at byte n*3/2. For cluster 3
// (odd), at = 4: the value's low nibble goes into the high nibble of byte 4 and its high 8 bits
// fill byte 5. Both FAT copies are written so that they stay equal.
inline void SetFat(std::vector<std::uint8_t>& image, std::size_t cluster, std::uint16_t value) {
    for (std::size_t copy = 0; copy < 2; ++copy) {
        std::uint8_t* fat = image.data() + (1 + copy * kFatSectors) * kSector;
        const std::size_t at = cluster * 3 / 2;
        if (cluster & 1) {
            fat[at] = static_cast<std::uint8_t>((fat[at] & 0x0F) | ((value << 4) & 0xF0));
            fat[at + 1] = static_cast<std::uint8_t>(value >> 4);
        } else {
            fat[at] = static_cast<std::uint8_t>(value);
            fat[at + 1] = static_cast<std::uint8_t>((fat[at + 1] & 0xF0) | ((value >> 8) & 0x0F));
        }
    }
}

inline std::uint8_t* ClusterBytes(std::vector<std::uint8_t>& image, std::size_t cluster) {
    // Clusters are numbered from 2 with one sector each, so cluster 2 is sector 33.
    return image.data() + (kDataStart + cluster - 2) * kSector;
}

// Writes the long-name slots and the short entry of `name` at `slots`; returns the slots used.
inline std::size_t WriteEntry(std::uint8_t* slots,
                              const std::wstring& name,
                              int serial,
                              std::uint8_t attributes,
                              std::uint16_t cluster,
                              std::uint32_t size,
                              bool deleted) {
    std::uint8_t shortName[11];
    std::memset(shortName, ' ', 11);
    // serial 1 gives "100001".substr(1) = "00001", so "F00001"; each entry gets its own short
    // name, padded with spaces to 8.
    const std::string base = "F" + std::to_string(100000 + serial).substr(1);  // F00001
    std::memcpy(shortName, base.data(), base.size());
    const std::size_t dot = name.rfind(L'.');
    // Up to three characters after the last point become the short extension, with a-z
    // upper-cased.
    if (dot != std::wstring::npos)
        for (std::size_t i = 0; i < 3 && dot + 1 + i < name.size(); ++i) {
            const wchar_t c = name[dot + 1 + i];
            shortName[8 + i] = static_cast<std::uint8_t>(c >= L'a' && c <= L'z' ? c - 32 : c);
        }
    // The short-name checksum rotates the sum right one bit and then adds each of the 11 bytes.
    // Every long-name slot stores it at byte 13 to tie it to its short entry.
    std::uint8_t sum = 0;
    for (std::uint8_t c : shortName)
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + c);
    // One slot per 13 characters, counting a terminating zero: an 11-character name takes
    // (11+13)/13 = 1 slot, and a 13-character name takes 2.
    const std::size_t parts = (name.size() + 13) / 13;
    // Slots are laid out last part first. The lowest slot holds the highest sequence number,
    // flagged with 0x40. A deleted entry has 0xE5 there instead.
    for (std::size_t part = parts; part >= 1; --part) {
        std::uint8_t* slot = slots + (parts - part) * 32;
        std::memset(slot, 0xFF, 32);
        slot[0] = deleted ? 0xE5 : static_cast<std::uint8_t>(part | (part == parts ? 0x40 : 0));
        slot[11] = 0x0F;
        slot[12] = 0;
        slot[13] = sum;
        slot[26] = slot[27] = 0;
        // Byte offsets of the 13 UTF-16 characters in a slot: 5 from byte 1, 6 from byte 14, 2
        // from byte 28.
        static const int offsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
        for (std::size_t i = 0; i < 13; ++i) {
            const std::size_t at = (part - 1) * 13 + i;
            const std::uint16_t c =
                at < name.size() ? static_cast<std::uint16_t>(name[at]) : (at == name.size() ? 0 : 0xFFFF);
            slot[offsets[i]] = static_cast<std::uint8_t>(c);
            slot[offsets[i] + 1] = static_cast<std::uint8_t>(c >> 8);
        }
    }
    // The short entry follows directly after its long-name slots.
    std::uint8_t* entry = slots + parts * 32;
    std::memset(entry, 0, 32);
    std::memcpy(entry, shortName, 11);
    if (deleted)
        entry[0] = 0xE5;
    entry[11] = attributes;
    // Start cluster goes at bytes 26–27 and the size little-endian at 28–31.
    entry[26] = static_cast<std::uint8_t>(cluster);
    entry[27] = static_cast<std::uint8_t>(cluster >> 8);
    for (int i = 0; i < 4; ++i)
        entry[28 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return parts + 1;
}
}  // namespace fat_test_image

// The image: every folder named by a file is an existing folder of the root (one cluster); each
// file's clusters follow one another; a deleted file's FAT entries are free.
inline std::vector<std::uint8_t> MakeFatTestImage(const std::vector<FatTestFile>& files) {
    using namespace fat_test_image;
    // 2880 sectors × 512 bytes, the 1.44 MB floppy layout.
    std::vector<std::uint8_t> image(2880 * kSector, 0);
    std::uint8_t* boot = image.data();
    const std::uint8_t head[] = {0xEB, 0x3C, 0x90, 'M', 'S', 'D', 'O', 'S', '5', '.', '0'};
    std::memcpy(boot, head, sizeof head);
    boot[11] = 0x00;
    boot[12] = 0x02;  // 512 bytes a sector
    boot[13] = 1;     // one sector a cluster
    boot[14] = 1;     // reserved sectors
    boot[16] = 2;     // FATs
    boot[17] = static_cast<std::uint8_t>(kRootEntries);
    boot[19] = static_cast<std::uint8_t>(2880 & 0xFF);
    boot[20] = static_cast<std::uint8_t>(2880 >> 8);
    // Byte 21 is the media byte; bytes 24 and 26 give 18 sectors per track and 2 heads; 0x29 marks
    // the extended boot record.
    boot[21] = 0xF0;
    boot[22] = static_cast<std::uint8_t>(kFatSectors);
    boot[24] = 18;
    boot[26] = 2;
    boot[38] = 0x29;
    // An 11-byte volume label followed by the 8-byte file-system type, 19 bytes from offset 43.
    std::memcpy(boot + 43, "UNDELTEST  FAT12   ", 19);
    boot[510] = 0x55;
    boot[511] = 0xAA;
    // FAT entries 0 and 1 are reserved and never name data.
    SetFat(image, 0, 0xFF0);
    SetFat(image, 1, 0xFFF);

    // The root directory begins after the boot sector and both FATs, at sector 19.
    std::uint8_t* root = image.data() + (1 + 2 * kFatSectors) * kSector;
    std::size_t rootSlot = 0;
    // Data clusters are handed out in order from 2, and `serial` rises by one per directory entry.
    std::size_t nextCluster = 2;
    int serial = 1;
    struct Folder {
        std::wstring name;
        std::size_t cluster;
        std::size_t slot;
    };
    std::vector<Folder> folders;
    // First pass: each distinct folder once gets one cluster marked end of chain and a live entry
    // with attribute 0x10. Its "." and ".." entries take slots 0 and 1, so its files start at slot
    // 2; ".." keeps cluster 0, the root.
    for (const FatTestFile& file : files) {
        if (file.folder.empty())
            continue;
        bool known = false;
        for (const Folder& folder : folders)
            known = known || folder.name == file.folder;
        if (known)
            continue;
        const std::size_t cluster = nextCluster++;
        SetFat(image, cluster, 0xFFF);
        rootSlot += WriteEntry(root + rootSlot * 32, file.folder, serial++, 0x10,
                               static_cast<std::uint16_t>(cluster), 0, false);
        std::uint8_t* dir = ClusterBytes(image, cluster);
        std::memset(dir, 0, kSector);
        std::memcpy(dir, ".          ", 11);
        dir[11] = 0x10;
        dir[26] = static_cast<std::uint8_t>(cluster);
        std::memcpy(dir + 32, "..         ", 11);
        dir[32 + 11] = 0x10;
        folders.push_back({file.folder, cluster, 2});
    }
    // Second pass: content is copied into consecutive clusters for every file. FAT chains are
    // written for live files, and for deleted files only for their first reusedClusters clusters;
    // the rest read as free.
    for (const FatTestFile& file : files) {
        const std::size_t clusters = (file.content.size() + kSector - 1) / kSector;
        // Empty content gets no cluster and start cluster 0.
        const std::size_t first = clusters ? nextCluster : 0;
        for (std::size_t i = 0; i < clusters; ++i) {
            const std::size_t cluster = nextCluster++;
            // The last cluster takes only the remainder; its tail stays zero from the initial
            // fill.
            const std::size_t length = std::min(kSector, file.content.size() - i * kSector);
            std::memcpy(ClusterBytes(image, cluster), file.content.data() + i * kSector, length);
            if (!file.deleted || i < file.reusedClusters)
                SetFat(image, cluster, i + 1 == clusters ? 0xFFF : static_cast<std::uint16_t>(cluster + 1));
        }
        // The entry goes to the root unless a folder matches, and `used` points at the slot
        // counter to advance.
        std::uint8_t* slots = root + rootSlot * 32;
        std::size_t* used = &rootSlot;
        for (Folder& folder : folders)
            if (folder.name == file.folder) {
                slots = ClusterBytes(image, folder.cluster) + folder.slot * 32;
                used = &folder.slot;
            }
        *used += WriteEntry(slots, file.name, serial++, 0x20, static_cast<std::uint16_t>(first),
                            static_cast<std::uint32_t>(file.content.size()), file.deleted);
    }
    return image;
}
