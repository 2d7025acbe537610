// platform/tree_list/text_ellipsis.h — shortening a text with "..." to the width a cell has, for
// the pages' cell-drawing handlers.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

// The longest start of `text` that fits `maxWidth` with "..." after it, given the widths of every
// prefix; the text unchanged when it fits; "" when not even "..." fits. Pure.
std::wstring EllipsisFit(std::wstring_view text,
                         int maxWidth,
                         int ellipsisWidth,
                         const std::function<int(std::size_t length)>& prefixWidth);
// The same measured in the font selected into `dc`.
std::wstring ShortenWithEllipsis(HDC dc, std::wstring_view text, int maxWidth);
