// tools/page_gallery/scenes_capture.h — the further pictures a scene takes of a state the gallery's own
// picture does not show (a menu open, a run half done): the screen under a window, written as a BMP
// file next to the gallery's pictures.
#pragma once

#include <windows.h>

#include <string>

// The screen under `window`'s rectangle (popup menus over it included; the whole screen for null) as a
// 24-bit BMP file at `path`; false when nothing could be written.
bool SaveScreenPicture(HWND window, const std::wstring& path);

// Where a scene's further picture `name` goes: the gallery's output folder, in which the work folder
// `workFolder` lies ("<folder>\<name>").
[[nodiscard]] std::wstring ScenePicturePath(const std::wstring& workFolder, const std::wstring& name);
