/*
 * Strips every character at or below the space from both ends; all-blank text gives an empty
 * string.
 */
#include "core/trim.h"

std::wstring Trim(std::wstring_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && text[first] <= L' ')
        ++first;
    while (last > first && text[last - 1] <= L' ')
        --last;
    return std::wstring(text.substr(first, last - first));
}
