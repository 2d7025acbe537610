// maintenance/dc_findings_view.cpp — cell texts, comparison and painting of the drive cleaner's findings.
#include "maintenance/dc_findings_view.h"

#include "interface_kit/size_texts.h"
#include "maintenance/drive_cleaner_text.h"
#include "platform/forms/canvas.h"
#include "platform/graphics/image_list.h"
#include "platform/tree_list/text_ellipsis.h"
#include "platform/tree_list/tree_list_view.h"

std::wstring DCSizeText(std::int64_t size) {
    constexpr std::int64_t kKbLimit = 10240;
    constexpr std::int64_t kMbLimit = 10485760;
    if (size < kKbLimit)
        return std::to_wstring(size);
    if (size < kMbLimit)
        return std::to_wstring(DivideRoundEven(size, 1024)) + L" KB";
    // From 10 MiB up, whole MB: 15,728,640 shows as "15 MB".
    return std::to_wstring(DivideRoundEven(size, 1048576)) + L" MB";
}

std::wstring DCFindingText(const TTreeData_DC_File& finding, int column) {
    switch (column) {
        case kDCColumnFile:
            return finding.FileName;
        case kDCColumnType:
            return finding.Extension;
        case kDCColumnFolder:
            return finding.Folder;
        case kDCColumnSize:
            return DCSizeText(finding.Size);
        default:
            return {};
    }
}

// Unknown columns compare equal, so a sort on them leaves order to the sort itself.
int CompareDCFindings(const TTreeData_DC_File& a, const TTreeData_DC_File& b, int column) {
    // Sorting a long list compares often: the texts are compared where they stand, no copies.
    switch (column) {
        case kDCColumnFile:
            return CompareUpperCased(a.FileName, b.FileName);
        case kDCColumnType:
            return CompareUpperCased(a.Extension, b.Extension);
        case kDCColumnFolder:
            return CompareUpperCased(a.Folder, b.Folder);
        case kDCColumnSize:
            // An explicit three-way test is used, since a 64-bit difference of two sizes need not
            // fit the int result.
            return a.Size < b.Size ? -1 : (a.Size > b.Size ? 1 : 0);
        default:
            return 0;
    }
}

void DrawDCFinding(TreeCellPaint& paint, const ImageList* images) {
    const TTreeData_DC_File& finding = DCFindingTree::Data(paint.node);
    Rect r = paint.contentRect;
    if (paint.column == kDCColumnFile && images) {
        if (finding.IconIndex >= 0)
            images->Draw(paint.canvas.Dc(), r.left, r.top + 1, finding.IconIndex, true);
        // The 20-pixel icon column is reserved even when the finding has no icon (index < 0), so
        // file names stay aligned.
        r.left += 20;
        r.width -= 20;
    }
    // White only when the row is both selected and focused. An unfocused selection keeps black
    // text.
    const COLORREF color = paint.selected && paint.focused ? RGB(255, 255, 255) : RGB(0, 0, 0);
    const std::wstring text =
        ShortenWithEllipsis(paint.canvas.Dc(), DCFindingText(finding, paint.column), r.width);
    paint.canvas.TextOut(r.left, r.top + 2, text, color);
}
