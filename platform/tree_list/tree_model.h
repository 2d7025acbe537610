// platform/tree_list/tree_model.h — the window-free model behind every tree list: nodes carrying the
// page's own record, with children, check boxes, visibility, selection, expansion and row height.
// Engines fill it and are tested on it without windows; TreeListView draws whatever it holds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tree_list/node_sort.h"
#include "platform/tree_list/record_sort.h"

enum class CheckType : std::uint8_t {
    None,  // no check box
    CheckBox,
    TriStateCheckBox,  // checking it sets its children; its state follows theirs (mixed when they differ)
};

// Numbered as the tree's check states are stored (0 unchecked, 2 checked). Only Checked counts as
// checked; the pressed and mixed states are neither counted nor produced by the tree routines.
enum class CheckState : std::uint8_t {
    Unchecked = 0,
    UncheckedPressed = 1,
    Checked = 2,
    CheckedPressed = 3,
    Mixed = 4,
    MixedPressed = 5,
};

enum class SortDirection : std::uint8_t {
    Ascending,
    Descending,
};

// Where InsertNode puts the new node relative to an existing one.
enum class InsertPlace : std::uint8_t {
    Before,
    After,
    FirstChild,
    LastChild,
};

class TreeModelBase;

// Says that the compare handlers of a record type read only the two records they are given, never
// other nodes' records through pointers the records hold. Sorts of such a type (when its records
// also move without throwing) gather the records into one array while they sort: far faster for
// large lists, but a record is not in its node meanwhile. Specialize as std::true_type to choose it.
template <class Record>
struct TreeSortsRecordsApart : std::false_type {};

// The tree's bookkeeping of one node. Only the model creates and destroys nodes; a node pointer stays
// valid until that node (or an ancestor) is deleted: sorting, hiding, checking and selecting keep it.
class TreeNodeBase {
public:
    TreeNodeBase(const TreeNodeBase&) = delete;
    TreeNodeBase& operator=(const TreeNodeBase&) = delete;

    TreeNodeBase* Parent() const noexcept { return parent_; }  // null for root nodes
    TreeNodeBase* FirstChild() const noexcept { return firstChild_; }
    TreeNodeBase* LastChild() const noexcept { return lastChild_; }
    TreeNodeBase* NextSibling() const noexcept { return next_; }
    TreeNodeBase* PrevSibling() const noexcept { return prev_; }
    std::size_t ChildCount() const noexcept { return childCount_; }
    bool HasChildren() const noexcept { return firstChild_ != nullptr; }
    int Level() const noexcept;  // 0 for root nodes

    CheckType GetCheckType() const noexcept { return checkType_; }
    CheckState GetCheckState() const noexcept { return checkState_; }
    // Has a check box in the plain checked state.
    bool IsChecked() const noexcept {
        return checkType_ != CheckType::None && checkState_ == CheckState::Checked;
    }
    // The node's own visible flag; a node hidden by a filter is not visible. Collapsed or hidden
    // ancestors do not clear it.
    bool IsVisible() const noexcept { return (flags_ & kVisible) != 0; }
    bool IsSelected() const noexcept { return (flags_ & kSelected) != 0; }
    bool IsExpanded() const noexcept { return (flags_ & kExpanded) != 0; }
    bool IsDisabled() const noexcept { return (flags_ & kDisabled) != 0; }
    int Height() const noexcept { return height_; }  // row height in pixels

protected:
    TreeNodeBase() = default;
    ~TreeNodeBase() = default;

private:
    friend class TreeModelBase;
    static constexpr std::uint8_t kVisible = 1;
    static constexpr std::uint8_t kSelected = 2;
    static constexpr std::uint8_t kExpanded = 4;
    static constexpr std::uint8_t kDisabled = 8;

    TreeNodeBase* parent_ = nullptr;
    TreeNodeBase* firstChild_ = nullptr;
    TreeNodeBase* lastChild_ = nullptr;
    TreeNodeBase* prev_ = nullptr;
    TreeNodeBase* next_ = nullptr;
    std::uint32_t childCount_ = 0;
    std::uint16_t height_ = 0;
    CheckType checkType_ = CheckType::None;
    CheckState checkState_ = CheckState::Unchecked;
    std::uint8_t flags_ = kVisible;
};

