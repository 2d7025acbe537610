#include "maintenance/drive_cleaner_found_paths.h"

#include <algorithm>
#include <functional>

namespace {
std::size_t HashOf(std::wstring_view path) {
    return std::hash<std::wstring_view>{}(path);
}
}  // namespace

std::size_t FoundPathSet::Probe(std::wstring_view path, std::size_t hash, bool& found) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t firstErased = kEmpty;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.length == kEmpty) {
            found = false;
            return firstErased != kEmpty ? firstErased : i;
        }
        if (slot.length == kErased) {
            if (firstErased == kEmpty)
                firstErased = i;
        } else if (slot.hash == hash && slot.length == path.size() &&
                   std::equal(path.begin(), path.end(),
                              texts_.begin() + static_cast<std::ptrdiff_t>(slot.offset))) {
            found = true;
            return i;
        }
    }
}

bool FoundPathSet::insert(std::wstring_view path) {
    if ((size_ + erased_ + 1) * 2 > slots_.size())
        Rebuild(size_ + 1);
    const std::size_t hash = HashOf(path);
    bool found = false;
    const std::size_t index = Probe(path, hash, found);
    if (found)
        return false;
    Slot& slot = slots_[index];
    if (slot.length == kErased)
        --erased_;
    slot.hash = hash;
    slot.offset = texts_.size();
    slot.length = path.size();
    texts_.insert(texts_.end(), path.begin(), path.end());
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
    slots_[index].length = kErased;
    --size_;
    ++erased_;
    return 1;
}

void FoundPathSet::clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    texts_.clear();
    size_ = 0;
    erased_ = 0;
}

void FoundPathSet::Rebuild(std::size_t live) {
    std::size_t capacity = 16;
    while (capacity < live * 4)
        capacity *= 2;
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    std::vector<wchar_t> oldTexts;
    oldTexts.swap(texts_);
    texts_.reserve(oldTexts.size());
    const std::size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.length == kEmpty || slot.length == kErased)
            continue;
        std::size_t i = slot.hash & mask;
        while (slots_[i].length != kEmpty)
            i = (i + 1) & mask;
        slots_[i] = {slot.hash, texts_.size(), slot.length};
        const auto begin = oldTexts.begin() + static_cast<std::ptrdiff_t>(slot.offset);
        texts_.insert(texts_.end(), begin, begin + static_cast<std::ptrdiff_t>(slot.length));
    }
    erased_ = 0;
}
