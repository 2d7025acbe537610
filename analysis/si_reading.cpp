/*
 * Reads the system information page's data in fourteen numbered steps. SiReader borrows or owns a
 * WMI source and builds a TSystemInformation collector on it. RunStep fills one SiReading: steps 1
 * to 7 copy collector fields into r.facts and then render them through AddCollectorTexts. Steps 8
 * to 14 read printers, users, shares, codecs, routes, environment and frameworks straight from
 * Windows APIs and the registry, into r.printers, r.users or r.texts. Each step catches its own
 * exceptions and logs them. The file also has date, locale and drive helpers.
 */
#include "analysis/si_reading.h"

#include <windows.h>

#include <lm.h>
#include <mmreg.h>
#include <mmsystem.h>
#include <msacm.h>
#include <sddl.h>
#include <shlobj.h>
#include <winspool.h>

#include <algorithm>
#include <cstring>

#include "analysis/system_information.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/planned_task.h"
#include "core/registry.h"
#include "core/run_process.h"
#include "core/user_accounts.h"
#include "interface_kit/messages.h"
#include "performance/uninstall_manager.h"
#include "platform/system_objects/wmi.h"
#include "platform/system_objects/wmi_table.h"

namespace {

// Indexed by step minus one. SiStepText guards the range.
constexpr const wchar_t* kStepTexts[kSiSteps] = {
    L"Analysing OS",          L"Analysing Network",   L"Analysing Display",
    L"Analysing Mainboard",   L"Analysing CPU",       L"Analysing USB",
    L"Analysing IDE",         L"Analysing Printers",  L"Analysing Users",
    L"Analysing Shares",      L"Analysing Codecs",    L"Analysing additional Network Information",
    L"Analysing Environment", L"Analysing Frameworks"};

// All-whitespace text yields empty. " 1.0 \r\n" yields "1.0".
std::wstring TrimText(const std::wstring& text) {
    std::size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

// Takes a copy and uppercases it in place, so the caller's text is unchanged.
std::wstring Upper(std::wstring text) {
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// An OLE date counts days from 30 December 1899. Zero or negative values and failed conversions
// give an empty text. Otherwise it gives the user locale's short date.
std::wstring InstallDateText(double oleDate) {
    if (oleDate <= 0)
        return {};
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(oleDate, &st))
        return {};
    wchar_t buffer[64] = {};
    if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer, 64) <= 0)
        return {};
    return buffer;
}

// Reads the uninstall entries into a fresh model. ForEach then flattens every node into one row,
// replacing any rows from before.
void ReadInstalledPrograms(SiTexts& out) {
    TreeModel<TTreeData_Uninstall> model;
    TUninstallManager uninstall(model);
    uninstall.Read();
    std::vector<SiRow>& rows = out.Lists[L"VirtualDrawTree_UNINSTALL"];
    rows.clear();
    model.ForEach([&](const TreeModel<TTreeData_Uninstall>::Node& node) {
        const TTreeData_Uninstall& d = node.Data;
        // Rounds up a division by 1024: 1500 becomes (1500 + 1023) / 1024 = 2, shown as "2 MB".
        // Zero or negative gives an empty cell.
        std::wstring size =
            d.EstimatedSize > 0 ? std::to_wstring((d.EstimatedSize + 1023) / 1024) + L" MB" : L"";
        // Cell 4 (not a column) keeps the version for the report.
        rows.push_back(
            {{d.DisplayName, d.Publisher, InstallDateText(d.InstallDate), size, d.DisplayVersion}, {}});
    });
}

