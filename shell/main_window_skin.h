// shell/main_window_skin.h — how the main window's frame, flyout and menus read the active skin's
// skin.ini: through the skin layer (gSkin), whose values fall back to the default skin's.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "core/environment.h"
#include "interface_kit/skin.h"

// gSkin, loaded now when it is not yet the skin of gSkinFolder (a window made before the start-up
// loaded the skin, as in tests).
inline const SkinValues& FrameSkin() {
    if (gSkin.Folder() != gSkinFolder)
        LoadSkin();
    return gSkin.Values();
}
inline COLORREF SkinColor(std::wstring_view section, std::wstring_view key) {
    return static_cast<COLORREF>(FrameSkin().Color(section, key) & 0x00FFFFFF);
}
inline int SkinInteger(std::wstring_view section, std::wstring_view key) {
    return FrameSkin().Integer(section, key);
}
inline bool SkinHas(std::wstring_view section, std::wstring_view key) {
    return FrameSkin().Has(section, key);
}
