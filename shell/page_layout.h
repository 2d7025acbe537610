// shell/page_layout.h — the layout every module page's bars share: the tool bar's buttons left to right
// (icon above caption, 52 pixels high, 4 apart) and the counter rows at the right edge of the information
// bar (icon, caption, right-aligned number; 19 pixels apart unless the page spreads them). Pages call these
// in their constructors.
#pragma once

#include <initializer_list>
#include <string_view>

class GlowButton;
class Image;
class ImageList;
class Label;
class WinControl;

// Where a row's buttons stand: the first one's left edge, the room between two, and their height (4
// pixels below the bar's top).
struct ToolBarSpacing {
    int left = 4;
    int gap = 4;
    int height = 52;
};

class ToolBarRow {
public:
    // Buttons take their icons from `images` (filled later from the stripe).
    ToolBarRow(WinControl& bar, ImageList& images, ToolBarSpacing spacing = {})
        : bar_(bar), images_(images), spacing_(spacing), left_(spacing.left) {}
    // The next button: parented, placed, captioned (translated: Tag 1) and given icon `image`.
    void Add(GlowButton& button, std::wstring_view caption, int width, int image);
    // A button held at the bar's right edge, its right side `right` pixels from the bar's design left;
    // the page gives its caption.
    void AddAtRight(GlowButton& button, int right, int width, int image);
    // Leaves `pixels` of room before the next button (negative: the next one takes back room).
    void Skip(int pixels) { left_ += pixels; }
    // Where the next button's left edge would be: what the page places after the row starts there.
    [[nodiscard]] int Next() const { return left_; }

private:
    WinControl& bar_;
    ImageList& images_;
    ToolBarSpacing spacing_;
    int left_;
};

struct InfoCounterRow {
    Image& icon;
    Label& caption;  // translated (Tag 1)
    Label& value;
    std::wstring_view text;  // the caption's design text
};

// The rows from `top` of `infoBar` down, `step` pixels apart, anchored to its right edge; `barWidth` is the
// bar's design width.
void PlaceInfoCounters(WinControl& infoBar,
                       int barWidth,
                       std::initializer_list<InfoCounterRow> rows,
                       int top = 6,
                       int step = 19);

// The counter rows of a page that measures them its own way: each row's 16-pixel icon at `left`, its
// caption (translated, sized to its text) 20 pixels right of it, its value `valueLeft` pixels right of
// the icon; all anchored to the bar's right edge.
struct InfoCounterColumns {
    int left;
    int captionWidth;
    int valueLeft;
    int valueWidth;
    int top;
    int step;
    int textDrop = 0;                 // the texts stand this much lower than the icons
    bool rightAlignedValues = false;  // the values keep their width and stand at its right end
};

// Places `rows` by `columns`; returns the top of a row that would come next.
int PlaceInfoCounters(WinControl& infoBar,
                      const InfoCounterColumns& columns,
                      std::initializer_list<InfoCounterRow> rows);
