/*
 * Computes new bounds for child controls in two passes over one copy of their current bounds.
 * First each visible unaligned item is placed, one axis at a time, from the origin it remembered
 * at placement, following its anchors. Then visible aligned items carve the client area edge by
 * edge, each taking a strip from a free rectangle that shrinks as they go. Invisible items keep
 * their copied bounds and take no room, and nothing is kept between calls.
 */
#include "platform/forms/layout.h"

#include <algorithm>
#include <numeric>

namespace {

// One axis of anchoring: position and extent from the origin's values.
void AnchorAxis(bool nearEdge,
                bool farEdge,
                int origPos,
                int origExtent,
                int origParent,
                int parent,
                int& pos,
                int& extent) {
    // How much the parent grew along this axis since the origin; negative when it shrank.
    int delta = parent - origParent;
    extent = origExtent;
    if (nearEdge && farEdge) {
        pos = origPos;
        // Both edges anchored: the extent follows the parent, clamped at zero, e.g. 200 in a
        // parent going from 400 to 100 gives 200 - 300, so 0.
        extent = std::max(0, origExtent + delta);
    } else if (farEdge) {
        // Only the far edge: the item moves with it, keeping its distance to that edge.
        pos = origPos + delta;
    } else if (nearEdge) {
        pos = origPos;
    } else if (origParent > 0) {
        // Keeps the centre at the same proportion of the parent.
        long long centre = origPos + origExtent / 2;
        // Example: left 100, width 200 in a parent of 400 has its centre at 200; at 800 the centre
        // becomes 400 and the left 300. The product is taken in long long so large sizes do not
        // overflow int.
        pos = static_cast<int>(centre * parent / origParent) - origExtent / 2;
    } else {
        // A zero or negative origin parent gives no proportion to keep, so the position stays.
        pos = origPos;
    }
}

// Top and left items sort by their upper or left edge; bottom and right items by the negated far
// edge, so the lowest or rightmost one comes first and takes the outermost strip. Other alignments
// all sort as equal.
int SortKey(const LayoutItem& item) {
    switch (item.align) {
        case Align::Top:
            return item.bounds.top;
        case Align::Bottom:
            return -item.bounds.Bottom();
        case Align::Left:
            return item.bounds.left;
        case Align::Right:
            return -item.bounds.Right();
        default:
            return 0;
    }
}

}  // namespace

std::vector<Rect> ComputeLayout(Size client, std::span<const LayoutItem> items) {
    std::vector<Rect> out;
    out.reserve(items.size());
    for (const LayoutItem& item : items)
        out.push_back(item.bounds);

    for (std::size_t i = 0; i < items.size(); ++i) {
        const LayoutItem& item = items[i];
        // Aligned items are placed by the second pass, so anchoring skips them.
        if (!item.visible || item.align != Align::None)
            continue;
        Rect& r = out[i];
        AnchorAxis(item.anchors.left, item.anchors.right, item.origin.bounds.left, item.origin.bounds.width,
                   item.origin.parent.width, client.width, r.left, r.width);
        AnchorAxis(item.anchors.top, item.anchors.bottom, item.origin.bounds.top, item.origin.bounds.height,
                   item.origin.parent.height, client.height, r.top, r.height);
    }

    // The free area that aligned items take from.
    int left = 0, top = 0, right = std::max(client.width, 0), bottom = std::max(client.height, 0);
    // Edges are processed in this fixed order, so top and bottom strips span the full width and
    // left and right strips only the height left between them.
    for (Align edge : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].visible && items[i].align == edge)
                order.push_back(i);
        // stable_sort keeps list order among items with equal keys.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return SortKey(items[a]) < SortKey(items[b]); });
        for (std::size_t i : order) {
            Rect& r = out[i];
            // In a crowded parent top can pass bottom; the clamp turns that into zero free size
            // instead of a negative one.
            int freeWidth = std::max(0, right - left), freeHeight = std::max(0, bottom - top);
            switch (edge) {
                case Align::Top:
                    r = {left, top, freeWidth, std::max(0, r.height)};
                    top += r.height;
                    break;
                case Align::Bottom:
                    r = {left, bottom - std::max(0, r.height), freeWidth, std::max(0, r.height)};
                    bottom -= r.height;
                    break;
                case Align::Left:
                    r = {left, top, std::max(0, r.width), freeHeight};
                    left += r.width;
                    break;
                case Align::Right:
                    r = {right - std::max(0, r.width), top, std::max(0, r.width), freeHeight};
                    right -= r.width;
                    break;
                case Align::Client:
                    // Client items take the remaining area without shrinking it, so several client
                    // items all get the same rectangle.
                    r = {left, top, freeWidth, freeHeight};
                    break;
                case Align::None:
                    break;
            }
        }
    }
    return out;
}
