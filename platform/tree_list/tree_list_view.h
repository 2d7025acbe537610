// platform/tree_list/tree_list_view.h — the window that shows a TreeModel: a header with columns,
// sort glyph and header clicks, rows drawn per cell by the page's handler, check boxes, expand
// buttons, single or multiple selection, keyboard, scroll bars and a background picture. It paints
// only the rows in view and rebuilds its row list only when the model's layout changed, so a
// 200,000-row tree scrolls as fast as a short one. Engines fill the model and never see the view.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/label.h"
#include "platform/forms/type_ahead.h"
#include "platform/forms/win_control.h"
#include "platform/graphics/bitmap32.h"
#include "platform/tree_list/tree_model.h"
#include "platform/tree_list/tree_rows.h"

class Canvas;
class ImageList;

struct TreeColumn {
    std::wstring Text;
    int Width = 100;
    bool Visible = true;
    TextAlignment Alignment = TextAlignment::Left;
    int MinWidth = 10;
};

// What a cell-drawing handler gets; rectangles in client coordinates.
struct TreeCellPaint {
    Canvas& canvas;
    TreeNodeBase& node;
    int column;
    Rect cellRect;     // the whole cell
    Rect contentRect;  // the cell less indent, expand button, check box and image
    bool selected;
    bool focused;  // the focused node, and the view has the keyboard focus
};

enum class TreeSelectionMode {
    Single,
    Multi,  // Ctrl toggles, Shift extends from the last clicked row
};

// Where a point of the client area falls.
struct TreeHit {
    enum class Part {
        Nowhere,
        Header,
        HeaderDivider,  // the right edge of column `column`, for resizing
        Button,         // the expand button of `node`
        CheckBox,
        Row,
    };
    Part part = Part::Nowhere;
    TreeNodeBase* node = nullptr;
    int column = -1;
};

class TreeListView : public WinControl, private TreeModelObserver {
public:
    TreeListView(Component* owner, std::wstring_view name);
    ~TreeListView() override;

    // The model shown; not owned, and it must outlive the view or be detached (null) first.
    void SetModel(TreeModelBase* model);
    TreeModelBase* Model() const { return model_; }

    // --- header
    int AddColumn(std::wstring text, int width, TextAlignment alignment = TextAlignment::Left);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    TreeColumn& Column(int index) { return columns_.at(static_cast<std::size_t>(index)); }
    const TreeColumn& Column(int index) const { return columns_.at(static_cast<std::size_t>(index)); }
    // After editing columns through Column(): scroll range and paint follow.
    void ColumnsChanged();
    bool ShowHeader = true;
    int HeaderHeight = 20;
    std::wstring HeaderFontName;  // empty: the control's font face (a translation may set another)
    int SortColumn() const { return sortColumn_; }
    SortDirection CurrentSortDirection() const { return sortDirection_; }
    // Sorts the model by `column` with the installed compare handler and shows the glyph. A column
    // of -1 only removes the glyph.
    void SortTree(int column, SortDirection direction);
    // The pages' rule for a header click: the current sort column sorting ascending turns
    // descending, any other click sorts ascending; then the focused row is scrolled into view.
    void SortByHeaderClick(int column);

    // --- looks and behaviour
    TreeSelectionMode SelectionMode = TreeSelectionMode::Single;
    bool ShowRoot = false;  // expand buttons and indent for root nodes too (trees, not lists)
    int Indent = 18;
    ImageList* Images = nullptr;  // not owned; the image of column 0, by OnGetImageIndex
    COLORREF SelectionColor = RGB(51, 153, 255);
    COLORREF SelectionTextColor = RGB(255, 255, 255);
    COLORREF HeaderColor = RGB(240, 240, 240);
    // Tiled behind the rows; it stays put while the rows scroll.
    void SetBackground(Bitmap32 picture);

