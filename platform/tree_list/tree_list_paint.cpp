// platform/tree_list/tree_list_paint.cpp — the tree list's painting: background picture, the rows in
// view (and only those), check boxes, expand buttons, images, cell texts or the page's cell
// handler, the focus frame and the header with its sort glyph.
#include "platform/tree_list/tree_list_view.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/win_handles.h"
#include "platform/forms/canvas.h"
#include "platform/graphics/alpha_draw.h"
#include "platform/graphics/gdi_guards.h"
#include "platform/graphics/image_list.h"

namespace {

constexpr COLORREF kBoxBorder = RGB(112, 112, 112);
constexpr COLORREF kBoxFill = RGB(255, 255, 255);
constexpr COLORREF kBoxDisabled = RGB(230, 230, 230);
constexpr COLORREF kMark = RGB(32, 32, 32);
constexpr COLORREF kInactiveSelection = RGB(205, 205, 205);
constexpr COLORREF kHeaderLine = RGB(200, 200, 200);
constexpr COLORREF kHeaderPressed = RGB(218, 218, 218);
constexpr COLORREF kGlyph = RGB(96, 96, 96);

// A fresh one-pixel pen is made per line; the guard is declared after the pen, so it is destroyed
// first and the pen is deselected before it is deleted.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF color) {
    OwnedPen pen(::CreatePen(PS_SOLID, 1, color));
    SelectGuard select(dc, pen.Get());
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
}

// Each pressed state draws like its unpressed state; only the disabled flag changes the fill.
void DrawCheckBox(Canvas& canvas, const Rect& box, CheckState state, bool disabled) {
    canvas.FillRect(box, disabled ? kBoxDisabled : kBoxFill);
    canvas.FrameRect(box, kBoxBorder);
    HDC dc = canvas.Dc();
    switch (state) {
        case CheckState::Checked:
        case CheckState::CheckedPressed:
            // A tick two pixels thick: down to the lower third, then up to the right.
            for (int d = 0; d < 2; ++d) {
                // For a 13-pixel box the tick runs from (3,5) to (5,7) and then up to (10,2),
                // relative to the box's corner, drawn once more one pixel lower.
                Line(dc, box.left + 3, box.top + 5 + d, box.left + 5, box.top + 7 + d, kMark);
                Line(dc, box.left + 5, box.top + 7 + d, box.left + 10, box.top + 2 + d, kMark);
            }
            break;
        case CheckState::Mixed:
        case CheckState::MixedPressed:
            // The mixed mark is a filled square inset 3 pixels on every side of the box.
            canvas.FillRect({box.left + 3, box.top + 3, box.width - 6, box.height - 6}, kMark);
            break;
        case CheckState::Unchecked:
        case CheckState::UncheckedPressed:
            break;
    }
}

void DrawExpandButton(Canvas& canvas, const Rect& box, bool expanded) {
    canvas.FillRect(box, kBoxFill);
    canvas.FrameRect(box, kBoxBorder);
    const int midX = box.left + box.width / 2;
    const int midY = box.top + box.height / 2;
    // The horizontal bar is always drawn; a collapsed node adds the vertical bar and so shows a
    // plus, an expanded one a minus.
    canvas.FillRect({box.left + 2, midY, box.width - 4, 1}, kMark);
    if (!expanded)
        canvas.FillRect({midX, box.top + 2, 1, box.height - 4}, kMark);
}

// A small filled triangle: pointing up for ascending, down for descending.
void DrawSortGlyph(HDC dc, int right, int middle, SortDirection direction) {
    // With dy -1 the base lies at middle+2 and the apex at middle-2, so the triangle points up;
    // the triangle spans right-9 to right-1 with its apex at right-5.
    const int dy = direction == SortDirection::Ascending ? -1 : 1;
    POINT points[3] = {
        {right - 9, middle - 2 * dy}, {right - 1, middle - 2 * dy}, {right - 5, middle + 2 * dy}};
    OwnedBrush brush(::CreateSolidBrush(kGlyph));
    OwnedPen pen(::CreatePen(PS_SOLID, 1, kGlyph));
    SelectGuard selectBrush(dc, brush.Get());
    SelectGuard selectPen(dc, pen.Get());
    ::Polygon(dc, points, 3);
}

