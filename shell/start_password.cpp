// shell/start_password.cpp — encoding and check of the start password.
#include "shell/start_password.h"

// Each UTF-16 unit is raised by 10 through char16_t, so units from 0xFFF6 up wrap to small values.
// The length stays the same.
std::wstring EncodeStartPassword(std::wstring_view password) {
    std::wstring encoded(password);
    for (wchar_t& c : encoded)
        c = static_cast<wchar_t>(static_cast<char16_t>(static_cast<char16_t>(c) + 10));
    return encoded;
}

PasswordCheck CheckStartPassword(std::wstring_view entered, std::wstring_view stored) {
    // The length is checked before any encoding, so a short entry is refused even if it matches.
    if (entered.size() < kStartPasswordMinLength)
        return PasswordCheck::TooShort;
    return EncodeStartPassword(entered) == stored ? PasswordCheck::Right : PasswordCheck::Wrong;
}
