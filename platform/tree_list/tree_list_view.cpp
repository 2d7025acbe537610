// platform/tree_list/tree_list_view.cpp — the tree list's behaviour: model binding, geometry,
// scrolling, mouse, keyboard, selection and sorting. Painting is in tree_list_paint.cpp.
#include "platform/tree_list/tree_list_view.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "platform/graphics/image_list.h"

namespace {

// The box is 13 pixels; the content after it moves by 17, leaving a 4-pixel gap.
constexpr int kCheckSize = 13;
constexpr int kCheckSlot = 17;
constexpr int kDividerGrip = 4;  // pixels either side of a header divider that start a resize

}  // namespace

// The view starts white and takes part in tab navigation.
TreeListView::TreeListView(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetColor(RGB(255, 255, 255));
    SetTabStop(true);
}

// The model no longer points at this view once it is destroyed.
TreeListView::~TreeListView() {
    if (model_)
        model_->SetObserver(nullptr);
}

// The old model loses its observer before the new one gets it; rows, anchor and both scroll
// offsets are reset because they refer to the old model's nodes and sizes.
void TreeListView::SetModel(TreeModelBase* model) {
    if (model_ == model)
        return;
    if (model_)
        model_->SetObserver(nullptr);
    model_ = model;
    if (model_)
        model_->SetObserver(this);
    rows_.Reset();
    anchor_ = nullptr;
    top_ = left_ = 0;
    TreeLayoutChanged();
}

// Returns the index of the new column; ColumnsChanged raises its width to the minimum if it is
// below.
int TreeListView::AddColumn(std::wstring text, int width, TextAlignment alignment) {
    TreeColumn column;
    column.Text = std::move(text);
    column.Width = width;
    column.Alignment = alignment;
    columns_.push_back(std::move(column));
    ColumnsChanged();
    return ColumnCount() - 1;
}

// Any width below MinWidth is raised to it; the offsets are clamped again because the total width
// may have changed.
void TreeListView::ColumnsChanged() {
    for (TreeColumn& column : columns_)
        column.Width = std::max(column.Width, column.MinWidth);
    ClampOffsets();
    UpdateScrollBars();
    Invalidate();
}

void TreeListView::SetBackground(Bitmap32 picture) {
    background_ = std::move(picture);
    Invalidate();
}

// Without a model both bracket calls do nothing.
void TreeListView::BeginUpdate() {
    if (model_)
        model_->BeginUpdate();
}

void TreeListView::EndUpdate() {
    if (model_)
        model_->EndUpdate();
}

// --- model changes: cheap marks only; the rows are rebuilt at the next paint or lookup

void TreeListView::TreeLayoutChanged() {
    Invalidate();
}

void TreeListView::TreeContentChanged() {
    Invalidate();
}

// `inside` walks from a node up through its parents; the anchor is dropped when it lies in the
// doomed subtree, or always when `subtree` is null.
void TreeListView::TreeNodesDeleting(const TreeNodeBase* subtree) {
    auto inside = [&](const TreeNodeBase* node) {
        for (; node; node = node->Parent()) {
            if (node == subtree)
                return true;
        }
        return false;
    };
    if (!subtree || inside(anchor_))
        anchor_ = nullptr;
    rows_.Reset();  // the row list may hold the nodes about to go
}

// The model is gone, so its pointer is dropped without calling SetObserver on it.
void TreeListView::TreeModelDestroyed() {
    model_ = nullptr;
    anchor_ = nullptr;
    rows_.Reset();
    Invalidate();
}

// With no model the rows are emptied; with one they are rebuilt only when stale, and the offsets
// are clamped again because the total height may have shrunk.
void TreeListView::EnsureRows() {
    if (!model_) {
        if (!rows_.Empty())
            rows_.Reset();
        return;
    }
    if (!rows_.Stale(*model_))
        return;
    rows_.Rebuild(*model_);
    ClampOffsets();
    UpdateScrollBars();
}

std::size_t TreeListView::ShownRowCount() {
    EnsureRows();
    return rows_.Count();
}

// --- geometry

int TreeListView::ViewHeight() const {
    // The rows' area excludes the header and is never negative.
    return std::max(0, ClientSize().height - HeaderBottom());
}

int TreeListView::TotalColumnWidth() const {
    int total = 0;
    for (const TreeColumn& column : columns_) {
        if (column.Visible)
            total += column.Width;
    }
    return columns_.empty() ? ClientSize().width : total;
}

