/*
 * Wraps the Win32 registry calls in RegKey, an owned handle, and in std::expected results that
 * keep the LSTATUS. Every access mask comes from RegAccessRead or RegAccessFull, which add
 * KEY_WOW64_64KEY while gRegUse64BitView is set, and DeleteOneKey passes the same view flag to
 * RegDeleteKeyExW. InitRegistryLayer must therefore set the flag before any key is opened.
 * Enumeration, recursive deletion and recursive copying are built from OpenKey, QueryValue and the
 * two name enumerators, and a failure deep in a tree returns its status to the caller.
 */
#include "core/reg_key.h"

#include <algorithm>

#include "core/proc_binding.h"
#include "core/reg_value_text.h"
#include "core/wow64.h"

// The type numbers in reg_value_text must equal the Windows REG_* constants, because values read
// here are handed to its converters by their raw type number.
static_assert(kRegNone == REG_NONE && kRegSz == REG_SZ && kRegExpandSz == REG_EXPAND_SZ &&
              kRegBinary == REG_BINARY && kRegDword == REG_DWORD && kRegMultiSz == REG_MULTI_SZ &&
              kRegQword == REG_QWORD);

bool gRegUse64BitView = false;

namespace {
using RegDeleteKeyExFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD);

// A view flag of 0 adds nothing to the mask, so with the flag clear the process's own view is
// used.
REGSAM ViewFlag() noexcept {
    return gRegUse64BitView ? KEY_WOW64_64KEY : 0;
}
}  // namespace

REGSAM RegAccessRead() noexcept {
    return KEY_READ | ViewFlag();
}

REGSAM RegAccessFull() noexcept {
    return KEY_ALL_ACCESS | ViewFlag();
}

void InitRegistryLayer() noexcept {
    gRegUse64BitView = IsWow64();
}

std::expected<RegKey, LSTATUS> OpenKey(HKEY root, const std::wstring& path, REGSAM access) {
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(root, path.c_str(), 0, access, &key);
    if (status != ERROR_SUCCESS)
        return std::unexpected(status);
    return RegKey(key);
}

std::expected<RegKey, LSTATUS> OpenOrCreateKey(HKEY root, const std::wstring& path) {
    // Opening comes first so that existing keys never reach RegCreateKeyExW. Any failure to open,
    // not only a missing key, falls through to the create attempt.
    if (auto opened = OpenKey(root, path, RegAccessFull()))
        return opened;
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, RegAccessFull(),
                                     nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return std::unexpected(status);
    return RegKey(key);
}

std::expected<RegValueInfo, LSTATUS> QueryValueInfo(const RegKey& key, const std::wstring& name) {
    RegValueInfo info;
    // Null data asks only for the type and the size in bytes.
    LSTATUS status = RegQueryValueExW(key.Get(), name.c_str(), nullptr, &info.type, nullptr, &info.size);
    if (status != ERROR_SUCCESS)
        return std::unexpected(status);
    return info;
}

std::expected<RegValueData, LSTATUS> QueryValue(const RegKey& key, const std::wstring& name) {
    // Most values are small: one read into a first guess of their size, a second only for larger
    // ones. A value may grow between two reads: ask again with the new size.
    constexpr DWORD kFirstGuess = 256;
    RegValueData value;
    value.bytes.resize(kFirstGuess);
    DWORD size = kFirstGuess;
    LSTATUS status =
        RegQueryValueExW(key.Get(), name.c_str(), nullptr, &value.type, value.bytes.data(), &size);
    // Example: a 1000-byte value fails the first 256-byte read with ERROR_MORE_DATA, and size is
    // set to 1000. max(1000, 512) = 1000, so the second read fits. When the reported size is
    // smaller, the buffer doubles instead. After eight retries the value is given up with
    // ERROR_MORE_DATA.
    for (int attempt = 0; status == ERROR_MORE_DATA; ++attempt) {
        if (attempt == 8)
            return std::unexpected(static_cast<LSTATUS>(ERROR_MORE_DATA));
        size = std::max<DWORD>(size, static_cast<DWORD>(value.bytes.size()) * 2);
        value.bytes.resize(size);
        status = RegQueryValueExW(key.Get(), name.c_str(), nullptr, &value.type, value.bytes.data(), &size);
    }
    if (status != ERROR_SUCCESS)
        return std::unexpected(status);
    // The buffer is cut to the bytes actually returned. A 10-byte value read on the first try
    // leaves 10 bytes, not 256.
    value.bytes.resize(size);
    return value;
}

std::wstring QueryValueText(const RegKey& key, const std::wstring& name) {
    auto value = QueryValue(key, name);
    // A value that is missing or cannot be read gives empty text, not an error.
    return value ? RegDataToText(value->type, {value->bytes.data(), value->bytes.size()}) : std::wstring();
}

std::int32_t QueryValueInt32(const RegKey& key, const std::wstring& name) {
    auto value = QueryValue(key, name);
    return value ? RegDataToInt32(value->type, {value->bytes.data(), value->bytes.size()}) : 0;
}

LSTATUS SetValue(const RegKey& key,
                 const std::wstring& name,
                 DWORD type,
                 const void* data,
                 DWORD size) noexcept {
    return RegSetValueExW(key.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
}

std::expected<RegKeyCounts, LSTATUS> QueryKeyCounts(const RegKey& key) noexcept {
    RegKeyCounts counts;
    // RegQueryInfoKeyW takes the subkey count before the value count in its own parameter order,
    // whatever order the struct's fields have.
    LSTATUS status = RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &counts.subKeys, nullptr, nullptr,
                                      &counts.values, nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS)
        return std::unexpected(status);
    return counts;
}

