// interface_kit/messages.h — the message table: every text the program composes at run time,
// one program-wide variable per key, holding its built-in German text until a language is loaded.
// Keys, variables and built-in texts are written once, in messages.inc.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "interface_kit/lang.h"

#define CX_MESSAGE(key, text) extern std::wstring key;
#include "interface_kit/messages.inc"
#undef CX_MESSAGE

// Set once the table has been filled from a language file.
extern bool gMessagesLoaded;

// Section of the translation file that holds the table.
inline constexpr std::wstring_view kMessagesSection = L"MESSAGES";

struct MessageEntry {
    std::wstring_view key;
    std::wstring* text;
    std::wstring_view builtIn;
};
// Every key in the table's order.
[[nodiscard]] std::span<const MessageEntry> MessageTable();
// The variable of a key, compared without regard to case; null for an unknown key.
[[nodiscard]] std::wstring* FindMessage(std::wstring_view key);
// The current text of a key; `fallback` for an unknown key or an empty text.
[[nodiscard]] std::wstring MessageOr(std::wstring_view key, std::wstring_view fallback);

// Takes every text of section MESSAGES that gLang has; a key the file lacks, or leaves empty,
// keeps its built-in text. Acts only on its first call with an engine.
void FillMessageTable();
// The fill from a given engine, without the once-only guard.
void FillMessageTableFrom(TLang& lang);
// Every key back to its built-in text, gMessagesLoaded cleared.
void ResetMessageTable();
