// platform/tree_list/tree_rows.h — the rows a tree list shows, worked out from its model without
// windows: a node is shown when it and all its ancestors are visible and its ancestors are
// expanded. Each row keeps its top, so the view finds the rows of any scroll position by binary
// search and paints only those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/tree_list/tree_model.h"

struct TreeRow {
    TreeNodeBase* node = nullptr;
    int top = 0;  // in pixels from the first row
    int level = 0;
};

class TreeRows {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // True when the model's layout changed since the last Rebuild (or there was none).
    bool Stale(const TreeModelBase& model) const noexcept {
        return !built_ || revision_ != model.LayoutRevision() || model_ != &model;
    }
    void Rebuild(const TreeModelBase& model);
    void Reset() noexcept;

    std::size_t Count() const noexcept { return rows_.size(); }
    bool Empty() const noexcept { return rows_.empty(); }
    const TreeRow& operator[](std::size_t index) const noexcept { return rows_[index]; }
    int Height(std::size_t index) const noexcept { return rows_[index].node->Height(); }
    int Bottom(std::size_t index) const noexcept { return rows_[index].top + Height(index); }
    std::int64_t TotalHeight() const noexcept { return total_; }
    // The row covering `y` (pixels from the first row's top); npos above or below all rows.
    std::size_t RowAt(std::int64_t y) const noexcept;
    // The row showing `node`; npos when it is not shown.
    std::size_t IndexOf(const TreeNodeBase* node) const noexcept;

private:
    std::vector<TreeRow> rows_;
    std::int64_t total_ = 0;
    std::uint64_t revision_ = 0;
    const TreeModelBase* model_ = nullptr;
    bool built_ = false;
};
