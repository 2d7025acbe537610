// customization/firefox_prefs.cpp — preference lines of Firefox's preference files, edited as bytes.
#include "customization/firefox_prefs.h"

namespace {

struct PrefLine {
    std::size_t valueBegin = 0;  // the value between the comma's blanks and ");"
    std::size_t valueEnd = 0;
};

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

// The last line setting `name`, with where its value lies.
std::optional<PrefLine> LastPrefLine(std::string_view bytes, std::string_view name) {
    const std::string head = "user_pref(\"" + std::string(name) + "\",";
    std::optional<PrefLine> found;
    std::size_t start = 0;
    while (start < bytes.size()) {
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
                std::size_t valueEnd = close - 2;
                while (valueEnd > value && IsBlank(bytes[valueEnd - 1]))
                    --valueEnd;
                found = PrefLine{value, valueEnd};
            }
        }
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
    return std::string(bytes.substr(line->valueBegin, line->valueEnd - line->valueBegin));
}

std::string SetPrefValue(std::string_view bytes, std::string_view name, std::string_view value) {
    std::string text(bytes);
    if (const std::optional<PrefLine> line = LastPrefLine(bytes, name)) {
        text.replace(line->valueBegin, line->valueEnd - line->valueBegin, value);
        return text;
    }
    const std::string lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    if (!text.empty() && text.back() != '\n')
        text += lineEnd;
    text += "user_pref(\"" + std::string(name) + "\", " + std::string(value) + ");" + lineEnd;
    return text;
}
