// core/reg_key.h — the registry layer's internals: an owned key and operations that keep the
// Win32 status, for callers that must tell the user why something failed. The only place that
// adds the 64-bit view flag.
#pragma once

#include <windows.h>

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "core/win_handles.h"

// True when the process runs under WOW64 and must see the 64-bit registry; set once at start-up
// by InitRegistryLayer. Tests may set it: in a 64-bit process the flag changes nothing.
extern bool gRegUse64BitView;

// KEY_READ / KEY_ALL_ACCESS, with KEY_WOW64_64KEY while gRegUse64BitView is set.
[[nodiscard]] REGSAM RegAccessRead() noexcept;
[[nodiscard]] REGSAM RegAccessFull() noexcept;

// Decides the registry view (gRegUse64BitView); the first initialization after the
// single-instance guard.
void InitRegistryLayer() noexcept;

struct RegValueData {
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> bytes;
};

struct RegValueInfo {
    DWORD type = REG_NONE;
    DWORD size = 0;
};

struct RegKeyCounts {
    DWORD values = 0;
    DWORD subKeys = 0;
};

class RegKey {
public:
    RegKey() = default;
    explicit RegKey(HKEY key) noexcept : key_(key) {}
    HKEY Get() const noexcept { return key_.Get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(key_); }

private:
    UniqueHKey key_;
};

[[nodiscard]] std::expected<RegKey, LSTATUS> OpenKey(HKEY root, const std::wstring& path, REGSAM access);
// Opens with full access, else creates the key and its missing parents (non-volatile).
[[nodiscard]] std::expected<RegKey, LSTATUS> OpenOrCreateKey(HKEY root, const std::wstring& path);

// Type and size without the data.
[[nodiscard]] std::expected<RegValueInfo, LSTATUS> QueryValueInfo(const RegKey& key,
                                                                  const std::wstring& name);
// Type and the whole data (re-queried when the value grows between the calls).
[[nodiscard]] std::expected<RegValueData, LSTATUS> QueryValue(const RegKey& key, const std::wstring& name);
// The value as text or number by the rules of RegReadString and RegReadInteger, for readers of many
// values of one open key; empty or 0 when it is missing or unreadable.
[[nodiscard]] std::wstring QueryValueText(const RegKey& key, const std::wstring& name);
[[nodiscard]] std::int32_t QueryValueInt32(const RegKey& key, const std::wstring& name);
[[nodiscard]] LSTATUS SetValue(const RegKey& key,
                               const std::wstring& name,
                               DWORD type,
                               const void* data,
                               DWORD size) noexcept;

[[nodiscard]] std::expected<RegKeyCounts, LSTATUS> QueryKeyCounts(const RegKey& key) noexcept;
[[nodiscard]] std::expected<std::vector<std::wstring>, LSTATUS> EnumValueNames(const RegKey& key);
[[nodiscard]] std::expected<std::vector<std::wstring>, LSTATUS> EnumSubKeyNames(const RegKey& key);

// Deletes root\path with every subkey, depth-first, all in the layer's view.
[[nodiscard]] LSTATUS DeleteKeyTree(HKEY root, const std::wstring& path);
// Copies every value and subkey of `from` into `to` (which exists).
[[nodiscard]] LSTATUS CopyKeyTree(const RegKey& from, const RegKey& to);