    // --- handlers of the page
    std::function<std::wstring(TreeNodeBase& node, int column)> OnGetText;  // the default drawing
    std::function<void(TreeCellPaint& paint)> OnDrawCell;                   // replaces the default
    std::function<int(TreeNodeBase& node)> OnGetImageIndex;                 // -1: no image
    std::function<void(TreeListView&, int column)> OnHeaderClick;           // replaces SortByHeaderClick
    std::function<void(TreeListView&)> OnSelectionChange;                   // selection or focused node
    // Installs the page's compare handler, compare(const Record&, const Record&, int column) -> int.
    template <class Record, class Compare>
    void SetCompare(TreeModel<Record>& model, Compare compare) {
        sorter_ = [&model, compare](int column, SortDirection direction) {
            model.Sort(
                nullptr, [&](const Record& a, const Record& b) { return compare(a, b, column); }, direction);
        };
    }

    // --- operations
    void BeginUpdate();
    void EndUpdate();
    // Scrolls so that the node's row is in view (centred when asked); nothing for a node not shown.
    void ScrollIntoView(TreeNodeBase* node, bool center = false);
    TreeHit HitTest(int x, int y);
    TreeNodeBase* NodeAt(int x, int y) { return HitTest(x, y).node; }
    // Vertical and horizontal scroll positions in pixels.
    int TopOffset() const { return top_; }
    void SetTopOffset(int top);
    int LeftOffset() const { return left_; }
    void SetLeftOffset(int left);
    // The client rectangle of a node's row (empty when it is not shown).
    Rect RowRect(TreeNodeBase* node);
    // How many rows the last paint drew (tests check that only rows in view are painted).
    std::size_t LastPaintedRows() const { return lastPaintedRows_; }
    std::size_t ShownRowCount();

    std::wstring_view Kind() const override { return L"TVirtualDrawTree"; }
    // Typing focuses and selects the next shown row whose column-0 text (OnGetText) starts with the
    // typed letters (type_ahead.h).
    void DoKeyPress(wchar_t& ch) override;

protected:
    WindowSpec CreateSpec() override;
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void PaintWindow(Canvas& canvas) override;
    void Resized() override;
    void MouseDown(const MouseEvent& e) override;
    void MouseMove(const MouseEvent& e) override;
    void MouseUp(const MouseEvent& e) override;

private:
    void TreeLayoutChanged() override;
    void TreeContentChanged() override;
    void TreeNodesDeleting(const TreeNodeBase* subtree) override;
    void TreeModelDestroyed() override;

    // layout
    void EnsureRows();
    int HeaderBottom() const { return ShowHeader ? HeaderHeight : 0; }
    int ViewHeight() const;
    int TotalColumnWidth() const;
    int ColumnLeft(int column) const;  // in content coordinates (before horizontal scrolling)
    Rect ContentRect(const TreeRow& row, int column, const Rect& cell, Rect* button, Rect* check);
    void ClampOffsets();
    void UpdateScrollBars();
    void Scroll(int bar, int request);

    // selection and keys
    void ClickRow(TreeNodeBase* node, UINT keys);
    void MoveFocusTo(std::size_t row, bool extend);
    void SelectRange(std::size_t from, std::size_t to);
    void ToggleCheck(TreeNodeBase* node);
    bool KeyDown(UINT key);
    void SelectionChanged();

    // painting
    void PaintRow(Canvas& canvas, const TreeRow& row, int y, const RECT& clip);
    void PaintHeader(Canvas& canvas);
    void PaintBackground(Canvas& canvas, const RECT& clip);

    TreeModelBase* model_ = nullptr;
    std::vector<TreeColumn> columns_;
    TreeRows rows_;
    std::function<void(int, SortDirection)> sorter_;
    Bitmap32 background_;
    int sortColumn_ = -1;
    SortDirection sortDirection_ = SortDirection::Ascending;
    int top_ = 0;
    int left_ = 0;
    TreeNodeBase* anchor_ = nullptr;  // where a Shift range starts
    int headerDown_ = -1;             // column pressed in the header
    int resizing_ = -1;               // column whose divider is dragged
    int resizeGrab_ = 0;              // x offset of the mouse from the divider
    std::size_t lastPaintedRows_ = 0;
    TypeAhead typeAhead_;
};
