// analysis/system_information_wmi.h — the collector's areas that WMI alone answers: installed
// memory, network, video controller, mainboard, processor and the disk tree. Pure: each reads
// through a WmiSource, so tests feed recorded tables. Missing classes, missing columns and values
// of unexpected types leave the cleared value (or the stated fallback); nothing throws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/system_objects/wmi_table.h"

struct THardwareInfo_RAM {
    std::uint32_t Count = 0;
    std::uint32_t Speed = 0;
    std::uint32_t MemoryType = 0;
    std::wstring MemoryType_String;
};

struct TSlot {
    std::wstring Typ;
    std::int32_t BitWidth = 0;
    bool in_Use = false;
};

struct TOnBoardDevice {
    std::wstring Name;
    std::wstring Typ;
    bool in_Use = false;
};

struct TConnectors {
    std::wstring Name;
    std::wstring ConnectorType;
};

struct NetworkInfo {
    std::vector<std::wstring> ipAddresses;
    std::vector<std::wstring> macAddresses;
    std::vector<std::wstring> adapters;
    std::wstring hostName;
    std::wstring domain;
};

struct VideoInfo {
    bool found = false;  // a video controller was listed
    std::wstring name;
    std::wstring chipName;
    std::int64_t ram = 0;
};

// Slots, on-board devices and connectors keep entry 0 empty; the items are entries 1..n.
struct MainboardInfo {
    std::wstring manufacturer;
    std::wstring modell;
    std::wstring serialNumber;
    std::vector<TSlot> slots;
    std::vector<TOnBoardDevice> onBoardDevices;
    std::vector<TConnectors> connectors;
};

struct CpuWmiInfo {
    bool found = false;
    std::uint32_t physicalCount = 1;
    std::wstring name;
    std::wstring socket;
    std::wstring manufacturer;
    std::wstring modellString;
    std::uint32_t currentClockSpeed = 0;
    std::uint32_t voltageTenths = 0;  // CurrentVoltage in tenths of a volt; 0 when unknown
    std::uint32_t l2Cache = 0;
    std::uint32_t l3Cache = 0;
    std::uint32_t coresPhysical = 0;
    std::uint32_t coresLogical = 0;
};

// One node of the disk tree: a disk, or a drive letter below it.
struct TTreeData_IDE {
    std::wstring Text;
    std::uint8_t IsDisk = 0;
    std::int32_t DiskIndex = -1;
    std::wstring Caption;
    std::wstring Manufacturer;
    std::wstring Model;
    std::wstring SerialNumber;
    std::wstring Firmware;
    std::wstring DriveLetter;
    std::int64_t Size = 0;
    bool SmartSupported = true;
    bool SmartActive = true;
    std::int32_t Cylinders = 0;
    std::int32_t TracksPerCylinder = 0;
    std::int32_t SectorsPerTrack = 0;
    std::int32_t BytesPerSector = 0;
};

struct IdeDisk {
    TTreeData_IDE disk;
    std::vector<TTreeData_IDE> drives;  // one per drive letter, in letter order
};

// What a disk node draws: its text, " - ", the size in whole MiB and " MB".
std::wstring IdeDiskDrawText(const TTreeData_IDE& disk);

THardwareInfo_RAM ReadHardwareRam(WmiSource& wmi);
NetworkInfo ReadNetwork(WmiSource& wmi);
VideoInfo ReadVideoController(WmiSource& wmi);
MainboardInfo ReadMainboard(WmiSource& wmi);
CpuWmiInfo ReadProcessor(WmiSource& wmi);
// `volumeBytes` gives the total bytes of a drive letter's volume (-1 when unknown).
std::vector<IdeDisk> ReadDiskTree(WmiSource& wmi, const std::function<std::int64_t(wchar_t)>& volumeBytes);
