/*
 * Turns collected system facts into display text. Each Add… function writes into one SiTexts:
 * label strings under control names in Values, rows (with optional children) in Lists, two-part
 * numbers in Charts, and visibility and check flags in Shown and Checked. Keys written earlier
 * stay unless a later call overwrites them. The Add… functions clear each list they fill before
 * refilling it, so calling them again replaces those rows rather than appending. Free helpers
 * (number grouping, Java, .NET, route and environment formatting) return strings or row vectors
 * for the caller to place, and Merge combines separately built SiTexts.
 */
#include "analysis/si_texts.h"

#include <cmath>
#include <cwctype>

#include "core/environment_rules.h"
#include "interface_kit/messages.h"

namespace {

// Static fallbacks, so Value and List can return a reference that stays valid for a name with no
// entry.
const std::wstring kEmpty;
const std::vector<SiRow> kNoRows;

std::wstring Num(std::int64_t v) {
    return std::to_wstring(v);
}

// The separator goes only between parts; an empty vector gives an empty string.
std::wstring Join(const std::vector<std::wstring>& parts, std::wstring_view separator) {
    std::wstring out;
    for (const std::wstring& p : parts) {
        if (!out.empty())
            out += separator;
        out += p;
    }
    return out;
}

// Strips spaces, tabs, CR and LF at both ends; text that is all whitespace gives an empty string.
std::wstring Trimmed(std::wstring_view text) {
    std::size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(L" \t\r\n");
    return std::wstring(text.substr(first, last - first + 1));
}

// Replaces only the first match; text without `what` comes back unchanged.
std::wstring ReplaceFirst(std::wstring text, std::wstring_view what, std::wstring_view with) {
    if (std::size_t at = text.find(what); at != std::wstring::npos)
        text.replace(at, what.size(), with);
    return text;
}

// Left-pads single digits, so 7 gives "07" and 12 stays "12".
std::wstring TwoDigits(std::uint32_t v) {
    return v < 10 ? L"0" + std::to_wstring(v) : std::to_wstring(v);
}

// MiB label with its share: "1.024 MB (25 %)".
std::wstring MibWithShare(std::uint64_t bytes, std::int64_t percent) {
    // Megabytes are truncated, not rounded: 3,670,016 bytes (3.5 MiB) shows as "3 MB".
    return InsertThousandsPoint(static_cast<std::int64_t>(bytes / 1048576)) + L" MB (" + Num(percent) +
           L" %)";
}

void AddMemory(std::wstring_view prefix,
               std::uint64_t total,
               std::uint64_t avail,
               bool snap,
               const wchar_t* chart,
               SiTexts& out) {
    // Clamping avail to total keeps total - avail from wrapping around when the collector reports
    // more free than total.
    std::wstring p(prefix);
    avail = std::min(avail, total);
    auto totalMib = static_cast<std::int64_t>(total / 1048576);
    // Only the displayed total is snapped; the free and used labels and the chart still use the
    // raw byte counts.
    if (snap)
        totalMib = SnapToMultiple(64, 256, totalMib);
    // The free share is truncated, and used is 100 minus it, so the two always add up to 100.
    // Example: total 8 GiB, avail 2 GiB gives 25, "2.048 MB (25 %)" free and "6.144 MB (75 %)"
    // used. A zero total gives 0 for both.
    std::int64_t percentFree = total > 0 ? static_cast<std::int64_t>(avail * 100 / total) : 0;
    out.Values[p + L"TOTAL"] = InsertThousandsPoint(totalMib) + L" MB";
    out.Values[p + L"FREE"] = MibWithShare(avail, percentFree);
    out.Values[p + L"USED"] = MibWithShare(total - avail, total > 0 ? 100 - percentFree : 0);
    // The chart gets raw byte counts (used, free), not percentages.
    out.Charts[chart] = {static_cast<std::int64_t>(total - avail), static_cast<std::int64_t>(avail)};
}

std::wstring OsVersionText(const SiCollectorFacts& f) {
    std::wstring text = Num(f.major) + L"." + Num(f.minor) + L"." + Num(f.build);
    // Before Windows 10 the text is just major.minor.build, e.g. "6.1.7601".
    if (!f.win10)
        return text;
    std::wstring release = L"10.0";
    // The release is taken from buildLab after its last dot and used only if that part is longer
    // than four characters, keeping its first four. Example: "x.y.200512-1234" gives "2005".
    // Otherwise "10.0" stays. currentBuild is appended as " (Build …)" when present.
    std::size_t dot = f.buildLab.rfind(L'.');
    std::wstring tail = dot == std::wstring::npos ? f.buildLab : f.buildLab.substr(dot + 1);
    if (tail.size() > 4)
        release = tail.substr(0, 4);
    if (!f.currentBuild.empty())
        release += L" (Build " + f.currentBuild + L")";
    return release;
}

}  // namespace

