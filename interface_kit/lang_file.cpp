/*
 * Implements the language-file primitives. LangList parses text into lines kept in file order,
 * plus a hash from folded name to the last line carrying that name, so lookups ignore case and
 * later duplicates win. Set edits a line in place or appends one, and Text writes the lines back
 * with CR LF. Separate helpers convert between real line breaks and the "%CRLF" marker, turn a
 * list into FF FE-prefixed UTF-16LE bytes, and parse or format "kind,width,version" index values.
 */
#include "interface_kit/lang_file.h"

#include <charconv>

namespace {

// Folding uses fixed ranges rather than the system locale, so keys compare the same on every
// machine; characters outside a-z and the Latin-1 range are returned unchanged.
wchar_t FoldChar(wchar_t c) {
    if (c >= L'a' && c <= L'z')
        return static_cast<wchar_t>(c - L'a' + L'A');
    // Latin-1 lower-case letters à..þ except ÷; ÿ has no upper case in Latin-1.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<wchar_t>(c - 0x20);
    return c;
}

bool IsLineBreak(wchar_t c) {
    return c == L'\r' || c == L'\n';
}

void AppendUtf16LE(std::vector<std::uint8_t>& bytes, std::wstring_view text) {
    for (wchar_t c : text) {
        // wchar_t is 16 bits on Windows and 32 bits natively; characters beyond the BMP become
        // surrogate pairs.
        auto code = static_cast<std::uint32_t>(c);
        auto put = [&bytes](std::uint32_t unit) {
            bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((unit >> 8) & 0xFF));
        };
        // Example: U+1F600 minus 0x10000 is 0xF600, giving the high unit 0xD800+0x3D = 0xD83D and
        // the low unit 0xDC00+0x200 = 0xDE00.
        if (code > 0xFFFF && code <= 0x10FFFF) {
            code -= 0x10000;
            put(0xD800 + (code >> 10));
            put(0xDC00 + (code & 0x3FF));
        } else {
            put(code & 0xFFFF);
        }
    }
}

}  // namespace

std::wstring FoldKey(std::wstring_view key) {
    std::wstring folded(key);
    for (wchar_t& c : folded)
        c = FoldChar(c);
    return folded;
}

void LangList::Clear() {
    lines_.clear();
    byName_.clear();
}

void LangList::Assign(std::wstring_view text) {
    Clear();
    size_t start = 0;
    auto addLine = [this](std::wstring_view line) {
        LangLine entry;
        const size_t separator = line.find(L'=');
        if (separator == std::wstring_view::npos) {
            entry.name = line;
            entry.hasSeparator = false;
        } else {
            entry.name = line.substr(0, separator);
            entry.value = line.substr(separator + 1);
        }
        lines_.push_back(std::move(entry));
        // Each line is hashed as it is appended, so a later line with the same folded name
        // replaces the earlier entry in byName_.
        IndexLine(lines_.size() - 1);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i]))
            continue;
        addLine(text.substr(start, i - start));
        // CR followed by LF is one break. Example: "a\r\n\r\n" yields the lines "a" and "".
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            ++i;
        start = i + 1;
    }
    // Text that does not end in a break still yields its last line; text that ends in a break adds
    // no empty trailing line.
    if (start < text.size())
        addLine(text.substr(start));
}

void LangList::IndexLine(size_t index) {
    const LangLine& line = lines_[index];
    // A line without "=" stays in lines_ so Text can write it back, but it gets no hash entry, so
    // IndexOfName never returns it.
    if (line.hasSeparator)
        byName_.insert_or_assign(FoldKey(line.name), index);
}

std::int32_t LangList::IndexOfName(std::wstring_view name) const {
    auto it = byName_.find(FoldKey(name));
    return it == byName_.end() ? -1 : static_cast<std::int32_t>(it->second);
}

