// analysis/system_information.cpp — the collector's updates that read Windows itself (version,
// registry, memory, display, EDID, loaded drivers); the WMI areas come from
// system_information_wmi.cpp.
#include "analysis/system_information.h"

#include <algorithm>
#include <array>
#include <set>

#include "analysis/cpu_features.h"
#include "analysis/system_information_rules.h"
#include "analysis/text_helpers.h"
#include "analysis/usb_devices_win.h"
#include "core/debug_log.h"
#include "core/files.h"
#include "core/proc_binding.h"
#include "core/registry.h"
#include "platform/system_objects/wmi.h"

namespace {

constexpr wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr wchar_t kPoliciesSystemKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr wchar_t kDisplayEnumKey[] = L"SYSTEM\\CurrentControlSet\\Enum\\DISPLAY";

// A CurrentVersion value with TrimText applied; empty when it cannot be read.
std::wstring TrimmedRegText(const wchar_t* name) {
    return TrimText(RegReadString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, name));
}

// Suits getters of the GetUserNameW shape; a failure, including a 1024-character buffer that is
// too small, gives an empty name.
std::wstring NameFrom(BOOL(WINAPI* get)(LPWSTR, LPDWORD)) {
    std::array<wchar_t, 1024> buffer{};
    DWORD size = static_cast<DWORD>(buffer.size());
    if (!get(buffer.data(), &size))
        return {};
    return buffer.data();
}

// The user's number format with two decimals (thousands separators included).
std::wstring LocaleNumber(double value) {
    // GetNumberFormatW takes a plain number string, so the value is printed with two decimals
    // first. If the locale format fails, that plain text is returned.
    wchar_t plain[64];
    swprintf(plain, 64, L"%.2f", value);
    wchar_t formatted[64];
    if (::GetNumberFormatW(LOCALE_USER_DEFAULT, 0, plain, nullptr, formatted, 64) > 0)
        return formatted;
    return plain;
}

using QuerySystemInformation = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);

}  // namespace

std::int64_t LocalSecondsNow() {
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    FILETIME asFile{};
    ::SystemTimeToFileTime(&local, &asFile);
    // FILETIME of the local time, in 100 ns ticks.
    const std::uint64_t ticks = (std::uint64_t{asFile.dwHighDateTime} << 32) | asFile.dwLowDateTime;
    constexpr std::uint64_t kTicksTo1970 = 116444736000000000ull;                   // 100 ns units from 1601
    // Adding 5,000,000 ticks (half a second) before dividing rounds to the nearest second, so 12.6
    // s becomes 13.
    return static_cast<std::int64_t>((ticks - kTicksTo1970 + 5000000) / 10000000);  // rounded
}

std::uint64_t UptimeMilliseconds() {
    // GetTickCount64 exists from Vista on; before it the kernel's boot time answers, as the
    // 32-bit tick count wraps after 49.7 days.
    using TickCount64 = ULONGLONG(WINAPI*)();
    const auto tickCount64 = BindProc<TickCount64>(L"kernel32.dll", "GetTickCount64");
    if (tickCount64)
        return tickCount64();
    // Layout of the time-of-day answer: boot and current time are in 100 ns units.
    struct TimeOfDay {
        LARGE_INTEGER bootTime, currentTime, timeZoneBias;
        ULONG timeZoneId, reserved;
        ULONGLONG bootTimeBias, sleepTimeBias;
    } info{};
    const auto query = BindProc<QuerySystemInformation>(L"ntdll.dll", "NtQuerySystemInformation");
    constexpr ULONG kSystemTimeOfDayInformation = 3;
    // The answer is used only when the call succeeds and the current time lies after boot;
    // otherwise the wrapping 32-bit tick count is the last resort.
    if (query && query(kSystemTimeOfDayInformation, &info, sizeof(info), nullptr) >= 0 &&
        info.currentTime.QuadPart > info.bootTime.QuadPart)
        return static_cast<std::uint64_t>(info.currentTime.QuadPart - info.bootTime.QuadPart) / 10000;
    return ::GetTickCount();
}

// com_ is declared before wmi_ and ownWmi_, so COM is initialised on this thread before a real WMI
// source is made.
TSystemInformation::TSystemInformation(WmiSource* wmi) : com_(COINIT_APARTMENTTHREADED), wmi_(wmi) {
    if (!wmi_) {
        ownWmi_ = std::make_unique<ComWmiSource>();
        wmi_ = ownWmi_.get();
    }
}