// Sums the visible columns before `column`; hidden ones add nothing, and an index past the last
// column stops at ColumnCount.
int TreeListView::ColumnLeft(int column) const {
    int left = 0;
    for (int i = 0; i < column && i < ColumnCount(); ++i) {
        if (columns_[static_cast<std::size_t>(i)].Visible)
            left += columns_[static_cast<std::size_t>(i)].Width;
    }
    return left;
}

// Only column 0 has indent, button, check box and image; other columns get the cell itself. With
// row.level 1, ShowRoot on and Indent 16, levels is 2 and x is cell.left+34, the 9-pixel button
// starts at cell.left+21, centred in the last indent step.
Rect TreeListView::ContentRect(const TreeRow& row, int column, const Rect& cell, Rect* button, Rect* check) {
    if (button)
        *button = {};
    if (check)
        *check = {};
    if (column != 0)
        return cell;
    const int levels = row.level + (ShowRoot ? 1 : 0);
    int x = cell.left + 2 + levels * Indent;
    // A button appears only when the row has at least one indent step to hold it, so a top-level
    // row with ShowRoot off has none.
    if (button && levels > 0 && row.node->HasChildren())
        *button = {x - Indent + (Indent - 9) / 2, cell.top + (cell.height - 9) / 2, 9, 9};
    if (row.node->GetCheckType() != CheckType::None) {
        if (check)
            *check = {x, cell.top + (cell.height - kCheckSize) / 2, kCheckSize, kCheckSize};
        x += kCheckSlot;
    }
    if (Images && OnGetImageIndex && OnGetImageIndex(*row.node) >= 0)
        x += Images->Width() + 3;
    // The content runs from x to the cell's right edge and is never negative in width.
    return {x, cell.top, std::max(0, cell.Right() - x), cell.height};
}

// A node without a row (not shown) gives an empty rectangle.
Rect TreeListView::RowRect(TreeNodeBase* node) {
    EnsureRows();
    const std::size_t index = rows_.IndexOf(node);
    if (index == TreeRows::npos)
        return {};
    return {-left_, rows_[index].top - top_ + HeaderBottom(),
            std::max(TotalColumnWidth(), ClientSize().width), rows_.Height(index)};
}

// In the header, every visible column's right edge is tested, and a point within kDividerGrip of
// one reports that column as a divider even from inside its neighbour; otherwise the first visible
// column whose right edge lies beyond x is reported.
TreeHit TreeListView::HitTest(int x, int y) {
    TreeHit hit;
    if (y < HeaderBottom()) {
        hit.part = TreeHit::Part::Header;
        int right = -left_;
        for (int i = 0; i < ColumnCount(); ++i) {
            const TreeColumn& column = columns_[static_cast<std::size_t>(i)];
            if (!column.Visible)
                continue;
            right += column.Width;
            if (std::abs(x - right) <= kDividerGrip) {
                hit.part = TreeHit::Part::HeaderDivider;
                hit.column = i;
            }
            if (hit.part == TreeHit::Part::Header && x < right && hit.column < 0)
                hit.column = i;
        }
        return hit;
    }
    EnsureRows();
    // Rows are found by content offset; a point below the last row or right of the last column
    // returns the default hit.
    const std::size_t index = rows_.RowAt(static_cast<std::int64_t>(y) - HeaderBottom() + top_);
    if (index == TreeRows::npos || x + left_ >= TotalColumnWidth())
        return hit;
    const TreeRow& row = rows_[index];
    hit.node = row.node;
    hit.part = TreeHit::Part::Row;
    hit.column = 0;
    int cellLeft = -left_;
    // `hit.column` stays 0 when no visible column spans x, as with no columns at all.
    for (int i = 0; i < ColumnCount(); ++i) {
        const TreeColumn& column = columns_[static_cast<std::size_t>(i)];
        if (!column.Visible)
            continue;
        if (x >= cellLeft && x < cellLeft + column.Width) {
            hit.column = i;
            break;
        }
        cellLeft += column.Width;
    }
    // Buttons and check boxes live only in column 0, so its cell is rebuilt and passed to
    // ContentRect; the button is hit within 3 extra pixels and the box within 1.
    if (hit.column == 0) {
        const Rect cell{ColumnLeft(0) - left_, row.top - top_ + HeaderBottom(),
                        columns_.empty() ? ClientSize().width : columns_[0].Width, row.node->Height()};
        Rect button, check;
        ContentRect(row, 0, cell, &button, &check);
        auto within = [&](const Rect& r, int slack) {
            return r.width > 0 && x >= r.left - slack && x < r.Right() + slack && y >= r.top - slack &&
                   y < r.Bottom() + slack;
        };
        if (within(button, 3))
            hit.part = TreeHit::Part::Button;
        else if (within(check, 1))
            hit.part = TreeHit::Part::CheckBox;
    }
    return hit;
}