// A missing name returns the shared empty string instead of inserting a key.
const std::wstring& SiTexts::Value(std::wstring_view name) const {
    auto it = Values.find(name);
    return it == Values.end() ? kEmpty : it->second;
}

// A missing name returns the shared empty list instead of inserting a key.
const std::vector<SiRow>& SiTexts::List(std::wstring_view name) const {
    auto it = Lists.find(name);
    return it == Lists.end() ? kNoRows : it->second;
}

// Entries from other overwrite same-named entries here; names only in this object are kept. Values
// and Lists are moved out of other, which is passed by value.
void SiTexts::Merge(SiTexts other) {
    for (auto& [k, v] : other.Values)
        Values[k] = std::move(v);
    for (auto& [k, v] : other.Lists)
        Lists[k] = std::move(v);
    for (auto& [k, v] : other.Charts)
        Charts[k] = v;
    for (auto& [k, v] : other.Shown)
        Shown[k] = v;
    for (auto& [k, v] : other.Checked)
        Checked[k] = v;
}

// Inserts only one point, before the last three digits: 1234 gives "1.234", 1234567 gives
// "1234.567". The sign is not counted as a digit, so -123 stays unchanged.
std::wstring InsertThousandsPoint(std::int64_t value) {
    std::wstring text = std::to_wstring(value);
    std::size_t digits = text.size() - (value < 0 ? 1 : 0);
    if (digits > 3)
        text.insert(text.size() - 3, L".");
    return text;
}

std::wstring GroupedNumber(std::int64_t value, wchar_t thousands) {
    // -(value + 1) + 1ULL takes the magnitude in unsigned arithmetic, so INT64_MIN does not
    // overflow.
    std::wstring digits =
        std::to_wstring(value < 0 ? -(value + 1) + 1ULL : static_cast<std::uint64_t>(value));
    std::wstring out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each position whose remaining digit count is a multiple of
        // three. Example: "1234567" with '.' gives "1.234.567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += thousands;
        out += digits[i];
    }
    return value < 0 ? L"-" + out : out;
}

std::wstring DriveSizeText(std::int64_t bytes, wchar_t decimalPoint, wchar_t thousands) {
    // Hundredths of a GiB, rounded, without going through a locale.
    std::int64_t hundredths =
        static_cast<std::int64_t>(std::llround(static_cast<double>(bytes) / 1073741824.0 * 100));
    // Splits the rounded hundredths into whole GiB and two decimals. Example: 1,610,612,736 bytes
    // with ',' gives 150 hundredths, so "1,50 GB (1610612736 Bytes)". llabs keeps the decimals
    // unsigned for negative input.
    std::wstring text = GroupedNumber(hundredths / 100, thousands) + decimalPoint +
                        TwoDigits(static_cast<std::uint32_t>(std::llabs(hundredths % 100)));
    return text + L" GB (" + Num(bytes) + L" Bytes)";
}

