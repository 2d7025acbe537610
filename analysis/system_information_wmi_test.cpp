// Tests of the collector's WMI areas over recorded tables, including the classes Wine lacks and
// values of unexpected types.
#include "analysis/system_information_wmi.h"

#include <doctest/doctest.h>

namespace {

// Records a class table in the cimv2 namespace; recording a class again replaces its earlier
// table, which the later re-records rely on.
void Record(RecordedWmiSource& wmi,
            std::wstring_view cls,
            std::vector<std::wstring> names,
            std::vector<std::vector<std::wstring>> rows) {
    wmi.RecordClass(kWmiCimv2, cls, WmiTable::FromRows(std::move(names), std::move(rows)));
}

}  // namespace

TEST_CASE("installed memory") {
    RecordedWmiSource wmi;
    // Two modules make Count 2, while speed and type come from the first.
    Record(wmi, L"Win32_PhysicalMemory", {L"Speed", L"MemoryType"}, {{L"1333", L"24"}, {L"1333", L"24"}});
    THardwareInfo_RAM ram = ReadHardwareRam(wmi);
    CHECK(ram.Count == 2);
    CHECK(ram.Speed == 1333);
    CHECK(ram.MemoryType_String == L"Unknown");

    // Values of the wrong type read as 0, and type 0 is also named Unknown.
    Record(wmi, L"Win32_PhysicalMemory", {L"Speed", L"MemoryType"}, {{L"NULL", L"<CIM Object>"}});
    ram = ReadHardwareRam(wmi);
    CHECK(ram.Count == 1);
    CHECK(ram.Speed == 0);
    CHECK(ram.MemoryType_String == L"Unknown");

    RecordedWmiSource none;
    none.RecordFailure(kWmiCimv2, L"Win32_PhysicalMemory");
    // A failed class read leaves Count 0.
    CHECK(ReadHardwareRam(none).Count == 0);
}

TEST_CASE("network") {
    RecordedWmiSource wmi;
    // The rows cover a physical adapter, a NULL description, a NULL and an empty MAC, and a MAC
    // padded with spaces.
    Record(wmi, L"Win32_NetworkAdapter", {L"Description", L"PhysicalAdapter", L"MACAddress"},
           {{L"Intel(R) Ethernet", L"True", L"00:11:22:33:44:55"},
            {L"VirtualBox Host-Only", L"True", L"NULL"},
            {L"NULL", L"False", L""},
            {L"WAN Miniport", L"False", L" 0A:0B:0C:0D:0E:0F "}});
    Record(wmi, L"Win32_NetworkAdapterConfiguration", {L"IPAddress"},
           {{L"192.168.1.20|fe80::1"}, {L"NULL"}, {L"10.0.0.2"}});
    // Recorded by query text, because WmiReadValue runs a query rather than reading a class.
    wmi.RecordQuery(kWmiCimv2, L"SELECT Domain FROM Win32_ComputerSystem",
                    WmiTable::FromRows({L"Domain"}, {{L"WORKGROUP"}}));
    wmi.RecordQuery(kWmiCimv2, L"SELECT Name FROM Win32_ComputerSystem",
                    WmiTable::FromRows({L"Name"}, {{L"PC1"}, {L"PC2"}}));  // two answers: none taken
    const NetworkInfo net = ReadNetwork(wmi);
    CHECK(net.adapters == std::vector<std::wstring>{L"Physical Adapter: Intel(R) Ethernet",
                                                    L"VirtualBox Host-Only", L"WAN Miniport"});
    CHECK(net.macAddresses == std::vector<std::wstring>{L"00:11:22:33:44:55", L"0A:0B:0C:0D:0E:0F"});
    CHECK(net.ipAddresses == std::vector<std::wstring>{L"192.168.1.20", L"10.0.0.2"});
    CHECK(net.domain == L"WORKGROUP");
    CHECK(net.hostName.empty());
}

