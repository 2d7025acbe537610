// customization/font_file.h — the TrueType name readers on a font file. The file is opened for reading
// with every sharing mode allowed (the system keeps its fonts open) and closed on every path; only the
// bytes needed are read. Neither routine throws.
#pragma once

#include <cstdint>
#include <string>

#include "customization/font_info.h"

// False for a missing or unreadable file, and as ReadTrueTypeInfoFrom. File-system redirection is
// switched off meanwhile when the process runs under WOW64, so System32 paths mean the real folder.
bool ReadTrueTypeInfo(const std::wstring& fileName, std::uint16_t language, TFontInfoRec& info);
// The face name to draw the font with, or empty (see GetTrueTypeFullNameFrom).
std::wstring GetTrueTypeFullName(const std::wstring& fileName);
