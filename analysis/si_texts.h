// analysis/si_texts.h — the texts of the system information page: what each value label, list and
// chart shows, computed from plain facts. Pure: the page's reading gathers the facts (from the
// collector and the system), these routines turn them into texts keyed by the names of the page's
// controls, and the page and the report take them from there.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/system_information_wmi.h"
#include "analysis/usb_devices.h"

// One row of a list or tree: its cells, and below it its child rows.
struct SiRow {
    std::vector<std::wstring> Cells;
    std::vector<SiRow> Children;
    friend bool operator==(const SiRow&, const SiRow&) = default;
};

struct SiUsage {
    std::int64_t Used = 0;
    std::int64_t Free = 0;
};

// Everything one reading gives the sheets, by control name.
struct SiTexts {
    std::map<std::wstring, std::wstring, std::less<>> Values;
    std::map<std::wstring, std::vector<SiRow>, std::less<>> Lists;
    std::map<std::wstring, SiUsage, std::less<>> Charts;
    std::map<std::wstring, bool, std::less<>> Shown;    // controls shown only on some systems
    std::map<std::wstring, bool, std::less<>> Checked;  // check boxes
    // The text of a value, empty when the reading gave none.
    [[nodiscard]] const std::wstring& Value(std::wstring_view name) const;
    [[nodiscard]] const std::vector<SiRow>& List(std::wstring_view name) const;
    // Takes over every entry of `other` (a later step's).
    void Merge(SiTexts other);
};

// What the collector found, as plain values.
struct SiCollectorFacts {
    // Windows
    std::wstring osType;
    unsigned major = 0, minor = 0, build = 0, spMajor = 0, spMinor = 0;
    bool win10 = false;
    std::wstring buildLab, currentBuild;   // of the CurrentVersion key (Windows 10 only)
    std::wstring bootTime, installedTime;  // already in the user's date and time format
    std::wstring owner, organization, productId, machineName, userName;
    bool uac = false, virtualization = false;
    // Memory (bytes)
    std::uint64_t totalPhys = 0, availPhys = 0, totalPage = 0, availPage = 0;
    THardwareInfo_RAM ram;
    std::vector<std::wstring> drivers;  // full module paths
    NetworkInfo network;
    // Display
    std::wstring videoName, videoChip;
    std::int64_t videoRam = 0;
    std::wstring monitorResolution, monitorPhysical;
    std::uint32_t monitorDpi = 0, monitorRefresh = 0, monitorYear = 0, monitorWeek = 0;
    std::vector<std::wstring> displayModes;
    MainboardInfo mainboard;
    // Processor
    std::uint32_t cpuCount = 1;
    std::wstring cpuName, cpuSocket, cpuVendor, cpuModell, cpuVoltage;
    std::uint32_t cpuClock = 0, cpuL2 = 0, cpuL3 = 0, cpuCoresPhysical = 0, cpuCoresLogical = 0;
    std::vector<std::wstring> cpuFeatures;
    bool cpuidSupported = true;
    // USB and disks
    std::vector<UsbBranch> usb;
    std::vector<IdeDisk> disks;
};

// The collector's facts (from recorded WMI tables and fixed values in tests) put onto the sheets.
// `modesTemplate` and `featuresTemplate` are the HTML labels' texts with "%1" for the counts.
void AddCollectorTexts(const SiCollectorFacts& facts,
                       const std::wstring& modesTemplate,
                       const std::wstring& featuresTemplate,
                       SiTexts& out);

// The text shown when the processor has no CPUID instruction.
inline constexpr std::wstring_view kNoCpuidText = L"CPUID is not supported";

// "1.000" style: a "." before the last three digits of a number with more than three (only there).
[[nodiscard]] std::wstring InsertThousandsPoint(std::int64_t value);
// Bytes as "12,34 GB (13249974272 Bytes)" with thousands separators and `decimalPoint`/`thousands`.
[[nodiscard]] std::wstring DriveSizeText(std::int64_t bytes, wchar_t decimalPoint, wchar_t thousands);
// A whole number with `thousands` between groups of three ("#,#0").
[[nodiscard]] std::wstring GroupedNumber(std::int64_t value, wchar_t thousands);
// The texts of the drive sheet for a drive of `total` bytes with `free` available, its serial and its
// cluster figures; with `ready` false (or total 0) every value is `noMedia` and the chart 100 % used.
struct SiDriveFacts {
    bool ready = false;
    std::wstring serial;
    std::int64_t total = 0, free = 0;
    std::uint64_t bytesPerSector = 0, sectorsPerCluster = 0, freeClusters = 0, totalClusters = 0;
};
void AddDriveTexts(const SiDriveFacts& drive, wchar_t decimalPoint, wchar_t thousands, SiTexts& out);

// The details of a disk node (`Label_IDE_Detail1` .. 9).
void AddDiskDetailTexts(const TTreeData_IDE* disk, SiTexts& out);

// --- the sheets the page reads itself ---
// "Version 8.0 ; Update 281 ; Build 09" of a Java full version; empty without "_".
[[nodiscard]] std::wstring FormatJavaVersion(std::wstring_view fullVersion);
// "v4.8 SP1"-style .NET text of a key's Version and SP (spPresent: the value exists); empty when neither.
[[nodiscard]] std::wstring DotNetVersionText(std::wstring_view version, bool spPresent, std::uint32_t sp);
// Rows of the environment block (NAME=value strings): stops at an empty string, one beginning with a
// line break, or one without "="; a string beginning with "=" gives an empty name.
[[nodiscard]] std::vector<SiRow> EnvironmentRows(const std::vector<std::wstring>& strings);
// The routing list from the adapter configurations and the route table (missing columns: no rows).
[[nodiscard]] std::vector<SiRow> RouteRows(const WmiTable& adapters, const WmiTable& routes);
// "1.02.3" of an audio codec driver version: major (bits 24..31), minor with two digits, build.
[[nodiscard]] std::wstring AudioCodecVersionText(std::uint32_t version);
// A text with carriage returns and line feeds made blanks.
[[nodiscard]] std::wstring OneLine(std::wstring text);

struct SiPrinterFacts {
    std::wstring name, server, port, processor, formName;
    std::uint32_t attributes = 0, priority = 0, startTime = 0, untilTime = 0, jobs = 0, status = 0;
    bool hasDevMode = false;
    int paperLength = 0, paperWidth = 0, paperSize = 0, orientation = 0, quality = 0, color = 0;
};
void AddPrinterTexts(const SiPrinterFacts& printer, SiTexts& out);

struct SiUserFacts {
    std::wstring name, fullName, comment, sid;
    std::uint32_t privilege = 1, flags = 0, logons = 0;
};
void AddUserTexts(const SiUserFacts& user, SiTexts& out);
