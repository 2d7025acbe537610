// platform/rich_controls/html_text.h — the small HTML of the pages' labels, parsed and laid out
// without windows: B, U, BR, P, UL/LI, FONT (color, size, face), A href with hover, IND x=, SHAD and
// IMG src="idx:n" (an image-list image). Unknown tags are dropped, their text kept. Pure.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct HtmlStyle {
    bool bold = false;
    bool underline = false;
    bool shadow = false;
    std::optional<std::uint32_t> color;  // 0x00BBGGRR; none: the label's font colour
    int size = 0;                        // points; 0: the label's font size
    std::wstring face;                   // empty: the label's font face
    int anchor = -1;                     // index into HtmlDocument::anchors
    friend bool operator==(const HtmlStyle&, const HtmlStyle&) = default;
};

struct HtmlItem {
    enum class Kind {
        Text,    // a word or a run of blanks
        Break,   // a new line: BR always (`value` 1), P, UL and LI only after text
        Image,   // `value` = image index
        Indent,  // IND: continue at x = `value`
        Bullet,  // the bullet of a list item
    };
    Kind kind = Kind::Text;
    std::wstring text;
    HtmlStyle style;
    int value = 0;
    int listLevel = 0;  // UL nesting, for the indent of list lines
};

struct HtmlDocument {
    std::vector<HtmlItem> items;
    std::vector<std::wstring> anchors;  // the href of every A
};

[[nodiscard]] HtmlDocument ParseHtml(std::wstring_view html);

// A piece placed by the layout, in label coordinates; it points into the laid-out document.
struct HtmlFragment {
    const HtmlItem* item = nullptr;
    std::wstring text;  // for text and bullets
    int x = 0, y = 0, width = 0, height = 0;
    int baseline = 0;  // from y
};

struct HtmlExtent {
    int width = 0, height = 0, ascent = 0;
};

struct HtmlLayout {
    std::vector<HtmlFragment> fragments;
    int width = 0;   // of the widest line
    int height = 0;  // of all lines
};

// Lays the document out in `width` pixels (<= 0: no wrapping); measure(text, style) gives a text's
// size in its style, imageSize the size of list images.
[[nodiscard]] HtmlLayout LayoutHtml(
    const HtmlDocument& document,
    int width,
    bool wordWrap,
    const std::function<HtmlExtent(std::wstring_view, const HtmlStyle&)>& measure,
    HtmlExtent imageSize);