TEST_CASE("video controller") {
    struct Case {
        std::wstring ram;
        std::int64_t bytes;
    };
    // Cases: the signed wrap of 2 GiB, -1 kept as is, a plain value, and NULL read as 0; the
    // second GPU never affects the result.
    const Case cases[] = {
        {L"-2147483648", 2147483648LL}, {L"-1", -1}, {L"268435456", 268435456}, {L"NULL", 0}};
    for (const Case& c : cases) {
        RecordedWmiSource wmi;
        Record(wmi, L"Win32_VideoController", {L"Caption", L"VideoProcessor", L"AdapterRAM"},
               {{L"First GPU", L"Chip A", c.ram}, {L"Second GPU", L"Chip B", L"1"}});
        const VideoInfo video = ReadVideoController(wmi);
        CHECK(video.found);
        CHECK(video.name == L"First GPU");
        CHECK(video.chipName == L"Chip A");
        CHECK(video.ram == c.bytes);
    }
    RecordedWmiSource empty;
    // A table with a column but no rows counts as no controller.
    Record(empty, L"Win32_VideoController", {L"Caption"}, {});
    CHECK_FALSE(ReadVideoController(empty).found);
}

TEST_CASE("mainboard with slots, on-board devices and ports") {
    RecordedWmiSource wmi;
    Record(wmi, L"Win32_BaseBoard", {L"Manufacturer", L"Product", L"SerialNumber"},
           {{L"ASUSTeK", L"P8P67", L"MB-1"}});
    Record(wmi, L"Win32_SystemSlot", {L"SlotDesignation", L"MaxDataWidth", L"CurrentUsage"},
           {{L"PCIEX16_1", L"3", L"4"}, {L"PCI1", L"0", L"3"}, {L"AGP", L"9", L"x"}});
    Record(wmi, L"Win32_OnBoardDevice", {L"Description", L"Enabled", L"DeviceType"},
           {{L"Onboard LAN", L"true", L"5"}, {L"Onboard Sound", L"False", L"garbage"}});
    Record(wmi, L"Win32_PortConnector", {L"InternalReferenceDesignator", L"PortType"},
           {{L"USB1", L"16"}, {L"COM1", L"40"}, {L"X", L"NULL"}});
    const MainboardInfo board = ReadMainboard(wmi);
    CHECK(board.manufacturer == L"ASUSTeK");
    CHECK(board.modell == L"P8P67");
    CHECK(board.serialNumber == L"MB-1");
    // Three slot rows plus the empty entry 0.
    REQUIRE(board.slots.size() == 4);
    CHECK(board.slots[0].Typ.empty());
    CHECK(board.slots[1].Typ == L"PCIEX16");
    CHECK(board.slots[1].BitWidth == 64);
    CHECK(board.slots[1].in_Use);
    CHECK(board.slots[2].BitWidth == 8);
    CHECK_FALSE(board.slots[2].in_Use);
    // An unknown width (9) is shown as 8 bits, as is 0.
    CHECK(board.slots[3].BitWidth == 8);
    REQUIRE(board.onBoardDevices.size() == 3);
    CHECK(board.onBoardDevices[1].Typ == L"Ethernet");
    CHECK(board.onBoardDevices[1].in_Use);
    CHECK(board.onBoardDevices[2].Typ == L"Unknown");
    REQUIRE(board.connectors.size() == 4);
    CHECK(board.connectors[1].ConnectorType == L"USB");
    CHECK(board.connectors[2].ConnectorType == L"None");
    CHECK(board.connectors[3].ConnectorType == L"None");

    // A slot table without CurrentUsage gives no slots at all.
    Record(wmi, L"Win32_SystemSlot", {L"SlotDesignation", L"MaxDataWidth"}, {{L"PCI1", L"2"}});
    CHECK(ReadMainboard(wmi).slots.empty());
}