TSystemInformation::~TSystemInformation() {
    ownWmi_.reset();  // release the WMI connections while COM is still initialised
}

void TSystemInformation::Update_OS() {
    OS = {};
    // The size of the extended structure tells GetVersionExW to fill the extended fields too.
    OS.dwOSVersionInfoSize = sizeof(OS);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&OS));
#pragma GCC diagnostic pop
    OS_FullWindowsVersionText.clear();
    const std::wstring product = TrimmedRegText(L"ProductName");
    std::wstring caption;
    // WMI is asked for the caption only when the registry has no product name.
    if (product.empty())
        WmiReadValue(*wmi_, L"SELECT * FROM Win32_OperatingSystem", L"Caption", caption);
    OS_FullWindowsVersionText = WindowsVersionText(product, TrimmedRegText(L"CurrentType"), caption,
                                                   OS.dwMajorVersion, OS.dwMinorVersion);

    OS_RegisteredOwner = RegReadString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"RegisteredOwner");
    OS_RegisteredOrganization =
        RegReadString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"RegisteredOrganization");
    OS_ProductID = RegReadString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"ProductId");
    OS_Username = NameFrom(::GetUserNameW);
    OS_MachineName = NameFrom(::GetComputerNameW);

    // From major version 6, UAC and virtualization count as on; only a policy value that exists
    // and is not 1 turns either off.
    OS_UAC_Active = OS_Virtualization_Active = OS.dwMajorVersion >= 6;
    if (OS.dwMajorVersion >= 6) {
        if (RegValueExists(HKEY_LOCAL_MACHINE, kPoliciesSystemKey, L"EnableLUA") &&
            RegReadInteger(HKEY_LOCAL_MACHINE, kPoliciesSystemKey, L"EnableLUA") != 1)
            OS_UAC_Active = false;
        if (RegValueExists(HKEY_LOCAL_MACHINE, kPoliciesSystemKey, L"EnableVirtualization") &&
            RegReadInteger(HKEY_LOCAL_MACHINE, kPoliciesSystemKey, L"EnableVirtualization") != 1)
            OS_Virtualization_Active = false;
    }
    const std::int64_t now = LocalSecondsNow();
    OS_BootTime = BootTimeFromUptime(now, UptimeMilliseconds());
    const auto installed =
        static_cast<std::uint32_t>(RegReadInteger(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"InstallDate"));
    OS_InstalledTime = installed != 0 ? static_cast<std::int64_t>(installed) : now;
}

void TSystemInformation::Update_Memory() {
    Memory = {};
    // dwLength must hold the structure size before GlobalMemoryStatusEx fills it.
    Memory.dwLength = sizeof(Memory);
    ::GlobalMemoryStatusEx(&Memory);
}

void TSystemInformation::Update_Hardware_RAM() {
    Hardware_RAM = ReadHardwareRam(*wmi_);
}

void TSystemInformation::Update_Network() {
    NetworkInfo net = ReadNetwork(*wmi_);
    Network_IP_Addresses = std::move(net.ipAddresses);
    Network_MAC_Addresses = std::move(net.macAddresses);
    Network_Adapters = std::move(net.adapters);
    Network_HostName = std::move(net.hostName);
    Network_Domain = std::move(net.domain);
}