// Every non-empty account name gets a record, even when the info query or the SID lookup fails.
// Those fields then keep their defaults. Empty names are skipped, but the callback still returns
// true.
void ReadUsers(SiReading& r) {
    r.users.clear();
    NTUserEnum(L"", 2, [&](const std::wstring& name, DWORD) {
        if (name.empty())
            return true;
        SiUserFacts u;
        u.name = name;
        try {
            TNTUserInfo info;
            // The account details are copied only when the query returns 0.
            if (NTUserGetInfo(L"", name, info) == 0) {
                u.fullName = info.fullName;
                u.comment = info.comment;
                u.privilege = info.privilege;
                u.flags = info.flags;
                u.logons = info.logonCount;
            }
            // SECURITY_MAX_SID_SIZE fits any SID. If the domain name does not fit in 256
            // characters, the lookup fails and sid stays empty.
            BYTE sid[SECURITY_MAX_SID_SIZE];
            DWORD sidSize = sizeof sid;
            wchar_t domain[256];
            DWORD domainSize = 256;
            SID_NAME_USE use{};
            if (LookupAccountNameW(nullptr, name.c_str(), sid, &sidSize, domain, &domainSize, &use)) {
                LPWSTR text = nullptr;
                // The string SID is allocated by the system and released with LocalFree once it is
                // copied.
                if (ConvertSidToStringSidW(sid, &text) && text) {
                    u.sid = text;
                    LocalFree(text);
                }
            }
        } catch (...) {
            // A failure inside the lookups is logged. The user is still added, with whatever
            // fields were set before it.
            DebugLog(L"***SI : User " + name + L" -> GetUserInfo crashed!");
        }
        r.users.push_back(std::move(u));
        return true;
    });
}

// Clears both outputs first, so an early return leaves no printers. If the spooler service is
// stopped, it starts it with sc.exe and waits 500 ms. If it is still stopped, no printers are
// read.
void ReadPrinters(SiReading& r) {
    r.printers.clear();
    r.defaultPrinter.clear();
    if (!IsServiceRunning(L"", L"Spooler")) {
        RunProcessAndWait(L"sc.exe start Spooler", gProgramFolder, SW_HIDE);
        Sleep(500);
        if (!IsServiceRunning(L"", L"Spooler"))
            return;
    }
    wchar_t name[512];
    DWORD size = 512;
    // The buffer holds 512 characters. If the name does not fit, the default printer stays empty.
    if (GetDefaultPrinterW(name, &size))
        r.defaultPrinter = name;
    DWORD needed = 0, count = 0;
    // With a null buffer, this call only reports the needed size. With no printers, needed stays 0
    // and the loop is skipped.
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    // Printers may come or go between the two calls: a second try with the new size, then give up.
    for (int attempt = 0; attempt < 2 && needed > 0; ++attempt) {
        std::vector<BYTE> block(needed);
        // On success the block starts with count PRINTER_INFO_2W records. Their strings point into
        // the same block, so they are copied before it goes out of scope.
        if (EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, block.data(), needed, &needed, &count)) {
            auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block.data());
            for (DWORD i = 0; i < count; ++i) {
                const PRINTER_INFO_2W& p = info[i];
                // Null pointers become empty strings.
                auto text = [](LPCWSTR s) { return s ? std::wstring(s) : std::wstring(); };
                SiPrinterFacts f;
                f.name = text(p.pPrinterName);
                f.server = text(p.pServerName);
                f.port = text(p.pPortName);
                f.processor = text(p.pPrintProcessor);
                f.attributes = p.Attributes;
                f.priority = p.Priority;
                f.startTime = p.StartTime;
                f.untilTime = p.UntilTime;
                f.jobs = p.cJobs;
                f.status = p.Status;
                if (p.pDevMode) {
                    f.hasDevMode = true;
                    // The form name is a fixed array that may lack a terminator. wcsnlen caps it
                    // at CCHFORMNAME.
                    f.formName =
                        std::wstring(p.pDevMode->dmFormName, wcsnlen(p.pDevMode->dmFormName, CCHFORMNAME));
                    f.paperLength = p.pDevMode->dmPaperLength;
                    f.paperWidth = p.pDevMode->dmPaperWidth;
                    f.paperSize = p.pDevMode->dmPaperSize;
                    f.orientation = p.pDevMode->dmOrientation;
                    f.quality = p.pDevMode->dmPrintQuality;
                    f.color = p.pDevMode->dmColor;
                }
                DebugLog(L"Printer Name=" + f.name);
                r.printers.push_back(std::move(f));
            }
            // The first successful call ends the reading.
            return;
        }
        // Only a too-small buffer earns another try. The failed call has updated needed to the new
        // size.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return;
    }
}

