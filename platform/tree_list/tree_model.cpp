// platform/tree_list/tree_model.cpp — the record-independent half of the tree model: links, counts,
// flags, check propagation and change reporting.
#include "platform/tree_list/tree_model.h"

// Counts ancestors by following parent_ up to null, so a root gives 0 and a grandchild of a root
// gives 2; the cost grows with depth.
int TreeNodeBase::Level() const noexcept {
    int level = 0;
    for (const TreeNodeBase* node = parent_; node; node = node->parent_)
        ++level;
    return level;
}

// TreeModel's destructor has already run Clear by now, so the observer hears of the model's end
// after every node is freed.
TreeModelBase::~TreeModelBase() {
    if (observer_)
        observer_->TreeModelDestroyed();
}

// Pre-order step: the first child if there is one, otherwise the next sibling of the nearest node,
// from `node` upward, that has one. The last child of the last root yields null.
TreeNodeBase* TreeModelBase::GetNext(const TreeNodeBase* node) const noexcept {
    if (!node)
        return nullptr;
    if (node->firstChild_)
        return node->firstChild_;
    for (; node; node = node->parent_) {
        if (node->next_)
            return node->next_;
    }
    return nullptr;
}

TreeNodeBase* TreeModelBase::GetLast() const noexcept {
    // Descends from the last root through last children, reaching the final node in tree order
    // whether or not it is collapsed or hidden.
    TreeNodeBase* node = lastRoot_;
    while (node && node->lastChild_)
        node = node->lastChild_;
    return node;
}

void TreeModelBase::Link(TreeNodeBase* node, TreeNodeBase* where, InsertPlace place) {
    // The default is clamped before the cast, so a default of 0 gives height 1 and 70000 gives
    // 65535.
    node->height_ = static_cast<std::uint16_t>(std::clamp(DefaultNodeHeight, 1, 65535));
    if (!where && (place == InsertPlace::Before || place == InsertPlace::After))
        place = InsertPlace::LastChild;  // no sibling to stand beside: append at the root level
    // After the fallback above, Before and After always have a non-null `where`. A child place
    // makes `where` the parent (null: the root level), while a sibling place borrows its parent.
    TreeNodeBase* parent =
        (place == InsertPlace::FirstChild || place == InsertPlace::LastChild) ? where : where->parent_;
    // References to the head and tail pointers let one code path update either a parent's child
    // list or the root list.
    TreeNodeBase*& first = parent ? parent->firstChild_ : firstRoot_;
    TreeNodeBase*& last = parent ? parent->lastChild_ : lastRoot_;
    TreeNodeBase* prev = nullptr;
    TreeNodeBase* next = nullptr;
    switch (place) {
        case InsertPlace::FirstChild:
            next = first;
            break;
        case InsertPlace::LastChild:
            prev = last;
            break;
        case InsertPlace::Before:
            prev = where->prev_;
            next = where;
            break;
        case InsertPlace::After:
            prev = where;
            next = where->next_;
            break;
    }
    // With an empty list, prev and next both stay null, so the two assignments below make the node
    // both first and last.
    node->parent_ = parent;
    node->prev_ = prev;
    node->next_ = next;
    (prev ? prev->next_ : first) = node;
    (next ? next->prev_ : last) = node;
    if (parent)
        ++parent->childCount_;
    else
        ++rootCount_;
    ++totalCount_;
    // The layout change also moves layoutRevision_, which stops ChildrenInOrder from reusing a
    // kept order.
    Changed(true);
}

// Repairs the neighbours or the head and tail pointers and the sibling count, but keeps parent_
// and the subtree. totalCount_ is left to FreeSubtree.
void TreeModelBase::Unlink(TreeNodeBase* node) noexcept {
    TreeNodeBase* parent = node->parent_;
    (node->prev_ ? node->prev_->next_ : (parent ? parent->firstChild_ : firstRoot_)) = node->next_;
    (node->next_ ? node->next_->prev_ : (parent ? parent->lastChild_ : lastRoot_)) = node->prev_;
    if (parent)
        --parent->childCount_;
    else
        --rootCount_;
    node->prev_ = node->next_ = nullptr;
}

