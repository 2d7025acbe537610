// core/system_text.h — texts from Win32 calls that answer the needed size when the buffer is too
// small (with the NUL) and the length on success (without it): GetEnvironmentVariable,
// GetLongPathName, GetFullPathName and their kind.
#pragma once

#include <optional>
#include <string>

// `query(buffer, size)` returns such an answer; nullopt when it fails (0) or keeps growing.
template <class Query>
std::optional<std::wstring> QuerySystemText(Query&& query) {
    unsigned long size = query(nullptr, 0);
    for (int attempt = 0; attempt < 4 && size != 0; ++attempt) {
        std::wstring text(size, L'\0');
        const unsigned long got = query(text.data(), size);
        if (got == 0)
            return std::nullopt;
        if (got < size) {
            text.resize(got);
            return text;
        }
        size = got;  // grew in between
    }
    return std::nullopt;
}
