/*
 * Defines one program-wide string per key of messages.inc, each starting with its built-in text.
 * It also builds a table of key, variable address and built-in text from the same include.
 * Lookups, the fill from a language and the reset all go through that table.
 */
#include "interface_kit/messages.h"

#include <array>

#define CX_MESSAGE(key, text) std::wstring key = text;
#include "interface_kit/messages.inc"
#undef CX_MESSAGE

bool gMessagesLoaded = false;

namespace {

// L## #key turns the key's name into a wide literal, so the table's keys are exactly the variable
// names.
#define CX_MESSAGE(key, text) MessageEntry{L## #key, &key, text},
const std::array kMessageTable = {
#include "interface_kit/messages.inc"
};
#undef CX_MESSAGE

}  // namespace

std::span<const MessageEntry> MessageTable() {
    return kMessageTable;
}

std::wstring* FindMessage(std::wstring_view key) {
    const std::wstring folded = FoldKey(key);
    for (const MessageEntry& entry : kMessageTable) {
        if (FoldKey(entry.key) == folded)
            return entry.text;
    }
    return nullptr;
}

std::wstring MessageOr(std::wstring_view key, std::wstring_view fallback) {
    const std::wstring* text = FindMessage(key);
    return text && !text->empty() ? *text : std::wstring(fallback);
}

void FillMessageTableFrom(TLang& lang) {
    for (const MessageEntry& entry : kMessageTable) {
        std::wstring text = lang.Get_StringW(kMessagesSection, entry.key);
        if (!text.empty())
            *entry.text = std::move(text);
    }
}

void FillMessageTable() {
    if (gMessagesLoaded || !gLang)
        return;
    // Set before the fill, so the fill is tried only once, whatever it finds.
    gMessagesLoaded = true;
    FillMessageTableFrom(*gLang);
}

void ResetMessageTable() {
    for (const MessageEntry& entry : kMessageTable)
        entry.text->assign(entry.builtIn);
    gMessagesLoaded = false;
}
