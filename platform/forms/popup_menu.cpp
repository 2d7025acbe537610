/*
 * Turns the PopupMenu's item tree into a native popup menu each time it is shown, runs the
 * system's modal menu loop, and maps the returned command back to its item. Command ids are
 * positions in a table filled depth first while building. The image bitmaps live in the same Built
 * record until Popup returns. Radio items are updated across the whole tree before the chosen
 * handler runs.
 */
#include "platform/forms/popup_menu.h"

#include "core/win_handles.h"
#include "platform/graphics/alpha_draw.h"
#include "platform/graphics/image_list.h"

namespace {

struct Built {
    // Entry id - 1 holds the item with that command id; ids start at 1 because TrackPopupMenu with
    // TPM_RETURNCMD returns 0 when nothing was chosen.
    std::vector<MenuItem*> byId;  // command id - 1
    std::vector<UniqueGdiObject> bitmaps;
};

HMENU Build(std::vector<MenuItem>& items, ImageList* images, Built& built) {
    HMENU menu = ::CreatePopupMenu();
    for (MenuItem& item : items) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        if (item.caption == L"-") {
            info.fMask = MIIM_FTYPE;
            info.fType = MFT_SEPARATOR;
            ::InsertMenuItemW(menu, ::GetMenuItemCount(menu), TRUE, &info);
            continue;
        }
        info.fMask = MIIM_STRING | MIIM_STATE | MIIM_FTYPE | MIIM_ID;
        info.fType = item.radioGroup >= 0 ? MFT_RADIOCHECK : 0;
        info.fState = (item.enabled ? 0 : MFS_DISABLED) | (item.checked ? MFS_CHECKED : 0);
        info.dwTypeData = item.caption.data();
        // A parent is numbered before its submenu is built, so the items of its submenu get larger
        // ids.
        built.byId.push_back(&item);
        info.wID = static_cast<UINT>(built.byId.size());
        if (!item.items.empty()) {
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = Build(item.items, images, built);
        }
        if (images && item.imageIndex >= 0 && item.imageIndex < images->Count()) {
            // Premultiplied 32-bit bitmaps draw with their alpha in menus.
            const Bitmap32& image =
                item.enabled ? images->Image(item.imageIndex) : images->Greyed(item.imageIndex);
            built.bitmaps.emplace_back(MakeDib(image, true));
            info.fMask |= MIIM_BITMAP;
            info.hbmpItem = static_cast<HBITMAP>(built.bitmaps.back().Get());
        }
        ::InsertMenuItemW(menu, ::GetMenuItemCount(menu), TRUE, &info);
    }
    return menu;
}

void CheckRadio(std::vector<MenuItem>& items, MenuItem& chosen) {
    for (MenuItem& item : items) {
        if (&item != &chosen && item.radioGroup == chosen.radioGroup)
            item.checked = false;
        // Radio groups are matched across the whole tree, submenus included, so one group number
        // spans levels.
        CheckRadio(item.items, chosen);
    }
}

}  // namespace

MenuItem* PopupMenu::Popup(HWND owner, int screenX, int screenY) {
    Built built;
    HMENU menu = Build(Items, Images, built);
    UINT id = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                 screenX, screenY, 0, owner, nullptr));
    ::DestroyMenu(menu);  // destroys the submenus too
    // Zero is a dismissal; an id past the table is treated the same way.
    if (id == 0 || id > built.byId.size())
        return nullptr;
    MenuItem* chosen = built.byId[id - 1];
    if (chosen->radioGroup >= 0) {
        CheckRadio(Items, *chosen);
        chosen->checked = true;
    }
    if (chosen->onClick)
        chosen->onClick(*chosen);
    return chosen;
}
