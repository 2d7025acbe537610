// Tests of the collector on this machine (Wine's WMI and APIs), with recorded tables for the
// classes Wine's WMI lacks.
#include "analysis/system_information.h"
#include "analysis/usb_devices.h"

#include <doctest/doctest.h>

#include <algorithm>

#include "core/files.h"
#include "core/registry.h"
#include "platform/system_objects/wmi.h"

namespace {

// Enumerator that hands back a copy of its fixed node list on every call, so Update_USB can be fed
// known devices without real hardware.
class ListedUsb final : public UsbEnumerator {
public:
    std::vector<UsbNodeInfo> nodes;
    std::vector<UsbNodeInfo> Enumerate() override { return nodes; }
};

}  // namespace

// Runs against the live system, so it checks only ranges and non-empty values; the boot-time
// window is the past 50 years, 365 * 24 * 3600 * 50 = 1,576,800,000 seconds back from now.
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
    // The feature list is expected to open with the floating point unit entry.
    CHECK(info.CPU_Features.front() == L"Floating point unit");
}

TEST_CASE("mainboard: what Wine lacks comes from recorded tables through the same layer") {
    // Declared before both sources, so by the language's reverse destruction order it outlives
    // them.
    ComApartment com;
    ComWmiSource real;
    // Classes recorded below answer from their tables; Win32_BaseBoard is not recorded and so
    // reaches the wrapped real source.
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
    // One recorded row gives two entries, because entry 0 stays empty and the items are entries
    // 1..n; MaxDataWidth 2 comes out as 32 bits.
    REQUIRE(info.Mainboard_Slots.size() == 2);
    CHECK(info.Mainboard_Slots[1].BitWidth == 32);
    REQUIRE(info.Mainboard_OnBoardDevices.size() == 2);
    // DeviceType 5 is named Ethernet and PortType 16 is named USB.
    CHECK(info.Mainboard_OnBoardDevices[1].Typ == L"Ethernet");
    REQUIRE(info.Mainboard_Connectors.size() == 2);
    CHECK(info.Mainboard_Connectors[1].ConnectorType == L"USB");

    // An update clears what an earlier one found when its source fails.
    RecordedWmiSource broken;
    // A source with no wrapped source where every mainboard class fails, so each read yields an
    // empty table.
    for (const wchar_t* cls :
         {L"Win32_BaseBoard", L"Win32_SystemSlot", L"Win32_OnBoardDevice", L"Win32_PortConnector"})
        broken.RecordFailure(kWmiCimv2, cls);
    TSystemInformation again(&broken);
    // A preset value proves the update overwrites the field rather than keeping it when nothing is
    // read.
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
    // Wine may list no video card, so the resolution checks run only when one was named.
    if (!info.VideoCard_Name.empty()) {
        CHECK(info.Monitor_Resolution.find(L" * ") != std::wstring::npos);
        CHECK(std::is_sorted(info.Monitor_AvailableResolutions.begin(),
                             info.Monitor_AvailableResolutions.end()));
    }
    info.Update_Network();
    CHECK_FALSE(info.Network_HostName.empty());

    const std::wstring serial = TSystemInformation::VolumeSerialText(L"C:\\");
    // Eleven characters with " - " at offsets 4 to 6, that is four characters, the separator and
    // four more.
    CHECK(serial.size() == 11);
    CHECK(serial.substr(4, 3) == L" - ");
}

