// platform/forms/memo.h — the native multi-line edit: lines, word wrap, read-only, scroll bars.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/edit.h"

enum class ScrollStyle {
    None,
    Horizontal,
    Vertical,
    Both,
};

class Memo : public Edit {
public:
    Memo(Component* owner, std::wstring_view name);
    ScrollStyle ScrollBars = ScrollStyle::None;
    bool WordWrap = true;  // without it, lines scroll sideways

    // The text as lines (split at line breaks, as typed: no trailing empty line for a final break).
    std::vector<std::wstring> Lines() const;
    void SetLines(const std::vector<std::wstring>& lines);
    void AddLine(std::wstring_view line);
    int LineCount() const { return static_cast<int>(Lines().size()); }
    std::wstring_view Kind() const override { return L"TMemo"; }

protected:
    WindowSpec CreateSpec() override;
};
