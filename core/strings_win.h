// core/strings_win.h — the text routines that need the system: environment expansion, the
// locale's thousands separator, and the code-page conversions at the edge of file formats that
// store ANSI or UTF-8 text.
#pragma once

#include <string>
#include <string_view>

// The text with its %NAME% references expanded (unknown names stay as written); the text
// unchanged when the system cannot expand it. No length limit.
std::wstring ExpandEnvVars(const std::wstring& text);

// Reads the user's thousands separator into gThousandsSeparator; part of start-up.
void InitThousandsSeparator();

// ANSI (the system code page) and UTF-8 to UTF-16 and back; empty in, empty out. Characters the
// ANSI code page lacks become its default character.
[[nodiscard]] std::wstring AnsiToWide(std::string_view bytes);
[[nodiscard]] std::string WideToAnsi(std::wstring_view text);
[[nodiscard]] std::wstring Utf8ToWide(std::string_view bytes);
[[nodiscard]] std::string WideToUtf8(std::wstring_view text);
