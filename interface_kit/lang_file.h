// interface_kit/lang_file.h — the language file formats: the hashed name=value list behind
// <language>.nlang3 and index.txt, the "%CRLF" line-break marker and the index values. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Key comparison folds a-z and the Latin-1 letters; the same on every system.
[[nodiscard]] std::wstring FoldKey(std::wstring_view key);

// One line of a language file: name, "=", value. The name is everything before the first "=",
// nothing is trimmed. A line without "=" is kept as it stands but can never be found.
struct LangLine {
    std::wstring name;
    std::wstring value;
    bool hasSeparator = true;
};

// The lines of a language or index file in file order, found by name without regard to case.
// When two lines carry the same name the later one is found; a new name is appended at the end,
// an existing one keeps its place.
class LangList {
public:
    // Replaces the content with the lines of `text` (line ends CR LF, CR or LF).
    void Assign(std::wstring_view text);
    void Clear();

    [[nodiscard]] size_t Count() const noexcept { return lines_.size(); }
    [[nodiscard]] const LangLine& Line(size_t index) const { return lines_[index]; }
    // Index of the line that carries `name`, -1 when none does.
    [[nodiscard]] std::int32_t IndexOfName(std::wstring_view name) const;
    // The value of `name`; nullopt when no line carries it.
    [[nodiscard]] std::optional<std::wstring_view> Find(std::wstring_view name) const;
    // Replaces the value of the line that carries `name`, or appends a new line.
    void Set(std::wstring_view name, std::wstring_view value);

    // All lines, each followed by CR LF.
    [[nodiscard]] std::wstring Text() const;

private:
    void IndexLine(size_t index);

    std::vector<LangLine> lines_;
    std::unordered_map<std::wstring, size_t> byName_;  // folded name -> last line carrying it
};

// "%CRLF" in any mix of case becomes CR LF.
[[nodiscard]] std::wstring DecodeLineBreaks(std::wstring_view stored);
// Every line break (CR LF, and a lone CR or LF, which would otherwise split the file's line)
// becomes "%CRLF".
[[nodiscard]] std::wstring EncodeLineBreaks(std::wstring_view text);

// The bytes of a translation file: FF FE, then the lines as UTF-16LE, each followed by CR LF.
[[nodiscard]] std::vector<std::uint8_t> TranslationFileBytes(const LangList& list);

// The value of an index line: kind ("TEXT" or "HTML"), ",", max width, ",", version.
struct IndexEntry {
    bool html = false;
    std::int32_t maxWidth = 0;
    std::wstring version;
};
// Kind is HTML when the value starts with "HTML" (exact case); the width is the decimal text
// before the next ","; the version is the rest. A width that is no number, or a value without the
// second comma, reads as width 0 with the rest as version, so one damaged line cannot stop the
// export.
[[nodiscard]] IndexEntry ParseIndexValue(std::wstring_view value);
[[nodiscard]] std::wstring FormatIndexValue(const IndexEntry& entry);
