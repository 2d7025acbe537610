/*
 * Tests the report built from hostile texts, its part order, and a golden file built from recorded
 * collector tables. Read is a strict parser of the report's own mark-up. It flags any tag outside
 * the report's set, unbalanced quotes, bare ampersands and bare quotes. It also collects the
 * decoded text between tags, so a test can check that each input string came through as plain
 * text. Utf8Decode reverses ReportFileBytes to check the round trip. The golden case compares file
 * bytes with a stored file; that file is rewritten first when CX_UPDATE_GOLDEN is set.
 */
#include "analysis/si_report.h"

#include <doctest/doctest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "analysis/si_layout.h"

namespace {

// A strict reader of the report's mark-up: every "<" opens a tag of the report's own set, every "&" a
// character reference, quotes only inside tags; text between tags collected.
struct Markup {
    // Once false it stays false; problem holds the last fault seen.
    bool wellFormed = true;
    std::string problem;
    std::vector<std::wstring> texts;  // decoded text runs
};

Markup Read(const std::wstring& html) {
    // Tag names in the exact case the report writes them; "!DOCTYPE" matches because only the text
    // before the first space is compared.
    static const std::set<std::wstring> kTags = {
        L"!DOCTYPE", L"html",   L"/html", L"head",  L"/head",  L"title",    L"/title",    L"meta",
        L"style",    L"/style", L"body",  L"table", L"/table", L"colgroup", L"/colgroup", L"col",
        L"tbody",    L"TR",     L"/TR",   L"TD",    L"/TD",    L"B",        L"/B",        L"tr",
        L"/tr",      L"td",     L"/td",   L"br",    L"/BODY",  L"/HTML"};
    Markup m;
    std::wstring text;
    std::size_t i = 0;
    while (i < html.size()) {
        wchar_t c = html[i];
        if (c == L'<') {
            // A "<" with no later ">" ends the reading at once, returning no texts.
            std::size_t end = html.find(L'>', i);
            if (end == std::wstring::npos)
                return {false, "unclosed tag", {}};
            std::wstring tag = html.substr(i + 1, end - i - 1);
            // "TR class=HL2 bgColor=#FFBA00" yields the name "TR".
            std::wstring name = tag.substr(0, tag.find(L' '));
            if (!kTags.contains(name)) {
                m.wellFormed = false;
                m.problem = "foreign tag";
            }
            // An odd count of quotes, or a "<" inside a tag, means an escaped value broke out of
            // an attribute.
            if (std::count(tag.begin(), tag.end(), L'"') % 2 != 0 || tag.find(L'<') != std::wstring::npos) {
                m.wellFormed = false;
                m.problem = "broken attribute";
            }
            // Each tag ends the current text run, and empty runs are not kept, so texts split only
            // where real tags stand.
            if (!text.empty())
                m.texts.push_back(text);
            text.clear();
            i = end + 1;
            continue;
        }
        // A double quote is let through only where a "<style" lies before it and a "</style>"
        // after it, which holds only inside the head's style block; ">" and "'" are never allowed
        // in text.
        if (c == L'>' || c == L'"' || c == L'\'') {
            if (c != L'"' || html.rfind(L"<style", i) == std::wstring::npos ||
                html.find(L"</style>", i) == std::wstring::npos) {
                m.wellFormed = false;
                m.problem = "bare > or quote in text";
            }
        }
        // Each known reference decodes to its character (&nbsp; to a plain space) so runs compare
        // with the raw input; an unknown "&" is flagged and skipped by one character.
        if (c == L'&') {
            static const std::pair<const wchar_t*, wchar_t> kRefs[] = {{L"&amp;", L'&'},  {L"&lt;", L'<'},
                                                                       {L"&gt;", L'>'},   {L"&quot;", L'"'},
                                                                       {L"&#39;", L'\''}, {L"&nbsp;", L' '}};
            bool known = false;
            for (const auto& [ref, ch] : kRefs)
                if (html.compare(i, std::wcslen(ref), ref) == 0) {
                    text += ch;
                    i += std::wcslen(ref);
                    known = true;
                    break;
                }
            if (!known) {
                m.wellFormed = false;
                m.problem = "bare &";
                ++i;
            }
            continue;
        }
        // CR and LF are the report's own line ends and are dropped from runs.
        if (c != L'\r' && c != L'\n')
            text += c;
        ++i;
    }
    return m;
}

// Looks inside one run at a time, so a text cut by a tag is not found.
bool HasText(const Markup& m, const std::wstring& t) {
    for (const std::wstring& run : m.texts)
        if (run.find(t) != std::wstring::npos)
            return true;
    return false;
}

// Reads output of ReportFileBytes: the lead byte sets the length (below 0x80 one byte, below 0xE0
// two, below 0xF0 three, else four), and each following byte adds its low six bits.
std::wstring Utf8Decode(const std::string& bytes) {
    std::wstring out;
    for (std::size_t i = 0; i < bytes.size();) {
        auto b = static_cast<unsigned char>(bytes[i]);
        std::uint32_t cp = 0;
        int n = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        cp = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k <= n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(n) + 1;
        // With 2-byte wchar_t a code point above the BMP is split back into a pair (0x1F600 gives
        // 0xD83D, 0xDE00), so the decode can equal the wide report.
        if (cp >= 0x10000 && sizeof(wchar_t) == 2) {
            cp -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (cp >> 10));
            out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<wchar_t>(cp);
        }
    }
    return out;
}