// NetShareEnum hands out shares page by page. The resume handle carries the position, and
// ERROR_MORE_DATA asks for another call. Every error other than that and success stops the loop.
void ReadShares(SiTexts& out) {
    std::vector<SiRow>& rows = out.Lists[L"ListView_Shares"];
    rows.clear();
    LPBYTE buffer = nullptr;
    DWORD read = 0, total = 0, resume = 0;
    NET_API_STATUS status;
    do {
        status = NetShareEnum(nullptr, 2, &buffer, MAX_PREFERRED_LENGTH, &read, &total, &resume);
        if (status != NERR_Success && status != ERROR_MORE_DATA)
            break;
        auto* shares = reinterpret_cast<SHARE_INFO_2*>(buffer);
        for (DWORD i = 0; i < read; ++i) {
            auto text = [](LPCWSTR s) { return s ? std::wstring(s) : std::wstring(); };
            // Only the low byte selects the kind, so high flag bits are masked off. 0x80000000
            // becomes 0, a folder.
            DWORD type = shares[i].shi2_type & 0xFF;
            std::wstring kind = type == 0   ? MESSAGE_FOLDER
                                : type == 1 ? MESSAGE_PRINTER
                                : type == 2 ? MESSAGE_DEVICE
                                : type == 3 ? std::wstring(L"IPC")
                                            : std::wstring(L"Unknown");
            rows.push_back(
                {{text(shares[i].shi2_netname), kind, text(shares[i].shi2_path), text(shares[i].shi2_remark)},
                 {}});
        }
        // Each page's buffer is released before the next call.
        if (buffer)
            NetApiBufferFree(buffer);
        buffer = nullptr;
    } while (status == ERROR_MORE_DATA);
}

// Takes only value names that begin with "VIDC." in any case. Files already listed, compared
// without regard to case, are skipped. This keeps a codec that both registry keys list from
// appearing twice.
void AddVideoCodecs(const std::wstring& key, std::vector<SiRow>& rows) {
    std::vector<std::wstring> names;
    if (!RegEnumValueNames(HKEY_LOCAL_MACHINE, key, names))
        return;
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    for (const std::wstring& name : names) {
        if (!Upper(name).starts_with(L"VIDC."))
            continue;
        std::wstring file = RegReadString(HKEY_LOCAL_MACHINE, key, name);
        if (file.empty())
            continue;
        bool known = std::any_of(rows.begin(), rows.end(), [&](const SiRow& row) {
            return lstrcmpiW(row.Cells[0].c_str(), file.c_str()) == 0;
        });
        if (known)
            continue;
        // A bare name such as "x.dll" is looked up in the system directory. A value with a
        // backslash is used as it is.
        std::wstring path =
            file.find(L'\\') == std::wstring::npos ? std::wstring(system) + L"\\" + file : file;
        std::wstring version, description;
        GetFileVersionText(path, L"FileVersion", version);
        GetFileVersionText(path, L"FileDescription", description);
        rows.push_back({{file, TrimText(version), TrimText(description)}, {}});
    }
}

// The audio compression manager, bound at run time: the release program imports only what every
// supported Windows ships under a name the import check knows.
using AcmDriverDetailsW = MMRESULT(WINAPI*)(HACMDRIVERID, LPACMDRIVERDETAILSW, DWORD);
using AcmDriverEnum = MMRESULT(WINAPI*)(ACMDRIVERENUMCB, DWORD_PTR, DWORD);
// The enumeration callback can reach the details function only through this global, so ReadCodecs
// sets it before enumerating.
AcmDriverDetailsW gAcmDriverDetails = nullptr;