// A node with the page's record. Pages and engines reach the record as node->Data.
template <class Record>
class TreeNode final : public TreeNodeBase {
public:
    Record Data;

private:
    template <class>
    friend class TreeModel;
    explicit TreeNode(Record&& record) : Data(std::move(record)) {}
    ~TreeNode() = default;
};

// How a view hears of changes; one observer per model.
class TreeModelObserver {
public:
    // Structure, visibility, expansion or row heights changed (reported once at the end of an
    // update bracket).
    virtual void TreeLayoutChanged() = 0;
    // Check states, selection, focus or records changed: a repaint is enough.
    virtual void TreeContentChanged() = 0;
    // Sent before nodes are freed, also inside update brackets: `subtree` and everything below it,
    // or every node when null. Pointers the observer holds into it must be dropped.
    virtual void TreeNodesDeleting(const TreeNodeBase* subtree) = 0;
    // The model is being destroyed (after its nodes); the observer must forget it.
    virtual void TreeModelDestroyed() = 0;

protected:
    ~TreeModelObserver() = default;
};

// Everything about a tree that does not depend on the record type. Operations take node pointers
// of this model; null stands for the invisible root where a parent is asked for.
class TreeModelBase {
public:
    TreeModelBase() = default;
    TreeModelBase(const TreeModelBase&) = delete;
    TreeModelBase& operator=(const TreeModelBase&) = delete;
    virtual ~TreeModelBase();  // the typed model frees the nodes; the observer hears of the end

    // --- walking, in tree order (a node, then its children, then its next sibling), through
    // collapsed and hidden nodes alike
    TreeNodeBase* GetFirst() const noexcept { return firstRoot_; }
    TreeNodeBase* GetNext(const TreeNodeBase* node) const noexcept;
    TreeNodeBase* GetLast() const noexcept;  // the last node in tree order
    template <class Visit>                   // visit(TreeNodeBase&); must not add or delete nodes
    void ForEachNode(Visit&& visit) const {
        for (TreeNodeBase* node = firstRoot_; node; node = GetNext(node))
            visit(*node);
    }
    std::size_t TotalCount() const noexcept { return totalCount_; }
    std::size_t RootNodeCount() const noexcept { return rootCount_; }
    bool Empty() const noexcept { return totalCount_ == 0; }

    // --- deleting
    void DeleteNode(TreeNodeBase* node);  // with its children; null does nothing
    void DeleteChildren(TreeNodeBase* node);
    void Clear();

    // --- check boxes
    void SetCheckType(TreeNodeBase* node, CheckType type);
    // Writes the state straight into the node: no events, no propagation (the tree routines).
    void WriteCheckState(TreeNodeBase* node, CheckState state);
    // The user's way, also the view's: a disabled node or an unchanged state is left alone;
    // OnChecking may refuse; a tri-state node hands a checked or unchecked state down to its
    // children with check boxes, and tri-state parents then follow their children. OnChecked fires
    // for `node` only. Returns whether the state changed.
    bool SetCheckState(TreeNodeBase* node, CheckState state);
    std::function<bool(TreeNodeBase& node, CheckState newState)> OnChecking;  // false refuses
    std::function<void(TreeNodeBase& node)> OnChecked;

    // --- flags and sizes
    void SetVisible(TreeNodeBase* node, bool visible);
    void SetExpanded(TreeNodeBase* node, bool expanded);
    void SetDisabled(TreeNodeBase* node, bool disabled);
    void SetHeight(TreeNodeBase* node, int height);  // clamped to 1..65535
    int DefaultNodeHeight = 18;                      // given to nodes as they are added

