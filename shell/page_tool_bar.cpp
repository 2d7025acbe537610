// shell/page_tool_bar.cpp — the beginning of a module page's tool bar.
#include "shell/page_tool_bar.h"

#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/panels.h"
#include "shell/shell_services.h"

// Adds back through the row so it gets the standard place and icon 0, then clears the Tag 1 that
// Add set, keeping the translator off its caption.
ToolBarRow StartToolBar(AdvPanel& bar, ImageList& images, GlowButton& back, std::wstring_view caption) {
    bar.SetAlign(Align::Top);
    bar.SetHeight(60);
    ToolBarRow row(bar, images);
    row.Add(back, caption, 120, 0);
    back.Tag = 0;
    return row;
}

// Same Tag reset as the back button; shell is captured by value, and when null a click does
// nothing.
void AddHiddenOptionsButton(ToolBarRow& row, GlowButton& options, int width, ShellServices* shell) {
    row.Add(options, L"Optionen", width, 1);
    options.Tag = 0;
    options.SetVisible(false);
    options.OnClick = [shell](Control&) {
        if (shell)
            shell->OpenOptions();
    };
}
