// analysis/si_report.h — the system report: the page's current texts as an HTML table, every text
// taken from the page escaped (program, printer, share and codec names are the machine's, not ours),
// the line breaks between parts written by the report itself. Pure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/si_texts.h"

struct SiReportDrive {
    std::wstring name;  // the drive box's text
    std::wstring capacity, used, free;
};

struct SiReportSource {
    // The caption or text of a control of the page by name (labels, sheets, group boxes).
    std::function<std::wstring(std::wstring_view name)> text;
    // The rows of a list or tree of the page by name.
    std::function<std::vector<SiRow>(std::wstring_view name)> rows;
    // Drives with media, in the drive box's order.
    std::vector<SiReportDrive> drives;
};

// `text` with &, <, >, " and ' written as character references.
[[nodiscard]] std::wstring HtmlEscape(std::wstring_view text);
// The report's lines, joined by CR LF.
[[nodiscard]] std::wstring BuildSystemReport(const SiReportSource& source);
// The bytes of the file: the UTF-8 byte-order mark and the text in UTF-8 (a lone surrogate becomes
// U+FFFD).
[[nodiscard]] std::string ReportFileBytes(std::wstring_view report);
