// core/debug_log.h — the one route for diagnostics: OutputDebugStringW, never a console.
#pragma once

#include <string_view>

void DebugLog(std::wstring_view text) noexcept;
