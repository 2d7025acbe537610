// analysis/system_information_wmi.cpp — collector areas read from WMI.
#include "analysis/system_information_wmi.h"

#include <cwctype>

#include "analysis/smart_engine.h"
#include "analysis/smart_health.h"
#include "analysis/system_information_rules.h"
#include "analysis/text_helpers.h"
#include "core/number_text.h"

namespace {

// A class's table; a failed read counts as an empty table.
WmiTable ReadTable(WmiSource& wmi, std::wstring_view className) {
    // WmiReadClass returns a negative count on failure; that case gives a fresh empty table, so
    // callers see zero properties and zero instances.
    int instances = 0;
    WmiTable table;
    if (WmiReadClass(wmi, className, instances, table) < 0)
        return WmiTable();
    return table;
}

// Only values that parse and fit 0..UINT32_MAX pass; "NULL", "-5" or "4294967296" all give 0.
std::uint32_t Unsigned(const std::wstring& text) {
    const auto value = ParseInt64(text);
    return value && *value >= 0 && *value <= UINT32_MAX ? static_cast<std::uint32_t>(*value) : 0;
}

// The cell of a named column of row 1 (the first instance); empty without the column.
std::wstring First(const WmiTable& t, std::wstring_view column) {
    // Column indexes are 1-based; a result of 0 or less means the column is absent.
    const int c = WmiFindColumn(t, column);
    return c > 0 ? t.Cell(1, c) : std::wstring();
}

}  // namespace

std::wstring IdeDiskDrawText(const TTreeData_IDE& disk) {
    // Integer division truncates: 500105249280 bytes / 1048576 = 476937 MB.
    return disk.Text + L" - " + std::to_wstring(disk.Size / (1024 * 1024)) + L" MB";
}

THardwareInfo_RAM ReadHardwareRam(WmiSource& wmi) {
    THardwareInfo_RAM ram;
    int instances = 0;
    WmiTable t;
    // A result of 0 returns the cleared record; a negative result (failure) sets Count 0 and still
    // reads the fields from `t` as it came back.
    const int properties = WmiReadClass(wmi, L"Win32_PhysicalMemory", instances, t);
    if (properties == 0)
        return ram;
    // Count is the number of modules; speed and type come from the first module only.
    ram.Count = properties < 0 ? 0 : static_cast<std::uint32_t>(instances);
    ram.Speed = Unsigned(First(t, L"Speed"));
    ram.MemoryType = Unsigned(First(t, L"MemoryType"));
    // The test shows type 24 named Unknown.
    ram.MemoryType_String = MemoryTypeName(ram.MemoryType);
    return ram;
}

NetworkInfo ReadNetwork(WmiSource& wmi) {
    NetworkInfo net;
    const WmiTable adapters = ReadTable(wmi, L"Win32_NetworkAdapter");
    if (adapters.PropertyCount() > 0 && adapters.InstanceCount() > 0) {
        // PhysicalAdapter is optional; AdapterLine is told whether the column exists along with
        // its cell.
        const int physical = WmiFindColumn(adapters, L"PhysicalAdapter");
        const int description = WmiFindColumn(adapters, L"Description");
        const int mac = WmiFindColumn(adapters, L"MACAddress");
        // A missing Description column skips the loop entirely; rows reading "NULL" are dropped.
        for (int row = 1; description > 0 && row <= adapters.InstanceCount(); ++row) {
            const std::wstring text = adapters.Cell(row, description);
            if (!IsNullText(text))
                net.adapters.push_back(AdapterLine(text, physical > 0, adapters.Cell(row, physical)));
        }
        // MAC addresses are collected in a pass of their own, so a row without a description can
        // still give one; FirstAddress takes the first address of the cell, and an empty result is
        // dropped.
        for (int row = 1; mac > 0 && row <= adapters.InstanceCount(); ++row) {
            const std::wstring text = adapters.Cell(row, mac);
            if (IsNullText(text))
                continue;
            if (std::wstring address = FirstAddress(text); !address.empty())
                net.macAddresses.push_back(std::move(address));
        }
    }
    const WmiTable configurations = ReadTable(wmi, L"Win32_NetworkAdapterConfiguration");
    const int ip = WmiFindColumn(configurations, L"IPAddress");
    for (int row = 1; ip > 0 && row <= configurations.InstanceCount(); ++row) {
        const std::wstring text = configurations.Cell(row, ip);
        if (IsNullText(text))
            continue;
        if (std::wstring address = FirstAddress(text); !address.empty())
            net.ipAddresses.push_back(std::move(address));
    }
    std::wstring value;
    // A value is taken only when WmiReadValue returns 1; with two Name rows it returns something
    // else and the host name stays empty.
    if (WmiReadValue(wmi, L"SELECT Domain FROM Win32_ComputerSystem", L"Domain", value) == 1)
        net.domain = value;
    if (WmiReadValue(wmi, L"SELECT Name FROM Win32_ComputerSystem", L"Name", value) == 1)
        net.hostName = value;
    return net;
}

