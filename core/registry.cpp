/*
 * Offers the program's registry calls as plain bool, number and text results built on reg_key.
 * Each call opens the key in the layer's view, does one operation, and runs inside Guarded with
 * the fallback result given first. Reads go through ReadValue and the reg_value_text converters,
 * and writes create missing keys through OpenOrCreateKey. Binary data passes through the shared
 * gRegBinaryBuffer: RegReadBinary fills it and RegWriteBinary writes from it, so any
 * read-modify-write must not be interleaved with another user of the buffer.
 * RedirectCurrentUserKey moves HKEY_CURRENT_USER paths under HKEY_USERS while gConsoleUserSid is
 * set.
 */
#include "core/registry.h"

#include <cstring>

#include "core/guarded.h"
#include "core/reg_value_text.h"
#include "core/strings.h"

// The buffer holds the last successful binary read until the next one overwrites it. A failed read
// leaves it as it was.
std::array<std::uint8_t, kRegBinaryBufferSize> gRegBinaryBuffer{};
// Empty means no redirection. Otherwise it is the prefix that RedirectCurrentUserKey puts before
// HKEY_CURRENT_USER paths.
std::wstring gConsoleUserSid;

namespace {
std::expected<RegValueData, LSTATUS> ReadValue(HKEY root, const std::wstring& key, const std::wstring& name) {
    auto opened = OpenKey(root, key, RegAccessRead());
    if (!opened)
        return std::unexpected(opened.error());
    return QueryValue(*opened, name);
}

std::span<const std::uint8_t> Bytes(const RegValueData& value) {
    return {value.bytes.data(), value.bytes.size()};
}

DWORD ReadBinaryInto(HKEY root,
                     const std::wstring& key,
                     const std::wstring& name,
                     DWORD bufferSize,
                     void* buffer) {
    auto value = ReadValue(root, key, name);
    // Only REG_BINARY and REG_NONE are copied. A missing value, another type, empty data or data
    // larger than the buffer all give 0 and leave the buffer untouched, so 0 does not tell these
    // cases apart.
    if (!value || (value->type != REG_BINARY && value->type != REG_NONE) || value->bytes.empty() ||
        value->bytes.size() > bufferSize)
        return 0;
    std::memcpy(buffer, value->bytes.data(), value->bytes.size());
    return static_cast<DWORD>(value->bytes.size());
}

bool WriteText(HKEY root,
               const std::wstring& key,
               const std::wstring& name,
               const std::wstring& text,
               DWORD type) {
    // The size counts the NUL: "ab" takes (2 + 1) * 2 = 6 bytes. Empty text is written as a
    // zero-length value with no data, not as a lone NUL.
    const DWORD size = text.empty() ? 0 : static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegWriteValue(root, key, name, text.empty() ? nullptr : text.c_str(), size, type);
}
}  // namespace

bool RegKeyExists(HKEY root, const std::wstring& key) {
    // Read access is enough to count as existing. RegKeyWritable asks for full access, so a
    // read-only key exists without being writable.
    return Guarded(false, [&] { return OpenKey(root, key, RegAccessRead()).has_value(); });
}

bool RegKeyWritable(HKEY root, const std::wstring& key) {
    return Guarded(false, [&] { return OpenKey(root, key, RegAccessFull()).has_value(); });
}

bool RegCreateKey(HKEY root, const std::wstring& key) {
    return Guarded(false, [&] { return OpenOrCreateKey(root, key).has_value(); });
}

bool RegValueExists(HKEY root, const std::wstring& key, const std::wstring& name) {
    return Guarded(false, [&] {
        auto opened = OpenKey(root, key, RegAccessRead());
        return opened && QueryValueInfo(*opened, name).has_value();
    });
}

bool RegGetValueInfo(HKEY root, const std::wstring& key, const std::wstring& name, DWORD& size, DWORD& type) {
    return Guarded(false, [&] {
        auto opened = OpenKey(root, key, RegAccessRead());
        if (!opened)
            return false;
        auto info = QueryValueInfo(*opened, name);
        if (!info)
            return false;
        size = info->size;
        type = info->type;
        return true;
    });
}

bool RegGetKeyCounts(HKEY root, const std::wstring& key, DWORD& values, DWORD& subKeys) {
    // Both outputs are zeroed first, so they read 0 on every failure.
    values = 0;
    subKeys = 0;
    return Guarded(false, [&] {
        auto opened = OpenKey(root, key, RegAccessRead());
        if (!opened)
            return false;
        auto counts = QueryKeyCounts(*opened);
        if (!counts)
            return false;
        values = counts->values;
        subKeys = counts->subKeys;
        return true;
    });
}

