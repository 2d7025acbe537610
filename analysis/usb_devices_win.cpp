// analysis/usb_devices_win.cpp — USB enumeration: SetupAPI lists the hubs' device interfaces,
// IOCTL_USB_GET_NODE_INFORMATION gives each hub's port count and, per port,
// IOCTL_USB_GET_NODE_CONNECTION_INFORMATION_EX the device descriptor; the configuration and
// string descriptors come through IOCTL_USB_GET_DESCRIPTOR_FROM_NODE_CONNECTION. Every failure
// skips the hub or port it concerns; nothing throws.
#include "analysis/usb_devices_win.h"

#include <windows.h>

#include <initguid.h>

#include <setupapi.h>
#include <usbioctl.h>
#include <usbiodef.h>
#include <winioctl.h>

#include <vector>

#include "core/debug_log.h"
#include "core/win_handles.h"

namespace {

// Closing rules for UniqueDeviceInfoSet: INVALID_HANDLE_VALUE, which SetupDiGetClassDevsW returns
// on failure, means no set, and a held set is released with SetupDiDestroyDeviceInfoList.
struct DeviceInfoSetTraits {
    using Handle = HDEVINFO;
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) noexcept { ::SetupDiDestroyDeviceInfoList(h); }
};
using UniqueDeviceInfoSet = UniqueResource<DeviceInfoSetTraits>;

constexpr USHORT kEnglishUs = 0x0409;

// A descriptor of the device on `port`: request header followed by room for the answer.
std::vector<std::uint8_t> GetDescriptor(HANDLE hub, ULONG port, UCHAR type, UCHAR index, USHORT language) {
    std::vector<std::uint8_t> buffer(sizeof(USB_DESCRIPTOR_REQUEST) + 512, 0);
    auto* request = reinterpret_cast<USB_DESCRIPTOR_REQUEST*>(buffer.data());
    request->ConnectionIndex = port;
    // wValue carries the descriptor type in the high byte and the index in the low byte, so string
    // type 3 with index 2 gives 0x0302.
    request->SetupPacket.wValue = static_cast<USHORT>((type << 8) | index);
    // For strings, wIndex selects the language; configuration requests pass 0.
    request->SetupPacket.wIndex = language;
    request->SetupPacket.wLength = 512;
    DWORD returned = 0;
    // The same buffer serves as input and output, and a failed call or a reply holding nothing
    // beyond the header yields an empty vector.
    if (!::DeviceIoControl(hub, IOCTL_USB_GET_DESCRIPTOR_FROM_NODE_CONNECTION, buffer.data(),
                           static_cast<DWORD>(buffer.size()), buffer.data(),
                           static_cast<DWORD>(buffer.size()), &returned, nullptr) ||
        returned <= sizeof(USB_DESCRIPTOR_REQUEST))
        return {};
    return std::vector<std::uint8_t>(buffer.begin() + sizeof(USB_DESCRIPTOR_REQUEST),
                                     buffer.begin() + returned);
}

std::wstring StringDescriptor(HANDLE hub, ULONG port, UCHAR index) {
    // Index 0 means the device defines no such string, so no request is sent.
    if (index == 0)
        return {};
    const std::vector<std::uint8_t> d =
        GetDescriptor(hub, port, USB_STRING_DESCRIPTOR_TYPE, index, kEnglishUs);
    // A reply needs at least bLength and bDescriptorType, and it must really be a string
    // descriptor.
    if (d.size() < 2 || d[1] != USB_STRING_DESCRIPTOR_TYPE)
        return {};
    // bLength is clamped to the bytes received, so a claimed length beyond the reply cannot read
    // past it.
    const std::size_t length = std::min<std::size_t>(d[0], d.size());
    std::wstring text;
    // Characters are little-endian byte pairs after the two header bytes; with length 8 the loop
    // reads bytes 2-3, 4-5 and 6-7, and a trailing odd byte is dropped.
    for (std::size_t i = 2; i + 1 < length; i += 2)
        text += static_cast<wchar_t>(d[i] | (d[i + 1] << 8));
    return text;
}

