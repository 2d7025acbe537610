// analysis/usb_devices.h — the USB devices of the machine as the system information shows them:
// an enumerator interface over host controllers, hubs and devices, and the pure rule that turns
// its nodes into the tree's branches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class UsbClass {
    Reserved,  // class given per interface, none found
    Audio,
    Communications,
    HumanInterface,
    Monitor,
    PhysicalInterface,
    Power,
    Printer,
    Storage,
    Hub,
    VendorSpecific,
    ExternalHub,
    HostController,
    Unknown,  // a class code without a name here
    Error,    // the device's descriptors could not be read
};

// The class of a device or interface class code.
UsbClass UsbClassFromCode(std::uint8_t code);

struct UsbNodeInfo {
    UsbClass usbClass = UsbClass::Unknown;
    int connectionStatus = 0;  // 1: device connected
    int port = 0;
    int address = 0;
    std::wstring manufacturer;
    std::wstring product;
    std::wstring serial;
    std::uint32_t maxPowerMa = 0;
    int usbMajor = 0;
    int usbMinor = 0;
};

class UsbEnumerator {
public:
    virtual ~UsbEnumerator() = default;
    // Every node found, in enumeration order; empty when there is no USB (or no access).
    virtual std::vector<UsbNodeInfo> Enumerate() = 0;
};

// The caption of a device's USB version line, as the sheet has always shown it ("2.0" follows).
inline constexpr wchar_t kUsbVersionCaption[] = L"USB-Specification: ";

// One top-level node of the USB tree and its detail lines.
struct UsbBranch {
    std::wstring product;
    std::vector<std::wstring> details;
};

// Branches of the connected devices of the listed classes, the last enumerated first.
std::vector<UsbBranch> BuildUsbBranches(const std::vector<UsbNodeInfo>& nodes);