// Left, and any value not listed, falls through to DT_LEFT.
UINT AlignmentFormat(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Right:
            return DT_RIGHT;
        case TextAlignment::Center:
            return DT_CENTER;
        case TextAlignment::Left:
            break;
    }
    return DT_LEFT;
}

}  // namespace

// EnsureRows runs first so that the rows match the model before any are drawn; lastPaintedRows_
// counts the rows drawn by this paint only.
void TreeListView::PaintWindow(Canvas& canvas) {
    EnsureRows();
    HDC dc = canvas.Dc();
    RECT clip = {};
    ::GetClipBox(dc, &clip);
    lastPaintedRows_ = 0;
    PaintBackground(canvas, clip);
    const int viewTop = HeaderBottom();
    if (model_ && !rows_.Empty() && clip.bottom > viewTop) {
        // Row painting is clipped below the header so that rows scrolled upward never draw over
        // it; the saved state is restored after the loop.
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, 0, viewTop, ClientSize().width, ClientSize().height);
        const int from = std::max(static_cast<int>(clip.top), viewTop);
        // The first row is looked up by content offset of the topmost clipped pixel: with top_
        // 100, viewTop 20 and clip.top 0, `from` is 20 and the offset is 100.
        std::size_t index = rows_.RowAt(static_cast<std::int64_t>(top_) + (from - viewTop));
        for (; index != TreeRows::npos && index < rows_.Count(); ++index) {
            const int y = rows_[index].top - top_ + viewTop;
            // Rows are in top order, so the first one starting below the clip ends the loop.
            if (y >= clip.bottom)
                break;
            PaintRow(canvas, rows_[index], y, clip);
            ++lastPaintedRows_;
        }
        ::RestoreDC(dc, saved);
    }
    // The header is painted last, over anything drawn before, and only when the clip reaches into
    // it.
    if (ShowHeader && clip.top < HeaderHeight)
        PaintHeader(canvas);
}

void TreeListView::PaintBackground(Canvas& canvas, const RECT& clip) {
    if (background_.Empty())
        return;
    const int w = background_.Width(), h = background_.Height();
    const int top = HeaderBottom();
    // Tiles start at a multiple of the tile size counted from the header bottom (vertically) and
    // from 0 (horizontally), so any invalidated part lands on the same grid: with h 32, top 20 and
    // clip.top 100, (80/32)*32 = 64 and the first tile is at 84.
    for (int y = top + std::max(0, (static_cast<int>(clip.top) - top) / h * h); y < clip.bottom; y += h) {
        for (int x = std::max(0, static_cast<int>(clip.left) / w * w); x < clip.right; x += w)
            DrawAlphaBitmap(canvas.Dc(), x, y, w, h, background_);
    }
}