void TreeModelBase::FreeSubtree(TreeNodeBase* top) noexcept {
    // Post-order without recursion, so that deep trees cannot exhaust the stack.
    TreeNodeBase* node = top;
    for (;;) {
        // This never descends into freed memory, because a parent's child links are cleared once
        // its last child is freed. For A with children B and C: B is freed, then C, then A's links
        // are cleared and A is freed last.
        while (node->firstChild_)
            node = node->firstChild_;
        // Next and parent are read before FreeNode frees the node they belong to.
        TreeNodeBase* next = node->next_;
        TreeNodeBase* parent = node->parent_;
        const bool done = node == top;
        --totalCount_;
        if (node->flags_ & TreeNodeBase::kSelected)
            --selectedCount_;
        // Clearing focus keeps focused_ from pointing at a freed node.
        if (node == focused_)
            focused_ = nullptr;
        FreeNode(node);
        if (done)
            return;
        if (next) {
            node = next;
        } else {
            parent->firstChild_ = parent->lastChild_ = nullptr;  // all of its children are gone
            parent->childCount_ = 0;
            node = parent;
        }
    }
}

void TreeModelBase::DeleteNode(TreeNodeBase* node) {
    if (!node)
        return;
    // The observer is told first, while the subtree is still linked and valid.
    if (observer_)
        observer_->TreeNodesDeleting(node);
    Unlink(node);
    FreeSubtree(node);
    Changed(true);
}

void TreeModelBase::DeleteChildren(TreeNodeBase* node) {
    // A null node stands for the invisible root, so the whole tree is cleared.
    if (!node) {
        Clear();
        return;
    }
    // The bracket turns one layout report per deleted child into a single report.
    TreeUpdateBracket bracket(*this);
    while (node->firstChild_)
        DeleteNode(node->firstChild_);
}

void TreeModelBase::Clear() {
    // An empty tree returns without notifying the observer.
    if (!firstRoot_)
        return;
    // One null notification covers every root, instead of one notification per subtree.
    if (observer_)
        observer_->TreeNodesDeleting(nullptr);
    while (firstRoot_) {
        TreeNodeBase* root = firstRoot_;
        Unlink(root);
        FreeSubtree(root);
    }
    Changed(true);
}

void TreeModelBase::SetCheckType(TreeNodeBase* node, CheckType type) {
    if (!node || node->checkType_ == type)
        return;
    node->checkType_ = type;
    Changed(false);
}

void TreeModelBase::WriteCheckState(TreeNodeBase* node, CheckState state) {
    if (!node || node->checkState_ == state)
        return;
    node->checkState_ = state;
    Changed(false);
}

bool TreeModelBase::SetCheckState(TreeNodeBase* node, CheckState state) {
    // A disabled or unchanged node returns false before OnChecking is consulted. The state is
    // written only after OnChecking agrees.
    if (!node || node->IsDisabled() || node->checkState_ == state)
        return false;
    if (OnChecking && !OnChecking(*node, state))
        return false;
    node->checkState_ = state;
    // Only a tri-state node passes its state down, and only a plain Checked or Unchecked; Mixed
    // and pressed states are not handed down.
    if (node->checkType_ == CheckType::TriStateCheckBox &&
        (state == CheckState::Checked || state == CheckState::Unchecked))
        HandDown(node, state);
    UpdateTriStateParents(node);
    Changed(false);
    if (OnChecked)
        OnChecked(*node);
    return true;
}

void TreeModelBase::HandDown(TreeNodeBase* top, CheckState state) {
    // Iterative pre-order over the subtree below `top`, ending on the climb back to `top`. A
    // descendant that is disabled or has no check box keeps its state, but its own children are
    // still visited.
    for (TreeNodeBase* node = top->firstChild_; node && node != top;) {
        if (node->checkType_ != CheckType::None && !node->IsDisabled())
            node->checkState_ = state;
        if (node->firstChild_) {
            node = node->firstChild_;
            continue;
        }
        // Climbs until it reaches a node with a next sibling or reaches `top`.
        while (node != top && !node->next_)
            node = node->parent_;
        if (node != top)
            node = node->next_;
    }
}

