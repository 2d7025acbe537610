// shell/list_filter_row.h — what the list pages build the same way around their tree: the filter box
// and the search edit at the right of the tool bar, the filter box's lines with their counts, the
// columns that share the tree's width, and the row under a right click.
//
//     PlaceFilterBox(AdvPanel_ControlBar, 800, ComboBox_Filter, 144);
//     PlaceSearchEdit(AdvPanel_ControlBar, 800, CurvyEdit_Filter, Image_Search, 33, 144);
//     FitColumnsOnResize(*this, VirtualDrawTree_X, {0, 1});
//     ...
//     ShowFilterCounts(ComboBox_Filter, {{MESSAGE_X_FILTER0, all}, {MESSAGE_X_FILTER1, running}},
//                      READING_SETTINGS_NOW);
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

class ComboBox;
class Edit;
class Form;
class Image;
class PopupMenu;
class TreeListView;
class WinControl;

// The filter box at the top right of a `barWidth`-wide tool bar, `width` wide, 6 pixels from its top
// and right edges, held at the right edge.
void PlaceFilterBox(WinControl& bar, int barWidth, ComboBox& box, int width);
// The search edit `width` wide at `top`, 6 pixels from the bar's right edge, with the search icon just
// before it; both held at the right edge.
void PlaceSearchEdit(WinControl& bar, int barWidth, Edit& edit, Image& icon, int top, int width);

struct FilterCount {
    const std::wstring& text;
    std::size_t count;
};

// Fills `box` anew with one line "text (count)" for each of `items`, keeping the chosen line (the first
// when none was chosen); `refilling` is true meanwhile, so that the box's change handler lets the
// changes pass.
void ShowFilterCounts(ComboBox& box, std::initializer_list<FilterCount> items, bool& refilling);

// Whenever `page` changes size, the columns `shared` of `tree` share the width the other columns leave
// (then what the page did on a resize before runs).
void FitColumnsOnResize(Form& page, TreeListView& tree, std::vector<int> shared);

// Selects the row at (x, y) of `tree` alone and focuses it; nothing there: the selection stays.
void SelectRowAt(TreeListView& tree, int x, int y);
// Opens `menu` for `owner` at the point (x, y) of `tree`'s client area.
void PopupAt(PopupMenu& menu, const Form& owner, const TreeListView& tree, int x, int y);
