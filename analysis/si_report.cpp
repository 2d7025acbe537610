#include "analysis/si_report.h"

namespace {

class ReportWriter {
public:
    explicit ReportWriter(const SiReportSource& source) : source_(source) {}

    void Line(std::wstring line) { lines_.push_back(std::move(line)); }
    std::wstring Text(std::wstring_view name) const {
        return source_.text ? source_.text(name) : std::wstring();
    }
    std::wstring Escaped(std::wstring_view name) const { return HtmlEscape(Text(name)); }
    std::vector<SiRow> Rows(std::wstring_view name) const {
        return source_.rows ? source_.rows(name) : std::vector<SiRow>();
    }

    void Header(std::wstring_view captionControl) {
        Line(L"<TR class=HL2 bgColor=#FFBA00><TD colSpan=3><B>" + Escaped(captionControl) +
             L"</B></TD></TR>");
    }
    // A row of two escaped texts, or of a label and ready mark-up (built from escaped parts).
    void Row(const std::wstring& labelHtml, const std::wstring& valueHtml) {
        if (first_) {
            first_ = false;
            Line(L"<tr BGCOLOR=\"#E9F0F9\"><td WIDTH=\"150\" BGCOLOR=\"#E9F0F9\">" + labelHtml +
                 L"</td><td WIDTH=\"450\" BGCOLOR=\"#E9F0F9\">" + valueHtml + L"</td></tr>");
            return;
        }
        Line(L"<tr BGCOLOR=\"#E9F0F9\"><td>" + labelHtml + L"</td><td>" + valueHtml + L"</td></tr>");
    }
    void Pairs(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> pairs) {
        for (const auto& [label, value] : pairs)
            Row(Escaped(label), Escaped(value));
    }
    void Separator() { Line(L"<tr class=\"HL2\"><td colspan=\"3\">&nbsp;</td></tr>"); }
    void Single(const std::wstring& html) {
        Line(L"<tr class=\"HL2\"><td colspan=\"3\">" + html + L"</td></tr>");
    }

    std::wstring Joined() const {
        std::wstring out;
        for (const std::wstring& l : lines_) {
            out += l;
            out += L"\r\n";
        }
        return out;
    }

private:
    const SiReportSource& source_;
    std::vector<std::wstring> lines_;
    bool first_ = true;
};

std::wstring Cell(const SiRow& row, std::size_t i) {
    return i < row.Cells.size() ? row.Cells[i] : std::wstring();
}

}  // namespace

