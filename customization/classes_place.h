// customization/classes_place.h — where the customization tools read and write the classes root
// (HKEY_CLASSES_ROOT itself, or a key of a test or the gallery), and a reader that opens that place
// once and every key below it relative to that handle.
#pragma once

#include <windows.h>

#include <string>

#include "core/reg_key.h"

struct ClassesPlace {
    HKEY root = HKEY_CLASSES_ROOT;
    std::wstring key;  // empty: the root itself
    [[nodiscard]] std::wstring Path(const std::wstring& sub) const {
        return key.empty() ? sub : (sub.empty() ? key : key + L"\\" + sub);
    }
};

// A string value's text: REG_SZ and REG_EXPAND_SZ up to their first NUL; any other type (binary data
// under a default value, say) reads as empty.
[[nodiscard]] std::wstring RegistryText(const RegValueData& value);

class ClassesReader {
public:
    explicit ClassesReader(const ClassesPlace& place);
    explicit operator bool() const { return static_cast<bool>(root_); }
    const RegKey& Root() const { return root_; }
    // A key below the place; an empty key when it cannot be opened (or `path` is empty).
    [[nodiscard]] RegKey Open(const std::wstring& path) const;
    // The default value's text; empty when the key or the value is missing.
    [[nodiscard]] static std::wstring Default(const RegKey& key);
    [[nodiscard]] std::wstring Default(const std::wstring& path) const { return Default(Open(path)); }

private:
    RegKey root_;
};
