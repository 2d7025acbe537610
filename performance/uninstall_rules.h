// performance/uninstall_rules.h — the text rules of the installed-programs reader: install dates
// as the Uninstall keys write them, the size column, and %ProgramFiles% of 64-bit programs seen
// from the 32-bit program. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The OLE automation date (days since 1899-12-30) of an InstallDate text: "yyyymmdd", or with "/"
// at the third place "mm/dd/yy", else "dd/mm/yy" (years 2000 + yy). 0 for any other text or an
// impossible date.
[[nodiscard]] double ParseInstallDate(std::wstring_view text);
// The OLE automation date of a calendar day; 0 for an impossible one.
[[nodiscard]] double OleDateOf(int year, int month, int day);

// EstimatedSize (KB) as the size column shows it: "" for 0, "n KB" below 10240, then MB and GB
// rounded to four significant digits with two decimals and `decimalSeparator`.
[[nodiscard]] std::wstring FormatEstimatedSize(std::uint32_t kilobytes, wchar_t decimalSeparator);

// Every "%PROGRAMFILES%" (any case) replaced by `programW6432`, then a leading "@" dropped; only when
// `active` (a 32-bit program on 64-bit Windows Vista or later) and `programW6432` is not empty.
[[nodiscard]] std::wstring FixProgramFilesPath(std::wstring_view text,
                                               std::wstring_view programW6432,
                                               bool active);
