// core/strings.h — small text routines the modules share: case, the part after a delimiter, the
// parent of a path, padding and digit grouping. Pure; ExpandEnvVars lives in core/strings_win.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The user's thousands separator, read from the locale at start-up (core/strings_win.h);
// "." until then.
extern std::wstring gThousandsSeparator;

// Upper case of a-z only, as switches and masks compare (no locale involved).
[[nodiscard]] std::wstring UpperAscii(std::wstring_view text);
// Lower case of A-Z only.
[[nodiscard]] std::wstring LowerAscii(std::wstring_view text);
// Equal when only the case of a-z/A-Z differs; every other character compares as it is.
[[nodiscard]] bool EqualsNoCaseAscii(std::wstring_view a, std::wstring_view b) noexcept;
// Upper case of every letter the C runtime knows (umlauts included).
[[nodiscard]] std::wstring UpperCase(std::wstring_view text);

// The text after the last `c`, looking from the second-to-last character back to the first (the
// last character is never examined); empty for texts shorter than 2 or without `c` there.
std::wstring ExtractAfterLastChar(std::wstring_view text, wchar_t c);
// After the last `delimiter` that starts no later than length(text) - length(delimiter), compared
// with case; one-character delimiters behave as ExtractAfterLastChar. Empty when there is none or
// the text is not longer than the delimiter.
std::wstring ExtractAfterLast(std::wstring_view text, std::wstring_view delimiter);
// The text before the last "\" (a trailing "\" ignored); empty when there is none.
std::wstring ExtractParentPath(std::wstring_view path);

std::wstring CopyLeft(std::wstring_view text, std::int64_t count);
std::wstring RepeatChar(wchar_t c, std::int64_t count);
// Preceded by copies of `c` up to `width` characters; unchanged when not shorter.
std::wstring PadLeftWith(std::wstring_view text, wchar_t c, std::int64_t width);
// The decimal text cut to its first `width` characters, then zero-padded to `width`.
std::wstring IntToZeroPadded(std::int64_t value, std::int64_t width);
// At most `maxChars` characters: a longer text keeps its first third and its end, joined by "...", so
// that a long path still shows its drive and its file name. Unchanged when it fits or `maxChars` < 5.
std::wstring ShortenMiddle(std::wstring_view text, std::size_t maxChars);

// Digits grouped by threes from the right with `separator`; a leading "-" stays in front.
std::wstring GroupThousands(std::wstring_view text, std::wstring_view separator);
std::wstring GroupThousands(std::wstring_view text);  // with gThousandsSeparator
std::wstring IntToGrouped(std::int64_t value);
