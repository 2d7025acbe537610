// customization/classes_place.cpp — the classes place and its reader.
#include "customization/classes_place.h"

#include <cstring>

// Only whole wide characters are counted: 7 bytes give 3 characters and the odd byte is dropped.
// Cutting at the first NUL also removes a stored terminator.
std::wstring RegistryText(const RegValueData& value) {
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ)
        return {};
    std::wstring text(value.bytes.size() / sizeof(wchar_t), L'\0');
    if (!text.empty())
        std::memcpy(text.data(), value.bytes.data(), text.size() * sizeof(wchar_t));
    if (const std::size_t end = text.find(L'\0'); end != std::wstring::npos)
        text.resize(end);
    return text;
}

ClassesReader::ClassesReader(const ClassesPlace& place) {
    if (auto opened = OpenKey(place.root, place.key, RegAccessRead()))
        root_ = std::move(*opened);
}

// Paths are relative to the place's key, through the handle opened once in the constructor; if
// that open failed, every call returns an empty key.
RegKey ClassesReader::Open(const std::wstring& path) const {
    if (!root_ || path.empty())
        return {};
    auto opened = OpenKey(root_.Get(), path, RegAccessRead());
    return opened ? std::move(*opened) : RegKey();
}

std::wstring ClassesReader::Default(const RegKey& key) {
    if (!key)
        return {};
    auto value = QueryValue(key, L"");
    return value ? RegistryText(*value) : std::wstring();
}
