// platform/tree_list/node_sort.h — a stable merge sort of node pointers by their records. The
// records lie scattered over the heap, so each merge step fetches the records a few places ahead
// in both runs while it compares the current pair; that hides most of the memory latency that
// makes a plain std::stable_sort of pointers much slower than sorting the records themselves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace node_sort {

inline void Prefetch(const void* address) noexcept {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

constexpr std::size_t kRun = 16;        // sorted by insertion first
constexpr std::size_t kAhead = 8;       // how far ahead a merge fetches
constexpr std::size_t kPassAhead = 32;  // how far ahead a single pass over the nodes fetches

// Sorts items stably by less(const Item*, const Item*) applied to `address(item)` records.
// `Address` maps an item to the memory a comparison touches first.
template <class Item, class Less, class Address>
void StableSort(std::vector<Item*>& items, Less& less, Address address) {
    const std::size_t n = items.size();
    if (n < 2)
        return;
    // Insertion sort of short runs; fetch a whole run before sorting it.
    for (std::size_t start = 0; start < n; start += kRun) {
        const std::size_t end = std::min(n, start + kRun);
        for (std::size_t i = start; i < end; ++i)
            Prefetch(address(items[i]));
        for (std::size_t i = start + 1; i < end; ++i) {
            Item* item = items[i];
            std::size_t j = i;
            for (; j > start && less(item, items[j - 1]); --j)
                items[j] = items[j - 1];
            items[j] = item;
        }
    }
    if (n <= kRun)
        return;
    std::vector<Item*> buffer(n);
    std::vector<Item*>* from = &items;
    std::vector<Item*>* to = &buffer;
    for (std::size_t width = kRun; width < n; width *= 2) {
        Item** in = from->data();
        Item** out = to->data();
        for (std::size_t left = 0; left < n; left += 2 * width) {
            std::size_t i = left;
            const std::size_t iEnd = std::min(n, left + width);
            std::size_t j = iEnd;
            const std::size_t jEnd = std::min(n, left + 2 * width);
            std::size_t k = left;
            while (i < iEnd && j < jEnd) {
                if (i + kAhead < iEnd)
                    Prefetch(address(in[i + kAhead]));
                if (j + kAhead < jEnd)
                    Prefetch(address(in[j + kAhead]));
                // Stable: the right item goes first only when it is strictly less.
                if (less(in[j], in[i]))
                    out[k++] = in[j++];
                else
                    out[k++] = in[i++];
            }
            while (i < iEnd)
                out[k++] = in[i++];
            while (j < jEnd)
                out[k++] = in[j++];
        }
        std::swap(from, to);
    }
    if (from != &items)
        items.swap(buffer);
}

}  // namespace node_sort
