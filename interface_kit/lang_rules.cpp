/*
 * Implements the small pure rules used by the walks: splitting and joining multi-line texts at CR
 * LF, spreading a text's lines over a fixed number of items, and choosing the width limit that the
 * export records for a component.
 */
#include "interface_kit/lang_rules.h"

std::vector<std::wstring> SplitAtCrLf(std::wstring_view text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t at = text.find(L"\r\n"); at != std::wstring_view::npos; at = text.find(L"\r\n", start)) {
        lines.emplace_back(text.substr(start, at - start));
        start = at + 2;
    }
    // The rest after the last CR LF is always added, so the result is never empty: "" gives one
    // empty line, and "a\r\n" gives "a" and "".
    lines.emplace_back(text.substr(start));
    return lines;
}

std::wstring JoinWithCrLf(const std::vector<std::wstring>& items) {
    std::wstring text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += L"\r\n";
        text += items[i];
    }
    return text;
}

std::vector<std::wstring> SpreadLines(std::wstring_view text, size_t itemCount) {
    const std::vector<std::wstring> lines = SplitAtCrLf(text);
    std::vector<std::wstring> items;
    items.reserve(itemCount);
    for (size_t i = 0; i < itemCount; ++i)
        items.push_back(i < lines.size() ? lines[i] : lines.back());
    return items;
}

int HarvestMaxWidth(ComponentKind kind, const SizingFacts& sizing) {
    // Each rule that fits overwrites the one before.
    int width = 0;
    if (sizing.autoSizeOff)
        width = sizing.width;
    if (sizing.autoSizeVertical)
        width = sizing.width;
    if (sizing.captionMaxWidth)
        width = *sizing.captionMaxWidth;
    // The kind rules come last, so for these kinds they override the autosize and caption rules
    // above.
    switch (kind) {
        case ComponentKind::SmoothLabel:
        case ComponentKind::CheckBox:
        case ComponentKind::RadioButton:
        case ComponentKind::Button:
            width = sizing.width;
            break;
        case ComponentKind::GlowButton:
            // The glyph takes 26 pixels of a button wider than 48.
            width = sizing.width > 48 ? sizing.width - 26 : sizing.width;
            break;
        default:
            break;
    }
    return width;
}
