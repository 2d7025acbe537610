// Tests of the collector on this machine (Wine's WMI and APIs), with recorded tables for the
// classes Wine's WMI lacks.
#include "analysis/system_information.h"

#include <doctest/doctest.h>

#include "core/registry.h"
#include "platform/system_objects/wmi.h"

namespace {

class ListedUsb final : public UsbEnumerator {
public:
    std::vector<UsbNodeInfo> nodes;
    std::vector<UsbNodeInfo> Enumerate() override { return nodes; }
};

}  // namespace

TEST_CASE("operating system, memory and processor from the running system") {
    TSystemInformation info;
    info.Update_OS();
    CHECK(info.OS.dwMajorVersion >= 5);
    CHECK_FALSE(info.OS_FullWindowsVersionText.empty());
    CHECK_FALSE(info.OS_MachineName.empty());
    const std::int64_t now = LocalSecondsNow();
    CHECK(info.OS_BootTime <= now);
    CHECK(info.OS_BootTime > now - 365LL * 24 * 3600 * 50);

    info.Update_Memory();
    CHECK(info.Memory.ullTotalPhys > 0);

    info.Update_CPU();
    CHECK_FALSE(info.CPU_Name.empty());
    CHECK(info.CPU_PhysicalCPUCount >= 1);
    CHECK(info.CPU_Features.front() == L"Floating point unit");
}

TEST_CASE("mainboard: what Wine lacks comes from recorded tables through the same layer") {
    ComApartment com;
    ComWmiSource real;
    RecordedWmiSource wmi(&real);
    wmi.RecordClass(kWmiCimv2, L"Win32_SystemSlot",
                    WmiTable::FromRows({L"SlotDesignation", L"MaxDataWidth", L"CurrentUsage"},
                                       {{L"PCIEX1_1", L"2", L"4"}}));
    wmi.RecordClass(
        kWmiCimv2, L"Win32_OnBoardDevice",
        WmiTable::FromRows({L"Description", L"Enabled", L"DeviceType"}, {{L"LAN", L"True", L"5"}}));
    wmi.RecordClass(kWmiCimv2, L"Win32_PortConnector",
                    WmiTable::FromRows({L"InternalReferenceDesignator", L"PortType"}, {{L"USB3", L"16"}}));
    TSystemInformation info(&wmi);
    info.Update_Mainboard();
    CHECK_FALSE(info.Mainboard_Manufacturer.empty());  // Win32_BaseBoard is Wine's own
    REQUIRE(info.Mainboard_Slots.size() == 2);
    CHECK(info.Mainboard_Slots[1].BitWidth == 32);
    REQUIRE(info.Mainboard_OnBoardDevices.size() == 2);
    CHECK(info.Mainboard_OnBoardDevices[1].Typ == L"Ethernet");
    REQUIRE(info.Mainboard_Connectors.size() == 2);
    CHECK(info.Mainboard_Connectors[1].ConnectorType == L"USB");

    // An update clears what an earlier one found when its source fails.
    RecordedWmiSource broken;
    for (const wchar_t* cls :
         {L"Win32_BaseBoard", L"Win32_SystemSlot", L"Win32_OnBoardDevice", L"Win32_PortConnector"})
        broken.RecordFailure(kWmiCimv2, cls);
    TSystemInformation again(&broken);
    again.Mainboard_Manufacturer = L"stale";
    again.Update_Mainboard();
    CHECK(again.Mainboard_Manufacturer.empty());
    CHECK(again.Mainboard_Slots.empty());
}

TEST_CASE("display, network and disks") {
    TSystemInformation info;
    // The EDID read keeps out of the registry layer's shared buffer, which another thread may own.
    gRegBinaryBuffer.fill(0x5A);
    info.Update_Display();
    CHECK(std::all_of(gRegBinaryBuffer.begin(), gRegBinaryBuffer.end(),
                      [](std::uint8_t b) { return b == 0x5A; }));
    if (!info.VideoCard_Name.empty()) {
        CHECK(info.Monitor_Resolution.find(L" * ") != std::wstring::npos);
        CHECK(std::is_sorted(info.Monitor_AvailableResolutions.begin(),
                             info.Monitor_AvailableResolutions.end()));
    }
    info.Update_Network();
    CHECK_FALSE(info.Network_HostName.empty());

    std::vector<IdeDisk> disks;
    info.Update_IDE(disks);
    for (const IdeDisk& d : disks) {
        CHECK(d.disk.IsDisk == 1);
        for (const TTreeData_IDE& drive : d.drives)
            CHECK(drive.DriveLetter.size() == 1);
    }
    const std::wstring serial = TSystemInformation::VolumeSerialText(L"C:\\");
    CHECK(serial.size() == 11);
    CHECK(serial.substr(4, 3) == L" - ");
}

TEST_CASE("USB devices through an enumerator") {
    ListedUsb usb;
    UsbNodeInfo stick;
    stick.usbClass = UsbClass::Storage;
    stick.connectionStatus = 1;
    stick.manufacturer = L" ? ";
    stick.product = L"Flash Disk";
    stick.serial = L"AA11 ";
    stick.maxPowerMa = 200;
    stick.usbMajor = 2;
    UsbNodeInfo hub = stick;
    hub.usbClass = UsbClass::ExternalHub;
    UsbNodeInfo mouse = stick;
    mouse.usbClass = UsbClass::HumanInterface;
    mouse.product = L"Mouse";
    mouse.manufacturer = L"Maker";
    mouse.serial = L"?";
    mouse.usbMinor = 1;
    mouse.usbMajor = 1;
    UsbNodeInfo gone = stick;
    gone.connectionStatus = 0;
    usb.nodes = {stick, hub, mouse, gone};

    TSystemInformation info;
    std::vector<UsbBranch> tree;
    CHECK(info.Update_USB(tree, &usb) == 2);
    REQUIRE(tree.size() == 2);
    CHECK(tree[0].product == L"Mouse");  // the last enumerated comes first
    CHECK(tree[0].details == std::vector<std::wstring>{L"Manufacturer: Maker", L"Class: Human interface",
                                                       L"Power consumption: 200 mA", L"USB version: 1.1"});
    CHECK(tree[1].details == std::vector<std::wstring>{L"Manufacturer: Unknown/not defined by vendor",
                                                       L"Class: Storage", L"Power consumption: 200 mA",
                                                       L"USB version: 2.0", L"Serialnumber: AA11"});
    // The real enumerator runs too (Wine lists no hubs: nothing, and no failure).
    CHECK(info.Update_USB(tree) >= 0);
}

TEST_CASE("loaded drivers") {
    TSystemInformation info;
    std::vector<std::wstring> drivers{L"kept"};
    CHECK(info.Search_Installed_Drivers(drivers));
    CHECK(drivers.front() == L"kept");
}