// U+1F600 in the platform's wchar_t form: a surrogate pair with 2-byte units, one unit with 4-byte
// ones.
const std::wstring kOutsideBmp =
    sizeof(wchar_t) == 2 ? std::wstring(L"\xD83D\xDE00") : std::wstring(1, static_cast<wchar_t>(0x1F600));

}  // namespace

TEST_CASE("hostile names from the machine stay text in the report") {
    const std::vector<std::wstring> hostile = {
        L"<script>alert(1)</script>",
        L"Tom & Jerry \"Deluxe\" 'Edition'",
        L"</td></tr></table><img src=x onerror=alert(2)>",
        std::wstring(4096, L'A') + L"<b>",
        L"Smile " + kOutsideBmp + L" & more",
        L"&amp; already escaped",
    };
    std::size_t k = 0;
    // The hostile strings are handed out in turn, and the map keeps each name's first answer, so a
    // name asked twice gets the same text.
    auto next = [&] { return hostile[k++ % hostile.size()]; };
    std::map<std::wstring, std::wstring> texts;
    SiReportSource source;
    source.text = [&](std::wstring_view name) {
        auto it = texts.find(std::wstring(name));
        if (it == texts.end())
            it = texts.emplace(std::wstring(name), next()).first;
        return it->second;
    };
    source.rows = [&](std::wstring_view) {
        std::vector<SiRow> rows;
        for (const std::wstring& h : hostile)
            rows.push_back({{h, h, h}, {}});
        return rows;
    };
    source.drives = {{L"C: <Windows>", hostile[0], hostile[1], hostile[2]}};
    std::wstring report = BuildSystemReport(source);
    Markup m = Read(report);
    CHECK_MESSAGE(m.wellFormed, m.problem);
    CHECK(report.find(L"<script") == std::wstring::npos);
    CHECK(report.find(L"<img") == std::wstring::npos);
    // Each hostile string must come back whole inside a single decoded run, the 4096-character one
    // ending in "<b>" included.
    for (const std::wstring& h : hostile)
        CHECK(HasText(m, h));
    CHECK(HasText(m, L"C: <Windows>"));
    // The intended line breaks are still there, between escaped parts.
    CHECK(report.find(L")<br>") != std::wstring::npos);

    // The file must start with the byte-order mark, carry U+1F600 as four bytes, and decode back
    // to the exact report.
    std::string bytes = ReportFileBytes(report);
    REQUIRE(bytes.size() > 3);
    CHECK(bytes.substr(0, 3) == "\xEF\xBB\xBF");
    CHECK(bytes.find("\xF0\x9F\x98\x80") != std::string::npos);  // U+1F600 as four bytes
    CHECK(Utf8Decode(bytes.substr(3)) == report);
    // A lone surrogate cannot reach the file as such.
    if constexpr (sizeof(wchar_t) == 2)
        CHECK(ReportFileBytes(std::wstring(1, static_cast<wchar_t>(0xD800))) == "\xEF\xBB\xBF\xEF\xBF\xBD");
}