void AddDriveTexts(const SiDriveFacts& d, wchar_t decimalPoint, wchar_t thousands, SiTexts& out) {
    static const wchar_t* const kNames[] = {
        L"Label_DriveSerial1",    L"Label_DriveCapacity1", L"Label_DriveBytesUsed1",
        L"Label_DriveBytesFree1", L"Label_DriveBPS1",      L"Label_DriveSPC1",
        L"Label_DriveFC1",        L"Label_DriveTC1",       L"Label_DrivePercent1"};
    // Every label starts as the no-media text, so a drive that is not ready shows that text
    // instead of values left from an earlier drive.
    for (const wchar_t* name : kNames)
        out.Values[name] = MESSAGE_NOMEDIA;
    if (!d.ready || d.total <= 0) {
        // A missing or empty drive is drawn as fully used (100, 0).
        out.Charts[L"NChart_Drive"] = {100, 0};
        return;
    }
    // free is clamped into [0, total] so the used size and percentage stay within range.
    std::int64_t free = std::clamp<std::int64_t>(d.free, 0, d.total);
    out.Values[L"Label_DriveSerial1"] = d.serial;
    out.Values[L"Label_DriveCapacity1"] = DriveSizeText(d.total, decimalPoint, thousands);
    out.Values[L"Label_DriveBytesFree1"] = DriveSizeText(free, decimalPoint, thousands);
    out.Values[L"Label_DriveBytesUsed1"] = DriveSizeText(d.total - free, decimalPoint, thousands);
    // The used share is rounded. Example: total 1000, free 250 gives 75, "75 %", and chart (75,
    // 25).
    auto percent = static_cast<std::int64_t>(
        std::llround(static_cast<double>(d.total - free) / static_cast<double>(d.total) * 100));
    out.Values[L"Label_DrivePercent1"] = Num(percent) + L" %";
    out.Values[L"Label_DriveBPS1"] = GroupedNumber(static_cast<std::int64_t>(d.bytesPerSector), thousands);
    out.Values[L"Label_DriveSPC1"] = GroupedNumber(static_cast<std::int64_t>(d.sectorsPerCluster), thousands);
    out.Values[L"Label_DriveFC1"] = GroupedNumber(static_cast<std::int64_t>(d.freeClusters), thousands);
    out.Values[L"Label_DriveTC1"] = GroupedNumber(static_cast<std::int64_t>(d.totalClusters), thousands);
    out.Charts[L"NChart_Drive"] = {percent, 100 - percent};
}

void AddDiskDetailTexts(const TTreeData_IDE* disk, SiTexts& out) {
    // The nine detail labels are emptied first, so a null or non-disk entry leaves them blank
    // instead of showing the previous disk.
    for (int i = 1; i <= 9; ++i)
        out.Values[L"Label_IDE_Detail" + Num(i)].clear();
    if (!disk || !disk->IsDisk)
        return;
    out.Values[L"Label_IDE_Detail1"] = disk->Manufacturer;
    out.Values[L"Label_IDE_Detail2"] = disk->Model;
    out.Values[L"Label_IDE_Detail3"] = disk->Firmware;
    out.Values[L"Label_IDE_Detail4"] = disk->SerialNumber;
    // SMART state text: not supported wins; otherwise active or inactive.
    out.Values[L"Label_IDE_Detail5"] = !disk->SmartSupported ? L"Not enabled"
                                       : disk->SmartActive   ? L"Enabled and active"
                                                             : L"Enabled, but inactive";
    out.Values[L"Label_IDE_Detail6"] = Num(disk->Cylinders);
    out.Values[L"Label_IDE_Detail7"] = Num(disk->TracksPerCylinder);
    out.Values[L"Label_IDE_Detail8"] = Num(disk->SectorsPerTrack);
    out.Values[L"Label_IDE_Detail9"] = Num(disk->BytesPerSector);
}