DWORD RegValueCount(HKEY root, const std::wstring& key) {
    DWORD values = 0, subKeys = 0;
    // A failure is not reported here; the count simply stays 0.
    RegGetKeyCounts(root, key, values, subKeys);
    return values;
}

DWORD RegSubKeyCount(HKEY root, const std::wstring& key) {
    DWORD values = 0, subKeys = 0;
    RegGetKeyCounts(root, key, values, subKeys);
    return subKeys;
}

bool RegEnumValueNames(HKEY root, const std::wstring& key, std::vector<std::wstring>& list) {
    return Guarded(false, [&] {
        auto opened = OpenKey(root, key, RegAccessRead());
        if (!opened)
            return false;
        if (auto names = EnumValueNames(*opened))
            list.insert(list.end(), names->begin(), names->end());
        return true;
    });
}

bool RegEnumSubKeys(HKEY root, const std::wstring& key, std::vector<std::wstring>& list) {
    // The list is cleared and then replaced, unlike RegEnumValueNames. A failed enumeration after
    // the key opened leaves it empty and still returns true.
    list.clear();
    return Guarded(false, [&] {
        auto opened = OpenKey(root, key, RegAccessRead());
        if (!opened)
            return false;
        if (auto names = EnumSubKeyNames(*opened))
            list = std::move(*names);
        return true;
    });
}

std::wstring RegReadString(HKEY root, const std::wstring& key, const std::wstring& name) {
    return Guarded(std::wstring(), [&] {
        auto value = ReadValue(root, key, name);
        return value ? RegDataToText(value->type, Bytes(*value)) : std::wstring();
    });
}

std::int32_t RegReadInteger(HKEY root, const std::wstring& key, const std::wstring& name) {
    return Guarded(0, [&] {
        auto value = ReadValue(root, key, name);
        return value ? RegDataToInt32(value->type, Bytes(*value)) : 0;
    });
}

std::int64_t RegReadInt64(HKEY root, const std::wstring& key, const std::wstring& name) {
    return Guarded(std::int64_t{0}, [&] {
        auto value = ReadValue(root, key, name);
        return value ? RegDataToInt64(value->type, Bytes(*value)) : 0;
    });
}

DWORD RegReadBinary(HKEY root, const std::wstring& key, const std::wstring& name) {
    return Guarded(DWORD{0}, [&] {
        return ReadBinaryInto(root, key, name, kRegBinaryBufferSize, gRegBinaryBuffer.data());
    });
}

DWORD RegReadBinaryTo(HKEY root,
                      const std::wstring& key,
                      const std::wstring& name,
                      DWORD bufferSize,
                      void* buffer) {
    if (!buffer)
        return 0;
    return Guarded(DWORD{0}, [&] { return ReadBinaryInto(root, key, name, bufferSize, buffer); });
}

bool RegStringEquals(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text) {
    return Guarded(false, [&] {
        auto value = ReadValue(root, key, name);
        if (!value)
            return false;
        // The value's text form, as RegReadString gives it, is compared, so a REG_DWORD of 7 is
        // compared as the text 7.
        return EqualsNoCaseAscii(RegDataToText(value->type, Bytes(*value)), text);
    });
}

bool RegIntegerEquals(HKEY root, const std::wstring& key, const std::wstring& name, std::int32_t value) {
    return Guarded(false, [&] {
        auto stored = ReadValue(root, key, name);
        // A missing value gives false even when `value` is 0, although RegReadInteger reads it as
        // 0.
        return stored && RegDataToInt32(stored->type, Bytes(*stored)) == value;
    });
}

bool RegWriteValue(HKEY root,
                   const std::wstring& key,
                   const std::wstring& name,
                   const void* data,
                   DWORD size,
                   DWORD type) {
    // Null data is accepted only with size 0, which writes an empty value.
    if (size != 0 && !data)
        return false;
    return Guarded(false, [&] {
        auto opened = OpenOrCreateKey(root, key);
        return opened && SetValue(*opened, name, type, data, size) == ERROR_SUCCESS;
    });
}

bool RegWriteString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text) {
    return WriteText(root, key, name, text, REG_SZ);
}

bool RegWriteExpandString(HKEY root,
                          const std::wstring& key,
                          const std::wstring& name,
                          const std::wstring& text) {
    return WriteText(root, key, name, text, REG_EXPAND_SZ);
}

