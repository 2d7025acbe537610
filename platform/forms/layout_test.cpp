/*
 * Checks ComputeLayout with doctest: the fixed edge order and stacking of aligned items, invisible
 * items and crowded parents, each combination of anchors, and that resizing repeatedly from a
 * remembered origin lands back where it started. Two helpers build aligned and anchored items.
 */
#include "platform/forms/layout.h"

#include <doctest/doctest.h>

namespace {

// Only bounds and alignment are set; the default origin does not matter because aligned items are
// never anchored.
LayoutItem Aligned(Align a, Rect r) {
    LayoutItem item;
    item.bounds = r;
    item.align = a;
    return item;
}

LayoutItem Anchored(Anchors anchors, Rect r, Size parent) {
    LayoutItem item;
    item.bounds = r;
    item.anchors = anchors;
    // The origin records the starting bounds and parent size, as a control remembers them when
    // placed.
    item.origin = {r, parent};
    return item;
}

}  // namespace

TEST_CASE("aligned controls take the edges in the fixed order") {
    // Listed in an order unlike the edge order: a client item first, a second top item above the first.
    const LayoutItem items[] = {
        Aligned(Align::Client, {0, 0, 10, 10}), Aligned(Align::Top, {0, 50, 0, 30}),
        Aligned(Align::Left, {0, 0, 100, 0}),   Aligned(Align::Top, {0, 0, 0, 20}),
        Aligned(Align::Bottom, {0, 0, 0, 40}),  Aligned(Align::Right, {0, 0, 60, 0}),
    };
    // Trace: the top item at y 0 sorts before the one at y 50, giving strips 0..20 and 20..50;
    // bottom takes 560..600; left and right get height 560 - 50 = 510; the client gets x 100 to
    // 740, width 640.
    auto r = ComputeLayout({800, 600}, items);
    CHECK(r[3] == Rect{0, 0, 800, 20});  // upper top item first
    CHECK(r[1] == Rect{0, 20, 800, 30});
    CHECK(r[4] == Rect{0, 560, 800, 40});
    CHECK(r[2] == Rect{0, 50, 100, 510});
    CHECK(r[5] == Rect{740, 50, 60, 510});
    CHECK(r[0] == Rect{100, 50, 640, 510});  // the rest
}

TEST_CASE("invisible controls take no room; a crowded parent gives no negative sizes") {
    LayoutItem hidden = Aligned(Align::Top, {0, 0, 0, 50});
    hidden.visible = false;
    const LayoutItem items[] = {hidden, Aligned(Align::Top, {0, 0, 0, 80}), Aligned(Align::Client, {})};
    // The 80-high top item overruns the 60-high parent, so top is 80 and the client's free height
    // is max(0, 60 - 80) = 0.
    auto r = ComputeLayout({100, 60}, items);
    CHECK(r[0] == Rect{0, 0, 0, 50});  // untouched
    CHECK(r[1] == Rect{0, 0, 100, 80});
    CHECK(r[2].height == 0);
}

TEST_CASE("anchors, computed from the place where the control was put") {
    struct Case {
        const char* what;
        Anchors anchors;
        Size to;
        Rect expected;
    };
    const Rect start{100, 50, 200, 20};
    const Size parent{400, 300};
    // Trace for two rows: bottom anchoring with the parent growing 300 to 400 moves top 50 to 150;
    // all four anchors at 500x350 give width 200 + 100 = 300 and height 20 + 50 = 70.
    const Case cases[] = {
        {"left top stays", {true, true, false, false}, {600, 500}, {100, 50, 200, 20}},
        {"right keeps its distance", {false, true, true, false}, {600, 300}, {300, 50, 200, 20}},
        {"left and right stretch", {true, true, true, false}, {600, 300}, {100, 50, 400, 20}},
        {"stretch never goes negative", {true, true, true, false}, {100, 300}, {100, 50, 0, 20}},
        {"bottom keeps its distance", {true, false, false, true}, {400, 400}, {100, 150, 200, 20}},
        {"all four stretch both ways", {true, true, true, true}, {500, 350}, {100, 50, 300, 70}},
        {"no horizontal anchor keeps the centre",
         {false, true, false, false},
         {800, 300},
         {300, 50, 200, 20}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const LayoutItem items[] = {Anchored(c.anchors, start, parent)};
        CHECK(ComputeLayout(c.to, items)[0] == c.expected);
    }
    // Growing and shrinking back lands where it started: no drift.
    LayoutItem item = Anchored({false, false, false, false}, {33, 17, 21, 9}, parent);
    // Each result is fed back as the item's bounds; anchoring reads only the unchanged origin, so
    // the final size reproduces the start exactly.
    for (Size s : {Size{401, 299}, Size{977, 1003}, Size{3, 5}})
        item.bounds = ComputeLayout(s, std::span(&item, 1))[0];
    CHECK(ComputeLayout(parent, std::span(&item, 1))[0] == Rect{33, 17, 21, 9});
}