void AddCollectorTexts(const SiCollectorFacts& f,
                       const std::wstring& modesTemplate,
                       const std::wstring& featuresTemplate,
                       SiTexts& out) {
    // Windows
    out.Values[L"Label_OS_Typ"] = f.osType;
    out.Values[L"Label_OS_Version"] = OsVersionText(f);
    // "-" means no service pack. Major 2, minor 1 gives "ServicePack 2.1"; a zero minor is left
    // off.
    std::wstring sp = L"-";
    if (f.spMajor != 0) {
        sp = L"ServicePack " + Num(f.spMajor);
        if (f.spMinor != 0)
            sp += L"." + Num(f.spMinor);
    }
    out.Values[L"Label_OS_SP"] = sp;
    out.Values[L"Label_OS_UpTime"] = f.bootTime;
    out.Values[L"Label_OS_InstalledTime"] = f.installedTime;
    out.Values[L"Label_WIN_LicensedUser"] = f.owner;
    out.Values[L"Label_WIN_LicensedCompany"] = f.organization;
    out.Values[L"Label_WIN_ProductID"] = f.productId;
    out.Values[L"Label_WIN_Computername"] = f.machineName;
    out.Values[L"Label_WIN_UserName"] = f.userName;
    // Major version 6 and above shows the group box. The UAC and virtualization labels are written
    // only then; otherwise they keep whatever they held.
    bool vista = f.major >= 6;
    out.Shown[L"GroupBox_Vista_CX10"] = vista;
    if (vista) {
        out.Values[L"Label_UAC"] = f.uac ? MESSAGE_ACTIVE : MESSAGE_DEACTIVE;
        out.Values[L"Label_Virtualization"] = f.virtualization ? MESSAGE_ACTIVE : MESSAGE_DEACTIVE;
    }
    // Memory
    AddMemory(L"Label_RAM_Phy_", f.totalPhys, f.availPhys, true, L"NChart_RAM", out);
    AddMemory(L"Label_RAM_PageFile_", f.totalPage, f.availPage, false, L"NChart_PageFile", out);
    out.Values[L"Label_RAM_Anzahl"] = Num(f.ram.Count);
    out.Values[L"Label_RAM_Speed"] = Num(f.ram.Speed) + L" ns";
    out.Values[L"Label_RAM_Typ"] = f.ram.MemoryType_String;
    // Drivers: the file name, and the path without its first part up to the first "\".
    std::vector<SiRow>& drivers = out.Lists[L"ListView_Treiber"];
    // Each list is taken by reference and cleared, so repeated calls do not pile up rows.
    drivers.clear();
    for (const std::wstring& path : f.drivers) {
        // Column one is the name after the last backslash, column two the path after the first.
        // Example: "C:\dir\x.sys" gives "x.sys" and "dir\x.sys". A path with no backslash fills
        // both columns in full.
        std::size_t last = path.rfind(L'\\');
        std::size_t first = path.find(L'\\');
        drivers.push_back({{last == std::wstring::npos ? path : path.substr(last + 1),
                            first == std::wstring::npos ? path : path.substr(first + 1)},
                           {}});
    }
    out.Values[L"Label_Drivers"] = Num(static_cast<std::int64_t>(f.drivers.size()));
    // Network
    out.Values[L"Label_NET_Host"] = f.network.hostName;
    out.Values[L"Label_NET_Domain"] = f.network.domain;
    out.Values[L"Label_NET_IPs"] = Join(f.network.ipAddresses, L" ; ");
    out.Values[L"Label_NET_MACs"] = Join(f.network.macAddresses, L" ; ");
    std::vector<SiRow>& adapters = out.Lists[L"ListBox_Adapter"];
    adapters.clear();
    // Empty adapter lines are skipped.
    for (const std::wstring& line : f.network.adapters)
        if (!line.empty())
            adapters.push_back({{line}, {}});
    // Display
    out.Values[L"Label_GFX_Name"] = f.videoName;
    out.Values[L"Label_GFX_Chipset"] = f.videoChip;
    // Video memory is rounded to MiB. Results below -1 are negated (-2048 becomes 2048); -1 itself
    // is kept.
    std::int64_t ramMib = std::llround(static_cast<double>(f.videoRam) / 1048576.0);
    if (ramMib < -1)
        ramMib = -ramMib;
    out.Values[L"Label_GFX_RAM"] = Num(ramMib) + L" MB";
    out.Values[L"Label_GFX_Resolution"] = f.monitorResolution;
    out.Values[L"Label_GFX_Physical"] = f.monitorPhysical;
    out.Values[L"Label_GFX_FontRes"] = Num(f.monitorDpi) + L" dpi";
    out.Values[L"Label_GFX_Refresh"] = Num(f.monitorRefresh) + L" Hz";
    // A manufacture date is shown only when the week is non-zero and the year is after 1989.
    out.Values[L"Label_GFX_Monitor_ManufacturerDate"] =
        f.monitorWeek != 0 && f.monitorYear > 1989
            ? Num(f.monitorWeek) + L". " + MESSAGE_WEEK + L" " + Num(f.monitorYear)
            : L"(Unknown)";
    // The template's first "%1" becomes the number of display modes.
    out.Values[L"Label_GFX_Modes"] =
        ReplaceFirst(modesTemplate, L"%1", Num(static_cast<std::int64_t>(f.displayModes.size())));
    std::vector<SiRow>& modes = out.Lists[L"ListBox_DisplayModes"];
    modes.clear();
    for (const std::wstring& m : f.displayModes)
        modes.push_back({{m}, {}});
    // Mainboard and connectors (entry 0 of each list is empty by the collector's convention)
    out.Values[L"Label_Mainboard_Vendor"] = f.mainboard.manufacturer;
    out.Values[L"Label_Mainboard_Modell"] = f.mainboard.modell;
    out.Values[L"Label_Mainboard_SN"] = f.mainboard.serialNumber;
    std::vector<SiRow>& slots = out.Lists[L"ListView_Slots"];
    slots.clear();
    for (std::size_t i = 1; i < f.mainboard.slots.size(); ++i) {
        const TSlot& s = f.mainboard.slots[i];
        slots.push_back({{s.Typ, Num(s.BitWidth) + L"bit", s.in_Use ? MESSAGE_YES : MESSAGE_NO}, {}});
    }
    std::vector<SiRow>& devices = out.Lists[L"ListView_OnBoardDevices"];
    devices.clear();
    for (std::size_t i = 1; i < f.mainboard.onBoardDevices.size(); ++i) {
        const TOnBoardDevice& d = f.mainboard.onBoardDevices[i];
        devices.push_back({{d.Name, d.Typ, d.in_Use ? MESSAGE_YES : MESSAGE_NO}, {}});
    }
    std::vector<SiRow>& ports = out.Lists[L"ListView_Ports"];
    ports.clear();
    for (std::size_t i = 1; i < f.mainboard.connectors.size(); ++i)
        ports.push_back({{f.mainboard.connectors[i].Name, f.mainboard.connectors[i].ConnectorType}, {}});
    // Processor
    std::uint32_t n = std::max<std::uint32_t>(f.cpuCount, 1);
    // Two or more processors prefix the count: "2 * <name>".
    out.Values[L"Label_CPU_Name"] = n < 2 ? f.cpuName : Num(n) + L" * " + f.cpuName;
    out.Values[L"Label_CPU_Freq"] = Num(f.cpuClock) + L" Mhz";
    out.Values[L"Label_CPU_Socket"] = f.cpuSocket;
    out.Values[L"Label_CPU_Voltage"] = f.cpuVoltage;
    out.Values[L"Label_CPU_Vendor"] = f.cpuVendor;
    out.Values[L"Label_CPU_Modell"] = f.cpuModell;
    // Per-processor core counts are multiplied by the processor count in 64-bit arithmetic.
    // Example: 2 processors with 4 physical and 8 logical cores give "2 … ; 8 … , 16 …".
    out.Values[L"Label_CPU_Count"] =
        Num(n) + L" " + MESSAGE_SI_CPUS_PHYSICAL_COUNT + L" ; " + Num(std::int64_t{f.cpuCoresPhysical} * n) +
        L" " + MESSAGE_SI_CPUS_PHYSICAL_CORES + L" , " + Num(std::int64_t{f.cpuCoresLogical} * n) + L" " +
        MESSAGE_SI_CPUS_LOGICAL_CORES;
    std::wstring cache;
    // Each cache level is listed only if non-zero, with " ; " only between two entries, e.g.
    // "512KB Level2 ; 8192KB Level3".
    if (f.cpuL2 != 0)
        cache = Num(f.cpuL2) + L"KB Level2";
    if (f.cpuL3 != 0)
        cache += (cache.empty() ? L"" : L" ; ") + Num(f.cpuL3) + L"KB Level3";
    out.Values[L"Label_CPU_Cache"] = cache;
    std::vector<std::wstring> features = f.cpuFeatures;
    // Without CPUID support the feature list becomes a single row, and the label shows the same
    // fixed text instead of the counted template.
    if (!f.cpuidSupported)
        features = {std::wstring(kNoCpuidText)};
    out.Values[L"HTMLabel_CPUFeatures"] =
        f.cpuidSupported
            ? ReplaceFirst(featuresTemplate, L"%1", Num(static_cast<std::int64_t>(features.size())))
            : std::wstring(kNoCpuidText);
    std::vector<SiRow>& featureRows = out.Lists[L"ListBox_CPU_Features"];
    featureRows.clear();
    for (const std::wstring& line : features)
        featureRows.push_back({{line}, {}});
    // USB
    std::vector<SiRow>& usb = out.Lists[L"Tree_USB"];
    usb.clear();
    // Each USB branch becomes one row, with its detail lines as child rows.
    for (const UsbBranch& b : f.usb) {
        SiRow row{{b.product}, {}};
        for (const std::wstring& d : b.details)
            row.Children.push_back({{d}, {}});
        usb.push_back(std::move(row));
    }
    out.Values[L"Label_USBConnected"] = Num(static_cast<std::int64_t>(f.usb.size()));
    // Disks
    std::vector<SiRow>& disks = out.Lists[L"VirtualDrawTree_IDE"];
    disks.clear();
    for (const IdeDisk& d : f.disks) {
        // Each disk row shows its drives as children.
        SiRow row{{IdeDiskDrawText(d.disk)}, {}};
        for (const TTreeData_IDE& drive : d.drives)
            row.Children.push_back({{drive.Text}, {}});
        disks.push_back(std::move(row));
    }
    // The detail labels describe only the first disk; an empty disk list passes null, which leaves
    // them cleared.
    AddDiskDetailTexts(f.disks.empty() ? nullptr : &f.disks.front().disk, out);
}

