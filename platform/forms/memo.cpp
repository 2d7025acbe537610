/*
 * Builds the multi-line native edit's window style from its options and converts between the
 * control's one text and a list of lines. Reading splits at CR LF, a lone CR or a lone LF; writing
 * joins with CR LF, so every line operation reads and writes the whole text.
 */
#include "platform/forms/memo.h"

Memo::Memo(Component* owner, std::wstring_view name) : Edit(owner, name) {
    SetDefaultSize(185, 89);
}

WindowSpec Memo::CreateSpec() {
    DWORD style = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | (WordWrap ? 0 : ES_AUTOHSCROLL) |
                  (ReadOnly ? ES_READONLY : 0);
    if (ScrollBars == ScrollStyle::Vertical || ScrollBars == ScrollStyle::Both)
        style |= WS_VSCROLL;
    if (ScrollBars == ScrollStyle::Horizontal || ScrollBars == ScrollStyle::Both)
        style |= WS_HSCROLL;
    return {L"EDIT", style, WS_EX_CLIENTEDGE};
}

std::vector<std::wstring> Memo::Lines() const {
    std::vector<std::wstring> lines;
    std::wstring text = Text();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // A CR LF pair counts as one break and skips two characters. "a\r\nb\n" gives "a", "b":
        // the loop stops once start reaches the end, so a final break adds no empty line.
        start = end + (text.compare(end, 2, L"\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

void Memo::SetLines(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += L"\r\n";
        text += lines[i];
    }
    SetText(text);
}

void Memo::AddLine(std::wstring_view line) {
    std::wstring text = Text();
    // No break before the first line, so an empty memo gets one line.
    if (!text.empty())
        text += L"\r\n";
    text += line;
    SetText(text);
}