    // --- selection and focus
    void SetSelected(TreeNodeBase* node, bool selected);
    void ClearSelection();
    std::size_t SelectedCount() const noexcept { return selectedCount_; }
    TreeNodeBase* GetFirstSelected() const noexcept;
    TreeNodeBase* GetNextSelected(const TreeNodeBase* node) const noexcept;
    TreeNodeBase* FocusedNode() const noexcept { return focused_; }
    void SetFocusedNode(TreeNodeBase* node);

    // --- update bracket: changes inside are reported once, at the outermost EndUpdate
    void BeginUpdate() noexcept { ++updateCount_; }
    void EndUpdate();
    bool IsUpdating() const noexcept { return updateCount_ > 0; }
    // Changes with every change of structure, visibility, expansion or height.
    std::uint64_t LayoutRevision() const noexcept { return layoutRevision_; }
    void SetObserver(TreeModelObserver* observer) noexcept { observer_ = observer; }
    // Reports a change of records the model cannot see (a page edited node->Data).
    void ContentChanged() { Changed(false); }

protected:
    // Links a created node in; `where` null with a child place means the root level.
    void Link(TreeNodeBase* node, TreeNodeBase* where, InsertPlace place);
    // Relinks the children of `parent` (null: the roots) in the given order, which must hold exactly
    // those children. The order is kept until the layout next changes.
    void Reorder(TreeNodeBase* parent, const std::vector<TreeNodeBase*>& order);
    // For a sort that links the children itself while it touches them: `node` after `prev` (null:
    // first), then Reordered once the order holds all of them, linked so.
    static void LinkAfter(TreeNodeBase* prev, TreeNodeBase* node) noexcept {
        node->prev_ = prev;
        if (prev)
            prev->next_ = node;
    }
    void Reordered(TreeNodeBase* parent, const std::vector<TreeNodeBase*>& order);
    // The children of `parent` in their order. Walking a long sibling chain hops across the heap; a
    // sort that follows the last one without a change between takes its order from the copy kept
    // by Reorder.
    void ChildrenInOrder(TreeNodeBase* parent, std::vector<TreeNodeBase*>& order) const;
    void Changed(bool layout);
    virtual void FreeNode(TreeNodeBase* node) noexcept = 0;

private:
    void Unlink(TreeNodeBase* node) noexcept;
    void FreeSubtree(TreeNodeBase* node) noexcept;  // after Unlink; adjusts the counts
    void HandDown(TreeNodeBase* node, CheckState state);
    void UpdateTriStateParents(TreeNodeBase* node);

    TreeNodeBase* firstRoot_ = nullptr;
    TreeNodeBase* lastRoot_ = nullptr;
    TreeNodeBase* focused_ = nullptr;
    TreeModelObserver* observer_ = nullptr;
    std::size_t totalCount_ = 0;
    std::size_t rootCount_ = 0;
    std::size_t selectedCount_ = 0;
    std::uint64_t layoutRevision_ = 0;
    // The children of orderParent_ (null: the roots) as Reorder left them at orderRevision_.
    std::vector<TreeNodeBase*> orderKept_;
    const TreeNodeBase* orderParent_ = nullptr;
    std::uint64_t orderRevision_ = ~std::uint64_t{0};
    int updateCount_ = 0;
    bool pendingLayout_ = false;
    bool pendingContent_ = false;
};

// Holds a model's update bracket for a scope, exceptions included.
class TreeUpdateBracket {
public:
    explicit TreeUpdateBracket(TreeModelBase& model) noexcept : model_(model) { model_.BeginUpdate(); }
    ~TreeUpdateBracket() { model_.EndUpdate(); }
    TreeUpdateBracket(const TreeUpdateBracket&) = delete;
    TreeUpdateBracket& operator=(const TreeUpdateBracket&) = delete;

private:
    TreeModelBase& model_;
};

// The model of one page's tree, holding records of the page's type.
template <class Record>
class TreeModel final : public TreeModelBase {
public:
    using Node = TreeNode<Record>;

    TreeModel() = default;
    ~TreeModel() override { Clear(); }

