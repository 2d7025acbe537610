// maintenance/rc_reg.cpp — open keys and typed reads for the registry optimizer's scans.
#include "maintenance/rc_reg.h"

#include <algorithm>

#include "maintenance/rc_rules.h"

// An empty path opens the root itself. status_ is kept so Missing() can tell "no such key" from
// other failures.
RcKey::RcKey(HKEY root, const std::wstring& path) {
    HKEY opened = nullptr;
    status_ = RegOpenKeyExW(root, path.empty() ? nullptr : path.c_str(), 0, RegAccessRead(), &opened);
    if (status_ == ERROR_SUCCESS)
        key_ = RegKey(opened);
}

// When this key is closed or the name holds a NUL, the API is not called. status_ stays
// ERROR_INVALID_HANDLE, so Missing() is false.
RcKey RcKey::Sub(const std::wstring& relative) const {
    RcKey sub;
    if (!key_ || !IsAddressableName(relative))
        return sub;
    HKEY opened = nullptr;
    sub.status_ = RegOpenKeyExW(key_.Get(), relative.c_str(), 0, RegAccessRead(), &opened);
    if (sub.status_ == ERROR_SUCCESS)
        sub.key_ = RegKey(opened);
    return sub;
}

bool RcKey::HasSub(const std::wstring& relative) const {
    return static_cast<bool>(Sub(relative));
}

// Reads into a 260-character stack buffer first. The data may lack a terminator, so the length
// comes from the returned byte count and the text is then cut at its first NUL: "abc\0" (8 bytes)
// gives 4 characters, then "abc".
std::wstring RcKey::Text(const std::wstring& name) const {
    if (!key_ || !IsAddressableName(name))
        return {};
    wchar_t small[260];
    DWORD type = REG_NONE;
    DWORD size = sizeof(small);
    LSTATUS status =
        RegQueryValueExW(key_.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(small), &size);
    std::wstring text;
    if (status == ERROR_SUCCESS) {
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            return {};
        text.assign(small, size / sizeof(wchar_t));
    } else if (status == ERROR_MORE_DATA) {
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            return {};
        std::vector<wchar_t> buffer;
        // The value can grow between calls. Each retry sizes the buffer from the last reported
        // size plus one character, for at most four attempts.
        for (int attempt = 0; attempt < 4 && status == ERROR_MORE_DATA; ++attempt) {
            buffer.assign(size / sizeof(wchar_t) + 1, L'\0');
            size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
            status = RegQueryValueExW(key_.Get(), name.c_str(), nullptr, &type,
                                      reinterpret_cast<BYTE*>(buffer.data()), &size);
        }
        // A value that is still too large after the attempts, or that changed type, reads as
        // empty.
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return {};
        text.assign(buffer.data(), size / sizeof(wchar_t));
    } else {
        return {};
    }
    const size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos)
        text.resize(nul);
    return text;
}

// With null data and size pointers, the query only tests whether the value exists.
bool RcKey::HasValue(const std::wstring& name) const {
    return key_ && IsAddressableName(name) &&
           RegQueryValueExW(key_.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::optional<RegValueInfo> RcKey::Info(const std::wstring& name) const {
    if (!key_ || !IsAddressableName(name))
        return std::nullopt;
    RegValueInfo info;
    if (RegQueryValueExW(key_.Get(), name.c_str(), nullptr, &info.type, nullptr, &info.size) != ERROR_SUCCESS)
        return std::nullopt;
    return info;
}

// Asks for the size, then reads. If the value grew meanwhile, it asks again, for up to four reads;
// any other failure gives nullopt.
std::optional<RegValueData> RcKey::Data(const std::wstring& name) const {
    if (!key_ || !IsAddressableName(name))
        return std::nullopt;
    RegValueData data;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key_.Get(), name.c_str(), nullptr, &data.type, nullptr, &size);
    for (int attempt = 0; attempt < 4 && status == ERROR_SUCCESS; ++attempt) {
        data.bytes.resize(size);
        DWORD got = size;
        status = RegQueryValueExW(key_.Get(), name.c_str(), nullptr, &data.type, data.bytes.data(), &got);
        if (status == ERROR_SUCCESS) {
            // The second read may return fewer bytes than first reported.
            data.bytes.resize(got);
            return data;
        }
        if (status == ERROR_MORE_DATA) {
            status = RegQueryValueExW(key_.Get(), name.c_str(), nullptr, &data.type, nullptr, &size);
            continue;
        }
    }
    return std::nullopt;
}

std::optional<RegKeyCounts> RcKey::Counts() const {
    if (!key_)
        return std::nullopt;
    RegKeyCounts counts;
    if (RegQueryInfoKeyW(key_.Get(), nullptr, nullptr, nullptr, &counts.subKeys, nullptr, nullptr,
                         &counts.values, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return std::nullopt;
    return counts;
}

namespace {
std::vector<std::wstring> Addressable(std::vector<std::wstring> names) {
    std::erase_if(names, [](const std::wstring& name) { return !IsAddressableName(name); });
    return names;
}
}  // namespace

std::vector<std::wstring> RcKey::ValueNames() const {
    if (!key_)
        return {};
    // A failed enumeration reads the same as a key without names.
    return Addressable(EnumValueNames(key_).value_or(std::vector<std::wstring>{}));
}

std::vector<std::wstring> RcKey::SubKeyNames() const {
    if (!key_)
        return {};
    return Addressable(EnumSubKeyNames(key_).value_or(std::vector<std::wstring>{}));
}

// For example, ("Software", "App") gives "Software\App", and ("", "App") gives "App".
std::wstring RcJoin(const std::wstring& path, const std::wstring& relative) {
    if (path.empty())
        return relative;
    if (relative.empty())
        return path;
    return path + L"\\" + relative;
}