TEST_CASE("processor") {
    RecordedWmiSource wmi;
    // Two identical rows, and no NumberOfLogicalProcessors column.
    Record(wmi, L"Win32_Processor",
           {L"Name", L"SocketDesignation", L"Manufacturer", L"Description", L"CurrentClockSpeed",
            L"CurrentVoltage", L"L2CacheSize", L"L3CacheSize", L"NumberOfCores"},
           {{L"Intel Core i7", L"LGA1155", L"GenuineIntel", L"x64 Family 6", L"3400", L"12", L"1024", L"8192",
             L"4"},
            {L"Intel Core i7", L"LGA1155", L"GenuineIntel", L"x64 Family 6", L"3400", L"12", L"1024", L"8192",
             L"4"}});
    const CpuWmiInfo cpu = ReadProcessor(wmi);
    CHECK(cpu.found);
    CHECK(cpu.physicalCount == 2);
    CHECK(cpu.currentClockSpeed == 3400);
    CHECK(cpu.voltageTenths == 12);
    CHECK(cpu.l3Cache == 8192);
    CHECK(cpu.coresPhysical == 4);
    CHECK(cpu.coresLogical == 0);  // column missing on older Windows
}

TEST_CASE("disk tree with letters, serials and firmware") {
    RecordedWmiSource wmi;
    // Rows: a full disk, one with an empty caption, and a card reader whose index is NULL and
    // whose size is not a number.
    Record(wmi, L"Win32_DiskDrive",
           {L"Caption", L"Index", L"DeviceID", L"Model", L"Size", L"BytesPerSector", L"SectorsPerTrack",
            L"TotalCylinders", L"TracksPerCylinder", L"PNPDeviceID"},
           {{L"WDC WD5000AAKS-00V1A0", L"1", L"\\\\.\\PHYSICALDRIVE1", L"WDC WD5000AAKS", L"500105249280",
             L"NULL", L"63", L"60801", L"255", L"IDE\\DISKWDC___________01.01A01\\5&1"},
            {L"", L"2", L"x", L"", L"", L"", L"", L"", L"", L""},
            {L"Card Reader", L"NULL", L"\\\\.\\PHYSICALDRIVE3", L"", L"garbage", L"", L"", L"", L"", L""}});
    // Disk 1 gets C and D; a Dependent without a letter gives none, and the Disk #10 row must not
    // attach to disk 1.
    Record(wmi, L"Win32_LogicalDiskToPartition", {L"Antecedent", L"Dependent"},
           {{L"x=\"Disk #1, Partition #0\"", L"y=\"C:\""},
            {L"x=\"Disk #1, Partition #1\"", L"y=\"D:\""},
            {L"x=\"Disk #1, Partition #2\"", L"no letter"},
            {L"x=\"Disk #10, Partition #0\"", L"y=\"Z:\""}});
    // The tag is written in lower case to exercise the case-insensitive match.
    Record(wmi, L"Win32_PhysicalMedia", {L"Tag", L"SerialNumber"},
           {{L"\\\\.\\physicaldrive1", L"57442d5743415635313233343536373839303132"}});
    const auto tree =
        ReadDiskTree(wmi, [](wchar_t letter) -> std::int64_t { return letter == L'C' ? 104857600 : -1; });
    // The empty-caption row is skipped, leaving two disks.
    REQUIRE(tree.size() == 2);
    const TTreeData_IDE& disk = tree[0].disk;
    CHECK(disk.Manufacturer == L"Western Digital");
    CHECK(disk.SerialNumber == L"WD-WCAV5123456789012");
    CHECK(disk.Firmware == L"01.01A01");
    CHECK(disk.BytesPerSector == 512);  // not numeric
    CHECK(disk.SectorsPerTrack == 63);
    CHECK(disk.Cylinders == 60801);
    CHECK(disk.Size == 500105249280);
    // 500105249280 / 1048576 truncates to 476937.
    CHECK(IdeDiskDrawText(disk) == L"WDC WD5000AAKS-00V1A0 - 476937 MB");
    REQUIRE(tree[0].drives.size() == 2);
    CHECK(tree[0].drives[0].Text == L"C (100 MB)");
    CHECK(tree[0].drives[0].DiskIndex == -1);
    CHECK(tree[0].drives[0].Model == L"WDC WD5000AAKS");
    CHECK(tree[0].drives[1].DriveLetter == L"D");
    // A NULL index gives -1, so the card reader gets no letters, and its unparsable size gives 0.
    CHECK(tree[1].disk.DiskIndex == -1);
    CHECK(tree[1].disk.Size == 0);
    CHECK(tree[1].drives.empty());
}