void TreeListView::PaintRow(Canvas& canvas, const TreeRow& row, int y, const RECT& clip) {
    HDC dc = canvas.Dc();
    TreeNodeBase& node = *row.node;
    const bool hasFocus = ::GetFocus() == Handle() && HandleAllocated();
    const bool selected = node.IsSelected();
    const bool focused = model_->FocusedNode() == &node;
    const int height = node.Height();
    // The row starts at -left_ and is at least as wide as the client area plus left_, so a
    // selection fill reaches the right edge even when the columns are narrower than the view.
    const Rect rowRect{-left_, y, std::max(TotalColumnWidth(), ClientSize().width + left_), height};
    if (selected)
        canvas.FillRect(rowRect, hasFocus ? SelectionColor : kInactiveSelection);

    // Without columns this one stands in as column 0, with default alignment and the view's width.
    TreeColumn whole;  // a tree without columns is one column as wide as the view
    whole.Width = ClientSize().width;
    const int count = columns_.empty() ? 1 : ColumnCount();
    int cellLeft = -left_;
    for (int index = 0; index < count; ++index) {
        const TreeColumn& column = columns_.empty() ? whole : columns_[static_cast<std::size_t>(index)];
        if (!column.Visible)
            continue;
        const Rect cell{cellLeft, y, column.Width, height};
        // The left edge advances before the clip test, so a skipped cell still moves the cells
        // after it.
        cellLeft += column.Width;
        if (cell.Right() <= clip.left || cell.left >= clip.right)
            continue;
        Rect button, check;
        const Rect content = ContentRect(row, index, cell, &button, &check);
        // Each cell is clipped to its own rectangle, so neither its text nor a page's draw handler
        // can spill into a neighbour.
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, cell.left, cell.top, cell.Right(), cell.Bottom());
        if (button.width > 0)
            DrawExpandButton(canvas, button, node.IsExpanded());
        if (check.width > 0)
            DrawCheckBox(canvas, check, node.GetCheckState(), node.IsDisabled());
        // Images belong to column 0 only and sit just left of the content rectangle, which
        // ContentRect has already moved right by the image width plus 3.
        if (index == 0 && Images && OnGetImageIndex) {
            const int image = OnGetImageIndex(node);
            if (image >= 0)
                Images->Draw(dc, content.left - Images->Width() - 3, y + (height - Images->Height()) / 2,
                             image, !node.IsDisabled());
        }
        // The selection text colour applies only while the view has focus; an inactive selection
        // keeps the normal font colour.
        Font font = GetFont();
        if (selected && hasFocus)
            font.color = SelectionTextColor;
        canvas.SetFont(font);
        try {
            // A cell handler takes precedence over plain text; with neither set, the cell gets no
            // text.
            if (OnDrawCell) {
                TreeCellPaint paint{canvas, node, index, cell, content, selected, focused && hasFocus};
                OnDrawCell(paint);
            } else if (OnGetText) {
                const std::wstring text = OnGetText(node, index);
                // The text is inset 3 pixels on each side of the content rectangle and cut with an
                // ellipsis at the end.
                canvas.DrawText({content.left + 3, content.top, content.width - 6, content.height}, text,
                                DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX |
                                    AlignmentFormat(column.Alignment));
            }
        } catch (...) {  // one bad cell must not stop the painting of the others
            DebugLog(L"exception while drawing a cell of " + Name());
        }
        ::RestoreDC(dc, saved);
    }
    if (focused && hasFocus) {
        // The focus frame starts at x 0 rather than -left_ and is capped at the client width, so
        // it stays inside the visible part of the row.
        RECT frame = {0, y, std::min(rowRect.Right(), ClientSize().width), y + height};
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::SetBkColor(dc, RGB(255, 255, 255));
        ::DrawFocusRect(dc, &frame);
    }
}

void TreeListView::PaintHeader(Canvas& canvas) {
    HDC dc = canvas.Dc();
    const int width = ClientSize().width;
    // The whole header strip is filled first, so the area to the right of the last column also
    // gets the header colour.
    canvas.FillRect({0, 0, width, HeaderHeight}, HeaderColor);
    Font font = GetFont();
    font.color = RGB(0, 0, 0);
    if (!HeaderFontName.empty())
        font.name = HeaderFontName;
    canvas.SetFont(font);
    int left = -left_;
    for (int index = 0; index < ColumnCount(); ++index) {
        const TreeColumn& column = columns_[static_cast<std::size_t>(index)];
        if (!column.Visible)
            continue;
        const Rect cell{left, 0, column.Width, HeaderHeight};
        left += column.Width;
        // Columns scrolled fully out of the view are skipped, after their width has been added to
        // `left`.
        if (cell.Right() <= 0 || cell.left >= width)
            continue;
        if (index == headerDown_)
            canvas.FillRect(cell, kHeaderPressed);
        const bool sorted = index == sortColumn_;
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, cell.left, cell.top, cell.Right(), cell.Bottom());
        // The sorted column's text rectangle is 12 pixels narrower to leave room for the glyph,
        // which covers cell.Right()-13 to cell.Right()-5.
        canvas.DrawText(
            {cell.left + 4, 0, cell.width - 8 - (sorted ? 12 : 0), HeaderHeight}, column.Text,
            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | AlignmentFormat(column.Alignment));
        if (sorted)
            DrawSortGlyph(dc, cell.Right() - 4, HeaderHeight / 2, sortDirection_);
        ::RestoreDC(dc, saved);
        // The divider is drawn after the clip is restored, on the cell's last pixel column, inset
        // 3 pixels from the top and bottom.
        Line(dc, cell.Right() - 1, 3, cell.Right() - 1, HeaderHeight - 3, kHeaderLine);
    }
    Line(dc, 0, HeaderHeight - 1, width, HeaderHeight - 1, kHeaderLine);
}
