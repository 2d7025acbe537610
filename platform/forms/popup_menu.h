// platform/forms/popup_menu.h — popup menus with images, check items and radio items, built from a
// plain tree of items each time they pop up.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/component.h"

class ImageList;

struct MenuItem {
    std::wstring caption;  // "-" = separator
    bool enabled = true;
    bool checked = false;
    int radioGroup = -1;  // >= 0: a radio item; checking it unchecks the group's others
    int imageIndex = -1;
    std::function<void(MenuItem&)> onClick;
    std::vector<MenuItem> items;  // a submenu when not empty
    std::wstring name;            // the translation key of a designed item ("MenuItem_Options"); empty: none
    int tag = 0;                  // 1 = translated
};

// An item as the designer makes it: translated through its key `name`, with its built-in caption, an
// optional image of the menu's list and its handler.
inline MenuItem DesignedMenuItem(const wchar_t* name,
                                 const wchar_t* caption,
                                 int image,
                                 std::function<void(MenuItem&)> click) {
    MenuItem entry;
    entry.name = name;
    entry.tag = 1;
    entry.caption = caption;
    entry.imageIndex = image;
    entry.onClick = std::move(click);
    return entry;
}
inline MenuItem DesignedMenuItem(const wchar_t* name,
                                 const wchar_t* caption,
                                 std::function<void(MenuItem&)> click) {
    return DesignedMenuItem(name, caption, -1, std::move(click));
}

class PopupMenu : public Component {
public:
    PopupMenu(Component* owner, std::wstring_view name) : Component(owner, name) {}
    std::vector<MenuItem> Items;
    ImageList* Images = nullptr;  // not owned
    // Shows the menu at a screen point and runs the chosen item's handler (after checking a radio item);
    // returns the chosen item, or null when the menu was dismissed.
    MenuItem* Popup(HWND owner, int screenX, int screenY);
    std::wstring_view Kind() const override { return L"TPopupMenu"; }
};
