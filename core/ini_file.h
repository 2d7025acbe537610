// core/ini_file.h — the program's INI routines over the system's profile functions: every call
// opens the file, does one thing and reports failure as a plain result (empty text, -1, false).
// Sections and keys are found without regard to case. The writers never create a file; they
// write through read-only, hidden and system attributes (restored afterwards) and verify by
// reading the value back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

std::wstring IniReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key);
// Decimal, "$" or "0x" hexadecimal; -1 for a missing key, a text that is no number, or any error.
std::int32_t IniReadInteger(const std::wstring& file, const std::wstring& section, const std::wstring& key);
// The file exists and the value equals `value` (a missing key or a non-number reads as 0).
bool IniIntegerEquals(const std::wstring& file,
                      const std::wstring& section,
                      const std::wstring& key,
                      std::int32_t value);
// True when written and read back equal (case-sensitive); a text with leading or trailing blanks
// therefore reports false, as the profile functions return it trimmed.
bool IniWriteString(const std::wstring& file,
                    const std::wstring& section,
                    const std::wstring& key,
                    const std::wstring& text);
bool IniWriteInteger(const std::wstring& file,
                     const std::wstring& section,
                     const std::wstring& key,
                     std::int32_t value);

// Date-times are OLE automation dates (DATE) (days since 1899-12-30), stored in the user's short date and
// long time format (no time at exactly midnight). 0 when the file or key is missing or the text
// does not convert.
double IniReadDateTime(const std::wstring& file, const std::wstring& section, const std::wstring& key);
// Needs an existing file; true when the value was written.
bool IniWriteDateTime(const std::wstring& file,
                      const std::wstring& section,
                      const std::wstring& key,
                      double value);

// True when the section has at least one key.
bool IniSectionExists(const std::wstring& file, const std::wstring& section);
bool IniValueExists(const std::wstring& file, const std::wstring& section, const std::wstring& key);
// "name=value" per key, in file order; empty on failure.
std::vector<std::wstring> IniReadSectionValues(const std::wstring& file, const std::wstring& section);
std::vector<std::wstring> IniReadSections(const std::wstring& file);
// Reads the file as text (encoding from its byte-order mark, else the ANSI code page) and appends
// the raw lines of the section, comments and non-key lines included; the number appended.
int IniReadSectionLines(std::vector<std::wstring>& list,
                        const std::wstring& file,
                        const std::wstring& section);

// Colour values (see core/color_text.h); 0 when the file is missing or the value is empty.
std::uint32_t IniReadColor(const std::wstring& file, const std::wstring& section, const std::wstring& key);
std::uint32_t IniReadColorNoAlpha(const std::wstring& file,
                                  const std::wstring& section,
                                  const std::wstring& key);

// Date-time texts as the INI routines store them (user locale): the empty text, or false with the
// value unchanged, on failure.
std::wstring DateTimeToText(double value);
bool TextToDateTime(const std::wstring& text, double& value);