    // Appends a node as the last child of `parent` (null: a root node).
    Node* AddChild(TreeNodeBase* parent, Record record = {}) {
        return InsertNode(parent, InsertPlace::LastChild, std::move(record));
    }
    // Inserts beside or below `where`; with a child place, null `where` means the root level.
    Node* InsertNode(TreeNodeBase* where, InsertPlace place, Record record = {}) {
        Node* node = new Node(std::move(record));
        Link(node, where, place);
        return node;
    }

    static Node* Cast(TreeNodeBase* node) noexcept { return static_cast<Node*>(node); }
    static const Node* Cast(const TreeNodeBase* node) noexcept { return static_cast<const Node*>(node); }
    static Record& Data(TreeNodeBase& node) noexcept { return static_cast<Node&>(node).Data; }

    Node* GetFirst() const noexcept { return Cast(TreeModelBase::GetFirst()); }
    Node* GetNext(const TreeNodeBase* node) const noexcept { return Cast(TreeModelBase::GetNext(node)); }
    template <class Visit>  // visit(Node&); must not add or delete nodes
    void ForEach(Visit&& visit) const {
        for (Node* node = GetFirst(); node; node = GetNext(node))
            visit(*node);
    }

    // Deletes every node (with its children) for which `remove(Node&)` says true, in one update;
    // returns the number of nodes so chosen (their children not counted).
    template <class Predicate>
    std::size_t DeleteIf(Predicate&& remove) {
        std::size_t removed = 0;
        TreeUpdateBracket bracket(*this);
        for (Node* node = GetFirst(); node;) {
            if (remove(*node)) {
                Node* after = SkipSubtree(node);
                DeleteNode(node);
                node = after;
                ++removed;
            } else {
                node = GetNext(node);
            }
        }
        return removed;
    }

    // Sorts the children of `parent` (null: the root nodes), and with `recursive` every level
    // below, by compare(const Record&, const Record&) returning <0, 0 or >0. Stable in both
    // directions: nodes that compare equal keep their order.
    template <class Compare>
    void Sort(TreeNodeBase* parent, Compare&& compare, SortDirection direction, bool recursive = true) {
        std::vector<TreeNodeBase*> order;
        SortChildren(parent, compare, direction, order);
        if (recursive)
            SortBelow(order, compare, direction);
    }

private:
    void FreeNode(TreeNodeBase* node) noexcept override { delete static_cast<Node*>(node); }

    // The node after `node`'s subtree in tree order.
    Node* SkipSubtree(TreeNodeBase* node) const noexcept {
        for (; node; node = node->Parent()) {
            if (node->NextSibling())
                return Cast(node->NextSibling());
        }
        return nullptr;
    }

    // Records whose compares read nothing but the two records (TreeSortsRecordsApart) and that move
    // without throwing are sorted gathered next to each other: moved out of their nodes into one
    // array, sorted there (record_sort.h: the direction chosen once, no guard around each
    // comparison), and moved back into the same nodes, which are relinked in the new order on the
    // same pass. Comparing them then reads memory in order instead of hopping between nodes scattered
    // over the heap (numeric sorts ran two to three times slower so). Other records are sorted
    // through node pointers, in place.
    static constexpr bool kSortsGathered = TreeSortsRecordsApart<Record>::value &&
                                           std::is_nothrow_move_constructible_v<Record> &&
                                           std::is_nothrow_move_assignable_v<Record>;

    // A record gathered for sorting, with the node it goes back to.
    struct Entry {
        Record record;
        TreeNodeBase* node;
    };

    // Fetches `size` bytes at `address` (a node or its record) a few places ahead of their use.
    static void PrefetchBytes(const void* address, std::size_t size) noexcept {
        const char* bytes = static_cast<const char*>(address);
        for (std::size_t at = 0; at < size; at += 64)
            node_sort::Prefetch(bytes + at);
        node_sort::Prefetch(bytes + size - 1);
    }

