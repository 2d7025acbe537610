// core/backup_reg_text.h — the text of the backup journal's registry export (.reg): the header,
// key and value entries in the registry editor's import syntax, and the check a file must pass
// before it is imported. Pure: the journal (core/backup_journal.h) feeds it registry data.
//
// Every value type is recorded so that an import gives back its type and bytes: strings that
// read back exactly as quoted text are quoted (with "\" and double quotes escaped), everything
// else is written as "hex(<type>):" bytes, REG_BINARY as "hex:" and REG_DWORD as "dword:".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The .reg header: UTF-16LE byte-order mark and the editor line followed by two CR LF pairs.
inline constexpr std::wstring_view kRegHeaderText = L"Windows Registry Editor Version 5.00\r\n\r\n";
inline constexpr size_t kRegHeaderBytes = 2 + kRegHeaderText.size() * 2;  // 82

// One recorded value: its type number and data as stored.
struct RecordedValue {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
};

// "[-ROOT\key]" + CR LF: the key did not exist when it was recorded.
[[nodiscard]] std::wstring MissingKeyEntry(std::wstring_view rootName, std::wstring_view key);

// The key line, the value line and CR LF CR LF; `value` empty: the value did not exist (its line
// deletes it on import). Nullopt when the name or key cannot be written as an importable line
// (a line break in it).
[[nodiscard]] std::optional<std::wstring> ValueEntry(std::wstring_view rootName,
                                                     std::wstring_view key,
                                                     std::wstring_view name,
                                                     const std::optional<RecordedValue>& value);

// A name or text in double quotes with "\" doubled and every double quote preceded by "\".
[[nodiscard]] std::wstring QuoteRegText(std::wstring_view text);

// Bytes as upper-case hexadecimal pairs joined by ",", on one line.
[[nodiscard]] std::wstring HexList(std::span<const std::uint8_t> bytes);

// The UTF-16LE bytes of a whole .reg file: header, then `text`.
[[nodiscard]] std::vector<std::uint8_t> RegFileBytes(std::wstring_view text);

// True when `content` begins with the 82 header bytes.
[[nodiscard]] bool HasRegHeader(std::span<const std::uint8_t> content);

// `front` (a whole .reg file, header included) followed by the entries of `earlier` (its header
// dropped when it has one; all of it otherwise).
[[nodiscard]] std::vector<std::uint8_t> PrependRegContent(std::span<const std::uint8_t> front,
                                                          std::span<const std::uint8_t> earlier);

// Why a .reg file must not be imported (no byte-order mark, wrong header, truncated, a line the
// import would misread), or nullopt when it is sound.
[[nodiscard]] std::optional<std::wstring> CheckRegFile(std::span<const std::uint8_t> content);
