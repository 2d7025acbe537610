// core/shell_path_list.h — the path lists the shell's file operation takes: full paths separated by
// NUL and ended by two NULs. Pure, so the refusals are tested natively.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The shell's file operation handles no longer paths.
inline constexpr size_t kShellMaxPath = 259;

// The list, or nullopt when there is no path, a path is empty, holds a NUL, is longer than
// kShellMaxPath, or holds "*" or "?": the shell reads those as wildcards and would act on other
// files. Paths are never cut.
[[nodiscard]] std::optional<std::wstring> MakeShellPathList(const std::vector<std::wstring>& paths);
