// analysis/system_information.h — TSystemInformation, the collector of hardware and software
// facts: one update per area, each clearing its fields before filling them again, so a failed
// source leaves empty texts and zeros, never values of an earlier run. Runs on the caller's
// thread and shows nothing. WMI comes through a WmiSource (the real one by default).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/system_information_wmi.h"
#include "analysis/usb_devices.h"
#include "core/com_ptr.h"

class TSystemInformation {
public:
    // Initialises COM for the calling thread and reads WMI through `wmi`, or through the real
    // WMI of this machine when none is given.
    explicit TSystemInformation(WmiSource* wmi = nullptr);
    ~TSystemInformation();
    TSystemInformation(const TSystemInformation&) = delete;
    TSystemInformation& operator=(const TSystemInformation&) = delete;

    void Update_OS();
    void Update_Memory();
    void Update_Hardware_RAM();
    void Update_Network();
    void Update_Display();
    void Update_Mainboard();
    void Update_CPU();
    // Adds the full path of every loaded kernel module; always true.
    bool Search_Installed_Drivers(std::vector<std::wstring>& Liste);
    // Refills `tree` with one branch per connected USB device (the last enumerated first) and
    // returns the number of devices.
    int Update_USB(std::vector<UsbBranch>& tree, UsbEnumerator* enumerator = nullptr);
    // Refills `tree` with the disks and their drive letters.
    void Update_IDE(std::vector<IdeDisk>& tree);
    // "XXXX - XXXX" of a drive root such as "C:\"; "0000 - 0000" when the volume cannot be read.
    static std::wstring VolumeSerialText(const std::wstring& rootPath);

    MEMORYSTATUSEX Memory{};
    OSVERSIONINFOEXW OS{};
    bool OS_UAC_Active = false;
    bool OS_Virtualization_Active = false;
    std::wstring OS_Username;
    std::wstring OS_MachineName;
    std::wstring OS_FullWindowsVersionText;
    std::wstring OS_RegisteredOwner;
    std::wstring OS_RegisteredOrganization;
    std::wstring OS_ProductID;
    std::int64_t OS_BootTime = 0;       // local time, seconds since 1970-01-01
    std::int64_t OS_InstalledTime = 0;  // local time, seconds since 1970-01-01
    THardwareInfo_RAM Hardware_RAM;
    std::vector<std::wstring> Network_IP_Addresses;
    std::vector<std::wstring> Network_MAC_Addresses;
    std::vector<std::wstring> Network_Adapters;
    std::wstring Network_HostName;
    std::wstring Network_Domain;
    std::wstring VideoCard_Name;
    std::int64_t VideoCard_RAM = 0;
    std::wstring VideoCard_ChipName;
    std::wstring Monitor_Resolution;
    std::wstring Monitor_PhysicalSize;
    std::uint32_t Monitor_ManufacturerYear = 0;
    std::uint32_t Monitor_ManufacturerWeek = 0;
    std::uint32_t Monitor_DPI = 0;
    std::uint32_t Monitor_RefreshRate = 0;
    std::vector<std::wstring> Monitor_AvailableResolutions;  // sorted as text, no duplicates
    std::wstring Mainboard_Manufacturer;
    std::wstring Mainboard_Modell;
    std::wstring Mainboard_SN;
    std::vector<TSlot> Mainboard_Slots;
    std::vector<TOnBoardDevice> Mainboard_OnBoardDevices;
    std::vector<TConnectors> Mainboard_Connectors;
    std::uint32_t CPU_PhysicalCPUCount = 1;
    std::wstring CPU_Name;
    std::wstring CPU_Socket;
    std::wstring CPU_Manufacturer;
    std::wstring CPU_ModellString;
    std::uint32_t CPU_CurrentClockSpeed = 0;
    std::wstring CPU_CurrentVoltage;
    std::uint32_t CPU_L2Cache = 0;
    std::uint32_t CPU_L3Cache = 0;
    std::uint32_t CPU_Cores_Physical = 0;
    std::uint32_t CPU_Cores_Logical = 0;
    std::vector<std::wstring> CPU_Features;
    bool CPU_CPUIDSupported = true;  // false: the processor has no CPUID, CPU_Features stays empty

private:
    ComApartment com_;
    std::unique_ptr<WmiSource> ownWmi_;
    WmiSource* wmi_;
};

// The local time now as seconds since 1970-01-01.
std::int64_t LocalSecondsNow();
// Milliseconds since Windows started, without the 49.7-day wrap of the 32-bit tick count.
std::uint64_t UptimeMilliseconds();