// The instance value carries the codec vector. The callback always returns TRUE so enumeration
// continues past a driver that fails or throws.
BOOL CALLBACK AudioCodecCallback(HACMDRIVERID id, DWORD_PTR instance, DWORD support) {
    try {
        auto* codecs = reinterpret_cast<std::vector<SiAudioCodec>*>(instance);
        ACMDRIVERDETAILSW details{};
        // cbStruct must hold the structure size before the details call.
        details.cbStruct = sizeof details;
        if (!gAcmDriverDetails || gAcmDriverDetails(id, &details, 0) != 0) {
            DebugLog(L"acmDriverDetails failed");
            return TRUE;
        }
        SiAudioCodec c;
        c.longName = details.szLongName;
        c.copyright = details.szCopyright;
        c.features = details.szFeatures;
        c.licensing = details.szLicensing;
        c.version = details.vdwDriver;
        c.disabled = (support & ACMDRIVERDETAILS_SUPPORTF_DISABLED) != 0;
        codecs->push_back(std::move(c));
    } catch (...) {
        DebugLog(L"AudioCodecCallback: unexpected error");
    }
    return TRUE;
}

// Video rows are appended, with duplicates skipped, from the 32-bit view key first and then the
// native key. The audio list is cleared and rebuilt from the drivers found.
void ReadCodecs(SiTexts& out) {
    std::vector<SiRow>& video = out.Lists[L"ListView_VideoCodecs"];
    AddVideoCodecs(L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion\\Drivers32", video);
    AddVideoCodecs(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Drivers32", video);
    std::vector<SiAudioCodec> codecs;
    if (HMODULE acm = LoadLibraryW(L"msacm32.dll")) {
        gAcmDriverDetails = reinterpret_cast<AcmDriverDetailsW>(
            reinterpret_cast<void (*)()>(GetProcAddress(acm, "acmDriverDetailsW")));
        auto acmEnum = reinterpret_cast<AcmDriverEnum>(
            reinterpret_cast<void (*)()>(GetProcAddress(acm, "acmDriverEnum")));
        // ACM_DRIVERENUMF_DISABLED includes disabled drivers too. Those get a hint row below.
        if (acmEnum && gAcmDriverDetails)
            acmEnum(AudioCodecCallback, reinterpret_cast<DWORD_PTR>(&codecs), ACM_DRIVERENUMF_DISABLED);
        FreeLibrary(acm);
    }
    std::vector<SiRow>& audio = out.Lists[L"TreeView_AudioCodecs"];
    audio.clear();
    for (const SiAudioCodec& c : codecs) {
        // Each codec becomes a parent row with child rows. The License row appears only when that
        // text is non-empty.
        SiRow row{{OneLine(c.longName)}, {}};
        row.Children.push_back({{L"Copyright : " + OneLine(c.copyright)}, {}});
        row.Children.push_back({{L"Features : " + OneLine(c.features)}, {}});
        if (!c.licensing.empty())
            row.Children.push_back({{L"License : " + OneLine(c.licensing)}, {}});
        row.Children.push_back({{L"Version : " + AudioCodecVersionText(c.version)}, {}});
        if (c.disabled)
            row.Children.push_back({{L"Hint : This codec is disabled!"}, {}});
        audio.push_back(std::move(row));
    }
}

void ReadEnvironment(SiTexts& out) {
    std::vector<std::wstring> strings;
    // The block holds NUL-terminated strings and ends with an empty one, where the loop stops.
    if (LPWCH block = GetEnvironmentStringsW()) {
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1)
            strings.emplace_back(p);
        FreeEnvironmentStringsW(block);
    }
    out.Lists[L"ListView_Vars"] = EnvironmentRows(strings);
}

// Returns the FullVersion of the first subkey, in enumeration order, that has one under MSI.
// Otherwise it returns empty.
std::wstring JavaVersionText(const std::wstring& key) {
    std::vector<std::wstring> subKeys;
    RegEnumSubKeys(HKEY_LOCAL_MACHINE, key, subKeys);
    for (const std::wstring& sub : subKeys) {
        std::wstring full = RegReadString(HKEY_LOCAL_MACHINE, key + L"\\" + sub + L"\\MSI", L"FullVersion");
        if (!full.empty())
            return FormatJavaVersion(full);
    }
    return {};
}

// The service pack number is read only when the SP value exists. Otherwise 0 is passed with sp
// false.
std::wstring DotNetText(const std::wstring& key) {
    std::wstring version = RegReadString(HKEY_LOCAL_MACHINE, key, L"Version");
    bool sp = RegValueExists(HKEY_LOCAL_MACHINE, key, L"SP");
    return DotNetVersionText(
        version, sp, sp ? static_cast<std::uint32_t>(RegReadInteger(HKEY_LOCAL_MACHINE, key, L"SP")) : 0);
}

// A trailing backslash is added, so callers append relative paths directly. Failure gives empty.
std::wstring LocalAppDataFolder() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, path)))
        return {};
    std::wstring text = path;
    if (!text.empty() && text.back() != L'\\')
        text += L'\\';
    return text;
}