TEST_CASE("the report's order: no codec sections without codecs, the doctype first") {
    SiReportSource source;
    // With default captions and empty lists, both codec parts have no rows and must be left out.
    source.text = [](std::wstring_view name) { return SiDefaultCaption(name); };
    source.rows = [](std::wstring_view) { return std::vector<SiRow>(); };
    std::wstring report = BuildSystemReport(source);
    CHECK(report.starts_with(L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"));
    CHECK(report.ends_with(L"</table>\r\n<br>\r\n</BODY></HTML>\r\n"));
    // Browsers are followed directly by a separator and the installed programs' header.
    CHECK(report.find(L"Opera</td><td></td></tr>\r\n<tr class=\"HL2\"><td colspan=\"3\">&nbsp;</td></tr>\r\n"
                      L"<TR class=HL2 bgColor=#FFBA00><TD colSpan=3><B>Software</B></TD></TR>") !=
          std::wstring::npos);
    // The video codec heading must be absent because its list returned no rows.
    CHECK(report.find(L"Video-Codecs") == std::wstring::npos);
    // Only the very first row carries the widths.
    CHECK(report.find(L"WIDTH=\"150\"") == report.rfind(L"WIDTH=\"150\""));
}

// The report of a machine whose collector read the recorded tables below: compared with the golden file.
TEST_CASE("golden report from recorded collector tables") {
    // Answers the readers below from recorded classes and queries instead of a live machine.
    RecordedWmiSource wmi;
    // names are the column names; each inner vector is one row in that column order.
    auto record = [&](std::wstring_view cls, std::vector<std::wstring> names,
                      std::vector<std::vector<std::wstring>> rows) {
        wmi.RecordClass(kWmiCimv2, cls, WmiTable::FromRows(std::move(names), std::move(rows)));
    };
    record(
        L"Win32_Processor",
        {L"Name", L"SocketDesignation", L"Manufacturer", L"Description", L"CurrentClockSpeed",
         L"CurrentVoltage", L"L2CacheSize", L"L3CacheSize", L"NumberOfCores", L"NumberOfLogicalProcessors"},
        {{L"Intel(R) Core(TM) i5-4590 CPU @ 3.30GHz", L"SOCKET 0", L"GenuineIntel",
          L"Intel64 Family 6 Model 60 Stepping 3", L"3301", L"12", L"1024", L"6144", L"4", L"4"}});
    record(L"Win32_BaseBoard", {L"Manufacturer", L"Product", L"SerialNumber"},
           {{L"ASUSTeK COMPUTER INC.", L"H81M-K", L"140525831302009"}});
    record(L"Win32_SystemSlot", {L"SlotDesignation", L"MaxDataWidth", L"CurrentUsage"},
           {{L"PCIEX16_1", L"2", L"4"}, {L"PCIEX1_1", L"2", L"3"}});
    record(L"Win32_OnBoardDevice", {L"Description", L"Enabled", L"DeviceType"},
           {{L"Onboard LAN", L"True", L"5"}, {L"Onboard Audio", L"True", L"7"}});
    record(L"Win32_PortConnector", {L"InternalReferenceDesignator", L"PortType"}, {{L"USB3_12", L"16"}});
    record(L"Win32_VideoController", {L"Caption", L"VideoProcessor", L"AdapterRAM"},
           {{L"NVIDIA GeForce GTX 960", L"GeForce GTX 960", L"2147483648"}});
    record(L"Win32_PhysicalMemory", {L"Speed", L"MemoryType"}, {{L"1600", L"24"}, {L"1600", L"24"}});
    record(L"Win32_NetworkAdapter", {L"Description", L"PhysicalAdapter", L"MACAddress"},
           {{L"Realtek PCIe GBE Family Controller", L"True", L"10:C3:7B:00:11:22"}});
    record(L"Win32_NetworkAdapterConfiguration", {L"IPAddress"}, {{L"192.168.178.20|fe80::1"}});
    wmi.RecordQuery(kWmiCimv2, L"SELECT Domain FROM Win32_ComputerSystem",
                    WmiTable::FromRows({L"Domain"}, {{L"WORKGROUP"}}));
    wmi.RecordQuery(kWmiCimv2, L"SELECT Name FROM Win32_ComputerSystem",
                    WmiTable::FromRows({L"Name"}, {{L"BUERO-PC"}}));

    // Hardware facts come from the readers over the recorded tables; voltage, system, times,
    // memory and drivers are set by hand, so the golden file does not depend on the test machine.
    SiCollectorFacts f;
    CpuWmiInfo cpu = ReadProcessor(wmi);
    f.cpuCount = cpu.physicalCount;
    f.cpuName = cpu.name;
    f.cpuSocket = cpu.socket;
    f.cpuVendor = cpu.manufacturer;
    f.cpuModell = cpu.modellString;
    f.cpuClock = cpu.currentClockSpeed;
    f.cpuVoltage = L"1,2 Volt";
    f.cpuL2 = cpu.l2Cache;
    f.cpuL3 = cpu.l3Cache;
    f.cpuCoresPhysical = cpu.coresPhysical;
    f.cpuCoresLogical = cpu.coresLogical;
    f.mainboard = ReadMainboard(wmi);
    VideoInfo video = ReadVideoController(wmi);
    f.videoName = video.name;
    f.videoChip = video.chipName;
    f.videoRam = video.ram;
    f.ram = ReadHardwareRam(wmi);
    f.network = ReadNetwork(wmi);
    f.osType = L"Windows 7 Professional";
    f.major = 6;
    f.minor = 1;
    f.build = 7601;
    f.spMajor = 1;
    f.bootTime = L"12.12.2026 08:15:00";
    f.installedTime = L"03.04.2015 19:02:11";
    // The owner and organization contain "&", "<" and ">", so the golden file also fixes how they
    // are escaped.
    f.owner = L"Anna & Ben";
    f.organization = L"<Büro>";
    f.productId = L"00371-OEM-8992671-00524";
    f.machineName = L"BUERO-PC";
    f.userName = L"anna";
    // Sizes are given in MiB times 1048576; 8191 MiB is the total physical memory.
    f.totalPhys = 8191ULL * 1048576;
    f.availPhys = 5000ULL * 1048576;
    f.totalPage = 16382ULL * 1048576;
    f.availPage = 12000ULL * 1048576;
    f.drivers = {L"\\SystemRoot\\system32\\ntoskrnl.exe", L"\\SystemRoot\\system32\\hal.dll"};
    SiTexts t;
    AddCollectorTexts(f, L"%1", L"%1", t);
    t.Values[L"Label_Framework_Java_32"] = FormatJavaVersion(L"1.8.0_281-b09");
    t.Values[L"Label_Framework_Java_64"] = L"nicht installiert";
    t.Values[L"Label_DotNet"] = L"v4.8 Full , v4.8 Client";
    t.Values[L"Label_Browsers_IE"] = L"11.0.9600.19596";
    t.Lists[L"ListView_VideoCodecs"] = {{{L"msvidc32.dll", L"6.1.7601.17514", L"Microsoft Video 1"}, {}}};
    // The second program has an empty version and mark-up characters, so the golden file covers
    // ProgramLine's no-version branch and its escaping.
    t.Lists[L"VirtualDrawTree_UNINSTALL"] = {{{L"7-Zip 19.00 (x64)", L"19.00"}, {}},
                                             {{L"Tools <beta> & \"more\"", L""}, {}}};

    SiReportSource source;
    // Names without a value fall back to the default caption, so headings and labels still appear.
    source.text = [&](std::wstring_view name) {
        auto v = t.Values.find(name);
        return v != t.Values.end() ? v->second : SiDefaultCaption(name);
    };
    source.rows = [&](std::wstring_view name) { return t.List(name); };
    SiTexts drive;
    // Fixed separator characters are passed instead of the user's locale, so the drive figures
    // match on any machine.
    AddDriveTexts({true, L"1234 - ABCD", 119998231552, 40000000000, 512, 8, 1, 1}, L',', L'.', drive);
    source.drives = {{L"C: [System]", drive.Value(L"Label_DriveCapacity1"),
                      drive.Value(L"Label_DriveBytesUsed1"), drive.Value(L"Label_DriveBytesFree1")}};
    std::string bytes = ReportFileBytes(BuildSystemReport(source));

    const std::string goldenPath = std::string(CX_SI_TESTDATA) + "/si_report_golden.html";
    // Setting CX_UPDATE_GOLDEN rewrites the stored file before the comparison, so the comparison
    // then passes by construction; use it only to accept an intended change.
    if (std::getenv("CX_UPDATE_GOLDEN")) {
        std::ofstream(goldenPath, std::ios::binary) << bytes;
    }
    std::ifstream in(goldenPath, std::ios::binary);
    REQUIRE(in.good());
    std::stringstream golden;
    golden << in.rdbuf();
    // The comparison is byte for byte, so the byte-order mark and every CR LF are part of what
    // must match.
    CHECK(bytes == golden.str());
}