void TSystemInformation::Update_Display() {
    // Everything is cleared first, so each early return below leaves blanks and zeros.
    VideoCard_Name.clear();
    VideoCard_ChipName.clear();
    VideoCard_RAM = 0;
    Monitor_Resolution.clear();
    Monitor_PhysicalSize.clear();
    Monitor_ManufacturerYear = Monitor_ManufacturerWeek = Monitor_DPI = Monitor_RefreshRate = 0;
    Monitor_AvailableResolutions.clear();

    const VideoInfo video = ReadVideoController(*wmi_);
    // Without a video controller the monitor fields stay empty as well.
    if (!video.found)
        return;
    VideoCard_Name = video.name;
    VideoCard_ChipName = video.chipName;
    VideoCard_RAM = video.ram;

    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    // 32 bits is shown when the current mode cannot be read.
    DWORD bits = 32;
    if (::EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) {
        bits = mode.dmBitsPerPel;
        Monitor_RefreshRate = mode.dmDisplayFrequency;
    }
    // For example "1920 * 1080 , 32 Bit".
    Monitor_Resolution = std::to_wstring(::GetSystemMetrics(SM_CXSCREEN)) + L" * " +
                         std::to_wstring(::GetSystemMetrics(SM_CYSCREEN)) + L" , " + std::to_wstring(bits) +
                         L" Bit";
    if (HDC screen = ::GetDC(nullptr)) {
        Monitor_DPI = static_cast<std::uint32_t>(::GetDeviceCaps(screen, LOGPIXELSX));
        ::ReleaseDC(nullptr, screen);
    }
    // The set sorts the mode texts and merges modes that differ only in fields the text leaves
    // out.
    std::set<std::wstring> modes;
    // Mode indexes count up until EnumDisplaySettingsW refuses one.
    for (DWORD i = 0;; ++i) {
        DEVMODEW m{};
        m.dmSize = sizeof(m);
        if (!::EnumDisplaySettingsW(nullptr, i, &m))
            break;
        modes.insert(std::to_wstring(m.dmPelsWidth) + L"*" + std::to_wstring(m.dmPelsHeight) + L" " +
                     std::to_wstring(m.dmBitsPerPel) + L"Bit , " + std::to_wstring(m.dmDisplayFrequency) +
                     L" Hz");
    }
    Monitor_AvailableResolutions.assign(modes.begin(), modes.end());

    // The EDID of the first monitor, read into a buffer of our own: this runs on the start page's
    // detection thread too, where the registry layer's shared buffer is not ours to use.
    std::vector<std::wstring> monitors;
    std::vector<std::wstring> instances;
    // Only the first monitor key and its first instance are read.
    if (!RegEnumSubKeys(HKEY_LOCAL_MACHINE, kDisplayEnumKey, monitors) || monitors.empty())
        return;
    const std::wstring monitorKey = std::wstring(kDisplayEnumKey) + L"\\" + monitors.front();
    if (!RegEnumSubKeys(HKEY_LOCAL_MACHINE, monitorKey, instances) || instances.empty())
        return;
    std::array<std::uint8_t, 256> edid{};
    const DWORD size =
        RegReadBinaryTo(HKEY_LOCAL_MACHINE, monitorKey + L"\\" + instances.front() + L"\\Device Parameters",
                        L"EDID", static_cast<DWORD>(edid.size()), edid.data());
    // Only the bytes actually read are decoded.
    const EdidFacts facts = DecodeEdid(std::span<const std::uint8_t>(edid).first(size));
    Monitor_PhysicalSize = facts.physicalSize;
    Monitor_ManufacturerYear = facts.year;
    Monitor_ManufacturerWeek = facts.week;
}

void TSystemInformation::Update_Mainboard() {
    MainboardInfo board = ReadMainboard(*wmi_);
    Mainboard_Manufacturer = std::move(board.manufacturer);
    Mainboard_Modell = std::move(board.modell);
    Mainboard_SN = std::move(board.serialNumber);
    Mainboard_Slots = std::move(board.slots);
    Mainboard_OnBoardDevices = std::move(board.onBoardDevices);
    Mainboard_Connectors = std::move(board.connectors);
}

void TSystemInformation::Update_CPU() {
    CPU_PhysicalCPUCount = 1;
    CPU_Name.clear();
    CPU_Socket.clear();
    CPU_Manufacturer.clear();
    CPU_ModellString.clear();
    CPU_CurrentVoltage.clear();
    CPU_CurrentClockSpeed = CPU_L2Cache = CPU_L3Cache = CPU_Cores_Physical = CPU_Cores_Logical = 0;
    CPU_Features.clear();
    // CPUID counts as supported when WMI finds no processor, since the early return below leaves
    // this value.
    CPU_CPUIDSupported = true;

    const CpuWmiInfo cpu = ReadProcessor(*wmi_);
    if (!cpu.found)
        return;
    CPU_PhysicalCPUCount = cpu.physicalCount;
    CPU_Name = cpu.name;
    CPU_Socket = cpu.socket;
    CPU_Manufacturer = cpu.manufacturer;
    CPU_ModellString = cpu.modellString;
    CPU_CurrentClockSpeed = cpu.currentClockSpeed;
    CPU_L2Cache = cpu.l2Cache;
    CPU_L3Cache = cpu.l3Cache;
    CPU_Cores_Physical = cpu.coresPhysical;
    CPU_Cores_Logical = cpu.coresLogical;
    if (cpu.voltageTenths > 0)
        CPU_CurrentVoltage = LocaleNumber(cpu.voltageTenths / 10.0) + L" Volt";
    // A processor without CPUID (older than any that runs Windows XP) has no feature lines; the page
    // says so instead.
    CPU_CPUIDSupported = false;
    if (const auto features = TCPUFeatures::Read()) {
        CPU_CPUIDSupported = true;
        CPU_Features = CpuFeatureLines(features->FDFeatures, features->FCFeatures);
    }
}

