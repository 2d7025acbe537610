// customization/firefox_prefs.h — reading and changing preferences in a Firefox preference file
// (prefs.js, user.js: lines `user_pref("name", value);`) as bytes: a preference is the line that
// starts with `user_pref("<name>",` exactly; a change replaces that line's value and nothing else,
// so every other line, comment and byte (UTF-8 included) stays as it was. Pure.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Files the page does not take on: larger than this, or not UTF-8 (UTF-16, NUL bytes).
inline constexpr std::size_t kMaxPrefsFileBytes = 4u << 20;

// Whether `bytes` is a preference file the page may read and change.
[[nodiscard]] bool PrefsFileUsable(std::string_view bytes);
// The value text of the preference (true, false, a number, a quoted text), from its last line
// (the one Firefox uses); nullopt when no line sets it.
[[nodiscard]] std::optional<std::string> FindPrefValue(std::string_view bytes, std::string_view name);
// `bytes` with the preference set to `value`: its last line's value replaced in place, or a new line
// appended (with the file's own line end) when no line sets it.
[[nodiscard]] std::string SetPrefValue(std::string_view bytes, std::string_view name, std::string_view value);

// Rules of Firefox's user style sheets (userChrome.css, userContent.css), found and changed as bytes:
// only the page's own rules are touched, every other rule, comment and blank stays as it was.
struct CssRule {
    std::size_t begin = 0;  // the selector's first character
    std::size_t end = 0;    // after the closing "}"
};
// The last rule whose text, without blanks and line breaks and in upper case, holds both fragments.
[[nodiscard]] std::optional<CssRule> FindCssRule(std::string_view css,
                                                 std::string_view fragmentA,
                                                 std::string_view fragmentB);
// The sheet without the rule (and the line end right after it).
[[nodiscard]] std::string RemoveCssRule(std::string_view css, const CssRule& rule);
// The sheet with the rule's text replaced.
[[nodiscard]] std::string ReplaceCssRule(std::string_view css, const CssRule& rule, std::string_view text);
// The sheet with `text` added as a line of its own (the sheet's own line end).
[[nodiscard]] std::string AppendCssRule(std::string_view css, std::string_view text);
// The colour of "rgb(r,g,b)" in a rule as 0x00BBGGRR (each part 128 when it is no number).
[[nodiscard]] std::optional<unsigned long> CssRuleColor(std::string_view ruleText);