std::wstring HtmlEscape(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
            case L'&':
                out += L"&amp;";
                break;
            case L'<':
                out += L"&lt;";
                break;
            case L'>':
                out += L"&gt;";
                break;
            case L'"':
                out += L"&quot;";
                break;
            case L'\'':
                out += L"&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::wstring BuildSystemReport(const SiReportSource& source) {
    ReportWriter w(source);
    for (const wchar_t* head :
         {L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">",
          L"<html><head><title>Systemreport</title>",
          L"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
          L"<meta content=\"MSHTML 6.00.2800.1522\" name=\"GENERATOR\"><style type=\"text/css\">",
          L"body {font-family:arial; font-size:11px; background-color:#ffffff;}", L"</style></head><body>",
          L"<table WIDTH=\"600\" border=\"0\" ALIGN=\"CENTER\" CELLPADDING=\"1\" CELLSPACING=\"1\" "
          L"style=\"font-size:12px;\">",
          L"<colgroup></colgroup><colgroup><col width=\"192\"><col width=\"580\"></colgroup>", L"<tbody>"})
        w.Line(head);

    w.Header(L"TabSheet_CPU");
    w.Pairs({{L"Label_DCPU_Count", L"Label_CPU_Count"},
             {L"Label_DCPUTyp_Name", L"Label_CPU_Name"},
             {L"Label_DCPUTyp_Frequenz", L"Label_CPU_Freq"},
             {L"Label_DCPU_Socket", L"Label_CPU_Socket"},
             {L"Label_DCPU_Voltage", L"Label_CPU_Voltage"},
             {L"Label_DCpu_Vendor", L"Label_CPU_Vendor"},
             {L"Label_DCpuTyp_Modell", L"Label_CPU_Modell"},
             {L"Label_DCPU_Cache", L"Label_CPU_Cache"}});
    w.Separator();

    w.Header(L"TabSheet_Mainboard");
    w.Pairs({{L"Label_DMainboard_Name", L"Label_Mainboard_Modell"},
             {L"Label_DMainboard_Typ", L"Label_Mainboard_Vendor"},
             {L"Label_DMainboard_SN", L"Label_Mainboard_SN"}});
    std::wstring onboard;
    for (const SiRow& row : w.Rows(L"ListView_OnBoardDevices"))
        onboard += HtmlEscape(Cell(row, 0)) + L"<br>";
    w.Row(w.Escaped(L"Label_DOnboard"), onboard);
    w.Separator();

    w.Header(L"TabSheet_Display");
    w.Pairs({{L"Label_DGrafikkarte_name", L"Label_GFX_Name"},
             {L"Label_DGrafikkarte_Chip", L"Label_GFX_Chipset"},
             {L"Label_DGrafikkarte_RAM", L"Label_GFX_RAM"}});
    w.Separator();

    w.Header(L"TabSheet_Drives");
    for (const SiReportDrive& d : source.drives)
        w.Row(HtmlEscape(d.name),
              HtmlEscape(d.capacity) + L" (" + w.Escaped(L"Label_DLaufwerke_Size") + L")<br>" +
                  HtmlEscape(d.used) + L" (" + w.Escaped(L"Label_DLaufwerke_BytesUsed") + L")<br>" +
                  HtmlEscape(d.free) + L" (" + w.Escaped(L"Label_DLaufwerke_Bytesfree") + L")<br>");
    w.Separator();

    w.Header(L"TabSheet_Windows");
    w.Pairs({{L"Label_DWindows_Typ", L"Label_OS_Typ"},
             {L"Label_DWindows_Version", L"Label_OS_Version"},
             {L"Label_DWindows_SP", L"Label_OS_SP"},
             {L"Label_DInstalledTime", L"Label_OS_InstalledTime"},
             {L"Label_DWindows_gestartet", L"Label_OS_UpTime"},
             {L"Label_DLizenz_ID", L"Label_WIN_ProductID"},
             {L"Label_DLizenz_Name", L"Label_WIN_LicensedUser"},
             {L"Label_DLizenz_Firma", L"Label_WIN_LicensedCompany"},
             {L"Label_DAnmeldung_Computername", L"Label_WIN_Computername"},
             {L"Label_DAnmeldung_Benutzername", L"Label_WIN_UserName"}});
    w.Separator();

    w.Header(L"TabSheet_Network");
    w.Pairs({{L"Label_DAdapter_Hostname", L"Label_NET_Host"},
             {L"Label_DAdapter_Domain", L"Label_NET_Domain"},
             {L"Label_DAdapter_Adressen", L"Label_NET_IPs"},
             {L"Label_DAdapter_MACs", L"Label_NET_MACs"}});
    w.Separator();

    w.Header(L"GroupBox_RAM");
    w.Pairs({{L"Label_DRAM_Module", L"Label_RAM_Anzahl"},
             {L"Label_DRAM_Typ", L"Label_RAM_Typ"},
             {L"Label_DRAM_Speed", L"Label_RAM_Speed"},
             {L"Label_DPhysRAM_Gesamt", L"Label_RAM_Phy_TOTAL"},
             {L"Label_DPhysRAM_Belegt", L"Label_RAM_Phy_USED"},
             {L"Label_DPhysRAM_Free", L"Label_RAM_Phy_FREE"}});
    w.Separator();

    w.Header(L"GroupBox_PageFile");
    w.Pairs({{L"Label_DRAM_PageFile_TOTAL", L"Label_RAM_PageFile_TOTAL"},
             {L"Label_DRAM_PageFile_USED", L"Label_RAM_PageFile_USED"},
             {L"Label_DRAM_PageFile_FREE", L"Label_RAM_PageFile_FREE"}});
    w.Separator();

    w.Header(L"GroupBox_Framework_Java");
    w.Pairs({{L"Label_Framework_Java1", L"Label_Framework_Java_32"},
             {L"Label_Framework_Java2", L"Label_Framework_Java_64"}});
    w.Separator();

    w.Header(L"GroupBox_Framework_dotnet");
    w.Pairs({{L"Label_dotnet_Header", L"Label_DotNet"}});
    w.Separator();

    w.Header(L"GroupBox_Framework_Browser");
    w.Pairs({{L"Label_Browsers1", L"Label_Browsers_IE"},
             {L"Label_Browsers2", L"Label_Browsers_FireFox"},
             {L"Label_Browsers3", L"Label_Browsers_Chrome"},
             {L"Label_Browsers4", L"Label_Browsers_Opera"}});

    if (auto video = w.Rows(L"ListView_VideoCodecs"); !video.empty()) {
        w.Separator();
        w.Header(L"TabSheet_VideoCodecs");
        for (const SiRow& row : video)
            w.Single(HtmlEscape(Cell(row, 2)) + L" (" + HtmlEscape(Cell(row, 1)) + L" )");
    }
    if (auto audio = w.Rows(L"TreeView_AudioCodecs"); !audio.empty()) {
        w.Separator();
        w.Header(L"TabShee_AudioCodecs");
        for (const SiRow& row : audio)
            w.Single(HtmlEscape(Cell(row, 0)));
    }

    w.Separator();
    w.Header(L"TabSheet_Software");
    for (const SiRow& row : w.Rows(L"VirtualDrawTree_UNINSTALL")) {
        std::wstring line = HtmlEscape(Cell(row, 0));
        if (std::wstring version = Cell(row, 1); !version.empty())
            line += L" (Version " + HtmlEscape(version) + L")";
        w.Single(line);
    }

    w.Separator();
    w.Header(L"TabSheet_Driver");
    for (const SiRow& row : w.Rows(L"ListView_Treiber"))
        w.Single(HtmlEscape(Cell(row, 1)) + L"\\" + HtmlEscape(Cell(row, 0)));

    w.Line(L"</table>");
    w.Line(L"<br>");
    w.Line(L"</BODY></HTML>");
    return w.Joined();
}

std::string ReportFileBytes(std::wstring_view report) {
    std::string out = "\xEF\xBB\xBF";
    out.reserve(report.size() + 16);
    auto put = [&out](std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    for (std::size_t i = 0; i < report.size(); ++i) {
        auto c = static_cast<std::uint32_t>(report[i]);
        if constexpr (sizeof(wchar_t) == 4) {
            put(c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < report.size()) {
            auto low = static_cast<std::uint32_t>(report[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                put(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        put(c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
    }
    return out;
}