std::wstring FormatJavaVersion(std::wstring_view s) {
    // A leading "1." is dropped. Example: "1.8.0_151-b12" becomes "8.0_151-b12", which gives
    // "Version 8.0 ; Update 151 ; Build 12".
    if (s.starts_with(L"1."))
        s.remove_prefix(2);
    std::size_t firstUnderscore = s.find(L'_');
    // Without an underscore the input is not in this format, and an empty string is returned.
    if (firstUnderscore == std::wstring_view::npos)
        return {};
    std::wstring_view afterLast = s.substr(s.rfind(L'_') + 1);
    // The update is the text after the last underscore up to "-b". The build is whatever follows
    // the last 'b' there, or that whole text if it has no 'b'.
    std::wstring_view update = afterLast.substr(0, afterLast.find(L"-b"));
    std::size_t b = afterLast.rfind(L'b');
    std::wstring_view build = b == std::wstring_view::npos ? afterLast : afterLast.substr(b + 1);
    return L"Version " + std::wstring(s.substr(0, firstUnderscore)) + L" ; Update " + std::wstring(update) +
           L" ; Build " + std::wstring(build);
}

std::wstring DotNetVersionText(std::wstring_view version, bool spPresent, std::uint32_t sp) {
    std::wstring text;
    // Only the first three characters are kept: "4.0.30319" gives "v4.0".
    if (!version.empty())
        text = L"v" + std::wstring(version.substr(0, 3));
    // A service pack is added only when it is flagged present and non-zero, e.g. "v2.0 SP2". With
    // an empty version this leaves just " SP2".
    if (spPresent && sp != 0)
        text += L" SP" + Num(sp);
    return text;
}

