// core/product.h — the product's constants, written once.
#pragma once

inline constexpr wchar_t kProductTitle[] = L"Pellior Corvexa 2016";
inline constexpr wchar_t kProductVersion[] = L"12.00.40";
inline constexpr wchar_t kProductKey[] = L"SOFTWARE\\Pellior\\Pellior Corvexa 2016";
inline constexpr wchar_t kSingleInstanceMutex[] = L"Pellior_Corvexa2016";
inline constexpr wchar_t kProgramFileName[] = L"CX2016.exe";