// The version is queried only for an existing file. Otherwise it is empty.
std::wstring FileVersion(const std::wstring& file) {
    std::wstring version;
    if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES)
        GetFileVersionText(file, L"FileVersion", version);
    return version;
}

// Each label starts as "not installed" and is replaced only by a non-empty finding.
void ReadFrameworks(SiTexts& out) {
    DebugLog(L"Refresh_Frameworks 1");
    std::wstring java32 = MESSAGE_NOTINSTALLED, java64 = MESSAGE_NOTINSTALLED;
    // Under WOW64, the Wow6432Node key is read for 32-bit Java and the plain key for 64-bit.
    // Otherwise the plain key fills only the 32-bit label, and the 64-bit label stays "not
    // installed".
    if (gIsWow64) {
        if (auto t = JavaVersionText(L"SOFTWARE\\Wow6432Node\\JavaSoft\\Java Runtime Environment");
            !t.empty())
            java32 = t;
        if (auto t = JavaVersionText(L"SOFTWARE\\JavaSoft\\Java Runtime Environment"); !t.empty())
            java64 = t;
    } else if (auto t = JavaVersionText(L"SOFTWARE\\JavaSoft\\Java Runtime Environment"); !t.empty()) {
        java32 = t;
    }
    out.Values[L"Label_Framework_Java_32"] = java32;
    out.Values[L"Label_Framework_Java_64"] = java64;
    DebugLog(L"Refresh_Frameworks 2");
    out.Values[L"Label_Browsers1"] = MESSAGE_IC_FILTER_BROWSER1;
    out.Values[L"Label_Browsers2"] = MESSAGE_IC_FILTER_BROWSER2;
    out.Values[L"Label_Browsers3"] = MESSAGE_IC_FILTER_BROWSER4;
    out.Values[L"Label_Browsers4"] = MESSAGE_IC_FILTER_BROWSER3;
    // Returns the first non-empty text, or "not installed" when all are empty.
    auto firstOf = [](std::initializer_list<std::wstring> texts) {
        for (const std::wstring& t : texts)
            if (!t.empty())
                return t;
        return std::wstring(MESSAGE_NOTINSTALLED);
    };
    const std::wstring ie = L"SOFTWARE\\Microsoft\\Internet Explorer";
    // Tries svcVersion, then svcUpdateVersion, then Version.
    out.Values[L"Label_Browsers_IE"] = firstOf({RegReadString(HKEY_LOCAL_MACHINE, ie, L"svcVersion"),
                                                RegReadString(HKEY_LOCAL_MACHINE, ie, L"svcUpdateVersion"),
                                                RegReadString(HKEY_LOCAL_MACHINE, ie, L"Version")});
    out.Values[L"Label_Browsers_FireFox"] = firstOf(
        {RegReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Wow6432Node\\Mozilla\\Mozilla Firefox",
                       L"CurrentVersion"),
         RegReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Mozilla\\Mozilla Firefox", L"CurrentVersion")});
    wchar_t programFiles[MAX_PATH] = {};
    GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH);
    // If ProgramFiles cannot be read, the buffer stays empty and the path becomes
    // "\Opera\launcher.exe".
    out.Values[L"Label_Browsers_Opera"] =
        firstOf({FileVersion(std::wstring(programFiles) + L"\\Opera\\launcher.exe")});
    const std::wstring chromeKey = L"Microsoft\\Windows\\CurrentVersion\\Uninstall\\Google Chrome";
    std::wstring local = LocalAppDataFolder();
    // Checks the executable under the local app data folder first, then the uninstall key's
    // Version in the 32-bit view and the native view.
    out.Values[L"Label_Browsers_Chrome"] = firstOf(
        {local.empty() ? std::wstring() : FileVersion(local + L"Google\\Chrome\\Application\\chrome.exe"),
         RegReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Wow6432Node\\" + chromeKey, L"Version"),
         RegReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\" + chromeKey, L"Version")});
    DebugLog(L"Refresh_Frameworks 3");
    const std::wstring ndp = L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP";
    std::vector<std::wstring> versions;
    RegEnumSubKeys(HKEY_LOCAL_MACHINE, ndp, versions);
    std::wstring dotnet;
    auto append = [&dotnet](const std::wstring& text) {
        if (text.empty())
            return;
        if (!dotnet.empty())
            dotnet += L" , ";
        dotnet += text;
    };
    // Only subkeys starting with V or v count. For each one, the Full and Client texts are
    // appended with their suffix, then the key's own text. Texts A, then B from a Full key, join
    // as "A , B Full".
    for (const std::wstring& v : versions) {
        if (v.empty() || (v[0] != L'V' && v[0] != L'v'))
            continue;
        const std::wstring key = ndp + L"\\" + v;
        if (RegKeyExists(HKEY_LOCAL_MACHINE, key + L"\\Full"))
            if (auto t = DotNetText(key + L"\\Full"); !t.empty())
                append(t + L" Full");
        if (RegKeyExists(HKEY_LOCAL_MACHINE, key + L"\\Client"))
            if (auto t = DotNetText(key + L"\\Client"); !t.empty())
                append(t + L" Client");
        append(DotNetText(key));
    }
    out.Values[L"Label_DotNet"] = dotnet;
    DebugLog(L"Refresh_Frameworks done");
}

// Without a WMI source, both tables stay empty before RouteRows gets them. The instance count is
// not used.
void ReadRoutes(TSystemInformation&, SiTexts& out, WmiSource* wmi) {
    WmiTable adapters, routes;
    int instances = 0;
    if (wmi) {
        WmiReadClass(*wmi, L"Win32_NetworkAdapterConfiguration", instances, adapters);
        WmiReadClass(*wmi, L"Win32_IP4RouteTable", instances, routes);
    }
    out.Lists[L"ListView_IPRouting"] = RouteRows(adapters, routes);
}

}  // namespace

// Steps 1 to 14 have a text; 12 gives "Analysing additional Network Information". Any other number
// gives empty.
const wchar_t* SiStepText(int step) {
    return step >= 1 && step <= kSiSteps ? kStepTexts[step - 1] : L"";
}

// Moves seconds from the 1970 epoch to the 1601 epoch by adding 11644473600, then to 100-ns ticks
// by multiplying by 10^7. No time-zone shift is applied. Zero or negative gives empty.
std::wstring LocalDateTimeText(std::int64_t localSeconds) {
    if (localSeconds <= 0)
        return {};
    ULARGE_INTEGER t;
    t.QuadPart = (static_cast<ULONGLONG>(localSeconds) + 11644473600ULL) * 10000000ULL;
    FILETIME ft{t.LowPart, t.HighPart};
    SYSTEMTIME st{};
    if (!FileTimeToSystemTime(&ft, &st))
        return {};
    wchar_t date[64] = {}, time[64] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 64);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, 64);
    return std::wstring(date) + L" " + time;
}

