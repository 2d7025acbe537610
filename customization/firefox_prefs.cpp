// customization/firefox_prefs.cpp — preference lines of Firefox's preference files, edited as bytes.
#include "customization/firefox_prefs.h"

namespace {

// Byte offsets of one setting's value in the scanned text, as the half-open range [valueBegin,
// valueEnd).
struct PrefLine {
    std::size_t valueBegin = 0;  // the value between the comma's blanks and ");"
    // One past the value's last non-blank character, so the blanks before ");" stay outside the
    // range.
    std::size_t valueEnd = 0;
};

// Only space and tab count as blanks; line breaks are handled by the line split and the separate
// '\r' check.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

// The last line setting `name`, with where its value lies.
std::optional<PrefLine> LastPrefLine(std::string_view bytes, std::string_view name) {
    // The head ends with the closing quote and comma, so a shorter name that is a prefix of a
    // longer one never matches: "browser.blink" needs `"browser.blink",`, and
    // `"browser.blink_allowed",` differs at the quote.
    const std::string head = "user_pref(\"" + std::string(name) + "\",";
    std::optional<PrefLine> found;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Lines are split on '\n' only; a '\r' before it is trimmed below, so CRLF and LF files
        // both work.
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::size_t at = start;
        while (at < end && IsBlank(bytes[at]))
            ++at;
        if (bytes.compare(at, head.size(), head) == 0) {
            std::size_t value = at + head.size();
            while (value < end && IsBlank(bytes[value]))
                ++value;
            std::size_t close = end;
            if (close > value && bytes[close - 1] == '\r')
                --close;
            while (close > value && IsBlank(bytes[close - 1]))
                --close;
            // The line ends in ");" (Firefox's own form); anything else is not a setting we take.
            if (close >= value + 2 && bytes.compare(close - 2, 2, ");") == 0) {
                // Step back over blanks before ");": for `,   250 );` value skips to '2', close
                // stops after ';', and valueEnd lands right after '0', giving "250".
                std::size_t valueEnd = close - 2;
                while (valueEnd > value && IsBlank(bytes[valueEnd - 1]))
                    --valueEnd;
                // Each match overwrites the last one and the loop never stops early, so the last
                // matching line wins.
                found = PrefLine{value, valueEnd};
            }
        }
        // end + 1 steps past the newline; when there was none, end equals the size and the loop
        // ends.
        start = end + 1;
    }
    return found;
}

}  // namespace

bool PrefsFileUsable(std::string_view bytes) {
    if (bytes.size() > kMaxPrefsFileBytes)
        return false;
    return bytes.find('\0') == std::string_view::npos;  // UTF-16 has NUL bytes in every ASCII character
}

std::optional<std::string> FindPrefValue(std::string_view bytes, std::string_view name) {
    const std::optional<PrefLine> line = LastPrefLine(bytes, name);
    if (!line)
        return std::nullopt;
    // The value text is returned verbatim, quotes included for a string value.
    return std::string(bytes.substr(line->valueBegin, line->valueEnd - line->valueBegin));
}

std::string SetPrefValue(std::string_view bytes, std::string_view name, std::string_view value) {
    std::string text(bytes);
    if (const std::optional<PrefLine> line = LastPrefLine(bytes, name)) {
        // Offsets found in `bytes` fit `text` because it is an unchanged copy; only the value
        // range is replaced, so padding, "\r" and ");" stay, e.g. `,   250 );` with "0" becomes `,
        // 0 );`.
        text.replace(line->valueBegin, line->valueEnd - line->valueBegin, value);
        return text;
    }
    // A single CRLF anywhere makes the appended line use CRLF; otherwise LF.
    const std::string lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    // An unterminated last line gets a line end first; an empty text gets none, so "" yields just
    // the new line.
    if (!text.empty() && text.back() != '\n')
        text += lineEnd;
    // `value` goes in as given; a string value must come with its own quotes.
    text += "user_pref(\"" + std::string(name) + "\", " + std::string(value) + ");" + lineEnd;
    return text;
}

namespace {

// Drops blanks and line breaks and upper-cases ASCII letters only (bytes above 0x7F stay), e.g.
// `tab[selected="true"] {` becomes `TAB[SELECTED="TRUE"]{`; fragments are searched as given, so
// they must already be in this form.
std::string Compact(std::string_view text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n')
            out.push_back(static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch));
    return out;
}

