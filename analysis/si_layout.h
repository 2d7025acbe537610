// analysis/si_layout.h — the sheets of the system information page as data: each sheet's name,
// caption, picture and description, and its items in order (value rows of a descriptive label and a
// value label, group headings, lists and trees with their columns, charts, selection boxes, check
// boxes, HTML texts and buttons), with the built-in German texts. The page builds its controls from
// it; the report's tests take the captions from it. Pure.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class SiItemKind {
    Field,   // name: descriptive label, caption; value: the value label
    Group,   // name: group box, caption: its heading; the items after it belong to it
    List,    // name: list; columns
    Tree,    // name: tree; columns
    Chart,   // name: chart control; width × height
    Combo,   // name: selection box (drives, users, printers)
    Check,   // name: check box, caption
    Html,    // name: HTML label, caption: its text
    Button,  // name: button, caption
};

struct SiItem {
    SiItemKind kind = SiItemKind::Field;
    const wchar_t* name = L"";
    const wchar_t* caption = L"";
    const wchar_t* value = L"";
    std::vector<const wchar_t*> columns;
    int width = 0, height = 0;
};

struct SiSheet {
    int index = 0;
    const wchar_t* name = L"";
    const wchar_t* caption = L"";
    int picture = 0;
    const wchar_t* header = L"";  // the HTML header label's name
    const wchar_t* description = L"";
    std::vector<SiItem> items;
};

// The twenty sheets in page-index order.
[[nodiscard]] const std::vector<SiSheet>& SiSheets();

struct SiCategory {
    const wchar_t* button;
    int icon;
    std::vector<int> tabs;  // page indexes in tab order; the first is shown first
};
[[nodiscard]] const std::vector<SiCategory>& SiCategories();

// The value rows (Field items) that the layout puts under `header`, at most `limit`: under a sheet's
// name those before its first group, under a group's name those up to the next group.
[[nodiscard]] std::vector<const SiItem*> SiFieldsUnder(std::wstring_view header, std::size_t limit);

// The built-in caption of any control the layout names (sheet, label, group, check box, button,
// HTML label); empty for an unknown name.
[[nodiscard]] std::wstring SiDefaultCaption(std::wstring_view name);
