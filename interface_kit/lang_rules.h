// interface_kit/lang_rules.h — the small rules the walks apply: how a text of several lines is
// spread over a list of items, and which width limit the export records for a component. Pure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interface_kit/translatable.h"

// Item i takes line i (lines split at CR LF); when the text has fewer lines than there are items,
// the last line goes to every remaining item; surplus lines are ignored.
[[nodiscard]] std::vector<std::wstring> SpreadLines(std::wstring_view text, size_t itemCount);
// The text split at CR LF only (a lone CR or LF stays in its line).
[[nodiscard]] std::vector<std::wstring> SplitAtCrLf(std::wstring_view text);
[[nodiscard]] std::wstring JoinWithCrLf(const std::vector<std::wstring>& items);

// The width limit harvested for a component; 0 when none applies.
[[nodiscard]] int HarvestMaxWidth(ComponentKind kind, const SizingFacts& sizing);
