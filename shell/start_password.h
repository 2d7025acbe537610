// shell/start_password.h — the start password as the registry keeps it: every UTF-16 unit raised by 10
// (wrapping at 16 bits), at least 6 characters. Knows no windows.
#pragma once

#include <string>
#include <string_view>

inline constexpr size_t kStartPasswordMinLength = 6;
// Where the options dialog stores it (HKLM) and the start-up reads it.
inline constexpr wchar_t kStartPasswordKey[] = L"SOFTWARE\\Microsoft\\Multimedia";
inline constexpr wchar_t kStartPasswordValue[] = L"EzqultbubgqJQ4822";

[[nodiscard]] std::wstring EncodeStartPassword(std::wstring_view password);

enum class PasswordCheck {
    TooShort,  // refused before any comparison
    Wrong,
    Right,
};
// `stored` is the registry value as read (already encoded); the comparison is exact.
[[nodiscard]] PasswordCheck CheckStartPassword(std::wstring_view entered, std::wstring_view stored);