bool TSystemInformation::Search_Installed_Drivers(std::vector<std::wstring>& Liste) {
    const auto query = BindProc<QuerySystemInformation>(L"ntdll.dll", "NtQuerySystemInformation");
    if (!query)
        return true;
    // RTL_PROCESS_MODULE_INFORMATION: 284 bytes in the 32-bit program, the path at byte 28.
    struct ModuleEntry {
        HANDLE section;
        PVOID mappedBase, imageBase;
        ULONG imageSize, flags;
        USHORT loadOrderIndex, initOrderIndex, loadCount, offsetToFileName;
        char fullPathName[256];
    };
#if defined(__i386__)
    static_assert(sizeof(ModuleEntry) == 284 && offsetof(ModuleEntry, fullPathName) == 28);
#endif
    struct ModuleList {
        ULONG count;
        ModuleEntry modules[1];
    };
    constexpr ULONG kSystemModuleInformation = 11;
    ULONG needed = 0;
    // The first call, with no buffer, only reports the size needed.
    query(kSystemModuleInformation, nullptr, 0, &needed);
    if (needed == 0)
        return true;
    // Twice the reported size plus a header leaves room in case modules load between the two
    // calls.
    std::vector<std::uint8_t> buffer(std::size_t{needed} * 2 + sizeof(ModuleList));
    if (query(kSystemModuleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed) < 0)
        return true;
    const auto* list = reinterpret_cast<const ModuleList*>(buffer.data());
    // The entry count is capped by what fits in the buffer, so a count larger than the data is
    // never followed.
    const std::size_t room = (buffer.size() - offsetof(ModuleList, modules)) / sizeof(ModuleEntry);
    for (std::size_t i = 0; i < std::min<std::size_t>(list->count, room); ++i) {
        const char* path = list->modules[i].fullPathName;
        // strnlen stops at the 256-byte field even when no terminator is present.
        const std::size_t length = strnlen(path, sizeof(list->modules[i].fullPathName));
        std::wstring wide(length, L'\0');
        const int converted = ::MultiByteToWideChar(CP_ACP, 0, path, static_cast<int>(length), wide.data(),
                                                    static_cast<int>(wide.size()));
        // A failed conversion returns 0, so an empty path is still added for that module.
        wide.resize(static_cast<std::size_t>(std::max(converted, 0)));
        Liste.push_back(std::move(wide));
    }
    return true;
}

int TSystemInformation::Update_USB(std::vector<UsbBranch>& tree, UsbEnumerator* enumerator) {
    tree.clear();
    SetupApiUsbEnumerator system;
    // The SetupAPI enumerator is used only when no enumerator is passed in.
    tree = BuildUsbBranches((enumerator ? *enumerator : static_cast<UsbEnumerator&>(system)).Enumerate());
    return static_cast<int>(tree.size());
}

void TSystemInformation::Update_IDE(std::vector<IdeDisk>& tree) {
    // The callback gives each drive letter's total size, or -1 when GetDriveSpace leaves it unset.
    tree = ReadDiskTree(*wmi_, [](wchar_t letter) {
        std::int64_t freeBytes = -1, totalBytes = -1;
        GetDriveSpace(letter, freeBytes, totalBytes);
        return totalBytes;
    });
}

std::wstring TSystemInformation::VolumeSerialText(const std::wstring& rootPath) {
    DWORD serial = 0;
    if (!::GetVolumeInformationW(rootPath.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
        serial = 0;
    // The :: prefix calls the free VolumeSerialText, not this static member of the same name.
    return ::VolumeSerialText(serial);
}