std::vector<SiRow> EnvironmentRows(const std::vector<std::wstring>& strings) {
    std::vector<SiRow> rows;
    for (const std::wstring& s : strings) {
        // Reading stops at the first empty entry or one that starts with CR or LF. Later entries
        // are not read.
        if (s.empty() || s[0] == L'\r' || s[0] == L'\n')
            break;
        std::size_t eq = s.find(L'=', s[0] == L'=' ? 1 : 0);
        // An entry starting with "=" is split at that first character, giving an empty name and
        // the rest as value.
        if (s[0] == L'=')
            eq = 0;
        // An entry without "=" also ends the list.
        if (eq == std::wstring::npos)
            break;
        rows.push_back({{s.substr(0, eq), s.substr(eq + 1)}, {}});
    }
    return rows;
}

std::vector<SiRow> RouteRows(const WmiTable& adapters, const WmiTable& routes) {
    struct Interface {
        std::int64_t index;
        std::wstring description, address;
    };
    std::vector<Interface> interfaces;
    int cIndex = adapters.FindColumn(L"InterfaceIndex"), cDesc = adapters.FindColumn(L"Description"),
        cIp = adapters.FindColumn(L"IPAddress");
    // Interfaces are read only if all three columns exist (positive index). Otherwise every route
    // falls back to the loopback text.
    if (cIndex > 0 && cDesc > 0 && cIp > 0) {
        for (int r = 1; r <= adapters.InstanceCount(); ++r) {
            std::wstring indexText = adapters.Cell(r, cIndex);
            std::wstring description = adapters.Cell(r, cDesc).substr(0, 255);
            wchar_t* end = nullptr;
            // A row is skipped unless its whole index text parses as a number and its description
            // is not empty.
            long long index = std::wcstoll(indexText.c_str(), &end, 10);
            if (indexText.empty() || !end || *end != 0 || description.empty())
                continue;
            std::wstring ip = adapters.Cell(r, cIp);
            // Only the first of the "|"-separated addresses is kept, cut to 32 characters. The
            // text "NULL" counts as no address.
            ip = ip.substr(0, ip.find(L'|')).substr(0, 32);
            if (ip == L"NULL")
                ip.clear();
            interfaces.push_back({index, description, ip});
        }
    }
    std::vector<SiRow> rows;
    int cDest = routes.FindColumn(L"Destination"), cMask = routes.FindColumn(L"Mask"),
        cIf = routes.FindColumn(L"InterfaceIndex"), cHop = routes.FindColumn(L"NextHop"),
        cMetric = routes.FindColumn(L"Metric1");
    // Routes need destination, mask, interface and next hop. The metric column is optional and
    // left blank if absent.
    if (cDest <= 0 || cMask <= 0 || cIf <= 0 || cHop <= 0)
        return rows;
    for (int r = 1; r <= routes.InstanceCount(); ++r) {
        // Routes whose interface index matches no adapter are labeled as loopback. If several
        // adapters share an index, the last one wins.
        std::wstring address = L"127.0.0.1", description = L"Loopback Interface";
        std::wstring ifText = routes.Cell(r, cIf);
        for (const Interface& i : interfaces)
            if (ifText == Num(i.index))
                address = i.address, description = i.description;
        std::wstring hop = Trimmed(routes.Cell(r, cHop));
        // An empty or all-zero next hop is replaced by the interface's own address.
        if (hop.empty() || hop == L"0.0.0.0")
            hop = address;
        rows.push_back({{routes.Cell(r, cDest), routes.Cell(r, cMask), hop,
                         cMetric > 0 ? routes.Cell(r, cMetric) : std::wstring(),
                         address.empty() ? description : address + L" - " + description},
                        {}});
    }
    return rows;
}

