// file_tools/split_format.h — names of split pieces and the `.partX` index: pieces are the file's
// name with ".part" and at least five upper-case hex digits from 00000; the index lists them
// under "[Parts]" and gives "[Split]" PartCount and OrgSize (CR LF lines, ANSI code page).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Piece sizes offered by the split page.
constexpr std::int64_t kPieceSizeFloppy = 1433600;
constexpr std::int64_t kPieceSize100MB = 104857600;
constexpr std::int64_t kPieceSizeCd650 = 680525824;  // 649 MiB
constexpr std::int64_t kPieceSizeCd700 = 732954624;  // 699 MiB

// `base` + ".part" + n as at least five upper-case hex digits.
std::wstring SplitPieceName(const std::wstring& base, std::uint64_t n);
std::wstring SplitIndexName(const std::wstring& base);  // base + ".partX"

// The index text for pieces with these file names (without folder) and the source size.
std::wstring BuildSplitIndex(const std::vector<std::wstring>& pieceNames, std::int64_t orgSize);

struct SplitIndex {
    std::vector<std::wstring> parts;  // the lines of [Parts]
    std::int64_t partCount = -1;      // -1 when missing or not a number
    std::int64_t orgSize = -1;
};
// Reads the index like an INI file: section and key names ignore case, blanks around values are
// trimmed, a value that is not a whole 64-bit number reads as -1.
SplitIndex ParseSplitIndex(std::wstring_view text);

// The source file named by any chosen piece or index: the path before its last lower-case
// ".part" that does not end the path; without one, the path without its last 5 characters.
// Empty when the name does not contain ".PART" in any letter case.
std::wstring SourceOfPiece(const std::wstring& chosen);
