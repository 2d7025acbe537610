// interface_kit/message_checks.h — what a message text must keep when it is translated: the
// placeholders its caller fills and the HTML label's markup. Pure; used by the tests of the
// built-in table and of shipped language files.
#pragma once

#include <set>
#include <string>
#include <string_view>

// The placeholders of a text, upper-cased: "%1" to "%9", and named ones ("%DISPLAYNAME",
// "%COL1%"), a trailing "%" kept where the text has one. A "%" followed by anything else (a
// percent sign after a number) is no placeholder.
[[nodiscard]] std::set<std::wstring> MessagePlaceholders(std::wstring_view text);

// The tag names of a text's markup, upper-cased ("<b>" and "</b>" both give "B").
[[nodiscard]] std::set<std::wstring> MarkupTags(std::wstring_view text);

// Whether the HTML label draws the tag: B, I, U, BR, UL, LI, FONT, P, A, IND, SHAD.
[[nodiscard]] bool IsHtmlLabelTag(std::wstring_view upperTag);