// A recorded disk table, so that every value of the tree is known: one disk holding this machine's
// drive C: and a letter that names no drive.
TEST_CASE("disks: drive letters with the sizes of this machine's volumes") {
    // Finds the first letter from D to Z whose bit (letter - 'A') is clear in GetLogicalDrives;
    // the loop stops once `unused` is non-zero.
    wchar_t unused = 0;
    for (wchar_t letter = L'D'; letter <= L'Z' && !unused; ++letter)
        unused = (GetLogicalDrives() & (1u << (letter - L'A'))) ? 0 : letter;
    REQUIRE(unused != 0);
    // Builds one Antecedent/Dependent pair of Win32_LogicalDiskToPartition in WMI's reference-path
    // form.
    auto partition = [](int disk, int index, wchar_t letter) {
        return std::vector<std::wstring>{
            L"\\\\PC\\root\\cimv2:Win32_DiskPartition.DeviceID=\"Disk #" + std::to_wstring(disk) +
                L", Partition #" + std::to_wstring(index) + L"\"",
            L"\\\\PC\\root\\cimv2:Win32_LogicalDisk.DeviceID=\"" + std::wstring(1, letter) + L":\""};
    };
    RecordedWmiSource wmi;
    wmi.RecordClass(kWmiCimv2, L"Win32_DiskDrive",
                    WmiTable::FromRows({L"Caption", L"Index", L"DeviceID", L"Model", L"Size"},
                                       {{L"WDC WD20EZRX-00D8PB0", L"0", L"\\\\.\\PHYSICALDRIVE0",
                                         L"WDC WD20EZRX", L"2000398934016"}}));
    // Disk 0 holds C and the unused letter; the E row names disk 1, which Win32_DiskDrive does not
    // list, so it is dropped.
    wmi.RecordClass(
        kWmiCimv2, L"Win32_LogicalDiskToPartition",
        WmiTable::FromRows({L"Antecedent", L"Dependent"},
                           {partition(0, 0, L'C'), partition(0, 1, unused), partition(1, 0, L'E')}));
    TSystemInformation info(&wmi);
    // Three stale entries that the update must replace, not extend.
    std::vector<IdeDisk> disks(3);  // an earlier update's tree
    info.Update_IDE(disks);

    REQUIRE(disks.size() == 1);
    const TTreeData_IDE& disk = disks[0].disk;
    CHECK(disk.IsDisk == 1);
    CHECK(disk.DiskIndex == 0);
    CHECK(disk.Caption == L"WDC WD20EZRX-00D8PB0");
    // The manufacturer comes from the caption's prefix, not from a recorded column.
    CHECK(disk.Manufacturer == L"Western Digital");
    CHECK(disk.Size == 2000398934016);
    REQUIRE(disks[0].drives.size() == 2);
    const TTreeData_IDE& c = disks[0].drives[0];
    std::int64_t freeBytes = -1, totalBytes = -1;
    REQUIRE(GetDriveSpace(L'C', freeBytes, totalBytes));
    CHECK(totalBytes > 0);
    CHECK(c.IsDisk == 0);
    CHECK(c.DriveLetter == L"C");
    CHECK(c.Caption == L"C:");
    CHECK(c.Size == totalBytes);
    // Adding half a MiB before the integer division rounds to the nearest MiB, e.g. 104857600
    // bytes gives "C (100 MB)".
    CHECK(c.Text == L"C (" + std::to_wstring((totalBytes + 512 * 1024) / (1024 * 1024)) + L" MB)");
    const TTreeData_IDE& missing = disks[0].drives[1];
    CHECK(missing.DriveLetter == std::wstring(1, unused));
    CHECK(missing.Size == -1);  // no volume behind the letter
}

TEST_CASE("USB devices through an enumerator") {
    ListedUsb usb;
    UsbNodeInfo stick;
    stick.usbClass = UsbClass::Storage;
    stick.connectionStatus = 1;
    // The manufacturer " ? " and the serial "AA11 " carry spaces, so the expected details show how
    // they are cleaned.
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
    // The hub and the disconnected copy (connectionStatus 0) are left out, so only two of the four
    // nodes are listed.
    usb.nodes = {stick, hub, mouse, gone};

    TSystemInformation info;
    std::vector<UsbBranch> tree;
    CHECK(info.Update_USB(tree, &usb) == 2);
    REQUIRE(tree.size() == 2);
    CHECK(tree[0].product == L"Mouse");  // the last enumerated comes first
    // Details come in the order manufacturer, class, power, version as major.minor, then the
    // serial only when there is one; the mouse's "?" serial gives no serial line.
    CHECK(tree[0].details == std::vector<std::wstring>{L"Manufacturer: Maker", L"Class: Human interface",
                                                       L"Power consumption: 200 mA",
                                                       std::wstring(kUsbVersionCaption) + L"1.1"});
    CHECK(tree[1].details == std::vector<std::wstring>{L"Manufacturer: Unknown/not defined by vendor",
                                                       L"Class: Storage", L"Power consumption: 200 mA",
                                                       std::wstring(kUsbVersionCaption) + L"2.0",
                                                       L"Serialnumber: AA11"});
    // The real enumerator replaces the listed tree and counts what it lists (Wine lists no hubs).
    const int listed = info.Update_USB(tree);
    CHECK(listed == static_cast<int>(tree.size()));
    CHECK(std::none_of(tree.begin(), tree.end(), [](const UsbBranch& b) { return b.product == L"Mouse"; }));
}

TEST_CASE("loaded drivers") {
    TSystemInformation info;
    std::vector<std::wstring> drivers{L"kept"};
    // The call succeeds and leaves the entry already in the vector at the front.
    CHECK(info.Search_Installed_Drivers(drivers));
    CHECK(drivers.front() == L"kept");
}
