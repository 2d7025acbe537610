// customization/boot_options.h — the boot options of the tweaking page's Windows 8 sheet as bcdedit
// shows them: its "/enum" text parsed into elements, and the five options read from them and the
// commands that change them. Pure.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The elements of one "bcdedit /enum {...}" answer, names lower-cased; `usable` is false when the
// answer is not one (no output, an error text, or headings bcdedit did not write in English).
struct BootElements {
    bool usable = false;
    std::vector<std::pair<std::string, std::string>> items;
};
[[nodiscard]] BootElements ParseBcdeditEnum(std::string_view output);
// The element's value ("" when the element is not listed).
[[nodiscard]] std::string BootElementValue(const BootElements& elements, std::string_view name);

// One boot option: its check box, where bcdedit keeps it, and what its words mean.
struct BootOption {
    const wchar_t* id;        // the control's name
    const char* store;        // "{globalsettings}" or "{default}"
    const char* element;      // "custom:16000067", "advancedoptions", "bootmenupolicy"
    const char* checkedWord;  // the value shown checked ("no" for the logo: "No" = logo shown)
    const char* uncheckedWord;
    bool checkedByDefault;          // when the element is not set
    const wchar_t* checkCommand;    // bcdedit arguments that make it checked
    const wchar_t* uncheckCommand;  // ... unchecked
    const wchar_t* caption;
};
[[nodiscard]] const std::vector<BootOption>& BootOptions();

enum class BootState {
    Checked,
    Unchecked,
    Unknown
};
// The option's state in the elements: the default when unset, Unknown for a word it does not know
// or an answer that is not usable.
[[nodiscard]] BootState ReadBootOption(const BootOption& option, const BootElements& elements);
