// core/placeholder.h — the filling of the message texts' placeholders ("%1", "%col%"). Pure.
#pragma once

#include <string>
#include <string_view>

// Every `marker` in `text` replaced by `value`. The rule: the text is read once from left to right;
// each occurrence of the marker, a-z/A-Z compared without case and every other character as it is,
// becomes `value`; what was put in is never searched again (a value holding the marker stays as it
// is); occurrences do not overlap. An empty marker changes nothing.
[[nodiscard]] std::wstring FillPlaceholder(std::wstring_view text,
                                           std::wstring_view marker,
                                           std::wstring_view value);
