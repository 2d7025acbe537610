// maintenance/drive_cleaner_text.h — the drive cleaner's text helpers that need the system: upper
// case as the system folds file names, and the lists files of the exception lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Upper case by the system's rules (CharUpperBuff), with a fast path for plain ASCII names.
std::wstring UpperCased(std::wstring_view text);
void UpperCaseInPlace(std::wstring& text);
// The order of UpperCased(a).compare(UpperCased(b)) (-1, 0 or 1), without making either copy.
int CompareUpperCased(std::wstring_view a, std::wstring_view b);

// The lines of a list file: by its byte-order mark (UTF-8, UTF-16), else the ANSI code page.
// False when the file cannot be read; `lines` is then empty.
bool ReadListFile(const std::wstring& file, std::vector<std::wstring>& lines);
// One entry per line ended by CR LF, in the ANSI code page as the files have always been written,
// unless an entry has a character that code page cannot hold: then UTF-8 with its byte-order mark,
// so that no entry comes back as "?" and stops matching. The file is replaced as a whole (written
// beside it first); false, with the old file intact, when that fails.
bool WriteListFile(const std::wstring& file, const std::vector<std::wstring>& lines);
