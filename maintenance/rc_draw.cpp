// maintenance/rc_draw.cpp — paints one findings row: icon, sentence, grey detail line.
#include "maintenance/rc_draw.h"

#include "maintenance/registry_optimizer.h"
#include "platform/forms/canvas.h"
#include "platform/graphics/image_list.h"
#include "platform/tree_list/text_ellipsis.h"
#include "platform/tree_list/tree_list_view.h"

void DefaultEvent_DrawNode(TreeCellPaint& paint, const ImageList* images, const RcMessageLookup& messages) {
    if (paint.column != 0)
        return;
    const TTreeData_RegCleaner& data = TRegistryCleaner::Model::Data(paint.node);
    const RcDescription description = DescribeFinding(data, messages);
    const Rect& r = paint.contentRect;
    if (images)
        images->Draw(paint.canvas.Dc(), r.left, r.top + 1, description.imageIndex, true);
    const int room = r.width - kRcTextIndent;
    const bool highlighted = paint.selected && paint.focused;
    const COLORREF sentence = highlighted ? RGB(255, 255, 255) : RGB(0, 0, 0);
    const COLORREF detail = highlighted ? RGB(192, 192, 192) : RGB(128, 128, 128);
    HDC dc = paint.canvas.Dc();
    paint.canvas.TextOut(r.left + kRcTextIndent, r.top + 1, ShortenWithEllipsis(dc, description.text1, room),
                         sentence);
    paint.canvas.TextOut(r.left + kRcTextIndent, r.top + 17, ShortenWithEllipsis(dc, description.text2, room),
                         detail);
}