// --- scrolling

void TreeListView::ClampOffsets() {
    // top_ stays in 0..total height minus view height and left_ in 0..total width minus client
    // width; a view taller than the content pins top_ at 0.
    const std::int64_t maxTop = std::max<std::int64_t>(0, rows_.TotalHeight() - ViewHeight());
    top_ = static_cast<int>(std::clamp<std::int64_t>(top_, 0, maxTop));
    left_ = std::clamp(left_, 0, std::max(0, TotalColumnWidth() - ClientSize().width));
}

void TreeListView::UpdateScrollBars() {
    if (!HandleAllocated())
        return;
    SCROLLINFO info = {sizeof(info), SIF_ALL | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    // The total height is 64-bit, but scroll information takes ints, so it is capped at the
    // largest int.
    const auto total = static_cast<int>(std::min<std::int64_t>(rows_.TotalHeight(), 0x7FFFFFFF));
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // nMax is total-1 with a page of the view height, so the thumb position runs from 0 to total
    // minus view, the same range ClampOffsets allows.
    info.nMax = std::max(0, total - 1);
    info.nPage = static_cast<UINT>(ViewHeight());
    info.nPos = top_;
    ::SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
    info.nMax = std::max(0, TotalColumnWidth() - 1);
    info.nPage = static_cast<UINT>(ClientSize().width);
    info.nPos = left_;
    ::SetScrollInfo(Handle(), SB_HORZ, &info, TRUE);
}

// The rows are brought up to date first so the clamp uses the current total height; nothing is
// redrawn when the offset does not change.
void TreeListView::SetTopOffset(int top) {
    EnsureRows();
    const int old = top_;
    top_ = top;
    ClampOffsets();
    if (top_ != old) {
        UpdateScrollBars();
        Invalidate();
    }
}

// The horizontal limit depends only on the columns and the client width, so no row rebuild is
// needed here.
void TreeListView::SetLeftOffset(int left) {
    const int old = left_;
    left_ = left;
    ClampOffsets();
    if (left_ != old) {
        UpdateScrollBars();
        Invalidate();
    }
}

void TreeListView::Scroll(int bar, int request) {
    SCROLLINFO info = {sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(Handle(), bar, &info);
    // A vertical line step is the model's default node height, or 18 without a model; a horizontal
    // step is 20 pixels.
    const int line = bar == SB_VERT ? (model_ ? model_->DefaultNodeHeight : 18) : 20;
    int pos = info.nPos;
    switch (request) {
        case SB_LINEUP:
            pos -= line;
            break;
        case SB_LINEDOWN:
            pos += line;
            break;
        case SB_PAGEUP:
            pos -= static_cast<int>(info.nPage);
            break;
        case SB_PAGEDOWN:
            pos += static_cast<int>(info.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            pos = info.nTrackPos;  // 32-bit, unlike the position in the message
            break;
        case SB_TOP:
            pos = 0;
            break;
        case SB_BOTTOM:
            // nMax is past the largest valid offset; SetTopOffset or SetLeftOffset clamps it back.
            pos = info.nMax;
            break;
        // Other requests, such as the end of a scroll, leave the position alone.
        default:
            return;
    }
    if (bar == SB_VERT)
        SetTopOffset(pos);
    else
        SetLeftOffset(pos);
}

// With `center`, the row sits in the middle: view 200, row at 500 and 20 high gives 500 - 90 =
// 410; otherwise the view moves only as far as needed, top edge first.
void TreeListView::ScrollIntoView(TreeNodeBase* node, bool center) {
    EnsureRows();
    const std::size_t index = rows_.IndexOf(node);
    if (index == TreeRows::npos)
        return;
    const int rowTop = rows_[index].top;
    const int rowBottom = rows_.Bottom(index);
    const int view = ViewHeight();
    if (center)
        SetTopOffset(rowTop - (view - (rowBottom - rowTop)) / 2);
    else if (rowTop < top_)
        SetTopOffset(rowTop);
    else if (rowBottom > top_ + view)
        SetTopOffset(rowBottom - view);
}

// A new client size changes the offset limits and scroll bar pages, so both are updated before
// repainting.
void TreeListView::Resized() {
    ClampOffsets();
    UpdateScrollBars();
    Invalidate();
}

// --- sorting

void TreeListView::SortTree(int column, SortDirection direction) {
    // Column and direction are stored even without a sorter, so the header glyph follows; a
    // negative column matches no header index and so shows none.
    sortColumn_ = column;
    sortDirection_ = direction;
    if (column >= 0 && sorter_)
        sorter_(column, direction);
    Invalidate();
}

void TreeListView::SortByHeaderClick(int column) {
    // A second click on a column sorted ascending flips it to descending; any other click sorts
    // ascending.
    const bool flip = column == sortColumn_ && sortDirection_ == SortDirection::Ascending;
    SortTree(column, flip ? SortDirection::Descending : SortDirection::Ascending);
    if (model_) {
        // After reordering, the focused node, or else the first selected one, is brought back into
        // view.
        TreeNodeBase* node = model_->FocusedNode() ? model_->FocusedNode() : model_->GetFirstSelected();
        ScrollIntoView(node);
    }
}

// --- selection

void TreeListView::SelectionChanged() {
    if (OnSelectionChange)
        OnSelectionChange(*this);
}

// The range is inclusive, taken in either order and cut at the last row; it adds to the current
// selection without clearing it.
void TreeListView::SelectRange(std::size_t from, std::size_t to) {
    if (from > to)
        std::swap(from, to);
    for (std::size_t i = from; i <= to && i < rows_.Count(); ++i)
        model_->SetSelected(rows_[i].node, true);
}

// The bracket turns the changes into one model update. Ctrl toggles one row and moves the anchor;
// Shift with a shown anchor selects anchor to row and keeps the anchor; any other click selects
// the row alone. Focus always moves to the row.
void TreeListView::ClickRow(TreeNodeBase* node, UINT keys) {
    TreeUpdateBracket bracket(*model_);
    const bool multi = SelectionMode == TreeSelectionMode::Multi;
    if (multi && (keys & MK_CONTROL)) {
        model_->SetSelected(node, !node->IsSelected());
        anchor_ = node;
    } else if (multi && (keys & MK_SHIFT) && rows_.IndexOf(anchor_) != TreeRows::npos) {
        model_->ClearSelection();
        SelectRange(rows_.IndexOf(anchor_), rows_.IndexOf(node));
    } else {
        model_->ClearSelection();
        model_->SetSelected(node, true);
        anchor_ = node;
    }
    model_->SetFocusedNode(node);
}

// The row is clamped to the last one, so VK_DOWN on the last row stays there. The bracket closes
// before scrolling and before the selection event, so the model's update has ended when handlers
// run.
void TreeListView::MoveFocusTo(std::size_t row, bool extend) {
    if (rows_.Empty())
        return;
    row = std::min(row, rows_.Count() - 1);
    TreeNodeBase* node = rows_[row].node;
    {
        TreeUpdateBracket bracket(*model_);
        model_->ClearSelection();
        if (extend && SelectionMode == TreeSelectionMode::Multi && anchor_ &&
            rows_.IndexOf(anchor_) != TreeRows::npos) {
            SelectRange(rows_.IndexOf(anchor_), row);
        } else {
            model_->SetSelected(node, true);
            anchor_ = node;
        }
        model_->SetFocusedNode(node);
    }
    ScrollIntoView(node);
    SelectionChanged();
}

// Any state other than checked, mixed included, becomes Checked.
void TreeListView::ToggleCheck(TreeNodeBase* node) {
    if (!node || node->GetCheckType() == CheckType::None)
        return;
    const CheckState next = node->IsChecked() ? CheckState::Unchecked : CheckState::Checked;
    // The selection is copied before any state changes, so the loop does not walk the selection
    // while SetCheckState runs its events; members without a check box are skipped.
    if (SelectionMode == TreeSelectionMode::Multi && node->IsSelected() && model_->SelectedCount() > 1) {
        // The whole selection follows the clicked box, each through the setter and its events.
        std::vector<TreeNodeBase*> selected;
        for (TreeNodeBase* s = model_->GetFirstSelected(); s; s = model_->GetNextSelected(s))
            selected.push_back(s);
        for (TreeNodeBase* s : selected) {
            if (s->GetCheckType() != CheckType::None)
                model_->SetCheckState(s, next);
        }
        return;
    }
    model_->SetCheckState(node, next);
}

// --- mouse

void TreeListView::MouseDown(const MouseEvent& e) {
    // A click with any button gives the view focus first.
    if (::GetFocus() != Handle())
        ::SetFocus(Handle());
    const TreeHit hit = HitTest(e.x, e.y);
    if (model_ && e.button == MouseButton::Left) {
        switch (hit.part) {
            case TreeHit::Part::HeaderDivider:
                resizing_ = hit.column;
                // resizeGrab_ is the pointer's distance from the column's right edge: edge at 150,
                // click at 152 gives 2, which MouseMove subtracts so the edge does not jump.
                resizeGrab_ = e.x - (ColumnLeft(hit.column) - left_ + Column(hit.column).Width);
                break;
            case TreeHit::Part::Header:
                headerDown_ = hit.column;
                break;
            case TreeHit::Part::Button:
                model_->SetExpanded(hit.node, !hit.node->IsExpanded());
                break;
            case TreeHit::Part::CheckBox:
                ToggleCheck(hit.node);
                break;
            case TreeHit::Part::Row:
                ClickRow(hit.node, e.keys);
                SelectionChanged();
                break;
            case TreeHit::Part::Nowhere:
                break;
        }
    } else if (model_ && e.button == MouseButton::Right && hit.node && !hit.node->IsSelected()) {
        ClickRow(hit.node, 0);  // a context menu acts on the row under the mouse
        SelectionChanged();
    }
    WinControl::MouseDown(e);
}

void TreeListView::MouseMove(const MouseEvent& e) {
    SetCursor(resizing_ >= 0 || HitTest(e.x, e.y).part == TreeHit::Part::HeaderDivider ? IDC_SIZEWE
                                                                                       : nullptr);
    if (resizing_ >= 0) {
        TreeColumn& column = Column(resizing_);
        // The new width is the pointer minus the grab distance minus the column's left edge on
        // screen; ColumnsChanged then raises it to MinWidth if needed.
        const int width = e.x - resizeGrab_ - (ColumnLeft(resizing_) - left_);
        if (width != column.Width) {
            column.Width = width;
            ColumnsChanged();
        }
    }
    WinControl::MouseMove(e);
}

void TreeListView::MouseUp(const MouseEvent& e) {
    // Ending a resize takes precedence; a header click fires only when the button is released over
    // the same column it went down on.
    if (resizing_ >= 0) {
        resizing_ = -1;
    } else if (headerDown_ >= 0) {
        const int pressed = std::exchange(headerDown_, -1);
        const TreeHit hit = HitTest(e.x, e.y);
        if (hit.part == TreeHit::Part::Header && hit.column == pressed) {
            if (OnHeaderClick)
                OnHeaderClick(*this, pressed);
            else
                SortByHeaderClick(pressed);
        }
    }
    WinControl::MouseUp(e);
}

// --- keyboard

bool TreeListView::KeyDown(UINT key) {
    if (!model_)
        return false;
    EnsureRows();
    if (rows_.Empty())
        return false;
    // GetKeyState sets the high bit, making the value negative, while the key is down.
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    TreeNodeBase* focused = model_->FocusedNode();
    const std::size_t current = rows_.IndexOf(focused);
    const bool none = current == TreeRows::npos;
    // A page is the number of default-height rows in the view less one, at least 1: a 200-pixel
    // view with 18-pixel rows gives 11 - 1 = 10.
    const auto pageRows = [&] {
        const int rowHeight = std::max(1, model_->DefaultNodeHeight);
        return static_cast<std::size_t>(std::max(1, ViewHeight() / rowHeight - 1));
    };
    switch (key) {
        case VK_UP:
            MoveFocusTo(none || current == 0 ? 0 : current - 1, shift);
            return true;
        case VK_DOWN:
            // current+1 can equal the row count; MoveFocusTo clamps it to the last row.
            MoveFocusTo(none ? 0 : current + 1, shift);
            return true;
        case VK_PRIOR:
            MoveFocusTo(none || current < pageRows() ? 0 : current - pageRows(), shift);
            return true;
        case VK_NEXT:
            MoveFocusTo(none ? 0 : current + pageRows(), shift);
            return true;
        case VK_HOME:
            MoveFocusTo(0, shift);
            return true;
        case VK_END:
            MoveFocusTo(rows_.Count() - 1, shift);
            return true;
        case VK_LEFT:
        case VK_SUBTRACT:
            if (none)
                return true;
            // Left or minus collapses an expanded node; only Left moves to the parent of a
            // collapsed one.
            if (focused->IsExpanded())
                model_->SetExpanded(focused, false);
            else if (key == VK_LEFT && focused->Parent())
                MoveFocusTo(rows_.IndexOf(focused->Parent()), false);
            return true;
        case VK_RIGHT:
        case VK_ADD:
            if (none || !focused->HasChildren())
                return true;
            if (!focused->IsExpanded()) {
                model_->SetExpanded(focused, true);
            } else if (key == VK_RIGHT) {
                // The rows are brought up to date so that index+1 is the node's first child.
                EnsureRows();
                MoveFocusTo(rows_.IndexOf(focused) + 1, false);
            }
            return true;
        case VK_SPACE:
            ToggleCheck(focused);
            return true;
        // Ctrl+A selects every shown row only in multi selection; otherwise the key is left
        // unhandled.
        case 'A':
            if (!control || SelectionMode != TreeSelectionMode::Multi)
                return false;
            {
                TreeUpdateBracket bracket(*model_);
                SelectRange(0, rows_.Count() - 1);
            }
            SelectionChanged();
            return true;
        default:
            return false;
    }
}

// --- window

WindowSpec TreeListView::CreateSpec() {
    WindowSpec spec = WinControl::CreateSpec();
    spec.style |= WS_VSCROLL | WS_HSCROLL;
    spec.exStyle |= WS_EX_CLIENTEDGE;
    return spec;
}

LRESULT TreeListView::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_GETDLGCODE:
            // Asking for arrows and characters keeps dialog navigation from taking those keys from
            // the view.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_KEYDOWN:
            if (KeyDown(static_cast<UINT>(wp)))
                return 0;
            break;
        case WM_CHAR:
            // Space was already handled by KeyDown, so the character is returned before the base
            // handler sees it.
            if (wp == L' ')
                return 0;  // handled as a key
            break;
        case WM_VSCROLL:
            Scroll(SB_VERT, LOWORD(wp));
            return 0;
        case WM_HSCROLL:
            Scroll(SB_HORZ, LOWORD(wp));
            return 0;
        case WM_MOUSEWHEEL: {
            // One notch (WHEEL_DELTA) gives 3 lines: with 18-pixel rows, top_ falls by 54 and the
            // view moves up.
            const int lines = GET_WHEEL_DELTA_WPARAM(wp) * 3 / WHEEL_DELTA;
            SetTopOffset(top_ - lines * (model_ ? model_->DefaultNodeHeight : 18));
            return 0;
        }
        case WM_SETFOCUS:
        // Selection colours and the focus frame depend on focus, so both changes repaint.
        case WM_KILLFOCUS:
            Invalidate();
            break;
        case WM_LBUTTONDBLCLK: {
            const TreeHit hit = HitTest(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            // A double click on a row with children toggles it; on a check box it toggles the box
            // once more.
            if (model_ && hit.part == TreeHit::Part::Row && hit.node->HasChildren())
                model_->SetExpanded(hit.node, !hit.node->IsExpanded());
            else if (model_ && hit.part == TreeHit::Part::CheckBox)
                ToggleCheck(hit.node);  // the second click of a fast double click
            break;
        }
        default:
            break;
    }
    return WinControl::HandleMessage(msg, wp, lp);
}

// Type-ahead searches the column 0 texts from the focused row; the character is cleared once
// accepted, and focus moves only when a different row matches.
void TreeListView::DoKeyPress(wchar_t& ch) {
    WinControl::DoKeyPress(ch);
    const ULONGLONG now = ::GetTickCount64();
    if (!model_ || !typeAhead_.Accepts(ch, now))
        return;
    EnsureRows();
    const std::size_t focused = rows_.IndexOf(model_->FocusedNode());
    const int current = focused == TreeRows::npos ? -1 : static_cast<int>(focused);
    int row = typeAhead_.Type(ch, now, current, static_cast<int>(rows_.Count()), [this](int i) {
        return OnGetText ? OnGetText(*rows_[static_cast<std::size_t>(i)].node, 0) : std::wstring();
    });
    ch = 0;
    if (row >= 0 && row != current)
        MoveFocusTo(static_cast<std::size_t>(row), false);
}