void TreeModelBase::UpdateTriStateParents(TreeNodeBase* node) {
    // Each tri-state ancestor is recomputed from its direct children that have check boxes. The
    // walk stops at the first ancestor that is not tri-state, or at one whose state does not
    // change, since the levels above see only that state.
    for (TreeNodeBase* parent = node->parent_; parent && parent->checkType_ == CheckType::TriStateCheckBox;
         parent = parent->parent_) {
        bool anyChecked = false;
        bool anyUnchecked = false;
        bool anyMixed = false;
        for (TreeNodeBase* child = parent->firstChild_; child; child = child->next_) {
            if (child->checkType_ == CheckType::None)
                continue;
            switch (child->checkState_) {
                case CheckState::Checked:
                case CheckState::CheckedPressed:
                    anyChecked = true;
                    break;
                case CheckState::Unchecked:
                case CheckState::UncheckedPressed:
                    anyUnchecked = true;
                    break;
                case CheckState::Mixed:
                case CheckState::MixedPressed:
                    anyMixed = true;
                    break;
            }
        }
        if (!anyChecked && !anyUnchecked && !anyMixed)
            return;  // no child with a check box: the parent keeps its own state
        // Pressed states count as their plain form. Checked and CheckedPressed give Checked;
        // Checked beside Unchecked, or any Mixed child, gives Mixed.
        const CheckState state = (anyMixed || (anyChecked && anyUnchecked)) ? CheckState::Mixed
                                 : anyChecked                               ? CheckState::Checked
                                                                            : CheckState::Unchecked;
        if (parent->checkState_ == state)
            return;
        parent->checkState_ = state;
    }
}

void TreeModelBase::SetVisible(TreeNodeBase* node, bool visible) {
    if (!node || node->IsVisible() == visible)
        return;
    // XOR sets the wanted value only because the guard has established that the flag differs from
    // it.
    node->flags_ ^= TreeNodeBase::kVisible;
    Changed(true);
}

void TreeModelBase::SetExpanded(TreeNodeBase* node, bool expanded) {
    if (!node || node->IsExpanded() == expanded)
        return;
    node->flags_ ^= TreeNodeBase::kExpanded;
    Changed(true);
}

void TreeModelBase::SetDisabled(TreeNodeBase* node, bool disabled) {
    if (!node || node->IsDisabled() == disabled)
        return;
    node->flags_ ^= TreeNodeBase::kDisabled;
    // Disabling is reported as content rather than layout, because row positions do not move.
    Changed(false);
}

void TreeModelBase::SetHeight(TreeNodeBase* node, int height) {
    if (!node)
        return;
    // Clamping before the cast turns 70000 into 65535 instead of letting it wrap to 4464.
    const auto clamped = static_cast<std::uint16_t>(std::clamp(height, 1, 65535));
    if (node->height_ == clamped)
        return;
    node->height_ = clamped;
    Changed(true);
}

void TreeModelBase::SetSelected(TreeNodeBase* node, bool selected) {
    if (!node || node->IsSelected() == selected)
        return;
    node->flags_ ^= TreeNodeBase::kSelected;
    // The counter moves with the flag, which keeps the zero shortcuts in ClearSelection and
    // GetFirstSelected valid.
    selected ? ++selectedCount_ : --selectedCount_;
    Changed(false);
}

void TreeModelBase::ClearSelection() {
    if (selectedCount_ == 0)
        return;
    // Every node is walked, collapsed and hidden ones included, because the flag can be set on any
    // of them.
    for (TreeNodeBase* node = firstRoot_; node; node = GetNext(node))
        node->flags_ &= static_cast<std::uint8_t>(~TreeNodeBase::kSelected);
    selectedCount_ = 0;
    Changed(false);
}

