// maintenance/rc_reg.h — the registry reads the scans make, on keys they keep open: texts only
// from string values (binary or numeric data never reads as a path), names with embedded NULs
// dropped (the API could not address them, so a finding for one would delete another value).
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/reg_key.h"

class RcKey {
public:
    RcKey() = default;
    // Opens root\path for reading in the registry layer's view; empty on failure.
    RcKey(HKEY root, const std::wstring& path);
    explicit operator bool() const noexcept { return static_cast<bool>(key_); }
    HKEY Get() const noexcept { return key_.Get(); }
    // Not opened because the key does not exist (rather than for access or a bad name).
    bool Missing() const noexcept { return !key_ && status_ == ERROR_FILE_NOT_FOUND; }

    // A subkey opened relative to this key; empty when this key or the subkey is missing.
    [[nodiscard]] RcKey Sub(const std::wstring& relative) const;
    [[nodiscard]] bool HasSub(const std::wstring& relative) const;

    // REG_SZ / REG_EXPAND_SZ text cut at its first NUL; empty for a missing value or another type.
    [[nodiscard]] std::wstring Text(const std::wstring& name = {}) const;
    [[nodiscard]] bool HasValue(const std::wstring& name) const;
    [[nodiscard]] std::optional<RegValueInfo> Info(const std::wstring& name) const;
    [[nodiscard]] std::optional<RegValueData> Data(const std::wstring& name) const;
    // Counts; nullopt when the key is not open or cannot be queried.
    [[nodiscard]] std::optional<RegKeyCounts> Counts() const;
    [[nodiscard]] std::vector<std::wstring> ValueNames() const;
    [[nodiscard]] std::vector<std::wstring> SubKeyNames() const;

private:
    RegKey key_;
    LSTATUS status_ = ERROR_INVALID_HANDLE;  // of the opening
};

// root\path joined with a relative part ("" joins nothing).
[[nodiscard]] std::wstring RcJoin(const std::wstring& path, const std::wstring& relative);