namespace {
// Names by index, in index order; an index that fails to enumerate is skipped.
template <class EnumFn>
std::expected<std::vector<std::wstring>, LSTATUS> EnumNames(const RegKey& key, bool values, EnumFn enumAt) {
    DWORD subKeys = 0, maxSubKeyLen = 0, valueCount = 0, maxValueLen = 0;
    LSTATUS status = RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subKeys, &maxSubKeyLen, nullptr,
                                      &valueCount, &maxValueLen, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS)
        return std::unexpected(status);
    const DWORD count = values ? valueCount : subKeys;
    // The longest-name lengths do not count the terminating NUL, hence the + 1.
    std::vector<wchar_t> buffer((values ? maxValueLen : maxSubKeyLen) + 1);
    std::vector<std::wstring> names;
    names.reserve(count);
    // The count is fixed by the first query. An index that fails later, because a name was removed
    // meanwhile or because a second ERROR_MORE_DATA occurs, is skipped and does not stop the loop.
    for (DWORD index = 0; index < count; ++index) {
        DWORD length = static_cast<DWORD>(buffer.size());
        status = enumAt(index, buffer.data(), &length);
        if (status == ERROR_MORE_DATA) {  // a name added since the count: take it whole
            // 16384 units hold the registry's longest value name of 16383 characters plus its NUL.
            // Past that size the buffer doubles.
            buffer.resize(buffer.size() < 16384 ? 16384 : buffer.size() * 2);
            length = static_cast<DWORD>(buffer.size());
            status = enumAt(index, buffer.data(), &length);
        }
        // On success `length` holds the name's length without its NUL, so the string takes exactly
        // the name.
        if (status == ERROR_SUCCESS)
            names.emplace_back(buffer.data(), length);
    }
    return names;
}
}  // namespace

std::expected<std::vector<std::wstring>, LSTATUS> EnumValueNames(const RegKey& key) {
    return EnumNames(key, true, [&](DWORD index, wchar_t* name, DWORD* length) {
        return RegEnumValueW(key.Get(), index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}

std::expected<std::vector<std::wstring>, LSTATUS> EnumSubKeyNames(const RegKey& key) {
    return EnumNames(key, false, [&](DWORD index, wchar_t* name, DWORD* length) {
        return RegEnumKeyExW(key.Get(), index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}

namespace {
LSTATUS DeleteOneKey(HKEY parent, const std::wstring& name) noexcept {
    // Looked up per call (cheap next to the deletion): missing on 32-bit Windows XP, where there
    // is no other view to delete from.
    if (auto deleteKeyEx = BindProc<RegDeleteKeyExFn>(L"advapi32.dll", "RegDeleteKeyExW"))
        return deleteKeyEx(parent, name.c_str(), ViewFlag(), 0);
    return RegDeleteKeyW(parent, name.c_str());
}

// Removes every subkey of `key`, last index first, so indices stay valid while deleting.
LSTATUS DeleteSubKeys(const RegKey& key) {
    auto names = EnumSubKeyNames(key);
    if (!names)
        return names.error();
    LSTATUS result = ERROR_SUCCESS;
    // Each child is emptied recursively before it is deleted itself. A failing status is
    // remembered instead of returned, so as much of the tree as possible goes; the last failure
    // seen is the one reported.
    for (auto it = names->rbegin(); it != names->rend(); ++it) {
        // A child that cannot be opened is still tried for deletion, which fails if it has
        // subkeys.
        if (auto child = OpenKey(key.Get(), *it, RegAccessFull())) {
            if (LSTATUS status = DeleteSubKeys(*child); status != ERROR_SUCCESS)
                result = status;
        }
        if (LSTATUS status = DeleteOneKey(key.Get(), *it); status != ERROR_SUCCESS)
            result = status;
    }
    return result;
}
}  // namespace

LSTATUS DeleteKeyTree(HKEY root, const std::wstring& path) {
    LSTATUS status;
    {  // the key is closed again before it is deleted itself
        auto key = OpenKey(root, path, RegAccessFull());
        if (!key)
            return key.error();
        status = DeleteSubKeys(*key);
    }
    LSTATUS own = DeleteOneKey(root, path);
    // The key's own deletion status comes first. When it succeeds, a failure from a subkey is
    // still reported.
    return own != ERROR_SUCCESS ? own : status;
}

// Copies values first, then opens each subkey read-only in `from` and opens or creates it in `to`,
// recursively. Same-named values in `to` are overwritten and others stay. The first failure stops
// the copy and leaves what was copied so far.
LSTATUS CopyKeyTree(const RegKey& from, const RegKey& to) {
    auto values = EnumValueNames(from);
    if (!values)
        return values.error();
    for (const std::wstring& name : *values) {
        auto value = QueryValue(from, name);
        if (!value)
            return value.error();
        // The raw type and bytes are written back unchanged, so every value type is copied as
        // stored.
        LSTATUS status =
            SetValue(to, name, value->type, value->bytes.data(), static_cast<DWORD>(value->bytes.size()));
        if (status != ERROR_SUCCESS)
            return status;
    }
    auto subKeys = EnumSubKeyNames(from);
    if (!subKeys)
        return subKeys.error();
    for (const std::wstring& name : *subKeys) {
        auto source = OpenKey(from.Get(), name, RegAccessRead());
        if (!source)
            return source.error();
        auto target = OpenOrCreateKey(to.Get(), name);
        if (!target)
            return target.error();
        if (LSTATUS status = CopyKeyTree(*source, *target); status != ERROR_SUCCESS)
            return status;
    }
    return ERROR_SUCCESS;
}