VideoInfo ReadVideoController(WmiSource& wmi) {
    VideoInfo video;
    const WmiTable t = ReadTable(wmi, L"Win32_VideoController");
    if (t.PropertyCount() == 0 || t.InstanceCount() == 0)
        return video;
    // Any listed controller sets `found`, but only the first row's values are kept.
    video.found = true;
    video.name = First(t, L"Caption");
    video.chipName = First(t, L"VideoProcessor");
    // An unparsable cell such as "NULL" gives 0.
    video.ram = ParseInt64(First(t, L"AdapterRAM")).value_or(0);
    // The adapter memory arrives as a signed 32-bit number: 2 GiB shows as -2147483648.
    if (video.ram < -1)
        video.ram = -video.ram;
    return video;
}

MainboardInfo ReadMainboard(WmiSource& wmi) {
    MainboardInfo board;
    const WmiTable base = ReadTable(wmi, L"Win32_BaseBoard");
    // A failed read gives an empty table, so these become empty strings rather than keeping an
    // earlier update's values.
    board.manufacturer = First(base, L"Manufacturer");
    board.modell = First(base, L"Product");
    board.serialNumber = First(base, L"SerialNumber");

    const WmiTable slots = ReadTable(wmi, L"Win32_SystemSlot");
    const int designation = WmiFindColumn(slots, L"SlotDesignation");
    const int width = WmiFindColumn(slots, L"MaxDataWidth");
    const int usage = WmiFindColumn(slots, L"CurrentUsage");
    // All three columns must exist, or the slot list stays empty; the vector gets n + 1 entries
    // with entry 0 left default.
    if (designation > 0 && width > 0 && usage > 0) {
        board.slots.resize(static_cast<std::size_t>(slots.InstanceCount()) + 1);
        for (int i = 1; i <= slots.InstanceCount(); ++i) {
            TSlot& slot = board.slots[static_cast<std::size_t>(i)];
            const std::wstring name = slots.Cell(i, designation);
            // The type is the designation up to its first underscore: "PCIEX16_1" gives "PCIEX16",
            // and "PCI1" without one stays whole.
            slot.Typ = name.substr(0, name.find(L'_'));
            // Comparing the optional with 4 is false when the cell does not parse, so "x" counts
            // as not in use.
            slot.in_Use = ParseInt64(slots.Cell(i, usage)) == 4;
            // The tests show widths 2 → 32, 3 → 64, and 0 or 9 → 8 bits.
            slot.BitWidth = SlotBitWidth(ParseInt64(slots.Cell(i, width)).value_or(0));
        }
    }

    const WmiTable devices = ReadTable(wmi, L"Win32_OnBoardDevice");
    const int description = WmiFindColumn(devices, L"Description");
    const int enabled = WmiFindColumn(devices, L"Enabled");
    const int type = WmiFindColumn(devices, L"DeviceType");
    if (description > 0 && enabled > 0 && type > 0) {
        board.onBoardDevices.resize(static_cast<std::size_t>(devices.InstanceCount()) + 1);
        for (int i = 1; i <= devices.InstanceCount(); ++i) {
            TOnBoardDevice& device = board.onBoardDevices[static_cast<std::size_t>(i)];
            device.Name = devices.Cell(i, description);
            // Compared in upper case, so both "true" and "True" mean in use.
            device.in_Use = UpperCase(devices.Cell(i, enabled)) == L"TRUE";
            // An unparsable type falls back to 2, which the test shows named Unknown.
            device.Typ = OnBoardDeviceTypeName(ParseInt64(devices.Cell(i, type)).value_or(2));
        }
    }

    const WmiTable ports = ReadTable(wmi, L"Win32_PortConnector");
    const int reference = WmiFindColumn(ports, L"InternalReferenceDesignator");
    const int portType = WmiFindColumn(ports, L"PortType");
    if (reference > 0 && portType > 0) {
        board.connectors.resize(static_cast<std::size_t>(ports.InstanceCount()) + 1);
        for (int i = 1; i <= ports.InstanceCount(); ++i) {
            TConnectors& connector = board.connectors[static_cast<std::size_t>(i)];
            connector.Name = ports.Cell(i, reference);
            // An unparsable type falls back to 0; the test shows it, and 40, named None.
            connector.ConnectorType = PortTypeName(ParseInt64(ports.Cell(i, portType)).value_or(0));
        }
    }
    return board;
}