    // Sorts the children `order` of `parent` gathered (kSortsGathered), by less(const Entry&, const
    // Entry&), and leaves them sorted in `order`; a throwing `less` leaves the order and the records
    // as they were and is passed on. False, with nothing done, when the two arrays the records are
    // sorted in cannot be had: the caller then sorts through node pointers, which needs less memory.
    template <class Less>
    bool SortGathered(TreeNodeBase* parent, std::vector<TreeNodeBase*>& order, Less&& less) {
        const std::size_t n = order.size();
        std::allocator<Entry> allocator;
        Entry* items = nullptr;
        Entry* spare = nullptr;
        try {
            items = allocator.allocate(n);
            spare = allocator.allocate(n);
        } catch (const std::bad_alloc&) {
            if (items)
                allocator.deallocate(items, n);
            return false;
        }
        // The nodes lie anywhere in the heap: fetch a few ahead of the one being moved.
        for (std::size_t i = 0; i < n; ++i) {
            if (i + node_sort::kPassAhead < n)
                PrefetchBytes(&Cast(order[i + node_sort::kPassAhead])->Data, sizeof(Record));
            ::new (static_cast<void*>(items + i)) Entry{std::move(Cast(order[i])->Data), order[i]};
        }
        std::exception_ptr failure;
        Entry* const sorted = record_sort::StableSort(items, spare, n, less, failure);
        // Every record goes back into its own node, sorted or not; sorted nodes are linked in their
        // new order on the way.
        TreeNodeBase* prev = nullptr;
        for (std::size_t i = 0; i < n; ++i) {
            if (i + node_sort::kPassAhead < n)
                PrefetchBytes(sorted[i + node_sort::kPassAhead].node, sizeof(Node));
            TreeNodeBase* node = sorted[i].node;
            Cast(node)->Data = std::move(sorted[i].record);
            sorted[i].~Entry();
            if (!failure) {
                LinkAfter(prev, node);
                order[i] = node;
                prev = node;
            }
        }
        allocator.deallocate(items, n);
        allocator.deallocate(spare, n);
        if (failure)
            std::rethrow_exception(failure);
        Reordered(parent, order);
        return true;
    }

    // Sorts the children of every node of `level` (sorted siblings), level by level downwards.
    template <class Compare>
    void SortBelow(const std::vector<TreeNodeBase*>& level, Compare& compare, SortDirection direction) {
        std::vector<TreeNodeBase*> children;
        for (std::size_t i = 0; i < level.size(); ++i) {
            if (i + node_sort::kPassAhead < level.size())
                node_sort::Prefetch(level[i + node_sort::kPassAhead]);
            if (!level[i]->HasChildren())
                continue;
            SortChildren(level[i], compare, direction, children);
            SortBelow(children, compare, direction);
        }
    }

    // Leaves the children of `parent` sorted in `order`.
    template <class Compare>
    void SortChildren(TreeNodeBase* parent,
                      Compare& compare,
                      SortDirection direction,
                      std::vector<TreeNodeBase*>& order) {
        ChildrenInOrder(parent, order);
        if (order.size() < 2)
            return;
        const bool descending = direction == SortDirection::Descending;
        if constexpr (kSortsGathered) {
            auto ascending = [&](const Entry& a, const Entry& b) { return compare(a.record, b.record) < 0; };
            auto reversed = [&](const Entry& a, const Entry& b) { return compare(b.record, a.record) < 0; };
            if (descending ? SortGathered(parent, order, reversed) : SortGathered(parent, order, ascending))
                return;
        }
        // A throwing compare ends the sort quietly (every later comparison says "not less"); the
        // order is then left as it was and the exception passed on.
        std::exception_ptr failure;
        auto less = [&](const Record& a, const Record& b) {
            if (failure)
                return false;
            try {
                return descending ? compare(b, a) < 0 : compare(a, b) < 0;
            } catch (...) {
                failure = std::current_exception();
                return false;
            }
        };
        auto lessNodes = [&](TreeNodeBase* a, TreeNodeBase* b) { return less(Cast(a)->Data, Cast(b)->Data); };
        node_sort::StableSort(order, lessNodes, [](TreeNodeBase* node) { return &Cast(node)->Data; });
        if (failure)
            std::rethrow_exception(failure);
        Reorder(parent, order);
    }
};
