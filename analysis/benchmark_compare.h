// analysis/benchmark_compare.h — the online comparison request of the system and disk benchmarks:
// "&*key=value" lines joined by CR LF, the text's ANSI bytes in standard Base64, appended unescaped to
// the statistics server's address. Window-free; the page converts the text to ANSI and opens the
// address.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The statistics server both benchmarks send to, and their paths.
inline constexpr wchar_t kComparisonServer[] = L"https://statistics.pellior.com";
inline constexpr wchar_t kSystemComparisonPath[] = L"/cx7/?encoded=";
inline constexpr wchar_t kDiskComparisonPath[] = L"/hdd/?encoded=";

using ComparisonFields = std::vector<std::pair<std::wstring, std::wstring>>;

// "&*key=value" per field, in the given order, joined by CR LF (none after the last line).
[[nodiscard]] std::wstring ComparisonText(const ComparisonFields& fields);
// Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks).
[[nodiscard]] std::wstring EncodeBase64(std::string_view bytes);
// server + path + Base64 of the request's ANSI bytes, unescaped.
[[nodiscard]] std::wstring ComparisonAddress(std::wstring_view server,
                                             std::wstring_view path,
                                             std::string_view ansiText);
