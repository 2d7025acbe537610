// file_tools/duplicate_rules.h — the duplicate finder's rules that need no file system: which found
// files take part (attributes, masks, exceptions), wildcard matching, folder exceptions, and the key
// under which files are compared. Window-free.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// '*' matches any run of characters (none too), '?' exactly one, any other character only itself
// (case-sensitive: callers upper-case both). The whole text must match.
[[nodiscard]] bool WildcardMatch(std::wstring_view text, std::wstring_view mask);

// The search's settings (taken from the options at each start). Masks and exceptions upper-cased.
struct DuplicateSearchSettings {
    bool ignoreWriteProtected = true;
    bool ignoreSysFiles = true;
    bool ignoreZeroByteFiles = false;
    bool compareSize = true;                 // false: the name alone decides
    bool compareContent = false;             // also the bytes (only with compareSize)
    std::vector<std::wstring> includeMasks;  // empty: every file type
    std::vector<std::wstring> excludeMasks;
    std::vector<std::wstring> folderExceptions;  // a folder whose upper-cased path contains one is skipped
    std::vector<std::wstring> fileExceptions;    // upper-cased names, matched whole
};

// False when the folder, upper-cased (UpperCase), contains any folder exception.
[[nodiscard]] bool FolderNotExcepted(std::wstring_view folder,
                                     const std::vector<std::wstring>& exceptionsUpped);

// Why a file stays out of the search (None: it takes part).
enum class DuplicateSkip : std::uint8_t {
    None,
    WriteProtected,
    SystemFile,
    ZeroBytes,
    NotIncluded,
    Excluded,
    ExceptedName,
};
inline constexpr std::uint32_t kAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kAttributeSystem = 0x04;
// False when no rule looks at a file's name (no masks, no file exceptions): a caller may then pass an
// empty `upperName` to SkipDuplicateCandidate.
[[nodiscard]] bool DuplicateRulesReadNames(const DuplicateSearchSettings& settings);
// The file rules in their order; `upperName` is the name upper-cased by the caller.
[[nodiscard]] DuplicateSkip SkipDuplicateCandidate(const DuplicateSearchSettings& settings,
                                                   std::uint32_t attributes,
                                                   std::wstring_view upperName,
                                                   std::uint64_t size);

// What two files must share before their contents are compared: the name exactly (case-sensitive),
// and the size when the settings compare sizes.
struct DuplicateKey {
    std::wstring name;
    std::uint64_t size = 0;
    bool operator==(const DuplicateKey&) const = default;
};
[[nodiscard]] DuplicateKey MakeDuplicateKey(const DuplicateSearchSettings& settings,
                                            std::wstring_view name,
                                            std::uint64_t size);
struct DuplicateKeyHash {
    std::size_t operator()(const DuplicateKey& key) const noexcept {
        return std::hash<std::wstring>{}(key.name) ^
               (std::hash<std::uint64_t>{}(key.size) * 0x9E3779B97F4A7C15ull);
    }
};