// The first character of the locale's decimal separator, or '.' when the query fails or returns
// empty.
wchar_t LocaleDecimalPoint() {
    wchar_t buffer[8] = {};
    return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) > 0 && buffer[0] ? buffer[0]
                                                                                            : L'.';
}

// The first character of the thousands separator, or ',' as the fallback.
wchar_t LocaleThousandsSeparator() {
    wchar_t buffer[8] = {};
    return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buffer, 8) > 0 && buffer[0] ? buffer[0]
                                                                                             : L',';
}

// A drive that is not ready, whose space query fails, or whose total is 0 yields default facts
// with ready false. The cluster numbers stay 0 when GetDiskFreeSpaceW fails.
SiDriveFacts ReadDriveFacts(wchar_t letter) {
    SiDriveFacts d;
    std::wstring root = std::wstring(1, letter) + L":\\";
    std::int64_t free = 0, total = 0;
    if (!IsPathReady(root) || !GetDriveSpace(letter, free, total) || total <= 0)
        return d;
    d.ready = true;
    d.total = total;
    d.free = free;
    d.serial = TSystemInformation::VolumeSerialText(root);
    DWORD spc = 0, bps = 0, freeClusters = 0, totalClusters = 0;
    if (GetDiskFreeSpaceW(root.c_str(), &spc, &bps, &freeClusters, &totalClusters)) {
        d.sectorsPerCluster = spc;
        d.bytesPerSector = bps;
        d.freeClusters = freeClusters;
        d.totalClusters = totalClusters;
    }
    return d;
}

