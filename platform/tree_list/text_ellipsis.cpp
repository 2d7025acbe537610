// platform/tree_list/text_ellipsis.cpp — the ellipsis helper: one measurement of all prefix widths.
#include "platform/tree_list/text_ellipsis.h"

#include <vector>

std::wstring EllipsisFit(std::wstring_view text,
                         int maxWidth,
                         int ellipsisWidth,
                         const std::function<int(std::size_t length)>& prefixWidth) {
    // prefixWidth(text.size()) is the width of the whole text, so a text that already fits, or an
    // empty one, is returned unchanged.
    if (text.empty() || prefixWidth(text.size()) <= maxWidth)
        return std::wstring(text);
    if (ellipsisWidth > maxWidth)
        return {};
    // Prefix widths grow with the length: binary search for the longest that leaves room.
    std::size_t low = 0, high = text.size();
    while (low < high) {
        // The midpoint rounds up so that `low = mid` always moves: with low 2 and high 3, mid is
        // 3, not 2, and the loop cannot stall.
        const std::size_t mid = (low + high + 1) / 2;
        if (prefixWidth(mid) + ellipsisWidth <= maxWidth)
            low = mid;
        else
            high = mid - 1;
    }
    // Never split a surrogate pair.
    if (low > 0 && low < text.size() && text[low] >= 0xDC00 && text[low] <= 0xDFFF)
        --low;
    return std::wstring(text.substr(0, low)) + L"...";
}

std::wstring ShortenWithEllipsis(HDC dc, std::wstring_view text, int maxWidth) {
    if (text.empty())
        return {};
    // GetTextExtentExPointW stores in ends[i] the extent of the first i+1 characters, so the
    // lambda below maps length L to ends[L-1] and length 0 to 0.
    std::vector<int> ends(text.size());
    SIZE whole = {};
    // When measuring fails the text is returned unshortened.
    if (!::GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0, nullptr, ends.data(),
                                 &whole))
        return std::wstring(text);
    SIZE dots = {};
    ::GetTextExtentPoint32W(dc, L"...", 3, &dots);
    return EllipsisFit(text, maxWidth, dots.cx,
                       [&](std::size_t length) { return length == 0 ? 0 : ends[length - 1]; });
}