std::optional<std::wstring_view> LangList::Find(std::wstring_view name) const {
    const std::int32_t index = IndexOfName(name);
    if (index < 0)
        return std::nullopt;
    // The view points into lines_ and is valid only until the next Set appends a line, or until
    // Clear or Assign runs.
    return std::wstring_view(lines_[static_cast<size_t>(index)].value);
}

void LangList::Set(std::wstring_view name, std::wstring_view value) {
    const std::int32_t index = IndexOfName(name);
    if (index >= 0) {
        LangLine& line = lines_[static_cast<size_t>(index)];
        // The name takes the caller's spelling, so the case written to the file follows the last
        // Set.
        line.name = name;
        line.value = value;
        return;
    }
    // A new line always has a separator, even with an empty value, so it can be found again.
    lines_.push_back(LangLine{std::wstring(name), std::wstring(value), true});
    IndexLine(lines_.size() - 1);
}

std::wstring LangList::Text() const {
    std::wstring text;
    for (const LangLine& line : lines_) {
        text += line.name;
        if (line.hasSeparator) {
            text += L'=';
            text += line.value;
        }
        // Every line, the last one included, ends with CR LF, so running Assign on this text
        // reproduces the same lines.
        text += L"\r\n";
    }
    return text;
}

std::wstring DecodeLineBreaks(std::wstring_view stored) {
    static constexpr std::wstring_view kMarker = L"%CRLF";
    std::wstring text;
    text.reserve(stored.size());
    size_t i = 0;
    while (i < stored.size()) {
        // The match ignores case through FoldKey. Example: in "%%CRLF" the first '%' reads
        // "%%CRL", which is no marker, so it is copied; the match at the second '%' gives "%\r\n".
        if (stored[i] == L'%' && stored.size() - i >= kMarker.size() &&
            FoldKey(stored.substr(i, kMarker.size())) == kMarker) {
            text += L"\r\n";
            i += kMarker.size();
        } else {
            text += stored[i++];
        }
    }
    return text;
}

std::wstring EncodeLineBreaks(std::wstring_view text) {
    std::wstring stored;
    stored.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i])) {
            stored += text[i];
            continue;
        }
        stored += L"%CRLF";
        // A CR LF pair is consumed as one break, so it yields one marker, not two.
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            ++i;
    }
    return stored;
}

std::vector<std::uint8_t> TranslationFileBytes(const LangList& list) {
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    const std::wstring text = list.Text();
    // The reserve counts two bytes per character; a surrogate pair only makes the vector grow past
    // it.
    bytes.reserve(2 + text.size() * 2);
    AppendUtf16LE(bytes, text);
    return bytes;
}

IndexEntry ParseIndexValue(std::wstring_view value) {
    IndexEntry entry;
    entry.html = value.starts_with(L"HTML");
    // The kind and its comma are skipped by position, five characters whatever they are. Example:
    // "HTML,120,11.00.1" leaves "120,11.00.1", which gives width "120" and version "11.00.1".
    const std::wstring_view rest = value.size() > 5 ? value.substr(5) : std::wstring_view{};
    const size_t comma = rest.find(L',');
    const std::wstring_view widthText = rest.substr(0, comma);
    if (comma != std::wstring_view::npos)
        entry.version = rest.substr(comma + 1);
    // Width: an optional sign and decimal digits, nothing else.
    std::string narrow;
    for (wchar_t c : widthText) {
        // A non-ASCII character in the width ends parsing with width 0; the version has already
        // been set.
        if (c > 0x7F)
            return entry;
        narrow += static_cast<char>(c);
    }
    std::int32_t width = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), width);
    // The whole width text must be consumed: "12px" or an empty width leaves maxWidth at 0.
    if (error == std::errc() && end == narrow.data() + narrow.size())
        entry.maxWidth = width;
    return entry;
}

std::wstring FormatIndexValue(const IndexEntry& entry) {
    // The version goes last, so any commas in it survive, because parsing takes everything after
    // the second comma as version.
    return std::wstring(entry.html ? L"HTML" : L"TEXT") + L"," + std::to_wstring(entry.maxWidth) + L"," +
           entry.version;
}