CpuWmiInfo ReadProcessor(WmiSource& wmi) {
    CpuWmiInfo cpu;
    const WmiTable t = ReadTable(wmi, L"Win32_Processor");
    if (t.PropertyCount() == 0 || t.InstanceCount() == 0)
        return cpu;
    cpu.found = true;
    // Each instance counts as one physical processor; with one instance the default of 1 stays,
    // and every other field comes from the first row.
    if (t.InstanceCount() > 1)
        cpu.physicalCount = static_cast<std::uint32_t>(t.InstanceCount());
    cpu.name = First(t, L"Name");
    cpu.socket = First(t, L"SocketDesignation");
    cpu.manufacturer = First(t, L"Manufacturer");
    cpu.modellString = First(t, L"Description");
    cpu.currentClockSpeed = Unsigned(First(t, L"CurrentClockSpeed"));
    cpu.voltageTenths = Unsigned(First(t, L"CurrentVoltage"));
    cpu.l2Cache = Unsigned(First(t, L"L2CacheSize"));
    cpu.l3Cache = Unsigned(First(t, L"L3CacheSize"));
    cpu.coresPhysical = Unsigned(First(t, L"NumberOfCores"));
    // A missing column leaves 0.
    cpu.coresLogical = Unsigned(First(t, L"NumberOfLogicalProcessors"));
    return cpu;
}

