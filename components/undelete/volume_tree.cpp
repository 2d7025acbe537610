// components/undelete/volume_tree.cpp — the tree of a volume's entries from their parent references.
#include "components/undelete/volume_tree.h"

#include <unordered_map>

namespace {
// Parent sequence 0 skips the check. Otherwise the sequence must match exactly, or, for a deleted
// parent, be one lower. The cast makes 0xFFFF followed by 0 fit.
bool SequenceFits(const EntryName& name, const VolumeEntry& parent) {
    if (name.parentSequence == 0)
        return true;
    if (name.parentSequence == parent.sequence)
        return true;
    // A freed folder's record has its sequence number raised once.
    return parent.deleted && static_cast<std::uint16_t>(name.parentSequence + 1) == parent.sequence;
}
}  // namespace

void LinkVolumeTree(VolumeScan& scan, std::int64_t rootRecord) {
    auto& entries = scan.entries;
    scan.root = kNoEntry;
    std::unordered_map<std::int64_t, std::uint32_t> byRecord;
    byRecord.reserve(entries.size());
    // Every link from an earlier call is cleared first. Negative records are never looked up, and
    // when a record number repeats, emplace keeps the first entry that has it.
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        entries[i].parentIndex = kNoEntry;
        entries[i].children.clear();
        if (entries[i].record >= 0)
            byRecord.emplace(entries[i].record, i);
    }
    const auto rootIt = byRecord.find(rootRecord);
    // Without a folder entry for rootRecord, the call returns with every entry unlinked.
    if (rootIt == byRecord.end() || !entries[rootIt->second].isDir)
        return;
    const std::uint32_t root = rootIt->second;
    scan.root = root;

    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        VolumeEntry& entry = entries[i];
        // Entries with no names never get a parent, and the orphan pass skips them too, so they
        // stay outside the tree.
        if (i == root || entry.names.empty())
            continue;
        const EntryName& name = entry.names.front();
        const auto it = byRecord.find(name.parent);
        // An entry naming itself as its parent gets no parent.
        if (it == byRecord.end() || it->second == i)
            continue;
        const VolumeEntry& parent = entries[it->second];
        // An existing entry is never listed below a deleted folder.
        if (!parent.isDir || !SequenceFits(name, parent) || (parent.deleted && !entry.deleted))
            continue;
        entry.parentIndex = it->second;
    }
    // Reachable from the root: walk down from it along the tentative parents.
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        if (entries[i].parentIndex != kNoEntry)
            entries[entries[i].parentIndex].children.push_back(i);
    }
    // A depth-first walk from the root. Entries in a parent loop are never reached, because the
    // root does not lead to them.
    std::vector<bool> reached(entries.size(), false);
    std::vector<std::uint32_t> pending{root};
    reached[root] = true;
    while (!pending.empty()) {
        const std::uint32_t folder = pending.back();
        pending.pop_back();
        for (std::uint32_t child : entries[folder].children) {
            if (!reached[child]) {
                reached[child] = true;
                pending.push_back(child);
            }
        }
    }
    std::uint32_t orphans = kNoEntry;
    // Every named entry the walk did not reach goes into one orphan folder. That folder is made on
    // the first such entry and put at the end of the entries, so no existing index changes.
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        if (reached[i] || entries[i].names.empty())
            continue;
        if (orphans == kNoEntry) {
            orphans = static_cast<std::uint32_t>(entries.size());
            VolumeEntry folder;
            folder.isDir = true;
            folder.deleted = true;
            folder.attributes = 0x10;
            folder.condition = EntryCondition::Unknown;
            folder.names.push_back({std::wstring(kOrphanFolderName), std::wstring(kOrphanFolderName), -1, 0});
            entries.push_back(std::move(folder));  // entries may move; indices stay
            // Keeps `reached` as long as `entries`, so the new folder is never taken for an orphan
            // itself.
            reached.push_back(true);
        }
        entries[i].parentIndex = orphans;
    }
    for (VolumeEntry& entry : entries)
        entry.children.clear();
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        if (i != root && entries[i].parentIndex != kNoEntry)
            entries[entries[i].parentIndex].children.push_back(i);
    }
    if (orphans != kNoEntry) {
        // Linked after the rebuild, so the orphan folder is always the root's last child.
        entries[orphans].parentIndex = root;
        entries[root].children.push_back(orphans);
    }
}