void ReadPort(HANDLE hub, ULONG port, std::vector<UsbNodeInfo>& nodes) {
    std::vector<std::uint8_t> buffer(sizeof(USB_NODE_CONNECTION_INFORMATION_EX) + 30 * sizeof(USB_PIPE_INFO),
                                     0);
    auto* info = reinterpret_cast<USB_NODE_CONNECTION_INFORMATION_EX*>(buffer.data());
    info->ConnectionIndex = port;
    DWORD returned = 0;
    if (!::DeviceIoControl(hub, IOCTL_USB_GET_NODE_CONNECTION_INFORMATION_EX, buffer.data(),
                           static_cast<DWORD>(buffer.size()), buffer.data(),
                           static_cast<DWORD>(buffer.size()), &returned, nullptr))
        return;
    UsbNodeInfo node;
    node.port = static_cast<int>(port);
    node.address = info->DeviceAddress;
    node.connectionStatus = info->ConnectionStatus == DeviceConnected ? 1 : 0;
    // A port without a connected device is still recorded, with only its port, address and status
    // filled in.
    if (node.connectionStatus != 1) {
        nodes.push_back(node);
        return;
    }
    const USB_DEVICE_DESCRIPTOR& device = info->DeviceDescriptor;
    // bcdUSB is binary-coded decimal, so 0x0210 gives major 2 and minor 1.
    node.usbMajor = (device.bcdUSB >> 8) & 0xFF;
    node.usbMinor = (device.bcdUSB >> 4) & 0x0F;
    std::uint8_t classCode = device.bDeviceClass;
    const std::vector<std::uint8_t> config =
        GetDescriptor(hub, port, USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0);
    // The size check guarantees that byte 8, bMaxPower, exists; a value of 250, for example, gives
    // 500 mA.
    if (config.size() >= sizeof(USB_CONFIGURATION_DESCRIPTOR)) {
        node.maxPowerMa = config[8] * 2u;  // bMaxPower counts 2 mA units
        // Class 0: each interface names its own; the first interface's class stands for the device.
        for (std::size_t at = 0; classCode == 0 && at + 1 < config.size() && config[at] > 0;
             at += config[at]) {
            // Descriptors are walked by their bLength, and byte 5 of an interface descriptor is
            // its class; the walk stops at the first non-zero class or at a zero length.
            if (config[at + 1] == USB_INTERFACE_DESCRIPTOR_TYPE && at + 5 < config.size())
                classCode = config[at + 5];
        }
    }
    // The hub flag outranks the class code, and a zero bLength means the device descriptor was not
    // read.
    if (info->DeviceIsHub)
        node.usbClass = UsbClass::ExternalHub;
    else if (device.bLength == 0)
        node.usbClass = UsbClass::Error;
    else
        node.usbClass = UsbClassFromCode(classCode);
    // Each string is empty when the device gives no index or when the request fails.
    node.manufacturer = StringDescriptor(hub, port, device.iManufacturer);
    node.product = StringDescriptor(hub, port, device.iProduct);
    node.serial = StringDescriptor(hub, port, device.iSerialNumber);
    nodes.push_back(std::move(node));
}

// A hub that cannot be opened or queried is skipped; its ports are numbered from 1 to
// bNumberOfPorts.
void ReadHub(const wchar_t* devicePath, std::vector<UsbNodeInfo>& nodes) {
    UniqueFileHandle hub(
        ::CreateFileW(devicePath, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!hub)
        return;
    USB_NODE_INFORMATION info{};
    DWORD returned = 0;
    if (!::DeviceIoControl(hub.Get(), IOCTL_USB_GET_NODE_INFORMATION, &info, sizeof(info), &info,
                           sizeof(info), &returned, nullptr))
        return;
    const ULONG ports = info.u.HubInformation.HubDescriptor.bNumberOfPorts;
    for (ULONG port = 1; port <= ports; ++port)
        ReadPort(hub.Get(), port, nodes);
}

}  // namespace

// Only present hubs exposing the USB hub interface are listed; if an exception is thrown, it is
// logged and the nodes gathered so far are returned.
std::vector<UsbNodeInfo> SetupApiUsbEnumerator::Enumerate() {
    std::vector<UsbNodeInfo> nodes;
    try {
        UniqueDeviceInfoSet hubs(::SetupDiGetClassDevsW(&GUID_DEVINTERFACE_USB_HUB, nullptr, nullptr,
                                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
        if (!hubs)
            return nodes;
        SP_DEVICE_INTERFACE_DATA iface{};
        iface.cbSize = sizeof(iface);
        for (DWORD i = 0;
             ::SetupDiEnumDeviceInterfaces(hubs.Get(), nullptr, &GUID_DEVINTERFACE_USB_HUB, i, &iface); ++i) {
            // This sizing call passes no buffer, so it fails, but it reports the size the detail
            // data needs.
            DWORD needed = 0;
            ::SetupDiGetDeviceInterfaceDetailW(hubs.Get(), &iface, nullptr, 0, &needed, nullptr);
            if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
                continue;
            std::vector<std::uint8_t> detailBuffer(needed, 0);
            auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(detailBuffer.data());
            // cbSize must be the fixed structure size, not the larger buffer size.
            detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
            if (::SetupDiGetDeviceInterfaceDetailW(hubs.Get(), &iface, detail, needed, nullptr, nullptr))
                ReadHub(detail->DevicePath, nodes);
        }
    } catch (...) {
        DebugLog(L"USB enumeration failed");
    }
    return nodes;
}
