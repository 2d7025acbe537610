// core/trim.h — trimming as the program's text routines mean it: every character up to the blank
// (control characters included) goes from both ends. Pure.
#pragma once

#include <string>
#include <string_view>

[[nodiscard]] std::wstring Trim(std::wstring_view text);
