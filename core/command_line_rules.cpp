/*
 * Pure text cuts from a command line down to the file it names, plus splitters for icon locations
 * and PATH texts. FindNoCase upper-cases only the text, so every pattern given to it must already
 * be upper case. The cut helpers act only on a match after the first character, so a text that
 * begins with a pattern is never cut to nothing.
 */
#include "core/command_line_rules.h"

#include "core/number_text.h"
#include "core/strings.h"
#include "core/trim.h"

namespace {
constexpr std::wstring_view::size_type npos = std::wstring_view::npos;

// Position of `pattern` (upper case) in `text`, compared without case; npos when missing.
size_t FindNoCase(std::wstring_view text, std::wstring_view pattern) {
    return UpperAscii(text).find(pattern);
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view pattern) {
    return text.size() >= pattern.size() && FindNoCase(text.substr(0, pattern.size()), pattern) == 0;
}

// Cuts after `pattern` (keeping it) when it occurs after the first character.
void CutAfterMatch(std::wstring& text, std::wstring_view pattern, size_t keep) {
    // keep counts the characters of the match that are retained: 4 keeps ".EXE" of ".EXE -", so
    // "C:\t.exe -s" becomes "C:\t.exe".
    const size_t pos = FindNoCase(text, pattern);
    if (pos != npos && pos >= 1)
        text.resize(pos + keep);
}

// Cuts before `pattern` when it occurs after the first character.
void CutBeforeMatch(std::wstring& text, std::wstring_view pattern) {
    const size_t pos = text.find(pattern);
    if (pos != npos && pos >= 1)
        text.resize(pos);
}

// A text beginning with a double quote loses it and is cut before the next one.
void Unquote(std::wstring& text) {
    if (text.empty() || text[0] != L'"')
        return;
    text.erase(0, 1);
    const size_t close = text.find(L'"');
    if (close != npos)
        text.resize(close);
}
// Switches after ".EXE -" (and ".MSI -") and " /" removed, then the quotes of the rest.
void CutSwitches(std::wstring& text, bool msiToo) {
    CutAfterMatch(text, L".EXE -", 4);
    if (msiToo)
        CutAfterMatch(text, L".MSI -", 4);
    CutBeforeMatch(text, L" /");
    Unquote(text);
}
}  // namespace

std::wstring CutExecutableCommandLine(std::wstring_view expandedLine) {
    std::wstring text = Trim(expandedLine);
    // A quote after the first character is taken as a stray one after an unquoted name, so "C:\a
    // b\x.exe\" arg" becomes "C:\a b\x.exe". A leading quote is left for Unquote.
    CutBeforeMatch(text, L"\"");
    CutSwitches(text, true);
    return text;
}

std::wstring FinishExecutableCut(std::wstring_view text) {
    std::wstring result(text);
    const size_t pos = FindNoCase(result, L".EXE ");
    if (pos != npos)
        result.resize(pos + 4);
    return result;
}

std::wstring CutTargetCommandLine(std::wstring_view expandedLine) {
    std::wstring text = Trim(expandedLine);
    // The wrappers are tried in turn on what remains, each compared without case and removed when
    // the text starts with it.
    for (std::wstring_view wrapper : {L"RUNDLL32.EXE ", L"RUNDLL32 ", L"RUNDLL "}) {
        if (StartsWithNoCase(text, wrapper))
            text.erase(0, wrapper.size());
    }
    if (!text.empty() && text[0] == L'"') {
        text.erase(0, 1);
        const size_t close = text.find(L'"');
        // An empty quoted pair (close 0) leaves the text uncut here; Unquote inside CutSwitches
        // then deals with the quote that remains.
        if (close != npos && close >= 1)
            text.resize(close);
    }
    CutSwitches(text, false);
    return text;
}

std::wstring CutAtFileExtension(std::wstring_view text) {
    std::wstring result(text);
    std::wstring masked = UpperAscii(text);
    // An extension that ends a folder name is masked by overwriting its dot in the copy only. So
    // "C:\a.exe\b\prog.exe -x" is cut after the second ".exe", not the first.
    for (std::wstring_view folderEnd : {L".EXE\\", L".DLL\\", L".COM\\"}) {
        for (size_t pos = masked.find(folderEnd); pos != npos; pos = masked.find(folderEnd, pos + 1))
            masked[pos] = L'_';
    }
    for (std::wstring_view extension : {L".EXE", L".DLL", L".COM"}) {
        const size_t pos = masked.find(extension);
        if (pos != npos && pos + extension.size() < result.size())
            result.resize(pos + extension.size());
    }
    return result;
}

std::wstring BeforeFirstBlank(std::wstring_view text) {
    return std::wstring(text.substr(0, text.find(L' ')));
}

void SplitIconLocation(std::wstring_view text, std::wstring& path, int& index) {
    std::wstring location = Trim(text);
    if (!location.empty() && location[0] == L'"') {
        location.erase(0, 1);
        const size_t close = location.find(L'"');
        if (close != npos)
            location.erase(close, 1);
    }
    if (location.find(L',') == npos) {
        path = location;
        index = 0;
        return;
    }
    const std::wstring indexText = ExtractAfterLast(location, L",");
    // The index is read after the last comma, so "C:\a,b\x.dll,3" keeps its comma in the path and
    // gets index 3. An index that is not a number gives -1.
    path = location.substr(0, location.size() - indexText.size() - 1);
    index = ParseInt32(indexText).value_or(-1);
}

std::vector<std::wstring> ParsePathFolders(std::wstring_view pathVariable) {
    std::vector<std::wstring> folders;
    const std::wstring text = Trim(pathVariable);
    size_t start = 0;
    // start may reach size() so that the last piece is read. Pieces between semicolons lose one
    // trailing "\" and are skipped when empty.
    while (start <= text.size()) {
        size_t end = text.find(L';', start);
        if (end == npos)
            end = text.size();
        std::wstring piece = text.substr(start, end - start);
        if (!piece.empty() && piece.back() == L'\\')
            piece.pop_back();
        if (!piece.empty())
            folders.push_back(std::move(piece));
        start = end + 1;
    }
    return folders;
}
