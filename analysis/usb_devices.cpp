// analysis/usb_devices.cpp — USB classes and the branches of the USB tree.
#include "analysis/usb_devices.h"
#include "analysis/text_helpers.h"

namespace {

// Maps a class to the text of its Class detail line; a null result marks a class that gets no
// branch, which is how BuildUsbBranches drops Hub, ExternalHub, HostController and Unknown nodes.
const wchar_t* ShownClassName(UsbClass c) {
    switch (c) {
        case UsbClass::Reserved:
            return L"Reserved";
        case UsbClass::Audio:
            return L"Audio";
        case UsbClass::Communications:
            return L"Communications";
        case UsbClass::HumanInterface:
            return L"Human interface";
        case UsbClass::Monitor:
            return L"Monitor";
        case UsbClass::PhysicalInterface:
            return L"Physical interface";
        case UsbClass::Power:
            return L"Power";
        case UsbClass::Printer:
            return L"Printer";
        case UsbClass::Storage:
            return L"Storage";
        case UsbClass::VendorSpecific:
            return L"Vendor Specific";
        case UsbClass::Error:
            return L"<unknown>";
        default:
            return nullptr;  // hubs, host controllers and unidentified devices are not shown
    }
}

}  // namespace

// Only the codes 0x00 to 0x09 and 0xFF have a class here; any other code, say 0x0E, gives Unknown,
// and ExternalHub, HostController and Error never come from this function.
UsbClass UsbClassFromCode(std::uint8_t code) {
    switch (code) {
        case 0x00:
            return UsbClass::Reserved;
        case 0x01:
            return UsbClass::Audio;
        case 0x02:
            return UsbClass::Communications;
        case 0x03:
            return UsbClass::HumanInterface;
        case 0x04:
            return UsbClass::Monitor;
        case 0x05:
            return UsbClass::PhysicalInterface;
        case 0x06:
            return UsbClass::Power;
        case 0x07:
            return UsbClass::Printer;
        case 0x08:
            return UsbClass::Storage;
        case 0x09:
            return UsbClass::Hub;
        case 0xFF:
            return UsbClass::VendorSpecific;
        default:
            return UsbClass::Unknown;
    }
}

std::vector<UsbBranch> BuildUsbBranches(const std::vector<UsbNodeInfo>& nodes) {
    std::vector<UsbBranch> branches;
    for (const UsbNodeInfo& node : nodes) {
        const wchar_t* className = ShownClassName(node.usbClass);
        // Disconnected ports produce no branch, and neither do classes without a shown name, so an
        // attached hub (ExternalHub) never appears even when it is connected.
        if (node.connectionStatus != 1 || !className)
            continue;
        UsbBranch branch;
        branch.product = node.product;
        const std::wstring maker = TrimText(node.manufacturer);
        // After trimming, a blank or "?" manufacturer string is reported as undefined by the
        // vendor rather than left empty.
        branch.details.push_back(L"Manufacturer: " +
                                 (maker.empty() || maker == L"?" ? L"Unknown/not defined by vendor" : maker));
        branch.details.push_back(std::wstring(L"Class: ") + className);
        branch.details.push_back(L"Power consumption: " + std::to_wstring(node.maxPowerMa) + L" mA");
        // Major and minor are joined with a dot: usbMajor 2 and usbMinor 0 give
        // "USB-Specification: 2.0".
        branch.details.push_back(std::wstring(kUsbVersionCaption) + std::to_wstring(node.usbMajor) + L"." +
                                 std::to_wstring(node.usbMinor));
        const std::wstring serial = TrimText(node.serial);
        // Unlike the manufacturer, a missing or "?" serial drops the line altogether.
        if (!serial.empty() && serial != L"?")
            branch.details.push_back(L"Serialnumber: " + serial);
        // Inserting at the front reverses the order, so nodes A, B, C yield branches C, B, A.
        branches.insert(branches.begin(), std::move(branch));
    }
    return branches;
}
