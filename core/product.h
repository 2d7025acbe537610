// core/product.h — the product's constants, written once.
#pragma once

inline constexpr wchar_t kProductTitle[] = L"Pellior Corvexa 2016";
inline constexpr wchar_t kProductVersion[] = L"12.00.40";
inline constexpr wchar_t kProductKey[] = L"SOFTWARE\\Pellior\\Pellior Corvexa 2016";
inline constexpr wchar_t kSingleInstanceMutex[] = L"Pellior_Corvexa2016";
inline constexpr wchar_t kProgramFileName[] = L"CX2016.exe";

// The Explorer integration: the class identifier of our context-menu handler libraries (shared
// with them; never change it, or installed registrations are orphaned), the libraries beside the
// program and the wiping program the handler starts.
inline constexpr wchar_t kContextHandlerClsid[] = L"{B3B05B64-BEBE-41DC-A7A2-E8114A198F46}";
inline constexpr wchar_t kContextHandlerName[] = L"CorvexaContextHandler";
inline constexpr wchar_t kContextHandlerLibrary32[] = L"CorvexaContextHandler32.dll";
inline constexpr wchar_t kContextHandlerLibrary64[] = L"CorvexaContextHandler64.dll";
inline constexpr wchar_t kFileWiperProgram[] = L"CorvexaFW.exe";
