// maintenance/rc_descriptions.h — the two lines and the icon of a registry optimizer finding:
// a translated sentence naming the problem and, below it in grey, the path, key or name it refers
// to. Pure functions of the finding record; the page's draw handler and its report both use them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "maintenance/rc_finding.h"

// The text of a message key ("MESSAGE_RC_DESC_GROUP_SHARED"). Without a lookup the message table's
// current text applies (the built-in German text until a language is loaded).
using RcMessageLookup = std::function<std::wstring(std::wstring_view key)>;

// The message table's current text of a MESSAGE_RC_* key; empty for an unknown key.
[[nodiscard]] std::wstring RcDefaultMessage(std::wstring_view key);

struct RcDescription {
    int imageIndex = 0;
    std::wstring text1;  // the sentence, placeholders filled
    std::wstring text2;  // the detail line
};

// Sets the icon and both lines for the finding's kind. For a kind without a description both
// lines are empty and the icon stays `imageIndex`.
void Get_ItemDescription_and_Icon(const TTreeData_RegCleaner& data,
                                  int& imageIndex,
                                  std::wstring& text1,
                                  std::wstring& text2,
                                  const RcMessageLookup& messages = {});

[[nodiscard]] RcDescription DescribeFinding(const TTreeData_RegCleaner& data,
                                            const RcMessageLookup& messages = {});

// Cuts `text` to the longest beginning that fits `available` pixels together with "...", as
// measured by `width`; the text unchanged when it fits; empty when not even "..." fits.
[[nodiscard]] std::wstring FitWithEllipsis(const std::wstring& text,
                                           int available,
                                           const std::function<int(std::wstring_view)>& width);
