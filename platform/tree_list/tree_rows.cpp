// platform/tree_list/tree_rows.cpp — the shown rows, one walk over the model per layout change.
#include "platform/tree_list/tree_rows.h"

#include <algorithm>
#include <limits>

void TreeRows::Rebuild(const TreeModelBase& model) {
    rows_.clear();
    std::int64_t top = 0;
    int level = 0;
    TreeNodeBase* node = model.GetFirst();
    while (node) {
        TreeNodeBase* descend = nullptr;
        if (node->IsVisible()) {
            // Tops are kept as int; a tree taller than 2^31 pixels stops listing rows there.
            if (top + node->Height() > std::numeric_limits<int>::max())
                break;
            rows_.push_back({node, static_cast<int>(top), level});
            top += node->Height();
            if (node->IsExpanded())
                descend = node->FirstChild();
        }
        if (descend) {
            node = descend;
            ++level;
            continue;
        }
        // Next sibling, else climb to the first ancestor that has one.
        while (node && !node->NextSibling()) {
            node = node->Parent();
            --level;
        }
        if (node)
            node = node->NextSibling();
    }
    total_ = top;
    revision_ = model.LayoutRevision();
    model_ = &model;
    built_ = true;
}

void TreeRows::Reset() noexcept {
    rows_.clear();
    total_ = 0;
    model_ = nullptr;
    built_ = false;
}

std::size_t TreeRows::RowAt(std::int64_t y) const noexcept {
    if (y < 0 || y >= total_)
        return npos;
    auto after = std::upper_bound(rows_.begin(), rows_.end(), y,
                                  [](std::int64_t value, const TreeRow& row) { return value < row.top; });
    return static_cast<std::size_t>(after - rows_.begin()) - 1;
}

std::size_t TreeRows::IndexOf(const TreeNodeBase* node) const noexcept {
    if (!node)
        return npos;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].node == node)
            return i;
    }
    return npos;
}
