// shell/page_layout.cpp — the shared layout of the module pages' bars.
#include "shell/page_layout.h"

#include "platform/forms/label.h"
#include "platform/rich_controls/glow_button.h"

// Puts the button at the row's running left edge, 4 pixels below the bar's top, then advances by
// width plus gap; with the default spacing a first button 120 wide stands at 4 and the next starts
// at 128.
void ToolBarRow::Add(GlowButton& button, std::wstring_view caption, int width, int image) {
    button.SetParent(&bar_);
    button.SetBounds(left_, 4, width, spacing_.height);
    button.SetCaption(caption);
    button.Layout = GlowLayout::ImageTop;
    button.Images = &images_;
    button.ImageIndex = image;
    button.Tag = 1;
    left_ += width + spacing_.gap;
}

// Unlike Add, leaves the running left edge, caption and Tag alone; right minus width gives the
// left edge, and the anchors hold the button at the bar's right edge.
void ToolBarRow::AddAtRight(GlowButton& button, int right, int width, int image) {
    button.SetParent(&bar_);
    button.SetBounds(right - width, 4, width, spacing_.height);
    button.Layout = GlowLayout::ImageTop;
    button.Images = &images_;
    button.ImageIndex = image;
    button.SetAnchors({false, true, true, false});
}

// Every offset counts back from barWidth: with barWidth 800 the icon stands at 608, the 112-wide
// caption at 628 and the 52-wide value at 742, both texts 1 pixel below the icon.
void PlaceInfoCounters(WinControl& infoBar,
                       int barWidth,
                       std::initializer_list<InfoCounterRow> rows,
                       int top,
                       int step) {
    int y = top;
    for (const InfoCounterRow& row : rows) {
        row.icon.SetParent(&infoBar);
        row.icon.SetBounds(barWidth - 192, y, 16, 16);
        row.icon.SetAnchors({false, true, true, false});
        row.caption.SetParent(&infoBar);
        row.caption.AutoSize = false;
        row.caption.SetBounds(barWidth - 172, y + 1, 112, 16);
        row.caption.SetAnchors({false, true, true, false});
        row.caption.SetCaption(row.text);
        row.caption.Tag = 1;
        row.value.SetParent(&infoBar);
        row.value.AutoSize = false;
        row.value.SetBounds(barWidth - 58, y + 1, 52, 16);
        row.value.SetAnchors({false, true, true, false});
        row.value.Alignment = TextAlignment::Right;
        y += step;
    }
}

// Unlike the overload above, captions keep their auto size, and values do too unless
// rightAlignedValues; returns y after the last row, e.g. top 8, step 22 and two rows give 52.
int PlaceInfoCounters(WinControl& infoBar,
                      const InfoCounterColumns& columns,
                      std::initializer_list<InfoCounterRow> rows) {
    int y = columns.top;
    for (const InfoCounterRow& row : rows) {
        row.icon.SetParent(&infoBar);
        row.icon.SetBounds(columns.left, y, 16, 16);
        row.icon.SetAnchors({false, true, true, false});
        row.caption.SetParent(&infoBar);
        row.caption.Tag = 1;
        row.caption.SetCaption(row.text);
        row.caption.SetBounds(columns.left + 20, y + columns.textDrop, columns.captionWidth, 16);
        row.caption.SetAnchors({false, true, true, false});
        row.value.SetParent(&infoBar);
        if (columns.rightAlignedValues) {
            row.value.AutoSize = false;
            row.value.Alignment = TextAlignment::Right;
        }
        row.value.SetBounds(columns.left + columns.valueLeft, y + columns.textDrop, columns.valueWidth, 16);
        row.value.SetAnchors({false, true, true, false});
        y += columns.step;
    }
    return y;
}