bool RegWriteInteger(HKEY root, const std::wstring& key, const std::wstring& name, std::int32_t value) {
    // The int32 is written as its 4 bytes in memory, so -1 is stored as the REG_DWORD 0xFFFFFFFF.
    return RegWriteValue(root, key, name, &value, sizeof value, REG_DWORD);
}

bool RegWriteInt64(HKEY root, const std::wstring& key, const std::wstring& name, std::int64_t value) {
    return RegWriteValue(root, key, name, &value, sizeof value, REG_QWORD);
}

bool RegWriteBinary(HKEY root, const std::wstring& key, const std::wstring& name, DWORD count) {
    // The count is bounded by the buffer, so the write never reads past gRegBinaryBuffer.
    if (count > kRegBinaryBufferSize)
        return false;
    return RegWriteValue(root, key, name, gRegBinaryBuffer.data(), count, REG_BINARY);
}

bool RegDeleteValue(HKEY root, const std::wstring& key, const std::wstring& name) {
    return Guarded(false, [&] {
        auto opened = OpenKey(root, key, RegAccessFull());
        return opened && RegDeleteValueW(opened->Get(), name.c_str()) == ERROR_SUCCESS;
    });
}

bool RegDeleteKey(HKEY root, const std::wstring& key) {
    return Guarded(false, [&] {
        if (key.empty())
            return false;  // never the whole root
        (void)DeleteKeyTree(root, key);
        // The status of the tree deletion is ignored. Success means the key can no longer be
        // opened for reading, so a key that was already gone also gives true.
        return !RegKeyExists(root, key);
    });
}

bool RegRenameKey(HKEY root,
                  const std::wstring& parentKey,
                  const std::wstring& oldName,
                  const std::wstring& newName) {
    return Guarded(false, [&] {
        if (oldName.empty() || newName.empty())
            return false;
        auto parent = OpenKey(root, parentKey, RegAccessFull());
        if (!parent)
            return false;
        // Both names are probed first. If the old key is gone and the new one exists, the rename
        // has already happened and the result is true; if both exist or neither does, it is false.
        const bool oldExists = OpenKey(parent->Get(), oldName, RegAccessRead()).has_value();
        const bool newExists = OpenKey(parent->Get(), newName, RegAccessRead()).has_value();
        if (!oldExists || newExists)
            return !oldExists && newExists;  // already moved: the asked-for state holds
        auto source = OpenKey(parent->Get(), oldName, RegAccessRead());
        auto target = OpenOrCreateKey(parent->Get(), newName);
        if (!source || !target)
            return false;
        LSTATUS copied = CopyKeyTree(*source, *target);
        // Both handles are closed before anything is deleted, so DeleteKeyTree works on keys this
        // function no longer holds open.
        source = RegKey();
        target = RegKey();
        if (copied != ERROR_SUCCESS) {
            (void)DeleteKeyTree(parent->Get(), newName);
            return false;
        }
        (void)DeleteKeyTree(parent->Get(), oldName);
        // The result is checked again. If part of the old subtree survives deletion, the answer is
        // false even though the copy is complete.
        return !OpenKey(parent->Get(), oldName, RegAccessRead()).has_value() &&
               OpenKey(parent->Get(), newName, RegAccessRead()).has_value();
    });
}

std::wstring RegRootKeyName(HKEY root) {
    // Comparisons, not a static table: the predefined handles are no constant expressions, and a
    // guarded local static would pull thread primitives newer than Windows XP into the program.
    if (root == HKEY_CLASSES_ROOT)
        return L"HKEY_CLASSES_ROOT";
    if (root == HKEY_CURRENT_USER)
        return L"HKEY_CURRENT_USER";
    if (root == HKEY_LOCAL_MACHINE)
        return L"HKEY_LOCAL_MACHINE";
    if (root == HKEY_USERS)
        return L"HKEY_USERS";
    if (root == HKEY_CURRENT_CONFIG)
        return L"HKEY_CURRENT_CONFIG";
    // Any other handle, including a key the program opened itself, gives the empty name.
    return {};
}

void RedirectCurrentUserKey(HKEY& root, std::wstring& key) {
    // Only HKEY_CURRENT_USER paths move. With the SID <sid>, the key Software\X under
    // HKEY_CURRENT_USER becomes <sid>\Software\X under HKEY_USERS.
    if (gConsoleUserSid.empty() || root != HKEY_CURRENT_USER)
        return;
    key = gConsoleUserSid + L"\\" + key;
    root = HKEY_USERS;
}