std::vector<IdeDisk> ReadDiskTree(WmiSource& wmi, const std::function<std::int64_t(wchar_t)>& volumeBytes) {
    std::vector<IdeDisk> tree;
    const WmiTable disks = ReadTable(wmi, L"Win32_DiskDrive");
    // Without disk rows the partition and media tables are never read.
    if (disks.PropertyCount() <= 0 || disks.InstanceCount() <= 0)
        return tree;
    const WmiTable partitions = ReadTable(wmi, L"Win32_LogicalDiskToPartition");
    const WmiTable media = ReadTable(wmi, L"Win32_PhysicalMedia");
    const int caption = WmiFindColumn(disks, L"Caption");
    const int tag = WmiFindColumn(media, L"Tag");
    const int serial = WmiFindColumn(media, L"SerialNumber");
    const int deviceId = WmiFindColumn(disks, L"DeviceID");
    // Distinguishes two cases: an absent column gives `missing`, a present but unparsable cell
    // gives `fallback`, so BytesPerSector "NULL" becomes 512 while a missing column gives 0.
    auto number = [&](int row, const wchar_t* column, std::int32_t fallback, std::int32_t missing) {
        const int c = WmiFindColumn(disks, column);
        return c > 0 ? ParseInt32(disks.Cell(row, c)).value_or(fallback) : missing;
    };
    // Rows with an empty caption are skipped, so tree positions need not match table rows.
    for (int row = 1; caption > 0 && row <= disks.InstanceCount(); ++row) {
        const std::wstring text = disks.Cell(row, caption);
        if (text.empty())
            continue;
        IdeDisk& node = tree.emplace_back();
        TTreeData_IDE& d = node.disk;
        d.Text = d.Caption = text;
        d.IsDisk = 1;
        d.DiskIndex = number(row, L"Index", -1, -1);
        d.BytesPerSector = number(row, L"BytesPerSector", 512, 0);
        d.SectorsPerTrack = number(row, L"SectorsPerTrack", 63, 0);
        d.Cylinders = number(row, L"TotalCylinders", 0, 0);
        d.TracksPerCylinder = number(row, L"TracksPerCylinder", 0, 0);
        const int model = WmiFindColumn(disks, L"Model");
        d.Model = model > 0 ? disks.Cell(row, model) : std::wstring();
        const int size = WmiFindColumn(disks, L"Size");
        // An unparsable size such as "garbage" gives 0.
        d.Size = size > 0 ? ParseInt64(disks.Cell(row, size)).value_or(0) : 0;
        const int firmware = WmiFindColumn(disks, L"FirmwareRevision");
        d.Firmware = firmware > 0 ? disks.Cell(row, firmware) : std::wstring();
        // Without a FirmwareRevision value the firmware is taken from the PNPDeviceID text, e.g.
        // "...01.01A01\5&1" gives "01.01A01".
        if (d.Firmware.empty()) {
            const int pnp = WmiFindColumn(disks, L"PNPDeviceID");
            d.Firmware = pnp > 0 ? FirmwareFromDeviceId(disks.Cell(row, pnp)) : std::wstring();
        }
        // The media row is matched by comparing DeviceID with Tag in upper case, so
        // "\\.\physicaldrive1" matches; the first match wins.
        if (deviceId > 0 && tag > 0) {
            const std::wstring device = UpperCase(disks.Cell(row, deviceId));
            for (int m = 1; m <= media.InstanceCount(); ++m) {
                if (UpperCase(media.Cell(m, tag)) == device) {
                    if (serial > 0)
                        d.SerialNumber = DecodeSerialNumber(media.Cell(m, serial));
                    break;
                }
            }
        }
        d.Manufacturer = ManufacturerFromCaption(text);
        // Letters come only for a known index and a non-empty partition table; DriveLettersOfDisk
        // must match the exact disk number, so "Disk #10" is not disk 1.
        const std::wstring letters = d.DiskIndex != -1 && partitions.InstanceCount() > 0
                                         ? DriveLettersOfDisk(partitions, d.DiskIndex)
                                         : L"";
        for (wchar_t letter : letters) {
            // Each drive starts as a copy of its disk, so model, serial and firmware carry over
            // before the drive's own fields replace the rest.
            TTreeData_IDE drive = d;
            drive.Caption = std::wstring(1, letter) + L":";
            drive.IsDisk = 0;
            drive.DiskIndex = -1;
            drive.DriveLetter = std::wstring(1, letter);
            // Without a callback the size is -1.
            drive.Size = volumeBytes ? volumeBytes(letter) : -1;
            // The size in MiB is rounded half-even, e.g. 104857600 bytes gives "C (100 MB)".
            drive.Text = drive.DriveLetter + L" (" +
                         std::to_wstring(RoundHalfEven(static_cast<double>(drive.Size) / (1024.0 * 1024.0))) +
                         L" MB)";
            node.drives.push_back(std::move(drive));
        }
    }
    return tree;
}
