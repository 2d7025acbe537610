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