std::wstring AudioCodecVersionText(std::uint32_t v) {
    // Top byte, next byte padded to two digits, low 16 bits: 0x01020003 gives "1.02.3".
    return Num(v >> 24) + L"." + TwoDigits((v >> 16) & 0xFF) + L"." + Num(v & 0xFFFF);
}

std::wstring OneLine(std::wstring text) {
    // Each CR and each LF becomes one space, so a CRLF pair leaves two spaces.
    for (wchar_t& c : text)
        if (c == L'\r' || c == L'\n')
            c = L' ';
    return text;
}

void AddPrinterTexts(const SiPrinterFacts& p, SiTexts& out) {
    std::wstring share = p.server;
    // The server name is used first. Without one, the printer's own name is used when attribute
    // bit 0x8 is set. Otherwise it is shown as not shared.
    if (share.empty() && (p.attributes & 0x8) != 0)
        share = p.name;
    if (share.empty())
        share = MESSAGE_SI_PRINTERS_NOTSHARED;
    out.Values[L"Label_Printer_ShareName"] = share;
    out.Values[L"Label_Printer_Port"] = p.port;
    out.Values[L"Label_Printer_Processor"] = p.processor;
    out.Values[L"Label_Printer_Priority"] = Num(p.priority);
    std::wstring available = MESSAGE_SI_PRINTERS_AVAIL_ALWAYS;
    // Times are minutes. Both must be non-zero to show a window. Example: 540 and 1020 give "(GMT)
    // 09:00 - 17:00". Hours wrap modulo 24.
    if (p.startTime != 0 && p.untilTime != 0)
        available = L"(GMT) " + TwoDigits(p.startTime / 60 % 24) + L":" + TwoDigits(p.startTime % 60) +
                    L" - " + TwoDigits(p.untilTime / 60 % 24) + L":" + TwoDigits(p.untilTime % 60);
    out.Values[L"Label_Printer_Available"] = available;
    std::wstring paper = p.formName.substr(0, 32);
    // Converts tenths of a millimetre to whole millimetres, rounding half up: 2970 gives 297. Zero
    // or negative values are printed unchanged.
    auto mm = [](int tenths) { return tenths > 0 ? Num((tenths + 5) / 10) : Num(tenths); };
    if (p.hasDevMode) {
        // Explicit dimensions (length * width) win. Otherwise the paper code is looked up in the
        // table. An unknown code adds nothing after the form name.
        if (p.paperLength != 0 && p.paperWidth != 0) {
            paper += L" , " + mm(p.paperLength) + L" * " + mm(p.paperWidth) + L" mm";
        } else {
            static const std::pair<int, const wchar_t*> kSizes[] = {
                {1, L" , 8.5 * 11 inch"}, {5, L" , 8.5 * 14 inch"}, {44, L" , 9 * 11 inch"},
                {45, L" , 10 * 11 inch"}, {16, L" , 10 * 14 inch"}, {46, L" , 15 * 11 inch"},
                {17, L" , 11 * 17 inch"}, {90, L" , 12 * 11 inch"}, {66, L" , 420 * 594 mm"},
                {8, L" , 297 * 420 mm"},  {9, L" , 210 * 297 mm"},  {11, L" , 148 * 210 mm"}};
            for (const auto& [code, text] : kSizes)
                if (code == p.paperSize)
                    paper += text;
        }
    }
    out.Values[L"Label_Printer_Paper_Size"] = paper;
    // Orientation is known only with device-mode data and a value of 1 or 2.
    out.Values[L"Label_Printer_Paper_Orientation"] = !p.hasDevMode        ? L"Unknown"
                                                     : p.orientation == 1 ? MESSAGE_SI_PRINTERS_PORTRAIT
                                                     : p.orientation == 2 ? MESSAGE_SI_PRINTERS_LANDSCAPE
                                                                          : L"Unknown";
    std::wstring quality;
    if (p.hasDevMode) {
        // The same quality value is used for both axes, e.g. 600 gives "600 * 600 dpi". Color 2
        // adds " Color", color 1 " Mono", other values nothing.
        quality = Num(p.quality) + L" * " + Num(p.quality) + L" dpi";
        if (p.color == 2)
            quality += L" Color";
        else if (p.color == 1)
            quality += L" Mono";
    }
    out.Values[L"Label_Printer_Paper_Quality"] = quality;
    out.Values[L"Label_Printer_Status_Jobs"] = Num(p.jobs);
    static const std::pair<std::uint32_t, const wchar_t*> kStatus[] = {
        {0x200, L"Busy,"},
        {0x400000, L"Door open, "},
        {0x2, L"Error, "},
        {0x8000, L"Initializing, "},
        {0x20, L"manual feed, "},
        {0x40000, L"out of toner, "},
        {0x1000, L"not available, "},
        {0x200000, L"out of memory, "},
        {0x800, L"output bin is full"},
        {0x8, L"paper is jammed, "},
        {0x10, L"out of paper, "},
        {0x40, L"paper problem, "},
        {0x1, L"paused, "},
        {0x1000000, L"power save mode, "},
        {0x400, L"printing, "},
        {0x4000, L"processing, "},
        {0x800000, L"unknown, "},
        {0x20000, L"low on toner"},
        {0x100000, L"user intervention required, "},
        {0x2000, L"waiting, "},
        {0x10000, L"warming up, "},
    };
    std::wstring status = MESSAGE_SI_PRINTERS_STATUS_OFF + L" ";
    // Each set status bit adds its text in table order after the fixed prefix. No bits set leaves
    // only the prefix and a trailing space.
    for (const auto& [bit, text] : kStatus)
        if ((p.status & bit) != 0)
            status += text;
    out.Values[L"Label_Printer_Status_Status"] = status;
}