TreeNodeBase* TreeModelBase::GetFirstSelected() const noexcept {
    if (selectedCount_ == 0)
        return nullptr;
    TreeNodeBase* node = firstRoot_;
    while (node && !node->IsSelected())
        node = GetNext(node);
    return node;
}

TreeNodeBase* TreeModelBase::GetNextSelected(const TreeNodeBase* node) const noexcept {
    // A null node makes GetNext return null, so the result is null too.
    TreeNodeBase* next = GetNext(node);
    while (next && !next->IsSelected())
        next = GetNext(next);
    return next;
}

void TreeModelBase::SetFocusedNode(TreeNodeBase* node) {
    if (focused_ == node)
        return;
    // Any pointer is accepted, null included; FreeSubtree clears focus when the focused node is
    // freed.
    focused_ = node;
    Changed(false);
}

void TreeModelBase::Reorder(TreeNodeBase* parent, const std::vector<TreeNodeBase*>& order) {
    if (order.empty())
        return;
    TreeNodeBase* prev = nullptr;
    const std::size_t n = order.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Prefetching a few entries ahead hides the heap hops between scattered nodes.
        if (i + node_sort::kPassAhead < n)
            node_sort::Prefetch(order[i + node_sort::kPassAhead]);
        // Only prev_ links and the previous node's next_ are set here; the first node gets a null
        // prev_, and Reordered fixes the tail and the head and tail pointers.
        LinkAfter(prev, order[i]);
        prev = order[i];
    }
    Reordered(parent, order);
}

void TreeModelBase::Reordered(TreeNodeBase* parent, const std::vector<TreeNodeBase*>& order) {
    if (order.empty())
        return;
    // The last node may still point at its old successor, so its next_ is cleared.
    order.back()->next_ = nullptr;
    (parent ? parent->firstChild_ : firstRoot_) = order.front();
    (parent ? parent->lastChild_ : lastRoot_) = order.back();
    try {
        orderKept_ = order;
        orderParent_ = parent;
        // For example, at revision 7 the kept order is stamped 8, matching once Changed
        // increments. If an observer adds more layout changes, the stamps differ and the kept
        // order goes unused.
        orderRevision_ = layoutRevision_ + 1;  // as Changed leaves it, unless an observer changes more
    } catch (...) {                            // out of memory: the next sort walks the chain
        orderRevision_ = ~std::uint64_t{0};
    }
    Changed(true);
}

void TreeModelBase::ChildrenInOrder(TreeNodeBase* parent, std::vector<TreeNodeBase*>& order) const {
    // The copy is reused only for the same parent at the stamped revision; otherwise the sibling
    // chain is walked.
    if (orderRevision_ == layoutRevision_ && orderParent_ == parent) {
        order = orderKept_;
        return;
    }
    order.clear();
    for (TreeNodeBase* child = parent ? parent->firstChild_ : firstRoot_; child; child = child->next_)
        order.push_back(child);
}

void TreeModelBase::EndUpdate() {
    // An unmatched EndUpdate is ignored, and only the outermost one reports.
    if (updateCount_ == 0 || --updateCount_ > 0)
        return;
    // The pending flags are cleared even when there is no observer, so stale changes are not
    // reported later.
    const bool layout = std::exchange(pendingLayout_, false);
    const bool content = std::exchange(pendingContent_, false);
    if (!observer_)
        return;
    // A layout report also covers content, so only one notification is sent.
    if (layout)
        observer_->TreeLayoutChanged();
    else if (content)
        observer_->TreeContentChanged();
}

void TreeModelBase::Changed(bool layout) {
    // The revision moves at once, even inside a bracket, so LayoutRevision and the kept-order
    // check see every change as it happens.
    if (layout)
        ++layoutRevision_;
    if (updateCount_ > 0) {
        (layout ? pendingLayout_ : pendingContent_) = true;
        return;
    }
    if (!observer_)
        return;
    if (layout)
        observer_->TreeLayoutChanged();
    else
        observer_->TreeContentChanged();
}
