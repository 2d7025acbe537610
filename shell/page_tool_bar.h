// shell/page_tool_bar.h — how a module page's tool bar begins: docked at the page's top, 60 pixels
// high, its row of buttons starting with the button back to the overview; and the options button most
// pages keep hidden in the row.
//
//     ControlBar = &AdvPanel_ControlBar;
//     ToolBarRow toolBar = StartToolBar(AdvPanel_ControlBar, PngImageList_32, AdvGlowButton_Mainmenu,
//     L"Zurück"); toolBar.Add(AdvToolBarButton_Refresh, L"Neu einlesen", 80, 3);
//     AddHiddenOptionsButton(toolBar, AdvGlowButton_Options, 70, Shell());
#pragma once

#include <string_view>

#include "shell/page_layout.h"

class AdvPanel;
class ShellServices;

// Docks `bar` at the top and starts its row with `back` (120 pixels wide, image 0); the page sets the
// back button's caption from the message table, so the design caption is not translated.
[[nodiscard]] ToolBarRow StartToolBar(AdvPanel& bar,
                                      ImageList& images,
                                      GlowButton& back,
                                      std::wstring_view caption);
// The options button (image 1) as the row's next button, hidden; its caption too comes from the message
// table. A click opens the options through `shell` (none: nothing happens).
void AddHiddenOptionsButton(ToolBarRow& row, GlowButton& options, int width, ShellServices* shell);
