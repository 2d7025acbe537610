// file_tools/split_format.cpp — piece names and the `.partX` index text.
#include "file_tools/split_format.h"

#include <cwctype>

namespace {
// The trailing CR is dropped, so lines split at LF read the same whether the text uses CR LF or LF
// alone. A leading CR is kept.
std::wstring_view Trim(std::wstring_view s) {
    while (!s.empty() && (s.front() == L' ' || s.front() == L'\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == L' ' || s.back() == L'\t' || s.back() == L'\r'))
        s.remove_suffix(1);
    return s;
}

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    }
    return true;
}

// Returns -1 for empty text, a bare sign, any non-digit, more than 19 digits or a value above
// INT64_MAX. A leading '+' or '-' is accepted.
std::int64_t ParseInt64(std::wstring_view text) {
    text = Trim(text);
    bool negative = !text.empty() && text.front() == L'-';
    if (negative || (!text.empty() && text.front() == L'+'))
        text.remove_prefix(1);
    // 19 digits are at most 9999999999999999999, which is below 2^64, so the accumulation below
    // cannot wrap. A 20-digit value is refused here.
    if (text.empty() || text.size() > 19)
        return -1;
    std::uint64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return -1;
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    // For example, 9223372036854775808 passes the length check but is one above INT64_MAX, so it
    // reads as -1.
    if (value > static_cast<std::uint64_t>(INT64_MAX))
        return -1;
    return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
}
}  // namespace

std::wstring SplitPieceName(const std::wstring& base, std::uint64_t n) {
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring digits;
    // Digits are produced least significant first and inserted at the front. The do-while makes 0
    // give "0", which padding turns into "00000". 10 gives "A" and then "0000A", while 0x100000
    // needs six digits and gets no padding.
    do {
        digits.insert(digits.begin(), kHex[n & 15]);
        n >>= 4;
    } while (n);
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), L'0');
    return base + L".part" + digits;
}

std::wstring SplitIndexName(const std::wstring& base) {
    return base + L".partX";
}

std::wstring BuildSplitIndex(const std::vector<std::wstring>& pieceNames, std::int64_t orgSize) {
    std::wstring text = L"[Parts]\r\n";
    for (const auto& name : pieceNames)
        text += name + L"\r\n";
    text += L"\r\n[Split]\r\nPartCount=" + std::to_wstring(pieceNames.size()) + L"\r\nOrgSize=" +
            std::to_wstring(orgSize) + L"\r\n";
    return text;
}

SplitIndex ParseSplitIndex(std::wstring_view text) {
    SplitIndex index;
    enum class Section {
        None,
        Parts,
        Split,
        Other
    } section = Section::None;
    bool partsEnded = false;
    while (!text.empty()) {
        auto end = text.find(L'\n');
        std::wstring_view line = Trim(text.substr(0, end));
        // When the last line has no LF, substr takes the whole rest, and the text is set empty so
        // the loop ends.
        text = end == std::wstring_view::npos ? std::wstring_view() : text.substr(end + 1);
        if (!line.empty() && line.front() == L'[') {
            auto close = line.find(L']');
            // The section name is the text between '[' and the first ']', or the rest of the line
            // without a ']'. "[split]" matches Split, and any other header switches to Other.
            std::wstring_view name = line.substr(1, close == std::wstring_view::npos ? line.npos : close - 1);
            section = EqualsIgnoringCase(name, L"Parts")   ? Section::Parts
                      : EqualsIgnoringCase(name, L"Split") ? Section::Split
                                                           : Section::Other;
            continue;
        }
        if (section == Section::Parts) {
            // The piece list ends at the first empty line.
            partsEnded = partsEnded || line.empty();
            if (!partsEnded)
                index.parts.emplace_back(line);
        } else if (section == Section::Split) {
            auto eq = line.find(L'=');
            if (eq == std::wstring_view::npos)
                continue;
            std::wstring_view key = Trim(line.substr(0, eq));
            if (EqualsIgnoringCase(key, L"PartCount"))
                index.partCount = ParseInt64(line.substr(eq + 1));
            else if (EqualsIgnoringCase(key, L"OrgSize"))
                index.orgSize = ParseInt64(line.substr(eq + 1));
        }
    }
    return index;
}

std::wstring SourceOfPiece(const std::wstring& chosen) {
    std::wstring upper = chosen;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    // The upper-case copy only decides whether any ".PART" is present. The cut below searches the
    // original text for lower case only.
    if (upper.find(L".PART") == std::wstring::npos)
        return {};
    auto at = chosen.rfind(L".part");
    // The at == 0 test keeps at − 1 from wrapping. For "C:\d\x.part" no earlier ".part" is found,
    // so the last 5 characters are cut, giving "C:\d\x".
    if (at != std::wstring::npos && at + 5 == chosen.size())  // ".part" ending the path does not count
        at = at == 0 ? std::wstring::npos : chosen.rfind(L".part", at - 1);
    if (at != std::wstring::npos)
        return chosen.substr(0, at);
    return chosen.size() > 5 ? chosen.substr(0, chosen.size() - 5) : std::wstring();
}
