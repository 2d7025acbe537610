// core/file_bytes.h — whole-file reads and a replacement that never loses the old content: the
// new bytes go to a temporary file beside the target, which then takes the target's place.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

// The file's bytes, or the Win32 error (ERROR_FILE_NOT_FOUND for a missing file).
[[nodiscard]] std::expected<std::vector<std::uint8_t>, unsigned long> ReadFileBytes(const std::wstring& path);

// Writes `bytes` to `path` + ".tmp", then moves it over `path` (attributes of an existing target
// cleared first). The target keeps its old content on every failure. Creating the temporary file
// is tried four times, 50 ms apart (a scanner may hold it briefly).
[[nodiscard]] bool ReplaceFileBytes(const std::wstring& path, std::span<const std::uint8_t> bytes);