// Borrows a given source. With none, it creates and owns a ComWmiSource, so wmi_ is set before the
// collector is built on it.
SiReader::SiReader(WmiSource* wmi) : wmi_(wmi) {
    // One WMI connection for the collector and the routes (it connects on first use, after the
    // collector has started COM on this thread).
    if (!wmi_) {
        ownWmi_ = std::make_unique<ComWmiSource>();
        wmi_ = ownWmi_.get();
    }
    si_ = std::make_unique<TSystemInformation>(wmi_);
}

// The delegated constructor sees a non-null pointer and creates no source of its own. Moving the
// unique_ptr into ownWmi_ afterwards keeps that pointer valid.
SiReader::SiReader(std::unique_ptr<WmiSource> wmi) : SiReader(wmi.get()) {
    ownWmi_ = std::move(wmi);
}

// Defined here, where the types owned through unique_ptr are complete.
SiReader::~SiReader() = default;

// Lets the installed programs be read apart from step 1. A failure is only logged.
void SiReader::RunInstalledPrograms(SiReading& r) {
    try {
        ReadInstalledPrograms(r.texts);
    } catch (...) {
        DebugLog(L"System information: the installed programs could not be read");
    }
}

// Steps 1 to 14 each fill their part of r; other numbers do nothing. A thrown exception is logged
// with the step number, and what was filled before it stays. After every step of 7 or less,
// including 0, negatives and failed steps, the collector facts are rendered to texts again.
void SiReader::RunStep(int step, SiReading& r, bool withInstalledPrograms) {
    SiCollectorFacts& f = r.facts;
    TSystemInformation& si = *si_;
    try {
        switch (step) {
            case 1: {
                // The installed programs are read only on request, since ReadInstalledPrograms
                // replaces that list.
                if (withInstalledPrograms)
                    ReadInstalledPrograms(r.texts);
                f.drivers.clear();
                si.Search_Installed_Drivers(f.drivers);
                si.Update_Memory();
                f.totalPhys = si.Memory.ullTotalPhys;
                f.availPhys = si.Memory.ullAvailPhys;
                f.totalPage = si.Memory.ullTotalPageFile;
                f.availPage = si.Memory.ullAvailPageFile;
                si.Update_Hardware_RAM();
                f.ram = si.Hardware_RAM;
                si.Update_OS();
                f.osType = si.OS_FullWindowsVersionText;
                f.major = si.OS.dwMajorVersion;
                f.minor = si.OS.dwMinorVersion;
                f.build = si.OS.dwBuildNumber;
                f.spMajor = si.OS.wServicePackMajor;
                f.spMinor = si.OS.wServicePackMinor;
                f.win10 = gIsWin10;
                const std::wstring cv = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
                f.buildLab = RegReadString(HKEY_LOCAL_MACHINE, cv, L"BuildLab");
                f.currentBuild = RegReadString(HKEY_LOCAL_MACHINE, cv, L"CurrentBuild");
                // Boot and install times come in as seconds and are turned into local date and
                // time text.
                f.bootTime = LocalDateTimeText(si.OS_BootTime);
                f.installedTime = LocalDateTimeText(si.OS_InstalledTime);
                f.owner = si.OS_RegisteredOwner;
                f.organization = si.OS_RegisteredOrganization;
                f.productId = si.OS_ProductID;
                f.machineName = si.OS_MachineName;
                f.userName = si.OS_Username;
                f.uac = si.OS_UAC_Active;
                f.virtualization = si.OS_Virtualization_Active;
                break;
            }
            case 2:
                si.Update_Network();
                f.network = {si.Network_IP_Addresses, si.Network_MAC_Addresses, si.Network_Adapters,
                             si.Network_HostName, si.Network_Domain};
                break;
            case 3:
                si.Update_Display();
                f.videoName = si.VideoCard_Name;
                f.videoChip = si.VideoCard_ChipName;
                f.videoRam = si.VideoCard_RAM;
                f.monitorResolution = si.Monitor_Resolution;
                f.monitorPhysical = si.Monitor_PhysicalSize;
                f.monitorDpi = si.Monitor_DPI;
                f.monitorRefresh = si.Monitor_RefreshRate;
                f.monitorYear = si.Monitor_ManufacturerYear;
                f.monitorWeek = si.Monitor_ManufacturerWeek;
                f.displayModes = si.Monitor_AvailableResolutions;
                break;
            case 4:
                si.Update_Mainboard();
                f.mainboard = {
                    si.Mainboard_Manufacturer, si.Mainboard_Modell,         si.Mainboard_SN,
                    si.Mainboard_Slots,        si.Mainboard_OnBoardDevices, si.Mainboard_Connectors};
                break;
            case 5:
                si.Update_CPU();
                f.cpuCount = si.CPU_PhysicalCPUCount;
                f.cpuName = si.CPU_Name;
                f.cpuSocket = si.CPU_Socket;
                f.cpuVendor = si.CPU_Manufacturer;
                f.cpuModell = si.CPU_ModellString;
                f.cpuVoltage = si.CPU_CurrentVoltage;
                f.cpuClock = si.CPU_CurrentClockSpeed;
                f.cpuL2 = si.CPU_L2Cache;
                f.cpuL3 = si.CPU_L3Cache;
                f.cpuCoresPhysical = si.CPU_Cores_Physical;
                f.cpuCoresLogical = si.CPU_Cores_Logical;
                f.cpuFeatures = si.CPU_Features;
                f.cpuidSupported = si.CPU_CPUIDSupported;
                break;
            case 6:
                f.usb.clear();
                si.Update_USB(f.usb);
                break;
            case 7:
                f.disks.clear();
                si.Update_IDE(f.disks);
                break;
            case 8:
                ReadPrinters(r);
                break;
            case 9:
                ReadUsers(r);
                break;
            case 10:
                ReadShares(r.texts);
                break;
            case 11:
                ReadCodecs(r.texts);
                break;
            case 12:
                // Routes share wmi_ with the collector, so only one WMI connection is used.
                ReadRoutes(si, r.texts, wmi_);
                break;
            case 13:
                ReadEnvironment(r.texts);
                break;
            case 14:
                ReadFrameworks(r.texts);
                break;
            default:
                break;
        }
    } catch (const std::exception& e) {
        // what() holds narrow characters; each one is widened one by one, without code-page
        // conversion.
        DebugLog(L"System information step " + std::to_wstring(step) + L" failed: " +
                 std::wstring(e.what(), e.what() + std::strlen(e.what())));
    } catch (...) {
        DebugLog(L"System information step " + std::to_wstring(step) + L" failed");
    }
    if (step <= 7)
        AddCollectorTexts(f, r.modesTemplate, r.featuresTemplate, r.texts);
}
