// platform/forms/layout.h — where aligned and anchored controls go when their parent changes size.
// Pure geometry, tested without windows.
#pragma once

#include <span>
#include <vector>

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

enum class Align {
    None,
    Top,
    Bottom,
    Left,
    Right,
    Client,
};

struct Anchors {
    bool left = true;
    bool top = true;
    bool right = false;
    bool bottom = false;
    friend bool operator==(const Anchors&, const Anchors&) = default;
};

// What an unaligned control remembers of its place when it is placed: its bounds and the parent's
// client size then. Anchoring is computed from this origin, so repeated resizing does not drift.
struct AnchorOrigin {
    Rect bounds;
    Size parent;
};

struct LayoutItem {
    Rect bounds;  // current bounds
    Align align = Align::None;
    Anchors anchors;
    AnchorOrigin origin;
    bool visible = true;
};

// New bounds for every item, in the same order, for a parent client area of `client`:
// - aligned items fill the edges in the order top, bottom, left, right, client; items of one edge are
//   stacked by their current position (top aligned: upper first), ties by list order; an aligned item
//   keeps its own height (top, bottom) or width (left, right) and never gets a negative size;
// - unaligned items follow their anchors: right only keeps the distance to the right edge, left and
//   right stretch, neither keeps the centre at the same proportion; the same vertically;
// - invisible items keep their bounds and take no room.
[[nodiscard]] std::vector<Rect> ComputeLayout(Size client, std::span<const LayoutItem> items);
