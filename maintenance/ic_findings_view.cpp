// maintenance/ic_findings_view.cpp — icons, texts and order of the internet cleaner's findings.
#include "maintenance/ic_findings_view.h"

#include "core/strings.h"
#include "interface_kit/stripe_skinner.h"
#include "maintenance/file_type_icons.h"
#include "platform/graphics/image_list.h"

// Gives each finding its icon index and column text for the page. AddIcFixedIcons appends six
// stripe cells, and IcFixedIconOf's indexes 0 to 5 follow their order. Firefox, Opera, Chrome and
// Safari get their own icon; any other finding gets 0 if it is kIcOther and 1 otherwise.
// AssignIcIcons sets that fixed index on every finding, then replaces it with a file-type icon
// when FullPath ends in an extension FileTypeIcons knows.
void AddIcFixedIcons(ImageList& list, const TStripeSkinner& stripe) {
    for (int cell : {58, 111, 112, 113, 115, 114})
        stripe.AddOneToImageList(list, cell, false, 1.0f);
}

int IcFixedIconOf(const TTreeData_IC& finding) {
    switch (finding.BrowserTyp) {
        case bt_FireFox:
            return 2;
        case bt_opera:
            return 3;
        case bt_Chrome:
            return 4;
        case bt_Safari:
            return 5;
        default:
            return finding.Typ == kIcOther ? 0 : 1;
    }
}

void AssignIcIcons(IcFindings& findings, ImageList& list) {
    FileTypeIcons icons(list);
    findings.ForEach([&](IcNode& node) {
        TTreeData_IC& finding = node.Data;
        finding.ImageIndex = IcFixedIconOf(finding);
        const std::wstring& path = finding.FullPath;
        const std::size_t dot = path.find_last_of(L'.');
        const std::size_t slash = path.find_last_of(L'\\');
        // A dot before the last backslash belongs to a folder name: "C:\a.b\file" has no
        // extension, so the fixed icon stays.
        if (path.empty() || dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
            return;
        // A negative index means the extension has no icon, and the fixed icon stays.
        if (const int index = icons.IndexOf(UpperCase(path.substr(dot + 1))); index >= 0)
            finding.ImageIndex = index;
    });
}

std::wstring IcFindingText(const TTreeData_IC& finding, int column) {
    switch (column) {
        case kIcColumnEntry:
            return finding.Display;
        case kIcColumnDetails:
            return finding.Details;
        case kIcColumnBytes:
            // Bytes are shown as a plain decimal number.
            return std::to_wstring(finding.Size);
        default:
            return {};
    }
}
