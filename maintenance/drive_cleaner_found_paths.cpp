/*
 * An open-addressing hash set of paths with linear probing. A slot holds a 32-bit tag and an entry
 * number. The entry holds the full hash and the offset and length of the text in texts_, one
 * shared character buffer. Erasing marks the slot kErased but leaves its entry and text in place.
 * insert calls Rebuild when live plus erased slots would exceed half the table, which also
 * compacts entries and texts. Probe serves insert, count and erase alike.
 */
#include "maintenance/drive_cleaner_found_paths.h"

#include <algorithm>
#include <functional>

namespace {
std::size_t HashOf(std::wstring_view path) {
    return std::hash<std::wstring_view>{}(path);
}

// The slot index takes the low bits of the hash, the tag the high ones.
std::uint32_t TagOf(std::size_t hash) {
    // With a 64-bit size_t the shift is 32 and keeps the top half. With a 32-bit size_t the shift
    // is 0 and the tag is the whole hash.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> (sizeof(std::size_t) * 8 - 32));
}
}  // namespace

std::size_t FoundPathSet::Probe(std::wstring_view path, std::size_t hash, bool& found) const {
    // The mask works because the slot count is a power of two. count and erase return early on an
    // empty set, and the first insert rebuilds to 16 slots, since (0 + 0 + 1) * 2 > 0.
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = TagOf(hash);
    // slots_.size() serves as "no erased slot seen yet".
    std::size_t firstErased = slots_.size();
    // The loop always ends, because at most half the slots are in use, so an empty one is always
    // reached.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.entry == kEmpty) {
            found = false;
            // An empty slot proves the path is absent. The first erased slot passed on the way is
            // offered for insertion, so holes get refilled.
            return firstErased != slots_.size() ? firstErased : i;
        }
        if (slot.entry == kErased) {
            if (firstErased == slots_.size())
                firstErased = i;
        } else if (slot.tag == tag) {
            const Entry& entry = entries_[slot.entry - 1];
            // The full hash and length are checked before any characters are compared.
            if (entry.hash == hash && entry.length == path.size() &&
                std::equal(path.begin(), path.end(),
                           texts_.begin() + static_cast<std::ptrdiff_t>(entry.offset))) {
                found = true;
                return i;
            }
        }
    }
}

bool FoundPathSet::insert(std::wstring_view path) {
    // With 16 slots, 7 live and 1 erased, (7 + 1 + 1) * 2 = 18 > 16 triggers Rebuild(8). That
    // keeps 16 slots but drops the erased slot and its text. The second test keeps entry numbers
    // below kErased.
    if ((size_ + erased_ + 1) * 2 > slots_.size() || entries_.size() + 1 >= kErased)
        Rebuild(size_ + 1);
    const std::size_t hash = HashOf(path);
    bool found = false;
    const std::size_t index = Probe(path, hash, found);
    if (found)
        return false;
    Slot& slot = slots_[index];
    // Reusing an erased slot lowers erased_.
    if (slot.entry == kErased)
        --erased_;
    entries_.push_back({hash, texts_.size(), path.size()});
    texts_.insert(texts_.end(), path.begin(), path.end());
    // After the push_back the entry count equals the new index + 1, so number 0 stays kEmpty.
    slot = {TagOf(hash), static_cast<std::uint32_t>(entries_.size())};
    ++size_;
    return true;
}

std::size_t FoundPathSet::count(std::wstring_view path) const {
    if (size_ == 0)
        return 0;
    bool found = false;
    Probe(path, HashOf(path), found);
    return found ? 1 : 0;
}

std::size_t FoundPathSet::erase(std::wstring_view path) {
    if (size_ == 0)
        return 0;
    bool found = false;
    const std::size_t index = Probe(path, HashOf(path), found);
    if (!found)
        return 0;
    // The slot is marked erased rather than emptied, so lookups keep probing past it to later
    // entries.
    slots_[index].entry = kErased;
    --size_;
    ++erased_;
    return 1;
}

void FoundPathSet::clear() {
    // Clearing keeps the table's capacity and empties every slot.
    std::fill(slots_.begin(), slots_.end(), Slot{});
    entries_.clear();
    texts_.clear();
    size_ = 0;
    erased_ = 0;
}

// Capacity is the smallest power of two, at least 16, with capacity >= live * 2. For live = 20:
// 16, then 32, then 64.
void FoundPathSet::Rebuild(std::size_t live) {
    std::size_t capacity = 16;
    while (capacity < live * 2)
        capacity *= 2;
    std::vector<Slot> oldSlots(capacity);
    oldSlots.swap(slots_);
    std::vector<Entry> oldEntries;
    oldEntries.swap(entries_);
    std::vector<wchar_t> oldTexts;
    oldTexts.swap(texts_);
    entries_.reserve(live);
    texts_.reserve(oldTexts.size());
    const std::size_t mask = capacity - 1;
    // Only live slots are carried over. Their texts are copied one after another, which drops the
    // characters of erased paths, and their tags are kept. No comparison is needed, because the
    // paths are all distinct.
    for (const Slot& slot : oldSlots) {
        if (slot.entry == kEmpty || slot.entry == kErased)
            continue;
        const Entry& entry = oldEntries[slot.entry - 1];
        std::size_t i = entry.hash & mask;
        while (slots_[i].entry != kEmpty)
            i = (i + 1) & mask;
        const auto begin = oldTexts.begin() + static_cast<std::ptrdiff_t>(entry.offset);
        entries_.push_back({entry.hash, texts_.size(), entry.length});
        texts_.insert(texts_.end(), begin, begin + static_cast<std::ptrdiff_t>(entry.length));
        slots_[i] = {slot.tag, static_cast<std::uint32_t>(entries_.size())};
    }
    erased_ = 0;
}
