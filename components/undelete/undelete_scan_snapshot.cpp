// components/undelete/undelete_scan_snapshot.cpp — the interface's records over a raw read of a
// volume: one TFILE_RECORD per entry, its names and streams as lists, a folder's entries as its
// TDIR_ITEM array; texts point into the scan, which the snapshot keeps.
#include "components/undelete/undelete_snapshot.h"

namespace {
// An unnamed stream gets a null name, as the interface allows for the main stream.
const wchar_t* TextOrNull(const std::wstring& text) {
    return text.empty() ? nullptr : text.c_str();
}
}  // namespace

// The store takes the scan, and the records point into its texts and stream data, so both live as
// long as the store. Two passes are needed because folder children are found by index and may come
// after their folder.
PFILE_RECORD BuildScanSnapshot(SnapshotStore& store, std::unique_ptr<VolumeScan> scan) {
    store.Clear();
    store.scan = std::move(scan);
    VolumeScan& volume = *store.scan;
    // A scan without a root entry gives no tree, and the store then holds only the scan.
    if (volume.root == kNoEntry)
        return nullptr;
    const std::size_t count = volume.entries.size();
    std::vector<TFILE_RECORD*> records(count, nullptr);
    std::vector<TFILE_NAME*> firstNames(count, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        const VolumeEntry& entry = volume.entries[i];
        TFILE_RECORD& record = store.records.emplace_back();
        record = TFILE_RECORD{};
        record.IsDir = entry.isDir ? TRUE : FALSE;
        // The deleted bit is taken only from entry.deleted; any such bit already in the attributes
        // is cleared first.
        record.Attr = (entry.attributes & ~kFileRecordDeleted) | (entry.deleted ? kFileRecordDeleted : 0u);
        record.Condition = static_cast<std::uint32_t>(entry.condition);
        // Three 64-bit times fill six slots as low half then high half. E.g. times[0] =
        // 0x0000000100000002 gives Times[0] = 2 and Times[1] = 1.
        for (int t = 0; t < 3; ++t) {
            record.Times[2 * t] = static_cast<std::uint32_t>(entry.times[t]);
            record.Times[2 * t + 1] = static_cast<std::uint32_t>(entry.times[t] >> 32);
        }
        TFILE_NAME* previousName = nullptr;
        for (const EntryName& name : entry.names) {
            TFILE_NAME& item = store.names.emplace_back();
            item = TFILE_NAME{name.name.c_str(), name.dosName.c_str(), name.parent, nullptr};
            if (previousName)
                previousName->Next = &item;
            else
                record.FileNames = &item;
            previousName = &item;
        }
        TDATA_STREAM* previousStream = nullptr;
        for (const EntryStream& stream : entry.streams) {
            // Ptrs points at this place, which NewStreamReader and GetFirstCluster read back to
            // find the scan and the stream.
            StreamPlace& place = store.places.emplace_back(StreamPlace{&volume, &stream});
            TDATA_STREAM& item = store.streams.emplace_back();
            item = TDATA_STREAM{TextOrNull(stream.name), stream.resident ? stream.data.data() : nullptr,
                                &place, stream.size, nullptr};
            if (previousStream)
                previousStream->Next = &item;
            else
                record.Streams = &item;
            previousStream = &item;
        }
        records[i] = &record;
        firstNames[i] = record.FileNames;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const VolumeEntry& entry = volume.entries[i];
        if (!entry.isDir || entry.children.empty())
            continue;
        auto items = std::make_unique<TDIR_ITEM[]>(entry.children.size());
        for (std::size_t k = 0; k < entry.children.size(); ++k) {
            const std::uint32_t child = entry.children[k];
            // Each item names its child by that child's first name.
            items[k] = TDIR_ITEM{firstNames[child], records[child]};
        }
        records[i]->DirItems = items.get();
        records[i]->NumDirItems = static_cast<std::int32_t>(entry.children.size());
        store.itemArrays.push_back(std::move(items));
    }
    // volume.root is the index of the root entry, so its record is the top of the tree.
    return records[volume.root];
}