void AddUserTexts(const SiUserFacts& u, SiTexts& out) {
    // Falls back to the account name when no full name is set.
    out.Values[L"Label_Users_FullName"] = u.fullName.empty() ? u.name : u.fullName;
    out.Values[L"Label_Users_Comment"] = u.comment.empty() ? MESSAGE_SI_USERS_EMPTY : u.comment;
    out.Values[L"Label_Users_SID"] = u.sid.empty() ? L"Unknown?" : u.sid;
    out.Values[L"Label_Users_NumLogons"] = Num(u.logons);
    // Privilege 0 shows guest and 2 shows administrator. Any other value shows normal.
    out.Values[L"Label_Users_Priv"] = u.privilege == 0   ? MESSAGE_PRIV_GUEST
                                      : u.privilege == 2 ? MESSAGE_PRIV_ADMIN
                                                         : MESSAGE_PRIV_NORMAL;
    out.Checked[L"CheckBox_Users_Flags_Script"] = (u.flags & 0x1) != 0;
    out.Checked[L"CheckBox_Users_Flags_Disabled"] = (u.flags & 0x2) != 0;
    out.Checked[L"CheckBox_Users_Flags_LockOut"] = (u.flags & 0x10) != 0;
    // Unlike the other boxes, this one is checked when bit 0x20 is clear.
    out.Checked[L"CheckBox_Users_Flags_PassReq"] = (u.flags & 0x20) == 0;
    out.Checked[L"CheckBox_Users_Flags_PassCanChange"] = (u.flags & 0x40) != 0;
    out.Checked[L"CheckBox_Users_Flags_PassDontExpire"] = (u.flags & 0x10000) != 0;
}