std::string LineEndOf(std::string_view text) {
    return text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
}

}  // namespace

std::optional<CssRule> FindCssRule(std::string_view css,
                                   std::string_view fragmentA,
                                   std::string_view fragmentB) {
    std::optional<CssRule> found;
    std::size_t segment = 0;  // after the last rule, declaration or comment
    std::size_t ruleBegin = std::string_view::npos;
    int depth = 0;
    for (std::size_t i = 0; i < css.size(); ++i) {
        if (css.compare(i, 2, "/*") == 0) {
            const std::size_t close = css.find("*/", i + 2);
            i = close == std::string_view::npos ? css.size() : close + 1;
            if (depth == 0)
                segment = i + 1;
            continue;
        }
        const char ch = css[i];
        if (ch == '{') {
            // Only the outermost '{' opens a rule, so nested blocks become part of the enclosing
            // rule's text.
            if (depth++ == 0) {
                ruleBegin = segment;
                // Skip the blanks and line breaks left after the previous statement, so begin is
                // the selector's first character.
                while (ruleBegin < i && (css[ruleBegin] == ' ' || css[ruleBegin] == '\t' ||
                                         css[ruleBegin] == '\r' || css[ruleBegin] == '\n'))
                    ++ruleBegin;
            }
        } else if (ch == '}' && depth > 0) {
            if (--depth == 0) {
                const std::string text = Compact(css.substr(ruleBegin, i + 1 - ruleBegin));
                // Both fragments must appear in the compacted rule; a later match replaces an
                // earlier one, so the last matching rule wins.
                if (text.find(fragmentA) != std::string::npos && text.find(fragmentB) != std::string::npos)
                    found = CssRule{ruleBegin, i + 1};
                segment = i + 1;
            }
        } else if (ch == ';' && depth == 0) {
            // A top-level ';' ends a statement, so the next selector starts after it rather than
            // taking in the at-rule.
            segment = i + 1;  // an at-rule such as @namespace
        }
    }
    return found;
}

std::string RemoveCssRule(std::string_view css, const CssRule& rule) {
    std::size_t end = rule.end;
    while (end < css.size() && (css[end] == ' ' || css[end] == '\t'))
        ++end;
    // Trailing spaces or tabs and one line end after the rule go too, so no empty line is left;
    // blanks before the rule stay.
    if (css.compare(end, 2, "\r\n") == 0)
        end += 2;
    else if (end < css.size() && css[end] == '\n')
        ++end;
    return std::string(css.substr(0, rule.begin)) + std::string(css.substr(end));
}

std::string ReplaceCssRule(std::string_view css, const CssRule& rule, std::string_view text) {
    // The rule's offsets must come from this same sheet; text outside [begin, end) is kept byte
    // for byte.
    return std::string(css.substr(0, rule.begin)) + std::string(text) + std::string(css.substr(rule.end));
}

std::string AppendCssRule(std::string_view css, std::string_view text) {
    // The appended rule uses the sheet's line end; an unterminated last line gets one first.
    const std::string lineEnd = LineEndOf(css);
    std::string out(css);
    if (!out.empty() && out.back() != '\n')
        out += lineEnd;
    return out + std::string(text) + lineEnd;
}

std::optional<unsigned long> CssRuleColor(std::string_view ruleText) {
    const std::string text = Compact(ruleText);
    // Searching the compacted text finds "rgb(", "RGB (" and "rgb( " alike; only the first
    // occurrence is read, and an unclosed one takes the rest of the rule.
    const std::size_t at = text.find("RGB(");
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t close = text.find(')', at);
    const std::string parts =
        text.substr(at + 4, close == std::string::npos ? std::string::npos : close - at - 4);
    unsigned long rgb[3] = {128, 128, 128};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = parts.find(',', start);
        const std::string part =
            parts.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // A part is taken only as one to three digits worth at most 255, so stoul never sees a
        // sign or an overflowing number; "x" and "300" keep 128 while "7" becomes 7.
        if (!part.empty() && part.size() <= 3 && part.find_first_not_of("0123456789") == std::string::npos &&
            std::stoul(part) <= 255)
            rgb[i] = std::stoul(part);
        // Fewer than three parts leave the rest at 128; a fourth part is never read.
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // Red goes to the low byte: rgb(255,0,0) gives 0x0000FF, rgb(0,0,255) gives 0xFF0000.
    return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
}
