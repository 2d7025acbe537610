// platform/tree_list/record_sort.h — the stable merge sort the tree model sorts gathered records
// with: short runs sorted by insertion, then merged back and forth between two arrays. Items move by
// relocation (moved into raw storage, the source destroyed), so each item lives in exactly one place
// at any time. A comparison that throws ends the sort with every item still held: the pass under
// way is finished without comparing, and the exception is handed back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <new>
#include <type_traits>
#include <utility>

namespace record_sort {

constexpr std::size_t kRun = 16;  // sorted by insertion first

// Moves `from` into the raw storage `to` and ends `from`.
template <class T>
inline void Relocate(T& from, T* to) noexcept {
    static_assert(std::is_nothrow_move_constructible_v<T>);
    ::new (static_cast<void*>(to)) T(std::move(from));
    from.~T();
}

// Sorts the n items constructed in `items` stably by less(const T&, const T&), with `spare` as raw
// storage for n more. Returns the array that holds the items afterwards (`items` or `spare`; the
// other then holds none). When `less` throws, the returned array holds every item in some order
// and the exception is stored in `failure`.
template <class T, class Less>
T* StableSort(T* items, T* spare, std::size_t n, Less& less, std::exception_ptr& failure) noexcept {
    // Runs by binary insertion (fewer comparisons: case-blind text compares cost): the place, after
    // every equal item, is found before anything moves, so a throwing comparison leaves every item
    // where it was.
    try {
        for (std::size_t start = 0; start < n; start += kRun) {
            const std::size_t end = std::min(n, start + kRun);
            for (std::size_t i = start + 1; i < end; ++i) {
                std::size_t low = start;
                std::size_t high = i;
                while (low < high) {
                    const std::size_t middle = low + (high - low) / 2;
                    if (less(items[i], items[middle]))
                        high = middle;
                    else
                        low = middle + 1;
                }
                const std::size_t j = low;
                if (j == i)
                    continue;
                Relocate(items[i], spare);
                for (std::size_t k = i; k > j; --k)
                    Relocate(items[k - 1], items + k);
                Relocate(*spare, items + j);
            }
        }
    } catch (...) {
        failure = std::current_exception();
        return items;
    }

    T* in = items;
    T* out = spare;
    // The merge under way, kept outside the try so that a failed comparison can finish it.
    std::size_t i = 0, iEnd = 0, j = 0, jEnd = 0, k = 0;
    try {
        for (std::size_t width = kRun; width < n; width *= 2) {
            for (std::size_t left = 0; left < n; left += 2 * width) {
                i = k = left;
                iEnd = j = std::min(n, left + width);
                jEnd = std::min(n, left + 2 * width);
                // Runs already in order (a list sorted before, many ties) are moved whole.
                if (j < jEnd && !less(in[j], in[iEnd - 1])) {
                    while (i < iEnd)
                        Relocate(in[i++], out + k++);
                }
                // Stable: the right item goes first only when it is strictly less.
                while (i < iEnd && j < jEnd) {
                    if (less(in[j], in[i]))
                        Relocate(in[j++], out + k++);
                    else
                        Relocate(in[i++], out + k++);
                }
                while (i < iEnd)
                    Relocate(in[i++], out + k++);
                while (j < jEnd)
                    Relocate(in[j++], out + k++);
            }
            std::swap(in, out);
        }
        return in;
    } catch (...) {
        failure = std::current_exception();
        // Nothing moved for the failed comparison: finish the merge and the pass as they stand.
        while (i < iEnd)
            Relocate(in[i++], out + k++);
        while (j < jEnd)
            Relocate(in[j++], out + k++);
        for (; k < n; ++k)
            Relocate(in[k], out + k);
        return out;
    }
}

}  // namespace record_sort
