// maintenance/rc_draw.h — the registry optimizer's row painting on the tree list view: the icon of
// the finding's kind and its two lines (sentence in black or white, detail in grey), each cut
// with "..." to the cell. The page installs it as the view's OnDrawCell; the texts come from the
// pure descriptions.
#pragma once

#include "maintenance/rc_descriptions.h"

struct TreeCellPaint;
class ImageList;

// Left edge of both text lines, right of the 32-pixel icon.
inline constexpr int kRcTextIndent = 36;

// `images` may be null (no icons); `messages` empty for the built-in texts.
void DefaultEvent_DrawNode(TreeCellPaint& paint,
                           const ImageList* images,
                           const RcMessageLookup& messages = {});
