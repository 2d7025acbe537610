/*
 * Turns the page's texts and lists into an HTML system report and then into the bytes of a UTF-8
 * file. A ReportWriter gathers the report line by line. It pulls texts and rows through the
 * source's two callbacks and escapes each text it takes from them. BuildSystemReport writes a
 * fixed head, then walks kSections in order: a heading, that part's layout fields, its list rows
 * or its drives. It then closes the table. ReportFileBytes encodes the joined wide text behind a
 * byte-order mark and replaces any unpaired surrogate with U+FFFD.
 */
#include "analysis/si_report.h"

#include "analysis/si_layout.h"

namespace {

// Holds only a reference to the source, so the source must outlive the writer; lines stay in order
// until Joined.
class ReportWriter {
public:
    explicit ReportWriter(const SiReportSource& source) : source_(source) {}

    void Line(std::wstring line) { lines_.push_back(std::move(line)); }
    // A missing callback gives empty text instead of failing, so a partly filled source still
    // yields a whole report; Rows does the same with an empty list.
    std::wstring Text(std::wstring_view name) const {
        return source_.text ? source_.text(name) : std::wstring();
    }
    std::wstring Escaped(std::wstring_view name) const { return HtmlEscape(Text(name)); }
    std::vector<SiRow> Rows(std::wstring_view name) const {
        return source_.rows ? source_.rows(name) : std::vector<SiRow>();
    }

    // The caption is looked up by the control's name and escaped, and the heading spans all three
    // columns.
    void Header(std::wstring_view captionControl) {
        Line(L"<TR class=HL2 bgColor=#FFBA00><TD colSpan=3><B>" + Escaped(captionControl) +
             L"</B></TD></TR>");
    }
    // A row of two escaped texts, or of a label and ready mark-up (built from escaped parts).
    void Row(const std::wstring& labelHtml, const std::wstring& valueHtml) {
        // first_ is never reset, so only the first value row of the whole report carries the
        // column widths (150 and 450); every later row in every part stays plain.
        if (first_) {
            first_ = false;
            Line(L"<tr BGCOLOR=\"#E9F0F9\"><td WIDTH=\"150\" BGCOLOR=\"#E9F0F9\">" + labelHtml +
                 L"</td><td WIDTH=\"450\" BGCOLOR=\"#E9F0F9\">" + valueHtml + L"</td></tr>");
            return;
        }
        Line(L"<tr BGCOLOR=\"#E9F0F9\"><td>" + labelHtml + L"</td><td>" + valueHtml + L"</td></tr>");
    }
    // Both members of each pair are control names, resolved through Text and escaped, not literal
    // texts.
    void Pairs(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> pairs) {
        for (const auto& [label, value] : pairs)
            Row(Escaped(label), Escaped(value));
    }
    void Separator() { Line(L"<tr class=\"HL2\"><td colspan=\"3\">&nbsp;</td></tr>"); }
    // The mark-up is written as given, so callers pass text that is already escaped (the section
    // line functions below do).
    void Single(const std::wstring& html) {
        Line(L"<tr class=\"HL2\"><td colspan=\"3\">" + html + L"</td></tr>");
    }

