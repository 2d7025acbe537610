// maintenance/dc_findings_view.h — how the drive cleaner's findings show in the tree list: the cell
// texts, the compare handler of the header sort and the cell painting (file-type icon, ellipsis).
// The page installs them on its view; the engine stays free of the control kit.
#pragma once

#include <string>

#include "maintenance/drive_cleaner.h"

struct TreeCellPaint;
class ImageList;

// Columns: 0 file ("Datei"), 1 type ("Typ"), 2 folder ("Ordner"), 3 size ("Grösse").
enum DCFindingColumn {
    kDCColumnFile = 0,
    kDCColumnType = 1,
    kDCColumnFolder = 2,
    kDCColumnSize = 3,
};

// The size column: below 10,240 bytes the bare number, below 10 MiB whole KB, else whole MB (ties to
// even): 10239 -> "10239", 10752 -> "10 KB", 10485760 -> "10 MB".
[[nodiscard]] std::wstring DCSizeText(std::int64_t size);
[[nodiscard]] std::wstring DCFindingText(const TTreeData_DC_File& finding, int column);
// Columns 0 to 2 by their upper-cased text, column 3 by size; -1, 0 or 1.
[[nodiscard]] int CompareDCFindings(const TTreeData_DC_File& a, const TTreeData_DC_File& b, int column);
// DefaultEvent_OnDrawNode: white text on a focused selection, else black; the icon (when `images`)
// before the file name.
void DrawDCFinding(TreeCellPaint& paint, const ImageList* images);
