// maintenance/ic_findings_view.h — how the internet cleaner's findings show in the tree list: the
// icons (a fixed icon per browser and kind, the shell's file-type icon for file findings), the cell
// texts and the header sort. The page installs them on its view; the engine stays free of windows.
#pragma once

#include <string>

#include "maintenance/ic_findings.h"

class ImageList;
class TStripeSkinner;

// Columns: 0 entry ("Eintrag"), 1 address or file path ("URL / Dateipfad"), 2 bytes ("Bytes").
enum IcFindingColumn {
    kIcColumnEntry = 0,
    kIcColumnDetails = 1,
    kIcColumnBytes = 2,
};

// The fixed icons at the front of the page's 16-pixel list: typed addresses, Windows history, Firefox,
// Opera, Chrome, Safari (stripe cells 58, 111, 112, 113, 115, 114); Internet Explorer uses the Windows
// history's icon.
inline constexpr int kIcFixedIcons = 6;
void AddIcFixedIcons(ImageList& list, const TStripeSkinner& stripe);
// The fixed icon of a finding that is not a file (typed addresses: kind 4 of Internet Explorer).
[[nodiscard]] int IcFixedIconOf(const TTreeData_IC& finding);

// After a search: every finding gets its ImageIndex; file findings the shell's icon of their type
// (added to `list` after the fixed icons), the others, and files whose type has none, the fixed one.
void AssignIcIcons(IcFindings& findings, ImageList& list);

[[nodiscard]] std::wstring IcFindingText(const TTreeData_IC& finding, int column);