    // Every line, the last included, ends with CR LF.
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

// A column past the row's end reads as empty, so a short row gives empty parts instead of an
// error.
std::wstring Cell(const SiRow& row, std::size_t i) {
    return i < row.Cells.size() ? row.Cells[i] : std::wstring();
}

// Third column, then the second in parentheses: cells {"a.dll","1.0","Codec"} give "Codec (1.0 )".
std::wstring VideoCodecLine(const SiRow& row) {
    return HtmlEscape(Cell(row, 2)) + L" (" + HtmlEscape(Cell(row, 1)) + L" )";
}
std::wstring AudioCodecLine(const SiRow& row) {
    return HtmlEscape(Cell(row, 0));
}
// The version is added only when the second cell is not empty: {"Tool","2.0"} gives "Tool (Version
// 2.0)", {"Tool",""} just "Tool".
std::wstring ProgramLine(const SiRow& row) {
    std::wstring line = HtmlEscape(Cell(row, 0));
    if (std::wstring version = Cell(row, 1); !version.empty())
        line += L" (Version " + HtmlEscape(version) + L")";
    return line;
}
// Second column, a backslash, then the first, each escaped on its own.
std::wstring DriverLine(const SiRow& row) {
    return HtmlEscape(Cell(row, 1)) + L"\\" + HtmlEscape(Cell(row, 0));
}

// One part of the report, after its heading (the caption of `header`): the first `fields` value rows
// that the layout puts under `header`, then the rows of `list`: one line each, or all joined into one
// value row under the label `joinedUnder`; or the drives. Parts are parted by an empty row.
struct ReportSection {
    // Control name whose caption heads the part; SiFieldsUnder also takes its fields from under
    // it.
    const wchar_t* header;
    std::size_t fields = 0;
    // Name of the list or tree passed to Rows; null means no rows are asked for.
    const wchar_t* list = nullptr;
    // Renders each row as its own full-width row; it is not used when joinedUnder is set.
    std::wstring (*line)(const SiRow&) = nullptr;
    // Label name under which the first cells of all rows share a single value row.
    const wchar_t* joinedUnder = nullptr;
    bool drives = false;
    bool onlyWithRows = false;  // left out without rows
};

// The largest size_t, passed as the field count so no part that uses it is cut short.
constexpr std::size_t kAll = static_cast<std::size_t>(-1);

// Table order is report order. The display part takes only its first three fields. The drive part
// has no fields and lists source.drives. The two codec parts disappear when their lists are empty.
const ReportSection kSections[] = {
    {L"TabSheet_CPU", kAll},
    {L"TabSheet_Mainboard", kAll, L"ListView_OnBoardDevices", nullptr, L"Label_DOnboard"},
    {L"TabSheet_Display", 3},
    {L"TabSheet_Drives", 0, nullptr, nullptr, nullptr, true},
    {L"TabSheet_Windows", kAll},
    {L"TabSheet_Network", kAll},
    {L"GroupBox_RAM", kAll},
    {L"GroupBox_PageFile", kAll},
    {L"GroupBox_Framework_Java", kAll},
    {L"GroupBox_Framework_dotnet", kAll},
    {L"GroupBox_Framework_Browser", kAll},
    {L"TabSheet_VideoCodecs", 0, L"ListView_VideoCodecs", &VideoCodecLine, nullptr, false, true},
    {L"TabShee_AudioCodecs", 0, L"TreeView_AudioCodecs", &AudioCodecLine, nullptr, false, true},
    {L"TabSheet_Software", 0, L"VirtualDrawTree_UNINSTALL", &ProgramLine},
    {L"TabSheet_Driver", 0, L"ListView_Treiber", &DriverLine},
};

}  // namespace

// Escapes each of the five characters separately, so "a<b" becomes "a&lt;b" and an existing
// "&amp;" becomes "&amp;amp;", reading back as the literal text. The reserve is only a lower
// bound.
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
    // The fixed head takes no text from the page, so nothing in it is escaped.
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

    // A separator goes before every written part but the first; a skipped codec part never clears
    // the flag, so no separator is doubled.
    bool first = true;
    for (const ReportSection& section : kSections) {
        // Rows are fetched before the skip test because onlyWithRows depends on them.
        const std::vector<SiRow> rows = section.list ? w.Rows(section.list) : std::vector<SiRow>();
        if (section.onlyWithRows && rows.empty())
            continue;
        if (!first)
            w.Separator();
        first = false;
        w.Header(section.header);
        for (const SiItem* field : SiFieldsUnder(section.header, section.fields))
            w.Row(w.Escaped(field->name), w.Escaped(field->value));
        // The "<br>" after each escaped first cell is the report's own mark-up, so the joined
        // value is passed as ready HTML, not escaped again.
        if (section.joinedUnder) {
            std::wstring joined;
            for (const SiRow& row : rows)
                joined += HtmlEscape(Cell(row, 0)) + L"<br>";
            w.Row(w.Escaped(section.joinedUnder), joined);
        } else if (section.line) {
            for (const SiRow& row : rows)
                w.Single(section.line(row));
        }
        // Each drive gives one row: capacity, used and free, each followed by its label's caption
        // in parentheses and a line break.
        if (section.drives)
            for (const SiReportDrive& d : source.drives)
                w.Row(HtmlEscape(d.name),
                      HtmlEscape(d.capacity) + L" (" + w.Escaped(L"Label_DLaufwerke_Size") + L")<br>" +
                          HtmlEscape(d.used) + L" (" + w.Escaped(L"Label_DLaufwerke_BytesUsed") + L")<br>" +
                          HtmlEscape(d.free) + L" (" + w.Escaped(L"Label_DLaufwerke_Bytesfree") + L")<br>");
    }

    w.Line(L"</table>");
    w.Line(L"<br>");
    w.Line(L"</BODY></HTML>");
    return w.Joined();
}

std::string ReportFileBytes(std::wstring_view report) {
    // The UTF-8 byte-order mark comes first; the reserve allows a little growth beyond one byte
    // per unit.
    std::string out = "\xEF\xBB\xBF";
    out.reserve(report.size() + 16);
    // Encodes by size: below 0x80 one byte, below 0x800 two, below 0x10000 three, else four.
    // U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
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
        // With 4-byte wchar_t each unit is already a code point; surrogate values and anything
        // above 0x10FFFF become U+FFFD.
        if constexpr (sizeof(wchar_t) == 4) {
            put(c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c);
            continue;
        }
        // With 2-byte wchar_t a high surrogate followed by a low one joins into a single code
        // point: 0xD83D, 0xDE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600, and both units are
        // consumed.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < report.size()) {
            auto low = static_cast<std::uint32_t>(report[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                put(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A high surrogate at the end or without a following low one, and any lone low surrogate,
        // becomes U+FFFD (EF BF BD).
        put(c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
    }
    return out;
}
