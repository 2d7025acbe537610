// customization/boot_options.cpp — parsing bcdedit's "/enum" answer and the boot options' table.
#include "customization/boot_options.h"

#include <cctype>

namespace {

// Lower-cases byte by byte; the unsigned char cast keeps bytes above 127 from reaching
// std::tolower as negative values.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// Whitespace includes a trailing '\r', so lines ending in CRLF come out clean.
std::string_view TrimAscii(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// Each unindented line with a space or tab becomes a lower-cased name and its trimmed value, e.g.
// Identifier followed by spaces and {default} gives the pair identifier and {default}. Items from
// every entry go into one list in order, duplicates included.
BootElements ParseBcdeditEnum(std::string_view output) {
    BootElements elements;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string_view::npos)
            end = output.size();
        std::string_view line = output.substr(start, end - start);
        // After the last line this moves past the end and stops the loop; a final line without
        // '\n' is still read.
        start = end + 1;
        if (line.empty() || std::isspace(static_cast<unsigned char>(line.front())))
            continue;  // a continuation line of a list value, or a blank line
        line = TrimAscii(line);
        const size_t gap = line.find_first_of(" \t");
        if (gap == std::string_view::npos)
            continue;  // a heading or its underline
        std::string name = Lower(line.substr(0, gap));
        // The line is trimmed and the gap comes before its last, non-space character, so the value
        // is never empty.
        std::string value(TrimAscii(line.substr(gap)));
        // Only an answer that names its entry the English way counts: the other words would be
        // another language's too.
        if (name == "identifier")
            elements.usable = true;
        elements.items.emplace_back(std::move(name), std::move(value));
    }
    return elements;
}

// With several entries holding the same element, the first one wins. Parsed values are never
// empty, so an empty result means no item has that name.
std::string BootElementValue(const BootElements& elements, std::string_view name) {
    const std::string wanted = Lower(name);
    for (const auto& [key, value] : elements.items)
        if (key == wanted)
            return value;
    return {};
}

// A static list with one entry per checkbox: its id, the bcdedit entry and element, the two words
// the element can read as, the default for a missing element, two bcdedit argument strings and a
// label. The words are lower case because ReadBootOption lowers the value it reads before
// comparing.
const std::vector<BootOption>& BootOptions() {
    static const std::vector<BootOption> options = {
        {L"CheckBox_Win8_bcdedit_bootlogo", "{globalsettings}", "custom:16000067", "no", "yes", true,
         L"/deletevalue {globalsettings} custom:16000067", L"/set {globalsettings} custom:16000067 true",
         L"Boot-Logo anzeigen (betrifft das normale Windows-Logo, nicht eventuelle Logos von "
         L"PC-Herstellern)"},
        {L"CheckBox_Win8_bcdedit_spinning", "{globalsettings}", "custom:16000069", "no", "yes", true,
         L"/deletevalue {globalsettings} custom:16000069", L"/set {globalsettings} custom:16000069 true",
         L"Animierte Kreis-Animation anzeigen (wird auf manchen Systemen nur gezeigt, wenn das Logo sichtbar "
         L"ist)"},
        {L"CheckBox_Win8_bcdedit_bootmessages", "{globalsettings}", "custom:16000068", "no", "yes", true,
         L"/deletevalue {globalsettings} custom:16000068", L"/set {globalsettings} custom:16000068 true",
         L"Nachrichten über Updates oder besondere Vorgänge während des Bootvorgangs anzeigen"},
        {L"CheckBox_Win8_bcdedit_advbootoptions", "{globalsettings}", "advancedoptions", "yes", "no", false,
         L"/set {globalsettings} advancedoptions true", L"/deletevalue {globalsettings} advancedoptions",
         L"Erweiterte Boot-Optionen bei jedem Bootvorgang anzeigen"},
        {L"CheckBox_Win8_bcdedit_legacybootmenu", "{default}", "bootmenupolicy", "legacy", "standard", false,
         L"/set {default} bootmenupolicy Legacy", L"/set {default} bootmenupolicy Standard",
         L"Das \"klassische\" Boot-Menü aus Windows7 verwenden"},
    };
    return options;
}

// A missing element gives the option's default. Any other value is compared lower-cased, so Yes
// matches yes, and a value that matches neither word gives Unknown.
BootState ReadBootOption(const BootOption& option, const BootElements& elements) {
    if (!elements.usable)
        return BootState::Unknown;
    const std::string value = Lower(BootElementValue(elements, option.element));
    if (value.empty())
        return option.checkedByDefault ? BootState::Checked : BootState::Unchecked;
    if (value == option.checkedWord)
        return BootState::Checked;
    if (value == option.uncheckedWord)
        return BootState::Unchecked;
    return BootState::Unknown;
}
