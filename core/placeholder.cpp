/*
 * Replaces every marker in the text, without regard to letter case, by scanning an upper-cased
 * copy and copying the original text between the matches.
 */
#include "core/placeholder.h"

#include "core/strings.h"

std::wstring FillPlaceholder(std::wstring_view text, std::wstring_view marker, std::wstring_view value) {
    if (marker.empty())
        return std::wstring(text);
    // Positions found in the upper-cased copy are used in `text` unchanged, so both strings must
    // have the same length.
    const std::wstring upperText = UpperAscii(text);
    const std::wstring upperMarker = UpperAscii(marker);
    std::wstring filled;
    filled.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = upperText.find(upperMarker); at != std::wstring::npos;
         at = upperText.find(upperMarker, from)) {
        filled.append(text.substr(from, at - from));
        filled.append(value);
        // The search resumes after the whole marker, so matches never overlap: "%%%" with "%%"
        // gives "#%".
        from = at + marker.size();
    }
    filled.append(text.substr(from));
    return filled;
}
